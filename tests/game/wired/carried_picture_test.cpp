// The picture of a carried item over the text window in the running game: a
// line the game prints at once while the picture lies over the window is
// drawn under the picture, so that the picture moving on uncovers the new
// text and not the old.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/character/hands.h"
#include "game/core/character_record.h"
#include "game/core/preferences.h"
#include "game/core/text_window.h"
#include "game/items/container_dialogs.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "tests/game/wired/wired_game.h"
#include "toolkit/window.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using gametest::Letters;

constexpr uint16_t kBread = datamaker::kItemBread;

class CarriedPictureTest : public wiredtest::WiredGameTest {
protected:
    static GwRect carried() {
        const DragState& s = g_DragState;
        return GwRect(s.dragX, s.dragY, s.dragX + s.dragWidth - 1, s.dragY + s.dragHeight - 1);
    }
    static bool meet(const GwRect& a, const GwRect& b) {
        return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    }
    std::string newestLine() const { return gametest::lineText(game->textWindow->scrollback.newest); }
};

// More rows than a list holds: the one past the last prints "exceeded slots"
// at once. The lists are left open, so nothing else is drawn.
Letters shopStockPastItsSlots() {
    Letters stock = Letters().text("p");
    for (int i = 0; i < 256; ++i) stock.word(kBread).highFirst(2);
    return stock;
}
Letters pileListPastItsSlots() {
    Letters piles = Letters().b({'L', 'G'});
    for (int i = 0; i < 256; ++i) piles.b({1}).word(kBread).b({1});
    return piles;
}

TEST_F(CarriedPictureTest, ALinePrintedUnderTheCarriedPictureIsWhatShowsWhenItMovesOn) {
    start();
    feed(Letters().text("f").b({0x22}).word(kBread));
    dHand* hand = game->character->leftHand;
    ASSERT_EQ(hand->itemCode, kBread);
    const GwRect text = screenRect(game->textWindow);
    const GwPoint overText{int16_t((text.left + text.right) / 2), int16_t((text.top + text.bottom) / 2)};
    const GwPoint home = screenCentre(hand);

    struct Case {
        const char* name;
        Letters letters;
    };
    const Case cases[] = {
        {"a shop's stock", shopStockPastItsSlots()},
        {"a pile list", pileListPastItsSlots()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> uncarried = pixelsOf(text);
        pressMouse(home.x, home.y);
        runApplicationPasses(1);
        ASSERT_EQ(g_DragState.dragSource, hand);
        moveMouse(overText.x, overText.y);
        runApplicationPasses(1);
        ASSERT_TRUE(meet(carried(), text));

        // The picture's own pixels: those that differ from the window under it.
        const std::vector<uint32_t> carrying = pixelsOf(text);
        std::vector<size_t> opaque;
        for (size_t i = 0; i < carrying.size(); ++i)
            if (carrying[i] != uncarried[i]) opaque.push_back(i);
        ASSERT_GT(opaque.size(), 100u);

        feed(c.letters);
        EXPECT_EQ(newestLine(), "exceeded slots");
        const std::vector<uint32_t> printed = pixelsOf(text);
        int32_t buried = 0;
        for (size_t i : opaque) buried += printed[i] != carrying[i];
        EXPECT_EQ(buried, 0) << "the picture stays on top of the new text";

        moveMouse(home.x, home.y);
        runApplicationPasses(1);
        ASSERT_FALSE(meet(carried(), text));
        const std::vector<uint32_t> uncovered = pixelsOf(text);
        game->textWindow->drawIfShowing();
        EXPECT_EQ(uncovered, pixelsOf(text)) << "the window shows what it holds";

        releaseMouse(home.x, home.y);
        runApplicationPasses(1);
        ASSERT_EQ(g_DragState.dragSource, nullptr);
    }
}

// A carried picture taken to the screen's left and top edges, and out
// through them, leaves nothing behind once it is let go: the strips along
// those edges (the sack window's frame and title there) show what they
// showed before. The picture is the size of the layout's tiles.
class CarriedPictureOnScreenTest : public apptest::OnScreen<CarriedPictureTest, 1024, 768>,
                                   public testing::WithParamInterface<int32_t> {};

TEST_P(CarriedPictureOnScreenTest, APictureCarriedToTheLeftAndTopEdgesLeavesThemAsTheyWere) {
    g_Preferences.record.sackDialog = PreferencesPoint{0, 0};
    start(GetParam());
    feed(Letters().text("f").b({0x22}).word(kBread));
    openSackDialog(items());
    runApplicationPasses(1);
    const GwRect sack = items().sackDialog.shell->window->ScreenRect();
    ASSERT_EQ(sack.left, 0);
    ASSERT_EQ(sack.top, 0);
    dHand* hand = game->character->leftHand;
    ASSERT_EQ(hand->itemCode, kBread);
    const GwPoint home = screenCentre(hand);
    const GwRect left(0, 0, 40, screenHeight - 1), top(0, 0, screenWidth - 1, 40);
    ASSERT_FALSE(meet(screenRect(hand), left));
    ASSERT_FALSE(meet(screenRect(hand), top));
    // A click first: the press makes the hand's window the active one.
    playerClick(home);
    advance(2000);
    const std::vector<uint32_t> leftBefore = pixelsOf(left), topBefore = pixelsOf(top);

    pressMouse(home.x, home.y);
    runApplicationPasses(1);
    ASSERT_EQ(g_DragState.dragSource, hand);
    // Along the left edge from the top to past the bottom-left corner, out
    // through the left edge, then along the top edge and out through it.
    const GwPoint path[] = {{2, 300}, {-30, 300}, {5, 5},   {-20, -20}, {3, 400},
                            {2, 760}, {-9, 790},  {200, 3}, {400, -25}, {700, 1}};
    for (const GwPoint& p : path) {
        moveMouse(p.x, p.y);
        runApplicationPasses(1);
    }
    releaseMouse(home.x, home.y);
    runApplicationPasses(1);
    ASSERT_EQ(g_DragState.dragSource, nullptr);
    EXPECT_EQ(pixelsOf(left), leftBefore) << "the left edge";
    EXPECT_EQ(pixelsOf(top), topBefore) << "the top edge";
}

INSTANTIATE_TEST_SUITE_P(TileSizes, CarriedPictureOnScreenTest, testing::Values(48, 64));

}  // namespace
