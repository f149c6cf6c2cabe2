#include "platform/sdl_input.h"

#include <algorithm>

#include "platform/drop.h"
#include "platform/input.h"
#include "platform/key_tables.h"

namespace platform {
namespace {

LPARAM packPoint(int32_t x, int32_t y) { return LPARAM(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)); }

}  // namespace

bool SdlInput::keyDown(int32_t virtualKey) {
    const SDL_Keymod mod = SDL_GetModState();
    switch (virtualKey) {
        case VK_SHIFT:
            return mod & KMOD_SHIFT;
        case VK_LSHIFT:
            return mod & KMOD_LSHIFT;
        case VK_RSHIFT:
            return mod & KMOD_RSHIFT;
        case VK_CONTROL:
            return mod & KMOD_CTRL;
        case VK_LCONTROL:
            return mod & KMOD_LCTRL;
        case VK_RCONTROL:
            return mod & KMOD_RCTRL;
        case VK_MENU:
            return mod & KMOD_ALT;
        case VK_LMENU:
            return mod & KMOD_LALT;
        case VK_RMENU:
            return mod & KMOD_RALT;
        case VK_LBUTTON:
            return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK;
        case VK_RBUTTON:
            return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK;
        case VK_MBUTTON:
            return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_MMASK;
        default:
            break;
    }
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!state[scancode]) continue;
        const auto code = SDL_Scancode(scancode);
        if (windowsKeyFor(code, SDL_GetKeyFromScancode(code), mod & KMOD_NUM).virtualKey == virtualKey) return true;
    }
    return false;
}

POINT SdlInput::cursorPosition() {
    if (displayLost_) return POINT{0, 0};
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return POINT{x, y};
}

// A click activates the window it lands in before the press arrives, as
// on Windows, where the kernel takes presses only in the foreground
// window. The desktop's focus may come later than the press, or never
// (no window manager): the click would be lost, and the keys go elsewhere.
// A message box standing over the window keeps the keyboard it holds.
void SdlInput::activateForClick(HWND hwnd) {
    if (!IsWindow(hwnd) || GetForegroundWindow() == hwnd || boxes_.standsOver()) return;
    SetForegroundWindow(hwnd);
    if (SDL_Window* window = windows_.sdlWindowOf(hwnd)) SDL_SetWindowInputFocus(window);
}

// The window an input event belongs to; the main window when SDL names none.
HWND SdlInput::inputWindow(uint32_t sdlId) {
    HWND hwnd = windows_.windowFor(sdlId);
    return IsWindow(hwnd) ? hwnd : firstWindow();
}

