/*
 * Drags a window by the board that fills it. A press grabs the pointer and shows an outline at the
 * board's screen rect, moves shift that outline, and the release takes it off and moves the window
 * by the distance the outline travelled. Drawing the outline toggles it, so `drawn` has to match
 * what is on the screen at every step.
 */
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

// Inclusive rects that share at least one pixel.
bool meets(const GwRect& a, const GwRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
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

void DragOutline::Show(const GwRect& screenRect) {
    rect = screenRect;
    Begin();
    DrawDragOutline(rect);
    drawn = true;
}

// The old outline must be drawn over before `rect` is overwritten, because it is removed by
// drawing it at exactly the same place.
void DragOutline::Move(const GwRect& screenRect) {
    if (drawn) DrawDragOutline(rect);
    rect = screenRect;
    DrawDragOutline(rect);
    drawn = true;
}

void DragOutline::Hide() {
    if (drawn) DrawDragOutline(rect);
    drawn = false;
    End();
}

// The null rect stands for the whole screen. The test uses the full area of the outline, so
// drawing that lies wholly inside the frame lines takes it off too.
bool DragOutline::TakeOff(const GwRect& screenRect) {
    if (!drawn || (screenRect != nullRect && !meets(screenRect, rect))) return false;
    DrawDragOutline(rect);
    drawn = false;
    return true;
}

// Drawing while it is already on the screen would erase it, hence the early return.
void DragOutline::PutBack() {
    if (drawn) return;
    DrawDragOutline(rect);
    drawn = true;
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
        // Just the empty content board is swapped for this one; a child of the content is returned
        // as itself and keeps its clicks.
        if (window && hit == window->content) return this;
    }
    return hit;
}

void GwWindowBoard::EndDrag() {
    // Cleared first, so a CancelDrag reached from the calls below would return at once.
    dragging = 0;
    if (GwEventMgr* manager = theEventMgr()) {
        manager->SetTrackPointer(1);
        manager->RemoveGrabsOf(this);
    }
}

void GwWindowBoard::CancelDrag() {
    if (!dragging) return;
    EndDrag();
    shownOutline.Hide();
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
        shownOutline.Show(outline);
        // A press at (130, 95) on a board whose screen corner is (100, 80) stores (30, 15); a move
        // to (150, 100) then puts the outline's corner at (120, 85).
        grabOffsetX = int16_t(event->x - outline.left);
        grabOffsetY = int16_t(event->y - outline.top);
        return 0;
    }

    if (event->type == kEventMoved) {
        if (!dragging) return 0;
        const int32_t left = event->x - grabOffsetX, top = event->y - grabOffsetY;
        if (left != outline.left || top != outline.top) {
            outline.Offset(left - outline.left, top - outline.top);
            shownOutline.Move(outline);
        }
        return 0;
    }

    if ((event->type & kEventReleased) && grabActive) {
        if (!dragging) return 0;
        EndDrag();
        // The outline goes before MoveTo, so the window repaints a screen without it.
        shownOutline.Hide();
        SelectPort();
        GwRect here = rect;
        here.LocalToGlobal();
        // A press and release in one place leaves the window where it is.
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
