#include "graphics/regions.h"
#include "graphics/ports.h"
#include "graphics_fixture.h"

namespace {

using RegionsTest = GraphicsTest;

// Two rects, (2,2)-(6,6) and (8,8)-(12,12), in bitmap coordinates.
struct TwoRectRegion {
    Region header{};
    Rect rects[2]{};

    TwoRectRegion() {
        header.allocatedSize = header.size = sizeof *this;
        header.kind = 1;
        header.bounds = Rect{2, 2, 12, 12};
        header.first = gwgxRegionRects(&header);
        header.last = header.first + 1;
        rects[0] = Rect{2, 2, 6, 6};
        rects[1] = Rect{8, 8, 12, 12};
    }
};

TEST_F(RegionsTest, PtInRegion) {
    startDisplay(40, 40);
    TwoRectRegion region;
    struct Case {
        int32_t x, y, width, height, hit;
    };
    const Case cases[] = {
        {2, 2, 1, 1, 1},   {5, 5, 1, 1, 1},   {6, 5, 1, 1, 0},
        {11, 11, 1, 1, 1}, {7, 7, 1, 1, 0},  // inside the bounds, between the rects
        {7, 7, 3, 3, 1},                     // the box reaches the second rect
        {0, 0, 1, 1, 0},   {12, 12, 1, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gwgxPtInRegion(gwgxPackPoint(c.x, c.y), &region.header, c.width, c.height), c.hit)
            << c.x << "," << c.y << " box " << c.width << "x" << c.height;
    EXPECT_EQ(gwgxPtInRegion(gwgxPackPoint(3, 3), nullptr, 1, 1), 0);
}

TEST_F(RegionsTest, PtInRegionTakesLocalPointsOfTheCurrentPort) {
    startDisplay(40, 40);
    TwoRectRegion region;
    GrafPort port;
    gwgxInitPort(&port);
    port.portRect = Rect{100, 100, 140, 140};
    port.position = Point{0, 0};
    EXPECT_EQ(gwgxPtInRegion(gwgxPackPoint(102, 102), &region.header, 1, 1), 1);
    EXPECT_EQ(gwgxPtInRegion(gwgxPackPoint(2, 2), &region.header, 1, 1), 0);
}

TEST_F(RegionsTest, RegionHoldsPointNeedsBounds) {
    TwoRectRegion region;
    EXPECT_EQ(gwgxRegionHoldsPoint(&region.header, 3, 3), 1);
    EXPECT_EQ(gwgxRegionHoldsPoint(&region.header, 6, 6), 0);
    region.header.bounds = Rect{0, 0, 0, 0};
    EXPECT_EQ(gwgxRegionHoldsPoint(&region.header, 3, 3), 0);
    region.header.bounds = Rect{2, 2, 12, 12};
    region.header.last = region.header.first;
    EXPECT_EQ(gwgxRegionHoldsPoint(&region.header, 9, 9), 0) << "only rects up to last count";
    EXPECT_EQ(gwgxRegionHoldsPoint(nullptr, 3, 3), 0);
}

}  // namespace
