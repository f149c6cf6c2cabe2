#include "game/core/dialog_frames.h"

#include "toolkit/composite.h"
#include "toolkit/gw_port.h"
#include "toolkit/gw_rect.h"
#include "toolkit/window.h"
#include "toolkit/window_board.h"

halvFrame::halvFrame(uint16_t width, uint16_t height) : GwBulletinBoard(width, height, 0) {}

void halvFrame::Draw(GwRect area) {
    // No bevel and no background of its own: the content lies under it.
    GwComposite::Draw(area);
    for (int32_t i = 0; i < int32_t(kHalvFrameColours.size()); ++i)
        FrameRectColor(rect.left + i, rect.top + i, rect.right - i, rect.bottom - i, kHalvFrameColours[size_t(i)]);
}

namespace {

uint16_t extent(int32_t low, int32_t high) { return high >= low ? uint16_t(high - low + 1) : 0; }

}  // namespace

void ArdoShell::Popup(int16_t x, int16_t y) {
    if (window) Popdown();
    Layout();
    Realize();
    const uint16_t width = extent(rect.left, rect.right);
    const uint16_t height = extent(rect.top, rect.bottom);
    const auto framed = [](uint16_t side) { return uint16_t(side + 2 * kHalvFrameWidth); };

    auto* shown = new GwWindow(this, width, height);
    auto* content = new GwWindowBoard(width, height);
    shown->content = content;
    auto* outer = new GwWindowBoard(framed(width), framed(height));
    auto* frame = new halvFrame(framed(width), framed(height));
    // The content first: it answers the pointer before the frame does.
    outer->AddChild(content);
    outer->AddChild(frame);
    content->MoveTo(kHalvFrameWidth, kHalvFrameWidth);
    shown->AddChild(outer);
    // Opening draws the window in its own port; the caller keeps its port.
    const PortScope scope;
    OpenWindow(shown, x, y, 0);
    FocusNext();
}
