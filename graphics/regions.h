#pragma once
// Regions: areas of a bitmap held as lists of rects in bitmap coordinates.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

// 1 when the width x height box around the local point (see gwgxPtInRect),
// taken to bitmap coordinates of the current port, meets the region's bounds
// and then one of its rects; 0 for a null region.
int32_t gwgxPtInRegion(uint32_t point, const Region* region, int32_t width, int32_t height);

}  // extern "C"

// 1 when the point, in bitmap coordinates, lies in one of the region's rects;
// a region with empty bounds holds no point.
int32_t gwgxRegionHoldsPoint(const Region* region, int32_t x, int32_t y);
