// The inventory window on the headless main window: the framed shell's
// window and lines, the figure and its slots in both layouts, the bare
// figure under a carried item, and the window closed by its own button at
// its place, which it remembers.
#include "game/items/inventory_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/core/dialog_frames.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "graphics/palette.h"
#include "tests/game/demo_archives.h"
#include "tests/game/game_test.h"
#include "toolkit/button.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "tools/data_maker/inventory_art.h"
#include "tools/data_maker/item_pictures.h"

namespace {

// Adds nothing to GameTest. The frame case needs no archives, icon caches or inventory manager, so
// it stays clear of the heavier InventoryDialogTest fixture below.
class FrameTest : public gametest::GameTest {};

// Counts the presses that reach it.
class PressCounter : public GwWidget {
public:
    // Ten pixels square and added to the board without being moved, so with the shell at (50, 60)
    // and a frame of five it covers x 55 to 64 and y 65 to 74. The two clicks below depend on
    // that.
    PressCounter() : GwWidget(10, 10) {}
    int32_t HandleEvent(GwEvent* event) override {
        // The event type is tested as a bit mask. Returning 0 for each event leaves the count as
        // the widget's sole effect.
        if (event->type & kEventPressed) ++presses;
        return 0;
    }
    int32_t presses = 0;
};

TEST_F(FrameTest, TheWindowIsTheShellWithAFivePixelFrameOfFiveColours) {
    auto shell = std::make_unique<ArdoShell>();
    auto* board = new GwBulletinBoard(200, 100, 0);
    // The content needs a colour of its own: the checks just inside the frame can tell a sixth
    // frame line from content only if the two differ.
    board->SetBackColor(9);
    auto* corner = new PressCounter();
    board->AddChild(corner);
    shell->AddChild(board);
    shell->Popup(50, 60);
    runApplicationPasses(1);

    ASSERT_NE(shell->window, nullptr);
    // Edges are inclusive, so the right edge is 50 + 200 + 2 * 5 - 1 = 259 and the bottom is 60 +
    // 100 + 2 * 5 - 1 = 169. The size given to the board is that of the content, and the frame is
    // added outside it.
    EXPECT_EQ(shell->window->ScreenRect(), GwRect(50, 60, 259, 169));
    EXPECT_EQ(shell->WindowX(), 50);
    // The window starts at the popup point, but the shell's port starts where the content does: 50
    // + 5 = 55 and 60 + 5 = 65.
    EXPECT_EQ(shell->port.position.x, 55);
    EXPECT_EQ(shell->port.position.y, 65);
    // Each edge from the outside in, then the content.
    const int32_t colours[5] = {145, 106, 15, 106, 184};
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(screenPixel(150, 60 + i), PaletteColor(colours[i]));
        EXPECT_EQ(screenPixel(150, 169 - i), PaletteColor(colours[i]));
        EXPECT_EQ(screenPixel(50 + i, 100), PaletteColor(colours[i]));
        EXPECT_EQ(screenPixel(259 - i, 100), PaletteColor(colours[i]));
        // The diagonal pixel belongs to ring i at the top left corner, which shows that the lines
        // are closed rings and not four bars overlapping in drawing order.
        EXPECT_EQ(screenPixel(50 + i, 60 + i), PaletteColor(colours[i]));
    }
    // Rows 65 and 164 are the first and last rows of content. If either still had the innermost
    // frame colour, the frame would be more than five pixels wide.
    EXPECT_NE(screenPixel(150, 65), PaletteColor(184));
    EXPECT_NE(screenPixel(150, 164), PaletteColor(184));

    // The content answers the pointer right inside the frame.
    clickMouse(56, 66);
    runApplicationPasses(1);
    EXPECT_EQ(corner->presses, 1);
    // The point (52, 62) is inside the window but on the third frame ring, so the count must stay
    // at 1.
    clickMouse(52, 62);
    runApplicationPasses(1);
    EXPECT_EQ(corner->presses, 1) << "the frame is not the content";
    shell.reset();
    runApplicationPasses(1);
}

// The first argument is the sex, 1 for male, and the second the figure. The four results fit 30000
// + 2 * figure - sex: figure 3 gives 30005 for 1 and 30006 for 0, so each figure takes two
// neighbouring numbers.
TEST(FigureNumber, SexAndFigureChooseThePicture) {
    EXPECT_EQ(figurePictureNumber(1, 3), 30005);
    EXPECT_EQ(figurePictureNumber(0, 3), 30006);
    EXPECT_EQ(figurePictureNumber(1, 1), 30001);
    EXPECT_EQ(figurePictureNumber(0, 255), 30510);
}

