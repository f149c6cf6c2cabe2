// Macro keys in the running game: a key runs its macro as the macro's
// palette button does, so a command beginning with '~' stays in the client
// ("~a" opens the Stats window) and nothing goes to the server, for the
// demo's system macros and for a key the player binds in the Set Macro
// editor. Other macros still fill or send the command line from their keys.
// A palette button runs its macro when let go of over it, judged where it
// was let go.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/character/stats_panels.h"
#include "game/core/character_record.h"
#include "game/macros/macro_dialogs.h"
#include "game/macros/macro_palette.h"
#include "game/playarea/command_line.h"
#include "platform/input.h"
#include "tests/game/wired_game.h"
#include "toolkit/label_buttons.h"
#include "toolkit/scroll_box.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"

namespace {

using gametest::Letters;
using gametest::sent;
using Sent = std::vector<std::string>;

constexpr int32_t kInventoryMacro = 3;  // "inventory" on F4 with Auto return
constexpr int32_t kStatsMacro = 4;      // "Stats", "~a" on F5 with Auto return
constexpr uint8_t kF5Scan = 0x3F;

class MacroKeysTest : public gametest::WiredGameTest {
protected:
    // A character without files of its own: the demo's system macros.
    void SetUp() override {
        WiredGameTest::SetUp();
        start();
        Letters letters;
        letters.text("FF");
        for (const char c : std::string("Hero\0\0\0\0\0\0\0\0\0\0\0", 15)) letters.b({uint8_t(c)});
        feed(letters);
        sent.clear();
    }

