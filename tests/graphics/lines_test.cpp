/*
 * Draws lines and single pixels through the pen calls and compares the set of painted pixels with
 * a list or a formula. The pen calls act on the current port, so a test first starts a display or
 * initialises its own port, then moves the pen and draws. Pen location, dash position and dirty
 * rect carry over from one line to the next, which is why tests clear the bitmap and the dirty
 * rect between cases. Covered are thin and thick lines, dashes, clipping by rect, region and
 * bitmap, and the raster ops at three depths.
 */
#include "graphics/lines.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "frontend/graphics_bringup.h"
#include "graphics/pen.h"
#include "graphics/raster_ops.h"
#include "graphics/regions.h"
#include "graphics_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every non-zero pixel of the port's bitmap, as (x, y).
Pixels painted(const GrafPort& port) {
    // Positions are bitmap ones, not local ones, which matters for a port whose position is moved.
    // Zero counts as unpainted, so a test must draw with a pen that leaves non-zero pixels.
    Pixels set;
    for (int y = 0; y < port.bitmap->height; ++y)
        for (int x = 0; x < port.bitmap->width; ++x)
            if (gwgxPortGetPixel(&port, x, y) != 0) set.insert({x, y});
    return set;
}

// Gives tests a display with a plain white pen, and clears its pixels between cases.
class LinesTest : public GraphicsTest {
protected:
    GrafPort* screen(int32_t width = 32, int32_t height = 32, int32_t depth = 24) {
        startDisplay(width, height, depth);
        GrafPort* port = g_Graphics.currentPort;
        gwgxPenNormal();
        // White is set after the pen reset, so painted() sees what is drawn.
        gwgxPenColor(0xFFFFFF);
        return port;
    }

    // The move sets the start, and the line call leaves the pen at the end point.
    void line(int x0, int y0, int x1, int y1) {
        gwgxMoveTo(x0, y0);
        gwgxLineTo(x1, y1);
    }

    void clearDisplay() {
        const Bitmap& b = *g_Graphics.displayBitmap;
        // Clears the bitmap as one run from rows[0]. The dirty rect and the dash position are left
        // as they are, so tests that need them fresh reset them separately.
        std::memset(b.rows[0], 0, size_t(b.rowBytes) * b.height);
    }
};

TEST_F(LinesTest, ThinLinesInEveryOctant) {
    struct Case {
        int x0, y0, x1, y1;
        Pixels expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},          // flat, down
        {0, 3, 3, 2, {{0, 3}, {1, 3}, {2, 2}, {3, 2}}},          // flat, up
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},          // steep, right
        {3, 0, 2, 3, {{3, 0}, {3, 1}, {2, 2}, {2, 3}}},          // steep, left
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},          // diagonal
        {0, 5, 4, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}}},  // horizontal
        {5, 0, 5, 2, {{5, 0}, {5, 1}, {5, 2}}},                  // vertical
        {5, 5, 5, 5, {{5, 5}}},                                  // one pixel
    };
    GrafPort* port = screen();
    for (const Case& c : cases) {
        // Both directions must give the same pixels. From (0, 0) to (3, 1) the exact y at x = 1 is
        // 0.33 and at x = 2 is 0.67, so the step down falls between them either way.
        for (bool reversed : {false, true}) {
            clearDisplay();
            if (reversed)
                line(c.x1, c.y1, c.x0, c.y0);
            else
                line(c.x0, c.y0, c.x1, c.y1);
            EXPECT_EQ(painted(*port), c.expected)
                << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << (reversed ? " reversed" : "");
            EXPECT_EQ(port->penLocation,
                      reversed ? (Point{int16_t(c.x0), int16_t(c.y0)}) : (Point{int16_t(c.x1), int16_t(c.y1)}));
        }
    }
}

TEST_F(LinesTest, LinesReportTheirRectOnTheDisplayOnly) {
    screen();
    line(0, 0, 3, 1);
    // Right and bottom are exclusive: pixels 0 to 3 across and 0 to 1 down give 4 and 2.
    EXPECT_EQ(g_DirtyRect, (DirtyRect{0, 0, 4, 2}));
    // Reset by hand so that the next check sees the second line alone.
    g_DirtyRect = DirtyRect{};
    gwgxMoveTo(20, 20);
    // Relative to the pen, so the end is (16, 22), and the rect has to be put in order because the
    // line runs leftwards.
    gwgxLineRel(-4, 2);
    EXPECT_EQ(g_DirtyRect, (DirtyRect{16, 20, 21, 23}));
    EXPECT_EQ(gwgxGetPixel(16, 22), 0xFFFFFFu);

    g_DirtyRect = DirtyRect{};
    OwnedBitmap offscreen(8, 8, 24);
    GrafPort port;
    // From here the pen calls work on this port, whose bitmap is not the display's.
    gwgxInitPort(&port);
    port.bitmap = &offscreen.bitmap;
    gwgxPenColor(0xFFFFFF);
    line(0, 0, 3, 1);
    gwgxSetPixel(5, 5);
    EXPECT_TRUE(dirtyIsEmpty());
    // Four pixels of the line and the single one at (5, 5).
    EXPECT_EQ(painted(port).size(), 5u);
}

