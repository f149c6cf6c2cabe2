/*
 * Copies pixels between ports without scaling, and paints byte masks into a port. gwgxCopyBlitGFX
 * works in local coordinates: it cuts the source by both clip rects, splits the result along the
 * target's clip region and hands each part to copyPiece. That converts to bitmap coordinates, lets
 * gwgxBlitCore pick the walking direction and run a kernel, then reports the touched area. When
 * several parts would read and write the same pixels of one bitmap, they are fed from a
 * SourceSnapshot instead. gwgxBlitMono is a separate path with its own kernels.
 */
#include "graphics/copy_blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/ports.h"
#include "graphics/raster_ops.h"
#include "graphics/regions.h"
#include "graphics/wide_rect.h"

namespace {

bool hasPixels(const GrafPort* port) { return port && port->bitmap && port->bitmap->rows; }

// Whole pixels between rows: one kernel call can step from row to row.
bool rowsArePixelAligned(const Bitmap& bitmap) {
    // Depths below 8 bits give 0 bytes and count as unaligned. At 24 bits, a row of 101 pixels
    // padded from 303 to 304 bytes also fails, since 304 % 3 is 1 and no whole-pixel step reaches
    // the next row.
    const int32_t bytes = bitmap.bitsPerPixel / 8;
    return bytes > 0 && bitmap.rowBytes % bytes == 0;
}

// Copies the target piece (local coordinates of the target) from the source
// pixels it lands on, offset (dx, dy) in the source's local coordinates.
void copyPiece(const GrafPort& source, const GrafPort& target, const WideRect& piece, int32_t dx, int32_t dy) {
    WideRect from = piece.moved(dx, dy);
    from.right = std::min<int32_t>(from.right, source.clipRect.right);
    from.bottom = std::min<int32_t>(from.bottom, source.clipRect.bottom);
    const WideRect s = gwgxLocalToBitmapWide(source, from);
    const WideRect t = gwgxLocalToBitmapWide(target, piece);
    // A piece starting left of or above either bitmap is dropped whole, not trimmed, because these
    // values index the rows directly.
    if (s.left < 0 || s.top < 0 || t.left < 0 || t.top < 0 || s.empty() || t.empty()) return;
    const Rect sourceRect = s.rect(), targetRect = t.rect();
    if (!gwgxBlitCore(&source, &target, &sourceRect, &targetRect)) return;
    // gwgxBlitCore stops at the bitmap's edge, so the report is cut to the bitmap too.
    const Rect touched = t.cut(gwgxBitmapBounds(target)).rect();
    gwgxReportPortRect(&target, &touched);
}

// A copy of the source pixels that feed the area, for a copy within one
// bitmap that goes through several clip pieces: no piece can then read what
// an earlier one wrote. The port reads the copy at the source's own local
// coordinates.
struct SourceSnapshot {
    Bitmap bitmap{};
    GrafPort port{};
    bool made = false;

    // On an empty area, unaligned rows or a failed gwgxInitBitmap, made stays false and the caller
    // must copy from the source itself.
    SourceSnapshot(const GrafPort& source, const WideRect& localArea) {
        WideRect area = gwgxLocalToBitmapWide(source, localArea);
        area.left = std::max(area.left, 0);
        area.top = std::max(area.top, 0);
        area = area.cut(gwgxBitmapBounds(source));
        if (area.empty() || !rowsArePixelAligned(*source.bitmap)) return;
        const Bitmap& from = *source.bitmap;
        bitmap.width = static_cast<uint16_t>(area.width());
        bitmap.height = static_cast<uint16_t>(area.height());
        bitmap.bitsPerPixel = from.bitsPerPixel;
        if (gwgxInitBitmap(0, &bitmap) != 0) return;
        const int32_t bytes = from.bitsPerPixel / 8;
        for (int32_t y = 0; y < area.height(); ++y)
            std::memcpy(bitmap.rows[y], from.rows[area.top + y] + area.left * bytes,
                        static_cast<size_t>(area.width()) * bytes);
        port = source;
        port.bitmap = &bitmap;
        // Shifting the position by the area's corner keeps local coordinates valid: with
        // position.x 10 and area.left 30, local x 25 is column 35 of the source and column 5 of
        // the copy.
        port.position = Point{static_cast<int16_t>(source.position.x - area.left),
                              static_cast<int16_t>(source.position.y - area.top)};
        made = true;
    }
    ~SourceSnapshot() {
        if (made) gwgxCloseBitmap(&bitmap);
    }
    // port.bitmap points at this object's own member and the destructor closes it, so a copied
    // snapshot would point into the other object and close the same rows twice.
    SourceSnapshot(const SourceSnapshot&) = delete;
    SourceSnapshot& operator=(const SourceSnapshot&) = delete;
};

}  // namespace

