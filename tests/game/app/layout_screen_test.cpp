// Each layout on the screen it was made for, as the program reports that
// screen: the board at the top left, and the boards and dialogs the game
// centres on the screen over the board, not beside it. And the program's
// icon on its window.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frontend/kernel_globals.h"
#include "frontend/kernel_services.h"
#include "game/app/advisor.h"
#include "game/app/main_window.h"
#include "game/core/game_state.h"
#include "platform/cursor_services.h"
#include "platform/platform.h"
#include "tests/game/wired_game.h"
#include "toolkit/desktop_pictures.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "tools/data_maker/program_icon.h"

namespace {

using gametest::Letters;
using gametest::WiredGameTest;

class LayoutScreenTest : public WiredGameTest, public ::testing::WithParamInterface<int32_t> {
protected:
    LayoutScreenTest() {
        const LayoutScreen screen = layoutScreen(GetParam());
        screenWidth = screen.width;
        screenHeight = screen.height;
    }
};

TEST_P(LayoutScreenTest, TheBoardStandsTopLeftAndTheAdvisorsCentredBoardLiesOnIt) {
    start(GetParam());
    ASSERT_NE(game->shell->window, nullptr);
    const GwRect board = game->shell->window->ScreenRect();
    EXPECT_LE(board.left, 0);
    EXPECT_LE(board.top, 0);
    EXPECT_GT(board.Width() * 4, screenWidth * 3) << "the board is most of the screen's width";

    const apptest::WindowCapture before;
    // The server's advice: the large board, which the toolkit centres on the screen.
    feed(Letters().text("1").field("Mind the bog"));
    for (int32_t i = 0; i < 10; ++i) advance(100);
    GwShell* advice = game->advisor->boardShell();
    ASSERT_NE(advice, nullptr);
    ASSERT_NE(advice->window, nullptr);
    const GwRect shown = advice->window->ScreenRect();
    const apptest::WindowCapture after;
    ASSERT_EQ(after.image.width, screenWidth);

    // What changed on the screen is the advisor's board, and all of it is on the board.
    int32_t inside = 0, outside = 0;
    for (int32_t y = 0; y < screenHeight; ++y)
        for (int32_t x = 0; x < screenWidth; ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            const bool onBoard = x >= board.left && x <= board.right && y >= board.top && y <= board.bottom;
            (onBoard ? inside : outside) += 1;
        }
    EXPECT_GT(inside, shown.Width() * shown.Height() / 2);
    EXPECT_EQ(outside, 0);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, LayoutScreenTest, ::testing::Values(48, 64),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == 48 ? std::string("Small") : std::string("Large");
                         });

TEST_F(WiredGameTest, TheMainWindowTakesTheProgramsIconFromTheSystemArchive) {
    start();
    // As the program's entry: the icon step, then the archives' pictures.
    ZYNSetAppIcon();
    EXPECT_TRUE(loadProgramIcon(g_Toolkit.systemResources));
    const platform::HICON icon = platform::test::ClassIcon(g_MainWindow);
    ASSERT_NE(icon, nullptr);
    platform::test::CursorPicture picture;
    ASSERT_TRUE(platform::test::ReadCursorPicture(icon, &picture));
    const int32_t side = datamaker::kProgramIconSide;
    ASSERT_EQ(picture.width, side);
    ASSERT_EQ(picture.height, side);
    // A round badge: see-through corners, an opaque middle.
    EXPECT_EQ(picture.argb.front() >> 24, 0u);
    EXPECT_EQ(picture.argb.back() >> 24, 0u);
    EXPECT_EQ(picture.argb[size_t(side / 2 * side + side / 2)] >> 24, 0xFFu);
}

}  // namespace