TEST_F(LinesTest, ThickPenSweepsItsSquare) {
    GrafPort* port = screen();
    gwgxPenSize(3, 3);  // half size trunc(3 x 1.414) / 2 = 2
    line(10, 10, 20, 10);
    Pixels expected;
    // The square reaches from 2 before the centre to 1 after it, so y runs from 8 to 11 and x from
    // 8 to 20 + 1.
    for (int y = 8; y <= 11; ++y)
        for (int x = 8; x <= 21; ++x) expected.insert({x, y});
    EXPECT_EQ(painted(*port), expected);
    // The reported rect goes one pixel further than the paint at the right and bottom: 20 + 3 = 23
    // and 10 + 3 = 13.
    EXPECT_EQ(g_DirtyRect, (DirtyRect{8, 8, 23, 13}));

    // Vertical and diagonal sweeps cover the band the square passes over and
    // stay inside the touched rect.
    struct Case {
        int x0, y0, x1, y1;
    };
    for (const Case c :
         {Case{10, 20, 10, 10}, Case{5, 5, 20, 20}, Case{20, 5, 5, 20}, Case{5, 20, 20, 5}, Case{20, 20, 5, 5}}) {
        clearDisplay();
        g_DirtyRect = DirtyRect{};
        line(c.x0, c.y0, c.x1, c.y1);
        const Pixels got = painted(*port);
        const int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        for (int i = 0; i <= steps; ++i) {
            // The cases are vertical or exactly diagonal, so the division leaves no remainder:
            // from (20, 5) to (5, 20), step 1 is (19, 6).
            const int x = c.x0 + (c.x1 - c.x0) * i / steps, y = c.y0 + (c.y1 - c.y0) * i / steps;
            EXPECT_TRUE(got.count({x, y})) << "centre " << x << "," << y;
        }
        // The same reach of 2 before and 1 after, measured from the line's outermost ends,
        // whatever the direction.
        for (const auto& [x, y] : got) {
            EXPECT_GE(x, std::min(c.x0, c.x1) - 2);
            EXPECT_LE(x, std::max(c.x0, c.x1) + 1);
            EXPECT_GE(y, std::min(c.y0, c.y1) - 2);
            EXPECT_LE(y, std::max(c.y0, c.y1) + 1);
        }
        EXPECT_EQ(g_DirtyRect, (DirtyRect{std::min(c.x0, c.x1) - 2, std::min(c.y0, c.y1) - 2, std::max(c.x0, c.x1) + 3,
                                          std::max(c.y0, c.y1) + 3}));
    }
}

TEST_F(LinesTest, ThickLineWithEqualEndsDrawsNothing) {
    GrafPort* port = screen();
    gwgxPenSize(2, 2);
    gwgxPenDash(4);
    gwgxMoveTo(3, 3);
    gwgxSetPixel(0, 0);  // moves the dash on
    gwgxLineTo(6, 6);
    clearDisplay();
    // A value in mid-segment, so that the rewind checked below can be told from a dash left alone.
    port->dashRemaining = 2;
    gwgxLineTo(6, 6);
    EXPECT_TRUE(painted(*port).empty());
    EXPECT_EQ(port->penLocation, (Point{6, 6}));
    // Nothing is painted, yet the dash goes back to the start of its first segment, with 7 steps
    // left.
    EXPECT_EQ(port->dashSegment, 0);
    EXPECT_EQ(port->dashRemaining, 7);
}

