#pragma once
// Rects of pixels copied between ports under the target's raster op, and
// one-byte-per-pixel masks drawn in the pen and back colours (text).
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

// Copies sourceRect of the source port so that its top-left lands on the top-left
// of targetRect (whose right and bottom are not read), each rect in its own
// port's local coordinates, clipped to both clip rects, the target's clip
// region and both bitmaps.
void gwgxCopyBlitGFX(GrafPort* source, GrafPort* target, const Rect* sourceRect, const Rect* targetRect);

}  // extern "C"

// One copy in bitmap coordinates: the source rect gives the size, the
// target's left and top place it, and its right and bottom enter only the
// test for an overlapping copy within one bitmap. The copy is cut to both
// bitmaps; a rect starting at a negative coordinate copies nothing. Stores the
// target pixels written in written (when given); false when nothing was
// copied (no kernel for the depths, or nothing left).
bool gwgxBlitCore(const GrafPort* source, const GrafPort* target, const Rect* sourceRect, const Rect* targetRect,
                  Rect* written = nullptr);

// Draws the part piece of a mask laid over the rect text (both in bitmap
// coordinates of the port): mono is an 8-bit image block of text's size with
// one byte per pixel. The piece is cut to the mask and to the bitmap.
void gwgxBlitMono(const GrafPort* port, const ImageBlock* mono, const Rect* text, const Rect* piece, int32_t flag);