// equipmentPlace returns whether a slot has a place in the layout and writes its corner relative
// to the content. In the large layout a 48-pixel slot is centred in the 64-pixel place, so both
// coordinates grow by (64 - 48) / 2 = 8: slot 0 goes from (66, 368) to (74, 376).
TEST(EquipmentPlaces, LayoutsAndTileSizes) {
    struct Case {
        int32_t k;
        bool large;
        int32_t tile;
        bool shown;
        int16_t x, y;
    };
    const Case cases[] = {
        {0, true, 64, true, 66, 368},  {0, true, 48, true, 74, 376}, {13, true, 64, true, 275, 13},
        {13, true, 48, true, 283, 21}, {11, false, 64, true, 81, 4}, {10, false, 48, true, 81, 210},
        {3, true, 64, false, 0, 0},    {4, false, 64, false, 0, 0},  {14, true, 64, false, 0, 0},
        {18, false, 64, false, 0, 0},  {-1, true, 64, false, 0, 0},  {19, true, 64, false, 0, 0},
    };
    for (const Case& c : cases) {
        int16_t x = 0, y = 0;
        EXPECT_EQ(equipmentPlace(c.k, c.large, c.tile, &x, &y), c.shown) << c.k;
        // For a slot with no place the coordinates are not checked, so a caller may read x and y
        // only after a true result. The rows with -1 and 19 show that numbers just outside the 19
        // slots are refused too.
        if (!c.shown) continue;
        EXPECT_EQ(x, c.x) << c.k;
        EXPECT_EQ(y, c.y) << c.k;
    }
}

// Runs the real dialog on the demo archives. The manager owns the slots and they outlive the
// window: opening the dialog places them on the figure, closing it takes them off again. Cases
// change the manager or the character, run a pass so that the change is drawn, and then read
// screen pixels.
class InventoryDialogTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetDragState();
        resetItemMoveLinks();
        ASSERT_TRUE(gametest::openDemoGameArchives());
        data24 = g_Toolkit.resources24;
        createIconCaches(IconArchives{g_Toolkit.gameResources, data24, nullptr});
        manager = std::make_unique<InventoryManager>();
        // The links hold plain pointers into this fixture. A case that makes a new manager has to
        // set the manager link again, and TearDown clears both links before the fixture goes.
        itemMoveLinks().game = &game;
        itemMoveLinks().manager = manager.get();
        game.character->male = 1;
        game.character->figure = 1;
    }
    void TearDown() override {
        // An open dialog shows slots that the manager owns, so it is closed, and the deletions
        // queued for the end of a pass are run, before the manager is destroyed.
        if (InventoryDialog* dialog = manager->inventoryDialog.window) dialog->close();
        theEventMgr()->RunPassEndDeletions();
        manager.reset();
        // The tile size is global and some cases set it to 48. It is put back here as well, so
        // that a case which stops early does not pass it on to the next one.
        g_GameStart.tileSize = 64;
        resetItemMoveLinks();
        resetDragState();
        destroyIconCaches();
        g_Toolkit.resources24 = data24;  // a case may have taken it away
        gametest::closeDemoGameArchives();
        GameTest::TearDown();
    }
    // The result of slotOf is dereferenced unchecked, so k must be from 0 to 18.
    InventoryItem& slot(int32_t k) {
        return static_cast<InventoryItem&>(*manager->slotOf(ItemContainer::inventory, k));
    }
    InventoryDialog* dialog() { return manager->inventoryDialog.window; }
    static GwRect screenRectOf(GwWidget& widget) { return screenRect(&widget); }
    // Reads the rectangle row by row with both edges included, so entry i lies in column i % width
    // and row i / width. The boots case below relies on this order.
    static std::vector<uint32_t> pixels(const GwRect& r) {
        std::vector<uint32_t> out;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) out.push_back(screenPixel(x, y));
        return out;
    }
    // The edges are inclusive, so sharing a single pixel column or row counts as meeting: a right
    // edge of 10 meets a left edge of 10, but not one of 11.
    static bool meet(const GwRect& a, const GwRect& b) {
        return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    }

    HalvrenGameState game;
    GwResourceFile* data24 = nullptr;  // the demo's, which g_Toolkit owns
    std::unique_ptr<InventoryManager> manager;
};

