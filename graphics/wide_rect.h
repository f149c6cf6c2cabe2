#pragma once
// A rect with 32-bit edges for clipping work, so that moving a rect between a
// port's local coordinates and its bitmap never wraps, and the helpers that
// place a port's rects on its bitmap.
#include <algorithm>
#include <cstdint>

#include "graphics/graphics_types.h"

struct WideRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    static WideRect of(const Rect& r) { return WideRect{r.left, r.top, r.right, r.bottom}; }

    bool empty() const { return left >= right || top >= bottom; }
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }

    WideRect cut(const WideRect& o) const {
        return WideRect{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                        std::min(bottom, o.bottom)};
    }
    WideRect moved(int32_t dx, int32_t dy) const { return WideRect{left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const WideRect&) const = default;

    // The rect in 16-bit edges, each held to the range a Rect can store.
    Rect rect() const {
        auto c = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
        return Rect{c(left), c(top), c(right), c(bottom)};
    }
};

// What a port adds to a local point to find it on its bitmap.
inline int32_t gwgxPortOffsetX(const GrafPort& port) { return port.position.x - port.portRect.left; }
inline int32_t gwgxPortOffsetY(const GrafPort& port) { return port.position.y - port.portRect.top; }

inline WideRect gwgxLocalToBitmapWide(const GrafPort& port, const WideRect& r) {
    return r.moved(gwgxPortOffsetX(port), gwgxPortOffsetY(port));
}

inline WideRect gwgxBitmapToLocalWide(const GrafPort& port, const WideRect& r) {
    return r.moved(-gwgxPortOffsetX(port), -gwgxPortOffsetY(port));
}

// The whole bitmap of a port, in bitmap coordinates; empty without pixels.
inline WideRect gwgxBitmapBounds(const GrafPort& port) {
    if (!port.bitmap || !port.bitmap->rows) return WideRect{};
    return WideRect{0, 0, port.bitmap->width, port.bitmap->height};
}

// True when the port clips to its region as well as to its clip rect.
inline bool gwgxClipsToRegion(const GrafPort& port) { return port.flags & kPortClipToRegion; }
