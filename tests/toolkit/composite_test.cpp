// Composites: child order, keys, hit tests, layout growth, dialog data,
// ownership and the background drawn around opaque children.
#include <cstdio>
#include <memory>
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/composite.h"
#include "toolkit/event.h"
#include "toolkit/pixmap.h"
#include "toolkit/widget.h"

namespace {

// Each test builds a small widget tree by hand on a 64 x 48 toolkit and calls the composite
// directly, with no event loop running. Standard output is captured from the end of SetUp to
// TearDown and thrown away, so what the toolkit prints is not compared.
class CompositeTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(64, 48);
        ::testing::internal::CaptureStdout();
    }
    void TearDown() override {
        // The capture has to be ended here: gtest allows one capture of stdout at a time, and the
        // next SetUp starts another.
        std::fflush(stdout);
        ::testing::internal::GetCapturedStdout();
        ToolkitDisplayTest::TearDown();
    }
};

// A widget that counts its deletions, takes one key and keeps a data part.
class Probe : public GwWidget {
public:
    // The counter behind deaths belongs to the test, must outlive the probe and may be null. With
    // the defaults the probe has no data and takes key 0.
    Probe(int* deaths = nullptr, int32_t size = 0, uint16_t takes = 0)
        : GwWidget(1, 1), deaths(deaths), size(size), takes(takes) {}
    ~Probe() override {
        if (deaths) ++*deaths;
    }
    // An answer of 0 means taken and 1 means passed on. The offer is counted before the
    // comparison, so refused keys count too; the event's type is not looked at.
    int32_t HandleEvent(GwEvent* event) override {
        ++offered;
        return event->key == takes ? 0 : 1;
    }
    int32_t DataSize() override { return size; }
    void SetData(uint8_t* block) override { given = block; }
    // A preferred rect counts as set once its left or right is non-zero; until then the widget
    // asks for the rect it has.
    void GetPreferredRect(GwRect* out) override { *out = preferred.left || preferred.right ? preferred : rect; }

    int* deaths;
    int32_t size;
    uint16_t takes;
    int offered = 0;
    uint8_t* given = nullptr;
    GwRect preferred{};
};

GwEvent key(uint16_t k) {
    GwEvent event;
    event.type = kEventKeyDown;
    event.key = k;
    return event;
}

TEST_F(CompositeTest, ChildOrderAndMembership) {
    GwComposite box;
    auto* a = new Probe();
    auto* b = new Probe();
    auto* c = new Probe();
    box.Add(a)->Add(b)->Add(c);
    box.AddChild(b);  // already listed: it would be deleted twice
    EXPECT_EQ(box.ChildCount(), 3);
    EXPECT_EQ(box.NextChild(a), b);
    EXPECT_EQ(box.NextChild(c), nullptr);
    EXPECT_EQ(box.PrevChild(a), nullptr);
    EXPECT_EQ(box.PrevChild(c), b);
    EXPECT_EQ(b->parent, &box);

    // This one lives on the stack and was never added, so removing it must leave the list of three
    // as it is.
    Probe stranger;
    box.RemoveChild(&stranger);
    EXPECT_EQ(box.ChildCount(), 3);
    EXPECT_EQ(box.NextChild(&stranger), nullptr);
    EXPECT_TRUE(box.Contains(c));
    box.RemoveChild(b);
    EXPECT_EQ(box.NextChild(a), c);
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_FALSE(box.Contains(b));
    // Removal hands the child back to the caller: the box no longer deletes it, so the test has
    // to.
    delete b;
}

TEST_F(CompositeTest, KeysGoToSensitiveChildrenInOrder) {
    GwComposite box;
    auto* first = new Probe(nullptr, 0, 'a');
    auto* dimmed = new Probe(nullptr, 0, 'b');
    auto* last = new Probe(nullptr, 0, 'b');
    // It takes the same key as the last child and stands before it, so it would win if insensitive
    // children were offered keys.
    dimmed->sensitive = 0;
    box.Add(first)->Add(dimmed)->Add(last);
    box.SetAccelerator('z', 0);
    box.SetCallback(new GwGenericCallBack(nullptr));

    GwEvent b = key('b');
    EXPECT_EQ(box.HandleEvent(&b), 0);
    EXPECT_EQ(first->offered, 1);
    EXPECT_EQ(dimmed->offered, 0);  // a dimmed button must not fire on its accelerator
    EXPECT_EQ(last->offered, 1);

    GwEvent z = key('z');  // the composite's own accelerator is not looked at
    EXPECT_EQ(box.HandleEvent(&z), 1);
    // A press is not handed down to the children: first stays at two offers, from the b and the z.
    GwEvent click;
    click.type = kEventPressed;
    EXPECT_EQ(box.HandleEvent(&click), 1);
    EXPECT_EQ(first->offered, 2);
}

