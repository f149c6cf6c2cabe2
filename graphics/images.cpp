/*
 * Moves rects of pixels between image blocks and the current port's bitmap, and converts images
 * between depths. Reading and writing share one path: a local rect is widened to a Box, cut by the
 * clip rect, split by the clip region, cut to the bitmap, then moved to bitmap coordinates for
 * copying. gwgxWriteImagePieces leaves the copying to a callback, while gwgxReadImage uses a blit
 * kernel. gwgxReadImage8 does its own simpler clipping, and gwgxXlateImage works from block to
 * block, taking only colours from the port. Callers provide the image memory.
 */
#include "graphics/images.h"

#include <algorithm>
#include <cstring>

#include "graphics/palette.h"
#include "graphics/ports.h"
#include "graphics/raster_ops.h"
#include "graphics/rects.h"
#include "graphics/regions.h"

namespace {

// Rounds up to an even number: 5 gives 6, and 6 stays 6. Sizes and row strides both depend on this
// rounding and must agree.
int32_t even(int32_t n) { return (n + 1) & ~1; }

// A rect with 32-bit edges, so that conversions never wrap.
struct Box {
    int32_t left, top, right, bottom;

    static Box of(const Rect& r) { return Box{r.left, r.top, r.right, r.bottom}; }
    bool empty() const { return left >= right || top >= bottom; }
    // Boxes that don't meet give crossed edges rather than a zero box: 0 to 10 cut with 20 to 30
    // gives left 20 and right 10. Test empty() before using a width or height.
    Box cut(const Box& o) const {
        return Box{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    Box moved(int32_t dx, int32_t dy) const { return Box{left + dx, top + dy, right + dx, bottom + dy}; }
    // Edges saturate instead of wrapping: 40000 becomes 32767, not -25536.
    Rect rect() const {
        auto c = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
        return Rect{c(left), c(top), c(right), c(bottom)};
    }
};

// Local to bitmap offset of a port.
int32_t offsetX(const GrafPort& port) { return port.position.x - port.portRect.left; }
int32_t offsetY(const GrafPort& port) { return port.position.y - port.portRect.top; }

// The part of a local box that lies on the port's bitmap, in local coordinates.
Box onBitmap(const GrafPort& port, const Box& local) {
    // With dx 30, a bitmap 100 wide covers local x from -30 up to, but not including, 70.
    const int32_t dx = offsetX(port), dy = offsetY(port);
    const Box bitmap{-dx, -dy, port.bitmap->width - dx, port.bitmap->height - dy};
    return local.cut(bitmap);
}

bool hasPixels(const GrafPort* port) { return port && port->bitmap && port->bitmap->rows; }

// The flag counts only together with a region; with a null region the box passes through whole.
bool clipsToRegion(const GrafPort& port) { return (port.flags & kPortClipToRegion) && port.clipRegion; }

// Calls f(piece) for every local piece of box that the port's clip region
// lets through (or once with box itself when the port has no region clip).
template <typename F>
void forEachRegionPiece(const GrafPort& port, const Box& box, F&& f) {
    if (!clipsToRegion(port)) {
        f(box);
        return;
    }
    const Region* region = port.clipRegion;
    // An empty region lets nothing through, unlike a port without a region clip, which lets the
    // whole box through.
    if (gwgxEmptyRegion(region)) return;
    const int32_t n = gwgxRegionRectCount(region);
    const int32_t dx = offsetX(port), dy = offsetY(port);
    for (int32_t i = 0; i < n; ++i) {
        // Region rects are in bitmap coordinates, so they move back by the port's offset to meet
        // the local box.
        const Box piece = box.cut(Box::of(region->first[i]).moved(-dx, -dy));
        if (!piece.empty()) f(piece);
    }
}

// Adapts gwgxWriteImageCore to the ImagePieceWriter signature; it needs no context, so writeImage
// passes null.
void writeWithKernel(const void*, const GrafPort* port, const ImageBlock* image, int32_t sourceX, int32_t sourceY,
                     const Rect& target) {
    gwgxWriteImageCore(port, image, sourceX, sourceY, target);
}

void writeImage(const Rect* rect, const ImageBlock* image) {
    gwgxWriteImagePieces(rect, image, writeWithKernel, nullptr);
}

}  // namespace

// The image is not scaled: its top-left goes at the rect's, and a smaller rect cuts it off. An
// image 50 wide in a rect from 10 to 30 shows its columns 0 to 19.
void gwgxWriteImagePieces(const Rect* rect, const ImageBlock* image, ImagePieceWriter write, const void* context) {
    GrafPort* port = g_Graphics.currentPort;
    if (!rect || !image || !hasPixels(port) || gwgxEmptyRect(rect)) return;
    const int32_t bytes = image->bitsPerPixel / 8;
    // Must stay ahead of the division below, since a depth under 8 makes bytes 0.
    if (image->bitsPerPixel != 8 && image->bitsPerPixel != 16 && image->bitsPerPixel != 24) return;
    // The image's own pixels: no more columns than its rows hold.
    const int32_t width = std::min<int32_t>(image->width, image->rowBytes / bytes);
    const Box requested = Box::of(*rect);
    const Box drawn =
        requested.cut(Box::of(port->clipRect))
            .cut(Box{requested.left, requested.top, requested.left + width, requested.top + image->height});
    if (drawn.empty()) return;
    const int32_t dx = offsetX(*port), dy = offsetY(*port);
    forEachRegionPiece(*port, drawn, [&](const Box& piece) {
        // Source positions are measured from the requested rect, not the clipped one: a rect
        // starting at 10 that is clipped at 15 draws from image column 5.
        const Box visible = onBitmap(*port, piece);
        if (!visible.empty())
            write(context, port, image, visible.left - requested.left, visible.top - requested.top,
                  visible.moved(dx, dy).rect());
        // The report uses the piece before its cut to the bitmap, so it is made even when no pixel
        // was visible and may reach past the bitmap's edges.
        const Rect touched = piece.moved(dx, dy).rect();
        gwgxReportRect(&touched);
    });
}

void gwgxWriteImageCore(const GrafPort* port, const ImageBlock* image, int32_t sourceX, int32_t sourceY,
                        const Rect& target) {
    const Bitmap& bitmap = *port->bitmap;
    const BlitKernel kernel = gwgxBlitKernel(image->bitsPerPixel, bitmap.bitsPerPixel, false);
    if (!kernel) return;
    const int32_t sourceBytes = image->bitsPerPixel / 8, targetBytes = bitmap.bitsPerPixel / 8;
    const int32_t w = target.right - target.left, h = target.bottom - target.top;
    const uint8_t* source =
        gwgxImageBits(image) + static_cast<size_t>(sourceY) * image->rowBytes + sourceX * sourceBytes;
    uint8_t* pixels = bitmap.rows[target.top] + target.left * targetBytes;
    const int32_t targetSkip = bitmap.rowBytes / targetBytes - w;
    // The kernel takes its row skips in whole pixels, so a single call for all rows needs a stride
    // that divides evenly. At 24 bits a 12-byte row is 4 pixels, but a 10-byte row is no whole
    // number.
    if (image->rowBytes % sourceBytes == 0) {
        kernel(port->rasterOp, pixels, source, w, h, image->rowBytes / sourceBytes - w, targetSkip, port->penMask,
               port->penHighlight);
        return;
    }
    // Rows that are not a whole number of pixels apart go one at a time.
    for (int32_t y = 0; y < h; ++y)
        kernel(port->rasterOp, bitmap.rows[target.top + y] + target.left * targetBytes,
               source + static_cast<size_t>(y) * image->rowBytes, w, 1, 0, 0, port->penMask, port->penHighlight);
}

// The image's header must be filled in first, as the stride comes from it, and its depth must be
// the bitmap's. The op, mask and highlight passed are all 0, so the port's own settings play no
// part.
void gwgxReadImageCore(const GrafPort* port, ImageBlock* image, const Rect& source, int32_t imageX, int32_t imageY) {
    const Bitmap& bitmap = *port->bitmap;
    const BlitKernel kernel = gwgxBlitKernel(bitmap.bitsPerPixel, bitmap.bitsPerPixel, false);
    if (!kernel) return;
    const int32_t bytes = bitmap.bitsPerPixel / 8;
    const int32_t w = source.right - source.left, h = source.bottom - source.top;
    uint8_t* target = gwgxImageBits(image) + static_cast<size_t>(imageY) * image->rowBytes + imageX * bytes;
    kernel(0, target, bitmap.rows[source.top] + source.left * bytes, w, h, bitmap.rowBytes / bytes - w,
           image->rowBytes / bytes - w, 0, 0);
}

extern "C" {

// A 5 x 3 rect at 24 bits takes 12 + 3 * 6 * 3 = 66 bytes. Crossed edges count as zero, and
// without a bitmap only the 12 remain.
int32_t gwgxImageSize(const Rect* rect) {
    const GrafPort* port = g_Graphics.currentPort;
    if (!rect) return 0;
    const int64_t bytes = port && port->bitmap ? port->bitmap->bitsPerPixel / 8 : 0;
    const int64_t width = std::max(rect->right - rect->left, 0), height = std::max(rect->bottom - rect->top, 0);
    return static_cast<int32_t>(12 + height * even(static_cast<int32_t>(width)) * bytes);
}

int32_t gwgxImageSize8(const Rect* rect) {
    if (!rect) return 0;
    const int64_t width = std::max(rect->right - rect->left, 0), height = std::max(rect->bottom - rect->top, 0);
    // Width 5 gives 6 bytes a row, but width 6 gives 8, while gwgxReadImage8 lays such rows 6
    // apart. The result is therefore an upper bound for that function, not its exact use.
    return static_cast<int32_t>(12 + height * even(static_cast<int32_t>(width) + 1));
}

void gwgxReadImage(const Rect* rect, ImageBlock* out) {
    const GrafPort* port = g_Graphics.currentPort;
    if (!rect || !out || !hasPixels(port) || gwgxEmptyRect(rect)) return;
    const int32_t depth = port->bitmap->bitsPerPixel;
    if (depth != 8 && depth != 16 && depth != 24) return;
    const Box whole = Box::of(*rect);
    const Box clipped = whole.cut(Box::of(port->clipRect));
    // Nothing has been written to out yet, so when the clip hides the whole rect the caller's
    // block keeps its old header.
    if (clipped.empty()) return;
    // The image spans the whole rect with each pixel at its own place in it,
    // so that writing it back into the same rect puts every pixel back where
    // it was read, whichever edges of the clip the rect runs past.
    const int32_t width = whole.right - whole.left, height = whole.bottom - whole.top;
    // At 24 bits the widest rect accepted is 21844 pixels, 65532 bytes a row; 21845 rounds up to
    // 21846 and needs 65538.
    if (even(width) * (depth / 8) > 0xFFFF) return;  // rows the header can't describe
    *out = ImageBlockHeader{static_cast<uint16_t>(width),
                            static_cast<uint16_t>(height),
                            0,
                            static_cast<uint16_t>(even(width) * (depth / 8)),
                            static_cast<uint16_t>(depth),
                            1};
    const int32_t dx = offsetX(*port), dy = offsetY(*port);
    forEachRegionPiece(*port, clipped, [&](const Box& piece) {
        const Box visible = onBitmap(*port, piece);
        if (!visible.empty())
            gwgxReadImageCore(port, out, visible.moved(dx, dy).rect(), visible.left - whole.left,
                              visible.top - whole.top);
    });
}

// The clip rect only decides whether to read at all. Once it overlaps the rect, pixels outside it
// are copied too, and the clip region is not consulted.
void gwgxReadImage8(const Rect* rect, ImageBlock* out) {
    gwgxTrace("ReadImage8 Called (%X) (%X)", rect, out);
    const GrafPort* port = g_Graphics.currentPort;
    if (!rect || !out || !hasPixels(port) || gwgxEmptyRect(rect)) return;
    const Box box = Box::of(*rect);
    if (box.cut(Box::of(port->clipRect)).empty()) return;
    const int32_t width = box.right - box.left, height = box.bottom - box.top;
    *out = ImageBlockHeader{
        static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, static_cast<uint16_t>(even(width)), 8, 1};
    const Bitmap& bitmap = *port->bitmap;
    // The header is already written here, so other depths leave a header without new pixels.
    if (bitmap.bitsPerPixel != 8 && bitmap.bitsPerPixel != 24) return;
    const int32_t startX = box.left + offsetX(*port), startY = box.top + offsetY(*port);
    const int32_t fromX = std::max(startX, 0), toX = std::min(startX + width, static_cast<int32_t>(bitmap.width));
    if (fromX >= toX) return;
    for (int32_t y = 0; y < height; ++y) {
        const int32_t by = startY + y;
        if (by < 0 || by >= bitmap.height) continue;
        // With startX -5 and width 20, fromX is 0 and toX at most 15, so copying starts at image
        // column 5 and columns 0 to 4 keep their old bytes.
        uint8_t* row = gwgxImageBits(out) + static_cast<size_t>(y) * out->rowBytes + (fromX - startX);
        if (bitmap.bitsPerPixel == 8)
            std::memcpy(row, bitmap.rows[by] + fromX, static_cast<size_t>(toX - fromX));
        else
            gwgxRunToIndices(row, bitmap.rows[by] + fromX * 3, toX - fromX);
    }
}

void gwgxWriteImage(const Rect* rect, const ImageBlock* image) { writeImage(rect, image); }

// Takes the same path as gwgxWriteImage; the depth comes from the image's header, not from the
// function called.
void gwgxWriteImage8(const Rect* rect, const ImageBlock* image) {
    gwgxTrace("WriteImage8 Called (%X) (%X)", rect, image);
    writeImage(rect, image);
}

// Source and target must be separate blocks, because the target's header and rows are written
// while the source is still being read. A table needs an entry for each index an 8-bit source
// holds, and entry 0 also serves columns past the end of a source row.
int32_t gwgxXlateImage(const ImageBlock* source, ImageBlock* target, int32_t bits, int32_t, const uint32_t* table) {
    if (!source || (bits != 1 && bits != 8 && bits != 24)) return 0;
    const int32_t sourceBits = source->bitsPerPixel;
    if (sourceBits != 1 && sourceBits != 8) return 0;
    const int32_t width = source->width, height = source->height;
    // One-bit rows are whole 16-bit words, so no width writes past its row.
    const int32_t rowBytes = bits == 1 ? (width + 15) / 16 * 2 : even(width) * bits / 8;
    // Counted in 64 bits so that the limit check sees the true size. A 10 x 4 image takes 12 + 4 *
    // 2 = 20 bytes at 1 bit and 12 + 4 * 30 = 132 at 24. The check comes before the null-target
    // return, so counting refuses what converting would.
    const int64_t count = 12 + int64_t(height) * rowBytes;
    if (count > INT32_MAX || rowBytes > 0xFFFF) return 0;
    if (!target) return static_cast<int32_t>(count);
    *target = ImageBlockHeader{static_cast<uint16_t>(width),    static_cast<uint16_t>(height), 0,
                               static_cast<uint16_t>(rowBytes), static_cast<uint16_t>(bits),   1};

    // Source pixels beyond what a source row holds read as 0.
    const int32_t readable = std::min<int32_t>(width, source->rowBytes * 8 / sourceBits);
    const GrafPort* port = g_Graphics.currentPort;
    uint32_t set = 0, clear = 0;  // what a 1-bit source's pixels become
    // For a 1-bit source the table matters only with an 8-bit target, where entry 1 replaces set
    // pixels and entry 0 clear ones. A 24-bit target takes the pen and back colours through the
    // palette, and a 1-bit target copies the bits and uses neither value.
    if (sourceBits == 1) {
        const uint32_t pen = port ? port->penColor : 0xFF, back = port ? port->backColor : 0;
        if (bits == 8) {
            set = table ? table[1] & 0xFF : pen & 0xFF;
            clear = table ? table[0] & 0xFF : back & 0xFF;
        } else {
            set = gwgxPaletteColour(pen);
            clear = gwgxPaletteColour(back);
        }
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = gwgxImageBits(source) + static_cast<size_t>(y) * source->rowBytes;
        uint8_t* row = gwgxImageBits(target) + static_cast<size_t>(y) * rowBytes;
        // The 1-bit case below only turns bits on, so the row must start at zero; this also clears
        // the padding at its end.
        std::memset(row, 0, static_cast<size_t>(rowBytes));
        for (int32_t x = 0; x < width; ++x) {
            uint32_t index = 0;
            bool on = false;
            if (x < readable) {
                if (sourceBits == 8)
                    index = in[x];
                else
                    on = (in[x >> 3] >> (x & 7)) & 1;
            }
            if (bits == 1) {
                const bool bit = sourceBits == 1 ? on : table ? table[index] != 0 : index != 0;
                // The leftmost pixel is the lowest bit, as in the source: x = 10 sets bit 2 of
                // byte 1.
                if (bit) row[x >> 3] |= static_cast<uint8_t>(1 << (x & 7));
            } else if (bits == 8) {
                row[x] = static_cast<uint8_t>(sourceBits == 1 ? (on ? set : clear)
                                              : table         ? table[index] & 0xFF
                                                              : index);
            } else {
                // Table entries are stored as finished colours; only a bare index goes through the
                // palette.
                const uint32_t colour = sourceBits == 1 ? (on ? set : clear)
                                        : table         ? table[index]
                                                        : gwgxPaletteColour(index);
                Pixel24::store(row + x * 3, colour);
            }
        }
    }
    return static_cast<int32_t>(count);
}

void gwgxWriteRectImage() {}

}  // extern "C"
