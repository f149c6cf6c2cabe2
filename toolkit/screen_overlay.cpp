#include "toolkit/screen_overlay.h"

#include <algorithm>
#include <vector>

#include "toolkit/gw_port.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

std::vector<ScreenOverlay*>& overlays() { return g_Toolkit.screenOverlays; }

}  // namespace

ScreenOverlay::~ScreenOverlay() {
    if (begun) End();
}

void ScreenOverlay::Begin() {
    takenOffBy = 0;
    begun = true;
    if (!Listed()) overlays().push_back(this);
}

void ScreenOverlay::End() {
    takenOffBy = 0;
    begun = false;
    std::erase(overlays(), this);
}

bool ScreenOverlay::Listed() const { return std::find(overlays().begin(), overlays().end(), this) != overlays().end(); }

GwRect ScreenRectOf(GwWidget* widget) {
    if (!widget) return nullRect;
    PortScope scope;
    widget->SelectPort();
    GwRect r = widget->rect;
    r.LocalToGlobal();
    return r;
}

void DrawShown(GwWidget& widget, void (*drawing)(GwWidget&, void*), void* data) {
    const OverlayGuard guard(&widget);
    const PortScope scope(&widget);
    drawing(widget, data);
}

void DrawShown(GwWidget& widget, const GwRect& clip) {
    const OverlayGuard guard(&widget);
    const PortScope scope(&widget);
    widget.Draw(clip);
}

OverlayGuard::OverlayGuard(const GwRect& screenRect) { takeOff(screenRect); }

// With nothing on the screen the rect is not worth its port changes.
OverlayGuard::OverlayGuard(GwWidget* widget) : OverlayGuard(overlays().empty() ? nullRect : ScreenRectOf(widget)) {}

void OverlayGuard::takeOff(const GwRect& screenRect) {
    depth = ++g_Toolkit.overlayGuardDepth;
    // The newest lies on top: it comes off first.
    std::vector<ScreenOverlay*>& listed = overlays();
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        ScreenOverlay* overlay = *it;
        // One an outer guard took off stays off until that guard ends.
        if (overlay->takenOffBy == 0 && overlay->TakeOff(screenRect)) overlay->takenOffBy = depth;
    }
}

OverlayGuard::~OverlayGuard() {
    // Put back in the order they came: the newest ends on top. Putting one
    // back changes no list; one that ended meanwhile is not on it.
    for (ScreenOverlay* overlay : overlays()) {
        if (overlay->takenOffBy != depth) continue;
        overlay->takenOffBy = 0;
        overlay->PutBack();
    }
    if (g_Toolkit.overlayGuardDepth > 0) --g_Toolkit.overlayGuardDepth;
}
