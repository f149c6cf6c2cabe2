#include "graphics/lines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "graphics/pen.h"
#include "graphics/ports.h"
#include "graphics/raster_ops.h"
#include "graphics/regions.h"

namespace {

int16_t narrow(int32_t v) { return static_cast<int16_t>(v); }

// Where a port may draw, worked out once per call: one local rect that is
// the clip rect, cut to the bitmap's size and to where the bitmap lies under
// the port (local x + offsetX on the bitmap), and the clip region.
struct LineClip {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t offsetX = 0, offsetY = 0;
    uint8_t* const* rows = nullptr;
    const Region* region = nullptr;

    // The drawable-point test of the port (see gwgxPtInClip).
    static LineClip of(const GrafPort& port) {
        LineClip c = onBitmap(port);
        c.left = std::max<int32_t>(c.left, std::max<int32_t>(port.clipRect.left, 0));
        c.top = std::max<int32_t>(c.top, std::max<int32_t>(port.clipRect.top, 0));
        if (port.bitmap) {
            c.right = std::min<int32_t>(c.right, std::min<int32_t>(port.clipRect.right, port.bitmap->width));
            c.bottom = std::min<int32_t>(c.bottom, std::min<int32_t>(port.clipRect.bottom, port.bitmap->height));
        }
        if (port.flags & kPortClipToRegion) {
            c.region = port.clipRegion;
            if (!c.region) c.right = c.left;
        }
        return c;
    }

    // Every local point that lands on the bitmap, or (any false) none.
    static LineClip onBitmap(const GrafPort& port, bool any = true) {
        LineClip c;
        if (!port.bitmap || !port.bitmap->rows || !any) return c;
        c.offsetX = port.position.x - port.portRect.left;
        c.offsetY = port.position.y - port.portRect.top;
        c.left = -c.offsetX;
        c.top = -c.offsetY;
        c.right = port.bitmap->width - c.offsetX;
        c.bottom = port.bitmap->height - c.offsetY;
        c.rows = port.bitmap->rows;
        return c;
    }
};

// Bresenham's line, both ends included, walked from the end with the
// smaller coordinate along the longer axis.
template <typename PlotAt>
inline void walkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, PlotAt&& plotAt) {
    const int32_t adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    if (ady > adx) {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int32_t sx = x1 > x0 ? 1 : -1;
        int32_t d = 2 * adx - ady;
        for (int32_t x = x0, y = y0; y <= y1; ++y) {
            plotAt(x, y);
            if (d < 0) {
                d += 2 * adx;
            } else {
                d += 2 * (adx - ady);
                x += sx;
            }
        }
    } else {
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int32_t sy = y1 > y0 ? 1 : -1;
        int32_t d = 2 * ady - adx;
        for (int32_t x = x0, y = y0; x <= x1; ++x) {
            plotAt(x, y);
            if (d < 0) {
                d += 2 * ady;
            } else {
                d += 2 * (ady - adx);
                y += sy;
            }
        }
    }
}

// One line, a loop compiled for the raster op and depth. Plain is the
// common solid pen, with no dash, pattern or region to consult; any other
// carries the dash state in and out. The loop works on local copies of the
// clip and colours: pixel stores go through byte pointers, which could
// otherwise alias them.
template <int Op, typename P, bool Plain>
void plotLine(const GrafPort& p, const LineClip& clip, DashWalker& dash, uint32_t pen, int32_t x0, int32_t y0,
              int32_t x1, int32_t y1) {
    const LineClip c = clip;
    DashWalker d = dash;
    const bool dashed = p.penFlags & kPenDashed;
    const bool gapsDrawn = p.penFlags & kPenDashStyle1;
    const bool solid = p.penPattern < 2;
    const uint32_t back = p.backColor;
    const uint32_t clipWidth = c.right > c.left ? static_cast<uint32_t>(c.right - c.left) : 0;
    const uint32_t clipHeight = c.bottom > c.top ? static_cast<uint32_t>(c.bottom - c.top) : 0;
    walkLine(x0, y0, x1, y1, [&](int32_t x, int32_t y) {
        bool gap = false;
        if constexpr (!Plain) {
            if (dashed && !d.step()) {
                if (!gapsDrawn) return;
                gap = true;
            }
        }
        if (static_cast<uint32_t>(x - c.left) >= clipWidth || static_cast<uint32_t>(y - c.top) >= clipHeight) return;
        const int32_t bx = x + c.offsetX, by = y + c.offsetY;
        uint32_t colour = pen;
        if constexpr (!Plain) {
            if (c.region && !gwgxRegionHoldsPoint(c.region, bx, by)) return;
            if (gap)
                colour = gwgxBackPatternColor(&p, bx, by);
            else if (!solid)
                colour = gwgxPenPatternColor(&p, bx, by);
        }
        uint8_t* q = c.rows[by] + bx * P::bytes;
        uint32_t out;
        if (RasterOp<Op>::plot(colour, back, P::load(q), P::mask, out)) P::store(q, out);
    });
    if constexpr (!Plain) dash = d;
}

