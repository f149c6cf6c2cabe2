/*
 * Sets the pen state of the current port and checks the fields it leaves, then draws lines and
 * single pixels and reads them back to see dashes and patterns. The setters take no port, so a
 * test first starts a display or calls portOfDepth(). Colours are packed for the depth of the
 * port's bitmap at the time of the call, so the bitmap has to be in place by then. The dash table
 * is shared between ports, while the position within a dash belongs to the port.
 */
#include "graphics/pen.h"

#include "graphics/lines.h"
#include "graphics/palette.h"
#include "graphics_fixture.h"

namespace {

class PenTest : public GraphicsTest {
protected:
    // A port over an off-screen bitmap of the given depth, made current.
    GrafPort* portOfDepth(uint16_t depth) {
        // The assignment frees the bitmap of an earlier call. gwgxInitPort() makes port_ current,
        // and the bitmap is attached after it so that the setters find the wanted depth.
        bitmap_ = std::make_unique<OwnedBitmap>(32, 4, depth);
        gwgxInitPort(&port_);
        port_.bitmap = &bitmap_->bitmap;
        return &port_;
    }

    GrafPort port_{};
    std::unique_ptr<OwnedBitmap> bitmap_;
};

TEST_F(PenTest, ColoursArePackedForTheDepth) {
    startDisplay(32, 32);
    // The high bytes count: entry 1 is 0x123456 and entry 2 is white. At depth 8 a colour packs to
    // the index of its exact match, or to 0 without one.
    const uint16_t colours[] = {0, 0, 0, 0x1200, 0x3400, 0x5600, 0xFF00, 0xFF00, 0xFF00};
    gwgxWritePalette(0, 0, 2, colours);
    struct Case {
        uint16_t depth;
        uint32_t colour, packed;
    };
    // Depth 16 keeps five bits of each component: 0xF80810 gives 31, 1 and 2, packed as 31 << 10 |
    // 1 << 5 | 2 = 0x7C22.
    const Case cases[] = {
        {24, 0xFFFFFF, 0xFFFFFF}, {24, 0x123456, 0x123456}, {16, 0xFFFFFF, 0x7FFF}, {16, 0xF80810, 0x7C22},
        {8, 0x123456, 1},         {8, 0xFFFFFF, 2},         {8, 0x123457, 0},  // not in the palette
    };
    for (const Case& c : cases) {
        portOfDepth(c.depth);
        gwgxPenColor(c.colour);
        gwgxBackColor(c.colour);
        gwgxPenMask(c.colour);
        gwgxPenHighlight(c.colour);
        EXPECT_EQ(port_.penColor, c.packed) << c.depth << " " << std::hex << c.colour;
        EXPECT_EQ(port_.backColor, c.packed);
        EXPECT_EQ(gwgxGetPenMask(), c.packed);
        EXPECT_EQ(gwgxGetPenHighlight(), c.packed);
        // This has to come last, since it also overwrites the pen colour.
        EXPECT_EQ(gwgxPenColor(0), c.packed) << "a setter returns the previous value";
    }
    // Any other depth keeps the field as it was.
    portOfDepth(24);
    port_.penColor = 0xABCDEF;
    Bitmap odd = *port_.bitmap;
    odd.bitsPerPixel = 32;
    port_.bitmap = &odd;
    gwgxPenColor(0x123456);
    EXPECT_EQ(port_.penColor, 0xABCDEFu);
}

TEST_F(PenTest, PenNormalResetsOnlyThePen) {
    startDisplay(32, 32);
    GrafPort* port = g_Graphics.currentPort;
    // The fields are moved off their defaults first, so that one the reset misses shows up.
    // Location, mask, highlight and text face are expected to survive it.
    gwgxMoveTo(7, 9);
    gwgxPenColor(0x123456);
    gwgxBackColor(0x654321);
    gwgxPenMask(0x111111);
    gwgxPenHighlight(0x222222);
    gwgxPenSize(4, 5);
    gwgxHidePen();
    EXPECT_EQ(gwgxRasterOp(7), 0);
    EXPECT_EQ(gwgxRasterOp(7), 7);
    port->penPattern = 9;
    gwgxPenCap(3);
    gwgxPenDash(5);
    gwgxDashStyle(1);
    port->textFace = 0x80;
    gwgxPenNormal();
    EXPECT_EQ(port->penColor, 255u) << "stored as given";
    EXPECT_EQ(port->backColor, 0u);
    EXPECT_EQ(port->penWidth, 0);
    EXPECT_EQ(port->penHeight, 0);
    EXPECT_EQ(port->penHidden, 0);
    EXPECT_EQ(port->rasterOp, 0);
    EXPECT_EQ(port->penPattern, 1);
    EXPECT_EQ(port->penCap, 0);
    EXPECT_EQ(port->penFlags, 0);
    EXPECT_EQ(port->dashIndex, 0);
    EXPECT_EQ(port->dashSegment, 0);
    EXPECT_EQ(port->dashRemaining, 1);
    EXPECT_EQ(port->penLocation, (Point{7, 9}));
    EXPECT_EQ(port->penMask, 0x111111u);
    EXPECT_EQ(port->penHighlight, 0x222222u);
    EXPECT_EQ(port->textFace, 0x80);
}

TEST_F(PenTest, PenLocationAndQueries) {
    startDisplay(32, 32);
    gwgxMoveTo(-5, 10);
    gwgxMoveRel(2, -12);
    EXPECT_EQ(gwgxQueryX(), -3);
    EXPECT_EQ(gwgxQueryY(), -2);
    int32_t x = 0, y = 0;
    gwgxQueryPosn(&x, &y);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, -2);
    gwgxShowPen();
    gwgxShowPen();
    EXPECT_EQ(g_Graphics.currentPort->penHidden, 2);
}

