// Tooltips in the running game: a tip lasts only while the pointer rests on
// the widget it shows for, so that no tip is left standing over a window
// opened beneath it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/app/main_window.h"
#include "game/character/status_widgets.h"
#include "game/core/preferences.h"
#include "game/playarea/command_line.h"
#include "graphics/cursors.h"
#include "platform/input.h"
#include "tests/game/wired_game.h"
#include "toolkit/menus.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/scroll_box.h"
#include "toolkit/thin_title.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

using gametest::Letters;

class TooltipsTest : public gametest::WiredGameTest {
protected:
    TooltipsTest() {
        screenWidth = 1024;
        screenHeight = 768;
    }

    // The hiding menu bar slides away once the pointer is off it; then the
    // pointer rests on the point long enough for a tip.
    void restOn(GwPoint at) {
        moveMouse(300, 300);
        advance(1000);
        moveMouse(at.x, at.y);
        runApplicationPasses(1);
        advance(1100);
    }

    // The server's effect levels: two bits an effect, the first effect in
    // the high bits of the first byte.
    void effects(std::initializer_list<int32_t> shown) {
        uint8_t levels[32] = {};
        for (int32_t effect : shown) levels[effect / 4] |= uint8_t(1 << (2 * (3 - effect % 4)));
        Letters letters;
        letters.text("FE");
        for (uint8_t level : levels) letters.b({level});
        feed(letters);
    }

    void clickWidget(GwWidget* widget) {
        const GwPoint at = screenCentre(widget);
        moveMouse(at.x, at.y);
        playerClick(at);
    }
};

// The pointer rests on the Haste icon of the effect row until its tip shows
// under it, where the Current Macros list's knob will stand; Haste ends (the
// icon loses its tip) and the pointer goes up to the menu. The list opens
// with its knob drawn, and a drag of the knob scrolls the list.
TEST_F(TooltipsTest, ATipWhoseIconLostItLeavesNothingOverTheMacroListsKnob) {
    start();
    nameCharacter("Hero");
    // As the preference turns them on at start.
    g_Preferences.record.toolTips = 1;
    g_Toolkit.toolTipsOn = 1;
    constexpr int32_t kProtFire = 3, kHaste = 48;
    effects({kProtFire, kHaste});
    discField* haste = record().discFields[1];
    ASSERT_NE(haste->helpId, 0u);
    const GwPoint onHaste = screenCentre(haste);

    restOn(onHaste);
    ASSERT_NE(g_Toolkit.toolTipShell, nullptr) << "the tip shows";
    const GwRect tip = g_Toolkit.toolTipShell->window->ScreenRect();

    effects({kProtFire});
    ASSERT_EQ(haste->helpId, 0u) << "the emptied icon has no tip";
    // Up to the bar's edge, which brings the bar down, and on to its menu.
    moveMouse(onHaste.x, 1);
    runApplicationPasses(1);
    GwCascadeButton* macros = gametest::menuEntry(game->hideawayMenu->bar, "Macros");
    ASSERT_NE(macros, nullptr);
    clickWidget(macros);
    clickWidget(gametest::menuEntry(macros->pulldown, "Set Macro..."));
    runApplicationPasses(1);
    GwShell* list = ActiveClientShell();
    ASSERT_NE(list, nullptr);
    auto* box = static_cast<GwScrollBox*>(
        apptest::findWidget(list, [](GwWidget* w) { return dynamic_cast<GwScrollBox*>(w) != nullptr; }));
    ASSERT_NE(box, nullptr);
    GwScrollBar* bar = box->verticalBar;
    const GwRect knob = screenRect(bar->knob);
    GwRect under;
    ASSERT_TRUE(tip.Overlap(under, knob)) << "the tip stood where the knob is";

    {
        const apptest::WindowCapture shot;
        EXPECT_EQ(shot.at(knob.left, knob.top), apptest::paletteColour(bar->knob->lightColor));
        EXPECT_EQ(shot.at(knob.right, knob.bottom), apptest::paletteColour(bar->knob->darkColor));
    }
    const GwPoint grip{int16_t(under.left), int16_t(under.top)};
    playerDrag(grip, GwPoint{grip.x, int16_t(grip.y + 60)});
    EXPECT_GT(bar->value, 0) << "the knob took the drag";
    EXPECT_EQ(box->y, bar->value);
    clickWidget(gametest::findButton(list, "Ok"));
}

