#include "graphics/regions.h"

#include "graphics/ports.h"
#include "graphics/rects.h"

namespace {

// Walks first..last inclusive; false when the region has no rect pointers.
template <typename Test>
bool anyRect(const Region* region, Test test) {
    if (!region->first || !region->last) return false;
    for (const Rect* r = region->first; r <= region->last; ++r) {
        if (test(*r)) return true;
    }
    return false;
}

}  // namespace

int32_t gwgxRegionHoldsPoint(const Region* region, int32_t x, int32_t y) {
    if (!region || gwgxEmptyRect(&region->bounds)) return 0;
    auto holds = [x, y](const Rect& r) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; };
    if (!holds(region->bounds)) return 0;
    return anyRect(region, holds) ? 1 : 0;
}

extern "C" int32_t gwgxPtInRegion(uint32_t point, const Region* region, int32_t width, int32_t height) {
    if (!region) return 0;
    const Point p = gwgxUnpackPoint(point);
    Point box = gwgxBoxTopLeft(p, width, height);
    if (const GrafPort* port = g_Graphics.currentPort) box = gwgxLocalToBitmap(*port, box.x, box.y);
    auto meets = [&](const Rect& r) { return gwgxBoxMeetsRect(box, width, height, r); };
    if (!meets(region->bounds)) return 0;
    return anyRect(region, meets) ? 1 : 0;
}
