/*
 * Draws ovals, round rects, patterns, regions, polygons, frames, scrolled rects and flood fills,
 * and compares the resulting pixels with small pictures or with a formula per pixel. Most tests
 * draw on a surface made by the fixture, which becomes the current port, so drawing goes to the
 * surface made last. Tests of the reported dirty rect use the screen port instead. Erasing leaves
 * kInk on a fresh 24-bit surface, and inverting turns its white into 0, so picture(kInk) and
 * picture(0) show what was covered.
 */
#include "graphics/shapes.h"

#include <memory>
#include <vector>

#include "frontend/graphics_bringup.h"
#include "graphics/patterns.h"
#include "graphics/pen.h"
#include "graphics/polygon_fill.h"
#include "graphics/regions.h"
#include "graphics_fixture.h"
#include "surface.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kInk = 0x204060;

class ShapesTest : public GraphicsTest {
protected:
    // The base class is set up first, as startDisplay builds on it. The 64 by 48 screen size is
    // what the region test's overhanging rect relies on.
    void SetUp() override {
        GraphicsTest::SetUp();
        startDisplay(64, 48);
    }

    // A white surface made current, erasing in kInk.
    Surface& surface(uint16_t width, uint16_t height, uint16_t depth = 24) {
        // Held by pointer, so a surface stays at its address when the vector grows, and references
        // and the current port remain valid.
        surfaces_.push_back(std::make_unique<Surface>(width, height, depth));
        Surface& s = *surfaces_.back();
        // At depth 8 the pixels are single bytes, so the fill and back colour use one-byte values
        // instead of the 24-bit colours.
        s.fill([depth](int, int) { return depth == 8 ? 0xFFu : kWhite; });
        s.port.backColor = depth == 8 ? 0x11 : kInk;
        gwgxSetPort(&s.port);
        return s;
    }

private:
    std::vector<std::unique_ptr<Surface>> surfaces_;
};

uint32_t packed(int32_t x, int32_t y) { return gwgxPackPoint(x, y); }

TEST_F(ShapesTest, SmallOvals) {
    struct Case {
        Rect rect;
        std::vector<std::string> picture;
    };
    // The expected circle is symmetric around row 5 and reaches row 10, one row more than the
    // rect's height, which is why the surfaces have 12 rows.
    const std::vector<Case> cases = {
        {{0, 0, 10, 10},
         {"...####...", "..######..", ".########.", "##########", "##########", "##########", "##########",
          "##########", ".########.", "..######..", "...####...", ".........."}},
        // Only the height sets the radius: a wide rect gives the same circle around its middle.
        {{0, 0, 20, 10},
         {"........####........", ".......######.......", "......########......", ".....##########.....",
          ".....##########.....", ".....##########.....", ".....##########.....", ".....##########.....",
          "......########......", ".......######.......", "........####........", "...................."}},
    };
    for (const Case& c : cases) {
        // Erasing and inverting cover the same pixels, each inverted once.
        Surface& erased = surface(c.rect.right, 12);
        gwgxEraseOval(&c.rect);
        EXPECT_EQ(erased.picture(kInk), c.picture);
        // Inverting shows double drawing, which erasing hides: a pixel inverted twice is white
        // again and would appear as a dot.
        Surface& inverted = surface(c.rect.right, 12);
        gwgxInvertOval(&c.rect);
        EXPECT_EQ(inverted.picture(0), c.picture);
    }
    // Empty and null rects draw nothing.
    Surface& s = surface(8, 8);
    const Rect empty{2, 2, 2, 6};
    gwgxEraseOval(&empty);
    gwgxInvertOval(nullptr);
    EXPECT_EQ(s.pixels(), std::vector<uint32_t>(64, kWhite));
}

TEST_F(ShapesTest, SmallRoundRects) {
    const Rect rect{0, 0, 10, 8};
    // As with the ovals, the shape reaches the row at rect.bottom: rows 0 to 8 are drawn for a
    // height of 8, and row 9 stays white.
    const std::vector<std::string> picture = {".########.", "##########", "##########", "##########", "##########",
                                              "##########", "##########", "##########", ".########.", ".........."};
    Surface& erased = surface(10, 10);
    gwgxEraseRoundRect(&rect, 4, 4);
    EXPECT_EQ(erased.picture(kInk), picture);
    Surface& inverted = surface(10, 10);
    gwgxInvertRoundRect(&rect, 4, 4);
    EXPECT_EQ(inverted.picture(0), picture);
    // Corners of a larger radius.
    Surface& round = surface(12, 12);
    const Rect big{0, 0, 12, 10};
    gwgxInvertRoundRect(&big, 8, 8);
    EXPECT_EQ(round.picture(0),
              (std::vector<std::string>{"...######...", ".##########.", "############", "############", "############",
                                        "############", "############", "############", "############", ".##########.",
                                        "...######...", "............"}));
}

