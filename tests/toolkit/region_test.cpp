// The region wrapper: what a rect's region holds, the combining operations,
// null and empty regions, clipping; and the arrow fills, seen in pixels.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontend/kernel_globals.h"
#include "graphics/regions.h"
#include "platform/platform.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/gw_port.h"
#include "toolkit/gw_rect.h"
#include "toolkit/region.h"

namespace {

using namespace platform;
using Picture = std::vector<std::string>;

constexpr uint32_t kPaper = 0x123456;  // not a palette colour
constexpr int32_t kScreenWidth = 64;
constexpr int32_t kScreenHeight = 48;

// A screen of 64 x 48 pixels: the display and the main window's client area.
class RegionTest : public ToolkitDisplayTest {
protected:
    // The window's client area and the display have the same size, so clipping to either gives
    // columns 0 to 63 and rows 0 to 47. The window class has to be registered under the name that
    // CreateWindowEx then asks for.
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        test::Reset();
        resetKernelGlobals();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "VizeDadu";
        ASSERT_NE(RegisterClass(&windowClass), 0);
        g_MainWindow =
            CreateWindowEx(0, "VizeDadu", "", 0, 0, 0, kScreenWidth, kScreenHeight, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(g_MainWindow, nullptr);
        startToolkit(kScreenWidth, kScreenHeight);
        fillScreen(kPaper);
    }
    void TearDown() override {
        // A test may have left a port of its own current; the screen port goes back before the
        // base class tears down.
        gwgxSetPort(g_Graphics.screenPort);
        resetKernelGlobals();
        test::Reset();
        ToolkitDisplayTest::TearDown();
    }