// Takes bitmap coordinates and ignores clip rects and regions, so callers clip first. False means
// that nothing was copied.
bool gwgxBlitCore(const GrafPort* source, const GrafPort* target, const Rect* sourceRect, const Rect* targetRect,
                  Rect* written) {
    if (!hasPixels(source) || !hasPixels(target) || !sourceRect || !targetRect) return false;
    const Rect& s = *sourceRect;
    const Rect& t = *targetRect;
    const Bitmap& sb = *source->bitmap;
    const Bitmap& tb = *target->bitmap;
    if (s.left < 0 || s.top < 0 || t.left < 0 || t.top < 0) return false;
    // The target rect's right and bottom do not limit the size. A source 50 wide landing at column
    // 80 of a bitmap 100 wide is copied 20 wide.
    const int32_t w = std::min({s.right - s.left, sb.width - s.left, tb.width - t.left});
    const int32_t h = std::min({s.bottom - s.top, sb.height - s.top, tb.height - t.top});
    if (w < 1 || h < 1) return false;

    // Only a copy within one bitmap can read what it has written; between two
    // bitmaps the forward walk is always right (and the only one that
    // outlines with op 36).
    const bool overlapping =
        &sb == &tb && s.right >= t.left && s.top <= t.bottom && s.left <= t.right && s.bottom >= t.top;
    // Moving pixels right from column 10 to 12, a forward walk would overwrite column 12 before
    // reading it, so the walk starts at the right end. Rows moving down start at the bottom for
    // the same reason.
    const bool backward = overlapping && s.left < t.left;
    const bool bottomUp = overlapping && s.top < t.top;
    const BlitKernel kernel = gwgxBlitKernel(sb.bitsPerPixel, tb.bitsPerPixel, backward);
    if (!kernel) return false;

    const int32_t sBytes = sb.bitsPerPixel / 8, tBytes = tb.bitsPerPixel / 8;
    const int32_t sx = backward ? s.left + w - 1 : s.left, tx = backward ? t.left + w - 1 : t.left;
    const int32_t sy = bottomUp ? s.top + h - 1 : s.top, ty = bottomUp ? t.top + h - 1 : t.top;
    const int32_t op = target->rasterOp;
    if (rowsArePixelAligned(sb) && rowsArePixelAligned(tb)) {
        // Skips are in pixels and applied after a row's w pixels. With W = 100 and w = 10,
        // top-down needs 90 forward or 110 backward, and bottom-up needs -110 forward or -90
        // backward.
        const int32_t W = sb.rowBytes / sBytes, V = tb.rowBytes / tBytes;
        int32_t sSkip, tSkip;
        if (!bottomUp) {
            sSkip = backward ? W + w : W - w;
            tSkip = backward ? V + w : V - w;
        } else {
            sSkip = backward ? w - W : -(W + w);
            tSkip = backward ? w - V : -(V + w);
        }
        kernel(op, tb.rows[ty] + tx * tBytes, sb.rows[sy] + sx * sBytes, w, h, sSkip, tSkip, target->penMask,
               target->penHighlight);
    } else {
        // Without a whole-pixel step, each row gets its own call with its pointer taken from rows;
        // the negative index keeps the bottom-up order.
        for (int32_t i = 0; i < h; ++i) {
            const int32_t row = bottomUp ? -i : i;
            kernel(op, tb.rows[ty + row] + tx * tBytes, sb.rows[sy + row] + sx * sBytes, w, 1, 0, 0, target->penMask,
                   target->penHighlight);
        }
    }
    if (written) *written = Rect{t.left, t.top, static_cast<int16_t>(t.left + w), static_cast<int16_t>(t.top + h)};
    return true;
}