TEST_F(CompositeTest, HitTestsPreferTheFirstSensitiveChild) {
    GwComposite box(40, 40);
    auto* under = new Probe();
    auto* over = new Probe();
    under->rect = GwRect(0, 0, 19, 19);
    over->rect = GwRect(10, 10, 29, 29);
    box.Add(under)->Add(over);
    // Rects include their right and bottom edges. (15,15) lies in 0..19 and in 10..29, (25,25) in
    // the second alone, (35,35) in the 40 x 40 box but in no child, and x = 45 is past the box.
    const GwPoint both{15, 15}, onlyOver{25, 25}, neither{35, 35}, outside{45, 5};
    EXPECT_EQ(box.HitTest(&both), under);
    EXPECT_EQ(box.HitTest(&onlyOver), over);
    EXPECT_EQ(box.HitTest(&neither), &box);
    EXPECT_EQ(box.HitTest(&outside), nullptr);
    under->sensitive = 0;
    EXPECT_EQ(box.HitTest(&both), over);
    // With grabExclusive set the composite answers for itself even where a sensitive child lies
    // under the point.
    box.grabExclusive = 1;
    EXPECT_EQ(box.HitTest(&both), &box);
    box.grabExclusive = 0;
    box.sensitive = 0;
    EXPECT_EQ(box.HitTest(&both), nullptr);
}

TEST_F(CompositeTest, LayoutGrowsOverPreferredRectsAndMovesCarryChildren) {
    GwComposite box;
    // Starting as the single point (10,10), the box must grow to the left and up as well as to the
    // right to cover 0..49 by 0..19.
    box.rect = GwRect(10, 10, 10, 10);
    auto* child = new Probe();
    child->preferred = GwRect(0, 0, 49, 19);
    box.AddChild(child);
    box.Layout();
    EXPECT_EQ(box.rect, GwRect(0, 0, 49, 19));
    child->preferred = GwRect(5, 5, 9, 9);
    box.Layout();  // never shrinks
    EXPECT_EQ(box.rect, GwRect(0, 0, 49, 19));

    child->rect = GwRect(3, 4, 5, 6);
    // MoveTo sets the top left corner and shifts the children by the same distance: from (0,0) to
    // (10,20) takes the child's left from 3 to 13 and its top from 4 to 24.
    box.MoveTo(10, 20);
    EXPECT_EQ(box.rect, GwRect(10, 20, 59, 39));
    EXPECT_EQ(child->rect, GwRect(13, 24, 15, 26));
    box.MoveBy(-10, -20);
    EXPECT_EQ(child->rect, GwRect(3, 4, 5, 6));
}

TEST_F(CompositeTest, DataBlocksAreHandedOutByOffsets) {
    GwComposite box;
    auto* a = new Probe(nullptr, 4);
    auto* b = new Probe(nullptr, 0);
    auto* c = new Probe(nullptr, 11);
    box.Add(a)->Add(b)->Add(c);
    EXPECT_EQ(box.DataSize(), 15);
    uint8_t block[15];
    box.SetData(block);
    EXPECT_EQ(a->given, block);
    // Offsets are the sums of the sizes before: 0, then 4, then 4 + 0. A child without data gets
    // the address of the one after it.
    EXPECT_EQ(b->given, block + 4);
    EXPECT_EQ(c->given, block + 4);
}

TEST_F(CompositeTest, ACompositeOwnsItsSubtree) {
    int deaths = 0;
    auto* outer = new GwComposite();
    auto* inner = new GwComposite();
    inner->Add(new Probe(&deaths))->Add(new Probe(&deaths));
    outer->Add(inner)->Add(new Probe(&deaths));
    delete outer;
    EXPECT_EQ(deaths, 3);

    deaths = 0;
    GwComposite keeper;
    auto* kept = new Probe(&deaths);
    keeper.AddChild(kept);
    // Unlike deletion of the composite, this detaches the children and leaves them alive, so kept
    // must be deleted by hand below.
    keeper.RemoveAllChildren();
    EXPECT_EQ(keeper.ChildCount(), 0);
    EXPECT_EQ(kept->parent, nullptr);
    EXPECT_EQ(deaths, 0);
    delete kept;
}

TEST_F(CompositeTest, BackgroundIsDrawnAroundOpaqueChildren) {
    GwComposite box(12, 4);
    // A tile of one pixel gives every background pixel the same colour, so the picture shows just
    // where the background was drawn. The 24-bit pixel is stored low byte first.
    auto* tile = new PixMap(1, 1, 24);
    const uint32_t c = colourOf(7);
    uint8_t* p = tile->image->PixelAddress(0, 0);
    p[0] = uint8_t(c);
    p[1] = uint8_t(c >> 8);
    p[2] = uint8_t(c >> 16);
    box.background = tile;
    auto* opaque = new Probe();
    opaque->rect = GwRect(2, 1, 4, 2);
    auto* seeThrough = new Probe();
    seeThrough->rect = GwRect(7, 1, 9, 2);
    // The background must run beneath a transparent child, so columns 7 to 9 are filled while
    // columns 2 to 4, under the opaque child, stay empty.
    seeThrough->transparent = 1;
    box.Add(opaque)->Add(seeThrough);

    fillScreen(0);
    box.Draw(nullRect);
    EXPECT_EQ(picture(0, 0, 12, 4, {{colourOf(7), '#'}}), (std::vector<std::string>{
                                                               "############",
                                                               "##...#######",
                                                               "##...#######",
                                                               "############",
                                                           }));
    // No clip region may stay behind on the screen's port, or later drawing would be cut to it.
    EXPECT_EQ(g_Graphics.screenPort->clipRegion, nullptr);
}

}  // namespace
