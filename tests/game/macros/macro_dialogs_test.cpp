// The macro list, the macro edit dialog and the group dialogs, clicked
// through on a running toolkit with the palette beside them.
#include "game/macros/macro_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/macros/macro_group_dialogs.h"
#include "tests/game/macros/palette_fixture.h"
#include "toolkit/label_buttons.h"
#include "toolkit/popup_list.h"
#include "toolkit/scroll_box.h"
#include "toolkit/text_field.h"

namespace {

using namespace palettetest;

// Fills g_MacroStore with nameMacro and setGroup, opens the macro list or a group dialog, presses
// buttons by their label, and reads the outcome back from the store, the recorded message boxes
// and the palette. The store has to be filled before a dialog or the palette opens, since the
// tests expect their rows and entries to match it. openOn and press carry the macro list tests,
// and GroupDialogTest inherits press and adds a fixed store of three groups. Two plain tests check
// the key conversion and the picture stepping without opening a window.
class MacroDialogTest : public PaletteTest {
protected:
    // Opens the list and chooses the row of the macro.
    ChooseMacro* openOn(int32_t macro) {
        ChooseMacro* chooser = openChooseMacro();
        runApplicationPasses(1);
        // Each visit tests the choice made by the visit before and, if it is not yet the wanted
        // macro, chooses its own row. The return only ends that one visit, so the walk runs on
        // without changing a choice that already fits.
        ForEachChildOf(chooser->list->items, [&](GwScrollItem* row) {
            if (chooser->chosenMacro() == macro) return;
            chooser->list->SetCurrent(row);
        });
        // The choice made on the last row is tested only here. This is an EXPECT because a gtest
        // ASSERT needs a function returning void.
        EXPECT_EQ(chooser->chosenMacro(), macro);
        return chooser;
    }
    template <class F>
    static void ForEachChildOf(const GwPtrList& list, F f) {
        // The list is a ring held by its last node, so last->next is the first one, and an empty
        // list has no last node to start from.
        if (!list.last) return;
        // The end is tested after the call, so a single node that follows itself is still visited
        // once. The next pointer is read after f, so f must not free the node it is given.
        for (GwPtrListNode* node = list.last->next;; node = node->next) {
            f(static_cast<GwScrollItem*>(node->value));
            if (node == list.last) break;
        }
    }
    void press(GwDialog* dialog, const char* label) {
        // A failed ASSERT leaves only press; the calling test goes on with its next statement.
        ASSERT_NE(dialog, nullptr);
        GwPushButton* button = findButton(dialog->shell, label);
        ASSERT_NE(button, nullptr) << label;
        click(button);
    }
    static int32_t rowCount(const ChooseMacro* chooser) { return chooser->list->items.Count(); }
};

TEST_F(MacroDialogTest, NewAndCopyAreRefusedWhenEveryRecordIsNamedAndCopyStopsThere) {
    // A name is what marks a record as used, so naming all kMacros of them leaves none for New or
    // Copy to take.
    for (int32_t i = 0; i < HalvCharacter::kMacros; ++i) nameMacro(i, ("M" + std::to_string(i)).c_str(), "look");
    // Taken by value, so that the last check compares against the old name and not the record with
    // itself.
    const MacroRecord before = g_MacroStore.macros[0];
    press(openOn(0)->dialog, "New");
    press(openOn(0)->dialog, "Copy");
    const auto recorded = boxes();
    // The count is asserted before the boxes are indexed.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].text, "No Free Macros!");
    EXPECT_EQ(recorded[0].caption, "NewMacro");
    EXPECT_EQ(recorded[1].text, "No Free Macros!");
    EXPECT_EQ(recorded[1].caption, "CopyMacro");
    // The list closed after each; no edit dialog took its place.
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_STREQ(g_MacroStore.macros[0].name, before.name);
}

TEST_F(MacroDialogTest, NewStartsFromAClearedRecordThatKeepsItsNameWhenCancelled) {
    for (int32_t i = 0; i < 5; ++i) nameMacro(i, ("M" + std::to_string(i)).c_str(), "look");
    // Records 0 to 4 are named, so 5 is the first free one. It gets leftovers in its other fields
    // to show that New clears them, as having no name doesn't mean a record is blank.
    MacroRecord& stale = g_MacroStore.macros[5];
    std::strcpy(stale.command, "left over");
    stale.discid = 9;
    stale.key[0] = 'x';
    stale.target = 1;
    ChooseMacro* chooser = openOn(0);
    press(chooser->dialog, "New");
    ASSERT_NE(chooser->editDialog, nullptr);
    EXPECT_STREQ(chooser->nameField->Text(), "Macro_5");
    ASSERT_NE(chooser->commandField, nullptr);
    EXPECT_EQ(chooser->commandField->MaxLength(), 79);
    EXPECT_STREQ(chooser->commandField->Text(), "");
    press(chooser->editDialog, "Cancel");
    EXPECT_EQ(openDialogs(), 0);
    EXPECT_STREQ(stale.name, "Macro_5");
    EXPECT_STREQ(stale.command, "");
    EXPECT_EQ(stale.discid, 0u);
    EXPECT_EQ(stale.key[0], 0);
    EXPECT_EQ(stale.target, 0u);
    EXPECT_EQ(stale.editable, 1u);
    // Cancel doesn't give the record back: it keeps the name Macro_5, so the next free number is
    // 6.
    EXPECT_EQ(g_MacroStore.firstFreeMacro(), 6);
}

TEST_F(MacroDialogTest, SavingConvertsTheKeyAndRefusesTakenAndEmptyNames) {
    struct Case {
        const char* name;
        const char* key;
        const char* refusal;  // null: stored
        // Not read for a refused case, where the old key has to stay.
        char storedKey;
    } cases[] = {
        {"Mine", "F3", nullptr, 3},           {"Mine", "Q", nullptr, 'q'},
        {"Mine", "ab", nullptr, 'a'},         {"Mine", "f12", nullptr, 12},
        {"Mine", "f13", nullptr, 'f'},        {"Mine", "F0", nullptr, 'f'},
        {"Mine", "F", nullptr, 'f'},          {"Mine", "", nullptr, 0},
        {"Renamed", "k", nullptr, 'k'},       {"Look", "z", "That Macro Name Exists", 0},
        {"", "z", "A Macro Needs A Name", 0},
    };
    // Takes the name "Look", which the refused rename of record 2 runs into. Saving "Mine" over
    // "Mine" is stored, so a record's own name doesn't count as taken.
    nameMacro(0, "Look", "look");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.key);
        // Record 2 is set back in each round, because a stored case leaves its new name, command
        // and key behind.
        nameMacro(2, "Mine", "say hello");
        g_MacroStore.macros[2].key[0] = 'm';
        ChooseMacro* chooser = openOn(2);
        press(chooser->dialog, "Edit");
        ASSERT_NE(chooser->editDialog, nullptr);
        EXPECT_STREQ(chooser->keyField->Text(), "m");
        chooser->nameField->SetText(c.name);
        chooser->keyField->SetText(c.key);
        // The command and the first check box change in every case, so a refusal that came after
        // part of the record was written would show in the command.
        chooser->commandField->SetText("say bye");
        chooser->checks[0]->SetOn();
        const size_t boxesBefore = boxes().size();
        press(chooser->editDialog, "Ok");
        // Both dialogs close whether the macro was stored or refused; a refusal doesn't leave the
        // edit dialog open for another try.
        EXPECT_EQ(openDialogs(), 0);
        const MacroRecord& macro = g_MacroStore.macros[2];
        if (c.refusal) {
            ASSERT_EQ(boxes().size(), boxesBefore + 1);
            EXPECT_EQ(boxes().back().text, c.refusal);
            EXPECT_EQ(boxes().back().caption, "SaveMacro");
            EXPECT_STREQ(macro.name, "Mine");
            EXPECT_STREQ(macro.command, "say hello");
            EXPECT_EQ(macro.key[0], 'm');
        } else {
            EXPECT_EQ(boxes().size(), boxesBefore);
            EXPECT_STREQ(macro.name, c.name);
            EXPECT_STREQ(macro.command, "say bye");
            // A function key is stored as its number, so "F3" gives the byte 3, while "f13" is
            // past 12 and falls back to its first letter, 'f'.
            EXPECT_EQ(macro.key[0], c.storedKey);
            EXPECT_EQ(macro.key[1], 0);
            EXPECT_EQ(macro.ctrl, 1u);
        }
    }
}

