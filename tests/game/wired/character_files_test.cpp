// The character's files across a restart of the running game: the server
// names the character, the game ends as the program ends it (saving the
// files), and a new process loads them when the name comes again. What the
// player sees is the palette's buttons and what they send.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/macros/macro_dialogs.h"
#include "game/macros/macro_palette.h"
#include "game/playarea/command_line.h"
#include "tests/game/wired_game.h"
#include "tests/support/file_bytes.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/menus.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/scroll_box.h"
#include "toolkit/text_field.h"
#include "toolkit/window.h"

namespace {

namespace fs = std::filesystem;
using gametest::Letters;
using gametest::sent;

class CharacterFilesTest : public gametest::WiredGameTest {
protected:
    // The game ends as the program ends it, which saves the files; a new
    // process starts it again.
    void restart() {
        stop();
        start();
    }
    MacroButton* button(int32_t slot) const { return game->macroPalette->buttons[size_t(slot)]; }
    void clickSlot(int32_t slot) { playerClick(screenCentre(button(slot))); }

    void clickWidget(GwWidget* widget) {
        const GwPoint at = screenCentre(widget);
        moveMouse(at.x, at.y);
        playerClick(at);
    }
    // A pull-down of the hiding menu opened with a click, then its entry
    // clicked; the window it opens is the active one.
    GwShell* choose(const std::string& menu, const std::string& entry) {
        GwCascadeButton* opener = gametest::menuEntry(game->hideawayMenu->bar, menu);
        EXPECT_NE(opener, nullptr) << menu;
        if (!opener) return nullptr;
        clickWidget(opener);
        GwCascadeButton* chosen = gametest::menuEntry(opener->pulldown, entry);
        EXPECT_NE(chosen, nullptr) << menu << " > " << entry;
        if (!chosen) return nullptr;
        clickWidget(chosen);
        runApplicationPasses(1);
        return ActiveClientShell();
    }
};

// The system macros' first slot holds macro 0 ("Look", picture 2501). Its
// picture is written with the slot and shows again after a restart.
TEST_F(CharacterFilesTest, TheFirstMacroButtonKeepsItsPictureAcrossARestart) {
    start();
    nameCharacter("Hero");
    const std::vector<uint32_t> look = pixelsOf(button(0));

    restart();
    EXPECT_NE(readFile("crts/mg_Hero.txt").find("label=Basics\nindex=0\nmacroIndex=0\nmacroPic=2501\nendindex=0\n"),
              std::string::npos);
    nameCharacter("Hero");
    EXPECT_EQ(pixelsOf(button(0)), look);
    clickSlot(0);
    EXPECT_STREQ(game->commandLine->Text(), "look");
}

// A head file of another version gives the system macros' head, written at
// once, but the player's own macros and groups are still read, and the
// files are saved again at the end.
TEST_F(CharacterFilesTest, AHeadOfAnotherVersionIsReplacedAndThePlayersMacrosStay) {
    std::string oldHead = "0602.01";
    oldHead.resize(34, '\x01');
    writeFile("crts/c_Hero.txt", oldHead);
    // As a player may edit it: no comments, only the keys that matter.
    writeFile("crts/m_Hero.txt",
              "name=Peek\ncommand=look\ndisabled=N\nicon=2501\nend\n"
              "name=Greet all\ncommand=say Hello all\nret=Y\ndisabled=N\nicon=2541\nend\n");
    writeFile("crts/mg_Hero.txt",
              "label=Mine\n"
              "index=0\nmacroIndex=1\nmacroPic=2541\nendindex=0\n"
              "index=1\nmacroIndex=0\nmacroPic=2501\nendindex=1\n"
              "end=Mine\n");

    start();
    nameCharacter("Hero");
    const std::string head = readFile("crts/c_Hero.txt");
    ASSERT_EQ(head.size(), 34u);
    EXPECT_EQ(head.substr(0, 7), "0603.06");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        sent.clear();
        clickSlot(0);
        EXPECT_EQ(sent, std::vector<std::string>({"say Hello all\r"}));
        clickSlot(1);
        EXPECT_STREQ(game->commandLine->Text(), "look");
        game->commandLine->SetText("");

        restart();
        EXPECT_EQ(readFile("crts/m_Hero.txt").rfind("#\n# Halvren Macro File\n", 0), 0u) << "written again";
        EXPECT_EQ(readFile("crts/c_Hero.txt").substr(0, 7), "0603.06");
        nameCharacter("Hero");
    }
}

// A macro block as the macro file holds it.
std::string macroBlock(int number, const std::string& name, const std::string& command, int icon) {
    char head[64];
    std::snprintf(head, sizeof head, "#\n# Macro %2d/600\n#\n", number + 1);
    return std::string(head) + "name=" + name + "\ncommand=" + command +
           "\nkey=F0\nctrl=N\nalt=N\nshift=N\nret=Y\ntarget=N\ndisabled=N\neditable=Y\npath=N\nicon=" +
           std::to_string(icon) + "\ndiscid=0\nend\n";
}

