/*
 * Checks the integer geometry helpers: packed points, 16-bit point arithmetic, conversion between
 * local and global coordinates, angles, and hit tests for ovals and polygons. The angle and hit
 * tests take their point packed into 32 bits, so gwgxPackPoint() sits in front of them. The tests
 * work on plain values apart from the coordinate conversion, which needs a display and a current
 * port. Truncation, wrapping and unusual shapes are pinned to exact results.
 */
#include <vector>

#include "graphics/points.h"
#include "graphics/rects.h"
#include "graphics_fixture.h"

namespace {

using PointsTest = GraphicsTest;

TEST(Points, PackedPointsHoldXInTheLowHalf) {
    EXPECT_EQ(gwgxPackPoint(3, 4), 0x00040003u);
    // y fills the high 16 bits: -2 is 0xFFFE there and -1 is 0xFFFF below it. Unpacking has to
    // restore both signs.
    EXPECT_EQ(gwgxPackPoint(-1, -2), 0xFFFEFFFFu);
    EXPECT_EQ(gwgxUnpackPoint(0xFFFEFFFFu), (Point{-1, -2}));
}

TEST(Points, SetAddDupEqual) {
    Point p{};
    gwgxSetPt(&p, 7, -8);
    EXPECT_EQ(p, (Point{7, -8}));
    // 70000 - 65536 = 4464.
    gwgxSetPt(&p, 70000, 0);
    EXPECT_EQ(p.x, 4464) << "16 bits kept";

    Point a{32767, 5};
    const Point step{1, -10};
    gwgxAddPt(&step, &a);
    EXPECT_EQ(a, (Point{-32768, -5})) << "16-bit arithmetic wraps";

    Point copy{};
    gwgxDupPt(&a, &copy);
    EXPECT_EQ(copy, a);
    EXPECT_EQ(gwgxEqualPt(&a, &copy), 1);
    const Point other{-32768, -4};
    EXPECT_EQ(gwgxEqualPt(&a, &other), 0);
    EXPECT_EQ(gwgxEqualPt(&a, nullptr), 0);
}

TEST_F(PointsTest, LocalAndGlobalInTheCurrentAndAGivenPort) {
    startDisplay(100, 100);
    GrafPort port;
    gwgxInitPort(&port);
    port.portRect = Rect{10, 20, 110, 120};
    port.position = Point{3, 4};

    Point p{10, 20};
    // The portRect corner is subtracted and the position added, so local (10, 20) lands on (3, 4).
    // gwgxInitPort() has already made this port current.
    gwgxLcl2GblPt(&p);
    EXPECT_EQ(p, (Point{3, 4}));
    gwgxGbl2LclPt(&p);
    EXPECT_EQ(p, (Point{10, 20}));

    gwgxSetPort(nullptr);
    Point q{10, 20};
    gwgxPortLcl2GblPt(&port, &q);
    EXPECT_EQ(q, (Point{3, 4})) << "the given port, not the current one";
}

TEST(Points, PtToAngle) {
    struct Case {
        Rect rect;
        int32_t x, y;
        int32_t tenths;
    };
    // y grows downwards, so a point below the middle has a positive angle. (15, 20) lies 5 right
    // of it and 10 below: 63.43 degrees gives 634. (5, 0) is at -116.565 degrees and gives -1165.
    const Case cases[] = {
        {{0, 0, 20, 20}, 20, 10, 0},       {{0, 0, 20, 20}, 10, 20, 900}, {{0, 0, 20, 20}, 0, 10, 1800},
        {{0, 0, 20, 20}, 10, 0, -900},     {{0, 0, 20, 20}, 20, 20, 450}, {{0, 0, 20, 20}, 15, 20, 634},  // truncated
        {{0, 0, 20, 20}, 5, 0, -1165},      // truncated toward zero
        {{0, 0, 20, 20}, 10, 10, 0},        // the middle itself
        {{100, 100, 120, 120}, 20, 10, 0},  // the rect's corner is not added
        {{0, 0, 0, 20}, 20, 10, 0},         // empty rect
    };
    for (const Case& c : cases)
        EXPECT_EQ(gwgxPtToAngle(&c.rect, gwgxPackPoint(c.x, c.y)), c.tenths) << c.rect << " " << c.x << "," << c.y;
    EXPECT_EQ(gwgxPtToAngle(nullptr, gwgxPackPoint(1, 1)), 0);
}

TEST(Points, PtInOvalUsesTheHalfWidthOnly) {
    struct Case {
        Rect rect;
        int32_t x, y;
        int32_t inside;
    };
    // The limit itself counts as inside. In the 20 by 10 rect, (1, 1) is 9.85 from the middle (10,
    // 5), within the radius of 10.
    const Case cases[] = {
        {{0, 0, 10, 10}, 5, 5, 1},     {{0, 0, 10, 10}, 1, 2, 1},  // distance exactly 5
        {{0, 0, 10, 10}, 1, 1, 1},                                 // distance 5.66 truncates to 5
        {{0, 0, 10, 10}, 0, 0, 0},                                 // distance 7.07
        {{0, 0, 10, 10}, 12, 5, 0},                                // outside the box test
        {{0, 0, 10, 20}, 5, 1, 0},                                 // radius 5 although the oval is 20 high
        {{0, 0, 20, 10}, 1, 1, 1},                                 // radius 10
        {{10, 10, 30, 20}, 20, 15, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gwgxPtInOval(gwgxPackPoint(c.x, c.y), &c.rect, 1, 1), c.inside) << c.rect << " " << c.x << "," << c.y;
    EXPECT_EQ(gwgxPtInOval(gwgxPackPoint(5, 5), nullptr, 1, 1), 0);
}

// Polygons as parts over one vertex array.
struct Polygon {
    std::vector<PolyPart> parts;
    std::vector<uint32_t> vertices;

    void addPart(std::initializer_list<Point> points, Rect bounds) {
        // Taken before the points are added. A part names its first and last vertex, both
        // included, so it needs at least one point. The closing edge from last back to first is
        // not stored.
        const auto first = static_cast<uint16_t>(vertices.size());
        for (Point p : points) vertices.push_back(gwgxPackPoint(p.x, p.y));
        parts.push_back(PolyPart{first, static_cast<uint16_t>(vertices.size() - 1), bounds});
    }

    int32_t hit(int32_t x, int32_t y, int32_t width = 1, int32_t height = 1) const {
        return gwgxPtInPoly(gwgxPackPoint(x, y), static_cast<int32_t>(parts.size()), parts.data(), vertices.data(),
                            width, height);
    }
};

TEST(Points, PtInPolyCountsCrossings) {
    Polygon triangle;
    triangle.addPart({{0, 0}, {20, 0}, {10, 20}}, Rect{0, 0, 21, 21});
    struct Case {
        int32_t x, y, inside;
        const char* why;
    };
    // On row 15 the slanted sides are at x = 7.5 and 12.5. From x = 2 both lie to the right, an
    // even count and so outside; from x = 18 neither does.
    const Case cases[] = {
        {10, 5, 1, "inside"},
        {2, 15, 0, "left of the slanted side, inside the bounds"},
        {18, 15, 0, "right of the slanted side, inside the bounds"},
        {25, 5, 0, "outside the bounds"},
        {10, 20, 1, "a vertex shared by two edges counts once"},
    };
    for (const Case& c : cases) EXPECT_EQ(triangle.hit(c.x, c.y), c.inside) << c.why;
}

TEST(Points, PtInPolyTakesTheFirstPartWithAnOddCount) {
    Polygon two;
    two.addPart({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, Rect{0, 0, 10, 10});
    // This part owns vertices 4 to 7 of the shared array.
    two.addPart({{100, 100}, {110, 100}, {110, 110}, {100, 110}}, Rect{100, 100, 110, 110});
    EXPECT_EQ(two.hit(5, 5), 1);
    EXPECT_EQ(two.hit(105, 105), 1);
    EXPECT_EQ(two.hit(50, 50), 0);
}

TEST(Points, PtInPolyVerticalEdgesCountWheneverTheyLieToTheRight) {
    // A square with wide bounds: left of it, both vertical edges lie to the right.
    Polygon square;
    square.addPart({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, Rect{-20, -20, 20, 20});
    EXPECT_EQ(square.hit(5, 5), 1);
    EXPECT_EQ(square.hit(-5, 5), 0);

    // An L: the vertical edge x = 20 spans rows 0 to 10 only, yet counts on
    // row 15 too, which turns the answers below the notch around.
    Polygon ell;
    ell.addPart({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, Rect{0, 0, 20, 20});
    EXPECT_EQ(ell.hit(15, 5), 1);
    // From (15, 15) only x = 20 lies to the right, an odd count. From (5, 15) both x = 10 and x =
    // 20 do, an even one.
    EXPECT_EQ(ell.hit(15, 15), 1);
    EXPECT_EQ(ell.hit(5, 15), 0);
}

TEST(Points, PtInPolyHandlesNearlyHorizontalEdges) {
    // The slanted edges are more than 100 pixels across per pixel down.
    Polygon sliver;
    // The upper edge moves 200 pixels per row, so on row 1 it is at x = 200, to the right of (100,
    // 1).
    sliver.addPart({{0, 0}, {400, 2}, {0, 4}}, Rect{0, 0, 401, 5});
    EXPECT_EQ(sliver.hit(100, 1), 1);
    EXPECT_EQ(sliver.hit(300, 0), 0);
}

TEST(Points, PtInPolyRejectsMissingTables) {
    EXPECT_EQ(gwgxPtInPoly(gwgxPackPoint(1, 1), 0, nullptr, nullptr, 1, 1), 0);
    const PolyPart part{0, 2, Rect{0, 0, 10, 10}};
    EXPECT_EQ(gwgxPtInPoly(gwgxPackPoint(1, 1), 1, &part, nullptr, 1, 1), 0);
    const uint32_t vertices[3] = {};
    EXPECT_EQ(gwgxPtInPoly(gwgxPackPoint(1, 1), -1, &part, vertices, 1, 1), 0);
}

TEST(Points, OvalPtGivesTheHalfWidthArcOnY) {
    const Rect r{0, 0, 20, 10};
    Point out{9, 9};
    gwgxOvalPt(&r, 90, &out);
    // 31 is the whole part of 20 * pi / 2 = 31.4. out starts as (9, 9), so the 0 in x shows that
    // both fields are written.
    EXPECT_EQ(out, (Point{0, 31}));
    gwgxOvalPt(&r, 0, &out);
    EXPECT_EQ(out, (Point{0, 0}));
}

}  // namespace
