#pragma once
// Scaling a rect of palette indices into a rect of another size: shrinking
// keeps the most frequent index of the source pixels that fall on one target
// pixel, enlarging repeats source pixels.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

// Scales sourceRect of the source port into targetRect of the target port
// (local coordinates of each). Clipping the source moves the target's edges
// by the same number of pixels; clipping the target only crops what is
// drawn. Nothing is drawn into a port that clips to a region.
void gwgxZoomBlit(GrafPort* source, GrafPort* target, const Rect* sourceRect, const Rect* targetRect);

}  // extern "C"

// The scaler, 8-bit ports only, in bitmap coordinates: scales the source rect
// onto the whole target rect and writes the part of it inside window (which
// must lie on the target's bitmap, as the source rect on the source's). With
// the source port's raster op 0 or 16, source pixels of its back colour do
// not vote.
void gwgxZoomCore(const GrafPort* source, const GrafPort* target, const Rect* sourceRect, const Rect* targetRect,
                  const Rect* window);

// The index with the highest count, the lowest of equal ones; 0 when all are 0.
int32_t gwgxMajorityIndex(const uint32_t counts[256]);
