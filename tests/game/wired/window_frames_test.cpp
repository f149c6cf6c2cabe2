// A framed game window in the running game keeps its frame where the hiding
// menu bar uncovers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "game/core/dialog_frames.h"
#include "game/core/preferences.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "tests/game/wired_game.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/window.h"

namespace {

using apptest::paletteColour;

// Where the inventory window is saved open; what the bar uncovers of it is
// told by the case.
struct UnderTheBar {
    PreferencesPoint at;
    const char* what;
};

void PrintTo(const UnderTheBar& c, std::ostream* out) { *out << "(" << c.at.x << ", " << c.at.y << "): " << c.what; }

class FrameUnderTheBarTest : public gametest::WiredGameTest, public testing::WithParamInterface<UnderTheBar> {
protected:
    // Wide enough for the window right of the bar's edge.
    FrameUnderTheBarTest() {
        screenWidth = 800;
        screenHeight = 600;
    }
};

TEST_P(FrameUnderTheBarTest, TheFrameIsWholeOnceTheBarSlidesAway) {
    g_Preferences.record.inventoryDialog = GetParam().at;
    start();
    GwShell* menu = game->hideawayMenu->menuShell;
    ASSERT_EQ(menu->WindowY(), 0);
    const int32_t menuRight = menu->WindowX() + menu->rect.Width() - 1;
    const int32_t menuBottom = menu->WindowY() + menu->rect.Height() - 1;
    openInventoryDialog(*game->inventory);
    runApplicationPasses(1);
    GwShell* inventory = game->inventory->inventoryDialog.shell;
    ASSERT_NE(inventory, nullptr);
    const int32_t left = inventory->WindowX(), top = inventory->WindowY();
    const int32_t right = left + inventory->window->rect.Width() - 1;
    const int32_t bottom = top + inventory->window->rect.Height() - 1;
    ASSERT_EQ(left, GetParam().at.x);
    ASSERT_EQ(top, GetParam().at.y);
    ASSERT_TRUE(top <= menuBottom && left <= menuRight) << "the menu covers part of the frame";

    // The pointer away from the bar: the bar's next look slides it up.
    moveMouse(320, 400);
    advance(1000);
    ASSERT_LT(menu->WindowY(), 0);

    // Each of the five lines of the frame: across the top, and down both
    // sides over the rows the bar covered.
    for (int32_t line = 0; line < kHalvFrameWidth; ++line) {
        const uint32_t colour = paletteColour(kHalvFrameColours[size_t(line)]);
        for (int32_t x = left + line; x <= right - line; ++x)
            ASSERT_EQ(screenPixel(x, top + line), colour) << "top line " << line << " at x " << x;
        for (int32_t y = top + line; y <= std::min(menuBottom + 1, bottom - line); ++y) {
            ASSERT_EQ(screenPixel(left + line, y), colour) << "left line " << line << " at y " << y;
            ASSERT_EQ(screenPixel(right - line, y), colour) << "right line " << line << " at y " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowFrames, FrameUnderTheBarTest,
                         testing::Values(UnderTheBar{{60, 4}, "rows of the top"},
                                         UnderTheBar{{40, 20}, "the top and the sides' rows"},
                                         UnderTheBar{{40, 30}, "the top's first row, the bar's last"},
                                         UnderTheBar{{300, 30}, "part of the top's first row"},
                                         UnderTheBar{{409, 10}, "the left side's first column, the bar's last"}),
                         [](const testing::TestParamInfo<UnderTheBar>& info) {
                             return "At" + std::to_string(info.param.at.x) + "_" + std::to_string(info.param.at.y);
                         });

}  // namespace