TEST_F(ShapesTest, FilledShapesAnchorThePatternAtTheirRect) {
    // A pattern whose set bit moves one column to the right on each row.
    const std::vector<uint8_t> diagonal = {8, 0, 8, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 2, 4, 8, 16, 32, 64, 128};
    gwgxDefinePattern(10, reinterpret_cast<const ImageBlock*>(diagonal.data()));
    // The two origins differ in both directions modulo 8, so a pattern anchored at the port
    // instead of the rect would fail the formula below.
    const Rect shapes[] = {{3, 2, 15, 12}, {5, 1, 17, 13}};
    for (int kind = 0; kind < 3; ++kind) {
        Surface& s = surface(20, 16);
        s.port.penColor = kInk;
        // Clear pattern bits are drawn in a colour other than white, so that each drawn pixel can
        // be told from an untouched one.
        s.port.backColor = 0x000001;
        const Rect& r = shapes[kind % 2];
        if (kind == 0) gwgxFillOval(&r, 10);
        if (kind == 1) gwgxFillRoundRect(&r, 6, 6, 10);
        if (kind == 2) {
            s.port.clipRect = Rect{7, 4, 20, 16};  // the clip does not move the pattern
            gwgxFillRect(&r, 10);
        }
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) {
                if (s.at(x, y) == kWhite) continue;
                ++drawn;
                // Counted from the rect's corner, a pixel is set where column and row agree modulo
                // 8. For the rect at (3,2) that holds at (3,2), (4,3) and (11,2).
                const bool set = ((x - r.left) & 7) == ((y - r.top) & 7);
                EXPECT_EQ(s.at(x, y), set ? kInk : 0x000001u) << "shape " << kind << " at " << x << "," << y;
            }
        // The loop skips white pixels, so without this count a shape that drew nothing would pass.
        EXPECT_GT(drawn, 40) << "shape " << kind;
    }
}

TEST_F(ShapesTest, RectOperationsClipRecordAndReport) {
    // Erasing a rect half outside the clip erases the inside half but reports the whole rect.
    GrafPort* screen = g_Graphics.screenPort;
    gwgxSetPort(screen);
    screen->clipRect = Rect{0, 0, 10, 48};
    const Rect half{5, 2, 15, 6};
    gwgxEraseRect(&half);
    EXPECT_EQ(g_DirtyRect, (DirtyRect{5, 2, 15, 6}));
    // A new back colour makes the second erase visible: column 9 is the last one inside the clip
    // and changes, column 10 keeps its 0.
    screen->backColor = 0x123456;
    gwgxEraseRect(&half);
    EXPECT_EQ(gwgxPortGetPixel(screen, 9, 3), 0x123456u);
    EXPECT_EQ(gwgxPortGetPixel(screen, 10, 3), 0u);

    // While a region is recorded the rect operations draw nothing.
    Surface& s = surface(8, 8);
    s.port.rasterOp = 7;
    s.port.penPattern = 0;
    // Between open and close the paint call adds its rect to the recording, and the pixels checked
    // afterwards are still white.
    gwgxOpenRegion();
    const Rect r{1, 2, 4, 5};
    gwgxPaintRect(&r);
    Region* recorded = gwgxCloseRegion();
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(gwgxRegionRectCount(recorded), 1);
    EXPECT_EQ(*recorded->first, r);
    graphicsFree(recorded);
    EXPECT_EQ(s.pixels(), std::vector<uint32_t>(64, kWhite));
    // Painting with op 7 and pattern 0 blackens the rect.
    gwgxPaintRect(&r);
    EXPECT_EQ(s.at(1, 2), 0u);
    EXPECT_EQ(s.at(4, 2), kWhite);

    // Region clipping: only the pieces inside the region rects.
    Surface& clipped = surface(8, 4);
    const Rect pieces[] = {{0, 0, 2, 4}, {5, 1, 8, 2}};
    Region* region = gwgxRectListToRegion(2, pieces);
    clipped.port.clipRegion = region;
    // The test sets the region and the flag together to switch region clipping on.
    clipped.port.flags |= kPortClipToRegion;
    const Rect all{0, 0, 8, 4};
    gwgxInvertRect(&all);
    EXPECT_EQ(clipped.picture(0), (std::vector<std::string>{"##......", "##...###", "##......", "##......"}));
    // A region with nothing in it lets nothing through.
    gwgxNullRegion(region);
    // Emptying the region clears its bounds while the rects stay listed. Had the inversion gone
    // through, (0,0) would have turned from 0 back to white.
    gwgxInvertRect(&all);
    EXPECT_EQ(clipped.at(0, 0), 0u);
    graphicsFree(region);
}

