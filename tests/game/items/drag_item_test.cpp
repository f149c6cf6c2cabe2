// Item pictures dragged by real mouse messages on the headless main window:
// what the screen shows while a picture is carried, which pixels a move
// touches, the drawing of other widgets under it, and sources that empty,
// die or lose their window mid-drag.
#include "game/items/drag_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "frontend/frame_buffer.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/items/inventory_manager.h"
#include "graphics/event_queue.h"
#include "graphics/ports.h"
#include "tests/game/demo_archives.h"
#include "tests/game/game_test.h"
#include "toolkit/composite.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "tools/data_maker/icon_pictures.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/data_maker/map_pictures.h"

namespace {

// A slot that drags, and remembers what its drops reported.
class TestItem : public ContainerItem {
public:
    using ContainerItem::ContainerItem;
    int32_t HandleEvent(GwEvent* event) override {
        ItemDrop drop;
        const int32_t result = handleDrag(event, drop);
        if (result == kDragDropped) {
            ++drops;
            droppedOnItem = drop.item;
            droppedOnShell = drop.shell;
        }
        return result;
    }
    int32_t drops = 0;
    GwWidget* droppedOnItem = nullptr;
    GwShell* droppedOnShell = nullptr;
};

using Screen = std::vector<uint32_t>;

class DragItemTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetDragState();
        ASSERT_TRUE(gametest::openDemoGameArchives());
        createIconCaches(IconArchives{g_Toolkit.gameResources, g_Toolkit.resources24, nullptr});
    }
    void TearDown() override {
        // The manager takes its slots back first, as a closing window gives them.
        manager.reset();
        shell.reset();
        resetDragState();
        destroyIconCaches();
        gametest::closeDemoGameArchives();
        GameTest::TearDown();
    }

    // A window at (100, 100) with two items side by side.
    void build(int32_t tile = 64) {
        shell = std::make_unique<GwPlainShell>();
        holder = new GwComposite(400, 150);
        first = new TestItem(tile);
        first->MoveTo(10, 10);
        second = new TestItem(tile);
        second->MoveTo(200, 10);
        holder->AddChild(first);
        holder->AddChild(second);
        shell->AddChild(holder);
        shell->Popup(100, 100);
        first->setItem(datamaker::kItemHelm);
        second->setItem(datamaker::kItemGoldCoins);
        runApplicationPasses(1);
    }
    GwRect screenRectOf(DragItem& item) {
        item.SelectPort();
        GwRect r = item.pictureRect;
        r.LocalToGlobal();
        SelectScreenPort();
        return r;
    }
    GwPoint centreOf(DragItem& item) {
        const GwRect r = screenRectOf(item);
        return GwPoint{int16_t(r.left + (r.right - r.left + 1) / 2), int16_t(r.top + (r.bottom - r.top + 1) / 2)};
    }
    void press(GwPoint p) {
        if (!g_DragState.dragSource) pointerShown = g_EventQueue.hideCount;
        pressMouse(p.x, p.y);
        runApplicationPasses(1);
    }
    void move(GwPoint p) {
        moveMouse(p.x, p.y);
        runApplicationPasses(1);
    }
    // Moves and answers what the pass drew on the screen: the dirty rect
    // before the pass's flush; nullRect when nothing was drawn.
    GwRect moveAndSeeDrawn(GwPoint p) {
        GwRect drawn;
        apptest::FunctionWorkProc look([&] {
            const DirtyRect d = g_DirtyRect;
            drawn = d.right > d.left && d.bottom > d.top ? GwRect(d.left, d.top, d.right - 1, d.bottom - 1) : nullRect;
        });
        theEventMgr()->AddWorkProc(&look);
        move(p);
        theEventMgr()->RemoveWorkProc(&look);
        return drawn;
    }
    void release(GwPoint p) {
        releaseMouse(p.x, p.y);
        runApplicationPasses(1);
    }
    static Screen screen() {
        Screen pixels;
        pixels.reserve(size_t(kScreenWidth) * kScreenHeight);
        for (int32_t y = 0; y < kScreenHeight; ++y)
            for (int32_t x = 0; x < kScreenWidth; ++x) pixels.push_back(screenPixel(x, y));
        return pixels;
    }
    // The bounding rect of the pixels that differ; nullRect when none do.
    static GwRect changed(const Screen& before, const Screen& after) {
        int32_t left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
        for (int32_t y = 0; y < kScreenHeight; ++y)
            for (int32_t x = 0; x < kScreenWidth; ++x) {
                const size_t i = size_t(y) * kScreenWidth + x;
                if (before[i] == after[i]) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        return right < 0 ? nullRect : GwRect(left, top, right, bottom);
    }
    static bool inside(const GwRect& inner, const GwRect& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }
    static int32_t differing(const Screen& a, const Screen& b, const GwRect& r) {
        int32_t count = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) {
                const size_t i = size_t(y) * kScreenWidth + x;
                if (a[i] != b[i]) ++count;
            }
        return count;
    }
    // The union of the two rects: everything a move may touch.
    static GwRect both(GwRect a, const GwRect& b) {
        GwRect out;
        a.Union(out, b);
        return out;
    }
    GwRect carried() const {
        const DragState& s = g_DragState;
        return GwRect(s.dragX, s.dragY, s.dragX + s.dragWidth - 1, s.dragY + s.dragHeight - 1);
    }
    // Fills a screen rect as another widget's drawing would.
    static void paint(const GwRect& r, int32_t colour) {
        GrafPort* saved = nullptr;
        gwgxGetPort(&saved);
        SelectScreenPort();
        r.Erase(colour);
        gwgxSetPort(saved);
    }

    std::unique_ptr<GwPlainShell> shell;
    std::unique_ptr<InventoryManager> manager;
    // The pointer's hide count before the last press.
    int32_t pointerShown = 0;
    GwComposite* holder = nullptr;
    TestItem* first = nullptr;
    TestItem* second = nullptr;
};

