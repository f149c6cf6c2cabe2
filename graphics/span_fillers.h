#pragma once
// The three fillers that put a patterned rect into a port's bitmap. Rects are
// in bitmap coordinates and must lie on the bitmap: the fillers do not clip.
// Patterns are read eight rows of one byte, bit 0 the leftmost pixel.
#include <cstdint>

#include "graphics/graphics_types.h"

// The back pattern from the rect's top-left. Ops below 16 paint set bits in
// the pen colour and clear bits in the back colour; from 16 on pattern 0
// draws nothing, pattern 1 paints the back colour and any other pattern
// paints its set bits in the back colour.
void gwgxEraseSpan24(const GrafPort* port, const Rect* rect);

// Pattern `pattern` of the port's table, starting at row (alignY AND 7) and,
// on every row, at bit (alignX AND 7). Opaque as above, except that from op
// 16 on patterns 0 and 1 paint only their set bits in the back colour.
void gwgxFillSpan24(const GrafPort* port, const Rect* rect, int32_t pattern, int32_t alignX, int32_t alignY);

// 24-bit bitmaps only, the pen pattern from the rect's top-left: op 7 turns
// the pixels of clear bits black, op 17 paints set bits that fall on black
// pixels in the pen colour; every other op changes nothing.
void gwgxPaintSpan24(const GrafPort* port, const Rect* rect);
