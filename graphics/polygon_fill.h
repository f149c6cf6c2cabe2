#pragma once
// Polygon scan conversion: one polygon part turned into rects, for painting
// and inverting.
#include <cstdint>

#include "graphics/graphics_types.h"

// Scan-converts the part (its vertices first to last of the packed vertex
// array, the last closing to the first) over the rows of its bounds, top to
// bottom inclusive. On each row the edges that cross it give at most 10
// crossings, in vertex order; sorted, they pair into spans [a, b), and a span
// that repeats the one of the row above extends its rect down. The rects go
// to *rects (a graphicsAlloc block the caller frees; null when there are
// none) and their number to *count. 1, or 0 when memory runs out.
int32_t gwgxFillPoly(const PolyPart* part, const uint32_t* vertices, Rect** rects, int32_t* count);