TEST_F(DragItemTest, PressAndReleaseInPlaceIsADropOnTheItemItself) {
    build();
    const Screen before = screen();
    const GwPoint centre = centreOf(*first);
    press(centre);
    EXPECT_EQ(g_DragState.dragSource, first);
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(g_EventQueue.hideCount, pointerShown - 1);
    EXPECT_EQ(theEventMgr()->TopGrab(), first);
    release(centre);
    EXPECT_EQ(first->drops, 1);
    EXPECT_EQ(first->droppedOnItem, first);
    EXPECT_EQ(first->droppedOnShell, shell.get());
    EXPECT_EQ(g_DragState.dragSource, nullptr);
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    EXPECT_EQ(g_EventQueue.hideCount, pointerShown);
    // Selected: the bevel is sunk, the picture where it was.
    const GwRect picture = screenRectOf(*first);
    const Screen after = screen();
    EXPECT_EQ(differing(before, after, picture), 0);
    EXPECT_NE(changed(before, after), nullRect);
    EXPECT_TRUE(inside(changed(before, after), both(picture, GwRect(picture.left - 1, picture.top - 1,
                                                                    picture.right + 1, picture.bottom + 1))));
}

TEST_F(DragItemTest, AMoveOfThreePixelsCopiesNothingAndFourTouchOnlyTheOldAndNewRects) {
    build();
    const GwPoint centre = centreOf(*first);
    press(centre);
    const GwRect start = carried();
    const Screen pressed = screen();

    runApplicationPasses(1);
    for (const GwPoint p : {GwPoint{int16_t(centre.x + 3), centre.y}, GwPoint{centre.x, int16_t(centre.y - 3)},
                            GwPoint{int16_t(centre.x - 3), int16_t(centre.y + 3)}}) {
        EXPECT_EQ(moveAndSeeDrawn(p), nullRect) << "a move of 3 pixels draws nothing";
        EXPECT_EQ(carried(), start);
        EXPECT_EQ(changed(pressed, screen()), nullRect);
    }

    // A mark on the window outside both rects: a redraw of the window would wipe it.
    const GwRect mark(start.left - 20, start.top + 70, start.left - 18, start.top + 72);
    paint(mark, 7);
    const Screen marked = screen();
    const GwRect drawn = moveAndSeeDrawn(GwPoint{int16_t(centre.x + 4), centre.y});
    const GwRect moved = carried();
    EXPECT_EQ(moved.left, start.left + 4);
    EXPECT_EQ(drawn, both(start, moved)) << "only the old and the new rect are drawn";
    const Screen after = screen();
    const GwRect touched = changed(marked, after);
    EXPECT_NE(touched, nullRect);
    EXPECT_TRUE(inside(touched, both(start, moved)));
    EXPECT_EQ(differing(marked, after, mark), 0);

    // Carried far away, the old place shows the emptied slot and the
    // picture shows whole at the new place.
    move(GwPoint{int16_t(centre.x + 300), int16_t(centre.y + 200)});
    const GwRect far = carried();
    const Screen away = screen();
    for (int32_t y = start.top; y <= start.bottom; ++y)
        for (int32_t x = start.left; x <= start.right; ++x)
            ASSERT_EQ(away[size_t(y) * kScreenWidth + x], PaletteColor(first->backColor)) << x << "," << y;
    release(GwPoint{int16_t(centre.x + 300), int16_t(centre.y + 200)});
    EXPECT_EQ(first->drops, 1);
    EXPECT_NE(first->droppedOnShell, shell.get());
    // The place it was carried to is as it was before the drag.
    const Screen released = screen();
    EXPECT_EQ(differing(released, marked, far), 0);
}

