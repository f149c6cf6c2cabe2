#include "toolkit/gw_rect.h"

#include <algorithm>

namespace {

int32_t extent(int32_t low, int32_t high) { return high > low ? high - low + 1 : 0; }

// Fills a triangle line by line from its apex to its base. The lines run
// across the arrow (rows for up and down, columns for left and right);
// `apex` is the first line's coordinate and `direction` the way to the base.
// Each line widens by half / lines pixels on each side, the remainder spread
// evenly over the lines, so the base reaches about the full breadth. An even
// breadth would take the base one pixel past the rect, so the lines are held
// to the rect's edges `first` and `last` across them.
void fillArrow(int32_t apex, int32_t direction, int32_t lines, int32_t first, int32_t last, bool rows, int32_t colour) {
    if (lines <= 0) return;
    const int32_t breadth = extent(first, last);
    const int32_t centre = (first + last) / 2;
    const int32_t half = breadth / 2;
    const int32_t step = half / lines;
    const int32_t rest = half % lines;
    int32_t low = centre, high = centre, error = 0;
    for (int32_t i = 0, at = apex; i < lines; ++i, at += direction) {
        low -= step;
        high += step;
        if (error >= lines && rest != 0) {
            error -= lines;
            --low;
            ++high;
        }
        error += rest;
        const int32_t from = std::max(low, first), to = std::min(high, last);
        if (from > to) continue;  // a rect turned inside out across the lines
        if (rows)
            DrawLineColor(from, at, to, at, colour);
        else
            DrawLineColor(at, from, at, to, colour);
    }
}

}  // namespace

void GwRect::FillArrowUp(int32_t colour) const { fillArrow(top, 1, extent(top, bottom), left, right, true, colour); }

void GwRect::FillArrowDown(int32_t colour) const {
    fillArrow(bottom, -1, extent(top, bottom), left, right, true, colour);
}

void GwRect::FillArrowLeft(int32_t colour) const {
    fillArrow(left, 1, extent(left, right), top, bottom, false, colour);
}

void GwRect::FillArrowRight(int32_t colour) const {
    fillArrow(right, -1, extent(left, right), top, bottom, false, colour);
}
