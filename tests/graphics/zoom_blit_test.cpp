#include "graphics/zoom_blit.h"

#include <string>
#include <vector>

#include "frontend/graphics_bringup.h"
#include "graphics/regions.h"
#include "graphics_fixture.h"
#include "surface.h"

namespace {

class ZoomBlitTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        startDisplay(32, 24);
    }
};

// Zooms the whole of a source of the given rows of indices into a w x h target.
std::vector<uint32_t> zoomed(const std::vector<std::vector<uint8_t>>& rows, int w, int h, int16_t sourceOp = 2,
                             uint32_t sourceBack = 0) {
    const int sw = int(rows[0].size()), sh = int(rows.size());
    Surface from(uint16_t(sw), uint16_t(sh), 8), to(uint16_t(w), uint16_t(h), 8);
    from.fill([&](int x, int y) { return rows[y][x]; });
    to.fill([](int, int) { return 0xEEu; });
    from.port.rasterOp = sourceOp;
    from.port.backColor = sourceBack;
    const Rect source{0, 0, int16_t(sw), int16_t(sh)}, target{0, 0, int16_t(w), int16_t(h)};
    gwgxZoomBlit(&from.port, &to.port, &source, &target);
    return to.pixels();
}

TEST_F(ZoomBlitTest, ShrinkingVotes) {
    EXPECT_EQ(zoomed(std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(4, 6)), 2, 2),
              std::vector<uint32_t>(4, 6));
    // A tie goes to the lower index.
    EXPECT_EQ(zoomed({{7, 7}, {3, 3}}, 1, 1), std::vector<uint32_t>{3});
    // With op 0 or 16 the source's back colour does not vote; with others it does.
    EXPECT_EQ(zoomed({{0, 0}, {0, 5}}, 1, 1, 0, 0), std::vector<uint32_t>{5});
    EXPECT_EQ(zoomed({{0, 0}, {0, 5}}, 1, 1, 16, 0), std::vector<uint32_t>{5});
    EXPECT_EQ(zoomed({{0, 0}, {0, 5}}, 1, 1, 2, 0), std::vector<uint32_t>{0});
    EXPECT_EQ(zoomed({{4, 4}, {4, 4}}, 1, 1, 0, 4), std::vector<uint32_t>{0});
    // More votes than a byte counts: 600 of index 9 against 424 of index 2.
    std::vector<std::vector<uint8_t>> big(32, std::vector<uint8_t>(32, 2));
    for (int i = 0; i < 600; ++i) big[i / 32][i % 32] = 9;
    EXPECT_EQ(zoomed(big, 1, 1), std::vector<uint32_t>{9});
    uint32_t counts[256] = {};
    counts[9] = 600;
    counts[2] = 600;
    EXPECT_EQ(gwgxMajorityIndex(counts), 2);
}

// Halving both ways against the vote counted plainly, block by block: rows
// of every length around the sixteen blocks done at once, few indices (many
// ties and majorities) and many, with and without the back colour's votes,
// the target cut by its clip rect.
TEST_F(ZoomBlitTest, HalvingMatchesTheCountedVoteOfEveryBlock) {
    uint32_t seed = 7;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int width : {1, 2, 15, 16, 17, 31, 33, 48})
        for (int indices : {3, 256})
            for (int16_t sourceOp : {2, 0}) {
                SCOPED_TRACE(std::to_string(width) + " wide, " + std::to_string(indices) + " indices, op " +
                             std::to_string(sourceOp));
                const int height = 3;
                Surface from(uint16_t(2 * width), uint16_t(2 * height), 8), to(uint16_t(width + 4), height, 8);
                from.fill([&](int, int) { return next() % uint32_t(indices); });
                to.fill([](int, int) { return 0xEEu; });
                from.port.rasterOp = sourceOp;
                from.port.backColor = 1;
                // The clip leaves out the first target column.
                to.port.clipRect = Rect{3, 0, int16_t(width + 4), height};
                std::vector<uint32_t> want = to.pixels();
                for (int y = 0; y < height; ++y)
                    for (int x = 1; x < width; ++x) {
                        uint32_t counts[256] = {};
                        for (int dy = 0; dy < 2; ++dy)
                            for (int dx = 0; dx < 2; ++dx) {
                                const uint32_t v = from.at(2 * x + dx, 2 * y + dy);
                                if (!(sourceOp == 0 && v == 1)) ++counts[v];
                            }
                        want[size_t(y * (width + 4) + x + 2)] = uint32_t(gwgxMajorityIndex(counts));
                    }
                const Rect source{0, 0, int16_t(2 * width), int16_t(2 * height)};
                const Rect target{2, 0, int16_t(2 + width), height};
                gwgxZoomBlit(&from.port, &to.port, &source, &target);
                EXPECT_EQ(to.pixels(), want);
            }
}

