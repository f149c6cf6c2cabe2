// The macro palette on a running toolkit: the trigger edge, the target
// cursors and modes, advanced disciplines sent at once, "~" commands, greyed
// and empty slots, the selected look, and the group arrows.
#include "game/macros/macro_palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/macros/palette_fixture.h"
#include "toolkit/popup_list.h"
#include "toolkit/toolkit_state.h"

namespace {

using namespace palettetest;
using gametest::sent;

// Plays mouse presses on the palette's slots and checks what a macro does: put its command on the
// line, send it, arm a target cursor, or nothing. Tests name macros, place them in a group and
// then call show(0), which sets the twelve slots up from g_MacroStore. Results are read from the
// command line, the sent list, the map's target mode, the cursor and the macro store.
// AdvancedPaletteTest adds a learned discipline with a recharge time, and one test calls the
// cursor choice directly.
TEST_F(PaletteTest, TheTriggerEdgeFollowsThePreferenceAndAReleaseOutsideRunsNothing) {
    struct Case {
        const char* name;
        bool downClick;
        bool releaseOutside;
        bool runsAtPress;
        bool runs;
    } cases[] = {
        {"release on the button", false, false, false, true},
        {"release elsewhere", false, true, false, false},
        {"down-click", true, false, true, true},
        {"down-click, released elsewhere", true, true, true, true},
    };
    nameMacro(0, "Burn", "cast burn", 2790);
    setGroup(0, "Group 0", {0});
    show(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The line and the target mode still hold what the case before left, which would pass for
        // a run of this one.
        line->SetText("");
        g_MapTargeting.targetMode = 0;
        g_Preferences.record.macroDownClick = c.downClick ? 1 : 0;
        const GwPoint p = screenCentre(palette->buttons[0]);
        moveMouse(p.x, p.y);
        pressMouse(p.x, p.y);
        // A pass between press and release lets the next check see what the press alone did.
        runApplicationPasses(1);
        EXPECT_EQ(std::string(line->Text()), c.runsAtPress ? "cast burn" : "");
        if (c.releaseOutside) {
            // Sixty pixels up is off the button, and the pass lets it notice the mouse leaving
            // before the release.
            moveMouse(p.x, p.y - 60);
            runApplicationPasses(1);
            releaseMouse(p.x, p.y - 60);
        } else {
            releaseMouse(p.x, p.y);
        }
        runApplicationPasses(2);
        EXPECT_EQ(std::string(line->Text()), c.runs ? "cast burn" : "");
        // Mode 1 belongs to picture 2790, so the mode changes only when the macro has really run.
        EXPECT_EQ(g_MapTargeting.targetMode, c.runs ? 1 : 0);
        // A release outside must end the mouse grab as well, or later clicks would still go to
        // this button.
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(PaletteTest, EachTargetPictureHasItsCursorAndTargetMode) {
    struct Case {
        uint32_t picture;
        uint32_t path;
        const char* cursor;
        // The path flag can decide the mode: picture 2600 gives 11 with it and 10 without, and
        // 2541 gives 12 with it and leaves the mode alone without.
        int8_t mode;  // -1: the mode as it was (99)
    } cases[] = {
        {2784, 0, "touch", 11},  {2788, 0, "ice", 2},      {2790, 0, "fire", 1},      {2772, 0, "blast", 5},
        {2501, 1, "target", -1}, {2511, 0, "door", 15},    {2513, 0, "door", 15},     {2676, 0, "atkspell", 11},
        {2722, 0, "earth", 8},   {2724, 0, "acid", 9},     {2726, 0, "dark", 6},      {2728, 0, "light", 7},
        {2738, 0, "lightng", 3}, {2740, 0, "icebrth", 14}, {2742, 0, "firebrth", 13}, {2744, 0, "firestrm", 4},
        {2600, 1, "spell", 11},  {2600, 0, "spell", 10},   {3150, 0, "spell", 10},    {2541, 1, "path", 12},
        {2541, 0, "path", -1},   {0, 0, "path", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture) + (c.path ? " with path" : ""));
        // No case sets 99, so finding it afterwards proves that the mode was not touched.
        g_MapTargeting.targetMode = 99;
        const char* name = nullptr;
        chooseTargetCursor(name, c.picture, c.path);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.cursor);
        EXPECT_EQ(g_MapTargeting.targetMode, c.mode < 0 ? 99 : c.mode);
        // Every cursor the table names is one the program carries.
        EXPECT_STREQ(platform::test::CursorName(platform::LoadCursor(nullptr, name)), c.cursor);
    }
}

TEST_F(PaletteTest, AClickPutsTheCommandOnTheLineAndShowsTheTargetCursorOrSendsAtOnce) {
    nameMacro(0, "Burn", "cast burn", 2790);
    nameMacro(1, "Bolt", "cast bolt", 2600);
    // With path set, picture 2600 gives mode 11 instead of 10.
    g_MacroStore.macros[1].path = 1;
    nameMacro(2, "Look", "look", 2541);
    // With ret set the command is sent at once, closed by a carriage return, instead of waiting on
    // the line.
    g_MacroStore.macros[2].ret = 1;
    setGroup(0, "Group 0", {0, 1, 2});
    show(0);

    clickSlot(0);
    EXPECT_STREQ(line->Text(), "cast burn");
    EXPECT_STREQ(cursorName(), "fire");
    EXPECT_EQ(g_MapTargeting.targetMode, 1);
    line->SetText("");
    clickSlot(1);
    EXPECT_STREQ(cursorName(), "spell");
    EXPECT_EQ(g_MapTargeting.targetMode, 11);
    line->SetText("");
    clickSlot(2);
    EXPECT_EQ(sent, std::vector<std::string>({"look\r"}));
    EXPECT_EQ(line->mode(), kCommandMode);
}

class AdvancedPaletteTest : public PaletteTest {
protected:
    // Discipline 5 with the flags, learned, usable from round 3 on.
    void learn(uint32_t flags, uint32_t secondFlags = 0) {
        DisciplineRecord record;
        record.id = 5;
        record.flags = flags;
        record.secondFlags = secondFlags;
        record.rechargeRounds = 4;
        // Leaves only learn when it fails; the test that called it goes on.
        ASSERT_TRUE(game.tables.addDiscipline(record));
        const AdvancedDiscipline pair{5, 3};
        game.tables.setAdvancedDisciplines(&pair, 1);
        game.currentRound = 10;
        nameMacro(0, "Smite", "xform 5", 2600);
        // An advanced discipline's number is kept 256 higher in discid, so 261 here stands for
        // discipline 5.
        g_MacroStore.macros[0].discid = 256 + 5;
        // As the store makes an advanced discipline's macro.
        g_MacroStore.macros[0].target = (flags & 0x08) ? 1 : 0;
        // The same macro fills two slots, so that greying has to reach each slot that shows it and
        // not just the clicked one.
        setGroup(0, "Group 0", {0, 0});
        show(0);
    }
};

TEST_F(AdvancedPaletteTest, AnUntargetedAdvancedMacroIsSentOnceThenGreyedUntilRecharged) {
    learn(0x01);
    clickSlot(0);
    EXPECT_EQ(sent, std::vector<std::string>({"xform 5\r"}));
    EXPECT_STREQ(line->Text(), "");
    EXPECT_EQ(g_MacroStore.macros[0].disabled, 1u);
    // Sent in round 10 with 4 rounds to recharge, it is usable again from round 14.
    EXPECT_EQ(game.tables.findAdvancedDiscipline(5)->availableRound, 14u);
    for (MacroButton* button : {palette->buttons[0], palette->buttons[1]}) {
        EXPECT_EQ(button->greyed, 1);
        EXPECT_EQ(button->IsSensitive(), 0);
    }
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    // With down-click on, a press alone would run a macro, so this shows that greyed slots ignore
    // the press too.
    g_Preferences.record.macroDownClick = 1;
    clickSlot(0);
    clickSlot(1);
    EXPECT_EQ(sent, std::vector<std::string>({"xform 5\r"})) << "greyed, nothing more goes";
}

TEST_F(AdvancedPaletteTest, OfflineTheMacroIsStillDisabledAndRecharged) {
    // Without a connection nothing can be sent, yet the macro must be disabled and its recharge
    // counted as if it had been.
    game.connection.reset();
    learn(0x01);
    clickSlot(0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(g_MacroStore.macros[0].disabled, 1u);
    EXPECT_EQ(game.tables.findAdvancedDiscipline(5)->availableRound, 14u);
}

TEST_F(AdvancedPaletteTest, ATargetedAdvancedMacroArmsTheTouchCursor) {
    learn(0x08);
    // Set to none first, so that the later check can tell arming from selecting.
    g_MacroStore.selectedMacro = -1;
    clickSlot(0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(g_MacroStore.armedMacro, 0);
    EXPECT_STREQ(cursorName(), "touch");
    // Armed, it waits for its target rather than being selected.
    EXPECT_EQ(g_MacroStore.selectedMacro, -1);
    // An armed macro is drawn selected although selectedMacro doesn't name it.
    EXPECT_EQ(palette->buttons[0]->selected, 1);
    EXPECT_STREQ(line->Text(), "");
}

TEST_F(AdvancedPaletteTest, ACreatureTargetSelectsTheMacroAndDisarmsTheTouchCursor) {
    // The second flags word 0x02 makes the target a creature: the macro is then selected like a
    // target-lock macro instead of armed.
    learn(0x08, 0x02);
    // Another macro is armed beforehand, so that the -1 below can only come from the click.
    g_MacroStore.armedMacro = 7;
    clickSlot(0);
    EXPECT_EQ(g_MacroStore.selectedMacro, 0);
    EXPECT_EQ(g_MacroStore.armedMacro, -1);
}

TEST_F(PaletteTest, TildeCommandsStayInTheClientAndTildeAOpensTheStatsWindow) {
    nameMacro(0, "Stats", "~a");
    nameMacro(1, "Other", "~q");
    // ret would send an ordinary command at once; the "~" has to win over it.
    g_MacroStore.macros[0].ret = 1;
    setGroup(0, "Group 0", {0, 1});
    show(0);
    clickSlot(0);
    clickSlot(1);
    EXPECT_EQ(statsOpened, 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_STREQ(line->Text(), "");
}

TEST_F(PaletteTest, ATargetLockMacroBecomesTheSelectedMacroAndStaysDrawnSelected) {
    nameMacro(0, "Heal", "cast heal");
    // target alone, without a discipline, makes a click select the macro and keep its command off
    // the line.
    g_MacroStore.macros[0].target = 1;
    nameMacro(1, "Other", "look");
    setGroup(0, "Group 0", {1, 0});
    g_MacroStore.selectedMacro = 1;
    show(0);
    EXPECT_EQ(palette->buttons[0]->selected, 1);
    clickSlot(1);
    EXPECT_EQ(g_MacroStore.selectedMacro, 0);
    EXPECT_EQ(palette->buttons[1]->selected, 1);
    EXPECT_EQ(palette->buttons[0]->selected, 0);
    EXPECT_STREQ(line->Text(), "");
}

TEST_F(PaletteTest, DisabledAndEmptySlotsAreInsensitiveAndTheSelectedMacroIsDrawnSelectedOnce) {
    nameMacro(0, "Asleep", "sleep");
    g_MacroStore.macros[0].disabled = 1;
    nameMacro(1, "Twice", "look");
    nameMacro(2, "", "unnamed");
    // Macro 1 stands in two slots, macro 2 has a record but no name, and 700 is outside the store.
    setGroup(0, "Group 0", {0, 1, 1, 2, 700});
    g_MacroStore.selectedMacro = 1;
    show(0);

    MacroButton* disabled = palette->buttons[0];
    EXPECT_EQ(disabled->IsSensitive(), 0);
    EXPECT_EQ(disabled->greyed, 1);
    // The inset is painted in colour 3; the outermost pixel is the picture's.
    const GwPoint centre = screenCentre(disabled);
    EXPECT_EQ(screenPixel(centre.x, centre.y), paletteColour(3));
    // LocalToGlobal converts from the port selected at the time, so the button's own port is
    // chosen first and the screen's put back before the pixel is read.
    disabled->SelectPort();
    GwRect r = disabled->rect;
    r.LocalToGlobal();
    SelectScreenPort();
    EXPECT_NE(screenPixel(r.left, r.top), paletteColour(3));

    EXPECT_EQ(palette->buttons[1]->selected, 1);
    // Slot 2 holds the selected macro as well, but only the first slot with it is drawn selected.
    EXPECT_EQ(palette->buttons[2]->selected, 0);
    EXPECT_EQ(text(*palette->buttons[1]->toolTip), "Twice");
    // A record without a name gives "<empty>" and keeps its slot apart from one without a macro,
    // whose tip is "Empty".
    EXPECT_EQ(text(*palette->buttons[3]->toolTip), "<empty>");
    // Slots past the group's macros, and a number outside the store, are empty.
    for (int32_t slot : {4, 5, 11}) {
        SCOPED_TRACE(slot);
        MacroButton* button = palette->buttons[size_t(slot)];
        EXPECT_EQ(text(*button->toolTip), "Empty");
        EXPECT_EQ(button->macroIndex, -1);
        EXPECT_EQ(button->IsSensitive(), 0);
    }
    clickSlot(4);
    EXPECT_STREQ(line->Text(), "");

    // Brings the greyed slot back to life and repaints it, so colour 3 is gone from its centre.
    palette->restoreSlot(0);
    EXPECT_EQ(disabled->IsSensitive(), 1);
    EXPECT_NE(screenPixel(centre.x, centre.y), paletteColour(3));
    // Slots run from 0 to 11, so both of these numbers are out of range and must be ignored.
    palette->clearSlot(12);
    palette->clearSlot(-1);
}

TEST_F(PaletteTest, APictureInNeitherSectionBecomesTheEmptyPictureInTheGroup) {
    nameMacro(0, "Odd", "look", 4000);
    nameMacro(1, "Button", "look", 3002);
    setGroup(0, "Group 0", {0, 1});
    show(0);
    // Showing the group corrects the store itself, not just the button: 4000 is replaced in
    // macroPic, while 3002 is a valid picture and stays.
    EXPECT_EQ(g_MacroStore.groups[0].macroPic[0], MacroGroup::kEmptyPicture);
    EXPECT_EQ(g_MacroStore.groups[0].macroPic[1], 3002);
}

TEST_F(PaletteTest, TheArrowsAndTheListStepThroughTheGroups) {
    nameMacro(0, "A", "a");
    nameMacro(1, "B", "b");
    setGroup(0, "First", {0});
    setGroup(1, "Second", {1});
    g_MacroStore.groupCount = 2;
    show(0);
    click(palette->nextButton);
    EXPECT_EQ(g_MacroStore.currentGroup, 1);
    EXPECT_EQ(palette->chosenGroupEntry(), 1);
    EXPECT_EQ(palette->buttons[0]->macroIndex, 1);
    // With two groups, next from group 1 wraps to 0, and prev from 0 wraps back to 1.
    click(palette->nextButton);
    EXPECT_EQ(g_MacroStore.currentGroup, 0);
    click(palette->prevButton);
    EXPECT_EQ(g_MacroStore.currentGroup, 1);

    palette->chooseGroupEntry(0);
    // Choosing the entry moves the list only; this call brings the current group and the buttons
    // along.
    palette->chooseGroup();
    EXPECT_EQ(g_MacroStore.currentGroup, 0);
    EXPECT_EQ(palette->shownGroup(), 0);
    EXPECT_EQ(palette->buttons[0]->macroIndex, 0);
    // Removing the chosen entry leaves none chosen; the choice doesn't slide to the entry that
    // takes its place.
    palette->removeGroupEntry(0);
    EXPECT_EQ(palette->chosenGroupEntry(), -1);
    EXPECT_EQ(palette->groupList->entries.Count(), 1);
}

}  // namespace