TEST_F(PenTest, DashSelectionAndStyle) {
    startDisplay(32, 32);
    GrafPort* port = g_Graphics.currentPort;
    gwgxPenDash(4);
    EXPECT_EQ(port->dashIndex, 4);
    EXPECT_EQ(port->penFlags & kPenDashed, kPenDashed);
    // Choosing a dash also reloads the pixels left in its segment. The bad choices below keep the
    // earlier dash, while 0, the solid pen, clears the flag.
    EXPECT_EQ(port->dashRemaining, 7);
    for (int32_t bad : {8, -1}) {
        gwgxPenDash(bad);
        EXPECT_EQ(port->dashIndex, 4);
        EXPECT_EQ(port->penFlags & kPenDashed, kPenDashed);
    }
    gwgxPenDash(0);
    EXPECT_EQ(port->penFlags & kPenDashed, 0);
    gwgxDashStyle(1);
    EXPECT_EQ(port->penFlags & kPenDashStyle1, kPenDashStyle1);
    gwgxDashStyle(2);
    EXPECT_EQ(port->penFlags & kPenDashStyle1, kPenDashStyle1);
    gwgxDashStyle(0);
    EXPECT_EQ(port->penFlags & kPenDashStyle1, 0);
}

TEST_F(PenTest, DefinedDashesAreSharedAndRestored) {
    startDisplay(32, 32);
    GrafPort other;
    gwgxInitPort(&other);
    // Even with no current port a definition reaches the other port, because that port points to
    // the shared table.
    gwgxSetPort(nullptr);
    uint8_t segments[] = {2, 3, 4};
    const DashEntry definition{3, 9, segments};
    gwgxDefineDash(0, &definition);
    EXPECT_EQ(g_Graphics.dashTable.entries[0].count, 1) << "the solid pen can't be redefined";
    gwgxDefineDash(2, &definition);
    segments[0] = 99;  // the table holds its own copy
    const DashEntry& entry = other.dashTable->entries[2];
    EXPECT_EQ(entry.count, 3);
    EXPECT_EQ(entry.extra, 9);
    EXPECT_EQ(entry.segments[0], 2);
    const DashEntry empty{0, 0, segments};
    gwgxDefineDash(2, &empty);
    EXPECT_EQ(entry.count, 3) << "a count of 0 changes nothing";
    gwgxDefineDash(2, nullptr);
    EXPECT_EQ(entry.count, 2);
    EXPECT_EQ(entry.segments[0], 48);
    gwgxDefineDash(8, &definition);
    gwgxDefineDash(3, &definition);  // left defined: the reset frees it
}

// Which of the first n pixels of row 0 a horizontal line from x = 0 changed.
std::string rowPattern(const GrafPort& port, int n, int y = 0) {
    std::string s;
    for (int x = 0; x < n; ++x) {
        const uint32_t v = gwgxPortGetPixel(&port, x, y);
        // 0 is tested first, so a pen colour of 0 would read as untouched. 'b' is any other
        // colour, such as the back colour in a gap.
        s += v == 0 ? '.' : v == port.penColor ? '#' : 'b';
    }
    return s;
}

