/*
 * Works on 16-bit points: arithmetic, conversion between local and bitmap coordinates, and hit
 * tests. The hit tests take packed points and first use a width by height box to reject cheaply,
 * then judge the point itself. The polygon test counts edge crossings along a ray, with
 * gwgxEdgeCrossingX for sloped edges. gwgxFillPoly uses the same function, so changing its
 * rounding moves both the hit area and the filled area.
 */
#include "graphics/points.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/ports.h"
#include "graphics/rects.h"

namespace {

// Integer division rounded to nearest, halves away from zero.
int64_t divideRounded(int64_t n, int64_t d) {
    // Moving the sign into n keeps d positive, so adding d / 2 rounds correctly: 7 / 2 becomes 8 /
    // 2 = 4, and -7 / 2 becomes -(8 / 2) = -4. d must not be 0.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// Crossings of the ray from (x, y) toward +x with one edge.
int edgeCrossings(Point a, Point b, int64_t x, int64_t y) {
    if (a.y == b.y) return 0;
    if (a.x == b.x) return a.x > x ? 1 : 0;
    const int64_t xi = gwgxEdgeCrossingX(a.x, a.y, b.x, b.y, y);
    if (xi < x) return 0;
    // xi lies on the endless line through the edge, so the x and y ranges cut it back to the edge
    // itself.
    if (xi > std::max(a.x, b.x) || xi < std::min(a.x, b.x)) return 0;
    if (y > std::max(a.y, b.y) || y < std::min(a.y, b.y)) return 0;
    // A hit exactly on end b is not counted here; gwgxPtInPoly walks the edges head to tail, so
    // the same vertex is end a of the next edge.
    if (xi == b.x && y == b.y) return 0;
    return 1;
}

// Toward zero, saturated so that huge angles stay defined.
int32_t truncateToInt(float v) {
    // 2147483520 is the largest float below 2^31; the next one up no longer fits an int32_t, and
    // casting it would be undefined.
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

int64_t gwgxEdgeCrossingX(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t y) {
    // x1 and x2 must differ, as must y1 and y2; both callers sort out vertical and horizontal
    // edges first. The slope is cut to whole hundredths: (0, 0) to (30, 10) gives 33, and row 5
    // then gives 50000 / 33 = 1515, rounded to x = 15.
    const int64_t m = (y2 - y1) * 100 / (x2 - x1);
    // Happens when the height times 100 is less than the width, as with 200 across and 1 down; the
    // last line would then divide by zero.
    if (m == 0) {
        // Nearly horizontal: the slope has no hundredths, so work from the ends directly.
        return x1 + divideRounded((y - y1) * (x2 - x1), y2 - y1);
    }
    const int64_t b = divideRounded(x1 * m, 100);
    // The truncated slope can carry x past the edge's end: (0, 0) to (300, 200) has slope 66, and
    // row 200 gives 303. edgeCrossings therefore checks the x range as well.
    return divideRounded((y + b - y1) * 10000 / m, 100);
}

extern "C" {

void gwgxSetPt(Point* point, int32_t x, int32_t y) {
    gwgxTrace("SetPt Called (%X) (%d,%d)", point, x, y);
    if (point) *point = Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void gwgxAddPt(const Point* source, Point* target) {
    if (!source || !target) return;
    target->x = static_cast<int16_t>(target->x + source->x);
    target->y = static_cast<int16_t>(target->y + source->y);
}

void gwgxDupPt(const Point* source, Point* target) {
    gwgxTrace("DupPt Called (%X) (%X)", source, target);
    if (source && target) *target = *source;
}

int32_t gwgxEqualPt(const Point* a, const Point* b) {
    gwgxTrace("EqualPt Called (%X) (%X)", a, b);
    // Two null pointers are not equal either.
    if (!a || !b) return 0;
    return a->x == b->x && a->y == b->y;
}

void gwgxGbl2LclPt(Point* point) {
    const GrafPort* port = g_Graphics.currentPort;
    if (port && point) *point = gwgxBitmapToLocal(*port, point->x, point->y);
}

void gwgxLcl2GblPt(Point* point) { gwgxPortLcl2GblPt(g_Graphics.currentPort, point); }

void gwgxPortLcl2GblPt(const GrafPort* port, Point* point) {
    if (port && point) *point = gwgxLocalToBitmap(*port, point->x, point->y);
}

int32_t gwgxPtToAngle(const Rect* rect, uint32_t point) {
    gwgxTrace("PtToAngle Called (%X) (%X)", rect, point);
    if (gwgxEmptyRect(rect)) return 0;
    const Point p = gwgxUnpackPoint(point);
    const int32_t dx = p.x - (rect->right - rect->left) / 2;
    const int32_t dy = p.y - (rect->bottom - rect->top) / 2;
    // The divisor is slightly below pi, so a quarter turn comes out just over 900 and truncates to
    // 900, not 899.
    return static_cast<int32_t>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 1800.0 / 3.14159265);
}

int32_t gwgxPtInOval(uint32_t point, const Rect* rect, int32_t width, int32_t height) {
    gwgxTrace("PtInOval Called (%X) (%X) (%d,%d)", point, rect, width, height);
    if (!gwgxPtInRect(point, rect, width, height)) return 0;
    const Point p = gwgxUnpackPoint(point);
    const int32_t halfWidth = (rect->right - rect->left) / 2;
    const int32_t cx = rect->left + halfWidth;
    const int32_t cy = rect->top + (rect->bottom - rect->top) / 2;
    const double dx = p.x - cx;
    const double dy = p.y - cy;
    // The distance is truncated, so with radius 10 a point offset by (10, 4), about 10.77 away,
    // still counts as inside.
    const int64_t distance = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
    const int64_t radius = std::abs(halfWidth);
    return radius >= distance;
}

int32_t gwgxPtInPoly(uint32_t point, int32_t partCount, const PolyPart* parts, const uint32_t* vertices, int32_t width,
                     int32_t height) {
    gwgxTrace("PtInPoly Called (%X) (%d) (%X) (%X)", point, partCount, parts, vertices);
    if (!parts || !vertices || partCount < 1) return 0;
    const Point p = gwgxUnpackPoint(point);
    const Point box = gwgxBoxTopLeft(p, width, height);
    for (int32_t i = 0; i < partCount; ++i) {
        const PolyPart& part = parts[i];
        // The box only decides whether a part is worth testing; a box that touches the part is no
        // hit unless p itself has an odd crossing count.
        if (!gwgxBoxMeetsRect(box, width, height, part.bounds) || part.lastVertex < part.firstVertex) continue;
        int crossings = 0;
        for (int v = part.firstVertex; v <= part.lastVertex; ++v) {
            // The last vertex joins back to the first, so the list needs no repeated closing
            // vertex.
            const int next = v == part.lastVertex ? part.firstVertex : v + 1;
            crossings += edgeCrossings(gwgxUnpackPoint(vertices[v]), gwgxUnpackPoint(vertices[next]), p.x, p.y);
        }
        // Parts are judged one by one, so overlapping parts don't cancel each other out.
        if (crossings % 2 == 1) return 1;
    }
    return 0;
}

void gwgxOvalPt(const Rect* rect, int32_t angle, Point* out) {
    if (!rect || !out) return;
    const int16_t radius = static_cast<int16_t>((rect->right - rect->left) / 2);
    const float radians = static_cast<float>(angle) * 0.01745329f;
    const float v = static_cast<float>(radius) * radians;
    out->x = static_cast<int16_t>(truncateToInt(v - v));
    out->y = static_cast<int16_t>(truncateToInt(v + v));
}

}  // extern "C"
