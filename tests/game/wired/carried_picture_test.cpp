// What the pointer carries over the screen in the running game, a carried
// item's picture and a window drag's outline: whatever is drawn while it is
// up (a line printed, the creature rows reordered, a window that opens) is
// drawn under it, so that it stays whole on top and, once it moves on or is
// let go, the screen shows what the windows hold and nothing of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/character/hands.h"
#include "game/character/training_dialog.h"
#include "game/core/character_record.h"
#include "game/core/dialog_frames.h"
#include "game/core/preferences.h"
#include "game/core/text_window.h"
#include "game/items/container_dialogs.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/terrain_view.h"
#include "platform/input.h"
#include "tests/game/wired_game.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/thin_title.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_board.h"
#include "tools/data_maker/item_pictures.h"

namespace {

using gametest::Letters;
using gametest::sent;

constexpr uint16_t kBread = datamaker::kItemBread;

class CarriedPictureTest : public gametest::WiredGameTest {
protected:
    static GwRect carried() {
        const DragState& s = g_DragState;
        return GwRect(s.dragX, s.dragY, s.dragX + s.dragWidth - 1, s.dragY + s.dragHeight - 1);
    }
    static bool meet(const GwRect& a, const GwRect& b) {
        return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    }
    static GwRect around(GwRect a, const GwRect& b) {
        a.Union(a, b);
        return a;
    }
    std::string newestLine() const { return gametest::lineText(game->textWindow->scrollback.newest); }

    // With what the pointer carries taken off, the screen within the rect
    // is what the windows paint afresh ("" when it is, else where it is
    // not); put back, it lies on top of them as it lay before.
    std::string strayUnderCarried(const GwRect& within) const {
        const std::vector<uint32_t> shown = pixelsOf(within);
        std::string stray;
        {
            const OverlayGuard guard;
            stray = strayPixels(within);
        }
        if (pixelsOf(within) != shown) stray += " / not on top as it was";
        return stray;
    }

    // The left hand's bread carried to the point, with a pass after each step.
    dHand* carryBreadTo(GwPoint to) {
        feed(Letters().text("f").b({0x22}).word(kBread));
        dHand* hand = game->character->leftHand;
        pressAndMove(screenCentre(hand), to);
        return hand;
    }

