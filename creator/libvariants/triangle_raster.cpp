/*
 * Fills one triangle row by row into the caller's pixels and z-buffer. rasterTriangle rejects what
 * can't be drawn, then drawRows turns the vertices into three edges and seven attribute planes.
 * For each row the edges are solved for the first and last covered pixel, and drawSpan steps the
 * attributes between them, testing depth and writing colour. Nothing is kept between calls; only
 * the target's buffers and the touched rectangle change.
 */
#include "creator/libvariants/triangle_raster.h"

#include <algorithm>
#include <cmath>

namespace {

// An attribute as a plane over the screen: value at (x, y) = at0 + dx (x - x0) + dy (y - y0).
struct Plane {
    double at0, dx, dy;
};

// Screen-space edge: inside where a x + b y + c > 0, or = 0 on a top or left edge.
struct Edge {
    double a, b, c;
    bool topLeft;
};

// The sign makes the inside positive for a clockwise triangle with y growing downwards. From (0,0)
// to (4,0) gives a = 0, b = 4, c = 0: the value is 4y, positive below the edge, and the edge
// counts as a top one. An edge running upwards (dy < 0) is a left one.
Edge edgeFrom(const ZYNTLVertex& from, const ZYNTLVertex& to) {
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    Edge edge{-dy, dx, 0, dy < 0 || (dy == 0 && dx > 0)};
    edge.c = -(edge.a * from.x + edge.b * from.y);
    return edge;
}

// Solves the two edge vectors for the slopes; area is the cross product from rasterTriangle and
// must not be 0. With vertices (0,0), (4,0), (0,4) and values 0, 8, 4, area is 16, dx = 8 * 4 / 16
// = 2 and dy = 4 * 4 / 16 = 1.
Plane planeOf(const ZYNTLVertex* v, const double (&value)[3], double area) {
    const double x1 = double(v[1].x) - v[0].x, y1 = double(v[1].y) - v[0].y;
    const double x2 = double(v[2].x) - v[0].x, y2 = double(v[2].y) - v[0].y;
    const double d1 = value[1] - value[0], d2 = value[2] - value[0];
    return Plane{value[0], (d1 * y2 - d2 * y1) / area, (d2 * x1 - d1 * x2) / area};
}

bool finiteVertex(const ZYNTLVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.rhw) &&
           std::isfinite(v.u) && std::isfinite(v.v) && v.rhw > 0;
}

// Texel index along one side of a power-of-two texture, wrapped; values too
// large to convert land on texel 0 rather than overflow.
inline int32_t wrapTexel(float coordinate, int32_t side) {
    const float scaled = coordinate * float(side);
    // Written as a negated test so that NaN also ends on texel 0.
    if (!(std::fabs(scaled) < 1.0e9f)) return 0;
    // Floor and mask wrap negatives the right way: -0.25 on a side of 128 scales to -32, and -32 &
    // 127 is texel 96.
    return int32_t(int64_t(std::floor(scaled)) & (side - 1));
}

// Rounds to nearest and clamps, since stepping can carry a colour slightly outside 0 to 255. NaN
// fails the first test and gives 0.
inline uint8_t channel(float value) {
    if (!(value > 0.f)) return 0;
    if (value >= 255.f) return 255;
    return uint8_t(value + 0.5f);
}

// Product scaled back to 0 to 255 and rounded: 200 and 150 give 30127 / 255 = 118, and 255 leaves
// the other factor unchanged.
inline uint8_t modulate(uint32_t texel8, uint32_t colour8) { return uint8_t((texel8 * colour8 + 127) / 255); }

// The planes a span steps along x.
struct SpanPlanes {
    Plane z, rhw, uw, vw, r, g, b;
};

struct SpanStart {
    float z, rhw, uw, vw, r, g, b;
};

// Draws pixels left to right, both included. Nothing is clipped here, so drawRows must pass a span
// that lies inside the target.
template <bool Textured>
void drawSpan(const RasterTarget& target, const SpanPlanes& planes, const SpanStart& start, int32_t y, int32_t left,
              int32_t right) {
    uint8_t* pixel = target.pixels + size_t(y) * size_t(target.rowBytes) + size_t(left) * 3;
    float* depth = target.zBuffer + size_t(y) * size_t(target.zRowFloats) + left;
    float z = start.z, rhw = start.rhw, uw = start.uw, vw = start.vw, r = start.r, g = start.g, b = start.b;
    const float dz = float(planes.z.dx), drhw = float(planes.rhw.dx), duw = float(planes.uw.dx),
                dvw = float(planes.vw.dx), dr = float(planes.r.dx), dg = float(planes.g.dx), db = float(planes.b.dx);
    const SoftwareSurface* texture = target.texture;
    for (int32_t x = left; x <= right; ++x, pixel += 3, ++depth) {
        if (z <= *depth) {
            if constexpr (Textured) {
                // u/w, v/w and 1/w are linear on the screen but u and v are not, so each pixel
                // divides back. Halfway between u = 0 at 1/w = 1 and u = 1 at 1/w = 0.5, the sums
                // are 0.25 and 0.75, giving u = 0.33. Rounding may step rhw down to 0, hence the
                // guard.
                const float w = rhw > 0.f ? 1.f / rhw : 0.f;
                const int32_t tu = wrapTexel(uw * w, texture->width), tv = wrapTexel(vw * w, texture->height);
                const uint32_t texel = texture->pixels[size_t(tv) * size_t(texture->width) + size_t(tu)] & 0x7FFF;
                // A key texel leaves the depth alone as well as the colour, so something farther
                // away can still show through the hole.
                if (!(texture->colourKeyed && texel == texture->colourKey)) {
                    pixel[0] = modulate(widen5(texel & 31), channel(b));
                    pixel[1] = modulate(widen5((texel >> 5) & 31), channel(g));
                    pixel[2] = modulate(widen5(texel >> 10), channel(r));
                    *depth = z;
                }
            } else {
                pixel[0] = channel(b);
                pixel[1] = channel(g);
                pixel[2] = channel(r);
                *depth = z;
            }
        }
        // Stepped for hidden and keyed pixels too, or the attributes would fall out of line with
        // x.
        z += dz;
        rhw += drhw;
        uw += duw;
        vw += dvw;
        r += dr;
        g += dg;
        b += db;
    }
}

