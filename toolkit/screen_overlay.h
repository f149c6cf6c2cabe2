#pragma once
// What the pointer carries over every window, drawn straight onto the screen
// port: an item's picture, a window drag's outline. A window or widget that
// draws while one is up would bury it, or be saved under it and come back
// when it moves on; so whatever may draw then holds an OverlayGuard with the
// screen rect it is about to draw: the guard takes the overlays there off
// first and puts them back on top when it ends. The toolkit holds one around
// each window's opening, closing, raising, moving and activation, and around
// each event its loops route but the grab's own pointer moves.
#include <cstdint>

#include "toolkit/gw_rect.h"

class GwWidget;

class ScreenOverlay {
public:
    ScreenOverlay() = default;
    // An overlay going away leaves the list.
    virtual ~ScreenOverlay();
    ScreenOverlay(const ScreenOverlay&) = delete;
    ScreenOverlay& operator=(const ScreenOverlay&) = delete;

    // While it lies on the screen the overlay is listed, and guards take it
    // off and put it back. Ending takes it off the list (it has taken itself
    // off the screen): a guard that took it off leaves it off.
    void Begin();
    void End();
    bool Listed() const;

protected:
    // Off the screen, when it is on it and meets the rect (nullRect: anywhere);
    // true when it was taken off.
    virtual bool TakeOff(const GwRect& screenRect) = 0;
    // Back on top, as it lies now.
    virtual void PutBack() = 0;

private:
    friend class OverlayGuard;
    // The guard that took it off (its depth), 0 while it is not off for one.
    int32_t takenOffBy = 0;
    // Begun and not ended: an overlay that ended touches no list as it goes,
    // so that one living as long as the process outlives the toolkit's.
    bool begun = false;
};

class OverlayGuard {
public:
    // The rect on the screen about to be drawn; nullRect: anywhere.
    explicit OverlayGuard(const GwRect& screenRect = nullRect);
    // The widget's own rect, on the screen.
    explicit OverlayGuard(GwWidget* widget);
    ~OverlayGuard();
    OverlayGuard(const OverlayGuard&) = delete;
    OverlayGuard& operator=(const OverlayGuard&) = delete;

private:
    void takeOff(const GwRect& screenRect);
    int32_t depth = 0;
};

// The widget's rect on the screen; the current port stays.
GwRect ScreenRectOf(GwWidget* widget);

// A widget drawing itself outside its window's repaint: with the overlays
// over its rect taken off and its port current, the caller's port given
// back after. The caller knows the widget is on the screen.
void DrawShown(GwWidget& widget, const GwRect& clip);
// The same for other drawing within the widget's rect.
void DrawShown(GwWidget& widget, void (*drawing)(GwWidget&, void*), void* data);