TEST_F(PenTest, DashedLinesSkipTheirGaps) {
    startDisplay(40, 4);
    GrafPort* port = g_Graphics.currentPort;
    gwgxPenNormal();
    gwgxPenColor(0xFFFFFF);
    // The dash starts with 7 left, yet the first gap is 6 pixels long: the seventh pixel already
    // belongs to the next segment.
    gwgxPenDash(4);
    gwgxMoveTo(0, 0);
    gwgxLineTo(27, 0);
    // Pixels 1-6 skipped, 7-13 drawn, 14-20 skipped, 21-27 drawn, 28 skipped.
    EXPECT_EQ(rowPattern(*port, 28), "......#######.......#######.");
    // Gaps take the back pattern's colour with style 1.
    gwgxBackColor(0x0000FF);
    gwgxDashStyle(1);
    gwgxMoveTo(0, 1);
    gwgxLineTo(27, 1);
    EXPECT_EQ(rowPattern(*port, 28, 1), "bbbbbb#######bbbbbbb#######b");
}

TEST_F(PenTest, DashPhaseCarriesAcrossLines) {
    startDisplay(40, 4);
    GrafPort* port = g_Graphics.currentPort;
    gwgxPenNormal();
    gwgxPenColor(0xFFFFFF);
    gwgxPenDash(4);
    gwgxMoveTo(0, 0);
    gwgxLineTo(9, 0);  // ends inside a drawn stretch
    EXPECT_EQ(rowPattern(*port, 10), "......####");
    gwgxMoveTo(0, 1);  // restarts the segment, not the phase
    // The drawn stretch that row 0 ended in starts over with 7 left: six pixels drawn, seven
    // skipped, then one drawn.
    gwgxLineTo(13, 1);
    EXPECT_EQ(rowPattern(*port, 14, 1), "######.......#");
}

TEST_F(PenTest, RedefiningADashInUseWraps) {
    startDisplay(40, 4);
    GrafPort* port = g_Graphics.currentPort;
    gwgxPenNormal();
    gwgxPenColor(0xFFFFFF);
    gwgxPenDash(6);  // 8 segments
    // Segment 6 exists among 8 but not among the 2 defined below, so the definition has to bring
    // the current port back into range.
    port->dashSegment = 6;
    port->dashRemaining = 1;
    uint8_t segments[] = {2, 0};  // a length of 0 counts as 1
    const DashEntry definition{2, 0, segments};
    gwgxDefineDash(6, &definition);
    EXPECT_LT(port->dashSegment, 2);
    // One round of the new dash is 2 + 1 = 3 pixels, so five pixels run past its end and must
    // wrap.
    gwgxSetPixel(0, 0);
    gwgxSetPixel(1, 0);
    gwgxSetPixel(2, 0);
    gwgxSetPixel(3, 0);
    gwgxSetPixel(4, 0);
    EXPECT_LT(port->dashSegment, 2);
    // Another port sharing the table, stopped at a segment past the new count.
    GrafPort other = *port;
    other.dashSegment = 7;
    // With one pixel left, the next one must step on from an index that the shorter dash lacks.
    other.dashRemaining = 1;
    gwgxSetPort(&other);
    gwgxSetPixel(0, 1);
    EXPECT_LT(other.dashSegment, 2);
}

TEST_F(PenTest, PatternColourReadsByteXBitY) {
    startDisplay(16, 8);
    GrafPort* port = g_Graphics.currentPort;
    gwgxPenColor(0xFFFFFF);
    gwgxBackColor(0x0000FF);
    port->penPattern = 3;  // rows 0xAA, 0x55, ...: bit y of byte x
    for (int y = 0; y < 2; ++y) {
        gwgxMoveTo(0, y);
        gwgxLineTo(15, y);
    }
    // Row 0 tests bit 0, which is clear in 0xAA (back colour) and set in 0x55 (pen colour). Row 1
    // tests bit 1, which swaps the two.
    EXPECT_EQ(rowPattern(*port, 16, 0), "b#b#b#b#b#b#b#b#");
    EXPECT_EQ(rowPattern(*port, 16, 1), "#b#b#b#b#b#b#b#b");
    // The table's alignment moves the pattern.
    port->patterns->alignX[3] = 1;
    EXPECT_EQ(gwgxPatternColor(port, 0, 0, 3), 0xFFFFFFu);
    port->patterns->alignX[3] = 0;
    EXPECT_EQ(gwgxPenPatternColor(port, 0, 0), 0x0000FFu);
    port->penPattern = 0;
    EXPECT_EQ(gwgxPenPatternColor(port, 1, 0), 0x0000FFu);
    EXPECT_EQ(gwgxPatternColor(port, 1, 0, 40), port->penColor) << "an index past the table";
}

}  // namespace