    bool statsShown() { return record().statsShell && record().statsShell->IsShowing(); }
    void closeStats() {
        closeStatsWindow(record());
        runApplicationPasses(1);
        ASSERT_EQ(record().statsShell, nullptr);
    }
    void clickWidget(GwWidget* widget) {
        const GwPoint at = screenCentre(widget);
        moveMouse(at.x, at.y);
        playerClick(at);
        runApplicationPasses(2);
    }
    void press(GwDialog* dialog, const char* label) {
        ASSERT_NE(dialog, nullptr);
        GwPushButton* button = gametest::findButton(dialog->shell, label);
        ASSERT_NE(button, nullptr) << label;
        clickWidget(button);
    }
    // "Set Macro...": the macro's row, then Edit.
    void openEditor(int32_t macro, ChooseMacro** opened) {
        ChooseMacro* chooser = openChooseMacro();
        runApplicationPasses(1);
        GwPtrList& rows = chooser->list->items;
        ASSERT_NE(rows.last, nullptr);
        // The first row is chosen; step down to the macro's.
        for (GwPtrListNode* node = rows.last->next; chooser->chosenMacro() != macro;) {
            ASSERT_NE(node, rows.last) << "no row for macro " << macro;
            node = node->next;
            chooser->list->SetCurrent(static_cast<GwScrollItem*>(node->value));
        }
        press(chooser->dialog, "Edit");
        ASSERT_NE(chooser->editDialog, nullptr);
        *opened = chooser;
    }
    // The editor, the key typed into its field, Ok.
    void bindKey(int32_t macro, const char* key) {
        ChooseMacro* chooser = nullptr;
        ASSERT_NO_FATAL_FAILURE(openEditor(macro, &chooser));
        chooser->keyField->SetText(key);
        press(chooser->editDialog, "Ok");
    }
};

// F5 runs the system macro "Stats" ("~a", Auto return) as its palette
// button does: the Stats window opens and the line stays empty and unsent.
// F4 ("inventory", Auto return) still sends its command.
TEST_F(MacroKeysTest, F5OpensTheStatsWindowAsThePaletteButtonDoesAndSendsNothing) {
    ASSERT_STREQ(g_MacroStore.macros[kStatsMacro].command, "~a");
    ASSERT_EQ(g_MacroStore.macros[kStatsMacro].key[0], 5);
    ASSERT_FALSE(statsShown());

    pressKey(platform::VK_F1 + 4, kF5Scan);
    runApplicationPasses(2);
    EXPECT_EQ(sent, Sent{});
    EXPECT_TRUE(statsShown());
    EXPECT_STREQ(game->commandLine->Text(), "");
    closeStats();

    // The palette's button for the same macro does the same.
    MacroButton* button = game->macroPalette->buttons[size_t(kStatsMacro)];
    ASSERT_EQ(button->macroIndex, kStatsMacro);
    clickWidget(button);
    EXPECT_EQ(sent, Sent{});
    EXPECT_TRUE(statsShown());
    EXPECT_STREQ(game->commandLine->Text(), "");

    pressKey(platform::VK_F1 + 3, kF5Scan - 1);
    runApplicationPasses(2);
    EXPECT_EQ(sent, Sent{"inventory\r"});
}

// A key the player binds in the editor: to "Stats" it opens the window; to
// a macro of the player's own whose command begins with '~' but is not "~a"
// it does nothing at all. Neither sends nor leaves anything on the line.
TEST_F(MacroKeysTest, AKeyBoundInTheEditorToATildeMacroActsInTheClient) {
    bindKey(kStatsMacro, "q");
    ASSERT_EQ(g_MacroStore.macros[kStatsMacro].key[0], 'q');
    typeChar('q', 0x10);
    runApplicationPasses(2);
    EXPECT_EQ(sent, Sent{});
    EXPECT_TRUE(statsShown());
    EXPECT_STREQ(game->commandLine->Text(), "");
    closeStats();

    const int32_t mine = addPlayerMacro("Mine", "~x");
    ASSERT_GE(mine, 0);
    MacroRecord& record = g_MacroStore.macros[size_t(mine)];
    record.ret = 1;
    bindKey(mine, "f9");
    ASSERT_EQ(record.key[0], 9);
    pressKey(platform::VK_F1 + 8, 0x43);
    runApplicationPasses(2);
    EXPECT_EQ(sent, Sent{});
    EXPECT_FALSE(statsShown());
    EXPECT_STREQ(game->commandLine->Text(), "");
}

// The game's own screen, whose window has an outside.
using MacroButtonLetGoTest = apptest::OnScreen<MacroKeysTest, 1024, 768>;

// A palette button pressed and let go of: whether over it or not is judged
// by where it was let go, not by where the pointer is when the game takes
// the release. Let go over the button and then taken out of the window, the
// macro runs; let go outside and brought back over the button, it does not.
TEST_F(MacroButtonLetGoTest, AButtonIsLetGoOfWhereTheReleaseHappened) {
    MacroButton* button = game->macroPalette->buttons[size_t(kInventoryMacro)];
    ASSERT_EQ(button->macroIndex, kInventoryMacro);
    const GwPoint over = screenCentre(button);
    const GwPoint outside{-40, over.y};
    const struct {
        const char* name;
        GwPoint letGo;
        GwPoint after;
        Sent sends;
    } cases[] = {
        {"let go over it, then out of the window", over, outside, {"inventory\r"}},
        {"let go outside, then back over it", outside, over, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        moveMouse(over.x, over.y);
        pressMouse(over.x, over.y);
        runApplicationPasses(1);
        moveMouse(c.letGo.x, c.letGo.y);
        runApplicationPasses(1);
        releaseMouse(c.letGo.x, c.letGo.y);
        moveMouse(c.after.x, c.after.y);
        runApplicationPasses(3);
        EXPECT_EQ(sent, c.sends);
        EXPECT_EQ(button->armed, 0);
        sent.clear();
    }
}

// In the macro editor Tab from the Key field hands the keyboard to the Ctrl
// check box, which shows it with a frame and turns on and off with Space;
// letters typed then go nowhere, for no field shows a caret. Tab on takes
// the frame along, and the macro is saved as it was but for the boxes.
TEST_F(MacroKeysTest, AfterTabTheEditorsKeysGoWhereTheFocusShows) {
    const int32_t mine = addPlayerMacro("Peek", "look");
    ASSERT_GE(mine, 0);
    MacroRecord& macro = g_MacroStore.macros[size_t(mine)];
    ChooseMacro* chooser = openChooseMacro();
    runApplicationPasses(1);
    GwPtrList& rows = chooser->list->items;
    for (GwPtrListNode* node = rows.last->next; chooser->chosenMacro() != mine;) {
        ASSERT_NE(node, rows.last);
        node = node->next;
        chooser->list->SetCurrent(static_cast<GwScrollItem*>(node->value));
    }
    press(chooser->dialog, "Edit");
    ASSERT_NE(chooser->editDialog, nullptr);
    GwCheckButton* ctrl = chooser->checks[0];
    GwCheckButton* alt = chooser->checks[1];
    clickWidget(chooser->keyField);
    ASSERT_TRUE(chooser->keyField->HasFocus());
    const std::vector<uint32_t> ctrlPlain = pixelsOf(ctrl);

    typeChar(9, 0x0F);
    runApplicationPasses(1);
    ASSERT_TRUE(ctrl->HasFocus());
    EXPECT_NE(pixelsOf(ctrl), ctrlPlain) << "the box shows it has the keyboard";
    for (const char c : std::string("Z2345")) typeChar(uint16_t(uint8_t(c)), 0x2C);
    typeChar(8, 0x0E);
    runApplicationPasses(1);
    EXPECT_STREQ(chooser->nameField->Text(), "Peek");
    EXPECT_STREQ(chooser->commandField->Text(), "look");
    EXPECT_STREQ(chooser->keyField->Text(), "");
    EXPECT_FALSE(ctrl->IsOn());
    typeChar(' ', 0x39);
    runApplicationPasses(1);
    EXPECT_TRUE(ctrl->IsOn());
    EXPECT_STREQ(chooser->nameField->Text(), "Peek");
    typeChar(' ', 0x39);
    runApplicationPasses(1);
    EXPECT_FALSE(ctrl->IsOn());

    typeChar(9, 0x0F);
    runApplicationPasses(1);
    EXPECT_TRUE(alt->HasFocus());
    EXPECT_EQ(pixelsOf(ctrl), ctrlPlain) << "the frame went with the keyboard";
    // Held, Space turns the box once.
    holdChar(' ', 0x39, 6);
    runApplicationPasses(1);
    EXPECT_TRUE(alt->IsOn());
    press(chooser->editDialog, "Ok");
    EXPECT_STREQ(macro.name, "Peek");
    EXPECT_STREQ(macro.command, "look");
    EXPECT_EQ(macro.ctrl, 0u);
    EXPECT_EQ(macro.alt, 1u);
    EXPECT_EQ(sent, Sent{});
}

// A press on the editor's Cancel let go of elsewhere leaves the focus on
// the button, which shows none and takes no typing: the letters typed then
// go into the name field, whose caret shows, and none reach the command
// line or the server.
TEST_F(MacroKeysTest, AfterAButtonPressTheEditorsLettersGoIntoItsField) {
    const int32_t mine = addPlayerMacro("Peek", "look");
    ASSERT_GE(mine, 0);
    MacroRecord& macro = g_MacroStore.macros[size_t(mine)];
    ChooseMacro* chooser = nullptr;
    ASSERT_NO_FATAL_FAILURE(openEditor(mine, &chooser));
    GwPushButton* cancel = gametest::findButton(chooser->editDialog->shell, "Cancel");
    ASSERT_NE(cancel, nullptr);
    const GwPoint at = screenCentre(cancel);
    moveMouse(at.x, at.y);
    pressMouse(at.x, at.y);
    runApplicationPasses(1);
    releaseMouse(at.x, at.y + 300);
    runApplicationPasses(1);
    ASSERT_NE(chooser->editDialog, nullptr) << "no click: the editor stays";
    ASSERT_TRUE(cancel->HasFocus());

    for (const char c : std::string("ing")) typeChar(uint16_t(uint8_t(c)), 0x17);
    runApplicationPasses(1);
    EXPECT_STREQ(chooser->nameField->Text(), "Peeking");
    EXPECT_TRUE(chooser->nameField->HasFocus());
    EXPECT_TRUE(caretShows(chooser->nameField));
    EXPECT_STREQ(chooser->commandField->Text(), "look");
    press(chooser->editDialog, "Cancel");
    EXPECT_STREQ(game->commandLine->Text(), "");
    EXPECT_EQ(sent, Sent{});
}

}  // namespace