// The plotting step for one depth, keeping the dash running from one line
// to the next; each line runs a loop compiled for the port's raster op.
template <typename P>
struct Plotter {
    GrafPort& port;
    LineClip clip;
    DashWalker dash;
    int32_t op;

    Plotter(GrafPort& p, const LineClip& c) : port(p), clip(c), dash(p), op(gwgxPlotRasterOp(p.rasterOp)) {}

    void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        const GrafPort& p = port;
        const uint32_t pen = p.penPattern == 0 ? p.backColor : p.penColor;
        const bool plain = !(p.penFlags & kPenDashed) && p.penPattern < 2 && !clip.region;
        gwgxWithRasterOp(op, [&](auto code) {
            constexpr int kOp = decltype(code)::value;
            if (plain)
                plotLine<kOp, P, true>(p, clip, dash, pen, x0, y0, x1, y1);
            else
                plotLine<kOp, P, false>(p, clip, dash, pen, x0, y0, x1, y1);
        });
    }

    void store() { dash.store(port); }
};

// A line from (x0, y0) to (x1, y1), both ends included; a point is a line
// whose ends meet.
struct Segment {
    int32_t x0, y0, x1, y1;
};

// Draws the segments in order with one plotter for the port's depth, so
// that a dashed pen's dash runs on from one to the next. The only place the
// plotters are instantiated.
void drawSegments(GrafPort& port, const LineClip& clip, const Segment* segments, size_t count) {
    if (!port.bitmap) return;
    gwgxWithPixelDepth(port.bitmap->bitsPerPixel, [&](auto pixel) {
        using P = decltype(pixel);
        Plotter<P> plotter(port, clip);
        for (size_t i = 0; i < count; ++i) {
            const Segment& s = segments[i];
            plotter.line(s.x0, s.y0, s.x1, s.y1);
        }
        plotter.store();
    });
}

void drawSegment(GrafPort& port, const LineClip& clip, const Segment& segment) {
    drawSegments(port, clip, &segment, 1);
}

// A run of n points from (x, y) in steps of (stepX, stepY).
struct PointRun {
    int32_t x, y, stepX, stepY;
};

// The thick line's half size: trunc(w x 1.414) / 2 for a square pen, else
// trunc(sqrt(w x w + g x g)) / 2.
int32_t thickHalf(int32_t w, int32_t g) {
    if (w == g) return static_cast<int32_t>(w * 1.414) / 2;
    return static_cast<int32_t>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(g) * g)) / 2;
}

// Sweeps the pen's square from (x0, y0) to (x1, y1): 2h thin lines between
// matching points on the edges of the start and end squares that face the
// motion (4h for a diagonal motion).
void drawThick(GrafPort& port, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t touched[4]) {
    const int32_t h = thickHalf(port.penWidth, port.penHeight);
    touched[0] = std::min(x0, x1) - h;
    touched[1] = std::min(y0, y1) - h;
    touched[2] = std::max(x0, x1) + h;
    touched[3] = std::max(y0, y1) + h;

    const bool right = x1 > x0, left = x1<x0, down = y1> y0, up = y1 < y0;
    const int32_t SL = x0 - h, SR = x0 + h, ST = y0 - h, SB = y0 + h;
    const int32_t EL = x1 - h, ER = x1 + h, ET = y1 - h, EB = y1 + h;
    PointRun a[2], b[2];
    int runs = 2;
    if (!right && !left && !down && !up) {
        runs = 0;
    } else if (!down && !up) {
        runs = 1;
        a[0] = {right ? SL : SR - 1, ST, 0, 1};
        b[0] = {right ? ER - 1 : EL, ET, 0, 1};
    } else if (!right && !left) {
        runs = 1;
        a[0] = {SL, down ? ST : SB - 1, 1, 0};
        b[0] = {EL, down ? EB - 1 : ET, 1, 0};
    } else if (down && right) {
        a[0] = {SL, ST, 1, 0};
        a[1] = {SL, ST, 0, 1};
        b[0] = {ER - 1, EB - 1, 0, -1};
        b[1] = {ER - 1, EB - 1, -1, 0};
    } else if (down && left) {
        a[0] = {SL, ST, 1, 0};
        a[1] = {SR - 1, ST, 0, 1};
        b[0] = {EL, ET, 0, 1};
        b[1] = {EL, EB - 1, 1, 0};
    } else if (up && right) {
        a[0] = {SL, SB - 1, 1, 0};
        a[1] = {SL, ST, 0, 1};
        b[0] = {ER - 1, ET, 0, 1};
        b[1] = {EL, ET, 1, 0};
    } else {
        a[0] = {SR - 1, ST, 0, 1};
        a[1] = {SL, SB - 1, 1, 0};
        b[0] = {ER - 1, ET, -1, 0};
        b[1] = {EL, EB - 1, 0, -1};
    }

    if (runs > 0 && h > 0) {
        std::vector<Segment> lines;
        lines.reserve(size_t(runs) * size_t(2 * h));
        for (int r = 0; r < runs; ++r)
            for (int32_t k = 0; k < 2 * h; ++k)
                lines.push_back(Segment{a[r].x + k * a[r].stepX, a[r].y + k * a[r].stepY, b[r].x + k * b[r].stepX,
                                        b[r].y + k * b[r].stepY});
        drawSegments(port, LineClip::of(port), lines.data(), lines.size());
    }
    port.penLocation = Point{narrow(x1), narrow(y1)};
    gwgxRestartDash(&port);
}

