#pragma once
// The scan-line flood fill behind gwgxFloodFill.
#include <cstdint>

#include "graphics/graphics_types.h"

// Replaces the area of pixels of the seed's value that is connected to the
// seed (x, y) through its four neighbours, within bounds (bitmap
// coordinates, cut to the bitmap), by the fill colour, row run by row run,
// and widens touched over every run filled. Nothing happens when the seed
// lies outside the bounds or already has the fill colour. The runs still to
// visit wait on a work list of their own, so a ragged area costs no stack;
// direction, the row the walk looks at first (+1 down, -1 up), changes
// nothing in the result.
void gwgxFloodFillScan(const GrafPort* port, int32_t x, int32_t y, uint32_t fill, const Rect* bounds, Rect* touched,
                       int32_t direction);
