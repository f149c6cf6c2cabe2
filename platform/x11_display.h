#pragma once
// Xlib under the sdl back end, where SDL drives an X display. Another client
// may destroy the program's window (xdotool windowclose) or cut its
// connection (xkill), and Xlib by itself then ends the process at the first
// error about the window or at the lost connection, short of what the
// program saves as it ends.
#include <SDL.h>

#include <bitset>
#include <cstdint>

namespace platform {

// Told on the thread that met it, once, that the connection is lost: the
// display must not be used again. Safe to raise a wake-up from; it returns.
using X11ConnectionLost = void (*)();

// Takes over Xlib's error handling for SDL's display, the one `window` is on:
// an error about a window that no longer exists is said on stderr and
// otherwise ignored; any other error ends the process as before; a lost
// connection calls `lost`, and the call that met it fails instead of ending
// the process. The display's file descriptor, readable when the display has
// something to say; -1, with nothing done, when SDL drives no X display.
int watchX11Display(SDL_Window* window, X11ConnectionLost lost);

// Waits for the display's answers to every request made so far, so that the
// errors about windows already gone are met while the handler above is in
// place: SDL puts back Xlib's own handler as it shuts down, which ends the
// process at the first such error still unread.
void settleX11Display();

// The keys held on the display now, by X key code; none without a watched
// display.
using X11Keys = std::bitset<256>;
X11Keys x11KeysHeld();

// The key that an event passed on from the display (SDL_SYSWMEVENT) says
// was pressed or let go; key code 0 for any other event.
struct X11KeyChange {
    unsigned keycode = 0;
    bool pressed = false;
};
X11KeyChange x11KeyChange(const SDL_Event& event);

// True when an event passed on from the display (SDL_SYSWMEVENT) says the
// pointer left `window` (not as a grab began or ended) with a button held.
bool x11LeftWithButtonHeld(const SDL_Event& event, SDL_Window* window);

// Keeps the pointer's events for `window` until x11LetPointerGo, wherever
// the pointer goes; false when the display refused.
bool x11HoldPointer(SDL_Window* window);
void x11LetPointerGo(SDL_Window* window);

// The buttons held on the display now, as SDL's button mask, and where the
// pointer is on the screen; false when the display could not say.
bool x11PointerNow(SDL_Window* window, uint32_t* buttons, int* x, int* y);

// Tells `window`, through the display as the display tells a release, that
// the SDL button (SDL_BUTTON_LEFT, ...) was let go at (x, y) on the screen:
// SDL then takes it as any release.
void x11TellRelease(SDL_Window* window, int button, int x, int y);

// The X window behind an SDL window; 0 when it has none.
unsigned long x11WindowOf(SDL_Window* window);

// The X window that an event passed on from the display (SDL_SYSWMEVENT)
// says was destroyed; 0 for any other event.
unsigned long x11DestroyedWindow(const SDL_Event& event);

// A top-level window that a client (the program's message box among them)
// has just mapped or unmapped, as an event passed on from the display says;
// no window for any other event. Told once watchX11Display has run.
struct X11TopLevelChange {
    unsigned long window = 0;
    bool mapped = false;
};
X11TopLevelChange x11TopLevelChange(const SDL_Event& event);

// When `window` is a dialog made for `owner` (transient for it), puts it
// in the middle of `owner` and gives it the keyboard when `owner` has it:
// the message box of the X video stands where SDL puts it, off the owner on
// much of the display, and without a window manager keys would still go to
// the owner.
enum class X11Dialog { notOwned, placed, placedWithKeyboard };
X11Dialog x11PutDialogOver(SDL_Window* owner, unsigned long window);

}  // namespace platform
