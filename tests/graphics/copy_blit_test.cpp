#include "graphics/copy_blit.h"

#include <functional>
#include <string>
#include <vector>

#include "frontend/graphics_bringup.h"
#include "graphics/palette.h"
#include "graphics/raster_ops.h"
#include "graphics/regions.h"
#include "graphics_fixture.h"
#include "surface.h"

namespace {

class CopyBlitTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        startDisplay(32, 24);
    }
};

// The sixteen boolean operations as the raster op table gives them.
uint32_t booleanOp(int32_t code, uint32_t s, uint32_t d) {
    switch (code) {
        case 0:
            return s;
        case 1:
            return d | s;
        case 2:
            return d ^ s;
        case 3:
            return d & ~s;
        case 4:
            return ~s;
        case 5:
            return d | ~s;
        case 6:
            return d ^ ~s;
        case 7:
            return d & s;
        case 8:
            return 0;
        case 9:
            return ~d | s;
        case 10:
            return d;
        case 11:
            return ~d & s;
        case 12:
            return ~0u;
        case 13:
            return ~d | ~s;
        case 14:
            return ~d;
        default:
            return ~d & ~s;
    }
}

// What one 24-bit source pixel does to one target pixel under an op, for a
// one-row copy (where op 36 outlines every non-key pixel).
uint32_t expected24(int32_t op, uint32_t s, uint32_t d, uint32_t key, uint32_t highlight) {
    if (op >= 0 && op < 16) return booleanOp(op, s, d) & 0xFFFFFF;
    if (op >= 16 && op < 32) return (s == 0 || op == 24 || op == 26) ? d : booleanOp(op - 16, s, d) & 0xFFFFFF;
    if (op == 32) return s != key ? s : d;
    if (op == 34) return s == key ? s : d;
    if (op == 36) return s != key ? highlight : d;
    return d;
}

TEST_F(CopyBlitTest, EveryRasterOpOn24Bit) {
    constexpr uint32_t key = 0xFF00FF, highlight = 0x00FF00;
    const std::vector<uint32_t> source = {0x000000, 0x123456, key, 0xABCDEF, 0xFFFFFF};
    constexpr uint32_t under = 0x0F5AC3;
    for (int32_t op = -1; op <= 38; ++op) {
        Surface from(5, 1, 24), to(5, 1, 24);
        for (int x = 0; x < 5; ++x) {
            from.set(x, 0, source[x]);
            to.set(x, 0, under);
        }
        to.port.rasterOp = int16_t(op);
        to.port.penMask = key;
        to.port.penHighlight = highlight;
        const Rect all{0, 0, 5, 1};
        gwgxCopyBlitGFX(&from.port, &to.port, &all, &all);
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(to.at(x, 0), expected24(op, source[x], under, key, highlight)) << "op " << op << " pixel " << x;
    }
}

TEST_F(CopyBlitTest, EveryDepthPairBothWays) {
    const uint16_t colours[] = {0, 0, 0, 0x1100, 0x2200, 0x3300, 0xF800, 0x0800, 0x8000, 0xFF00, 0xFF00, 0xFF00};
    gwgxWritePalette(0, 0, 3, colours);
    // Source values per depth that all mean the same colours: index 1 is
    // 0x112233, index 2 is 0xF80880 (exact in 5-5-5), index 3 white.
    struct Values {
        uint16_t depth;
        uint32_t values[3];
    };
    const Values kinds[] = {
        {8, {1, 2, 3}},
        {16, {gwgxPack555(0x112233), gwgxPack555(0xF80880), 0x7FFF}},
        {24, {0x112233, 0xF80880, 0xFFFFFF}},
    };
    struct Pair {
        int from, to;
        std::vector<uint32_t> expected;  // empty: no kernel, nothing changes
    };
    const std::vector<Pair> pairs = {
        {0, 0, {1, 2, 3}},
        {0, 2, {0x112233, 0xF80880, 0xFFFFFF}},
        {2, 0, {1, 2, 3}},
        {1, 1, {kinds[1].values[0], kinds[1].values[1], 0x7FFF}},
        {1, 2, {gwgxUnpack555(gwgxPack555(0x112233)), 0xF80880, 0xF8F8F8}},
        {2, 1, {gwgxPack555(0x112233), gwgxPack555(0xF80880), 0x7FFF}},
        {2, 2, {0x112233, 0xF80880, 0xFFFFFF}},
        {0, 1, {}},
        {1, 0, {}},
    };
    for (const Pair& pair : pairs) {
        const Values& in = kinds[pair.from];
        const Values& out = kinds[pair.to];
        Surface from(3, 2, in.depth), to(4, 3, out.depth);
        for (int x = 0; x < 3; ++x) from.set(x, 1, in.values[x]);
        to.fill([](int, int) { return 0x55; });
        const Rect source{0, 1, 3, 2}, target{1, 2, 9, 9};
        gwgxCopyBlitGFX(&from.port, &to.port, &source, &target);
        for (int x = 0; x < 4; ++x) {
            const bool copied = !pair.expected.empty() && x >= 1;
            EXPECT_EQ(to.at(x, 2), copied ? pair.expected[x - 1] : 0x55u)
                << in.depth << " to " << out.depth << " at " << x;
        }
        EXPECT_EQ(to.at(1, 1), 0x55u);
    }
}