// The origin must be the vertex the plane was built from, v[0]. Each row starts afresh from here
// in double, so float stepping errors don't build up from row to row.
inline float evaluate(const Plane& plane, double x, double y, const ZYNTLVertex& origin) {
    return float(plane.at0 + plane.dx * (x - origin.x) + plane.dy * (y - origin.y));
}

template <bool Textured>
bool drawRows(const RasterTarget& target, const ZYNTLVertex* v, double area, TouchedRect& touched) {
    const Edge edges[3] = {edgeFrom(v[0], v[1]), edgeFrom(v[1], v[2]), edgeFrom(v[2], v[0])};
    const auto plane = [&](auto field) {
        const double values[3] = {field(v[0]), field(v[1]), field(v[2])};
        return planeOf(v, values, area);
    };
    const auto colourPlane = [&](int shift) {
        return plane([shift](const ZYNTLVertex& p) { return double((p.colour >> shift) & 0xFF); });
    };
    SpanPlanes planes{plane([](const ZYNTLVertex& p) { return double(p.z); }),
                      plane([](const ZYNTLVertex& p) { return double(p.rhw); }),
                      plane([](const ZYNTLVertex& p) { return double(p.u) * p.rhw; }),
                      plane([](const ZYNTLVertex& p) { return double(p.v) * p.rhw; }),
                      colourPlane(16), colourPlane(8), colourPlane(0)};

    const double lowY = std::min({double(v[0].y), double(v[1].y), double(v[2].y)});
    const double highY = std::max({double(v[0].y), double(v[1].y), double(v[2].y)});
    // Rows are sampled at whole y: a triangle from 2.3 to 5.7 covers rows 3 to 5. Clamping happens
    // in double, before the conversion, because a huge finite coordinate would not fit an int32_t.
    // A triangle wholly above or below the target ends with firstRow past lastRow.
    const int32_t firstRow = int32_t(std::clamp(std::ceil(lowY), 0.0, double(target.height)));
    const int32_t lastRow = int32_t(std::clamp(std::floor(highY), -1.0, double(target.height - 1)));
    bool drew = false;
    for (int32_t y = firstRow; y <= lastRow; ++y) {
        double low = 0, high = target.width - 1;
        for (const Edge& edge : edges) {
            const double rest = edge.b * y + edge.c;
            // A horizontal edge has no crossing in x: it either keeps the whole row or empties it.
            if (edge.a == 0) {
                if (rest < 0 || (rest == 0 && !edge.topLeft)) low = high + 1;
                continue;
            }
            // The limits lie just outside the row, so a far crossing still empties or keeps it
            // correctly and the later conversion to int32_t can't overflow.
            const double bound = std::clamp(-rest / edge.a, -2.0, double(target.width) + 1);
            // A pixel exactly on the edge counts only for a top or left edge, so neighbours
            // sharing an edge don't both draw it. A left bound of 3.0 starts at 3 when included
            // and at 4 when not; 3.2 starts at 4 either way.
            if (edge.a > 0)
                low = std::max(low, edge.topLeft ? std::ceil(bound) : std::floor(bound) + 1);
            else
                high = std::min(high, edge.topLeft ? std::floor(bound) : std::ceil(bound) - 1);
        }
        if (low > high) continue;
        const int32_t left = int32_t(low), right = int32_t(high);
        const SpanStart start{evaluate(planes.z, left, y, v[0]),  evaluate(planes.rhw, left, y, v[0]),
                              evaluate(planes.uw, left, y, v[0]), evaluate(planes.vw, left, y, v[0]),
                              evaluate(planes.r, left, y, v[0]),  evaluate(planes.g, left, y, v[0]),
                              evaluate(planes.b, left, y, v[0])};
        drawSpan<Textured>(target, planes, start, y, left, right);
        // The whole span is added, even where the depth test or key rejects its pixels.
        touched.add(left, y, right + 1, y + 1);
        drew = true;
    }
    return drew;
}

}  // namespace

void TouchedRect::add(int32_t l, int32_t t, int32_t r, int32_t b) {
    if (l >= r || t >= b) return;
    // The first rectangle replaces the empty one; a plain union would stretch it to (0, 0).
    if (left >= right) {
        *this = TouchedRect{l, t, r, b};
        return;
    }
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
}

bool rasterTriangle(const RasterTarget& target, const ZYNTLVertex* v, TouchedRect& touched) {
    if (!target.pixels || !target.zBuffer || target.width <= 0 || target.height <= 0) return false;
    if (!finiteVertex(v[0]) || !finiteVertex(v[1]) || !finiteVertex(v[2])) return false;
    // Positive area is clockwise on a screen whose y grows downwards; the rest is culled.
    const double area = (double(v[1].x) - v[0].x) * (double(v[2].y) - v[0].y) -
                        (double(v[2].x) - v[0].x) * (double(v[1].y) - v[0].y);
    // Also keeps a zero area from reaching the division in planeOf.
    if (!(area > 0)) return false;
    return target.texture ? drawRows<true>(target, v, area, touched) : drawRows<false>(target, v, area, touched);
}