// A local rect of 32-bit edges cut to what a Rect holds.
Rect clampedRect(const int32_t r[4]) {
    auto c = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
    return Rect{c(r[0]), c(r[1]), c(r[2]), c(r[3])};
}

// The bitmap point of a local point of the current port, or false when it is
// off the bitmap.
bool bitmapPoint(int32_t x, int32_t y, const GrafPort*& port, Point& b) {
    port = g_Graphics.currentPort;
    if (!port || !port->bitmap || !port->bitmap->rows) return false;
    b = gwgxLocalToBitmap(*port, x, y);
    return b.x >= 0 && b.x < port->bitmap->width && b.y >= 0 && b.y < port->bitmap->height;
}

}  // namespace

extern "C" {

void gwgxLineTo(int32_t x, int32_t y) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    x = narrow(x);
    y = narrow(y);
    const int32_t x0 = port->penLocation.x, y0 = port->penLocation.y;
    int32_t touched[4];
    if (port->penWidth > 1 || port->penHeight > 1) {
        drawThick(*port, x0, y0, x, y, touched);
    } else {
        drawSegment(*port, LineClip::of(*port), Segment{x0, y0, x, y});
        touched[0] = std::min(x0, x);
        touched[1] = std::min(y0, y);
        touched[2] = std::max(x0, x);
        touched[3] = std::max(y0, y);
    }
    touched[2] += 1;
    touched[3] += 1;
    port->penLocation = Point{narrow(x), narrow(y)};
    gwgxRestartDash(port);
    const Rect rect = clampedRect(touched);
    gwgxReportLocalRect(&rect);
}

void gwgxLineRel(int32_t dx, int32_t dy) {
    const GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    gwgxLineTo(port->penLocation.x + dx, port->penLocation.y + dy);
}

void gwgxSetPixel(int32_t x, int32_t y) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    x = narrow(x);
    y = narrow(y);
    drawSegment(*port, LineClip::of(*port), Segment{x, y, x, y});
    const Rect rect{narrow(x), narrow(y), narrow(x + 1), narrow(y + 1)};
    gwgxReportLocalRect(&rect);
}

uint32_t gwgxGetPixel(int32_t x, int32_t y) {
    const GrafPort* port;
    Point b;
    return bitmapPoint(x, y, port, b) ? gwgxPortGetPixel(port, b.x, b.y) : 0;
}

uint8_t* gwgxGetPixelAddress(int32_t x, int32_t y) {
    const GrafPort* port;
    Point b;
    return bitmapPoint(x, y, port, b) ? gwgxPortPixelAddress(port, b.x, b.y) : nullptr;
}

void gwgxPlotPixel(GrafPort* port, int32_t x, int32_t y, int32_t inClip) {
    if (!port) return;
    const int32_t px = narrow(x), py = narrow(y);
    drawSegment(*port, LineClip::onBitmap(*port, inClip != 0), Segment{px, py, px, py});
}

void gwgxPlotPen(GrafPort* port, int32_t x, int32_t y) {
    if (!port) return;
    const int32_t x0 = port->penLocation.x, y0 = port->penLocation.y;
    drawSegment(*port, LineClip::of(*port), Segment{x0, y0, narrow(x), narrow(y)});
}

void gwgxDrawLine(GrafPort* port, int32_t x, int32_t y, Rect* touched) {
    if (!port) return;
    int32_t edges[4];
    drawThick(*port, port->penLocation.x, port->penLocation.y, narrow(x), narrow(y), edges);
    if (touched) *touched = clampedRect(edges);
}

}  // extern "C"