// Copies a rect of a patterned surface onto itself shifted by (dx, dy) and
// compares with the same copy made through a separate source.
void checkShiftedCopy(uint16_t depth, int dx, int dy, Region* region = nullptr, int16_t op = 0) {
    Surface surface(12, 10, depth), reference(12, 10, depth), before(12, 10, depth);
    auto value = [](int x, int y) { return uint32_t(x * 16 + y + 1); };
    surface.fill(value);
    reference.fill(value);
    before.fill(value);
    for (Surface* s : {&surface, &reference}) {
        s->port.rasterOp = op;
        if (region) {
            s->port.clipRegion = region;
            s->port.flags |= kPortClipToRegion;
        }
    }
    const Rect source{2, 2, 9, 8};
    const Rect target{int16_t(2 + dx), int16_t(2 + dy), 0, 0};
    gwgxCopyBlitGFX(&surface.port, &surface.port, &source, &target);
    gwgxCopyBlitGFX(&before.port, &reference.port, &source, &target);
    EXPECT_EQ(surface.pixels(), reference.pixels()) << depth << " bits by " << dx << "," << dy;
}

TEST_F(CopyBlitTest, OverlappingCopiesWithinOneBitmap) {
    const int shifts[][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {3, 0}, {-3, 0}, {0, 2}, {0, -2}, {0, 0}};
    for (uint16_t depth : {8, 16, 24})
        for (const auto& s : shifts) checkShiftedCopy(depth, s[0], s[1]);
}

TEST_F(CopyBlitTest, OverlappingCopyThroughSeveralRegionPieces) {
    // Pieces side by side and above each other: each target pixel must come
    // from the source as it was, and be combined once (op 2 is XOR).
    const Rect pieces[] = {{0, 0, 6, 5}, {6, 0, 12, 5}, {0, 5, 12, 10}};
    Region* region = gwgxRectListToRegion(3, pieces);
    const int shifts[][2] = {{1, 0}, {-1, 0}, {2, 1}, {-2, -1}, {0, 1}};
    for (const auto& s : shifts) {
        checkShiftedCopy(24, s[0], s[1], region);
        checkShiftedCopy(8, s[0], s[1], region, 2);
    }
    graphicsFree(region);
}