    // Whether the region holds each point of the area, one string a row: '#' held, '.' not.
    static Picture holds(const GwRegion& region, int32_t left, int32_t top, int32_t width, int32_t height) {
        Picture rows;
        // Asks for each point by itself, so the shape of the region is checked and not just its
        // bounds. A null region shows as all '.', without a call on the null pointer.
        for (int32_t y = top; y < top + height; ++y) {
            std::string row;
            for (int32_t x = left; x < left + width; ++x)
                row += region.region && gwgxRegionHoldsPoint(region.region, x, y) ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    static GwRect bounds(const GwRegion& region) {
        // Start values that no test expects, so a BoundingRect that wrote nothing would be
        // noticed.
        GwRect out(1, 2, 3, 4);
        region.BoundingRect(&out);
        return out;
    }
};

TEST_F(RegionTest, ARectsRegionIsThePartOnTheScreen) {
    struct Case {
        const char* name;
        GwRect rect;
        GwRect expected;  // inclusive bounds in bitmap coordinates
    };
    // The last column is 63 and the last row 47, so (50, 40, 100, 100) is cut to (50, 40, 63, 47).
    // A single pixel makes a region that is not empty, although GwRect::IsEmpty calls such a rect
    // empty.
    const Case cases[] = {
        {"inside", {5, 6, 14, 20}, {5, 6, 14, 20}},
        {"one pixel", {7, 7, 7, 7}, {7, 7, 7, 7}},
        {"over the left and top edges", {-5, -3, 10, 10}, {0, 0, 10, 10}},
        {"over the right and bottom edges", {50, 40, 100, 100}, {50, 40, 63, 47}},
        {"over every edge", {-10, -10, 200, 200}, {0, 0, 63, 47}},
        {"wholly off the screen", {-20, -20, -10, -10}, nullRect},
        {"below the screen", {10, 60, 20, 70}, nullRect},
    };
    for (const Case& c : cases) {
        const GwRegion region(c.rect);
        EXPECT_EQ(bounds(region), c.expected) << c.name;
        EXPECT_EQ(region.IsEmpty(), c.expected == nullRect) << c.name;
    }
}

// A port on the screen whose origin lies at (20, 10) of the screen, and whose
// local coordinates start at (100, 100).
TEST_F(RegionTest, ARectOfAWindowsPortIsTakenToTheScreenBitmap) {
    GwPort port{};
    GwPort::Init(&port);
    // The port draws into the display's own bitmap, so the region's bitmap coordinates are screen
    // coordinates here.
    GwPort::AttachBitmap(&port, g_Graphics.displayBitmap);
    GwPort::SetSize(&port, 30, 20);
    GwPort::Move(&port, 20, 10);
    gwgxSetPort(&port);

    // Local (0, 0) to (9, 9) moves by the port's origin (20, 10) to (20, 10) to (29, 19).
    EXPECT_EQ(bounds(GwRegion(GwRect(0, 0, 9, 9))), GwRect(20, 10, 29, 19));
    // -30 + 20 = -10 is cut to 0. The result reaches left of and above the port's origin, so the
    // screen limits it, not the port.
    EXPECT_EQ(bounds(GwRegion(GwRect(-30, -20, 0, 0))), GwRect(0, 0, 20, 10));
    // Columns 40 to 60 lie beyond the port's width of 30 and still count: they become 60 to 80 and
    // are cut at 63.
    EXPECT_EQ(bounds(GwRegion(GwRect(40, 0, 60, 5))), GwRect(60, 10, 63, 15));

    // With local coordinates starting at 100, x 104 becomes 104 - 100 + 20 = 24 and y 101 becomes
    // 101 - 100 + 10 = 11.
    port.portRect = Rect{100, 100, 130, 120};
    EXPECT_EQ(bounds(GwRegion(GwRect(100, 100, 104, 101))), GwRect(20, 10, 24, 11));
}

// There are two kinds of nothing: a null region pointer, and a region that exists but holds no
// points. IsEmpty and BoundingRect answer the same for both, so code that needs to tell them apart
// has to look at the pointer.
TEST_F(RegionTest, NullAndEmptyRegions) {
    const GwRegion none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(bounds(none), nullRect);

    GwRegion some(GwRect(2, 2, 5, 5));
    EXPECT_FALSE(some.IsEmpty());
    some.Clear();
    EXPECT_EQ(some.region, nullptr);
    EXPECT_TRUE(some.IsEmpty());

    // Everything subtracted leaves an empty region that is not null.
    GwRegion gone(GwRect(2, 2, 5, 5));
    gone.SubtractRect(GwRect(0, 0, 10, 10));
    EXPECT_NE(gone.region, nullptr);
    EXPECT_TRUE(gone.IsEmpty());
    EXPECT_EQ(bounds(gone), nullRect);
}

TEST_F(RegionTest, CombiningOperations) {
    struct Case {
        const char* name;
        std::function<GwRegion()> make;
        Picture expected;  // the points of (0, 0) to (7, 5) the result holds
    };
    // The two rects share columns 3 to 4 of rows 2 to 3. Each expected picture can be read off
    // from that: the union has a step at two corners, the subtraction loses the shared block, and
    // the intersection is that block alone.
    const GwRect a(1, 1, 4, 3), b(3, 2, 6, 4);
    const Case cases[] = {
        {"union",
         [&] {
             GwRegion r(a);
             r.UnionWith(GwRegion(b));
             return r;
         },
         {"........", ".####...", ".######.", ".######.", "...####.", "........"}},
        {"union with a rect",
         [&] {
             GwRegion r(a);
             r.UnionRect(b);
             return r;
         },
         {"........", ".####...", ".######.", ".######.", "...####.", "........"}},
        {"union with a raw region",
         [&] {
             // UnionRegion is handed the bare pointer; other remains the owner and must outlive
             // the call.
             GwRegion r(a);
             const GwRegion other(b);
             r.UnionRegion(other.region);
             return r;
         },
         {"........", ".####...", ".######.", ".######.", "...####.", "........"}},
        {"union into a null region copies the other",
         [&] {
             // A null region counts as holding nothing here, so the union is just b.
             GwRegion r;
             r.UnionWith(GwRegion(b));
             return r;
         },
         {"........", "........", "...####.", "...####.", "...####.", "........"}},
        {"subtraction",
         [&] {
             GwRegion r(a);
             r.Subtract(GwRegion(b));
             return r;
         },
         {"........", ".####...", ".##.....", ".##.....", "........", "........"}},
        {"subtraction of a rect",
         [&] {
             GwRegion r(a);
             r.SubtractRect(b);
             return r;
         },
         {"........", ".####...", ".##.....", ".##.....", "........", "........"}},
        {"subtraction from a null region leaves it null",
         [&] {
             // With nothing to take away from, the pointer stays null; no empty region is made in
             // its place.
             GwRegion r;
             r.SubtractRect(b);
             EXPECT_EQ(r.region, nullptr);
             return r;
         },
         {"........", "........", "........", "........", "........", "........"}},
        {"intersection",
         [&] {
             const GwRegion r(a);
             // Intersect returns a new GwRegion on the heap that the caller has to delete. The
             // region is moved out first, so the delete that follows finds a null pointer in it
             // and the result keeps its points.
             GwRegion* common = r.Intersect(GwRegion(b));
             GwRegion result = std::move(*common);
             delete common;
             return result;
         },
         {"........", "........", "...##...", "...##...", "........", "........"}},
        {"intersection of a null region copies the other",
         [&] {
             // In an intersection a null region acts as no limit at all, not as an empty set: the
             // result is the whole of b.
             const GwRegion r;
             GwRegion* common = r.Intersect(GwRegion(b));
             GwRegion result = std::move(*common);
             delete common;
             return result;
         },
         {"........", "........", "...####.", "...####.", "...####.", "........"}},
    };
    // The region that make returns is a temporary; it lives until holds has read all its points.
    for (const Case& c : cases) EXPECT_EQ(holds(c.make(), 0, 0, 8, 6), c.expected) << c.name;
}

TEST_F(RegionTest, TheOperandsStayAsTheyWere) {
    const GwRegion a(GwRect(1, 1, 4, 3));
    const GwRegion b(GwRect(3, 2, 6, 4));
    GwRegion* common = a.Intersect(b);
    GwRegion target(GwRect(0, 0, 2, 2));
    target.UnionWith(b);
    // a is subtracted after b was added, so both serve as right-hand operands before their bounds
    // are checked.
    target.Subtract(a);
    EXPECT_EQ(bounds(a), GwRect(1, 1, 4, 3));
    EXPECT_EQ(bounds(b), GwRect(3, 2, 6, 4));
    // The result has a region of its own. If it shared a's pointer, deleting it would take the
    // region away from a.
    EXPECT_NE(common->region, a.region);
    delete common;
}

TEST_F(RegionTest, MovingHandsTheRegionOver) {
    GwRegion a(GwRect(1, 1, 4, 3));
    // The bare pointer is kept to show that a move passes on the same region and makes no copy.
    Region* held = a.region;
    GwRegion b(std::move(a));
    EXPECT_EQ(a.region, nullptr);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_EQ(b.region, held);

    GwRegion c(GwRect(5, 5, 6, 6));
    c = std::move(b);  // c's own region is freed
    EXPECT_EQ(c.region, held);
    EXPECT_EQ(b.region, nullptr);  // NOLINT(bugprone-use-after-move)

    // Adopting takes ownership and frees the region held before.
    c.Adopt(gwgxDupRegion(held));
    // The copy was made while held still existed, so its address has to be a different one.
    EXPECT_NE(c.region, held);
    EXPECT_EQ(bounds(c), GwRect(1, 1, 4, 3));
}

TEST_F(RegionTest, ClippingDrawsOnlyInsideTheRegion) {
    GrafPort& screen = *g_Graphics.screenPort;
    GwRegion clip(GwRect(1, 1, 2, 2));
    // Two separate rects, so the clip can't be replaced by one bounding box: column 3 between them
    // must stay unpainted.
    clip.UnionRect(GwRect(4, 2, 5, 3));
    clip.Clip();
    // The port points at clip's own region, not at a copy, so clip has to live as long as the port
    // clips to it.
    EXPECT_EQ(screen.clipRegion, clip.region);
    EXPECT_TRUE(screen.flags & kPortClipToRegion);

    // Covers both parts of the region and the space around them; only pixels inside the region may
    // change.
    GwRect(0, 0, 6, 4).Erase(10);
    const std::map<uint32_t, char> legend{{colourOf(10), '#'}};
    EXPECT_EQ(picture(0, 0, 7, 5, legend), (Picture{".......", ".##....", ".##.##.", "....##.", "......."}));

    // A null region turns the region clip off.
    const GwRegion none;
    // This also takes clip's region out of the port before clip is destroyed at the end of the
    // test.
    none.Clip();
    EXPECT_EQ(screen.clipRegion, nullptr);
    EXPECT_FALSE(screen.flags & kPortClipToRegion);
    GwRect(0, 0, 6, 4).Erase(10);
    // The same Erase now fills all of the 7 x 5 area.
    EXPECT_EQ(picture(0, 0, 7, 5, legend), Picture(5, "#######"));
}

// The arrow fills are tested without a window: a display of 40 x 30 on paper is enough for them.
class ArrowFillTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(40, 30);
        fillScreen(kPaper);
    }
};

TEST_F(ArrowFillTest, TrianglesPointAtTheNamedEdge) {
    struct Case {
        const char* name;
        std::function<void()> fill;
        Picture expected;  // the area (0, 0) to (10, 10)
    };
    const std::map<uint32_t, char> legend{{colourOf(30), '#'}};
    // The expected pictures of up and down mirror each other, as do those of left and right. The 9
    // x 5 rect gives rows of 1, 1, 3, 5 and 7 pixels, so the base stops one pixel short of each
    // side. For the 4 x 2 rect the middle column is 3: the first row takes columns 2 to 4, and the
    // second would take 1 to 5 but is cut at the left edge to 2 to 5.
    const Case cases[] = {
        // Step 0, rest 4: the rows widen on every row from the third on.
        {"up, 9 x 5",
         [] { GwRect(1, 1, 9, 5).FillArrowUp(30); },
         {"...........", ".....#.....", ".....#.....", "....###....", "...#####...", "..#######..", "..........."}},
        {"down, 9 x 5",
         [] { GwRect(1, 1, 9, 5).FillArrowDown(30); },
         {"...........", "..#######..", "...#####...", "....###....", ".....#.....", ".....#.....", "..........."}},
        {"left, 5 x 9",
         [] { GwRect(1, 1, 5, 9).FillArrowLeft(30); },
         {"......", "......", ".....#", "....##", "...###", ".#####", "...###", "....##", ".....#", "......",
          "......"}},
        {"right, 5 x 9",
         [] { GwRect(1, 1, 5, 9).FillArrowRight(30); },
         {"......", "......", ".#....", ".##...", ".###..", ".#####", ".###..", ".##...", ".#....", "......",
          "......"}},
        // Step 1, rest 0: every row grows by one pixel on each side.
        {"up, 7 x 3",
         [] { GwRect(2, 2, 8, 4).FillArrowUp(30); },
         {"...........", "...........", "....###....", "...#####...", "..#######..", "..........."}},
        // An even width would reach one pixel past the left edge; the fill
        // stays inside the rect.
        {"up, 4 x 2",
         [] { GwRect(2, 2, 5, 3).FillArrowUp(30); },
         {"........", "........", "..###...", "..####..", "........"}},
        {"left, 2 x 4",
         [] { GwRect(2, 2, 3, 5).FillArrowLeft(30); },
         {"......", "......", "..##..", "..##..", "..##..", "...#..", "......"}},
    };
    for (const Case& c : cases) {
        fillScreen(kPaper);
        c.fill();
        // The picture is as large as the case's own strings, so each case chooses how much of the
        // surroundings it checks.
        const int32_t width = int32_t(c.expected[0].size()), height = int32_t(c.expected.size());
        EXPECT_EQ(picture(0, 0, width, height, legend), c.expected) << c.name;
    }
}

// A rect of one row or one column still covers pixels, but the arrow fills draw nothing in it,
// just as for corners in the wrong order.
TEST_F(ArrowFillTest, AFlatRectDrawsNothing) {
    const std::map<uint32_t, char> legend{{colourOf(30), '#'}};
    GwRect(1, 3, 9, 3).FillArrowUp(30);    // bottom not below top
    GwRect(1, 3, 9, 2).FillArrowDown(30);  // bottom above top
    GwRect(4, 1, 4, 9).FillArrowLeft(30);  // right not beyond left
    GwRect(4, 1, 3, 9).FillArrowRight(30);
    EXPECT_EQ(picture(0, 0, 11, 11, legend), Picture(11, "..........."));
}

}  // namespace