TEST_F(DragItemTest, TheCarriedPictureStaysOnTopOfDrawingUnderAGuard) {
    build();
    const GwPoint centre = centreOf(*first);
    press(centre);
    move(GwPoint{int16_t(centre.x + 40), int16_t(centre.y + 40)});
    const GwRect r = carried();
    const Screen carriedOverWindow = screen();

    // A widget redraws an area that covers the picture, with a guard inside
    // its own: the picture stays off until the outer one ends.
    const GwRect area(r.left - 10, r.top - 10, r.right + 10, r.bottom + 10);
    {
        const OverlayGuard guard(area);
        EXPECT_FALSE(g_DragState.pictureShown);
        {
            const OverlayGuard inner(area);
            paint(area, 9);
        }
        EXPECT_FALSE(g_DragState.pictureShown);
    }
    EXPECT_TRUE(g_DragState.pictureShown);
    const Screen redrawn = screen();
    int32_t opaque = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x) {
            const size_t i = size_t(y) * kScreenWidth + x;
            // The picture's own pixels stay; its see-through ones show the new drawing.
            if (redrawn[i] != apptest::paletteColour(9)) {
                EXPECT_EQ(redrawn[i], carriedOverWindow[i]) << x << "," << y;
                ++opaque;
            }
        }
    EXPECT_GT(opaque, 100);

    // Drawing elsewhere does not touch it.
    {
        const OverlayGuard guard(GwRect(0, 0, 5, 5));
        EXPECT_TRUE(g_DragState.pictureShown);
    }
    EXPECT_EQ(changed(redrawn, screen()), nullRect);

    // Moved on, the new drawing comes back under where it was, not the old screen.
    move(GwPoint{int16_t(centre.x + 300), int16_t(centre.y + 200)});
    const Screen away = screen();
    for (int32_t y = r.top; y <= r.bottom; ++y)
        for (int32_t x = r.left; x <= r.right; ++x)
            ASSERT_EQ(away[size_t(y) * kScreenWidth + x], apptest::paletteColour(9)) << x << "," << y;
    release(GwPoint{int16_t(centre.x + 300), int16_t(centre.y + 200)});
}

TEST_F(DragItemTest, ASourceDestroyedMidDragIsForgottenAndTheScreenComesBack) {
    build();
    const GwPoint centre = centreOf(*second);
    const Screen before = screen();
    press(centre);
    release(centre);
    EXPECT_EQ(second->drops, 1);
    registerItemClick(second, 1000, 500);
    press(centre);
    move(GwPoint{int16_t(centre.x - 150), int16_t(centre.y + 100)});
    const GwRect r = carried();

    {
        // Gone under a guard: the guard's end puts nothing back.
        const OverlayGuard guard;
        delete second;
        second = nullptr;
    }
    EXPECT_EQ(g_DragState.dragSource, nullptr);
    EXPECT_EQ(g_DragState.lastClickedItem, nullptr);
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    EXPECT_EQ(g_EventQueue.hideCount, pointerShown);
    // Where the picture was carried the screen is as before the drag.
    EXPECT_EQ(differing(before, screen(), r), 0);
    // The rest of the gesture reaches nobody.
    move(GwPoint{int16_t(centre.x - 100), int16_t(centre.y + 100)});
    release(GwPoint{int16_t(centre.x - 100), int16_t(centre.y + 100)});
    EXPECT_EQ(first->drops, 0);
}

TEST_F(DragItemTest, ASourceEmptiedMidDragTakesThePictureOffAndDropsOnNothing) {
    build();
    const GwPoint centre = centreOf(*first);
    const Screen before = screen();
    press(centre);
    move(GwPoint{int16_t(centre.x + 150), centre.y});
    const GwRect r = carried();
    first->setItem(kNoItem);
    move(GwPoint{int16_t(centre.x + 160), centre.y});
    EXPECT_EQ(differing(before, screen(), r), 0);
    EXPECT_EQ(g_EventQueue.hideCount, pointerShown);
    release(GwPoint{int16_t(centre.x + 160), centre.y});
    EXPECT_EQ(first->drops, 1);
    EXPECT_EQ(first->droppedOnShell, nullptr);
    EXPECT_EQ(first->droppedOnItem, nullptr);
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    // An empty slot can't be picked up.
    press(centre);
    EXPECT_EQ(g_DragState.dragSource, nullptr);
    release(centre);
}