TEST_F(LinesTest, ClippedPixelsStillStepTheDash) {
    GrafPort* port = screen();
    gwgxPenDash(4);
    // The line starts 10 pixels before the clip, so its dash is already under way when it becomes
    // visible.
    port->clipRect = Rect{10, 0, 32, 32};
    line(0, 0, 27, 0);
    Pixels expected;
    for (int x = 10; x <= 12; ++x) expected.insert({x, 0});  // 7-13 counting from 1, cut at 10
    // The dash alternates in runs of 7: x 6 to 12 is drawn, 13 to 19 is a gap and 20 to 26 is
    // drawn. If clipped pixels did not count, these runs would shift.
    for (int x = 20; x <= 26; ++x) expected.insert({x, 0});
    EXPECT_EQ(painted(*port), expected);

    // One pixel outside the clip changes nothing but steps the dash.
    clearDisplay();
    g_DirtyRect = DirtyRect{};
    gwgxMoveTo(0, 1);
    // Read after the move, so the difference below is the step of the one pixel call.
    const uint16_t before = port->dashRemaining;
    gwgxSetPixel(2, 1);
    EXPECT_TRUE(painted(*port).empty());
    EXPECT_EQ(port->dashRemaining, before - 1);
    // The pixel is reported as touched even though the clip kept it from being drawn.
    EXPECT_EQ(g_DirtyRect, (DirtyRect{2, 1, 3, 2}));
}

TEST_F(LinesTest, ClipRegionLetsOnlyItsRectsThrough) {
    GrafPort* port = screen();
    const Rect rects[2] = {Rect{2, 0, 5, 32}, Rect{8, 0, 10, 32}};
    Region* region = gwgxRectListToRegion(2, rects);
    port->clipRegion = region;
    port->flags |= kPortClipToRegion;
    line(0, 4, 15, 4);
    // Right edges are exclusive, so the rects let x 2 to 4 and 8 to 9 through.
    EXPECT_EQ(painted(*port), (Pixels{{2, 4}, {3, 4}, {4, 4}, {8, 4}, {9, 4}}));
    // The flag without a region draws nothing.
    clearDisplay();
    port->clipRegion = nullptr;
    line(0, 4, 15, 4);
    EXPECT_TRUE(painted(*port).empty());
    // Freed after the port has dropped its pointer.
    graphicsFree(region);
}

TEST_F(LinesTest, PortsMovedOverSmallBitmapsStayOnThem) {
    screen();
    OwnedBitmap small(6, 4, 8);
    GrafPort port;
    gwgxInitPort(&port);
    port.bitmap = &small.bitmap;
    port.position = Point{-3, 2};  // local (0, 0) lies at bitmap (-3, 2)
    port.clipRect = Rect{-100, -100, 100, 100};
    gwgxPenColor(0);
    port.penColor = 1;
    // The slanted lines start and end well outside the 6 x 4 bitmap, so they cross its edges at
    // many points.
    for (int y = -10; y < 10; ++y) {
        gwgxMoveTo(-20, y);
        gwgxLineTo(20, y + 3);
    }
    gwgxPenSize(5, 5);
    gwgxMoveTo(-20, -20);
    gwgxLineTo(20, 20);
    // Local points below 0 are never drawn, and every pixel written lies on
    // the bitmap.
    const Pixels got = painted(port);
    // Without this the loop below could pass with no pixel painted at all.
    EXPECT_FALSE(got.empty());
    for (const auto& [x, y] : got) {
        EXPECT_LT(x, 3) << "local x below 0";
        // Local row 0 is bitmap row 2, so rows 0 and 1 stay empty.
        EXPECT_GE(y, 2) << "local y below 0";
    }
    // Reading off the bitmap gives 0, and the address call gives null there.
    EXPECT_EQ(gwgxGetPixel(100, 100), 0u);
    EXPECT_EQ(gwgxGetPixelAddress(-4, 0), nullptr);
    // The position is added to the local point: (3, -2) becomes bitmap (0, 0), and (5, 1) becomes
    // (2, 3). Unlike drawing, this accepts a negative local y as long as the result is on the
    // bitmap.
    EXPECT_EQ(gwgxGetPixelAddress(3, -2), small.bitmap.rows[0]);
    EXPECT_EQ(gwgxGetPixelAddress(5, 1), small.bitmap.rows[3] + 2);
}