// The port's clip rect and region are not consulted here: the caller passes a piece that is
// already clipped, in bitmap coordinates.
void gwgxBlitMono(const GrafPort* port, const ImageBlock* mono, const Rect* text, const Rect* piece, int32_t) {
    if (!hasPixels(port) || !mono || !text || !piece) return;
    const Bitmap& bitmap = *port->bitmap;
    const MonoKernel kernel = gwgxMonoKernel(bitmap.bitsPerPixel);
    if (!kernel) return;
    const WideRect textBox = WideRect::of(*text);
    // Limiting the width to rowBytes as well keeps a read from running on into the next mask row.
    const WideRect mask{textBox.left, textBox.top,
                        textBox.left + std::min<int32_t>({textBox.width(), mono->width, mono->rowBytes}),
                        textBox.top + std::min<int32_t>(textBox.height(), mono->height)};
    const WideRect p = WideRect::of(*piece).cut(mask).cut(gwgxBitmapBounds(*port));
    if (p.empty()) return;
    const int32_t w = p.width(), h = p.height(), bytes = bitmap.bitsPerPixel / 8;
    // The mask has one byte per pixel. With the text box at (20, 10), a piece starting at (23, 12)
    // and 16 bytes per row, reading begins at byte 2 * 16 + 3 = 35.
    const uint8_t* source =
        gwgxImageBits(mono) + static_cast<size_t>(p.top - textBox.top) * mono->rowBytes + (p.left - textBox.left);
    // Ops 32 and 34 compare the raw mask byte with key 0: 32 writes the ink
    // bytes, 34 the bytes around them.
    const uint32_t key = 0;
    if (rowsArePixelAligned(bitmap)) {
        kernel(port->rasterOp, bitmap.rows[p.top] + p.left * bytes, source, w, h, mono->rowBytes - w,
               bitmap.rowBytes / bytes - w, key, port->penColor, port->backColor);
        return;
    }
    for (int32_t y = 0; y < h; ++y)
        kernel(port->rasterOp, bitmap.rows[p.top + y] + p.left * bytes,
               source + static_cast<size_t>(y) * mono->rowBytes, w, 1, 0, 0, key, port->penColor, port->backColor);
}

extern "C" {

void gwgxCopyBlitGFX(GrafPort* source, GrafPort* target, const Rect* sourceRect, const Rect* targetRect) {
    gwgxTrace("CopyBlitGFX Called (%X) (%X) (%X) (%X)", source, target, sourceRect, targetRect);
    if (!source || !target || !sourceRect || !targetRect || !hasPixels(source) || !hasPixels(target)) return;
    const WideRect s = WideRect::of(*sourceRect).cut(WideRect::of(source->clipRect));
    if (s.empty()) return;
    // Only the target rect's left and top count. With source left 10 clipped to 15 and target left
    // 100, s lands at 105 and dx is -90, the step from a target pixel back to its source.
    const WideRect landing =
        s.moved(targetRect->left - sourceRect->left, targetRect->top - sourceRect->top);  // where s lands
    const WideRect t = landing.cut(WideRect::of(target->clipRect));
    if (t.empty()) return;
    const int32_t dx = s.left - landing.left, dy = s.top - landing.top;

    const Region* region = target->clipRegion;
    const int32_t regionRects = gwgxRegionRectCount(region);
    // A region without rects does not block the copy: the whole of t is copied in one piece.
    if (!gwgxClipsToRegion(*target) || gwgxEmptyRegion(region) || regionRects == 0) {
        copyPiece(*source, *target, t, dx, dy);
        return;
    }

    // The pieces of t that the region lets through, in the order that keeps a
    // copy within one bitmap from reading pixels it has already overwritten
    // when the pieces are copied one by one.
    std::vector<WideRect> pieces;
    pieces.reserve(static_cast<size_t>(regionRects));
    for (int32_t i = 0; i < regionRects; ++i) {
        // A negative dy means that pixels move down, so the rects are taken last to first. Region
        // rects are in bitmap coordinates and must be made local before cutting t.
        const Rect& r = region->first[dy >= 0 ? i : regionRects - 1 - i];
        const WideRect piece = t.cut(gwgxBitmapToLocalWide(*target, WideRect::of(r)));
        if (!piece.empty()) pieces.push_back(piece);
    }
    if (pieces.empty()) return;

    WideRect feeding = t.moved(dx, dy);
    feeding.right = std::min<int32_t>(feeding.right, source->clipRect.right);
    feeding.bottom = std::min<int32_t>(feeding.bottom, source->clipRect.bottom);
    const bool oneBitmap = source->bitmap == target->bitmap;
    // A single piece needs no snapshot, as gwgxBlitCore's walking direction handles its overlap.
    // The areas are compared in bitmap coordinates because two ports on one bitmap can have
    // different positions.
    const bool readsWhatItWrites =
        oneBitmap && pieces.size() > 1 &&
        !gwgxLocalToBitmapWide(*source, feeding).cut(gwgxLocalToBitmapWide(*target, t)).empty();
    if (readsWhatItWrites) {
        SourceSnapshot snapshot(*source, feeding);
        if (snapshot.made) {
            for (const WideRect& piece : pieces) copyPiece(snapshot.port, *target, piece, dx, dy);
            return;
        }
    }
    // Also reached when the snapshot could not be made; the order of the pieces then matters.
    for (const WideRect& piece : pieces) copyPiece(*source, *target, piece, dx, dy);
}

}  // extern "C"