TEST_F(ShapesTest, RegionShapesIgnoreTheClipAndReportNothing) {
    gwgxSetPort(g_Graphics.screenPort);
    g_Graphics.screenPort->clipRect = Rect{0, 0, 1, 1};
    g_Graphics.screenPort->backColor = kInk;
    // The second part overhangs the 64 by 48 screen, so (63,47), the last pixel, checks that
    // drawing runs up to the bitmap's edge.
    const Rect parts[] = {{2, 2, 5, 4}, {60, 40, 70, 50}};
    Region* region = gwgxRectListToRegion(2, parts);
    gwgxEraseRegion(region);
    gwgxInvertRegion(region);
    EXPECT_TRUE(dirtyIsEmpty());
    // Erased to kInk and then inverted once; the one-pixel clip would have kept both calls away
    // from these pixels.
    EXPECT_EQ(gwgxPortGetPixel(g_Graphics.screenPort, 2, 2), kInk ^ 0xFFFFFF);
    EXPECT_EQ(gwgxPortGetPixel(g_Graphics.screenPort, 63, 47), kInk ^ 0xFFFFFF);
    gwgxNullRegion(region);
    gwgxEraseRegion(region);
    graphicsFree(region);
}

TEST_F(ShapesTest, PolygonScanConversion) {
    struct Case {
        const char* name;
        std::vector<uint32_t> vertices;
        std::vector<Rect> rects;
    };
    std::vector<Rect> triangle;
    // The slanted edge runs from (10,0) to (0,10), so row y spans 0 to 10 - y: ten pixels in row
    // 0, one in row 9. The widths differ and each row stays its own rect, while the rectangle's
    // equal rows come back as one.
    for (int16_t y = 0; y < 10; ++y) triangle.push_back(Rect{0, y, int16_t(10 - y), int16_t(y + 1)});
    const std::vector<Case> cases = {
        {"rectangle", {packed(2, 1), packed(8, 1), packed(8, 5), packed(2, 5)}, {{2, 1, 8, 5}}},
        {"triangle", {packed(0, 0), packed(10, 0), packed(0, 10)}, triangle},
        // Too shallow for a slope in hundredths: interpolated exactly.
        {"shallow", {packed(0, 0), packed(250, 2), packed(0, 2)}, {{0, 0, 0, 1}, {0, 1, 125, 2}}},
    };
    for (const Case& c : cases) {
        // Starting from zero is enough because none of the vertices is negative.
        Rect bounds{0, 0, 0, 0};
        for (uint32_t v : c.vertices) {
            const Point p = gwgxUnpackPoint(v);
            bounds.right = std::max(bounds.right, p.x);
            bounds.bottom = std::max(bounds.bottom, p.y);
        }
        // A part names its first and last vertex, both inclusive, hence size minus one.
        const PolyPart part{0, uint16_t(c.vertices.size() - 1), bounds};
        Rect* rects = nullptr;
        int32_t count = 0;
        ASSERT_EQ(gwgxFillPoly(&part, c.vertices.data(), &rects, &count), 1);
        EXPECT_EQ(std::vector<Rect>(rects, rects + count), c.rects) << c.name;
        graphicsFree(rects);
    }
}