TEST_F(LinesTest, EveryRasterOpOnEachDepth) {
    struct Case {
        int32_t op;
        uint32_t pen, target, expected8, expected16, expected24;
    };
    // Pen 0xCC on target 0xAA, back colour 0x01.
    std::vector<Case> cases;
    // The results of ops 0 to 15. The bits of 0xCC and 0xAA cover the four pairings of pen and
    // target bit, so the ops give 16 different bytes: op 1 is OR with 0xEE, op 2 is XOR with 0x66,
    // op 7 is AND with 0x88.
    const uint8_t boolean[16] = {0xCC, 0xEE, 0x66, 0x22, 0x33, 0xBB, 0x99, 0x88,
                                 0x00, 0xDD, 0xAA, 0x44, 0xFF, 0x77, 0x55, 0x11};
    // The ops work bit by bit, so repeated input bytes give repeated results: 0x66 becomes 0x6666
    // at 16 bits and 0x666666 at 24.
    auto widen = [](uint32_t v8, uint32_t mask) {
        // The bytes of the 8-bit truth table, repeated over the depth's mask.
        return (v8 | v8 << 8 | v8 << 16) & mask;
    };
    for (int32_t op = 0; op < 38; ++op) {
        uint32_t r;
        if (op < 16)
            r = boolean[op];
        else if (op < 32)
            r = (op == 24 || op == 26) ? 0xAA : boolean[op - 16];
        else
            r = 0xCC;
        cases.push_back({op, 0xCC, 0xAA, r, widen(r, 0xFFFF), widen(r, 0xFFFFFF)});
    }
    // Op numbers outside the known range behave like op 0 and store the pen.
    for (int32_t op : {-3, 40}) cases.push_back({op, 0xCC, 0xAA, 0xCC, 0xCCCC, 0xCCCCCC});
    for (uint16_t depth : {8, 16, 24}) {
        screen(4, 4, depth);
        GrafPort* port = g_Graphics.currentPort;
        const uint32_t mask = gwgxDepthMask(depth);
        for (const Case& c : cases) {
            port->penColor = widen(c.pen, mask);
            // Kept different from the pen colour, since from op 16 on a pen equal to it would draw
            // nothing.
            port->backColor = 0x01;
            port->rasterOp = int16_t(c.op);
            // Stores the target directly, without the raster op, so the next call is the one being
            // tested.
            gwgxPortSetPixel(port, 1, 1, widen(c.target, mask));
            gwgxSetPixel(1, 1);
            const uint32_t expected = depth == 8 ? c.expected8 : depth == 16 ? c.expected16 : c.expected24;
            EXPECT_EQ(gwgxGetPixel(1, 1), expected) << "op " << c.op << " at " << depth << " bits";
        }
        // From 16 on, the back colour is never drawn.
        port->penColor = port->backColor = widen(0xCC, mask);
        for (int32_t op : {16, 32, 36}) {
            port->rasterOp = int16_t(op);
            gwgxPortSetPixel(port, 1, 1, 0);
            gwgxSetPixel(1, 1);
            EXPECT_EQ(gwgxGetPixel(1, 1), 0u) << "op " << op;
        }
        // A zero pen colour is a transparent source for 16..31.
        port->penColor = 0;
        port->backColor = 1;
        // Op 20 inverts the pen like op 4, so a zero pen would give all ones if it were not
        // skipped.
        port->rasterOp = 20;
        gwgxPortSetPixel(port, 1, 1, 5);
        gwgxSetPixel(1, 1);
        EXPECT_EQ(gwgxGetPixel(1, 1), 5u);
        resetGraphicsState();
    }
}

TEST_F(LinesTest, PlotPixelAndPlotPen) {
    GrafPort* port = screen(8, 8);
    port->clipRect = Rect{0, 0, 2, 2};
    // The caller's in-clip flag stands in for the clip rect, but not for the bitmap.
    gwgxPlotPixel(port, 5, 5, 1);
    gwgxPlotPixel(port, 6, 6, 0);
    gwgxPlotPixel(port, 50, 5, 1);
    EXPECT_EQ(painted(*port), (Pixels{{5, 5}}));
    port->clipRect = Rect{0, 0, 8, 8};
    gwgxMoveTo(0, 7);
    gwgxPlotPen(port, 3, 7);
    EXPECT_EQ(port->penLocation, (Point{0, 7})) << "the pen does not move";
    // Four new pixels, (0, 7) to (3, 7), and the earlier one at (5, 5).
    EXPECT_EQ(painted(*port).size(), 5u);
    Rect touched{};
    gwgxPenSize(3, 3);
    gwgxDrawLine(port, 4, 0, &touched);
    // The rect holds both ends, (0, 7) and (4, 0), widened by 2 on each side, and it is not cut to
    // the bitmap. The dirty rect adds 3 at the right and bottom instead.
    EXPECT_EQ(touched, (Rect{-2, -2, 6, 9}));
    // Unlike gwgxPlotPen, this call moves the pen to the end of the line.
    EXPECT_EQ(port->penLocation, (Point{4, 0}));
}

}  // namespace
