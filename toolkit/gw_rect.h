#pragma once
// The toolkit's rectangle and point. A GwRect has the layout of the graphics
// library's Rect, but its right and bottom edges are inclusive: a widget w
// pixels wide has right = left + w - 1.
#include <cstdint>

#include "graphics/graphics_types.h"

struct GwPoint {
    int16_t x = 0;
    int16_t y = 0;

    // Between screen coordinates and the current port's.
    void GlobalToLocal();
    void LocalToGlobal();
};

struct GwRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;

    constexpr GwRect() = default;
    constexpr GwRect(int32_t l, int32_t t, int32_t r, int32_t b)
        : left(int16_t(l)), top(int16_t(t)), right(int16_t(r)), bottom(int16_t(b)) {}
    // {0, 0, width - 1, height - 1}; a size of 0 leaves that edge at 0.
    GwRect(int32_t width, int32_t height) { SetSize(width, height); }

    void Set(int32_t l, int32_t t, int32_t r, int32_t b);
    void SetOriginSize(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetSize(int32_t width, int32_t height);

    // right - left + 1, but 0 when right <= left: a one-pixel-wide rect counts 0.
    int32_t Width() const;
    int32_t Height() const;

    void Offset(int32_t dx, int32_t dy);
    void MoveTo(int32_t x, int32_t y);
    void Outset(int32_t dx, int32_t dy);
    void Grow(int32_t dLeft, int32_t dTop, int32_t dRight, int32_t dBottom);

    // out = the intersection of the two rects taken as they are, or nullRect
    // when they do not meet.
    void Intersect(GwRect& out, const GwRect& other) const;
    // This rect becomes the smallest one holding both; out = a copy.
    void Union(GwRect& out, const GwRect& other);
    // Edges included.
    bool Contains(GwPoint point) const;
    bool IsEmpty() const { return left >= right || top >= bottom; }

    void GlobalToLocal();
    void LocalToGlobal();

    // Bytes of an image block holding the rect's pixels at the current port's depth.
    int32_t ImageSize() const;

    // The graphics library's form: right and bottom one past the edge.
    Rect ToRect() const { return Rect{left, top, int16_t(right + 1), int16_t(bottom + 1)}; }
    static GwRect FromRect(const Rect& r) { return GwRect(r.left, r.top, r.right - 1, r.bottom - 1); }

    friend bool operator==(const GwRect& a, const GwRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const GwRect& a, const GwRect& b) { return !(a == b); }
};
static_assert(sizeof(GwRect) == sizeof(Rect));

// No area at all: as an area to draw it means the whole widget, as a clip no
// separate clip.
inline constexpr GwRect nullRect{};
