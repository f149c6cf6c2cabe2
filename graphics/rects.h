#pragma once
// Rect construction, tests, set operations and coordinate conversion.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

// Any corner order; each value truncated to 16 bits.
void gwgxSetRect(Rect* rect, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void gwgxNullRect(Rect* rect);
void gwgxDupRect(const Rect* source, Rect* target);
int32_t gwgxEqualRect(const Rect* a, const Rect* b);
// 1 for a null pointer or an empty rect.
int32_t gwgxEmptyRect(const Rect* rect);
// Positive values shrink, negative ones grow; the result is not corrected.
void gwgxInsetRect(Rect* rect, int32_t dx, int32_t dy);
void gwgxOffsetRect(Rect* rect, int32_t dx, int32_t dy);
// Intersection: 1 and the common rect, or 0 and all zeros. Touching rects do not intersect.
int32_t gwgxInceptRect(const Rect* a, const Rect* b, Rect* out);
// Smallest rect holding both; empty inputs count with their corners.
void gwgxUnionRect(const Rect* a, const Rect* b, Rect* out);
// A width x height rect centred on the packed point.
void gwgxCenterRect(uint32_t point, int32_t width, int32_t height, Rect* out);
// Moves the rect and returns in out1 (and out2) the strips of the old rect it
// no longer covers: 1 or 2 rects, 0 for a null pointer or no move.
int32_t gwgxShiftRect(Rect* rect, int32_t dx, int32_t dy, Rect* out1, Rect* out2);
int32_t gwgxXYInRect(int32_t x, int32_t y, const Rect* rect);
// 1 when a width x height box centred on the packed point meets the rect.
int32_t gwgxPtInRect(uint32_t point, const Rect* rect, int32_t width, int32_t height);
// The current port's port rect.
void gwgxScreenRect(Rect* rect);
// Stores the rect as the current port's virtual rect; returns the port.
GrafPort* gwgxVirtualRect(const Rect* rect);
void gwgxVir2GblRect(Rect* rect);
void gwgxGbl2LclRect(Rect* rect);
void gwgxLcl2GblRect(Rect* rect);
void gwgxPortGbl2LclRect(const GrafPort* port, Rect* rect);
void gwgxPortLcl2GblRect(const GrafPort* port, Rect* rect);

}  // extern "C"

// The top-left corner of the width x height hit box around a point; an odd
// size loses its remainder toward minus infinity.
inline Point gwgxBoxTopLeft(Point p, int32_t width, int32_t height) {
    return Point{static_cast<int16_t>(p.x - (width >> 1)), static_cast<int16_t>(p.y - (height >> 1))};
}

// The hit test of a box against a rect, in 16-bit arithmetic.
inline bool gwgxBoxMeetsRect(Point boxTopLeft, int32_t width, int32_t height, const Rect& r) {
    return static_cast<int16_t>(boxTopLeft.x + width) > r.left && boxTopLeft.y < r.bottom &&
           boxTopLeft.x<r.right&& static_cast<int16_t>(boxTopLeft.y + height)> r.top;
}
