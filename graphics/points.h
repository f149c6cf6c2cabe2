#pragma once
// Point operations and the hit tests of points against ovals and polygons.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

void gwgxSetPt(Point* point, int32_t x, int32_t y);
void gwgxAddPt(const Point* source, Point* target);
void gwgxDupPt(const Point* source, Point* target);
int32_t gwgxEqualPt(const Point* a, const Point* b);
void gwgxGbl2LclPt(Point* point);
void gwgxLcl2GblPt(Point* point);
void gwgxPortLcl2GblPt(const GrafPort* port, Point* point);
// Angle of the packed point about the middle of the rect's extent, measured
// from the rect's top-left corner, in tenths of a degree (-1800 to 1800,
// positive toward +y); 0 for a null or empty rect.
int32_t gwgxPtToAngle(const Rect* rect, uint32_t point);
// 1 when the hit box meets the rect and the point lies within half the rect's
// width of its centre.
int32_t gwgxPtInOval(uint32_t point, const Rect* rect, int32_t width, int32_t height);
// 1 when the point lies inside some part of the polygon by its crossing count.
int32_t gwgxPtInPoly(uint32_t point, int32_t partCount, const PolyPart* parts, const uint32_t* vertices, int32_t width,
                     int32_t height);
void gwgxOvalPt(const Rect* rect, int32_t angle, Point* out);

}  // extern "C"

// x where the line of the sloped, not horizontal edge (x1, y1) to (x2, y2)
// meets row y, in the library's fixed-point steps (slope in hundredths, then
// two divisions rounded to nearest); an edge too shallow for a slope in
// hundredths is interpolated exactly.
int64_t gwgxEdgeCrossingX(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t y);