TEST_F(MacroDialogTest, AFunctionKeyShowsAsFAndItsNumberAndASystemCommandCannotBeEdited) {
    nameMacro(0, "Sys", "look");
    g_MacroStore.macros[0].editable = 0;
    // The byte 11 is shown as "f11" and must come back as 11 when Ok converts the text again.
    g_MacroStore.macros[0].key[0] = 11;
    ChooseMacro* chooser = openOn(0);
    press(chooser->dialog, "Edit");
    EXPECT_STREQ(chooser->keyField->Text(), "f11");
    // A system macro's edit dialog has no command field, so Ok has to work with a null one and
    // leave the command alone.
    EXPECT_EQ(chooser->commandField, nullptr);
    press(chooser->editDialog, "Ok");
    EXPECT_STREQ(g_MacroStore.macros[0].command, "look");
    EXPECT_EQ(g_MacroStore.macros[0].key[0], 11);
}

TEST_F(MacroDialogTest, RowsStandForMacroNumbersSoDuplicateNamesDeleteTheRightOne) {
    nameMacro(0, "Same", "system");
    g_MacroStore.macros[0].editable = 0;
    nameMacro(1, "Same", "player");
    nameMacro(2, "Other", "look");
    // Slots 0 and 2 hold the macro to be deleted and slot 1 its namesake, so clearing slots by
    // name would empty slot 1 too.
    setGroup(0, "Group 0", {1, 0, 1});
    g_MacroStore.selectedMacro = 1;
    g_MacroStore.armedMacro = 1;
    show(0);
    ChooseMacro* chooser = openOn(1);
    ASSERT_EQ(rowCount(chooser), 3);
    press(chooser->dialog, "Delete");
    // Deleting empties the record in place. Later records don't move down, so "Other" is still
    // macro 2 and the numbers kept in groups stay right.
    EXPECT_EQ(g_MacroStore.macros[1].name[0], 0);
    EXPECT_STREQ(g_MacroStore.macros[0].command, "system");
    // Both the selected and the armed macro pointed at record 1, and neither may go on naming an
    // empty record.
    EXPECT_EQ(g_MacroStore.selectedMacro, -1);
    EXPECT_EQ(g_MacroStore.armedMacro, -1);
    EXPECT_EQ(g_MacroStore.groups[0].macroIndex[0], -1);
    EXPECT_EQ(g_MacroStore.groups[0].macroIndex[1], 0);
    EXPECT_EQ(palette->buttons[0]->macroIndex, -1);
    EXPECT_EQ(rowCount(chooser), 2);
    // The list is rebuilt with its first row chosen.
    EXPECT_EQ(chooser->chosenMacro(), 0);
    // A system macro is not deleted.
    press(chooser->dialog, "Delete");
    EXPECT_STREQ(g_MacroStore.macros[0].name, "Same");
    press(chooser->dialog, "Ok");
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(MacroDialogTest, ACopyKeepsTheDisciplineAndTakesANewName) {
    nameMacro(0, "Look", "look");
    nameMacro(1, "Flame", "form flame", 2608);
    g_MacroStore.macros[1].discid = 5;
    g_MacroStore.macros[1].key[0] = 'k';
    // The source is a system macro, yet its copy has to come out editable.
    g_MacroStore.macros[1].editable = 0;
    ChooseMacro* chooser = openOn(1);
    press(chooser->dialog, "Copy");
    // Records 0 and 1 are named, so the copy goes to 2 and is named after that number. It is
    // complete as soon as Copy is pressed, before the edit dialog is answered.
    const MacroRecord& copy = g_MacroStore.macros[2];
    EXPECT_STREQ(copy.name, "Macro_2");
    EXPECT_STREQ(copy.command, "form flame");
    EXPECT_EQ(copy.discid, 5u);
    EXPECT_EQ(copy.icon, 2608u);
    EXPECT_EQ(copy.key[0], 'k');
    EXPECT_EQ(copy.editable, 1u);
    press(chooser->editDialog, "Cancel");
}

TEST(MacroKey, TypedKeysBecomeKeyBytes) {
    struct Case {
        const char* typed;
        char key;
    } cases[] = {{"F3", 3},   {"f1", 1},  {"F12", 12}, {"F13", 'f'}, {"F0", 'f'},
                 {"Fx", 'f'}, {"Q", 'q'}, {"ab", 'a'}, {"", 0},      {"7", '7'},
                 // What the macro file can't hold is no key.
                 {"\xC9", 0}, {"\xC3\xA9", 0}, {"\t", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Filled with 'x' so that a byte the conversion leaves unwritten shows up in the checks
        // for 0.
        char key[4] = {'x', 'x', 'x', 'x'};
        convertMacroKey(c.typed, key);
        EXPECT_EQ(key[0], c.key);
        EXPECT_EQ(key[1], 0);
        EXPECT_EQ(key[3], 0);
    }
}

// --- The group dialog ------------------------------------------------------------

TEST(ButtonPictures, StepThroughTheSetAndWrap) {
    // Numbers go up by 2 within a run and jump between runs, as from 2559 to 2600 and from 2812 to
    // 2988. The ends join, 3150 to 2501, and a number outside the set, such as 0, steps to the
    // first or the last picture.
    struct Case {
        int32_t from, next, previous;
    } cases[] = {
        {2559, 2600, 2557}, {2600, 2602, 2559}, {2812, 2988, 2810}, {2988, 2990, 2812},
        {3150, 2501, 3148}, {2501, 2503, 3150}, {2521, 2523, 2519}, {0, 2501, 3150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(nextButtonPic(c.from), c.next);
        EXPECT_EQ(prevButtonPic(c.from), c.previous);
    }
}

class GroupDialogTest : public MacroDialogTest {
protected:
    // Macro 2 stays unnamed, so entries 0, 1 and 2 of a macro chooser stand for macros 0, 1 and 3,
    // and mixing up entry and number shows. show comes last so that the palette opens on the
    // finished groups.
    void SetUp() override {
        MacroDialogTest::SetUp();
        nameMacro(0, "Zero", "a", 2541);
        nameMacro(1, "One", "b", 0);
        nameMacro(3, "Three", "c", 2700);
        setGroup(0, "A", {0});
        setGroup(1, "B", {1, 3});
        setGroup(2, "C", {3});
        g_MacroStore.groupCount = 3;
        show(0);
    }
    static int32_t entries(GwPopup* popup) { return popup->entries.Count(); }
};

TEST_F(GroupDialogTest, TheMacroChooserListsNamedMacrosAndItsEntriesStandForTheirNumbers) {
    SetMacroGroup* dialog = openSetMacroGroup();
    runApplicationPasses(1);
    SetMacroButton* row = dialog->rows[0];
    EXPECT_EQ(entries(row->macroChooser), 3);
    EXPECT_EQ(row->chosenMacro(), 0);
    // Macro 3 is found at entry 2, since the unnamed macro 2 has no entry.
    row->setContents(3, 2700);
    EXPECT_EQ(row->macroChooser->SelectedIndex(), 2);
    EXPECT_EQ(row->chosenMacro(), 3);
    // A macro without a picture of the set gives the empty picture.
    row->macroChooser->SelectIndex(1);
    // Called directly after the entry is set, it takes over the picture of macro 1. That is 0,
    // which is not in the set, so the row gets 2521.
    row->chooseMacro();
    EXPECT_EQ(row->pictureNumber, 2521);
    EXPECT_EQ(dialog->rows[5]->chosenMacro(), -1);

    // Starts at the end of a run: one step forward jumps to 2600, and two steps back pass 2559 and
    // reach 2557.
    row->setContents(0, 2559);
    click(row->nextPicture);
    EXPECT_EQ(row->pictureNumber, 2600);
    click(row->prevPicture);
    click(row->prevPicture);
    EXPECT_EQ(row->pictureNumber, 2557);
}

TEST_F(GroupDialogTest, DeletingGroupZeroOfThreeLeavesTheOtherTwoAndBothListsOnAGroup) {
    SetMacroGroup* dialog = openSetMacroGroup();
    runApplicationPasses(1);
    press(dialog->dialog, "Delete");
    HalvCharacter& store = g_MacroStore;
    EXPECT_EQ(store.groupCount, 2);
    EXPECT_STREQ(store.groups[0].label, "B");
    EXPECT_STREQ(store.groups[1].label, "C");
    EXPECT_EQ(entries(dialog->groupChooser), 2);
    EXPECT_EQ(dialog->groupChooser->SelectedIndex(), 0);
    EXPECT_EQ(dialog->shownGroup, 0);
    // The rows are refilled from group B, {1, 3}, which has moved down to number 0.
    EXPECT_EQ(dialog->rows[1]->chosenMacro(), 3);
    EXPECT_EQ(entries(palette->groupList), 2);
    EXPECT_EQ(palette->chosenGroupEntry(), 0);
    EXPECT_EQ(palette->buttons[0]->macroIndex, 1);
    // Ok stores the rows back into the group they show.
    press(dialog->dialog, "Ok");
    EXPECT_EQ(store.groups[0].macroIndex[0], 1);
    EXPECT_EQ(store.groups[0].macroIndex[1], 3);
    EXPECT_EQ(store.groups[1].macroIndex[0], 3);
}

TEST_F(GroupDialogTest, DeletingALaterGroupKeepsThePaletteOnTheOneBefore) {
    g_MacroStore.currentGroup = 2;
    SetMacroGroup* dialog = openSetMacroGroup();
    runApplicationPasses(1);
    // SetUp left the palette on group 0, so its list is put on the entry the dialog is about to
    // delete.
    palette->chooseGroupEntry(2);
    press(dialog->dialog, "Delete");
    EXPECT_EQ(g_MacroStore.groupCount, 2);
    EXPECT_EQ(dialog->shownGroup, 1);
    EXPECT_EQ(palette->chosenGroupEntry(), 1);
    EXPECT_EQ(g_MacroStore.currentGroup, 1);
    // Two groups are left here. The first press removes B and the second is refused, because the
    // last group has to stay.
    press(dialog->dialog, "Delete");
    press(dialog->dialog, "Delete");
    EXPECT_EQ(g_MacroStore.groupCount, 1);
    EXPECT_STREQ(g_MacroStore.groups[0].label, "A");
}

TEST_F(GroupDialogTest, EditsGoIntoTheGroupTheDialogShowsWhateverThePaletteStepsTo) {
    SetMacroGroup* dialog = openSetMacroGroup();
    runApplicationPasses(1);
    dialog->rows[0]->setContents(3, 2700);
    // Choosing another group keeps the edits of the one shown so far.
    dialog->groupChooser->SelectIndex(1);
    // The edit in row 0 reaches the store only now, when the dialog leaves group 0; the palette
    // follows to group 1.
    dialog->chooseGroup();
    EXPECT_EQ(g_MacroStore.groups[0].macroIndex[0], 3);
    EXPECT_EQ(g_MacroStore.groups[0].macroPic[0], 2700);
    EXPECT_EQ(palette->shownGroup(), 1);
    dialog->rows[2]->setContents(0, 2541);
    // Moves the palette to group 2 while the dialog still shows group 1, so Ok would write to the
    // wrong group if it went by currentGroup.
    click(palette->nextButton);
    EXPECT_EQ(g_MacroStore.currentGroup, 2);
    press(dialog->dialog, "Ok");
    EXPECT_EQ(g_MacroStore.groups[1].macroIndex[2], 0);
    EXPECT_EQ(g_MacroStore.groups[2].macroIndex[2], -1);
    EXPECT_EQ(g_MacroStore.groups[2].macroIndex[0], 3);
}

TEST_F(GroupDialogTest, NewGroupsStopAtThirtyEvenWithTwoNamingDialogsOpen) {
    HalvCharacter& store = g_MacroStore;
    // Numbers 3 to 28 join the three from SetUp and make 29, which leaves room for just one more.
    for (int32_t k = 3; k < 29; ++k) setGroup(k, "More", {});
    store.groupCount = 29;
    const int32_t listed = entries(palette->groupList);
    newGroupDialog();
    newGroupDialog();
    runApplicationPasses(1);
    // The buttons are gathered before one is invoked, because an Ok opens and closes windows and
    // would change the stack during the walk.
    std::vector<GwPushButton*> oks;
    GwPtrList& stack = windowStack();
    for (GwPtrListNode* node = stack.last->next;; node = node->next) {
        auto* client = static_cast<GwWindow*>(node->value)->GetClientShell();
        if (GwPushButton* ok = findButton(client, "Ok"); ok && dynamic_cast<GwTitleShell*>(client)) oks.push_back(ok);
        if (node == stack.last) break;
    }
    ASSERT_EQ(oks.size(), 2u);
    // The first Ok opens the group dialog over the second naming dialog.
    for (GwPushButton* ok : oks) ok->callback->Invoke(ok, nullptr);
    runApplicationPasses(1);
    // The first Ok makes group 29 the thirtieth; the second finds the store full and adds nothing,
    // so the limit is tested again at Ok and not only on opening.
    EXPECT_EQ(store.groupCount, 30);
    EXPECT_EQ(store.groups[29].macroIndex[0], -1);
    EXPECT_EQ(store.groups[29].macroPic[11], 2521);
    EXPECT_STREQ(store.groups[29].label, "");
    EXPECT_EQ(entries(palette->groupList), listed + 1);
    // At thirty the naming dialog does not open.
    const int32_t open = openDialogs();
    newGroupDialog();
    EXPECT_EQ(openDialogs(), open);
}

}  // namespace
