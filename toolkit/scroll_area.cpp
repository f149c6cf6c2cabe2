/*
 * Keeps a scroll position in step with its bars. A step changes the coordinate, held to the bar's
 * range, and hands it to the bar's SetValue, which reports back through ScrollTo with -1 for the
 * other axis.
 */
#include "toolkit/scroll_area.h"

#include <algorithm>

#include "toolkit/scroll_bar.h"

namespace {

// One step back along an axis: at least the bar's minimum, then the bar is told.
void stepBack(GwScrollBar* bar, int16_t& position, int16_t step) {
    if (!bar) return;
    // Worked out in 32 bits, so the result is held to the minimum before it is narrowed to 16.
    position = int16_t(std::max<int32_t>(position - step, bar->minimum));
    bar->SetValue(position);
}

void stepForward(GwScrollBar* bar, int16_t& position, int16_t step) {
    if (!bar) return;
    position = int16_t(std::min<int32_t>(position + step, bar->maximum));
    bar->SetValue(position);
}

}  // namespace

GwScrollArea::GwScrollArea(uint16_t width, uint16_t height) : GwBulletinBoard(width, height, 0) {}

GwScrollArea::~GwScrollArea() {
    DeleteChildren();
    verticalBar = horizontalBar = nullptr;
}

void GwScrollArea::ScrollLeft() { stepBack(horizontalBar, x, horizontalStep); }

void GwScrollArea::ScrollRight() { stepForward(horizontalBar, x, horizontalStep); }

void GwScrollArea::ScrollUp() { stepBack(verticalBar, y, verticalStep); }

void GwScrollArea::ScrollDown() { stepForward(verticalBar, y, verticalStep); }

void GwScrollArea::ScrollTo(int16_t newX, int16_t newY) {
    // The maximum is not checked here; a call that comes through the bar has already passed
    // SetValue's range check.
    if (newX >= 0) x = horizontalBar ? std::max(newX, horizontalBar->minimum) : newX;
    if (newY >= 0) y = verticalBar ? std::max(newY, verticalBar->minimum) : newY;
}

void GwScrollArea::SetPageSize(int32_t, int32_t, int32_t, int16_t page) {
    if (page != -1) verticalPage = page;
}
