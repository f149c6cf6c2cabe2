/*
 * Draws and fills rects, ovals, rounded rects, polygons and regions in the current port. Ovals,
 * rounded rects and polygons are first cut into rects, and these meet plain rects in one shared
 * rect operation, which either records them for an open region or clips them and passes the pieces
 * to a span filler. Regions skip that operation, since their rects are in bitmap coordinates
 * already, and go to the filler after a cut to the bitmap. Frames are made of pen lines and single
 * pixels instead. The port and the open recording are process-wide state read on each call, so a
 * caller selects the port before drawing.
 */
#include "graphics/shapes.h"

#include <algorithm>
#include <vector>

#include "graphics/copy_blit.h"
#include "graphics/flood_fill.h"
#include "graphics/kernel_seam.h"
#include "graphics/lines.h"
#include "graphics/pen.h"
#include "graphics/polygon_fill.h"
#include "graphics/ports.h"
#include "graphics/raster_ops.h"
#include "graphics/rects.h"
#include "graphics/regions.h"
#include "graphics/span_fillers.h"
#include "graphics/wide_rect.h"

namespace {

// Selects the span routine in drawPiece; only fill makes use of the pattern and its anchor.
enum class Filler { erase, fill, paint, invert };

// Tests port, bitmap and rows in that order, so a null at one level stops the test before the next
// is read.
bool hasPixels(const GrafPort* port) { return port && port->bitmap && port->bitmap->rows; }

// Rects are half-open, so equal edges already mean no pixels; inverted edges count as empty too.
bool isNullOrEmpty(const Rect* rect) { return !rect || rect->left >= rect->right || rect->top >= rect->bottom; }

// One piece in bitmap coordinates, on the bitmap. A fill's pattern is
// anchored at the bitmap point (anchorX, anchorY).
void drawPiece(const GrafPort* port, Filler filler, const WideRect& piece, int32_t pattern, int32_t anchorX,
               int32_t anchorY) {
    // Callers cut the piece to the bitmap first, so this narrowing to a Rect is done on
    // bitmap-sized values.
    const Rect r = piece.rect();
    switch (filler) {
        case Filler::erase:
            gwgxEraseSpan24(port, &r);
            break;
        case Filler::fill:
            // The pattern offsets are distances from the anchor, so a clipped piece keeps its
            // phase: with the anchor at 10 and a piece starting at 13, the fill starts 3 columns
            // into the pattern.
            gwgxFillSpan24(port, &r, pattern, piece.left - anchorX, piece.top - anchorY);
            break;
        case Filler::paint:
            gwgxPaintSpan24(port, &r);
            break;
        case Filler::invert:
            gwgxInvertBitmapRect(port, &r);
            break;
    }
}

// The rect operation: record while a region is being recorded, else clip to
// the clip rect, the bitmap and the clip region, fill each piece and report
// the whole rect. A fill is anchored at the anchor rect's top-left (local
// coordinates), the rect itself when there is none.
void rectOperation(const Rect* rect, Filler filler, int32_t pattern = 0, const Rect* anchor = nullptr) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || isNullOrEmpty(rect)) return;
    // Tested before the bitmap and the clipping, so a port without pixels can still record, and
    // the rect goes in unclipped.
    if (g_Regions.openRegionList) {
        gwgxRecordRect(rect);
        return;
    }
    if (!hasPixels(port)) return;
    // The clip rect is in local coordinates and the clip region in bitmap coordinates, so the clip
    // rect has to be applied before the conversion and the region after it.
    const WideRect local = WideRect::of(*rect).cut(WideRect::of(port->clipRect));
    if (local.empty()) return;
    const WideRect piece = gwgxLocalToBitmapWide(*port, local).cut(gwgxBitmapBounds(*port));
    if (piece.empty()) return;
    // Taken from the uncut rect or anchor; using the clipped piece here would make the pattern
    // shift whenever the clipping changes.
    const WideRect at = gwgxLocalToBitmapWide(*port, WideRect::of(anchor ? *anchor : *rect));
    if (!gwgxClipsToRegion(*port)) {
        drawPiece(port, filler, piece, pattern, at.left, at.top);
    } else if (!gwgxEmptyRegion(port->clipRegion)) {
        const Region* region = port->clipRegion;
        for (int32_t i = 0, n = gwgxRegionRectCount(region); i < n; ++i) {
            const WideRect part = piece.cut(WideRect::of(region->first[i]));
            if (!part.empty()) drawPiece(port, filler, part, pattern, at.left, at.top);
        }
    }
    // Reached even when the clip region let nothing through; only a rect that misses the clip rect
    // or the bitmap returns before the report.
    gwgxReportLocalRect(rect);
}