    // The pointer to the point, pressed there and moved on, a pass after each.
    void pressAndMove(GwPoint from, GwPoint to) {
        moveMouse(from.x, from.y);
        runApplicationPasses(1);
        pressMouse(from.x, from.y);
        runApplicationPasses(1);
        moveMouse(to.x, to.y);
        runApplicationPasses(1);
    }
    void letGo(dHand* hand) {
        const GwPoint home = screenCentre(hand);
        moveMouse(home.x, home.y);
        runApplicationPasses(1);
        releaseMouse(home.x, home.y);
        runApplicationPasses(1);
    }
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

// A picture carried over the creature panel's first two rows while the
// player takes a step with the keys; the server then swaps the two rows.
// The rows are drawn under the picture, which takes the new rows with it as
// the screen under it.
TEST_P(CarriedPictureOnScreenTest, CreatureRowsReorderedUnderTheCarriedPictureAreDrawnUnderIt) {
    start(GetParam());
    g_Toolkit.toolTipsOn = 0;
    feed(Letters()
             .round(1)
             .creature(0, 41, 10, "Trachant")
             .creature(1, 42, 50, "Olva", 0, 'F')
             .creature(2, 43, 0, "Wolf", 0, 'M', 4)
             .roundEnd());
    creatureTable* panel = creatureList();
    const GwRect first = screenRect(&panel->row(0)), second = screenRect(&panel->row(1));
    ASSERT_TRUE(panel->row(1).IsShowing());
    dHand* hand =
        carryBreadTo(GwPoint{int16_t((first.right + second.left) / 2), int16_t((first.top + first.bottom) / 2)});
    ASSERT_EQ(g_DragState.dragSource, hand);
    const GwRect watched = around(screenRect(panel), carried());
    ASSERT_EQ(strayUnderCarried(watched), "");

    pressKey(platform::VK_UP, 0x48, apptest::kNone, true);
    runApplicationPasses(1);
    typeChar(13, 0x1C);
    runApplicationPasses(1);
    EXPECT_EQ(sent, std::vector<std::string>{"N\r"});
    // Rows 0 and 1 trade places, each a step further.
    feed(Letters()
             .round(2)
             .b({'M', 0x21, 0x22, 0x21 + 33})
             .word(1)
             .b({0x20, 0x20 + 80, 0x20})
             .b({0x22, 0x21, 0x21 + 32})
             .word(1)
             .b({0x20, 0x20 + 80, 0x20})
             .b({0x20})
             .roundEnd());
    ASSERT_STREQ(panel->row(0).live.name.data(), "Olva");
    ASSERT_STREQ(panel->row(1).live.name.data(), "Trachant");
    EXPECT_EQ(strayUnderCarried(watched), "");

    letGo(hand);
    ASSERT_EQ(g_DragState.dragSource, nullptr);
    EXPECT_EQ(strayPixels(watched), "");
}

// A picture carried over the map while Alt+1 picks the trainer in the
// panel's first row; the trainer's window opens where the picture is.
TEST_P(CarriedPictureOnScreenTest, AWindowOpenedUnderTheCarriedPictureIsDrawnUnderIt) {
    constexpr uint16_t kFighter = 1;
    g_Preferences.record.trainingDialog = PreferencesPoint{200, 150};
    start(GetParam());
    g_Toolkit.toolTipsOn = 0;
    feed(Letters().round(1).creature(0, 41, 50, "Olva", 0, 'F').roundEnd());
    dHand* hand = carryBreadTo(GwPoint{260, 210});
    ASSERT_EQ(g_DragState.dragSource, hand);

    typeChar('1', 0x02, apptest::kAlt);
    runApplicationPasses(1);
    EXPECT_EQ(strayUnderCarried(around(screenRect(&creatureList()->row(0)), carried())), "")
        << "the row chosen by its key";
    Letters training = Letters().text("FD").word(kFighter).text("2").highFirst(0x7FFFFFFF);
    for (int i = 0; i < 60; ++i) training.b({0});
    feed(training);
    TrainingDialog* dialog = items().trainingDialog.window;
    ASSERT_NE(dialog, nullptr);
    const GwRect opened = screenRect(dialog->shell->window);
    ASSERT_TRUE(meet(opened, carried()));
    const GwRect watched = around(opened, carried());
    EXPECT_EQ(strayUnderCarried(watched), "") << "the trainer's window";

    letGo(hand);
    EXPECT_EQ(strayPixels(watched), "");
    dialog->close();
    runApplicationPasses(1);
}

// A window dragged by its title while the player types a letter: the
// command line's window comes up over the outline's path. The outline
// stays whole over it, Escape still ends the drag with the window where it
// stood, and no piece of the outline is left on the screen.
TEST_P(CarriedPictureOnScreenTest, AWindowShownDuringAWindowDragLeavesTheOutlineWholeAndEscapeEndsTheDrag) {
    g_Preferences.record.sackDialog = PreferencesPoint{620, 330};
    start(GetParam());
    g_Toolkit.toolTipsOn = 0;
    g_Preferences.record.commandLineAlwaysOpen = 0;
    openSackDialog(items());
    runApplicationPasses(1);
    GwWindow* sack = sackDialogOf(items())->shell->window;
    auto* board = static_cast<GwWindowBoard*>(sack->children.First());
    const GwRect frame = screenRect(sack);
    const GwPoint title{int16_t(frame.left + 8), int16_t(frame.top + 6)};
    const GwPoint moved{int16_t(title.x - 250), int16_t(title.y - 60)};
    // The line's window comes up across the outline's left edge.
    g_Preferences.record.commandWindow = PreferencesPoint{int16_t(frame.left - 250 - 60), int16_t(frame.top - 40)};
    restoreCommandWindow();
    ASSERT_FALSE(game->commandWindow->IsShown());

    pressAndMove(title, moved);
    ASSERT_EQ(board->dragging, 1);
    typeChar('k', 0x25);
    runApplicationPasses(1);
    ASSERT_TRUE(game->commandWindow->IsShown());
    const GwRect line = screenRect(game->commandWindow->window);
    ASSERT_TRUE(meet(line, board->outline));
    const GwRect watched = around(around(line, board->outline), frame);
    EXPECT_EQ(strayUnderCarried(watched), "") << "the outline over the line's window";

    typeChar(27, 0x01);
    runApplicationPasses(1);
    EXPECT_EQ(board->dragging, 0);
    EXPECT_FALSE(theEventMgr()->GrabActive());
    releaseMouse(moved.x, moved.y);
    runApplicationPasses(1);
    EXPECT_EQ(screenRect(sack), frame) << "the window stands where it stood";
    EXPECT_EQ(strayPixels(watched), "") << "no piece of the outline left";
}

// Something carried in a corner of the screen, far from the map and the
// sack's window, counting the guards that take it off.
class CarriedInACorner : public ScreenOverlay {
public:
    explicit CarriedInACorner(const GwRect& at) : at(at) { Begin(); }
    ~CarriedInACorner() override { End(); }
    int32_t takenOff = 0;

protected:
    bool TakeOff(const GwRect& screenRect) override {
        if (screenRect != nullRect && !(screenRect.left <= at.right && at.left <= screenRect.right &&
                                        screenRect.top <= at.bottom && at.top <= screenRect.bottom))
            return false;
        ++takenOff;
        return true;
    }
    void PutBack() override {}

private:
    GwRect at;
};

// The map's changed cells and a sack slot's new animation frame are drawn
// where they lie: what the pointer carries elsewhere stays where it is,
// rather than coming off and going back on for every frame.
TEST_P(CarriedPictureOnScreenTest, TheMapAndAnAnimatedSlotDrawingLeaveWhatIsCarriedElsewhereOnTheScreen) {
    g_Preferences.record.sackDialog = PreferencesPoint{0, 0};
    start(GetParam());
    items().setSackItem(0, datamaker::kItemGlowingGem);
    openSackDialog(items());
    runApplicationPasses(1);
    HalvTerrain* map = terrainView();
    ContainerItem* slot = items().slot(0);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(slot->IsShowing());
    ASSERT_NE(slot->animation, nullptr);
    const GwRect corner(int16_t(screenWidth - 6), int16_t(screenHeight - 6), int16_t(screenWidth - 1),
                        int16_t(screenHeight - 1));
    ASSERT_FALSE(meet(screenRect(map), corner));
    ASSERT_FALSE(meet(screenRect(slot), corner));
    CarriedInACorner carriedThere(corner);

    for (int32_t hex : {0, 40, 80}) map->model().markHexDirty(hex, 2);
    map->redrawTerrain(false);
    EXPECT_EQ(map->screenCopies(), 3);
    EXPECT_EQ(carriedThere.takenOff, 0) << "the map's cells";

    ASSERT_TRUE(slot->animation->animated());
    const std::vector<uint32_t> before = pixelsOf(screenRect(slot));
    int32_t framesShown = 0;
    for (int32_t step = 0; step < 8; ++step) {
        advanceToolkitTestClock(340);
        items().tickItemAnimations(toolkitMilliseconds());
        framesShown += pixelsOf(screenRect(slot)) != before;
    }
    ASSERT_GE(framesShown, 2) << "the slot shows new frames";
    EXPECT_EQ(carriedThere.takenOff, 0) << "the slot's frames";
}

INSTANTIATE_TEST_SUITE_P(TileSizes, CarriedPictureOnScreenTest, testing::Values(48, 64));

}  // namespace
