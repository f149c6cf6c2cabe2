/*
 * Checks how 8 x 8 one-bit patterns are chosen, defined, copied and drawn, and how a port's clip
 * is set. Patterns live in a table of 32 slots that ports can share or copy, and the setup starts
 * a display whose port uses the shared table. Tests define patterns from small hand-made image
 * blocks and read the table back. The span filler tests set pen, back colour, pattern and raster
 * op on an off-screen surface, fill a rect and compare its pixels.
 */
#include "graphics/patterns.h"

#include <vector>

#include "frontend/graphics_bringup.h"
#include "graphics/builtins.h"
#include "graphics/clipping.h"
#include "graphics/pen.h"
#include "graphics/regions.h"
#include "graphics/span_fillers.h"
#include "graphics_fixture.h"
#include "surface.h"

namespace {

class PatternsTest : public GraphicsTest {
protected:
    void SetUp() override {
        // The base setup runs first, then the display is started, so port() has a current port to
        // return in every test.
        GraphicsTest::SetUp();
        startDisplay(32, 24);
    }
    GrafPort* port() { return g_Graphics.currentPort; }
};

// A 1-bit image block of the given rows, each rowBytes bytes.
std::vector<uint8_t> oneBitImage(uint16_t width, uint16_t height, uint16_t rowBytes, std::vector<uint8_t> rows,
                                 uint16_t bits = 1) {
    // The header is six 16-bit words; rowBytes and bits are taken as given, so a test can also
    // build a block that does not fit its own header.
    std::vector<uint8_t> block(12);
    const uint16_t header[6] = {width, height, 0, rowBytes, bits, 1};
    std::memcpy(block.data(), header, 12);
    block.insert(block.end(), rows.begin(), rows.end());
    return block;
}

const ImageBlock* asImage(const std::vector<uint8_t>& block) {
    // Points into the vector, which must stay alive while the pattern call reads it.
    return reinterpret_cast<const ImageBlock*>(block.data());
}

// Reads exactly 8 bytes, one per row, which fits patterns stored as 8 x 8 at one bit per pixel.
std::vector<uint8_t> rowsOf(const Pattern* p) { return std::vector<uint8_t>(p->rows, p->rows + 8); }

TEST_F(PatternsTest, PenBackAndAlignIndices) {
    gwgxPenPattern(2);
    EXPECT_EQ(port()->penPattern, 2);
    EXPECT_TRUE(port()->penFlags & kPenPatterned);
    // Choosing pattern 1 clears the flag, so the pen then counts as plain.
    gwgxPenPattern(1);
    EXPECT_EQ(port()->penPattern, 1);
    EXPECT_FALSE(port()->penFlags & kPenPatterned);
    // Indices outside 0 to 31 are ignored, and the earlier choice stays.
    gwgxPenPattern(32);
    gwgxPenPattern(-1);
    EXPECT_EQ(port()->penPattern, 1);
    gwgxBackPattern(31);
    gwgxBackPattern(32);
    EXPECT_EQ(port()->backPattern, 31);
    // Alignments are stored as bytes, so 260 wraps to 260 - 256 = 4.
    gwgxAlignPattern(4, 3, 260);
    gwgxAlignPattern(32, 1, 1);
    EXPECT_EQ(port()->patterns->alignX[4], 3);
    EXPECT_EQ(port()->patterns->alignY[4], 4);  // a byte
}

TEST_F(PatternsTest, DefinedPatternsAreEightByEight) {
    // Slots below 8 are always the built-ins.
    const std::vector<uint8_t> stripes = oneBitImage(8, 8, 1, {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0});
    gwgxDefinePattern(5, asImage(stripes));
    EXPECT_EQ(port()->patterns->entries[5], builtinPattern(5));

    struct Case {
        std::vector<uint8_t> image;
        std::vector<uint8_t> rows;  // empty: refused
    };
    // An empty row list means refusal: the last three images have eight bits per pixel, no width,
    // and one byte for a row of 16 pixels. In the 4 x 2 image the bits 0001 repeat to 0x11 and
    // 0110 to 0x66.
    const std::vector<Case> cases = {
        {stripes, {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0}},
        // 4 x 2 repeats across and down.
        {oneBitImage(4, 2, 1, {0x01, 0x06}), {0x11, 0x66, 0x11, 0x66, 0x11, 0x66, 0x11, 0x66}},
        // A wider image keeps its first eight columns; a taller one its first eight rows.
        {oneBitImage(16, 9, 2, {0x81, 0xFF, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0}),
         {0x81, 2, 3, 4, 5, 6, 7, 8}},
        {oneBitImage(8, 8, 1, std::vector<uint8_t>(64, 1), 8), {}},
        {oneBitImage(0, 8, 1, std::vector<uint8_t>(8, 1)), {}},
        {oneBitImage(16, 1, 1, {0xFF}), {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Null puts the built-in back, so a refused image is not mistaken for the pattern of the
        // previous case.
        gwgxDefinePattern(8, nullptr);
        gwgxDefinePattern(8, asImage(cases[i].image));
        const Pattern* p = port()->patterns->entries[8];
        if (cases[i].rows.empty()) {
            EXPECT_EQ(p, builtinPattern(8)) << "case " << i;
            continue;
        }
        // Whatever the size of the source, the stored pattern has the same fixed header.
        EXPECT_EQ(p->header.width, 8);
        EXPECT_EQ(p->header.height, 8);
        EXPECT_EQ(p->header.rowBytes, 1);
        EXPECT_EQ(p->header.bitsPerPixel, 1);
        EXPECT_EQ(rowsOf(p), cases[i].rows) << "case " << i;
    }
    gwgxDefinePattern(8, nullptr);
    EXPECT_EQ(port()->patterns->entries[8], builtinPattern(8));
}

TEST_F(PatternsTest, PrivateTables) {
    const std::vector<uint8_t> dots = oneBitImage(8, 8, 1, {1, 0, 0, 0, 0, 0, 0, 0});
    gwgxDefinePattern(8, asImage(dots));
    gwgxDefinePattern(12, asImage(dots));
    gwgxAlignPattern(12, 5, 6);
    gwgxAlignPattern(3, 1, 1);
    PatternTable* shared = port()->patterns;

    Surface other(4, 4, 24);
    // The pattern calls act on the current port, so the surface's port has to be chosen before its
    // table is replaced.
    gwgxSetPort(&other.port);
    // Passing a table gives the port a new one made from it; the table passed in is not adopted.
    gwgxPortPattern(shared);
    PatternTable* own = other.port.patterns;
    ASSERT_NE(own, shared);
    // Slots 0 to 8 are the built-ins; 9 to 31 copies of the table's patterns and alignments.
    EXPECT_EQ(own->entries[8], builtinPattern(8));
    // The alignment of slot 3 was 1 in the shared table but starts at 0 here, as slots below 9 are
    // not copied.
    EXPECT_EQ(own->alignX[3], 0);
    // A different address with equal rows: the pattern itself is copied, so changing one table
    // leaves the other alone.
    EXPECT_NE(own->entries[12], shared->entries[12]);
    EXPECT_EQ(rowsOf(own->entries[12]), rowsOf(shared->entries[12]));
    EXPECT_EQ(own->alignX[12], 5);
    EXPECT_EQ(own->alignY[12], 6);
    EXPECT_EQ(own->entries[20], builtinPattern(20));
    // A pattern defined into the private table stays there.
    gwgxDefinePattern(20, asImage(dots));
    EXPECT_EQ(shared->entries[20], builtinPattern(20));
    // A new private table from the port's own, then back to the shared one.
    gwgxPortPattern(own);
    EXPECT_NE(other.port.patterns, own);
    EXPECT_EQ(rowsOf(other.port.patterns->entries[20]), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    gwgxPortPattern(nullptr);
    EXPECT_EQ(other.port.patterns, shared);
}

TEST_F(PatternsTest, ClipRectAndRegion) {
    Surface small(10, 6, 24);
    gwgxSetPort(&small.port);
    small.port.portRect = Rect{-4, -2, 40, 30};
    gwgxClipRect(nullptr);
    // With no rect, the clip takes its left and top from the port rect and its right and bottom
    // from the 10 x 6 bitmap, the smaller of the two.
    EXPECT_EQ(small.port.clipRect, (Rect{-4, -2, 10, 6}));
    const Rect inside{1, 2, 5, 5};
    gwgxClipRect(&inside);
    EXPECT_EQ(small.port.clipRect, inside);

    Region* region = gwgxCreateRegion(8);
    gwgxClipRegion(region);
    EXPECT_EQ(small.port.clipRegion, region);
    EXPECT_TRUE(small.port.flags & kPortClipToRegion);
    // Null also clears the flag; a flag left set without a region would stop drawing.
    gwgxClipRegion(nullptr);
    EXPECT_FALSE(small.port.flags & kPortClipToRegion);
    graphicsFree(region);

    EXPECT_EQ(PointInPortRect(&small.port, &inside), 1);
    // Moves the rect's left edge from 1 to bitmap x = -1, and the answer turns to 0.
    small.port.position = Point{-2, 0};
    EXPECT_EQ(PointInPortRect(&small.port, &inside), 0);
    // A rect without width is refused even though it lies on the bitmap.
    const Rect empty{3, 3, 3, 4};
    small.port.position = Point{0, 0};
    EXPECT_EQ(PointInPortRect(&small.port, &empty), 0);
}

// Three different colours, so a pixel shows whether it took the pen, took the back colour or was
// left alone.
constexpr uint32_t kPen = 0xFFFFFF, kBack = 0x000080, kUnder = 0x555555;

struct FillerCase {
    const char* name;
    uint16_t backPattern;
    int16_t op;
    std::vector<std::string> picture;  // 'P' pen, 'B' back, '.' unchanged
};

std::vector<std::string> lettersOf(const Surface& s, uint32_t pen, uint32_t back) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.height(); ++y) {
        std::string row;
        for (int x = 0; x < s.width(); ++x) {
            const uint32_t v = s.at(x, y);
            // A colour that is neither pen nor back counts as unchanged.
            row += v == pen ? 'P' : v == back ? 'B' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(PatternsTest, EraseFillerLoops) {
    // Below op 16, set bits take the pen and clear bits the back colour. From op 16 on, set bits
    // take the back colour and clear bits leave the pixel alone, so the checkerboard row BPBP
    // becomes .B.B.
    const std::vector<FillerCase> cases = {
        {"pattern 1 opaque", 1, 0, {"PPPP", "PPPP"}},      {"pattern 1 from op 16", 1, 16, {"BBBB", "BBBB"}},
        {"pattern 0 from op 16", 0, 16, {"....", "...."}}, {"pattern 0 opaque", 0, 3, {"BBBB", "BBBB"}},
        {"checkerboard opaque", 3, 0, {"BPBP", "PBPB"}},   {"checkerboard from op 20", 3, 20, {".B.B", "B.B."}},
    };
    for (const FillerCase& c : cases) {
        Surface s(4, 2, 24);
        s.fill([](int, int) { return kUnder; });
        s.port.penColor = kPen;
        s.port.backColor = kBack;
        s.port.backPattern = c.backPattern;
        s.port.rasterOp = c.op;
        const Rect all{0, 0, 4, 2};
        // Takes the pattern from the port's backPattern; only the rect is passed in.
        gwgxEraseSpan24(&s.port, &all);
        EXPECT_EQ(lettersOf(s, kPen, kBack), c.picture) << c.name;
    }
}

TEST_F(PatternsTest, FillStartsAtTheAlignedPatternRowOnEveryDepth) {
    // Pattern row r has its bit r and bit 7 set, so every row tells its number.
    const std::vector<uint8_t> diagonal = oneBitImage(8, 8, 1, {0x81, 0x82, 0x84, 0x88, 0x90, 0xA0, 0xC0, 0x80});
    // Defined through the display's port, and found by the surfaces below because their ports use
    // the same table.
    gwgxDefinePattern(9, asImage(diagonal));
    for (uint16_t depth : {8, 16, 24}) {
        // Larger than 8 in both directions, so the pattern has to wrap inside the rect.
        Surface s(9, 10, depth);
        s.port.penColor = 1;
        s.port.backColor = 2;
        const Rect all{0, 0, 9, 10};
        gwgxFillSpan24(&s.port, &all, 9, 1, 3);
        for (int y = 0; y < 10; ++y) {
            // Skips the 12 header bytes. With a row offset of 3, y = 0 uses row 3 and y = 5 wraps
            // to row 0.
            const uint8_t bits = diagonal[12 + ((3 + y) & 7)];
            for (int x = 0; x < 9; ++x) {
                // The column offset of 1 shifts the bits: on row 3, 0x88, bits 3 and 7 land at x =
                // 2 and x = 6.
                const bool set = (bits >> ((x + 1) & 7)) & 1;
                EXPECT_EQ(s.at(x, y), set ? 1u : 2u) << depth << " bits at " << x << "," << y;
            }
        }
    }
    // From op 16 patterns 0 and 1 only paint their set bits in the back colour.
    Surface t(3, 1, 24);
    t.fill([](int, int) { return kUnder; });
    t.port.rasterOp = 16;
    t.port.backColor = kBack;
    const Rect all{0, 0, 3, 1};
    // Pattern 0 has no set bits, so nothing is painted; pattern 1 has them all and fills the rect.
    gwgxFillSpan24(&t.port, &all, 0, 0, 0);
    EXPECT_EQ(t.at(1, 0), kUnder);
    gwgxFillSpan24(&t.port, &all, 1, 0, 0);
    EXPECT_EQ(t.at(1, 0), kBack);
    // Indices outside the table draw nothing.
    t.port.rasterOp = 0;
    gwgxFillSpan24(&t.port, &all, 32, 0, 0);
    EXPECT_EQ(t.at(1, 0), kBack);
}

TEST_F(PatternsTest, PaintFillerOnlyBlackensOrLightsBlack) {
    Surface s(10, 10, 24);
    s.fill([](int, int) { return kUnder; });
    s.port.penPattern = 3;
    const Rect all{0, 0, 10, 10};
    s.port.rasterOp = 0;
    gwgxPaintSpan24(&s.port, &all);
    // Op 0 changes nothing, since no pixel of the surface is black yet.
    EXPECT_EQ(s.pixels(), std::vector<uint32_t>(100, kUnder));
    s.port.rasterOp = 7;
    gwgxPaintSpan24(&s.port, &all);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The checkerboard is 0xAA on even rows and its inverse on odd ones. With op 7, set
            // bits keep the pixel and clear bits turn it black.
            const bool set = (0xAA >> (x & 7) & 1) == ((y & 1) == 0);
            EXPECT_EQ(s.at(x, y), set ? kUnder : 0u) << x << "," << y;
        }
    // Op 17 lights the set bits that fall on black pixels.
    s.port.rasterOp = 17;
    s.port.penColor = kPen;
    // Pattern 1 sets every bit, so the black pixels left by the op 7 pass are all reached; this
    // step depends on that pass.
    s.port.penPattern = 1;
    gwgxPaintSpan24(&s.port, &all);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_NE(s.at(x, y), 0u);
    // Other depths draw nothing.
    Surface indices(4, 4, 8);
    indices.port.rasterOp = 7;
    indices.port.penPattern = 0;
    gwgxPaintSpan24(&indices.port, &all);
    EXPECT_EQ(indices.pixels(), std::vector<uint32_t>(16, 0));
}

}  // namespace