// These two give the rect calls the signature of a RectOperation; the argument is ignored.
void eraseBand(const Rect* rect, int32_t) { gwgxEraseRect(rect); }
void paintBand(const Rect* rect, int32_t) { gwgxPaintRect(rect); }

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and turn
// the band inside out.
int16_t narrow(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// The circle walk shared by the oval and the rounded rect: for each step,
// band(x) for the upper row u and the lower row w, which close in on each
// other as r counts down.
template <typename Band>
void walkCircle(int64_t r, int64_t u, int64_t w, Band&& band) {
    // With R the starting radius, d stays equal to (x+1)² + (r-1)² - R², the error of the next
    // diagonal step; both updates below keep that true without multiplying squares. For R = 2, top
    // row 0 and bottom row 4, the walk gives x = 0 and 1 on rows 0 and 4, x = 2 on rows 1 and 3,
    // then x = 2 twice on row 2. A row can thus come up several times with a growing x, and a
    // negative radius gives no bands.
    int64_t x = 0, d = 2 - 2 * r;
    while (r >= 0) {
        band(x, u);
        band(x, w);
        if (d + r > 0) {
            --r;
            ++u;
            --w;
            d += 1 - 2 * r;
        }
        // Uses the d just updated by the row step, so one pass can move both down and outward; the
        // order of the two tests is part of the curve.
        if (d < x) {
            ++x;
            d += 2 * x + 1;
        }
    }
}

// Hands every band (and block) of a shape to emit(left, top, right, bottom).
template <typename Emit>
void ovalBands(const Rect& rect, Emit&& emit) {
    // The radius comes from the height alone; the width only places the centre column. The rect
    // 0,0,10,4 gives radius 2 and centre 5, so row 0 runs from 4 to 6 and row 1 from 3 to 7. The
    // first band, at x = 0, has no width, so receivers must accept empty bands.
    const int64_t r = (rect.bottom - rect.top) / 2;
    const int64_t cx = rect.left + (rect.right - rect.left) / 2;
    walkCircle(r, rect.top, rect.top + 2 * r, [&](int64_t x, int64_t row) { emit(cx - x, row, cx + x, row + 1); });
}

// The same walk as the oval, with the two halves pulled apart to the corner centres xl and xr, so
// each band also spans the straight part between them.
template <typename Emit>
void roundRectBands(const Rect& rect, int32_t cornerWidth, int32_t cornerHeight, Emit&& emit) {
    const int64_t r = cornerHeight / 2;
    const int64_t xl = rect.left + cornerWidth / 2, xr = rect.right - cornerWidth / 2;
    walkCircle(r, rect.top, rect.bottom, [&](int64_t x, int64_t row) { emit(xl - x, row, xr + x, row + 1); });
    // The block between the corner rows. It comes out empty or inverted when the corner height
    // reaches the rect's height, and the rect operation and RowSpans::add both drop it then.
    emit(rect.left, rect.top + r, rect.right, rect.bottom - r);
}

// The union of a shape's bands, one span per row: the bands of a row all
// share their middle, so the union is the widest. Inverting and filling go
// through it so that every pixel is inverted once and a fill's pattern runs
// on across the rows.
class RowSpans {
public:
    void add(int64_t left, int64_t top, int64_t right, int64_t bottom) {
        // Dropping empty bands here means a non-empty list always has valid row limits, which
        // forEachRect relies on for its row count.
        if (left >= right || top >= bottom) return;
        bands_.push_back(Band{left, top, right, bottom});
        minRow_ = std::min(minRow_, top);
        maxRow_ = std::max(maxRow_, bottom);
    }

    // Calls f(rect) for each run of rows with the same span.
    template <typename F>
    void forEachRect(F&& f) const {
        // Without a band the limits still hold their extreme starting values, and their difference
        // would overflow.
        if (bands_.empty()) return;
        struct Span {
            int64_t left = 0, right = 0;
        };
        // One span per row from the first to the last; a row that no band touches keeps left =
        // right = 0 and is skipped when the runs are handed out.
        std::vector<Span> rows(static_cast<size_t>(maxRow_ - minRow_));
        for (const Band& b : bands_) {
            for (int64_t y = b.top; y < b.bottom; ++y) {
                Span& s = rows[static_cast<size_t>(y - minRow_)];
                if (s.left >= s.right) {
                    s = Span{b.left, b.right};
                } else {
                    s.left = std::min(s.left, b.left);
                    s.right = std::max(s.right, b.right);
                }
            }
        }
        size_t start = 0;
        // Runs one step past the last row so that the final run is handed out too. Rows with spans
        // 4-6, 3-7, 3-7, 3-7, 4-6 from row 0 give three rects: 4,0,6,1, then 3,1,7,4, then
        // 4,4,6,5.
        for (size_t i = 1; i <= rows.size(); ++i) {
            if (i < rows.size() && rows[i].left == rows[start].left && rows[i].right == rows[start].right) continue;
            const Span& s = rows[start];
            if (s.left < s.right) {
                const Rect r{narrow(s.left), narrow(minRow_ + static_cast<int64_t>(start)), narrow(s.right),
                             narrow(minRow_ + static_cast<int64_t>(i))};
                f(r);
            }
            start = i;
        }
    }

private:
    struct Band {
        int64_t left, top, right, bottom;
    };
    std::vector<Band> bands_;
    int64_t minRow_ = INT64_MAX, maxRow_ = INT64_MIN;
};

// Fills or inverts a shape as merged rows; while a region is being recorded
// the bands go to the rect operation one by one, as they are drawn otherwise.
template <typename Bands>
void mergedShape(const Rect* rect, Filler filler, int32_t pattern, Bands&& bands) {
    // The recording needs no merging, and rectOperation only records here, so the pattern and the
    // missing anchor have no effect.
    if (g_Regions.openRegionList) {
        bands([&](int64_t l, int64_t t, int64_t r, int64_t b) {
            const Rect band{narrow(l), narrow(t), narrow(r), narrow(b)};
            rectOperation(&band, filler, pattern);
        });
        return;
    }
    RowSpans spans;
    bands([&](int64_t l, int64_t t, int64_t r, int64_t b) { spans.add(l, t, r, b); });
    // The whole shape's rect is the anchor for each merged rect; anchoring each at its own corner
    // would restart the pattern at every change of width.
    spans.forEachRect([&](const Rect& r) { rectOperation(&r, filler, pattern, rect); });
}

// Each rect of a region, cut to the bitmap, straight to the filler. A fill is
// anchored at the local origin, so each rect starts at its own local
// left and top.
void regionOperation(const Region* region, Filler filler, int32_t pattern = 0) {
    // The port's clip rect, its clip region and an open recording are not consulted here, and no
    // changed area is reported. A null region is caught by gwgxEmptyRegion.
    const GrafPort* port = g_Graphics.currentPort;
    if (!hasPixels(port) || gwgxEmptyRegion(region)) return;
    const WideRect bounds = gwgxBitmapBounds(*port);
    for (int32_t i = 0, n = gwgxRegionRectCount(region); i < n; ++i) {
        const WideRect piece = WideRect::of(region->first[i]).cut(bounds);
        // The port offsets are the bitmap position of the local origin, which makes that origin
        // the pattern's anchor.
        if (!piece.empty()) drawPiece(port, filler, piece, pattern, gwgxPortOffsetX(*port), gwgxPortOffsetY(*port));
    }
}

// Each part is turned into its own array of rects, which this function owns and frees after the
// last operation. A part whose fill fails is skipped, and the remaining parts are still drawn.
void polygonOperation(int32_t partCount, const PolyPart* parts, const uint32_t* vertices,
                      void (*operation)(const Rect*)) {
    if (partCount < 1 || !parts || !vertices) return;
    for (int32_t i = 0; i < partCount; ++i) {
        Rect* rects = nullptr;
        int32_t count = 0;
        if (!gwgxFillPoly(&parts[i], vertices, &rects, &count)) continue;
        for (int32_t k = 0; k < count; ++k) operation(&rects[k]);
        if (rects) graphicsFree(rects);
    }
}

}  // namespace

