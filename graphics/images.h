#pragma once
// Image blocks: rects of pixels read out of the current port, written back
// through its raster op, and converted between depths.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

// Bytes for an image of the rect at the current port's depth: 12 + height x
// (width rounded up to even) x bytes per pixel.
int32_t gwgxImageSize(const Rect* rect);
// Bytes for an 8-bit image of the rect: 12 + height x ((width + 1) rounded up to even).
int32_t gwgxImageSize8(const Rect* rect);
// Copies the port's pixels of the local rect that the clip lets through into
// out at the port's depth; the image is the rect's size, and its pixels
// outside the clip are left as they are.
void gwgxReadImage(const Rect* rect, ImageBlock* out);
// Copies the local rect into out as 8-bit palette indices; the parts off the
// bitmap are left as they are.
void gwgxReadImage8(const Rect* rect, ImageBlock* out);
// Draws the image with its top-left at the rect's under the port's raster op,
// bounded by the image, the clip and the port's bitmap.
void gwgxWriteImage(const Rect* rect, const ImageBlock* image);
void gwgxWriteImage8(const Rect* rect, const ImageBlock* image);
// Converts an 8-bit (or 1-bit) image to 1, 8 or 24 bits through a table of
// 32-bit entries; with a null target only counts. Returns the bytes the
// result takes (header included), 0 for what it can't convert.
int32_t gwgxXlateImage(const ImageBlock* source, ImageBlock* target, int32_t bits, int32_t unused,
                       const uint32_t* table);
// Kept for callers of the exported family; it does nothing.
void gwgxWriteRectImage();

}  // extern "C"

// Draws one visible piece of an image: its pixels from (sourceX, sourceY)
// into the target rect (bitmap coordinates, on the bitmap).
using ImagePieceWriter = void (*)(const void* context, const GrafPort* port, const ImageBlock* image, int32_t sourceX,
                                  int32_t sourceY, const Rect& target);
// gwgxWriteImage's placing and clipping (clip rect, clip region, bitmap) and
// its reports of the touched rects, with the pieces drawn by `write`.
void gwgxWriteImagePieces(const Rect* rect, const ImageBlock* image, ImagePieceWriter write, const void* context);

// One kernel call that draws the image's pixels from (sourceX, sourceY) into
// the target rect (bitmap coordinates, on the bitmap) under the port's raster
// op, penMask and penHighlight. Depth pairs without a kernel draw nothing.
void gwgxWriteImageCore(const GrafPort* port, const ImageBlock* image, int32_t sourceX, int32_t sourceY,
                        const Rect& target);
// Copies the source rect (bitmap coordinates, on the bitmap) into the image at
// (imageX, imageY), at the port's depth.
void gwgxReadImageCore(const GrafPort* port, ImageBlock* image, const Rect& source, int32_t imageX, int32_t imageY);