TEST_F(InventoryDialogTest, OpensAtItsSavedPlaceWithTheLargeFigureAndTwelveSlots) {
    g_Preferences.record.inventoryDialog = PreferencesPoint{40, 20};
    manager->setInventoryItem(11, datamaker::kItemHelm);
    openInventoryDialog(*manager);
    ASSERT_NE(dialog(), nullptr);
    InventoryDialog* first = dialog();
    openInventoryDialog(*manager);
    EXPECT_EQ(dialog(), first) << "a second open keeps the one window";
    runApplicationPasses(1);

    ArdoShell* shell = dialog()->shell;
    EXPECT_EQ(manager->inventoryDialog.shell, shell);
    // The content is 357 by 440 and the frame adds five on each side, so the window ends at 40 +
    // 366 = 406 and 20 + 449 = 469.
    EXPECT_EQ(shell->window->ScreenRect(), GwRect(40, 20, 40 + 357 + 10 - 1, 20 + 440 + 10 - 1));
    EXPECT_TRUE(dialog()->largeLayout());
    EXPECT_EQ(dialog()->figure->Width(), datamaker::kFigureWidth24);
    EXPECT_EQ(figurePicture, dialog()->figure);

    const int32_t shown[12] = {0, 1, 2, 7, 12, 11, 6, 5, 10, 8, 9, 13};
    for (const int32_t k : shown) {
        SCOPED_TRACE(k);
        EXPECT_EQ(slot(k).shell, shell);
        EXPECT_EQ(slot(k).noFrame, 1);
        int16_t x = 0, y = 0;
        ASSERT_TRUE(equipmentPlace(k, true, 64, &x, &y));
        // A slot's screen place is the window corner, plus the frame, plus its place on the
        // figure. Slot 0 has (66, 368), so its left edge is 40 + 5 + 66 = 111 and its top is 20 +
        // 5 + 368 = 393.
        EXPECT_EQ(screenRectOf(slot(k)).left, 40 + 5 + x);
        EXPECT_EQ(screenRectOf(slot(k)).top, 20 + 5 + y);
    }
    // A slot without a place in the layout is not put into the window at all, which shows as a
    // null parent.
    for (const int32_t k : {3, 4, 14, 18}) EXPECT_EQ(slot(k).parent, nullptr) << k;

    // Around an empty slot the figure shows as it is; the helm covers part of slot 11.
    const auto figureAt = [&](int32_t x, int32_t y) {
        // Turns a screen point into a point of the figure by taking off the window corner and the
        // frame: 40 + 5 = 45 across and 20 + 5 = 25 down. The three bytes of a pixel are then
        // packed with the third one highest, to match what screenPixel returns.
        const uint8_t* p = dialog()->figure->image->PixelAddress(x - 45, y - 25);
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    // Slot 7 got no item, so its two opposite corners and a point inside must all show the plain
    // figure. A frame or fill drawn by the empty slot would show up here.
    const GwRect empty = screenRectOf(slot(7));
    for (const GwPoint p :
         {GwPoint{int16_t(empty.left), int16_t(empty.top)}, GwPoint{int16_t(empty.left + 30), int16_t(empty.top + 30)},
          GwPoint{int16_t(empty.right), int16_t(empty.bottom)}, GwPoint{200, 300}})
        EXPECT_EQ(screenPixel(p.x, p.y), figureAt(p.x, p.y)) << p.x << "," << p.y;
    // The demo figure sinks a well at each slot's place, edge to edge, so a
    // worn thing lies in a place of its own.
    for (const int32_t k : shown) {
        SCOPED_TRACE(k);
        int16_t x = 0, y = 0;
        ASSERT_TRUE(equipmentPlace(k, true, 64, &x, &y));
        EXPECT_EQ(figureAt(45 + x, 25 + y), 0x121016u);
        EXPECT_EQ(figureAt(45 + x + 63, 25 + y + 63), 0x5C5464u);
    }
    const GwRect helm = screenRectOf(slot(11));
    // Counts the pixels where the screen differs from the figure. A lower bound is enough, since
    // an item picture need not cover its whole square.
    int32_t covered = 0;
    for (int32_t y = helm.top; y <= helm.bottom; ++y)
        for (int32_t x = helm.left; x <= helm.right; ++x) covered += screenPixel(x, y) != figureAt(x, y);
    EXPECT_GT(covered, 200);
    EXPECT_NE(slot(11).background, nullptr);
}

TEST_F(InventoryDialogTest, TheFigureShowsBareUnderACarriedItem) {
    g_Preferences.record.inventoryDialog = PreferencesPoint{0, 0};
    openInventoryDialog(*manager);
    runApplicationPasses(1);
    // Both the slot's rectangle and its bare pixels are taken while it is empty. They are what the
    // later pictures are compared with.
    const GwRect area = screenRectOf(slot(0));
    const std::vector<uint32_t> bare = pixels(area);

    manager->setInventoryItem(0, datamaker::kItemHelm);
    runApplicationPasses(1);
    const std::vector<uint32_t> withItem = pixels(area);
    EXPECT_NE(withItem, bare);

    const int32_t cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    // The press and the move are handled in separate passes, so the slot has seen the press before
    // the pointer leaves it. The drag is still under way when the pixels are read.
    pressMouse(cx, cy);
    runApplicationPasses(1);
    moveMouse(600, 460);
    runApplicationPasses(1);
    EXPECT_EQ(g_DragState.dragSource, &slot(0));
    EXPECT_EQ(pixels(area), bare) << "the carried item leaves the bare figure behind";

    // Closing the window mid-drag ends the drag; the slot keeps its item.
    dialog()->close();
    EXPECT_EQ(g_DragState.dragSource, nullptr);
    EXPECT_EQ(manager->inventoryDialog.window, nullptr);
    // The button comes up after the window has gone. That late release must neither move the item
    // nor empty the slot.
    releaseMouse(600, 460);
    runApplicationPasses(2);
    EXPECT_EQ(slot(0).itemCode, datamaker::kItemHelm);
    EXPECT_EQ(slot(0).parent, nullptr);
    EXPECT_EQ(figurePicture, nullptr);

    // Opened again, the same item is drawn over the same figure.
    openInventoryDialog(*manager);
    runApplicationPasses(1);
    EXPECT_EQ(pixels(screenRectOf(slot(0))), withItem);
}

TEST_F(InventoryDialogTest, ItsOwnCloseButtonClosesItAndTheWindowsPlaceIsKept) {
    g_Preferences.record.inventoryDialog = PreferencesPoint{30, 10};
    g_Preferences.record.inventoryOpen = 1;
    manager->setInventoryItem(5, datamaker::kItemRing);
    openInventoryDialog(*manager);
    runApplicationPasses(1);
    ArdoShell* shell = dialog()->shell;
    // The saved place is still (30, 10) while the window stands at (70, 25). The check after
    // closing can therefore pass only if closing writes the window's current place.
    shell->window->MoveTo(70, 25);
    runApplicationPasses(1);
    const GwRect close = screenRectOf(*dialog()->closeButton);
    EXPECT_EQ(close.left, 70 + 5 + 1);
    EXPECT_EQ(close.top, 25 + 5 + 1);

    clickMouse((close.left + close.right) / 2, (close.top + close.bottom) / 2);
    runApplicationPasses(2);
    EXPECT_EQ(manager->inventoryDialog.window, nullptr);
    EXPECT_EQ(manager->inventoryDialog.shell, nullptr);
    EXPECT_EQ(g_Preferences.record.inventoryDialog.x, 70);
    EXPECT_EQ(g_Preferences.record.inventoryDialog.y, 25);
    // Closing detaches all 19 slots from the window but does not destroy them, and slot 5 keeps
    // its ring for the next opening.
    for (int32_t k = 0; k < 19; ++k) EXPECT_EQ(slot(k).parent, nullptr) << k;
    EXPECT_EQ(slot(5).itemCode, datamaker::kItemRing);

    openInventoryDialog(*manager);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->shell->window->ScreenRect().left, 70);
    EXPECT_EQ(slot(5).shell, dialog()->shell);
}