TEST_F(CopyBlitTest, ClipRectsAndClipRegion) {
    Surface from(10, 10, 24), to(10, 10, 24);
    from.fill([](int x, int y) { return uint32_t(0x100 * (y + 1) + x + 1); });
    to.fill([](int, int) { return 0u; });
    // A source rect partly outside the source clip copies only the inside
    // part, to the matching place; the target clip cuts the rest.
    from.port.clipRect = Rect{2, 0, 10, 10};
    to.port.clipRect = Rect{0, 0, 10, 5};
    const Rect source{0, 3, 4, 6}, target{5, 3, 0, 0};
    gwgxCopyBlitGFX(&from.port, &to.port, &source, &target);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool copied = x >= 7 && x < 9 && y >= 3 && y < 5;
            EXPECT_EQ(to.at(x, y), copied ? from.at(x - 5, y) : 0u) << x << "," << y;
        }

    // Region clipping on the target: only the region's rects change.
    Surface region24(10, 10, 24);
    region24.fill([](int, int) { return 0u; });
    const Rect parts[] = {{0, 0, 3, 10}, {6, 2, 10, 4}};
    Region* region = gwgxRectListToRegion(2, parts);
    region24.port.clipRegion = region;
    region24.port.flags |= kPortClipToRegion;
    from.port.clipRect = Rect{0, 0, 10, 10};
    const Rect whole{0, 0, 10, 10};
    gwgxCopyBlitGFX(&from.port, &region24.port, &whole, &whole);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x < 3 || (x >= 6 && y >= 2 && y < 4);
            EXPECT_EQ(region24.at(x, y), inside ? from.at(x, y) : 0u) << x << "," << y;
        }
    graphicsFree(region);
}

TEST_F(CopyBlitTest, KeyColourCopies) {
    constexpr uint32_t magenta = 0xFF00FF;
    Surface from(4, 1, 24);
    for (int x = 0; x < 4; ++x) from.set(x, 0, x % 2 ? magenta : 0x808080);
    const Rect all{0, 0, 4, 1};
    for (int16_t op : {32, 34}) {
        Surface to(4, 1, 24);
        to.port.rasterOp = op;
        to.port.penMask = magenta;
        gwgxCopyBlitGFX(&from.port, &to.port, &all, &all);
        for (int x = 0; x < 4; ++x) {
            const bool key = x % 2;
            EXPECT_EQ(to.at(x, 0), key == (op == 34) ? from.at(x, 0) : 0u) << "op " << op << " at " << x;
        }
    }
    // On 8 bits the key is a palette index, compared after conversion.
    Surface indices(3, 1, 8), to8(3, 1, 8);
    indices.set(0, 0, 7);
    indices.set(1, 0, 228);
    indices.set(2, 0, 9);
    to8.port.rasterOp = 32;
    to8.port.penMask = 228;
    const Rect three{0, 0, 3, 1};
    gwgxCopyBlitGFX(&indices.port, &to8.port, &three, &three);
    EXPECT_EQ(to8.pixels(), (std::vector<uint32_t>{7, 0, 9}));
}

