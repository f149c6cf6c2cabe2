/*
 * Keeps the process going when a window is destroyed from outside or the X connection breaks, and
 * talks to the X server directly about keys, pointer, focus and dialogs. watchX11Display comes
 * first: it installs the process-wide handlers once, remembers the display and selects window
 * reports on the root; until then settleX11Display does nothing and x11KeysHeld gives an empty
 * set. Functions given an SDL event read the X event inside it through xEventOf, and those given a
 * window reach its display through infoOf; both helpers refuse anything that is not X11.
 */
#include "platform/x11_display.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// Set once, on the UI thread; read by the handlers on any thread.
std::atomic<X11ConnectionLost> connectionLost{nullptr};
std::atomic<XErrorHandler> otherErrors{nullptr};
// A forked child inherits the handlers but has another process id, which is how onConnectionLost
// tells the two apart.
std::atomic<pid_t> watchingProcess{0};
std::atomic<bool> goneWindowTold{false};
std::atomic<bool> lostConnectionTold{false};
// SDL's display, once watched; used on the UI thread only.
Display* watchedDisplay = nullptr;

// SDL reads the version to learn which layout of the struct the caller was built with, so it must
// be filled in before the call. The subsystem check guards the union: info.x11 may be read only
// after this returns true.
bool infoOf(SDL_Window* window, SDL_SysWMinfo* info) {
    SDL_VERSION(&info->version);
    return window && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

// The display's own event that SDL passes on; null for any other event.
const XEvent* xEventOf(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return nullptr;
    // Points into SDL's own message, so callers read it at once and never keep it.
    return &event.syswm.msg->msg.x11.event;
}

// The requests after a window was destroyed from outside fail until the
// program has seen it go; what they drew is lost with the window anyway.
int onError(Display* display, XErrorEvent* error) {
    // A dialog given the keyboard may have gone again already.
    if (error->request_code == X_SetInputFocus) return 0;
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        // The exchange lets only the first such error print, even when two threads meet one
        // together.
        if (!goneWindowTold.exchange(true))
            std::fprintf(stderr,
                         "X: window 0x%lx is gone (error %d, request %d); errors about gone windows are ignored\n",
                         error->resourceid, int(error->error_code), int(error->request_code));
        return 0;
    }
    const XErrorHandler other = otherErrors;
    return other ? other(display, error) : 0;
}

int onConnectionLost(Display*) {
    // A process that draws a message box on a connection of its own: its
    // box has gone with the display.
    if (getpid() != watchingProcess) _exit(1);
    if (!lostConnectionTold.exchange(true)) std::fprintf(stderr, "X: the connection to the display is lost\n");
    if (const X11ConnectionLost lost = connectionLost) lost();
    return 0;
}

// Returning lets the call that met the loss fail; later calls on the
// display fail at once.
void afterConnectionLost(Display*, void*) {}

}  // namespace

int watchX11Display(SDL_Window* window, X11ConnectionLost lost) {
    SDL_SysWMinfo info;
    if (!infoOf(window, &info)) return -1;
    Display* display = info.info.x11.display;
    static std::once_flag installed;
    // A second XSetErrorHandler would return onError itself as the previous handler, and onError
    // would then call itself without end. Later calls therefore keep the first `lost`.
    std::call_once(installed, [lost] {
        connectionLost = lost;
        watchingProcess = getpid();
        otherErrors = XSetErrorHandler(onError);
        XSetIOErrorHandler(onConnectionLost);
    });
    // This handler belongs to one display, unlike the two above, so it is set on every call.
    // Without it Xlib would exit once onConnectionLost returned.
    XSetIOErrorExitHandler(display, afterConnectionLost, nullptr);
    watchedDisplay = display;
    // The windows other clients map at the top level, for x11TopLevelChange.
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes rootAttributes;
    // XSelectInput replaces this client's whole mask on the root, so what is already selected
    // there is kept by adding to it.
    if (XGetWindowAttributes(display, root, &rootAttributes))
        XSelectInput(display, root, rootAttributes.your_event_mask | SubstructureNotifyMask);
    return ConnectionNumber(display);
}

void settleX11Display() {
    // False leaves the events that arrive meanwhile in the queue for SDL.
    if (watchedDisplay) XSync(watchedDisplay, False);
}

X11Keys x11KeysHeld() {
    X11Keys held;
    char keys[32] = {};
    if (!watchedDisplay || !XQueryKeymap(watchedDisplay, keys)) return held;
    // One bit for each key code, lowest bit first: code 38 is bit 6 of byte 4.
    for (size_t code = 0; code < held.size(); ++code)
        if (keys[code / 8] & (1 << (code % 8))) held.set(code);
    return held;
}

X11KeyChange x11KeyChange(const SDL_Event& event) {
    const XEvent* x = xEventOf(event);
    if (!x || (x->type != KeyPress && x->type != KeyRelease)) return {};
    return {x->xkey.keycode, x->type == KeyPress};
}

