/*
 * Pins down the arithmetic of the rect functions: which edges count as inside, what happens to
 * inverted, empty and null rects, and how values behave at the limits of 16 bits. Rects are
 * written left, top, right, bottom, and right and bottom lie just outside. Most tests are tables
 * of inputs and expected results that need no display; the last one starts a display because its
 * functions read a port.
 */
#include "graphics/rects.h"
#include "graphics/points.h"
#include "graphics_fixture.h"

namespace {

using RectsTest = GraphicsTest;

TEST(Rects, SetRectOrdersTheCorners) {
    struct Case {
        int32_t x1, y1, x2, y2;
        Rect expected;
    };
    const Case cases[] = {
        {10, 20, 5, 2, {5, 2, 10, 20}},
        {5, 2, 10, 20, {5, 2, 10, 20}},
        {-3, 4, 4, -3, {-3, -3, 4, 4}},
        {0, 0, 0, 0, {0, 0, 0, 0}},
        // min and max come first, then the values are cut to 16 bits.
        {70000, 0, 1, 1, {1, 0, 4464, 1}},
    };
    // Each axis is sorted by itself, so any two opposite corners give the same rect. In the last
    // case x sorts to 1 and 70000, and 70000 - 65536 = 4464 is what remains in 16 bits.
    for (const Case& c : cases) {
        Rect r{99, 99, 99, 99};
        gwgxSetRect(&r, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(r, c.expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    gwgxSetRect(nullptr, 1, 2, 3, 4);  // ignored
}

TEST(Rects, NullDupEqualEmpty) {
    Rect r{1, 2, 3, 4};
    Rect copy{};
    // The source comes first and the destination second.
    gwgxDupRect(&r, &copy);
    EXPECT_EQ(copy, r);
    EXPECT_EQ(gwgxEqualRect(&r, &copy), 1);
    // Each of these differs from r in one edge, so a comparison that forgot an edge would fail
    // here.
    for (Rect other : {Rect{0, 2, 3, 4}, Rect{1, 0, 3, 4}, Rect{1, 2, 0, 4}, Rect{1, 2, 3, 0}})
        EXPECT_EQ(gwgxEqualRect(&r, &other), 0) << other;
    EXPECT_EQ(gwgxEqualRect(&r, nullptr), 0);
    gwgxNullRect(&r);
    EXPECT_EQ(r, (Rect{0, 0, 0, 0}));

    struct Case {
        Rect r;
        int32_t empty;
    };
    const Case cases[] = {
        {{0, 0, 0, 5}, 1}, {{0, 0, 5, 0}, 1}, {{5, 0, 0, 5}, 1},
        {{0, 5, 5, 0}, 1}, {{0, 0, 1, 1}, 0}, {{-5, -5, -4, -4}, 0},
    };
    // A rect is empty when right isn't beyond left or bottom isn't beyond top, so inverted rects
    // count as empty too. {-5, -5, -4, -4} holds one pixel and doesn't.
    for (const Case& c : cases) EXPECT_EQ(gwgxEmptyRect(&c.r), c.empty) << c.r;
    // Null counts as empty, so one call covers both a missing rect and one without area.
    EXPECT_EQ(gwgxEmptyRect(nullptr), 1);
}

TEST(Rects, InsetAndOffsetWrapAndDoNotCorrect) {
    Rect r{0, 0, 10, 10};
    // The inset is added to left and top and subtracted from right and bottom: 0 + 2, 0 + 3, 10 -
    // 2, 10 - 3.
    gwgxInsetRect(&r, 2, 3);
    EXPECT_EQ(r, (Rect{2, 3, 8, 7}));
    // Negative insets enlarge the rect: left 2 - 4 = -2, right 8 + 4 = 12.
    gwgxInsetRect(&r, -4, -1);
    EXPECT_EQ(r, (Rect{-2, 2, 12, 8}));
    // Insetting by more than half the width makes the edges cross: left -2 + 10 = 8, right 12 - 10
    // = 2. gwgxEmptyRect would call this result empty.
    gwgxInsetRect(&r, 10, 0);
    EXPECT_EQ(r, (Rect{8, 2, 2, 8})) << "an inverted result stays inverted";

    Rect s{0, 0, 10, 10};
    gwgxOffsetRect(&s, 5, -7);
    EXPECT_EQ(s, (Rect{5, -7, 15, 3}));
    Rect edge{32760, 0, 32767, 1};
    // Left 32760 + 8 = 32768 becomes -32768, and right 32767 + 8 = 32775 becomes -32761. Both
    // edges wrap here, so the width of 7 survives.
    gwgxOffsetRect(&edge, 8, 0);
    EXPECT_EQ(edge, (Rect{-32768, 0, -32761, 1})) << "16-bit arithmetic wraps";
    gwgxInsetRect(nullptr, 1, 1);
    gwgxOffsetRect(nullptr, 1, 1);
}

TEST(Rects, InceptRect) {
    struct Case {
        Rect a, b;
        int32_t result;
        Rect out;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 0, {0, 0, 0, 0}},  // touching at the right edge
        {{0, 0, 10, 10}, {0, 10, 10, 20}, 0, {0, 0, 0, 0}},  // touching at the bottom edge
        {{0, 0, 10, 10}, {5, 5, 20, 20}, 1, {5, 5, 10, 10}},
        {{5, 5, 20, 20}, {0, 0, 10, 10}, 1, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, 1, {2, 3, 4, 5}},
        {{-10, -10, -5, -5}, {-7, -20, 0, -6}, 1, {-7, -10, -5, -6}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, 0, {0, 0, 0, 0}},
    };
    // The overlap takes the larger left and top and the smaller right and bottom. For {-10, -10,
    // -5, -5} and {-7, -20, 0, -6} that is {-7, -10, -5, -6}. Rects that merely touch share no
    // pixel and give 0.
    for (const Case& c : cases) {
        // The nines show that a miss really writes {0, 0, 0, 0}, unlike a null input, which writes
        // nothing.
        Rect out{9, 9, 9, 9};
        EXPECT_EQ(gwgxInceptRect(&c.a, &c.b, &out), c.result) << c.a << " " << c.b;
        EXPECT_EQ(out, c.out) << c.a << " " << c.b;
    }

    Rect out{9, 9, 9, 9};
    const Rect a{0, 0, 10, 10};
    EXPECT_EQ(gwgxInceptRect(&a, nullptr, &out), 0);
    EXPECT_EQ(gwgxInceptRect(nullptr, &a, &out), 0);
    EXPECT_EQ(out, (Rect{9, 9, 9, 9})) << "a null input leaves the output alone";
    EXPECT_EQ(gwgxInceptRect(&a, &a, nullptr), 0);

    Rect inPlace{0, 0, 10, 10};
    const Rect other{5, 5, 20, 20};
    // In-place use requires that no input edge is still needed once the output has been written.
    EXPECT_EQ(gwgxInceptRect(&inPlace, &other, &inPlace), 1);
    EXPECT_EQ(inPlace, (Rect{5, 5, 10, 10})) << "the output may be an input";
}

TEST(Rects, UnionRectCountsEmptyInputs) {
    const Rect a{0, 0, 10, 10};
    const Rect b{20, 5, 30, 40};
    Rect out{};
    gwgxUnionRect(&a, &b, &out);
    EXPECT_EQ(out, (Rect{0, 0, 30, 40}));
    // This rect holds no pixel, yet its edges still stretch the union to (50, 50). A caller who
    // wants empty rects left out has to test for them first.
    const Rect empty{50, 50, 50, 50};
    gwgxUnionRect(&a, &empty, &out);
    EXPECT_EQ(out, (Rect{0, 0, 50, 50}));
}

TEST(Rects, CenterRect) {
    struct Case {
        int32_t x, y, width, height;
        Rect expected;
    };
    const Case cases[] = {
        {10, 10, 5, 4, {8, 8, 13, 12}},
        {0, 0, 2, 2, {-1, -1, 1, 1}},
        {0, 0, -5, -3, {2, 1, -3, -2}},  // halves toward zero
        {-4, 7, 1, 0, {-4, 7, -3, 7}},
    };
    // Left is x minus half the width, and right is left plus the full width: 10 - 5 / 2 = 8, then
    // 8 + 5 = 13. For width -5 the half is -2, so left is 2 and right -3, and the rect stays
    // inverted.
    for (const Case& c : cases) {
        Rect out{};
        gwgxCenterRect(gwgxPackPoint(c.x, c.y), c.width, c.height, &out);
        EXPECT_EQ(out, c.expected) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }
}

TEST(Rects, ShiftRect) {
    // Both outputs start with this value, so a strip that still holds it was never written.
    const Rect none{-1, -1, -1, -1};
    // A move, the number of strips it uncovers, the rect afterwards and the strips in the order
    // they are returned.
    struct Case {
        Rect rect;
        int32_t dx, dy;
        int32_t result;
        Rect moved, out1, out2;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, 3, 0, 1, {3, 0, 13, 10}, {0, 0, 3, 10}, none},
        {{0, 0, 10, 10}, -3, 0, 1, {-3, 0, 7, 10}, {7, 0, 10, 10}, none},
        {{0, 0, 10, 10}, 0, 4, 1, {0, 4, 10, 14}, {0, 0, 10, 4}, none},
        {{0, 0, 10, 10}, 0, -4, 1, {0, -4, 10, 6}, {0, 6, 10, 10}, none},
        {{0, 0, 10, 10}, 20, 0, 1, {20, 0, 30, 10}, {0, 0, 10, 10}, none},
        {{0, 0, 10, 10}, 3, 4, 2, {3, 4, 13, 14}, {0, 0, 3, 10}, {3, 0, 10, 4}},
        {{0, 0, 10, 10}, 3, -4, 2, {3, -4, 13, 6}, {0, 0, 3, 10}, {3, 6, 10, 10}},
        {{0, 0, 10, 10}, -3, 4, 2, {-3, 4, 7, 14}, {0, 0, 7, 4}, {7, 0, 10, 10}},
        {{0, 0, 10, 10}, -3, -4, 2, {-3, -4, 7, 6}, {0, 6, 7, 10}, {7, 0, 10, 10}},
        {{0, 0, 10, 10}, 0, 0, 0, {0, 0, 10, 10}, none, none},
    };
    // A diagonal move uncovers an L shape, returned as two strips with the left one first. The one
    // at the side keeps the full height and the other is shortened: by (3, 4) the strips are {0,
    // 0, 3, 10} and {3, 0, 10, 4}. A move by 20 exceeds the width, so the strip is cut to the old
    // rect.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "by " << c.dx << "," << c.dy);
        Rect rect = c.rect;
        Rect out1 = none, out2 = none;
        EXPECT_EQ(gwgxShiftRect(&rect, c.dx, c.dy, &out1, &out2), c.result);
        EXPECT_EQ(rect, c.moved);
        EXPECT_EQ(out1, c.out1);
        EXPECT_EQ(out2, c.out2);
    }
    Rect rect{0, 0, 10, 10};
    Rect out{};
    EXPECT_EQ(gwgxShiftRect(nullptr, 1, 1, &out, &out), 0);
    EXPECT_EQ(gwgxShiftRect(&rect, 1, 1, nullptr, &out), 0);
    // The call without a first output must not have moved the rect either, so the pointers are
    // checked before any change.
    EXPECT_EQ(rect, (Rect{0, 0, 10, 10}));
}

// The two strips and the moved rect together cover the old rect exactly once.
TEST(Rects, ShiftRectStripsCoverWhatTheMoveUncovered) {
    // The steps reach past the 10 x 8 size in both directions and include moves along a single
    // axis, so partial, complete and one-strip cases all occur.
    for (int dx = -12; dx <= 12; dx += 3) {
        for (int dy = -12; dy <= 12; dy += 4) {
            // Without a move there are no strips, and the check for at least one would fail.
            if (dx == 0 && dy == 0) continue;
            const Rect old{0, 0, 10, 8};
            Rect moved = old;
            Rect out[2]{};
            const int n = gwgxShiftRect(&moved, dx, dy, &out[0], &out[1]);
            ASSERT_GE(n, 1);
            for (int y = old.top; y < old.bottom; ++y) {
                for (int x = old.left; x < old.right; ++x) {
                    // gwgxXYInRect returns 1 or 0, so the sum counts how many rects hold the
                    // pixel. 0 would mean a gap and 2 an overlap.
                    int covered = gwgxXYInRect(x, y, &moved);
                    for (int i = 0; i < n; ++i) covered += gwgxXYInRect(x, y, &out[i]);
                    ASSERT_EQ(covered, 1) << "by " << dx << "," << dy << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Rects, XYInRectAndPtInRect) {
    const Rect r{0, 0, 10, 10};
    struct XYCase {
        int32_t x, y, inside;
    };
    const XYCase xy[] = {{10, 0, 0}, {0, 0, 1}, {9, 9, 1}, {0, 10, 0}, {-1, 5, 0}, {5, -1, 0}};
    for (const XYCase& c : xy) EXPECT_EQ(gwgxXYInRect(c.x, c.y, &r), c.inside) << c.x << "," << c.y;
    const Rect top{0, 32000, 10, 32767};
    // Bottom is exclusive even at the largest 16-bit value, so a rect can't contain row 32767.
    EXPECT_EQ(gwgxXYInRect(5, 32767, &top), 0);
    EXPECT_EQ(gwgxXYInRect(5, 5, nullptr), 0);

    // A box of the given size centred on the point, and whether it meets the rect.
    struct BoxCase {
        int32_t x, y, width, height, hit;
    };
    const BoxCase boxes[] = {
        {5, 5, 1, 1, 1},  {10, 5, 1, 1, 0}, {-1, 5, 1, 1, 0}, {11, 5, 3, 3, 0},  // box 10..12 misses
        {12, 5, 5, 5, 0},                                                        // box 10..14 misses
        {11, 5, 4, 4, 1},                                                        // box 9..12 meets column 9
        {-2, 5, 4, 4, 0},                                                        // box -4..-1 misses
        {-1, 5, 4, 4, 1},                                                        // box -3..0 meets column 0
        {5, 5, 0, 0, 1},  {0, 5, 0, 0, 0},  // an empty box at the left edge does not reach in
    };
    // The box starts at the point minus half its size, as in gwgxCenterRect, and has to overlap
    // the rect rather than touch it. An empty box at x = 5 lies strictly between the edges 0 and
    // 10 and counts as a hit, while at x = 0 it lies on the edge and doesn't.
    for (const BoxCase& c : boxes) {
        const int expected = c.hit;
        EXPECT_EQ(gwgxPtInRect(gwgxPackPoint(c.x, c.y), &r, c.width, c.height), expected)
            << c.x << "," << c.y << " box " << c.width << "x" << c.height;
    }
}

TEST_F(RectsTest, PortRectOperations) {
    startDisplay(100, 80);
    GrafPort port;
    gwgxInitPort(&port);
    port.portRect = Rect{5, 6, 50, 60};

    Rect r{};
    // The result is the current port's portRect, not the 100 x 80 display.
    gwgxScreenRect(&r);
    EXPECT_EQ(r, (Rect{5, 6, 50, 60}));

    const Rect virt{1, 2, 3, 4};
    EXPECT_EQ(gwgxVirtualRect(&virt), &port);
    EXPECT_EQ(port.virtualRect, virt);

    Rect unchanged{1, 2, 3, 4};
    // The rect comes back unchanged although the virtual rect was just set to something else.
    gwgxVir2GblRect(&unchanged);
    EXPECT_EQ(unchanged, (Rect{1, 2, 3, 4}));

    // This copy is never made current, so the results show that the given port is used: left is 5
    // - 5 + 100 = 100 and bottom 8 - 6 + 200 = 202.
    GrafPort other = port;
    other.position = Point{100, 200};
    Rect g{5, 6, 7, 8};
    gwgxPortLcl2GblRect(&other, &g);
    EXPECT_EQ(g, (Rect{100, 200, 102, 202}));
    gwgxPortGbl2LclRect(&other, &g);
    EXPECT_EQ(g, (Rect{5, 6, 7, 8}));

    other.position = Point{32767, 0};
    Rect wrap{6, 6, 7, 7};
    // Left is 6 - 5 + 32767 = 32768, one more than 16 signed bits can hold.
    gwgxPortLcl2GblRect(&other, &wrap);
    EXPECT_EQ(wrap.left, -32768) << "16-bit arithmetic wraps";
}

}  // namespace
