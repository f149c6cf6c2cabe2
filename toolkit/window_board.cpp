#include "toolkit/window_board.h"

#include "graphics/ports.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

// Inverts what lies under it, so a second drawing restores the screen.
constexpr int32_t kOutlineRasterOp = 2;
constexpr int32_t kOutlineColour = 255;

GwWindow* windowOfWidget(GwWidget* widget) {
    GwShell* shell = widget->GetShell();
    return shell ? shell->window : nullptr;
}

}  // namespace

void DrawDragOutline(const GwRect& r) {
    GrafPort* previous = g_Graphics.currentPort;
    GrafPort* screen = g_Toolkit.displayPort ? g_Toolkit.displayPort : g_Graphics.screenPort;
    if (!screen) return;
    GwPort::SetCurrent(screen);
    GwPort::SetRasterOp(kOutlineRasterOp);
    FrameRectColor(r.left, r.top, r.right, r.bottom, kOutlineColour);
    GwPort::SetRasterOp(0);
    if (previous) GwPort::SetCurrent(previous);
}

GwWindowBoard::GwWindowBoard(uint16_t width, uint16_t height) {
    rect.SetOriginSize(rect.left, rect.top, width, height);
    borderWidth = 0;
}

GwWindowBoard::~GwWindowBoard() {
    // The outline is the window's to take away (CancelDrag); here only the grab goes.
    if (dragging) EndDrag();
}

void GwWindowBoard::Draw(GwRect area) { GwConstraint::Draw(area); }

GwWidget* GwWindowBoard::HitTest(const GwPoint* point) {
    if (dragging) return this;
    GwWidget* hit = GwConstraint::HitTest(point);
    if (hit && hit != this) {
        const GwWindow* window = windowOfWidget(this);
        if (window && hit == window->content) return this;
    }
    return hit;
}

void GwWindowBoard::EndDrag() {
    dragging = 0;
    if (GwEventMgr* manager = theEventMgr()) {
        manager->SetTrackPointer(1);
        manager->RemoveGrabsOf(this);
    }
}

void GwWindowBoard::CancelDrag() {
    if (!dragging) return;
    EndDrag();
    DrawDragOutline(outline);
}

int32_t GwWindowBoard::HandleEvent(GwEvent* event) {
    if (!event || event->IsKey()) return 1;
    GwEventMgr* manager = theEventMgr();
    const bool grabActive = manager && manager->GrabActive();

    if ((event->type & kEventPressed) && (event->buttons & 0x01) && !grabActive) {
        if (manager) {
            manager->AddGrab(this);
            manager->SetTrackPointer(0);
        }
        dragging = 1;
        SelectPort();
        outline = rect;
        outline.LocalToGlobal();
        DrawDragOutline(outline);
        grabOffsetX = int16_t(event->x - outline.left);
        grabOffsetY = int16_t(event->y - outline.top);
        return 0;
    }

    if (event->type == kEventMoved) {
        if (!dragging) return 0;
        const int32_t left = event->x - grabOffsetX, top = event->y - grabOffsetY;
        if (left != outline.left || top != outline.top) {
            DrawDragOutline(outline);
            outline.Offset(left - outline.left, top - outline.top);
            DrawDragOutline(outline);
        }
        return 0;
    }

    if ((event->type & kEventReleased) && grabActive) {
        if (!dragging) return 0;
        EndDrag();
        DrawDragOutline(outline);
        SelectPort();
        GwRect here = rect;
        here.LocalToGlobal();
        if (here.left != outline.left || here.top != outline.top) {
            if (GwWindow* window = windowOfWidget(this)) {
                // The window's corner goes where the board's corner was dropped.
                const int32_t dx = outline.left - here.left, dy = outline.top - here.top;
                window->MoveTo(int16_t(window->port.position.x + dx), int16_t(window->port.position.y + dy));
            }
        }
        return 0;
    }
    return 1;
}