TEST_F(InventoryDialogTest, TheSmallLayoutGivesSlotThirteenAFreePlace) {
    // Without the 24-bit figure the game archive's small one is used; its
    // places fit the slots of 48-pixel tiles.
    g_Toolkit.resources24 = nullptr;
    for (const int32_t tile : {48, 64}) {
        SCOPED_TRACE(tile);
        g_GameStart.tileSize = tile;
        // The manager is made after the tile size is set, so its slots are created under that
        // size. The assignment destroys the old manager, so the link must be set to the new one
        // before the dialog opens.
        manager = std::make_unique<InventoryManager>();
        itemMoveLinks().manager = manager.get();
        openInventoryDialog(*manager);
        runApplicationPasses(1);
        ASSERT_FALSE(dialog()->largeLayout());
        EXPECT_EQ(dialog()->figure->Width(), datamaker::kFigureWidth8);

        const int32_t shown[12] = {0, 1, 2, 7, 12, 11, 6, 5, 10, 8, 9, 13};
        const GwRect close = screenRectOf(*dialog()->closeButton);
        const GwRect board = screenRectOf(*dialog()->board);
        EXPECT_FALSE(meet(screenRectOf(slot(13)), close));
        EXPECT_NE(screenRectOf(slot(13)).left, board.left);
        for (const int32_t a : shown) {
            const GwRect ra = screenRectOf(slot(a));
            EXPECT_GE(ra.left, board.left) << a;
            EXPECT_LE(ra.right, board.right) << a;
            EXPECT_LE(ra.bottom, board.bottom) << a;
            // At 64 pixels the slots are larger than the small figure's places allow for, so they
            // need only stay on the board. Being clear of the button and of each other is asked at
            // 48, though slot 13 must miss the button at both sizes.
            if (tile != 48) continue;
            EXPECT_FALSE(meet(ra, close)) << a;
            // With a < b each pair is compared once and no slot with itself, which makes 66 pairs
            // of the twelve slots.
            for (const int32_t b : shown)
                if (a < b) {
                    EXPECT_FALSE(meet(ra, screenRectOf(slot(b)))) << a << " and " << b;
                }
        }
        dialog()->close();
        theEventMgr()->RunPassEndDeletions();
    }
    g_GameStart.tileSize = 64;
}

