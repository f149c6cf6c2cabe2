// Both layouts on the one screen the program names for them, as it reports
// that screen: the board at the top left, and the boards and dialogs the
// game centres on the screen wholly on it (over the large layout's board).
// And the program's icon on its window.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "frontend/kernel_globals.h"
#include "frontend/kernel_services.h"
#include "game/app/advisor.h"
#include "game/app/game_services.h"
#include "game/app/main_window.h"
#include "game/core/game_state.h"
#include "platform/cursor_services.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "tests/game/wired_game.h"
#include "toolkit/desktop_pictures.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "tools/data_maker/program_icon.h"

namespace {

using gametest::Letters;
using gametest::GameScreenTest;

// The layout chosen as the program's start-up chooses it, from MORROWFEN_TILE.
void chooseLayoutOf(int32_t tile) {
    if (tile == 48)
        ::setenv("MORROWFEN_TILE", "48", 1);
    else
        ::unsetenv("MORROWFEN_TILE");
    chooseLayout();
    ::unsetenv("MORROWFEN_TILE");
}

class LayoutScreenTest : public GameScreenTest, public ::testing::WithParamInterface<int32_t> {
protected:
    // The game runs on the screen its start-up names for the layout.
    LayoutScreenTest() {
        chooseLayoutOf(GetParam());
        const platform::ScreenSize named = platform::programScreen();
        screenWidth = named.width;
        screenHeight = named.height;
    }
};

// A place saved in one layout lies on the screen in the other: both name
// the large layout's 1024 x 768.
TEST_P(LayoutScreenTest, TheStartUpNamesTheSameScreenForBothLayouts) {
    EXPECT_EQ(g_GameStart.tileSize, GetParam());
    EXPECT_EQ(screenWidth, 1024);
    EXPECT_EQ(screenHeight, 768);
    start(GetParam());
    EXPECT_EQ(apptest::WindowCapture().image.width, 1024);
}

TEST_P(LayoutScreenTest, TheBoardStandsTopLeftAndTheAdvisorsBoardIsCentredOnTheScreen) {
    start(GetParam());
    ASSERT_NE(game->shell->window, nullptr);
    const GwRect board = game->shell->window->ScreenRect();
    EXPECT_LE(board.left, 0);
    EXPECT_LE(board.top, 0);
    if (GetParam() == kLargeTile) EXPECT_GT(board.Width() * 4, screenWidth * 3) << "the board is most of the screen's width";

    const apptest::WindowCapture before;
    // The server's advice: the large board, which the toolkit centres on the screen.
    feed(Letters().text("1").field("Mind the bog"));
    for (int32_t i = 0; i < 10; ++i) advance(100);
    GwShell* advice = game->advisor->boardShell();
    ASSERT_NE(advice, nullptr);
    ASSERT_NE(advice->window, nullptr);
    const GwRect shown = advice->window->ScreenRect();
    EXPECT_EQ(shown.left, (screenWidth - shown.Width()) / 2);
    EXPECT_EQ(shown.top, (screenHeight - shown.Height()) / 2);
    const apptest::WindowCapture after;
    ASSERT_EQ(after.image.width, screenWidth);

    // What changed off the main board is the advisor's board: in the large
    // layout nothing, for the advisor's board lies on the main one.
    const auto within = [](const GwRect& r, int32_t x, int32_t y) {
        return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    };
    int32_t onAdvice = 0, offBoard = 0, offBoth = 0;
    for (int32_t y = 0; y < screenHeight; ++y)
        for (int32_t x = 0; x < screenWidth; ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            const bool onBoard = within(board, x, y), advising = within(shown, x, y);
            onAdvice += advising ? 1 : 0;
            offBoard += onBoard ? 0 : 1;
            offBoth += onBoard || advising ? 0 : 1;
        }
    EXPECT_GT(onAdvice, shown.Width() * shown.Height() / 2);
    EXPECT_EQ(offBoth, 0);
    if (GetParam() == kLargeTile) {
        EXPECT_EQ(offBoard, 0);
    } else {
        EXPECT_GT(offBoard, 0) << "the small board leaves the screen's middle to the advisor";
    }
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, LayoutScreenTest, ::testing::Values(48, 64),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == 48 ? std::string("Small") : std::string("Large");
                         });

TEST_F(GameScreenTest, TheMainWindowTakesTheProgramsIconFromTheSystemArchive) {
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
