#pragma once
// The current port's clip rect and clip region.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

// The rect (null: the port rect), with right and bottom lowered to the
// bitmap's width and height where they exceed them.
void gwgxClipRect(const Rect* rect);
// Clips to the region as well as to the clip rect, or (null) no longer to a
// region. The region stays the caller's.
void gwgxClipRegion(Region* region);

}  // extern "C"

// 1 when the port's origin lies on its bitmap (position plus the rect's
// left and top not negative) and the rect is not empty.
int32_t PointInPortRect(const GrafPort* port, const Rect* rect);