// Key-colour copies of 24-bit rows of every length against the rule taken
// pixel by pixel: stretches of drawn and of key pixels, pixels that share one
// or two bytes with the key, noise; between bitmaps at a column the rows do
// not share, and within one bitmap shifted either way.
TEST_F(CopyBlitTest, KeyColourRowsOfEveryLengthFollowThePixelRule) {
    constexpr uint32_t key = 0x010101;
    struct Pattern {
        const char* name;
        std::function<uint32_t(int x, int y, uint32_t noise)> value;
    };
    const std::vector<Pattern> patterns = {
        {"a disc", [](int x, int y, uint32_t) { return (x - 30) * (x - 30) + y * y * 40 < 500 ? 0x80C0E0u : key; }},
        {"all key", [](int, int, uint32_t) { return key; }},
        {"none key", [](int x, int, uint32_t) { return uint32_t(0x102030 + x); }},
        {"near the key", [](int x, int, uint32_t) { return x % 3 == 0   ? key
                                                           : x % 3 == 1 ? 0x010102u
                                                                        : 0x020101u; }},
        {"noise", [](int, int, uint32_t noise) { return noise % 3 == 0 ? key : noise & 0xFFFFFF; }},
    };
    uint32_t seed = 12345;
    const auto noise = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const Pattern& pattern : patterns)
        for (int width : {1, 3, 4, 5, 15, 16, 17, 20, 31, 32, 33, 48, 64, 70})
            for (int16_t op : {32, 34}) {
                SCOPED_TRACE(std::string(pattern.name) + ", " + std::to_string(width) + " wide, op " +
                             std::to_string(op));
                Surface from(width, 3, 24), to(width + 7, 3, 24);
                from.fill([&](int x, int y) { return pattern.value(x, y, noise()); });
                to.fill([&](int, int) { return noise() & 0xFFFFFF; });
                std::vector<uint32_t> want = to.pixels();
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x)
                        want[size_t(y * (width + 7) + x + 5)] = expected24(op, from.at(x, y), to.at(x + 5, y), key, 0);
                to.port.rasterOp = op;
                to.port.penMask = key;
                const Rect all{0, 0, int16_t(width), 3}, at{5, 0, 0, 0};
                gwgxCopyBlitGFX(&from.port, &to.port, &all, &at);
                EXPECT_EQ(to.pixels(), want);

                // Within one bitmap every target pixel follows the rule on the
                // pixels as they were before the copy.
                for (int dx : {-5, -1, 1, 4}) {
                    const int side = width + 12;
                    Surface one(side, 2, 24);
                    one.fill([&](int x, int y) { return pattern.value(x, y, noise()); });
                    const std::vector<uint32_t> before = one.pixels();
                    std::vector<uint32_t> shiftedWant = before;
                    for (int y = 0; y < 2; ++y)
                        for (int x = 6; x < 6 + width; ++x)
                            shiftedWant[size_t(y * side + x + dx)] =
                                expected24(op, before[size_t(y * side + x)], before[size_t(y * side + x + dx)], key, 0);
                    one.port.rasterOp = op;
                    one.port.penMask = key;
                    const Rect source{6, 0, int16_t(6 + width), 2}, shifted{int16_t(6 + dx), 0, 0, 0};
                    gwgxCopyBlitGFX(&one.port, &one.port, &source, &shifted);
                    EXPECT_EQ(one.pixels(), shiftedWant) << "shifted by " << dx;
                }
            }
}

TEST_F(CopyBlitTest, HighlightBetweenBitmapsAtOverlappingPlaces) {
    // A picture at (0, 0) of its own bitmap outlined onto (1, 1) of another:
    // the places overlap, but the copies can't disturb each other.
    constexpr uint32_t key = 0x010101, highlight = 0xFF0000;
    Surface picture(4, 4, 24), screen(6, 6, 24);
    picture.fill([](int x, int y) { return (x >= 1 && y >= 1) ? 0x404040u : key; });
    screen.port.rasterOp = 36;
    screen.port.penMask = key;
    screen.port.penHighlight = highlight;
    const Rect source{0, 0, 4, 4}, target{1, 1, 5, 5};
    gwgxCopyBlitGFX(&picture.port, &screen.port, &source, &target);
    EXPECT_EQ(screen.picture(highlight),
              (std::vector<std::string>{"......", "......", "..###.", "..#.#.", "..###.", "......"}));
    EXPECT_EQ(screen.at(3, 3), 0x404040u);
}

TEST_F(CopyBlitTest, NeverWritesPastASmallBitmap) {
    // A port far larger than its 4 x 3 bitmap and moved on it: the copy is
    // cut to both bitmaps.
    Surface big(16, 16, 24), small(4, 3, 24);
    big.fill([](int x, int y) { return uint32_t(x + 16 * y + 1); });
    small.port.portRect = small.port.clipRect = Rect{0, 0, 200, 200};
    small.port.position = Point{-1, 0};  // local (1, 0) is bitmap (0, 0)
    const Rect source{0, 0, 16, 16}, target{0, 0, 0, 0};
    gwgxCopyBlitGFX(&big.port, &small.port, &source, &target);
    // Local (0, 0) lands at bitmap (-1, 0): a copy starting off the bitmap draws nothing.
    EXPECT_EQ(small.pixels(), std::vector<uint32_t>(12, 0));
    const Rect placed{1, 0, 0, 0};
    gwgxCopyBlitGFX(&big.port, &small.port, &source, &placed);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(small.at(x, y), big.at(x, y)) << x << "," << y;
    // The same from a source whose rect runs past its bitmap.
    Surface target4(4, 4, 24);
    small.port.position = Point{0, 0};
    gwgxCopyBlitGFX(&small.port, &target4.port, &source, &target);
    EXPECT_EQ(target4.at(3, 2), small.at(3, 2));
    EXPECT_EQ(target4.at(3, 3), 0u);
}

