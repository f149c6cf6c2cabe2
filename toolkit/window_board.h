#pragma once
// The board that fills a window: whatever part of it no child claims drags
// the window. While the drag lasts an outline on the screen shows where the
// window will go; the window moves on the release.
#include <cstdint>

#include "toolkit/geometry_managers.h"
#include "toolkit/screen_overlay.h"

// A drag's outline on the screen, drawn with the inverting raster op so that
// drawing it again removes it. While it shows it lies over every window, and
// the guards of what draws under it take it off and put it back, so that it
// is never cut or left behind in pieces.
class DragOutline : public ScreenOverlay {
public:
    // Draws it at the rect (screen coordinates).
    void Show(const GwRect& screenRect);
    // Off the old place, on at the new one.
    void Move(const GwRect& screenRect);
    // Off the screen.
    void Hide();

    GwRect rect;

protected:
    bool TakeOff(const GwRect& screenRect) override;
    void PutBack() override;

private:
    // On the screen now (a guard may have it off for a moment).
    bool drawn = false;
};

class GwWindowBoard : public GwConstraint {
public:
    GwWindowBoard(uint16_t width, uint16_t height);
    // A board destroyed while dragging gives up its grab.
    ~GwWindowBoard() override;

    void Draw(GwRect area) override;
    // The board itself while dragging; a hit on the window's empty content
    // board is answered by the outer board, so that it starts a drag.
    GwWidget* HitTest(const GwPoint* point) override;
    // Press, move and release of the drag; keys are passed on.
    int32_t HandleEvent(GwEvent* event) override;
    // Escape ends a drag as CancelDrag does.
    void CancelGrab() override { CancelDrag(); }

    // Ends a drag without moving the window and takes the outline off the
    // screen; nothing when not dragging.
    void CancelDrag();

    int32_t dragging = 0;
    GwRect outline;  // on the screen: where the window would go
    DragOutline shownOutline;
    int16_t grabOffsetX = 0;
    int16_t grabOffsetY = 0;

private:
    void EndDrag();
};

// Draws the outline on the screen port with the inverting raster op, so that
// drawing it again removes it; the caller's port stays current.
void DrawDragOutline(const GwRect& screenRect);