// Passes the bands on unmerged, so the operation can see the same row more than once, and can get
// bands without width.
void gwgxScanOval(const Rect* rect, RectOperation operation, int32_t argument) {
    if (!rect || !operation) return;
    ovalBands(*rect, [&](int64_t l, int64_t t, int64_t r, int64_t b) {
        const Rect band{narrow(l), narrow(t), narrow(r), narrow(b)};
        operation(&band, argument);
    });
}

void gwgxScanRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight, RectOperation operation,
                       int32_t argument) {
    if (!rect || !operation) return;
    roundRectBands(*rect, cornerWidth, cornerHeight, [&](int64_t l, int64_t t, int64_t r, int64_t b) {
        const Rect band{narrow(l), narrow(t), narrow(r), narrow(b)};
        operation(&band, argument);
    });
}

// Walks the same circle as walkCircle, but plots one pixel in each of the four corners per step
// instead of bands, then joins the corners with pen lines. The result is 1 in every case, also
// without a port or rect.
int32_t gwgxFrameRoundRectCore(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || !rect) return 1;
    const int32_t a = cornerWidth / 2, b = cornerHeight / 2;
    const int32_t L = rect->left, T = rect->top, R = rect->right, B = rect->bottom;
    int32_t xl = L + a, xr = R - a, yt = T, yb = B;
    // k is the radius counting down, j the distance walked outward, and e stays at 2 * k. With a =
    // b = 2 the upper left corner gets (L+2,T), (L+1,T), (L,T+1) and (L,T+2), ending where the
    // left edge line starts.
    int32_t k = b, d = 2 - 2 * b, e = 2 * b, j = 0;
    auto plot = [port](int32_t x, int32_t y) {
        // Each pixel is tested against the clip by itself, because these plots do not pass through
        // the rect operation.
        if (gwgxPtInClip(port, x, y)) gwgxPlotPixel(port, x, y, 1);
    };
    while (k >= 0) {
        plot(xl, yt);
        plot(xr, yt);
        plot(xl, yb);
        plot(xr, yb);
        if (d + k > 0) {
            e -= 2;
            --k;
            d += 1 - e;
            ++yt;
            --yb;
        }
        if (j > d) {
            --xl;
            ++xr;
            d += 2 * (j + 1) + 1;
            ++j;
        }
    }
    gwgxMoveTo(L, T + b);
    gwgxLineTo(L, B - b + 1);
    gwgxMoveTo(R, T + b);
    gwgxLineTo(R, B - b + 1);
    gwgxMoveTo(L + a, T);
    gwgxLineTo(R - a + 1, T);
    gwgxMoveTo(L + a, B);
    gwgxLineTo(R - a + 1, B);
    return 1;
}

