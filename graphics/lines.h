#pragma once
// Lines from the pen location and single pixels, drawn through the pen's
// pattern, dash, clip and raster op.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

// Draws from the pen location to the local point, moves the pen there and
// restarts the dash; a pen wider or taller than 1 sweeps its square.
void gwgxLineTo(int32_t x, int32_t y);
void gwgxLineRel(int32_t dx, int32_t dy);
// Plots one pixel as a line pixel (the dash steps even when it is clipped).
void gwgxSetPixel(int32_t x, int32_t y);
// The pixel at the local point; 0 off the bitmap. Not clipped.
uint32_t gwgxGetPixel(int32_t x, int32_t y);
// The address of the pixel at the local point; null off the bitmap.
uint8_t* gwgxGetPixelAddress(int32_t x, int32_t y);
// The plotting step at a local point of the port; draws only when inClip is
// set and the point lies on the port's bitmap.
void gwgxPlotPixel(GrafPort* port, int32_t x, int32_t y, int32_t inClip);
// The thin line from the port's pen location to the local point; the pen
// does not move.
void gwgxPlotPen(GrafPort* port, int32_t x, int32_t y);
// The thick line from the port's pen location to the local point; stores the
// local rect it may touch and leaves the pen at the point.
void gwgxDrawLine(GrafPort* port, int32_t x, int32_t y, Rect* touched);

}  // extern "C"
