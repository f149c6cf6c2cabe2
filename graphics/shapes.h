#pragma once
// The filled and framed shapes of the current port: rects, ovals, rounded
// rects, regions and polygons, erased (back pattern), filled (a pattern of
// the table), painted (pen pattern) or inverted; framed rects and rounded
// rects, scrolling and the flood fill. Coordinates are local to the port.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

// The rect operations clip to the clip rect, the bitmap and (flag 0x200) the
// clip region, report the whole rect when drawing on the display, and while
// a region is being recorded record the rect instead of drawing.
void gwgxEraseRect(const Rect* rect);
void gwgxFillRect(const Rect* rect, int32_t pattern);
void gwgxPaintRect(const Rect* rect);
void gwgxInvertRect(const Rect* rect);

// The circle of radius half the rect's height around the middle of its top
// edge's extent, covering rows top to top + 2r.
void gwgxEraseOval(const Rect* rect);
void gwgxFillOval(const Rect* rect, int32_t pattern);
void gwgxPaintOval(const Rect* rect);
void gwgxInvertOval(const Rect* rect);

// Corners are quarter circles of radius cornerHeight / 2 set in by
// cornerWidth / 2; rows top to bottom inclusive.
void gwgxEraseRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight);
void gwgxFillRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight, int32_t pattern);
void gwgxPaintRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight);
void gwgxInvertRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight);

// Each rect of the region, cut to the bitmap only; nothing is reported.
void gwgxEraseRegion(const Region* region);
void gwgxFillRegion(const Region* region, int32_t pattern);
void gwgxPaintRegion(const Region* region);
void gwgxInvertRegion(const Region* region);

void gwgxPaintPoly(int32_t partCount, const PolyPart* parts, const uint32_t* vertices);
void gwgxInvertPoly(int32_t partCount, const PolyPart* parts, const uint32_t* vertices);

// The outline of columns left to right and rows top to bottom, both
// included, drawn with the pen.
void gwgxFrameRect(const Rect* rect);
void gwgxFrameRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight);
// Draws nothing; reports the rect on the display.
void gwgxFrameArc(const Rect* rect);
// Moves the rect's pixels by (dx, dy) and erases what they uncover.
void gwgxScrollRect(const Rect* rect, int32_t dx, int32_t dy);
// Fills the area of the seed's colour around (x, y) with the pen colour,
// within the rect (null: the clip rect) cut to the clip rect.
void gwgxFloodFill(int32_t x, int32_t y, const Rect* bounds);

}  // extern "C"

// What the band walkers hand each band to: one of the rect operations, with
// the walker's argument (the pattern of a fill).
using RectOperation = void (*)(const Rect* rect, int32_t argument);

// Hands the bands of the oval in the rect, row by row from the top and the
// bottom toward the middle, to the operation.
void gwgxScanOval(const Rect* rect, RectOperation operation, int32_t argument);
// The same for a rounded rect, followed by its middle block.
void gwgxScanRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight, RectOperation operation,
                       int32_t argument);

// The outline of a rounded rect with the current pen: corner points where
// the clip allows, then the four straight edges with gwgxLineTo. 1.
int32_t gwgxFrameRoundRectCore(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight);