extern "C" {

void gwgxEraseRect(const Rect* rect) { rectOperation(rect, Filler::erase); }

void gwgxFillRect(const Rect* rect, int32_t pattern) { rectOperation(rect, Filler::fill, pattern); }

void gwgxPaintRect(const Rect* rect) { rectOperation(rect, Filler::paint); }

void gwgxInvertRect(const Rect* rect) { rectOperation(rect, Filler::invert); }

void gwgxEraseOval(const Rect* rect) {
    gwgxTrace("EraseOval Called (%X)", rect);
    if (!isNullOrEmpty(rect)) gwgxScanOval(rect, eraseBand, 0);
}

void gwgxFillOval(const Rect* rect, int32_t pattern) {
    gwgxTrace("FillOval Called (%X) (%d)", rect, pattern);
    if (isNullOrEmpty(rect)) return;
    // Merged, unlike erasing and painting, which send each band straight to the rect call.
    mergedShape(rect, Filler::fill, pattern, [&](auto&& emit) { ovalBands(*rect, emit); });
}

void gwgxPaintOval(const Rect* rect) {
    gwgxTrace("PaintOval Called (%X)", rect);
    if (!isNullOrEmpty(rect)) gwgxScanOval(rect, paintBand, 0);
}

void gwgxInvertOval(const Rect* rect) {
    gwgxTrace("InvertOval Called (%X)", rect);
    if (isNullOrEmpty(rect)) return;
    mergedShape(rect, Filler::invert, 0, [&](auto&& emit) { ovalBands(*rect, emit); });
}

void gwgxEraseRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight) {
    gwgxTrace("EraseRoundRect Called (%X) (%d,%d)", rect, cornerWidth, cornerHeight);
    if (!isNullOrEmpty(rect)) gwgxScanRoundRect(rect, cornerWidth, cornerHeight, eraseBand, 0);
}

void gwgxFillRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight, int32_t pattern) {
    gwgxTrace("FillRoundRect Called (%X) (%d,%d) (%d)", rect, cornerWidth, cornerHeight, pattern);
    if (isNullOrEmpty(rect)) return;
    mergedShape(rect, Filler::fill, pattern,
                [&](auto&& emit) { roundRectBands(*rect, cornerWidth, cornerHeight, emit); });
}

void gwgxPaintRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight) {
    gwgxTrace("PaintRoundRect Called (%X) (%d,%d)", rect, cornerWidth, cornerHeight);
    if (!isNullOrEmpty(rect)) gwgxScanRoundRect(rect, cornerWidth, cornerHeight, paintBand, 0);
}

void gwgxInvertRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight) {
    if (isNullOrEmpty(rect)) return;
    mergedShape(rect, Filler::invert, 0, [&](auto&& emit) { roundRectBands(*rect, cornerWidth, cornerHeight, emit); });
}

void gwgxEraseRegion(const Region* region) {
    gwgxTrace("EraseRegion Called (%X)", region);
    regionOperation(region, Filler::erase);
}

void gwgxFillRegion(const Region* region, int32_t pattern) {
    gwgxTrace("FillRegion Called (%X) (%d)", region, pattern);
    regionOperation(region, Filler::fill, pattern);
}

void gwgxPaintRegion(const Region* region) {
    gwgxTrace("PaintRegion Called (%X)", region);
    regionOperation(region, Filler::paint);
}

void gwgxInvertRegion(const Region* region) { regionOperation(region, Filler::invert); }

void gwgxPaintPoly(int32_t partCount, const PolyPart* parts, const uint32_t* vertices) {
    polygonOperation(partCount, parts, vertices, gwgxPaintRect);
}

void gwgxInvertPoly(int32_t partCount, const PolyPart* parts, const uint32_t* vertices) {
    polygonOperation(partCount, parts, vertices, gwgxInvertRect);
}

