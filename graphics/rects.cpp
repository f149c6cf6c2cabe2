/*
 * Builds, compares, combines and moves rects whose edges are 16-bit values, computing in 32 bits
 * and wrapping the results back. Right and bottom are exclusive throughout, which is why rects
 * sharing just an edge have nothing in common. Results go into the caller's rects, and null
 * pointers are checked before use. The one piece of shared state is the current port, which the
 * screen, virtual and coordinate conversion calls read.
 */
#include "graphics/rects.h"

#include <algorithm>

#include "graphics/ports.h"

namespace {

// Keeps the low 16 bits and does not clamp, so 32768 becomes -32768.
int16_t narrow(int32_t v) { return static_cast<int16_t>(v); }

// Rects that only touch do not intersect.
bool intersect(const Rect& a, const Rect& b, Rect* out) {
    if (a.right > b.left && a.top < b.bottom && a.left < b.right && a.bottom > b.top) {
        *out = Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
        return true;
    }
    *out = Rect{0, 0, 0, 0};
    return false;
}

}  // namespace

extern "C" {

// Corners are ordered before they are narrowed, so a wide span can still end up reversed: x values
// 0 and 40000 give left 0 and right -25536.
void gwgxSetRect(Rect* rect, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    gwgxTrace("SetRect Called (%X) (%d,%d,%d,%d)", rect, x1, y1, x2, y2);
    if (!rect) return;
    *rect =
        Rect{narrow(std::min(x1, x2)), narrow(std::min(y1, y2)), narrow(std::max(x1, x2)), narrow(std::max(y1, y2))};
}

void gwgxNullRect(Rect* rect) {
    gwgxTrace("NullRect Called (%X)", rect);
    if (rect) *rect = Rect{0, 0, 0, 0};
}

void gwgxDupRect(const Rect* source, Rect* target) {
    gwgxTrace("DupRect Called (%X) (%X)", source, target);
    if (source && target) *target = *source;
}

int32_t gwgxEqualRect(const Rect* a, const Rect* b) {
    gwgxTrace("EqualRect Called (%X) (%X)", a, b);
    if (!a || !b) return 0;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

int32_t gwgxEmptyRect(const Rect* rect) { return !rect || rect->left >= rect->right || rect->top >= rect->bottom; }

void gwgxInsetRect(Rect* rect, int32_t dx, int32_t dy) {
    gwgxTrace("InsetRect Called (%X) (%d,%d)", rect, dx, dy);
    if (!rect) return;
    // Insetting by more than half the size crosses the edges: 0..10 with dx 6 becomes 6..4, which
    // gwgxEmptyRect reports as empty.
    rect->left = narrow(rect->left + dx);
    rect->right = narrow(rect->right - dx);
    rect->top = narrow(rect->top + dy);
    rect->bottom = narrow(rect->bottom - dy);
}

void gwgxOffsetRect(Rect* rect, int32_t dx, int32_t dy) {
    gwgxTrace("OffsetRect Called (%X) (%d,%d)", rect, dx, dy);
    if (!rect) return;
    // Each edge wraps on its own: 32760..32766 moved by 4 becomes 32764..-32766.
    rect->left = narrow(rect->left + dx);
    rect->right = narrow(rect->right + dx);
    rect->top = narrow(rect->top + dy);
    rect->bottom = narrow(rect->bottom + dy);
}

int32_t gwgxInceptRect(const Rect* a, const Rect* b, Rect* out) {
    gwgxTrace("InceptRect Called (%X) (%X) (%X)", a, b, out);
    if (!a || !b || !out) return 0;
    // The common rect is built in full before it is stored, so out may be the same rect as a or b.
    return intersect(*a, *b, out) ? 1 : 0;
}

void gwgxUnionRect(const Rect* a, const Rect* b, Rect* out) {
    gwgxTrace("UnionRect Called (%X) (%X) (%X)", a, b, out);
    if (!a || !b || !out) return;
    *out = Rect{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
}

void gwgxCenterRect(uint32_t point, int32_t width, int32_t height, Rect* out) {
    if (!out) return;
    const Point p = gwgxUnpackPoint(point);
    // Right and bottom are derived from the narrowed corner, so an odd size keeps its full extent:
    // x 100 with width 5 gives 98..103.
    const int16_t left = narrow(p.x - width / 2);
    const int16_t top = narrow(p.y - height / 2);
    *out = Rect{left, top, narrow(left + width), narrow(top + height)};
}

int32_t gwgxShiftRect(Rect* rect, int32_t dx, int32_t dy, Rect* out1, Rect* out2) {
    gwgxTrace("ShiftRect Called (%X) (%d,%d)", rect, dx, dy);
    if (!rect || !out1 || !out2 || (dx == 0 && dy == 0)) return 0;
    const Rect old = *rect;
    const Rect moved{narrow(old.left + dx), narrow(old.top + dy), narrow(old.right + dx), narrow(old.bottom + dy)};
    *rect = moved;

    Rect common;
    // With no overlap, as when moving by exactly the width, the whole old rect is uncovered and
    // out2 is left unwritten.
    if (!intersect(old, moved, &common)) {
        *out1 = old;
        return 1;
    }
    if (dx == 0) {
        *out1 = dy > 0 ? Rect{moved.left, old.top, moved.right, moved.top}
                       : Rect{moved.left, moved.bottom, moved.right, old.bottom};
        return 1;
    }
    if (dy == 0) {
        *out1 = dx > 0 ? Rect{old.left, moved.top, moved.left, moved.bottom}
                       : Rect{moved.right, moved.top, old.right, moved.bottom};
        return 1;
    }
    // A diagonal move uncovers an L shape, cut into a full-height side strip and a strip over the
    // remaining columns so the two never overlap. Moving 0,0,10,10 by (3,2) gives 0,0,3,10 and
    // 3,0,10,2. In both branches out1 lies to the left of out2.
    if (dx > 0) {
        *out1 = Rect{old.left, old.top, moved.left, old.bottom};
        *out2 = dy > 0 ? Rect{moved.left, old.top, old.right, moved.top}
                       : Rect{moved.left, moved.bottom, old.right, old.bottom};
    } else {
        *out2 = Rect{moved.right, old.top, old.right, old.bottom};
        *out1 = dy > 0 ? Rect{old.left, old.top, moved.right, moved.top}
                       : Rect{old.left, moved.bottom, moved.right, old.bottom};
    }
    return 2;
}

int32_t gwgxXYInRect(int32_t x, int32_t y, const Rect* rect) {
    gwgxTrace("XYInRect Called (%d,%d) (%X)", x, y, rect);
    if (!rect) return 0;
    const int16_t px = narrow(x);
    const int16_t py = narrow(y);
    // Tests the point as a 1 x 1 box. The sum px + 1 wraps at 32767, so a point there is never
    // inside.
    return narrow(px + 1) > rect->left && py < rect->bottom && px < rect->right && narrow(py + 1) > rect->top;
}

int32_t gwgxPtInRect(uint32_t point, const Rect* rect, int32_t width, int32_t height) {
    if (!rect) return 0;
    // A 1 x 1 box is a plain point test, while a zero width excludes a point on the left edge
    // because the comparison is strict.
    const Point box = gwgxBoxTopLeft(gwgxUnpackPoint(point), width, height);
    return gwgxBoxMeetsRect(box, width, height, *rect);
}

void gwgxScreenRect(Rect* rect) {
    gwgxTrace("ScreenRect Called (%X)", rect);
    if (rect && g_Graphics.currentPort) *rect = g_Graphics.currentPort->portRect;
}

GrafPort* gwgxVirtualRect(const Rect* rect) {
    gwgxTrace("VirtualRect Called (%X)", rect);
    GrafPort* port = g_Graphics.currentPort;
    // A null rect leaves the port unchanged, which makes the call a plain query for the current
    // port.
    if (port && rect) port->virtualRect = *rect;
    return port;
}

void gwgxVir2GblRect(Rect*) {}

void gwgxGbl2LclRect(Rect* rect) { gwgxPortGbl2LclRect(g_Graphics.currentPort, rect); }

void gwgxLcl2GblRect(Rect* rect) { gwgxPortLcl2GblRect(g_Graphics.currentPort, rect); }

void gwgxPortGbl2LclRect(const GrafPort* port, Rect* rect) {
    if (port && rect) *rect = gwgxBitmapToLocalRect(*port, *rect);
}

void gwgxPortLcl2GblRect(const GrafPort* port, Rect* rect) {
    // Converts in place, and without a port leaves the rect as it was. gwgxRectRegion applies the
    // same conversion to its input.
    if (port && rect) *rect = gwgxLocalToBitmapRect(*port, *rect);
}

}  // extern "C"
