#include "graphics/raster_ops.h"

#include <vector>

#include "graphics/palette.h"
#include "graphics_fixture.h"

namespace {

using RasterOpsTest = GraphicsTest;

// Source 0xCC onto target 0xAA, the classic truth table of the sixteen codes.
constexpr uint8_t kBoolean[16] = {0xCC, 0xEE, 0x66, 0x22, 0x33, 0xBB, 0x99, 0x88,
                                  0x00, 0xDD, 0xAA, 0x44, 0xFF, 0x77, 0x55, 0x11};

// What one 8-bit copy of source onto 0xAA leaves, for every code.
uint8_t copied8(int32_t op, uint8_t source, uint8_t key = 0x00) {
    uint8_t target = 0xAA;
    gwgxBlit8To8(op, &target, &source, 1, 1, 0, 0, key, 0);
    return target;
}

TEST(RasterOps, EveryCodeOnOnePixel) {
    for (int32_t op = 0; op < 16; ++op) {
        EXPECT_EQ(copied8(op, 0xCC), kBoolean[op]) << "op " << op;
        // The transparent forms skip a zero source pixel and 24 and 26 never draw.
        EXPECT_EQ(copied8(op + 16, 0x00), 0xAA) << "op " << op + 16;
        const uint8_t expected = (op == 8 || op == 10) ? 0xAA : kBoolean[op];
        EXPECT_EQ(copied8(op + 16, 0xCC), expected) << "op " << op + 16;
    }
    EXPECT_EQ(copied8(32, 0xCC, 0xCC), 0xAA);  // the key colour is skipped
    EXPECT_EQ(copied8(32, 0xCC, 0x11), 0xCC);
    EXPECT_EQ(copied8(34, 0xCC, 0xCC), 0xCC);  // only the key colour is copied
    EXPECT_EQ(copied8(34, 0xCC, 0x11), 0xAA);
    for (int32_t op : {33, 35, 36, 37, 38, 100, -1}) EXPECT_EQ(copied8(op, 0xCC, 0x11), 0xAA) << "op " << op;
}

TEST(RasterOps, PerPixelCombiners) {
    for (int32_t op = 0; op < 16; ++op) EXPECT_EQ(gwgxRopPixel(op, 0xCC, 0xAA, 0xFF), kBoolean[op]) << op;
    EXPECT_EQ(gwgxRopPixel(4, 0x0000CC, 0, 0xFFFFFF), 0xFFFF33u);
    EXPECT_EQ(gwgxRopPixel(40, 0x1234CC, 0xAA, 0xFFFF), 0x34CCu);
    EXPECT_EQ(gwgxRopPixelTransparent(18, 0xCC, 0xAA, 0xFF), 0x66u);
    EXPECT_EQ(gwgxRopPixelTransparent(18, 0x00, 0xAA, 0xFF), 0xAAu);
    EXPECT_EQ(gwgxRopPixelTransparent(24, 0xCC, 0xAA, 0xFF), 0xAAu);
    EXPECT_EQ(gwgxRopPixelTransparent(26, 0xCC, 0xAA, 0xFF), 0xAAu);
    EXPECT_EQ(gwgxRopPixelTransparent(32, 0xCC, 0xAA, 0xFF), 0xCCu);
}

TEST(RasterOps, Op15ChangesEveryRowOf24BitRect) {
    // 2 x 3 pixels inside a 4-pixel-wide target.
    std::vector<uint8_t> source(2 * 3 * 3, 0x0F), target(4 * 3 * 3, 0x33);
    gwgxBlit24To24(15, target.data(), source.data(), 2, 3, 0, 2, 0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(target[(y * 4 + x) * 3 + c], x < 2 ? uint8_t(~0x33 & ~0x0F) : 0x33) << x << "," << y;
}

class KernelDepths : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // Entry 0 is a visible colour, so the zero test of 16..31 shows it reads the index.
        g_PaletteColorTable[0][0] = 0x10;
        g_PaletteColorTable[0][1] = 0x20;
        g_PaletteColorTable[0][2] = 0x30;
        g_PaletteColorTable[7][0] = 0x33;  // blue
        g_PaletteColorTable[7][1] = 0x22;  // green
        g_PaletteColorTable[7][2] = 0x11;  // red
        const uint16_t colours[] = {0x3000, 0x2000, 0x1000, 0, 0, 0, 0x1100, 0x2200, 0x3300};
        gwgxWritePalette(0, 0, 2, colours);
    }
};