TEST_F(DragItemTest, AClosingWindowEndsADragFromItsSlotsAndGivesThemBack) {
    manager = std::make_unique<InventoryManager>();
    shell = std::make_unique<GwPlainShell>();
    holder = new GwComposite(300, 100);
    shell->AddChild(holder);
    for (int32_t i = 0; i < 3; ++i) manager->lendSlot(30 + i, holder)->MoveTo(int16_t(i * 70), 0);
    shell->Popup(50, 50);
    manager->setBeltItem(1, datamaker::kItemCorpse);
    runApplicationPasses(1);
    ContainerItem* slot = manager->slot(31);
    ASSERT_EQ(slot->parent, holder);

    // A heading's drop waiting to land here; closing the window forgets it.
    const GwPoint centre = centreOf(*slot);
    press(centre);
    EXPECT_EQ(g_DragState.dragSource, slot);
    g_DragState.headingDrop = HeadingDrop{{holder, shell.get(), false}, 'g', 1, true};

    manager->windowClosing(shell.get());
    EXPECT_EQ(g_DragState.dragSource, nullptr);
    EXPECT_FALSE(g_DragState.headingDrop.has_value());
    EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    for (int32_t i = 30; i < 33; ++i) EXPECT_EQ(manager->slot(i)->parent, nullptr);
    shell.reset();
    // The slots outlived the window and keep their items.
    EXPECT_EQ(manager->slot(31)->itemCode, datamaker::kItemCorpse);
    release(centre);
}

TEST_F(DragItemTest, TheCarriedPictureFollowsTheItemsAnimation) {
    manager = std::make_unique<InventoryManager>();
    shell = std::make_unique<GwPlainShell>();
    holder = new GwComposite(200, 100);
    shell->AddChild(holder);
    manager->lendSlot(0, holder)->MoveTo(0, 0);
    shell->Popup(50, 50);
    manager->setSackItem(0, datamaker::kItemGlowingGem);
    runApplicationPasses(1);
    ContainerItem* slot = manager->slot(0);
    ASSERT_NE(slot->animation, nullptr);
    ASSERT_TRUE(slot->animation->animated());

    const GwPoint centre = centreOf(*slot);
    press(centre);
    move(GwPoint{int16_t(centre.x + 200), int16_t(centre.y + 150)});
    const GwRect r = carried();
    Screen last = screen();
    int32_t framesShown = 0;
    for (int32_t step = 0; step < 8; ++step) {
        advanceToolkitTestClock(340);
        manager->tickItemAnimations(toolkitMilliseconds());
        const Screen now = screen();
        const GwRect touched = changed(last, now);
        if (touched != nullRect) {
            ++framesShown;
            EXPECT_TRUE(inside(touched, r)) << "only the carried picture changes";
        }
        last = now;
    }
    EXPECT_GE(framesShown, 2);
    release(GwPoint{int16_t(centre.x + 200), int16_t(centre.y + 150)});
}

TEST_F(DragItemTest, BuffersHoldALargePictureAtEveryDepthAndFollowTheDepth) {
    // A 64-pixel picture carried in a 48-pixel game is cut to the slot's size.
    build(48);
    const GwPoint centre = centreOf(*first);
    press(centre);
    ASSERT_NE(g_DragState.dragPictureBuffer, nullptr);
    EXPECT_EQ(g_DragState.bufferDepth, 24);
    EXPECT_EQ(g_DragState.dragWidth, 48);
    EXPECT_EQ(g_DragState.dragPictureBuffer->image->width, 48);
    EXPECT_EQ(g_DragState.dragPictureBuffer->image->height, 48);
    release(centre);

    for (const int32_t depth : {16, 8, 24}) {
        prepareDragBuffers(depth);
        const GwImageBuffer& background = *g_DragState.dragBackgroundBuffer;
        EXPECT_EQ(g_DragState.bufferDepth, depth);
        EXPECT_EQ(background.image->bitsPerPixel, depth);
        EXPECT_GE(background.Capacity(), 64 * 64 * depth / 8);
        // Room for a 24-bit picture whatever the screen.
        EXPECT_GE(g_DragState.dragPictureBuffer->Capacity(), 64 * 64 * 3);
    }
    const GwImageBuffer* made = g_DragState.dragBackgroundBuffer.get();
    prepareDragBuffers(24);
    EXPECT_EQ(g_DragState.dragBackgroundBuffer.get(), made) << "the same depth keeps the buffers";
}

}  // namespace