bool x11LeftWithButtonHeld(const SDL_Event& event, SDL_Window* window) {
    const XEvent* x = xEventOf(event);
    if (!x || x->type != LeaveNotify || x->xcrossing.mode != NotifyNormal) return false;
    if (x->xcrossing.window != x11WindowOf(window)) return false;
    return (x->xcrossing.state & (Button1Mask | Button2Mask | Button3Mask)) != 0;
}

bool x11HoldPointer(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!infoOf(window, &info)) return false;
    const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    // True lets events over the program's own windows arrive as usual; elsewhere they are reported
    // to this window. The async modes keep pointer and keyboard events flowing during the grab.
    const int result = XGrabPointer(info.info.x11.display, info.info.x11.window, True, mask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    XFlush(info.info.x11.display);
    return result == GrabSuccess;
}

void x11LetPointerGo(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!infoOf(window, &info)) return;
    XUngrabPointer(info.info.x11.display, CurrentTime);
    XFlush(info.info.x11.display);
}

bool x11PointerNow(SDL_Window* window, uint32_t* buttons, int* x, int* y) {
    SDL_SysWMinfo info;
    if (!infoOf(window, &info)) return false;
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned state = 0;
    if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, x, y, &windowX, &windowY, &state))
        return false;
    *buttons = ((state & Button1Mask) ? SDL_BUTTON_LMASK : 0) | ((state & Button2Mask) ? SDL_BUTTON_MMASK : 0) |
               ((state & Button3Mask) ? SDL_BUTTON_RMASK : 0);
    return true;
}

void x11TellRelease(SDL_Window* window, int button, int x, int y) {
    SDL_SysWMinfo info;
    if (!infoOf(window, &info)) return;
    Display* display = info.info.x11.display;
    const Window own = info.info.x11.window;
    int windowX = 0, windowY = 0;
    Window child = 0;
    // From screen to window coordinates: with the window's corner at (100, 50), a release at (130,
    // 90) lies at (30, 40).
    XTranslateCoordinates(display, DefaultRootWindow(display), own, x, y, &windowX, &windowY, &child);
    XEvent release{};
    XButtonEvent& b = release.xbutton;
    b.type = ButtonRelease;
    b.display = display;
    b.window = own;
    b.root = DefaultRootWindow(display);
    b.time = CurrentTime;
    b.x = windowX;
    b.y = windowY;
    b.x_root = x;
    b.y_root = y;
    b.button = button == SDL_BUTTON_LEFT ? Button1 : button == SDL_BUTTON_MIDDLE ? Button2 : Button3;
    // X reports the state just before the event, so a release still shows its own button as held.
    b.state = b.button == Button1 ? Button1Mask : b.button == Button2 ? Button2Mask : Button3Mask;
    b.same_screen = True;
    XSendEvent(display, own, True, ButtonReleaseMask, &release);
    XFlush(display);
}

unsigned long x11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    return infoOf(window, &info) ? info.info.x11.window : 0;
}

unsigned long x11DestroyedWindow(const SDL_Event& event) {
    const XEvent* x = xEventOf(event);
    // The root's reports count too, so this can name another client's window, or the same
    // top-level window twice.
    return x && x->type == DestroyNotify ? x->xdestroywindow.window : 0;
}

X11TopLevelChange x11TopLevelChange(const SDL_Event& event) {
    const XEvent* x = xEventOf(event);
    if (!x) return {};
    // A window's own map is told to it as well; the root's substructure
    // tells of every top-level one.
    if (x->type == MapNotify && x->xmap.event != x->xmap.window) return {x->xmap.window, true};
    // `event` is the window the report was selected on: the root here, the window itself in the
    // copy that is skipped.
    if (x->type == UnmapNotify && x->xunmap.event != x->xunmap.window) return {x->xunmap.window, false};
    return {};
}

X11Dialog x11PutDialogOver(SDL_Window* owner, unsigned long window) {
    SDL_SysWMinfo info;
    if (!window || !infoOf(owner, &info)) return X11Dialog::notOwned;
    Display* display = info.info.x11.display;
    ::Window transientFor = 0;
    if (!XGetTransientForHint(display, window, &transientFor) || transientFor != info.info.x11.window)
        return X11Dialog::notOwned;
    XWindowAttributes dialog, over;
    int left = 0, top = 0;
    ::Window child = 0;
    // The owner's corner is translated to the root because its own x and y are relative to its
    // parent, which may be a window manager's frame. An owner 800 wide at 100 puts a dialog 300
    // wide at 100 + 250 = 350.
    if (XGetWindowAttributes(display, window, &dialog) && XGetWindowAttributes(display, transientFor, &over) &&
        XTranslateCoordinates(display, transientFor, DefaultRootWindow(display), 0, 0, &left, &top, &child))
        XMoveWindow(display, window, left + (over.width - dialog.width) / 2, top + (over.height - dialog.height) / 2);
    ::Window focused = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focused, &revertTo);
    const bool keyboard = focused == transientFor;
    // The dialog may vanish before this request arrives; onError drops the focus error that
    // follows.
    if (keyboard) XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
    return keyboard ? X11Dialog::placedWithKeyboard : X11Dialog::placed;
}

}  // namespace platform
