#include "graphics/span_fillers.h"

#include <algorithm>
#include <cstring>

#include "graphics/patterns.h"
#include "graphics/raster_ops.h"
#include "graphics/wide_rect.h"

namespace {

enum class Mode { opaque, transparent, solid, none };

// The row byte turned so that bit 0 is the pixel at bit `start`.
uint8_t rotated(uint8_t bits, int32_t start) {
    start &= 7;
    return static_cast<uint8_t>((bits >> start) | (bits << ((8 - start) & 7)));
}

// Writes the first part of a run and then copies the written part onto the
// rest, doubling it each time; first holds whole periods of the run.
void doubleUp(uint8_t* p, size_t first, size_t total) {
    size_t filled = first;
    while (filled < total) {
        const size_t n = std::min(filled, total - filled);
        std::memcpy(p + filled, p, n);
        filled += n;
    }
}

template <typename P>
void fillRun(uint8_t* p, int32_t count, uint32_t value) {
    if constexpr (P::bytes == 1) {
        std::memset(p, static_cast<int>(value), static_cast<size_t>(count));
    } else {
        P::store(p, value);
        doubleUp(p, P::bytes, static_cast<size_t>(count) * P::bytes);
    }
}

// A run of the pattern row (bit 0 first) in pen for set and back for clear bits.
template <typename P>
void patternRun(uint8_t* p, int32_t count, uint8_t bits, uint32_t pen, uint32_t back) {
    if (bits == 0x00) return fillRun<P>(p, count, back);
    if (bits == 0xFF) return fillRun<P>(p, count, pen);
    const int32_t n = std::min(count, 8);
    for (int32_t i = 0; i < n; ++i) P::store(p + i * P::bytes, (bits >> i) & 1 ? pen : back);
    doubleUp(p, static_cast<size_t>(n) * P::bytes, static_cast<size_t>(count) * P::bytes);
}

// The rows of one fill: pattern row (rowStart + k) AND 7 on row k, starting at
// bit bitStart. An opaque row repeats the row eight rows up, or the one just
// above when its pattern row is the same, so most rows are one block copy.
template <typename P>
void fillRows(const Bitmap& bitmap, const WideRect& r, const uint8_t* pattern, int32_t rowStart, int32_t bitStart,
              Mode mode, uint32_t pen, uint32_t back) {
    const int32_t w = r.width(), h = r.height();
    const size_t rowBytes = static_cast<size_t>(w) * P::bytes;
    pen &= P::mask;
    back &= P::mask;
    uint8_t previousBits = 0;
    for (int32_t k = 0; k < h; ++k) {
        uint8_t* p = bitmap.rows[r.top + k] + r.left * P::bytes;
        const uint8_t bits = mode == Mode::solid ? 0 : rotated(pattern[(rowStart + k) & 7], bitStart);
        if (mode == Mode::transparent) {
            if (bits == 0xFF) {
                fillRun<P>(p, w, back);
            } else if (bits != 0) {
                for (int32_t c = 0; c < w; ++c)
                    if ((bits >> (c & 7)) & 1) P::store(p + c * P::bytes, back);
            }
            continue;
        }
        if (k > 0 && bits == previousBits)
            std::memcpy(p, bitmap.rows[r.top + k - 1] + r.left * P::bytes, rowBytes);
        else if (k >= 8)
            std::memcpy(p, bitmap.rows[r.top + k - 8] + r.left * P::bytes, rowBytes);
        else
            patternRun<P>(p, w, bits, pen, back);
        previousBits = bits;
    }
}

// The part of the rect on the port's bitmap; empty without pixels.
WideRect onBitmap(const GrafPort* port, const Rect* rect) {
    if (!port || !rect || !port->bitmap || !port->bitmap->rows) return WideRect{};
    return WideRect::of(*rect).cut(gwgxBitmapBounds(*port));
}

void fill(const GrafPort* port, const Rect* rect, const Pattern* pattern, int32_t rowStart, int32_t bitStart,
          Mode mode) {
    const WideRect r = onBitmap(port, rect);
    if (r.empty() || !pattern || mode == Mode::none) return;
    gwgxWithPixelDepth(port->bitmap->bitsPerPixel, [&](auto pixel) {
        fillRows<decltype(pixel)>(*port->bitmap, r, pattern->rows, rowStart, bitStart, mode, port->penColor,
                                  port->backColor);
    });
}

}  // namespace

void gwgxEraseSpan24(const GrafPort* port, const Rect* rect) {
    if (!port) return;
    const int32_t index = port->backPattern;
    Mode mode = Mode::opaque;
    if (port->rasterOp >= 16) mode = index == 0 ? Mode::none : index == 1 ? Mode::solid : Mode::transparent;
    fill(port, rect, gwgxPortPatternAt(port, index), 0, 0, mode);
}

void gwgxFillSpan24(const GrafPort* port, const Rect* rect, int32_t pattern, int32_t alignX, int32_t alignY) {
    if (!port) return;
    const Mode mode = port->rasterOp >= 16 && (pattern == 0 || pattern == 1) ? Mode::transparent : Mode::opaque;
    fill(port, rect, gwgxPortPatternAt(port, pattern), alignY & 7, alignX & 7, mode);
}

void gwgxPaintSpan24(const GrafPort* port, const Rect* rect) {
    const WideRect r = onBitmap(port, rect);
    if (r.empty() || port->bitmap->bitsPerPixel != 24) return;
    const int32_t op = port->rasterOp;
    if (op != 7 && op != 17) return;
    const Pattern* pattern = gwgxPortPatternAt(port, port->penPattern);
    if (!pattern) return;
    const uint32_t pen = port->penColor & 0xFFFFFF;
    const int32_t w = r.width();
    for (int32_t k = 0; k < r.height(); ++k) {
        const uint8_t bits = pattern->rows[k & 7];
        uint8_t* p = port->bitmap->rows[r.top + k] + r.left * 3;
        if (op == 7) {
            // Clear bits turn their pixels black.
            for (int32_t c = 0; c < w; ++c, p += 3)
                if (!((bits >> (c & 7)) & 1)) p[0] = p[1] = p[2] = 0;
        } else {
            // Set bits light the black pixels under them.
            for (int32_t c = 0; c < w; ++c, p += 3)
                if (((bits >> (c & 7)) & 1) && (p[0] | p[1] | p[2]) == 0) Pixel24::store(p, pen);
        }
    }
}