TEST_F(CopyBlitTest, ReportsWhatItDrawsOnTheDisplay) {
    GrafPort* screen = g_Graphics.screenPort;
    Surface picture(8, 8, 24);
    const Rect source{0, 0, 5, 4}, target{10, 6, 0, 0};
    gwgxCopyBlitGFX(&picture.port, screen, &source, &target);
    EXPECT_EQ(g_DirtyRect, (DirtyRect{10, 6, 15, 10}));
    // Off-screen targets report nothing; nor do an empty rect or a null argument.
    g_DirtyRect = DirtyRect{0, 0, 0, 0};
    gwgxCopyBlitGFX(screen, &picture.port, &source, &target);
    const Rect empty{3, 3, 3, 8};
    gwgxCopyBlitGFX(&picture.port, screen, &empty, &target);
    gwgxCopyBlitGFX(&picture.port, screen, nullptr, &target);
    gwgxCopyBlitGFX(nullptr, screen, &source, &target);
    EXPECT_TRUE(dirtyIsEmpty());
}

TEST_F(GraphicsTest, CopyWithoutAKernelReportsNothing) {
    startDisplay(16, 16, 16);
    Surface indices(8, 8, 8);
    indices.fill([](int, int) { return 5u; });
    const Rect source{0, 0, 4, 4};
    gwgxCopyBlitGFX(&indices.port, g_Graphics.screenPort, &source, &source);
    EXPECT_TRUE(dirtyIsEmpty());
    EXPECT_EQ(gwgxPortGetPixel(g_Graphics.screenPort, 0, 0), 0u);
}

// The mono kernels: one mask row of clear and set pixels onto a row of 0x5A.
TEST(MonoKernels, WhatEachOpDraws) {
    const uint8_t mask[2] = {0, 1};
    constexpr uint32_t pen = 0x0000C3, back = 0x00003C, under = 0x5A;
    struct Case {
        int32_t op;
        bool clearDrawn, setDrawn;
    };
    const Case cases24[] = {{0, true, true},   {16, false, true}, {31, false, true},  {33, false, true},
                            {35, false, true}, {1, false, false}, {32, false, false}, {36, false, false}};
    for (const Case& c : cases24) {
        uint8_t row24[6] = {under, 0, 0, under, 0, 0};
        uint16_t row16[2] = {under, under};
        gwgxBlitMonoTo24(c.op, row24, mask, 2, 1, 0, 0, 0, pen, back);
        gwgxBlitMonoTo16(c.op, reinterpret_cast<uint8_t*>(row16), mask, 2, 1, 0, 0, 0, pen, back);
        EXPECT_EQ(row24[0], c.clearDrawn ? back : under) << "op " << c.op;
        EXPECT_EQ(row24[3], c.setDrawn ? pen : under) << "op " << c.op;
        EXPECT_EQ(row16[0], c.clearDrawn ? back : under) << "op " << c.op;
        EXPECT_EQ(row16[1], c.setDrawn ? pen : under) << "op " << c.op;
    }
    // 8 bits: the other boolean ops combine with the raw mask byte, and 32
    // and 34 copy it by the key.
    for (int32_t op = 1; op < 16; ++op) {
        uint8_t row[2] = {under, under};
        gwgxBlitMonoTo8(op, row, mask, 2, 1, 0, 0, 0, pen, back);
        EXPECT_EQ(row[0], uint8_t(booleanOp(op, 0, under))) << "op " << op;
        EXPECT_EQ(row[1], uint8_t(booleanOp(op, 1, under))) << "op " << op;
    }
    uint8_t keyed[2] = {under, under};
    gwgxBlitMonoTo8(32, keyed, mask, 2, 1, 0, 0, 0, pen, back);
    EXPECT_EQ(keyed[0], under);
    EXPECT_EQ(keyed[1], 1);
    gwgxBlitMonoTo8(34, keyed, mask, 2, 1, 0, 0, 0, pen, back);
    EXPECT_EQ(keyed[0], 0);
}

}  // namespace