// Files in the form the game has always written: a group block names only
// the slots that do not hold macro 0. "Mine" holds one macro in slot 4 (the
// other slots hold macro 0 and are left out); the second group has an empty
// label, one macro and eleven empty slots. The palette shows "Mine", the
// left-out slots with the empty picture; at the end the group file is
// written again byte for byte.
TEST_F(CharacterFilesTest, AGroupFileOfTheUsualFormIsWrittenAgainByteForByte) {
    std::string head = "0603.06";
    const uint8_t rest[] = {
        0,    0,    0,    0,    0, 0, 0, 0, 0,  // header bytes 0..8
        0,    1,    0,    17,   1, 1,           // header bytes 9..14
        0x58, 0x02, 2,    0,    0, 0, 0, 0,     // 600 macros, two groups, the first shown
        0xFF, 0xFF, 0xFF, 0xFF,                 // no selected or armed macro
    };
    head.append(reinterpret_cast<const char*>(rest), sizeof rest);
    ASSERT_EQ(head.size(), 34u);
    writeFile("crts/c_Hero.txt", head);
    writeFile("crts/m_Hero.txt", macroBlock(0, "Peek", "look", 2501) +
                                     macroBlock(1, "Greet all", "say Hello all", 2541) +
                                     macroBlock(2, "Wave", "emote waves", 2543));
    std::string groups =
        "#\n# MacroGroup  1/30\n#\nlabel=Mine\nindex=4\nmacroIndex=1\nmacroPic=2541\nendindex=4\nend=Mine\n"
        "#\n# MacroGroup  2/30\n#\nlabel=\nindex=0\nmacroIndex=2\nmacroPic=2543\nendindex=0\n";
    for (int s = 1; s < 12; ++s) {
        const std::string n = std::to_string(s);
        groups += "index=" + n + "\nmacroIndex=-1\nmacroPic=2521\nendindex=" + n + "\n";
    }
    groups += "end=\n";
    writeFile("crts/mg_Hero.txt", groups);

    start();
    nameCharacter("Hero");
    sent.clear();
    clickSlot(4);
    EXPECT_EQ(sent, std::vector<std::string>({"say Hello all\r"}));
    const std::vector<uint32_t> empty = pixelsOf(button(0));
    EXPECT_NE(empty, pixelsOf(button(4)));
    for (int32_t slot : {1, 2, 3, 5, 11}) EXPECT_EQ(pixelsOf(button(slot)), empty) << slot;

    restart();
    EXPECT_EQ(readFile("crts/mg_Hero.txt"), groups);
}

// "Set Macro...": New and Ok, the game ends and starts again, and the list
// opens on the saved macros. Its knob shows from the start, and the arrow
// takes the list to its end, where the new macro is the last row: Edit on it
// opens that macro, not the tenth.
TEST_F(CharacterFilesTest, TheMacroListScrollsToItsEndAfterARestartWithSavedMacros) {
    start();
    nameCharacter("Hero");
    GwShell* list = choose("Macros", "Set Macro...");
    ASSERT_NE(list, nullptr);
    clickWidget(gametest::findButton(list, "New"));
    GwShell* editor = ActiveClientShell();
    ASSERT_NE(editor, nullptr);
    clickWidget(gametest::findButton(editor, "Ok"));
    restart();
    ASSERT_NE(readFile("crts/m_Hero.txt").find("name=Macro_"), std::string::npos) << "the new macro is saved";
    nameCharacter("Hero");

    list = choose("Macros", "Set Macro...");
    ASSERT_NE(list, nullptr);
    auto* box = static_cast<GwScrollBox*>(
        apptest::findWidget(list, [](GwWidget* w) { return dynamic_cast<GwScrollBox*>(w) != nullptr; }));
    ASSERT_NE(box, nullptr);
    GwScrollBar* bar = box->verticalBar;
    ASSERT_GT(box->items.Count(), box->visibleRows);
    ASSERT_EQ(bar->maximum, box->items.Count() - box->visibleRows);
    const auto expectDrawnAsFresh = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<uint32_t> onScreen = pixelsOf(box);
        box->SelectPort();
        box->Draw(box->rect);
        SelectScreenPort();
        EXPECT_EQ(pixelsOf(box), onScreen);
    };
    // The knob at the track's top, its raised bevel on the screen.
    const GwRect knob = screenRect(bar->knob), track = screenRect(bar->track);
    EXPECT_EQ(knob.top, track.top);
    {
        const apptest::WindowCapture shot;
        EXPECT_EQ(shot.at(knob.left, knob.top), apptest::paletteColour(bar->knob->lightColor));
        EXPECT_EQ(shot.at(knob.right, knob.bottom), apptest::paletteColour(bar->knob->darkColor));
    }
    expectDrawnAsFresh("first open");

    for (int32_t i = 0; i < box->items.Count() && bar->value < bar->maximum; ++i) clickWidget(bar->forwardArrow);
    EXPECT_EQ(bar->value, bar->maximum);
    EXPECT_EQ(box->y, bar->maximum);
    GwPtrListIter rows(box->items);
    GwScrollItem* last = nullptr;
    for (void* row = rows.First(); row; row = rows.Next()) last = static_cast<GwScrollItem*>(row);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(box->lastVisible, last);
    EXPECT_STREQ(static_cast<const char*>(last->ItemData()), "Macro_27") << "the new macro is the last row";
    EXPECT_EQ(screenRect(bar->knob).bottom, track.bottom) << "the knob at the track's end";
    expectDrawnAsFresh("at the end");

    clickWidget(last);
    clickWidget(gametest::findButton(list, "Edit"));
    editor = ActiveClientShell();
    ASSERT_NE(editor, nullptr);
    auto* name = static_cast<GwTextField*>(
        apptest::findWidget(editor, [](GwWidget* w) { return dynamic_cast<GwTextField*>(w) != nullptr; }));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->Text(), "Macro_27");
    clickWidget(gametest::findButton(editor, "Cancel"));
}

}  // namespace