TEST_F(ShapesTest, PolygonKeepsTenCrossingsPerRow) {
    // Six teeth: twelve vertical edges cross row 5, left to right in vertex order.
    std::vector<uint32_t> comb = {packed(0, 10)};
    for (int x = 0; x < 12; x += 2) {
        comb.push_back(packed(x, 0));
        comb.push_back(packed(x + 1, 0));
        comb.push_back(packed(x + 1, 9));
        comb.push_back(packed(x + 2, 9));
    }
    // The last tooth has no gap to its right, so its fourth vertex moves back from x = 12 to 11
    // before the outline goes down to the base.
    comb.back() = packed(11, 9);
    comb.push_back(packed(11, 10));
    const PolyPart part{0, uint16_t(comb.size() - 1), Rect{0, 0, 12, 10}};
    Surface& s = surface(12, 10);
    gwgxInvertPoly(1, &part, comb.data());
    // The teeth 0, 2, 4, 6 and 8 are drawn on row 5; the last pair of crossings is dropped.
    EXPECT_EQ(s.picture(0)[5], "#.#.#.#.#...");
}

TEST_F(ShapesTest, PolygonsPaintAndInvertEveryPart) {
    const std::vector<uint32_t> vertices = {packed(1, 1), packed(4, 1), packed(4, 3), packed(1, 3),
                                            packed(6, 2), packed(9, 2), packed(9, 5), packed(6, 5)};
    // Both parts index the one vertex array, 0 to 3 and 4 to 7, and each brings its own bounds.
    const PolyPart parts[2] = {{0, 3, Rect{1, 1, 4, 3}}, {4, 7, Rect{6, 2, 9, 5}}};
    const std::vector<std::string> both = {"..........", ".###......", ".###..###.",
                                           "......###.", "......###.", ".........."};
    Surface& painted = surface(10, 6);
    painted.port.rasterOp = 7;
    painted.port.penPattern = 0;
    gwgxPaintPoly(2, parts, vertices.data());
    EXPECT_EQ(painted.picture(0), both);
    Surface& inverted = surface(10, 6);
    gwgxInvertPoly(2, parts, vertices.data());
    EXPECT_EQ(inverted.picture(0), both);
    // Zero parts must leave the picture alone; another inversion would have turned the shapes
    // white again.
    gwgxInvertPoly(0, parts, vertices.data());
    EXPECT_EQ(inverted.picture(0), both);
}

TEST_F(ShapesTest, Frames) {
    gwgxSetPort(g_Graphics.screenPort);
    const Rect square{0, 0, 3, 3};
    gwgxMoveTo(20, 20);
    gwgxFrameRect(&square);
    int outline = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            if (gwgxPortGetPixel(g_Graphics.screenPort, x, y) == 0xFFFFFF) ++outline;
    // The frame also draws on the right and bottom coordinates, so a 3 by 3 rect has a 4 by 4
    // outline: 16 pixels less the 4 inside. The reported rect is half-open and therefore ends at
    // 4.
    EXPECT_EQ(outline, 12);
    EXPECT_EQ(gwgxPortGetPixel(g_Graphics.screenPort, 1, 1), 0u);
    EXPECT_EQ(g_DirtyRect, (DirtyRect{0, 0, 4, 4}));
    // Framing must not move the pen, which was put at (20,20) beforehand.
    EXPECT_EQ(g_Graphics.screenPort->penLocation, (Point{20, 20}));
    // Cleared so that the check below sees just what the empty frame reports.
    g_DirtyRect = DirtyRect{0, 0, 0, 0};
    const Rect empty{0, 0, 0, 5};
    gwgxFrameRect(&empty);
    EXPECT_TRUE(dirtyIsEmpty());

    // A rounded frame with no corners is the framed rect.
    Surface& s = surface(10, 9);
    s.port.penColor = kInk;
    const Rect r{1, 1, 6, 5};
    gwgxFrameRoundRect(&r, 0, 0);
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 6; ++x)
            EXPECT_EQ(s.at(x, y) == kInk, x == 1 || x == 6 || y == 1 || y == 5) << x << "," << y;
    // With corners the outline leaves them out.
    Surface& rounded = surface(12, 12);
    rounded.port.penColor = kInk;
    const Rect big{1, 1, 10, 10};
    gwgxFrameRoundRect(&big, 6, 6);
    EXPECT_EQ(rounded.at(1, 1), kWhite);
    EXPECT_EQ(rounded.at(1, 5), kInk);
    EXPECT_EQ(rounded.at(5, 1), kInk);
    EXPECT_EQ(rounded.at(10, 10), kWhite);
}