// The command-line window stands at the foot of the screen, where no tip
// fits under its line. The pointer rests on the line: its tip shows once,
// above the line and clear of the pointer, and stays while the pointer rests;
// a click on the line reaches the line.
TEST_F(TooltipsTest, ATipThatDoesNotFitBelowItsWidgetStandsAboveItClearOfThePointer) {
    start();
    g_Preferences.record.toolTips = 1;
    g_Toolkit.toolTipsOn = 1;
    g_Preferences.record.commandLineAlwaysOpen = 1;
    g_Preferences.record.commandWindow = PreferencesPoint{0, 745};
    restoreGameWindows(*game);
    runApplicationPasses(1);
    HalvCommandLine* line = game->commandLine;
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(game->commandWindow->IsShown());
    // Its title dragged down until the line meets the screen's foot.
    const GwPoint title{int16_t(game->commandWindow->WindowX() + 200), int16_t(game->commandWindow->WindowY() + 5)};
    playerDrag(title, GwPoint{title.x, int16_t(title.y + (screenHeight - 2 - screenRect(line).bottom))});
    const GwRect field = screenRect(line);
    ASSERT_GT(field.bottom, screenHeight - 24) << "the line stands at the foot of the screen";
    // Near the line's start, where a tip pushed up from below would lie.
    const GwPoint rest{int16_t(field.left + 30), int16_t((field.top + field.bottom) / 2)};

    restOn(rest);
    ASSERT_NE(g_Toolkit.toolTipShell, nullptr) << "the tip shows";
    ASSERT_EQ(g_Toolkit.toolTipOwner, line);
    const uint32_t shownAt = g_Toolkit.toolTipHideTime;
    const GwRect tip = g_Toolkit.toolTipShell->window->ScreenRect();
    EXPECT_FALSE(tip.Contains(rest)) << "the tip is not under the pointer";
    EXPECT_LT(tip.bottom, field.top) << "the tip stands above the line";
    EXPECT_GE(tip.top, 0);

    // The pointer rests on: the tip neither goes nor comes again.
    for (int i = 0; i < 5; ++i) advance(100);
    EXPECT_NE(g_Toolkit.toolTipShell, nullptr);
    EXPECT_EQ(g_Toolkit.toolTipHideTime, shownAt) << "the tip was taken down and shown again";
    EXPECT_EQ(theEventMgr()->PointerWidget(), line);
}

// The pointer rests on the Haste icon until its tip shows; then the
// player makes the game's window larger. The pointer did not move on the
// desktop, but the picture was scaled under it: it now lies over another
// point of the screen. The tip goes at once, and the game follows the
// pointer to where it lies now.
TEST_F(TooltipsTest, ATipGoesWhenTheWindowIsResizedUnderTheRestingPointer) {
    start();
    g_Preferences.record.toolTips = 1;
    g_Toolkit.toolTipsOn = 1;
    constexpr int32_t kHaste = 48;
    effects({kHaste});
    discField* haste = record().discFields[0];
    ASSERT_NE(haste->helpId, 0u);
    const GwPoint onHaste = screenCentre(haste);
    restOn(onHaste);
    ASSERT_NE(g_Toolkit.toolTipShell, nullptr) << "the tip shows";

    // Where the desktop has the pointer, and where the window's picture now
    // puts that point: 150 and 100 screen pixels further on.
    platform::test::SetCursorPos(onHaste.x, onHaste.y);
    platform::test::SetClientOrigin(-150, -100);
    send(platform::WM_SIZE, 0, apptest::pointAt(2 * screenWidth, 2 * screenHeight));
    runApplicationPasses(1);
    EXPECT_EQ(g_Toolkit.toolTipShell, nullptr) << "the tip went with the resize";
    EXPECT_NE(theEventMgr()->PointerWidget(), haste);
    int32_t x = 0, y = 0, buttons = 0;
    gwgxReadMouse(&x, &y, &buttons);
    EXPECT_EQ(x, onHaste.x + 150);
    EXPECT_EQ(y, onHaste.y + 100);
    platform::test::SetClientOrigin(0, 0);
}

}  // namespace