TEST_F(InventoryDialogTest, ALitSlotIsDrawnOutlinedAndTileFortyEightDrawsItemsAtItsSize) {
    manager->setInventoryItem(2, datamaker::kItemBoots);
    openInventoryDialog(*manager);
    runApplicationPasses(1);
    const GwRect area = screenRectOf(slot(2));
    const std::vector<uint32_t> plain = pixels(area);
    game.tables.slotStates[2].flags = 1;
    // The redraw paints at once: the pixels are read straight after it with no pass between.
    redrawEquipmentSlot(*manager, 2);
    EXPECT_NE(pixels(area), plain);
    game.tables.slotStates[2].flags = 0;
    redrawEquipmentSlot(*manager, 2);
    EXPECT_EQ(pixels(area), plain) << "the old picture is wiped by the figure under it";
    // The dialog shows slots of the current manager, so it has to go before the loop below
    // replaces that manager.
    dialog()->close();
    theEventMgr()->RunPassEndDeletions();

    // At 48-pixel tiles, on the large figure and the small one, the boots
    // are drawn at that size in their slot, and leave the figure bare.
    g_GameStart.tileSize = 48;
    for (const bool large : {true, false}) {
        SCOPED_TRACE(large ? "large figure" : "small figure");
        g_Toolkit.resources24 = large ? data24 : nullptr;
        manager = std::make_unique<InventoryManager>();
        itemMoveLinks().manager = manager.get();
        openInventoryDialog(*manager);
        runApplicationPasses(1);
        ASSERT_EQ(dialog()->largeLayout(), large);
        const GwRect square = screenRectOf(slot(2));
        // The slot is 48 pixels plus one on each side.
        EXPECT_EQ(square.Width(), 50);
        const std::vector<uint32_t> bare = pixels(square);
        manager->setInventoryItem(2, datamaker::kItemBoots);
        runApplicationPasses(1);
        const std::vector<uint32_t> worn = pixels(square);
        int32_t changed = 0, outside = 0;
        for (size_t i = 0; i < worn.size(); ++i) {
            if (worn[i] == bare[i]) continue;
            ++changed;
            // The slot is 50 wide, so i % 50 is the column and i / 50 the row. Entry 98 is column
            // 48 of row 1 and would count as outside, as would entry 2400, the start of row 48.
            outside += int32_t(i) % square.Width() >= 48 || int32_t(i) / square.Width() >= 48;
        }
        EXPECT_GT(changed, 200);
        EXPECT_EQ(outside, 0);
        manager->setInventoryItem(2, kNoItem);
        runApplicationPasses(1);
        // Taking the item off must bring back the exact pixels from before, so nothing of the
        // boots may remain on the figure.
        EXPECT_EQ(pixels(square), bare);
        dialog()->close();
        theEventMgr()->RunPassEndDeletions();
    }
}

TEST_F(InventoryDialogTest, ASwitchOfSexReloadsTheFigure) {
    openInventoryDialog(*manager);
    runApplicationPasses(1);
    const GwRect board = screenRectOf(*dialog()->board);
    const GwRect torso(board.left + 150, board.top + 120, board.left + 200, board.top + 180);
    const std::vector<uint32_t> man = pixels(torso);
    game.character->male = 0;
    updateInventoryFigure(*manager, false);
    runApplicationPasses(1);
    EXPECT_NE(pixels(torso), man);
    // The global must still name the dialog's own figure after the reload, as it did on opening.
    EXPECT_EQ(figurePicture, dialog()->figure);
    game.character->male = 1;
    updateInventoryFigure(*manager, true);
    runApplicationPasses(1);
    // Both values of the second argument are used, one for each switch. Going back to the first
    // sex has to give the same pixels again.
    EXPECT_EQ(pixels(torso), man);
}

}  // namespace
