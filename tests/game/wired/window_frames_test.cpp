// A framed game window in the running game keeps its frame where the hiding
// menu bar uncovers it.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/preferences.h"
#include "game/core/dialog_frames.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "tests/game/wired/wired_game.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/window.h"

namespace {

using apptest::paletteColour;

class WindowFramesTest : public wiredtest::WiredGameTest {};

TEST_F(WindowFramesTest, TheFrameUnderTheMenuBarIsWholeOnceTheBarSlidesAway) {
    // The inventory window opens with its top under the menu bar.
    g_Preferences.record.inventoryDialog = PreferencesPoint{60, 4};
    start();
    GwShell* menu = game->hideawayMenu->menuShell;
    ASSERT_EQ(menu->WindowY(), 0);
    openInventoryDialog(*game->inventory);
    runApplicationPasses(1);
    GwShell* inventory = game->inventory->inventoryDialog.shell;
    ASSERT_NE(inventory, nullptr);
    const int32_t left = inventory->WindowX(), top = inventory->WindowY();
    const int32_t right = left + inventory->window->rect.Width() - 1;
    ASSERT_LT(top, menu->WindowY() + menu->rect.Height()) << "the menu covers the frame's top";

    // The pointer away from the bar: the bar's next look slides it up.
    moveMouse(320, 400);
    advance(1000);
    ASSERT_LT(menu->WindowY(), 0);

    // Each of the five lines of the frame's top, across the window.
    for (int32_t line = 0; line < kHalvFrameWidth; ++line) {
        const uint32_t colour = paletteColour(kHalvFrameColours[size_t(line)]);
        for (int32_t x = left + kHalvFrameWidth; x <= right - kHalvFrameWidth; x += 7)
            ASSERT_EQ(screenPixel(x, top + line), colour) << "line " << line << " at x " << x;
    }
}

}  // namespace