void gwgxFrameRect(const Rect* rect) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port || isNullOrEmpty(rect)) return;
    const Rect r = *rect;
    // The edges are drawn on column right and row bottom themselves, so the covered area is one
    // larger each way than the half-open rect; the clamp keeps an edge at 32767 from wrapping.
    const Rect outline{r.left, r.top, narrow(r.right + 1), narrow(r.bottom + 1)};
    if (g_Regions.openRegionList) {
        gwgxRecordRect(&outline);
        return;
    }
    // The edges are drawn by moving the port's pen, so its location is put back afterwards.
    const Point saved = port->penLocation;
    // Each edge starts one pixel on from the corner the previous one ran to. For 0,0,4,3 they go
    // (1,0) to (4,0), (4,1) to (4,3), (3,3) to (0,3) and (0,2) to (0,0).
    gwgxMoveTo(r.left + 1, r.top);
    gwgxLineTo(r.right, r.top);
    gwgxMoveTo(r.right, r.top + 1);
    gwgxLineTo(r.right, r.bottom);
    gwgxMoveTo(r.right - 1, r.bottom);
    gwgxLineTo(r.left, r.bottom);
    gwgxMoveTo(r.left, r.bottom - 1);
    gwgxLineTo(r.left, r.top);
    gwgxMoveTo(saved.x, saved.y);
    gwgxReportLocalRect(&outline);
}

void gwgxFrameRoundRect(const Rect* rect, int32_t cornerWidth, int32_t cornerHeight) {
    gwgxTrace("FrameRoundRect Called (%X) (%d,%d)", rect, cornerWidth, cornerHeight);
    if (!g_Graphics.currentPort || isNullOrEmpty(rect)) return;
    gwgxFrameRoundRectCore(rect, cornerWidth, cornerHeight);
    gwgxReportLocalRect(rect);
}

void gwgxFrameArc(const Rect* rect) {
    if (rect) gwgxReportLocalRect(rect);
}

void gwgxScrollRect(const Rect* rect, int32_t dx, int32_t dy) {
    gwgxTrace("ScrollRect Called (%X) (%d,%d)", rect, dx, dy);
    GrafPort* port = g_Graphics.currentPort;
    if (!port || !rect) return;
    Rect moved = *rect, uncovered[2];
    const int32_t strips = gwgxShiftRect(&moved, dx, dy, &uncovered[0], &uncovered[1]);
    if (strips == 0) return;
    // One copy: the copy walks its rows and columns so that it never reads a
    // pixel it has already moved, as the strip-by-strip move would.
    gwgxCopyBlitGFX(port, port, rect, &moved);
    // Erased only after the copy, which may still have to read pixels from these strips. Each goes
    // through the rect operation, so it is clipped and reported like any other rect.
    for (int32_t i = 0; i < strips; ++i) gwgxEraseRect(&uncovered[i]);
}

void gwgxFloodFill(int32_t x, int32_t y, const Rect* bounds) {
    const GrafPort* port = g_Graphics.currentPort;
    if (!hasPixels(port)) return;
    // The fill is limited by the clip rect, the optional bounds and the bitmap, combined into one
    // rect; null bounds leave out the middle one.
    WideRect local = WideRect::of(port->clipRect);
    if (bounds) local = local.cut(WideRect::of(*bounds));
    const WideRect area = gwgxLocalToBitmapWide(*port, local).cut(gwgxBitmapBounds(*port));
    if (area.empty()) return;
    const Rect limits = area.rect();
    // Starts inside out so that the scan can widen it; if it is still so afterwards, nothing was
    // touched and no report is made.
    Rect touched{32767, 32767, 0, 0};
    // Only the low 16 bits of x and y count, read as signed, so 65546 means 10; the port offsets
    // then take the point to bitmap coordinates, matching the limits.
    gwgxFloodFillScan(port, static_cast<int16_t>(x) + gwgxPortOffsetX(*port),
                      static_cast<int16_t>(y) + gwgxPortOffsetY(*port), port->penColor, &limits, &touched, 1);
    if (touched.left < touched.right && touched.top < touched.bottom) gwgxReportRect(&touched);
}

}  // extern "C"
