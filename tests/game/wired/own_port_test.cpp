// Actions that send a line and then redraw, in the running game: the
// quirks window's switch and Buy, a click on a creature row and the
// release of a macro button draw in their own windows only. The screen
// after each is what the windows paint afresh: a widget drawn through
// another window's port would leave pixels no window holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/character/quirk.h"
#include "game/character/quirk_label.h"
#include "game/character/quirk_rules.h"
#include "game/character/secondary_abilities_dialog.h"
#include "game/core/preferences.h"
#include "game/macros/macro_palette.h"
#include "game/playarea/creature.h"
#include "game/playarea/creature_table.h"
#include "tests/game/wired_game.h"
#include "toolkit/thin_title.h"
#include "toolkit/window.h"

namespace {

using gametest::Letters;
using gametest::sent;

class OwnPortTest : public gametest::WiredGameTest {
protected:
    OwnPortTest() {
        screenWidth = 1024;
        screenHeight = 768;
    }
    void TearDown() override {
        destroySecondaryAbilities();
        WiredGameTest::TearDown();
    }
};

// The quirks window of a level 97 character with Artifce of Silver at
// level 1, switched off, and points to spend: a right click on its name
// switches it, a Buy buys a level; each sends its line, says so, and
// redraws the rows, their Buy buttons with them.
TEST_F(OwnPortTest, TheQuirksWindowsSwitchAndBuyDrawInThatWindow) {
    constexpr int32_t kArtificeOfSilver = 202;
    start(64);
    Letters level = Letters().number("+", 97);
    std::vector<uint8_t> points{'n', 25, 30, 0, 25, 7, 200};
    points.resize(points.size() + 300, 0);
    points[7 + kArtificeOfSilver] = 1;
    level.bytes.insert(level.bytes.end(), points.begin(), points.end());
    feed(level);
    openSecondaryAbilities(*game);
    runApplicationPasses(1);
    SecondaryAbilitiesDialog* sheet = secondaryAbilitiesDialog();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->arcaneTab, nullptr);
    playerClick(screenCentre(sheet->arcaneTab));
    Quirk* silver = findQuirk(kArtificeOfSilver);
    ASSERT_NE(silver, nullptr);
    ASSERT_TRUE(silver->nameLabel && silver->nameLabel->IsShowing());
    ASSERT_EQ(strayPixels(), "");

    sent.clear();
    playerClick(screenCentre(silver->nameLabel), 1);
    EXPECT_EQ(sent, (std::vector<std::string>{"*QUIRK 202 ENABLE\r"}));
    EXPECT_EQ(strayPixels(), "") << "the switch";

    sent.clear();
    ASSERT_TRUE(silver->buyButton->IsSensitive());
    playerClick(screenCentre(silver->buyButton));
    EXPECT_EQ(sent, (std::vector<std::string>{"*QUIRK 202\r"}));
    EXPECT_EQ(strayPixels(), "") << "the Buy";
}

// A click on a foe's row aims the line at it and sends it; the row then
// shows itself unframed. With the line's window kept open, and with it
// closed once the line is sent.
TEST_F(OwnPortTest, ACreatureRowClickThatSendsDrawsTheRowInItsWindow) {
    for (const uint8_t alwaysOpen : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(alwaysOpen ? "line window kept open" : "line window closed");
        // The panel's layout, whose rows frame a foe under the pointer.
        g_Preferences.record.creatureListLayout = 1;
        start(64);
        g_Preferences.record.commandLineAlwaysOpen = alwaysOpen;
        g_Preferences.record.commandWindow = PreferencesPoint{300, 500};
        restoreCommandWindow();
        runApplicationPasses(1);
        feed(Letters().round(1).creature(0, 41, 0, "Rat", 0, 'M', 4).b({'m', 0}).lowFirst(77).b({0xFF}).roundEnd());
        creature& rat = creatureList()->row(0);
        ASSERT_TRUE(rat.IsShowing());
        ASSERT_TRUE(rat.isAttackable());
        ASSERT_EQ(strayPixels(), "");
        // The player has begun a line, which opens its window.
        for (const char c : std::string("kick")) typeChar(uint16_t(c), 0x1E);
        runApplicationPasses(1);
        ASSERT_TRUE(game->commandWindow->IsShown());
        sent.clear();
        const GwPoint at = screenCentre(&rat);
        moveMouse(at.x, at.y);
        runApplicationPasses(1);
        playerClick(at);
        EXPECT_EQ(sent, (std::vector<std::string>{"kick #77\r"}));
        EXPECT_EQ(strayPixels(), "");
        stop();
    }
}

// The release of a macro button whose command is sent at once, with a
// window lying over part of the palette: the button comes up in the
// palette, under that window.
TEST_F(OwnPortTest, AMacroButtonsReleaseThatSendsDrawsTheButtonUnderAWindowOnThePalette) {
    for (const uint8_t alwaysOpen : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(alwaysOpen ? "line window kept open" : "line window closed");
        start(64);
        nameCharacter("Hero");
        g_Preferences.record.commandLineAlwaysOpen = alwaysOpen;
        // Inventory, sent at once, on the default group's fourth button.
        MacroButton* button = game->macroPalette->buttons[3];
        ASSERT_EQ(button->macroIndex, 3);
        const GwRect face = screenRect(button);
        // The line's window over the button's left half.
        restoreCommandWindow();
        game->commandWindow->Popup(12, 44);
        runApplicationPasses(1);
        const int32_t width = game->commandWindow->window->rect.Width();
        game->commandWindow->window->MoveTo(int16_t(face.left + face.Width() / 3 - width), int16_t(face.top - 5));
        runApplicationPasses(1);
        ASSERT_EQ(strayPixels(), "");
        sent.clear();
        const GwPoint at{int16_t(face.right - 4), int16_t((face.top + face.bottom) / 2)};
        moveMouse(at.x, at.y);
        runApplicationPasses(1);
        playerClick(at);
        EXPECT_EQ(sent, (std::vector<std::string>{"inventory\r"}));
        moveMouse(2, 2);
        runApplicationPasses(1);
        EXPECT_EQ(strayPixels(), "");
        stop();
    }
}

}  // namespace
