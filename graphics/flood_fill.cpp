/*
 * Fills a connected area with an explicit work list: a seed is taken off, widened to a full run on
 * its row, filled, and the rows above and below are searched for new seeds. The public function
 * cuts the bounds to the bitmap and picks the pixel format; the template does the walk.
 */
#include "graphics/flood_fill.h"

#include <algorithm>
#include <vector>

#include "graphics/raster_ops.h"
#include "graphics/wide_rect.h"

namespace {

struct Seed {
    int32_t x, y;
};

template <typename P>
void floodFill(const Bitmap& bitmap, int32_t x, int32_t y, uint32_t fill, const WideRect& b, WideRect& touched,
               int32_t direction) {
    auto at = [&](int32_t px, int32_t py) { return bitmap.rows[py] + px * P::bytes; };
    const uint32_t target = P::load(at(x, y));
    fill &= P::mask;
    // Needed for the loop to end: filled pixels are told from unfilled ones only by no longer
    // having the target value.
    if (target == fill) return;
    const int32_t first = direction < 0 ? -1 : 1;
    std::vector<Seed> work{Seed{x, y}};
    while (!work.empty()) {
        const Seed s = work.back();
        work.pop_back();
        if (P::load(at(s.x, s.y)) != target) continue;  // filled since it was found
        int32_t left = s.x, right = s.x;
        while (left > b.left && P::load(at(left - 1, s.y)) == target) --left;
        while (right + 1 < b.right && P::load(at(right + 1, s.y)) == target) ++right;
        for (int32_t px = left; px <= right; ++px) P::store(at(px, s.y), fill);
        touched.left = std::min(touched.left, left);
        touched.top = std::min(touched.top, s.y);
        touched.right = std::max(touched.right, right + 1);
        touched.bottom = std::max(touched.bottom, s.y + 1);
        // The rows beside the run: every stretch of the seed's value starts a run to visit.
        for (const int32_t row : {s.y - first, s.y + first}) {
            if (row < b.top || row >= b.bottom) continue;
            bool inStretch = false;
            for (int32_t px = left; px <= right; ++px) {
                const bool matches = P::load(at(px, row)) == target;
                // One seed per stretch is enough, since the visit widens it: matches at columns 3
                // to 5 and 8 to 9 push only 3 and 8.
                if (matches && !inStretch) work.push_back(Seed{px, row});
                inStretch = matches;
            }
        }
    }
}

}  // namespace

void gwgxFloodFillScan(const GrafPort* port, int32_t x, int32_t y, uint32_t fill, const Rect* bounds, Rect* touched,
                       int32_t direction) {
    if (!port || !port->bitmap || !port->bitmap->rows || !bounds || !touched) return;
    // After this cut and the seed test below, no pixel outside the bitmap is read or written.
    const WideRect b = WideRect::of(*bounds).cut(gwgxBitmapBounds(*port));
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return;
    // Grows from the caller's rect, so touched must hold a meaningful rect on entry.
    WideRect grown = WideRect::of(*touched);
    gwgxWithPixelDepth(port->bitmap->bitsPerPixel,
                       [&](auto pixel) { floodFill<decltype(pixel)>(*port->bitmap, x, y, fill, b, grown, direction); });
    *touched = grown.rect();
}