TEST_F(ZoomBlitTest, GrowingRepeatsPixels) {
    const std::vector<uint32_t> grown = zoomed({{1, 2}, {3, 4}}, 6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(grown[y * 6 + x], uint32_t(1 + x / 3 + 2 * (y / 3))) << x << "," << y;
    // Ratios that do not divide evenly still write every target pixel.
    const std::vector<uint32_t> thirds = zoomed({{1, 2, 3}}, 10, 2);
    EXPECT_EQ(thirds, (std::vector<uint32_t>{1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3}));
    // Shrinking one way and growing the other.
    EXPECT_EQ(zoomed({{1, 2}, {1, 2}, {5, 2}, {5, 6}}, 4, 2), (std::vector<uint32_t>{1, 1, 2, 2, 5, 5, 2, 2}));
}

TEST_F(ZoomBlitTest, ClippingCropsInsteadOfRescaling) {
    Surface from(2, 2, 8), whole(6, 6, 8), clipped(6, 6, 8);
    from.fill([](int x, int y) { return uint32_t(1 + x + 2 * y); });
    const Rect source{0, 0, 2, 2}, target{0, 0, 6, 6};
    gwgxZoomBlit(&from.port, &whole.port, &source, &target);
    clipped.port.clipRect = Rect{2, 1, 6, 5};
    gwgxZoomBlit(&from.port, &clipped.port, &source, &target);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool shown = x >= 2 && y >= 1 && y < 5;
            EXPECT_EQ(clipped.at(x, y), shown ? whole.at(x, y) : 0u) << x << "," << y;
        }
    // Clipping the source moves the target's edges by as many pixels.
    Surface cut(6, 6, 8);
    from.port.clipRect = Rect{1, 0, 2, 2};
    gwgxZoomBlit(&from.port, &cut.port, &source, &target);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(cut.at(x, y), x >= 1 ? uint32_t(2 + 2 * (y / 3)) : 0u) << x << "," << y;
}

TEST_F(ZoomBlitTest, RegionsSmallBitmapsAndNulls) {
    Surface from(4, 4, 8), to(4, 4, 8);
    from.fill([](int, int) { return 3u; });
    const Rect all{0, 0, 4, 4};
    Region* region = gwgxGlobalRectRegion(&all);
    to.port.clipRegion = region;
    to.port.flags |= kPortClipToRegion;
    gwgxZoomBlit(&from.port, &to.port, &all, &all);
    EXPECT_EQ(to.pixels(), std::vector<uint32_t>(16, 0));
    graphicsFree(region);
    gwgxZoomBlit(nullptr, &to.port, &all, &all);
    gwgxZoomBlit(&from.port, &to.port, nullptr, &all);

    // Ports much larger than their bitmaps draw only onto the pixels there are.
    Surface tiny(3, 2, 8);
    tiny.port.portRect = tiny.port.clipRect = Rect{0, 0, 100, 100};
    from.port.portRect = from.port.clipRect = Rect{0, 0, 100, 100};
    // The source runs 2 pixels past its bitmap: cut there, it moves the target's edges as a clip would.
    const Rect large{0, 0, 6, 6}, target{0, 0, 8, 8};
    gwgxZoomBlit(&from.port, &tiny.port, &large, &target);
    EXPECT_EQ(tiny.pixels(), std::vector<uint32_t>(6, 3));
}

}  // namespace
