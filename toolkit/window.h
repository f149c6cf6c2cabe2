#pragma once
// Managed windows: each popped-up shell lives in a window that frames it,
// owns a port placed on the screen and sits in the one window stack, topmost
// first. A window's visible region (its rect less the windows above it)
// clips all drawing of the window and its client shell.
#include <cstdint>

#include "toolkit/region.h"
#include "toolkit/shell.h"

class GwWindowTitle;
class GwTitleMgr;

// The state byte of the desktop's window: never activated, never restacked.
constexpr uint8_t kWindowStateDesktop = 2;

class GwWindow : public GwShell {
public:
    GwWindow(GwShell* client, uint16_t width, uint16_t height);
    // Leaves the screen and the stack, repainting what it covered, and hands
    // the activation on when it was active.
    ~GwWindow() override;

    // Consumes nothing.
    int32_t HandleEvent(GwEvent*) override { return 1; }
    void MoveTo(int16_t x, int16_t y) override;
    virtual void ComputeVisibleRegion();
    // Takes the activation and rises to the top of its band; an active window
    // left below others rises too.
    virtual void SetActive();
    virtual void SetInactive();
    // Takes the activation where it stands, under the windows above it.
    void TakeActivation();

    // Places the window on the screen and in the stack by its client's level.
    // x = y = -1 (0xFFFF) centres it; a client that keeps within the screen
    // has the place moved onto it (WithinScreen).
    void Open(int16_t x, int16_t y, int32_t keepOnScreen, int32_t reserved, uint8_t newState);
    // Keeps the window in its band of the stack, repainting what it uncovers.
    void EnforceStacking();
    GwShell* GetClientShell() const { return clientShell; }
    void GetContentRect(GwRect* out) const;
    // The window's rect on the screen, inclusive.
    GwRect ScreenRect() const;

    GwWidget* content = nullptr;
    GwShell* clientShell = nullptr;
    GwRegion region;  // the visible region both the window and its client clip to
    uint8_t shown = 0;
    uint8_t state = 0;
};

// The top-left corner for a window of that size at (x, y), moved no further
// than it must to lie wholly on the screen; a window larger than the screen
// keeps its top-left corner, with the title bar, on it.
GwPoint WithinScreen(int32_t x, int32_t y, int32_t width, int32_t height);

// A content board inside a second board.
class GwWindowPlain : public GwWindow {
public:
    GwWindowPlain(GwShell* client, uint16_t width, uint16_t height);
};

// A content board inside a three-pixel border inside a board.
class GwWindowFrame : public GwWindow {
public:
    GwWindowFrame(GwShell* client, uint16_t width, uint16_t height);
};

// A framed window with a title bar; the close action, when given, is owned
// by the bar's close button: the drawn one, or with a button id the pictures
// of that id from section "BTNS" of the system archive.
class GwWindowFrameTitle : public GwWindow {
public:
    GwWindowFrameTitle(GwShell* client, uint16_t width, uint16_t height, GwCallBack* closeAction,
                       uint16_t closeButtonId = 0);
    void SetTitle(const char* text);
    // The least width of a content whose window shows the whole title beside
    // the drawn close box: a narrower window cuts the title short.
    static int32_t ContentWidthShowing(const char* title);

    GwWindowTitle* title = nullptr;
    GwTitleMgr* titleMgr = nullptr;
};

// The desktop: a plain shell of the whole screen at the bottom of the stack.
class GwDesktopShell : public GwPlainShell {
public:
    GwDesktopShell(uint16_t width, uint16_t height);
    void Popup(int16_t x, int16_t y) override;
};

// Makes the desktop shell with its tiled board and pops it up at (0, 0).
class GwDesktopHolder {
public:
    GwDesktopHolder(uint16_t width, uint16_t height);
    ~GwDesktopHolder();
    GwDesktopHolder(const GwDesktopHolder&) = delete;
    GwDesktopHolder& operator=(const GwDesktopHolder&) = delete;
    GwDesktopShell* desktop = nullptr;
};

// The window stack and its helpers.
GwPtrList& windowStack();
GwWindow* activeWindow();
void ClearActiveWindow();
GwShell* ActiveClientShell();
// The topmost window holding the packed screen point; null when none.
GwWindow* WindowAt(uint32_t point);
// That window's client shell when the point lies in it, else the window.
GwShell* WidgetAt(uint32_t point);
void WindowStackPushFront(GwWindow* window);
void WindowStackInsertAfter(GwWindow* window, GwWindow* anchor);
GwWindow* WindowStackRemove(GwWindow* window);
bool WindowStackIsEmpty();
// A cursor at the topmost window.
GwPtrListIter WindowStackFirst();
// Recomputes the visible region of every window below the given one.
void RecomputeClipRegions(GwWindow* window);