WPARAM SdlInput::mouseFlags(uint32_t buttons) {
    const SDL_Keymod mod = SDL_GetModState();
    WPARAM flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mod & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

// The key and text events of the window they name.
KeyTranslator::Post SdlInput::postTo(HWND hwnd) {
    return [hwnd](UINT message, WPARAM wParam, LPARAM lParam) { PostMessage(hwnd, message, wParam, lParam); };
}

// A window pixel of an input event as a back-buffer pixel.
LPARAM SdlInput::bufferPoint(HWND hwnd, int x, int y) {
    const POINT p = windows_.bufferPoint(hwnd, x, y);
    return packPoint(p.x, p.y);
}

void SdlInput::translateKey(const SDL_KeyboardEvent& event) {
    // A key held on from a message box belongs to the box: its first
    // press here, its repeats and its release go nowhere.
    const SDL_Scancode code = event.keysym.scancode;
    if (code < SDL_NUM_SCANCODES) {
        if (event.type == SDL_KEYDOWN && nextKeyFromDialog_) dialogKeys_.set(code);
        nextKeyFromDialog_ = false;
        if (dialogKeys_.test(code)) {
            if (event.type == SDL_KEYUP) dialogKeys_.reset(code);
            return;
        }
    }
    HWND hwnd = inputWindow(event.windowID);
    if (IsWindow(hwnd)) keys_.key(event, postTo(hwnd));
}

void SdlInput::translateText(const SDL_TextInputEvent& event) {
    HWND hwnd = inputWindow(event.windowID);
    if (IsWindow(hwnd)) keys_.text(event, postTo(hwnd));
}

void SdlInput::translateMouse(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            HWND hwnd = inputWindow(event.motion.windowID);
            if (IsWindow(hwnd))
                PostMessage(hwnd, WM_MOUSEMOVE, mouseFlags(event.motion.state),
                            bufferPoint(hwnd, event.motion.x, event.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            HWND hwnd = inputWindow(event.button.windowID);
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            UINT message;
            if (event.button.button == SDL_BUTTON_LEFT)
                message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            else if (event.button.button == SDL_BUTTON_RIGHT)
                message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            else if (event.button.button == SDL_BUTTON_MIDDLE)
                message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            else
                break;
            const uint32_t mask = SDL_BUTTON(event.button.button);
            buttonsHeld_ = down ? buttonsHeld_ | mask : buttonsHeld_ & ~mask;
            releasesTold_ &= ~mask;
            if (down) activateForClick(hwnd);
            if (IsWindow(hwnd))
                PostMessage(hwnd, message, mouseFlags(buttonsHeld_), bufferPoint(hwnd, event.button.x, event.button.y));
            if (!buttonsHeld_) letPointerGo();
            break;
        }
        case SDL_MOUSEWHEEL: {
            HWND hwnd = inputWindow(event.wheel.windowID);
            int notches = event.wheel.y;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (!IsWindow(hwnd) || notches == 0) break;
            const int32_t delta = std::clamp(notches * WHEEL_DELTA, -32768, 32767);
            // The wheel reports where the pointer is on the screen, as Windows does.
            const POINT at = cursorPosition();
            PostMessage(hwnd, WM_MOUSEWHEEL, mouseFlags(buttonsHeld_) | (WPARAM(uint16_t(delta)) << 16),
                        packPoint(at.x, at.y));
            break;
        }
        default:
            break;
    }
}

// A file from the desktop: the window under it gets WM_DROPFILES when it
// takes files. The name keeps the file system's bytes so that it opens.
void SdlInput::dropFile(const SDL_DropEvent& event) {
    if (!event.file) return;
    const std::string file = event.file;
    SDL_free(event.file);
    HWND hwnd = event.windowID ? windows_.windowFor(event.windowID) : firstWindow();
    if (!IsWindow(hwnd) || !AcceptsDroppedFiles(hwnd)) return;
    const POINT at = windows_.screenToClient(hwnd, cursorPosition());
    PostMessage(hwnd, WM_DROPFILES, WPARAM(CreateDrop({file}, at)), 0);
}

// SDL keeps the pointer for the window while a button is held; but a leave
// it reads after the press, the pointer having gone before SDL took the
// press (a quick flick, a loaded machine), makes it let the pointer go with
// the button still held, and the release then goes to whatever lies under
// the pointer. The window holds the pointer itself from that leave on.
void SdlInput::holdPointerPastLeave(const SDL_Event& event) {
    if (!buttonsHeld_ || pointerHeld_) return;
    SDL_Window* main = windows_.sdlWindowOf(firstWindow());
    if (main && x11LeftWithButtonHeld(event, main)) pointerHeld_ = x11HoldPointer(main);
}

void SdlInput::letPointerGo() {
    if (!pointerHeld_) return;
    pointerHeld_ = false;
    if (SDL_Window* main = windows_.sdlWindowOf(firstWindow())) x11LetPointerGo(main);
}

void SdlInput::settleButtonsLetGo() {
    if (!buttonsHeld_ || displayLost_) return;
    SDL_Window* main = windows_.sdlWindowOf(firstWindow());
    // Asked of the display itself: SDL's own answer may be one it kept.
    uint32_t down = 0;
    int x = 0, y = 0;
    if (!main || !x11PointerNow(main, &down, &x, &y)) return;
    // A release that went elsewhere, before the window could hold the
    // pointer, is told to the window where the pointer is now (outside
    // it): SDL, which still counts the button held and would take no
    // press of it, learns of it as the window does.
    const uint32_t lost = buttonsHeld_ & ~down & ~releasesTold_;
    for (const int button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
        if (!(lost & SDL_BUTTON(button))) continue;
        releasesTold_ |= SDL_BUTTON(button);
        x11TellRelease(main, button, x, y);
    }
}

void SdlInput::translate(const SDL_Event& event) {
    holdPointerPastLeave(event);
    if (const X11KeyChange key = x11KeyChange(event); key.keycode) {
        // The display tells of a key just before SDL does.
        if (key.pressed)
            nextKeyFromDialog_ = keysHeldFromDialog_.test(key.keycode);
        else
            keysHeldFromDialog_.reset(key.keycode);
        return;
    }
    if (event.type != SDL_TEXTINPUT) keys_.flush();
    if (const unsigned long destroyed = x11DestroyedWindow(event)) {
        windows_.windowGone(destroyed);
        return;
    }
    if (const X11TopLevelChange change = x11TopLevelChange(event); change.window) {
        if (boxes_.topLevelChanged(change, windows_.sdlWindowOf(firstWindow()))) keysBackFromDialog_ = true;
        return;
    }
    if (event.type == SDL_DROPFILE) {
        dropFile(event.drop);
        return;
    }
    if (event.type == SDL_QUIT) {
        if (HWND main = firstWindow(); IsWindow(main)) PostMessage(main, WM_CLOSE, 0, 0);
        return;
    }
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            translateKey(event.key);
            return;
        case SDL_TEXTINPUT:
            translateText(event.text);
            return;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            translateMouse(event);
            return;
        case SDL_WINDOWEVENT:
            translateWindowEvent(event.window);
            return;
        default:
            break;
    }
}

void SdlInput::translateWindowEvent(const SDL_WindowEvent& event) {
    HWND hwnd = windows_.windowFor(event.windowID);
    if (!IsWindow(hwnd)) return;
    switch (event.event) {
        case SDL_WINDOWEVENT_ENTER:
            PostMessage(hwnd, WM_SETCURSOR, WPARAM(hwnd), LPARAM(HTCLIENT | (WM_MOUSEMOVE << 16)));
            break;
        case SDL_WINDOWEVENT_LEAVE:
            PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            PostMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            windows_.redraw(hwnd);
            InvalidateRect(hwnd, nullptr, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            windows_.redraw(hwnd);
            InvalidateRect(hwnd, nullptr, 0);
            // As the desktop tells a window of its new size.
            PostMessage(hwnd, WM_SIZE, 0, packPoint(event.data1, event.data2));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The keys held as the keyboard comes back from a message
            // box were pressed in the box (the one that answered it).
            if (keysBackFromDialog_) keysHeldFromDialog_ = x11KeysHeld();
            keysBackFromDialog_ = false;
            SetForegroundWindow(hwnd);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            keysHeldFromDialog_.reset();
            // The keyboard gone to the program's own message box leaves
            // the program the active one, as a box a window owns does.
            if (!boxes_.standsOver()) loseForeground(hwnd);
            break;
        default:
            break;
    }
}

}  // namespace platform
