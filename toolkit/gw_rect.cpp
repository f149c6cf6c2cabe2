/*
 * Does the arithmetic of points and rects whose right and bottom edges are inclusive. The methods
 * that move or resize a rect end in Set, where 32-bit sums are narrowed to 16-bit edges.
 * Coordinate conversion and ImageSize read the current port, so the caller must select the right
 * port first.
 */
#include "toolkit/gw_rect.h"

#include <algorithm>

#include "graphics/ports.h"
#include "graphics/rects.h"

namespace {

// What local coordinates add to global ones in the current port.
Point currentPortShift() {
    // With the port at x = 100 and its port rect starting at 0 the shift is -100, so global 130
    // becomes local 30.
    const GrafPort* port = g_Graphics.currentPort;
    if (!port) return Point{0, 0};
    return Point{int16_t(port->portRect.left - port->position.x), int16_t(port->portRect.top - port->position.y)};
}

// A single pixel (low equal to high) counts 0, just as a reversed pair does.
int32_t inclusiveExtent(int32_t low, int32_t high) { return high > low ? high - low + 1 : 0; }

}  // namespace

void GwPoint::GlobalToLocal() {
    const Point shift = currentPortShift();
    x = int16_t(x + shift.x);
    y = int16_t(y + shift.y);
}

void GwPoint::LocalToGlobal() {
    const Point shift = currentPortShift();
    x = int16_t(x - shift.x);
    y = int16_t(y - shift.y);
}

void GwRect::Set(int32_t l, int32_t t, int32_t r, int32_t b) { *this = GwRect(l, t, r, b); }

void GwRect::SetOriginSize(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Sizes 0 and 1 store the same edges; x = 5 with width 10 gives right = 14.
    Set(x, y, width ? x + width - 1 : x, height ? y + height - 1 : y);
}

void GwRect::SetSize(int32_t width, int32_t height) { SetOriginSize(0, 0, width, height); }

int32_t GwRect::Width() const { return inclusiveExtent(left, right); }

int32_t GwRect::Height() const { return inclusiveExtent(top, bottom); }

void GwRect::Offset(int32_t dx, int32_t dy) { Set(left + dx, top + dy, right + dx, bottom + dy); }

void GwRect::MoveTo(int32_t x, int32_t y) { Offset(x - left, y - top); }

void GwRect::Outset(int32_t dx, int32_t dy) { Grow(dx, dy, dx, dy); }

void GwRect::Grow(int32_t dLeft, int32_t dTop, int32_t dRight, int32_t dBottom) {
    Set(left - dLeft, top - dTop, right + dRight, bottom + dBottom);
}

void GwRect::Intersect(GwRect& out, const GwRect& other) const {
    // The inclusive edges go in unchanged, without the one that ToRect adds. Both rects are copied
    // first, so out may be either of them.
    const Rect a{left, top, right, bottom};
    const Rect b{other.left, other.top, other.right, other.bottom};
    Rect common{};
    if (gwgxInceptRect(&a, &b, &common)) {
        out = GwRect(common.left, common.top, common.right, common.bottom);
    } else {
        out = nullRect;
    }
}

bool GwRect::Overlap(GwRect& out, const GwRect& other) const {
    // Columns 0 to 9 and 9 to 20 give l = r = 9, which is an overlap even though Width() of the
    // result is 0.
    const int32_t l = std::max(left, other.left), t = std::max(top, other.top);
    const int32_t r = std::min(right, other.right), b = std::min(bottom, other.bottom);
    if (l > r || t > b) {
        out = nullRect;
        return false;
    }
    out = GwRect(l, t, r, b);
    return true;
}

void GwRect::Union(GwRect& out, const GwRect& other) {
    // A nullRect is not skipped here: it counts as pixel (0, 0) and stretches the result to the
    // origin.
    Set(std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
        std::max(bottom, other.bottom));
    out = *this;
}

bool GwRect::Contains(GwPoint point) const {
    return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
}

void GwRect::GlobalToLocal() {
    const Point shift = currentPortShift();
    Offset(shift.x, shift.y);
}

void GwRect::LocalToGlobal() {
    const Point shift = currentPortShift();
    Offset(-shift.x, -shift.y);
}

int32_t GwRect::ImageSize() const {
    const GrafPort* port = g_Graphics.currentPort;
    const int32_t bytesPerPixel = port && port->bitmap ? port->bitmap->bitsPerPixel / 8 : 1;
    // The pixels a read of this rect writes: every column from left to right.
    const int32_t width = right >= left ? right - left + 1 : 0;
    const int32_t height = bottom >= top ? bottom - top + 1 : 0;
    // Rows are padded to an even pixel count: 5 columns by 3 rows at 8 bits take 3 * 6 = 18 bytes
    // after the header.
    return int32_t(sizeof(ImageBlockHeader)) + height * ((width + 1) & ~1) * bytesPerPixel;
}