TEST_F(KernelDepths, ConvertsBetweenDepths) {
    // 8 to 24 through the palette colour table.
    uint8_t index = 7, rgb[3] = {};
    gwgxBlit8To24(0, rgb, &index, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(rgb[0], 0x33);
    EXPECT_EQ(rgb[2], 0x11);
    // 24 to 8 through the palette index: entry 2 is red 0x11, green 0x22, blue 0x33.
    const uint8_t bgr[3] = {0x33, 0x22, 0x11}, absent[3] = {1, 2, 3};
    uint8_t out = 0xEE;
    gwgxBlit24To8(0, &out, bgr, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(out, 2);
    gwgxBlit24To8(0, &out, absent, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(out, 0);
    // 16 to 24 and back: each 5-bit channel in the top bits of its byte.
    const uint16_t word = (0x1F << 10) | (0x01 << 5) | 0x10;
    gwgxBlit16To24(0, rgb, reinterpret_cast<const uint8_t*>(&word), 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(rgb[2], 0xF8);
    EXPECT_EQ(rgb[1], 0x08);
    EXPECT_EQ(rgb[0], 0x80);
    uint16_t back = 0;
    gwgxBlit24To16(0, reinterpret_cast<uint8_t*>(&back), rgb, 1, 1, 0, 0, 0, 0);
    EXPECT_EQ(back, word);
    EXPECT_EQ(gwgxBlitKernel(8, 16, false), nullptr);
    EXPECT_EQ(gwgxBlitKernel(16, 8, true), nullptr);
    EXPECT_EQ(gwgxBlitKernel(1, 24, false), nullptr);
}

TEST_F(KernelDepths, TransparentCodesTestTheRawSource) {
    // Index 0 has a colour, but op 16 still leaves the target where the index is 0.
    const uint8_t indices[2] = {0, 7};
    uint8_t target[6] = {1, 1, 1, 1, 1, 1};
    gwgxBlit8To24(16, target, indices, 2, 1, 0, 0, 0, 0);
    EXPECT_EQ(target[0], 1);
    EXPECT_EQ(target[3], 0x33);
    // From 24 bits the zero test is on the colour 0x000000.
    const uint8_t colours[6] = {0, 0, 0, 0, 0, 1};
    uint8_t target24[6] = {9, 9, 9, 9, 9, 9};
    gwgxBlit24To24(16, target24, colours, 2, 1, 0, 0, 0, 0);
    EXPECT_EQ(target24[0], 9);
    EXPECT_EQ(target24[5], 1);
}

TEST(RasterOps, KeyColourCopies24Bit) {
    // Magenta, grey, magenta.
    const uint8_t source[9] = {0xFF, 0x00, 0xFF, 0x80, 0x80, 0x80, 0xFF, 0x00, 0xFF};
    uint8_t skip[9] = {}, only[9] = {};
    gwgxBlit24To24(32, skip, source, 3, 1, 0, 0, 0xFF00FF, 0);
    gwgxBlit24To24(34, only, source, 3, 1, 0, 0, 0xFF00FF, 0);
    EXPECT_EQ(std::vector<uint8_t>(skip, skip + 9), (std::vector<uint8_t>{0, 0, 0, 0x80, 0x80, 0x80, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(only, only + 9),
              (std::vector<uint8_t>{0xFF, 0x00, 0xFF, 0, 0, 0, 0xFF, 0x00, 0xFF}));
}

TEST(RasterOps, KeyColourRunsKeepRowsAndSkips) {
    // Rows of 13 pixels whose drawn runs start and end at either edge, with
    // padding after each row of source and target that must stay as it is.
    constexpr int32_t w = 13, h = 5, sSkip = 2, tSkip = 3;
    constexpr uint32_t key = 0x010101;
    std::vector<uint8_t> source(size_t((w + sSkip) * h * 3)), target(size_t((w + tSkip) * h * 3));
    uint32_t seed = 7;
    for (size_t i = 0; i < source.size(); i += 3) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t colour = (seed >> 16) % 5 < 2 ? key : (seed >> 8) & 0xFFFFFF;
        Pixel24::store(&source[i], colour);
    }
    for (size_t i = 0; i < target.size(); ++i) target[i] = uint8_t(i * 7);
    std::vector<uint8_t> expected = target;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t colour = Pixel24::load(&source[size_t(((w + sSkip) * y + x) * 3)]);
            if (colour != key) Pixel24::store(&expected[size_t(((w + tSkip) * y + x) * 3)], colour);
        }
    gwgxBlit24To24(32, target.data(), source.data(), w, h, sSkip, tSkip, key, 0);
    EXPECT_EQ(target, expected);
}

// A 6x6 key background holding a 4x4 square of value v; op 36 copies it with
// highlight h on its border.
template <typename Pixel>
void checkHighlightSquare() {
    constexpr uint32_t key = 0x1, value = 0x5, highlight = 0x9, untouched = 0x7;
    std::vector<uint8_t> source(36 * Pixel::bytes), target(36 * Pixel::bytes);
    for (int i = 0; i < 36; ++i) {
        const int x = i % 6, y = i / 6;
        Pixel::store(&source[i * Pixel::bytes], (x >= 1 && x <= 4 && y >= 1 && y <= 4) ? value : key);
        Pixel::store(&target[i * Pixel::bytes], untouched);
    }
    const BlitKernel kernel = gwgxBlitKernel(Pixel::bits, Pixel::bits, false);
    kernel(36, target.data(), source.data(), 6, 6, 0, 0, key, highlight);
    for (int i = 0; i < 36; ++i) {
        const int x = i % 6, y = i / 6;
        const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
        const bool border = inside && (x == 1 || x == 4 || y == 1 || y == 4);
        EXPECT_EQ(Pixel::load(&target[i * Pixel::bytes]), !inside  ? untouched
                                                          : border ? highlight
                                                                   : value)
            << Pixel::bits << " bits at " << x << "," << y;
    }
    // The backward kernel draws nothing for 36.
    std::vector<uint8_t> before = target;
    gwgxBlitKernel(Pixel::bits, Pixel::bits, true)(36, &target[35 * Pixel::bytes], &source[35 * Pixel::bytes], 6, 6, 0,
                                                   0, key, highlight);
    EXPECT_EQ(target, before);
}

TEST(RasterOps, HighlightCopyOutlinesRuns) {
    checkHighlightSquare<Pixel24>();
    checkHighlightSquare<Pixel16>();
    // Other kernels do nothing for 36.
    uint8_t target = 0xAA, source = 0x05;
    gwgxBlit8To8(36, &target, &source, 1, 1, 0, 0, 0x01, 0x09);
    EXPECT_EQ(target, 0xAA);
}

TEST(RasterOps, BackwardCopyWithinOneRow) {
    // Moving pixels 0..4 one place right within the same row, as an
    // overlapping copy does: the backward kernel starts at the last column.
    for (int32_t op : {0, 2, 16}) {
        std::vector<uint8_t> row = {1, 2, 3, 4, 5, 6, 7, 8};
        std::vector<uint8_t> expected = row;
        const std::vector<uint8_t> copy = row;
        for (int i = 0; i < 5; ++i) {
            uint8_t t = copy[i + 1];
            gwgxBlit8To8(op, &t, &copy[i], 1, 1, 0, 0, 0, 0);
            expected[i + 1] = t;
        }
        gwgxBlit8To8Back(op, &row[5], &row[4], 5, 1, 0, 0, 0, 0);
        EXPECT_EQ(row, expected) << "op " << op;
    }
    // Rows: bottom-up backward copy of a 2x2 block one pixel right and down
    // in a 4x4 bitmap gives the same as a copy through a temporary.
    std::vector<uint8_t> bitmap(16), expected(16);
    for (int i = 0; i < 16; ++i) bitmap[i] = expected[i] = uint8_t(i + 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) expected[(y + 1) * 4 + x + 1] = uint8_t(y * 4 + x + 1);
    // Start at the bottom-right pixel of both rects; skip w - W = -2.
    gwgxBlit8To8Back(0, &bitmap[2 * 4 + 2], &bitmap[1 * 4 + 1], 2, 2, 2 - 4, 2 - 4, 0, 0);
    EXPECT_EQ(bitmap, expected);
}

TEST_F(RasterOpsTest, InvertBitmapRect) {
    struct Case {
        uint16_t depth;
        bool changes;
    };
    for (const Case c : {Case{8, true}, Case{16, false}, Case{24, true}}) {
        OwnedBitmap owned(4, 3, c.depth);
        GrafPort port{};
        port.bitmap = &owned.bitmap;
        const Rect rect{2, 1, 10, 10};  // reaches past the bitmap, which cuts it
        gwgxInvertBitmapRect(&port, &rect);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool inside = c.changes && x >= 2 && y >= 1;
                EXPECT_EQ(gwgxPortGetPixel(&port, x, y), inside ? gwgxDepthMask(c.depth) : 0u)
                    << c.depth << " bits at " << x << "," << y;
            }
    }
}

}  // namespace