TEST_F(ShapesTest, ScrollRect) {
    struct Case {
        int dx, dy;
    };
    // Shifts in both directions, most of them overlapping the source, where copying in the wrong
    // order would read pixels already overwritten. The shift by 20 leaves the 16-pixel-wide
    // surface entirely, so the whole rect is erased.
    for (const Case c : {Case{0, 0}, Case{2, 1}, Case{-3, 0}, Case{0, -2}, Case{-1, 2}, Case{20, 0}}) {
        Surface& s = surface(16, 12);
        // Each pixel gets its own value, as y stays below 100, so a pixel copied from the wrong
        // place shows up.
        auto original = [](int x, int y) { return uint32_t(x * 100 + y + 1); };
        s.fill(original);
        const Rect r{3, 2, 10, 8};
        gwgxScrollRect(&r, c.dx, c.dy);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inMoved =
                    c.dx || c.dy ? x >= r.left + c.dx && x < r.right + c.dx && y >= r.top + c.dy && y < r.bottom + c.dy
                                 : false;
                const bool inOld = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                // The moved area takes precedence over the old one. For a shift by (2,1), (6,4)
                // holds what was at (4,3), and (3,2), which nothing was moved onto, is erased to
                // kInk.
                const uint32_t expected = inMoved                   ? original(x - c.dx, y - c.dy)
                                          : inOld && (c.dx || c.dy) ? kInk
                                                                    : original(x, y);
                EXPECT_EQ(s.at(x, y), expected) << "by " << c.dx << "," << c.dy << " at " << x << "," << y;
            }
    }
}

TEST_F(ShapesTest, FloodFillsAMaze) {
    // Walls '#', with turns that lead up and down; 'o' cells are not connected.
    const std::vector<std::string> maze = {
        "##############", "#....#.......#", "#.##.#.#####.#", "#.#..#.#ooo#.#", "#.#.##.#####.#",
        "#.#....#.....#", "#.######.#####", "#........#ooo#", "##############",
    };
    Surface& s = surface(14, 9, 8);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 14; ++x) s.set(x, y, maze[y][x] == '#' ? 1 : 0);
    s.port.penColor = 7;
    // The seed lies in the winding corridor, and null bounds let the fill use the whole surface.
    gwgxFloodFill(3, 3, nullptr);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 14; ++x) {
            const char cell = maze[y][x];
            EXPECT_EQ(s.at(x, y), cell == '#' ? 1u : cell == 'o' ? 0u : 7u) << x << "," << y;
        }
    // Seeded on the fill colour, or outside the bounds on any side: nothing.
    const std::vector<uint32_t> filled = s.pixels();
    gwgxFloodFill(3, 3, nullptr);
    const Rect bounds{2, 2, 12, 7};
    // One seed for each side: x = 1 and y = 1 lie before the bounds, while x = 12 and y = 7 are on
    // the exclusive right and bottom edges. The pen changes to 9 so that a fill would alter the
    // saved pixels.
    for (const Point seed : {Point{1, 3}, Point{12, 3}, Point{3, 1}, Point{3, 7}}) {
        s.port.penColor = 9;
        gwgxFloodFill(seed.x, seed.y, &bounds);
    }
    EXPECT_EQ(s.pixels(), filled);
}

TEST_F(ShapesTest, FloodFillReportsWhatItFilled) {
    GrafPort* screen = g_Graphics.screenPort;
    gwgxSetPort(screen);
    const Rect box{10, 5, 20, 9};
    screen->penColor = 0x00FF00;
    gwgxFrameRect(&box);
    // Drops what the frame itself reported, leaving the fill as the sole source of the rect
    // checked next.
    g_DirtyRect = DirtyRect{0, 0, 0, 0};
    screen->penColor = 0x0000FF;
    gwgxFloodFill(12, 7, nullptr);
    // The frame occupies columns 10 and 20 and rows 5 and 9, so the fill covers 11 to 19 by 6 to
    // 8, reported with exclusive ends.
    EXPECT_EQ(g_DirtyRect, (DirtyRect{11, 6, 20, 9}));
    // A large open area needs no deep recursion.
    Surface& big = surface(600, 400);
    big.port.penColor = kInk;
    // Scatters one obstacle pixel in each even column. The seed at (1,1) and the far corner
    // (599,399) are in odd columns, so neither can be an obstacle.
    for (int x = 0; x < 600; x += 2) big.set(x, (x * 7) % 400, 0);
    gwgxFloodFill(1, 1, nullptr);
    EXPECT_EQ(big.at(599, 399), kInk);
}

}  // namespace
