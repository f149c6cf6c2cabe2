// The back end with a real window: SDL2 shows the window's contents and
// turns the desktop's events into window messages. SDL's video calls all
// happen on the UI thread; other threads only leave work for it and wake it.
#include "platform/internal.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "platform/drop.h"
#include "platform/input.h"
#include "platform/key_tables.h"
#include "platform/key_translation.h"
#include "platform/message_boxes.h"
#include "platform/wake_signal.h"
#include "platform/window_scaling.h"
#include "platform/x11_display.h"

namespace platform {
namespace {

// The help cursor, an arrow with a question mark: SDL has no system cursor
// for it. 'X' black, '.' white, blank transparent.
constexpr const char* kHelpCursorArt[16] = {
    "X               ", "XX      XXXXX   ", "X.X    X.....X  ", "X..X   X.XXX.X  ",
    "X...X  XXX X.X  ", "X....X    X..X  ", "X.....X  X..X   ", "X......X X.X    ",
    "X.......XX.X    ", "X....XXXXXXX    ", "X..X..X  X.X    ", "X.X X..X XXX    ",
    "XX  X..X        ", "X    X..X       ", "     X..X       ", "      XX        ",
};

SDL_Cursor* makeHelpCursor() {
    uint8_t data[32] = {}, mask[32] = {};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = kHelpCursorArt[y][x];
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            if (c == 'X') data[y * 2 + x / 8] |= bit;
            if (c != ' ') mask[y * 2 + x / 8] |= bit;
        }
    return SDL_CreateCursor(data, mask, 16, 16, 0, 0);
}

// The target cursor, a ring with a cross through it, hot spot at its centre:
// black lines with a white edge so it shows on dark and light ground alike.
SDL_Cursor* makeTargetCursor() {
    constexpr int kCentre = 7;
    auto black = [](int x, int y) {
        const int dx = x - kCentre, dy = y - kCentre;
        const int squared = dx * dx + dy * dy;
        const bool ring = squared >= 20 && squared <= 30;
        const bool cross = (dx == 0 && (dy <= -4 || dy >= 4)) || (dy == 0 && (dx <= -4 || dx >= 4));
        return ring || cross || (dx == 0 && dy == 0);
    };
    uint8_t data[32] = {}, mask[32] = {};
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            bool edge = false;
            for (int ny = y - 1; ny <= y + 1; ++ny)
                for (int nx = x - 1; nx <= x + 1; ++nx)
                    edge |= nx >= 0 && ny >= 0 && nx < 15 && ny < 15 && black(nx, ny);
            if (black(x, y)) data[y * 2 + x / 8] |= bit;
            if (edge) mask[y * 2 + x / 8] |= bit;
        }
    return SDL_CreateCursor(data, mask, 16, 16, kCentre, kCentre);
}

SDL_Cursor* makeCursor(CursorLook look) {
    switch (look) {
        case CursorLook::Arrow:
            return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        case CursorLook::Help:
            return makeHelpCursor();
        case CursorLook::Target:
            return makeTargetCursor();
        case CursorLook::Crosshair:
            return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
        case CursorLook::Hand:
            return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    }
    return nullptr;
}

// The programs' text is Latin-1; the desktop's is UTF-8. Characters beyond
// Latin-1, and broken sequences, come back as '?'.
std::string utf8FromLatin1(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string latin1FromUtf8(const char* text) {
    std::string out;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    while (*p) {
        uint32_t code = *p++;
        int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : code >= 0x80 ? -1 : 0;
        if (more < 0) {
            out.push_back('?');
            continue;
        }
        if (more) code &= 0x3Fu >> more;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) code = (code << 6) | (*p++ & 0x3F);
        out.push_back(more == 0 && code < 0x100 ? char(code) : '?');
    }
    return out;
}

LPARAM packPoint(int32_t x, int32_t y) { return LPARAM(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)); }

struct SdlWindow {
    SDL_Window* window = nullptr;
    // The X window behind it, and whether another client has destroyed it:
    // nothing is drawn to a gone window.
    unsigned long xWindow = 0;
    bool gone = false;
    bool titlePending = false;
    // The class icon, shown once it has its picture.
    HICON icon = nullptr;
    bool iconPending = false;
    // The whole window is drawn again: it was shown, exposed or resized.
    bool wholePending = true;
    // What changed since the last present, in back-buffer pixels.
    std::vector<RECT> dirty;
};

// More changed rects than this are shown as the one rect around them.
constexpr size_t kMostChangedRects = 16;

// Once the display's connection is lost, no SDL video call is made again:
// SDL would wait on the dead connection for good, or fail past it.
std::atomic<bool> displayLost{false};

// Wakes the UI thread's wait on the display; never destroyed, since other
// threads may raise it while the process's statics go.
WakeSignal& uiWake() {
    static auto* wake = new WakeSignal;
    return *wake;
}

void onDisplayLost() {
    displayLost = true;
    uiWake().Raise();
}

// What one window shows at a present, taken from its pending changes.
struct PresentWork {
    HWND hwnd = nullptr;
    SDL_Window* window = nullptr;
    std::optional<std::string> title;
    bool setIcon = false;
    HICON icon = nullptr;
    bool whole = false;
    std::vector<RECT> changed;
};

class SdlBackend final : public BackendImpl {
public:
    bool start() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        // The window's pixels go to the screen in software, rect by rect,
        // and nothing runs on a frame that did not change.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A window that another client destroys is told only among the
        // display's own events.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        // A button pressed over the window keeps the pointer for it until
        // released, even outside it: the drags and the releases need that.
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
        // The click that brings the window to the front is a click too.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        wakeEvent_ = SDL_RegisterEvents(1);
        uiWake();
        uiThread_ = std::this_thread::get_id();
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) displayDepth_ = int32_t(SDL_BITSPERPIXEL(mode.format));
        ScreenSize chosen{0, 0, displayDepth_};
        if (screenFromEnvironment(&chosen)) chosenScreen_ = chosen;
        // The other cursors are made the first time they are shown.
        if (SDL_Cursor* arrow = sdlCursor(CursorLook::Arrow)) SDL_SetCursor(arrow);
        return true;
    }

    ~SdlBackend() override {
        // Without its display SDL would wait on the connection for good:
        // what it holds goes with the process.
        if (displayLost) return;
        for (auto& [hwnd, w] : windows_)
            if (w.window) SDL_DestroyWindow(w.window);
        for (SDL_Cursor* cursor : cursors_)
            if (cursor) SDL_FreeCursor(cursor);
        for (auto& [named, cursor] : pictureCursors_)
            if (cursor) SDL_FreeCursor(cursor);
        settleX11Display();
        SDL_Quit();
    }

    // Not the display's size: a screen of the size the program was made for,
    // which its window shows (Placement) at whatever size the desktop allows.
    void screen(int32_t* width, int32_t* height, int32_t* bitsPerPixel) override {
        ScreenSize size = programScreen();
        size.bitsPerPixel = displayDepth_;
        if (chosenScreen_) size = *chosenScreen_;
        *width = size.width;
        *height = size.height;
        *bitsPerPixel = size.bitsPerPixel;
    }

    void windowCreated(HWND hwnd) override {
        if (displayLost) return;
        SdlWindow w;
        int width = std::max(hwnd->width, 1), height = std::max(hwnd->height, 1);
        fitToDisplay(&width, &height);
        w.window = SDL_CreateWindow(hwnd->title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!w.window) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return;
        }
        w.xWindow = x11WindowOf(w.window);
        if (!displayWatched_) {
            displayWatched_ = true;
            displayFd_ = watchX11Display(w.window, onDisplayLost);
        }
        std::lock_guard lock(mutex_);
        windows_[hwnd] = w;
    }

    void windowDestroyed(HWND hwnd) override {
        SDL_Window* window = nullptr;
        {
            std::lock_guard lock(mutex_);
            auto it = windows_.find(hwnd);
            if (it == windows_.end()) return;
            window = it->second.window;
            windows_.erase(it);
        }
        if (window && !displayLost) SDL_DestroyWindow(window);
    }

    void titleChanged(HWND hwnd) override {
        {
            std::lock_guard lock(mutex_);
            auto it = windows_.find(hwnd);
            if (it == windows_.end()) return;
            it->second.titlePending = true;
        }
        wakeUi();
    }

    void shown(HWND hwnd) override {
        SDL_Window* window = sdlWindowOf(hwnd);
        if (!window || displayLost) return;
        // Maximised on the screen it stands for, the window shows that screen
        // whole, which it does at the size it was made.
        SDL_ShowWindow(window);
        if (hwnd->showCommand == SW_MINIMIZE || hwnd->showCommand == SW_SHOWMINIMIZED) SDL_MinimizeWindow(window);
    }

    void iconChanged(HWND hwnd, HICON icon) override {
        {
            std::lock_guard lock(mutex_);
            auto it = windows_.find(hwnd);
            if (it == windows_.end()) return;
            it->second.icon = icon;
            it->second.iconPending = true;
        }
        wakeUi();
    }

    void contentsChanged(HWND hwnd, const RECT& rect) override {
        {
            std::lock_guard lock(mutex_);
            auto it = windows_.find(hwnd);
            if (it == windows_.end()) return;
            std::vector<RECT>& dirty = it->second.dirty;
            if (dirty.size() < kMostChangedRects) {
                dirty.push_back(rect);
            } else {
                PendingRect around;
                for (const RECT& r : dirty) around.add(r);
                around.add(rect);
                dirty.assign(1, around.rect);
            }
        }
        wakeUi();
    }

    void pump(ThreadQueue& queue, int timeoutMs) override {
        if (!displayLost) {
            applyPointerChanges();
            runUiTasks();
            present();
            if (!translateEvents() && timeoutMs > 0) waitForEvents(timeoutMs);
            wakePending_ = false;
            runUiTasks();
            present();
        }
        if (displayLost) pumpWithoutDisplay(queue, timeoutMs);
    }

    void wakeUi() override {
        uiWake().Raise();
        // Until the display is watched, the wait is SDL's own.
        if (displayFd_ >= 0 || displayLost || wakePending_.exchange(true)) return;
        SDL_Event event{};
        event.type = wakeEvent_;
        SDL_PushEvent(&event);
    }

    int32_t messageBox(const std::string& text, const std::string& caption, UINT flags) override {
        if (displayLost) return closedBoxAnswer(flags);
        // Over the program's window rather than in the middle of the display.
        SDL_Window* parent = sdlWindowOf(firstWindow());
        // Shown on a thread of its own, so that closing the program takes it down.
        return showClosableBox(
            [text, caption, flags, parent] {
                std::vector<SDL_MessageBoxButtonData> buttons;
                for (const MessageBoxButton& button : messageBoxButtons(flags)) {
                    Uint32 keys = 0;
                    if (button.onEnter) keys |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
                    if (button.onEscape) keys |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
                    buttons.push_back({keys, button.answer, button.label});
                }
                SDL_MessageBoxData box{};
                box.flags = SDL_MESSAGEBOX_ERROR;
                box.window = parent;
                box.title = caption.c_str();
                box.message = text.c_str();
                box.numbuttons = int(buttons.size());
                box.buttons = buttons.data();
                int pressed = -1;
                // A box that can't be shown, or is closed without a choice,
                // answers as its close control does.
                if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) return closedBoxAnswer(flags);
                return int32_t(pressed);
            },
            flags);
    }

    bool readDesktopText(std::string* text) override {
        std::string read;
        onUiThread([&read] {
            if (!SDL_HasClipboardText()) return;
            if (char* utf8 = SDL_GetClipboardText()) {
                read = latin1FromUtf8(utf8);
                SDL_free(utf8);
            }
        });
        if (text) *text = std::move(read);
        return true;
    }

    bool writeDesktopText(const std::string& text) override {
        const std::string utf8 = utf8FromLatin1(text);
        onUiThread([&utf8] { SDL_SetClipboardText(utf8.c_str()); });
        return true;
    }

    bool keyDown(int32_t virtualKey) override {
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

    POINT cursorPosition() override {
        if (displayLost) return POINT{0, 0};
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        return POINT{x, y};
    }

    // Screen pixels to back-buffer pixels: the window's place on the screen,
    // then the picture's place and scale in the window.
    POINT screenToClient(HWND hwnd, POINT point) override {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(hwnd);
        if (it == windows_.end() || !it->second.window) return point;
        int left = 0, top = 0;
        SDL_GetWindowPosition(it->second.window, &left, &top);
        return placementOf(hwnd, it->second).toBuffer(point.x - left, point.y - top);
    }

    void cursorChanged(HCURSOR cursor) override {
        wantedCursor_ = cursor;
        cursorPending_ = true;
        pointerChanged();
    }

    bool warpPointer(int32_t x, int32_t y) override {
        warpTo_ = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
        warpPending_ = true;
        pointerChanged();
        return true;
    }

    void cursorDisplayChanged(bool shown) override {
        cursorShown_ = shown;
        cursorPending_ = true;
        pointerChanged();
    }

    // The kernel takes the capture on each move over the window and lets it
    // go on one outside; here that is no pointer grab. A grab and its end
    // come back as the pointer entering and leaving, and a leave uncaptured
    // comes at the window's edge, which the kernel reads as a move inside and
    // captures again; in that churn SDL gave the press of a pointer that came
    // back from outside before its entry, at the edge. SDL keeps the pointer
    // for the window while a button is held (auto-capture), which is all the
    // capture is for.
    void captureChanged(bool) override {}

private:
    // The SDL window that shows a window, unless it has none or is gone.
    SDL_Window* sdlWindowOf(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(hwnd);
        return it == windows_.end() || it->second.gone ? nullptr : it->second.window;
    }

    // Turns what SDL has gathered into window messages; whether anything came.
    bool translateEvents() {
        bool any = false;
        SDL_Event event;
        while (!displayLost && SDL_PollEvent(&event)) {
            translate(event);
            any = true;
        }
        keys_.flush();
        return any;
    }

    // Sleeps until the display has something to say, another thread wakes
    // the UI thread, or the time runs out. Waiting on the display's
    // connection rather than in SDL: past a lost connection, SDL's wait
    // would read on from it.
    void waitForEvents(int timeoutMs) {
        if (const Socket display = displayFd_; display >= 0) {
            const Socket watched[] = {display};
            uiWake().Wait(timeoutMs, watched);
            translateEvents();
            return;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeoutMs) == 0) return;
        translate(event);
        translateEvents();
    }

    // The display is gone: the program ends as when its window is closed,
    // the window's side answering the game's sends without SDL meanwhile.
    void pumpWithoutDisplay(ThreadQueue& queue, int timeoutMs) {
        if (!closeAsked_) {
            if (HWND main = firstWindow(); IsWindow(main)) {
                PostMessage(main, WM_CLOSE, 0, 0);
                closeAsked_ = true;
            }
        }
        if (timeoutMs <= 0) return;
        {
            std::lock_guard lock(queue.mutex);
            if (!queue.posted.empty() || !queue.sent.empty()) return;
        }
        uiWake().Wait(timeoutMs);
    }

    // A message box stands over the main window; the keyboard it took from
    // the window goes back as the box goes.
    void dialogChanged(const X11TopLevelChange& change) {
        SDL_Window* main = sdlWindowOf(firstWindow());
        if (!main) return;
        if (change.mapped) {
            const X11Dialog put = x11PutDialogOver(main, change.window);
            if (put == X11Dialog::notOwned) return;
            dialogOver_ = change.window;
            keyboardLent_ = put == X11Dialog::placedWithKeyboard;
        } else if (change.window == dialogOver_) {
            dialogOver_ = 0;
            if (keyboardLent_) {
                SDL_SetWindowInputFocus(main);
                keysBackFromDialog_ = true;
            }
        }
    }

    // Another client destroyed the window: the program ends as when the
    // window is closed, drawing no more to it meanwhile.
    void windowGone(unsigned long xWindow) {
        HWND hwnd = nullptr;
        {
            std::lock_guard lock(mutex_);
            for (auto& [candidate, w] : windows_)
                if (w.xWindow == xWindow && !w.gone) {
                    w.gone = true;
                    hwnd = candidate;
                }
        }
        if (!hwnd) return;
        std::fprintf(stderr, "X: the window was destroyed by another client; closing\n");
        PostMessage(hwnd, WM_CLOSE, 0, 0);
    }

    static Placement placementOf(HWND hwnd, const SdlWindow& w) {
        int width = 0, height = 0;
        SDL_GetWindowSize(w.window, &width, &height);
        return Placement::of(width, height, hwnd->width, hwnd->height);
    }

    // A window pixel of an input event as a back-buffer pixel.
    LPARAM bufferPoint(HWND hwnd, int x, int y) {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(hwnd);
        if (it == windows_.end() || !it->second.window) return packPoint(x, y);
        const POINT p = placementOf(hwnd, it->second).toBuffer(x, y);
        return packPoint(p.x, p.y);
    }

    HWND windowFor(uint32_t sdlId) {
        std::lock_guard lock(mutex_);
        for (auto& [hwnd, w] : windows_)
            if (w.window && SDL_GetWindowID(w.window) == sdlId) return hwnd;
        return nullptr;
    }

    // The window's first size: the screen it stands for at 1:1 when that
    // fits the display's usable area, else as large as fits keeping its
    // proportions.
    static void fitToDisplay(int* width, int* height) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
        if (*width <= usable.w && *height <= usable.h) return;
        const Placement fitted = Placement::of(usable.w, usable.h, *width, *height);
        *width = fitted.width;
        *height = fitted.height;
    }

    // What a window shows at this present; its pending changes are taken.
    // The icon reaches the desktop once it has its picture.
    static PresentWork takeWork(HWND hwnd, SdlWindow& w) {
        PresentWork work;
        work.hwnd = hwnd;
        work.window = w.window;
        if (w.titlePending) {
            work.title = GetWindowText(hwnd);
            w.titlePending = false;
        }
        if (w.iconPending && (!w.icon || w.icon->pictured.load(std::memory_order_acquire))) {
            work.setIcon = true;
            work.icon = w.icon;
            w.iconPending = false;
        }
        work.whole = w.wholePending;
        work.changed.swap(w.dirty);
        w.wholePending = false;
        return work;
    }

    static void showIcon(SDL_Window* window, HICON icon) {
        if (!icon) {
            SDL_SetWindowIcon(window, nullptr);
            return;
        }
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon->picture.data()),
                                                                  icon->pictureWidth, icon->pictureHeight, 32,
                                                                  icon->pictureWidth * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }

    // Puts what changed since the last present on the screen, only those
    // rects; a window nothing changed in costs nothing. The display is
    // spoken to outside the windows' lock: a connection lost there must not
    // leave the lock held.
    void present() {
        std::vector<PresentWork> works;
        {
            std::lock_guard lock(mutex_);
            for (auto& [hwnd, w] : windows_) {
                if (!w.window || w.gone) continue;
                PresentWork work = takeWork(hwnd, w);
                if (work.title || work.setIcon || work.whole || !work.changed.empty()) works.push_back(std::move(work));
            }
        }
        for (PresentWork& work : works) {
            if (displayLost) return;
            show(work);
        }
    }

    void show(PresentWork& work) {
        HWND hwnd = work.hwnd;
        if (work.title) SDL_SetWindowTitle(work.window, work.title->c_str());
        if (work.setIcon) showIcon(work.window, work.icon);
        if (!work.whole && work.changed.empty()) return;
        SDL_Surface* surface = SDL_GetWindowSurface(work.window);
        if (!surface) {
            redraw(hwnd);
            return;
        }
        const Placement place = Placement::of(surface->w, surface->h, hwnd->width, hwnd->height);
        if (work.whole) work.changed.assign(1, RECT{0, 0, hwnd->width, hwnd->height});
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        // The border round a picture that does not fill the window.
        if (work.whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        std::vector<SDL_Rect> shown;
        {
            std::lock_guard contents(hwnd->contentsMutex);
            for (const RECT& r : work.changed)
                if (std::optional<SDL_Rect> area = drawRect(hwnd, surface, place, r)) shown.push_back(*area);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (work.whole)
            SDL_UpdateWindowSurface(work.window);
        else if (!shown.empty())
            SDL_UpdateWindowSurfaceRects(work.window, shown.data(), int(shown.size()));
    }

    // Copies a rect of the window's contents (back-buffer pixels) to the
    // window's surface where the placement shows it; the window area drawn.
    std::optional<SDL_Rect> drawRect(HWND hwnd, SDL_Surface* surface, const Placement& place, const RECT& r) {
        const int bw = hwnd->width, bh = hwnd->height;
        if (hwnd->contents.size() < size_t(bw) * bh * 3) return std::nullopt;
        const RECT area = place.windowArea(r);
        if (area.left >= area.right || area.top >= area.bottom) return std::nullopt;
        const SDL_Rect shown{area.left, area.top, area.right - area.left, area.bottom - area.top};
        const int bytes = surface->format->BytesPerPixel;
        uint8_t* target = static_cast<uint8_t*>(surface->pixels) + size_t(shown.y) * surface->pitch + size_t(shown.x) * bytes;
        const uint8_t* pixels = hwnd->contents.data();
        if (!place.scaled()) {
            const int pitch = bw * 3;
            const int left = shown.x - place.x, top = shown.y - place.y;
            SDL_ConvertPixels(shown.w, shown.h, SDL_PIXELFORMAT_BGR24, pixels + size_t(top) * pitch + size_t(left) * 3,
                              pitch, surface->format->format, target, surface->pitch);
            return shown;
        }
        const size_t pitch = size_t(shown.w) * 3;
        scaled_.resize(pitch * size_t(shown.h));
        scaler_.scale(pixels, place, area, scaled_.data(), pitch);
        SDL_ConvertPixels(shown.w, shown.h, SDL_PIXELFORMAT_BGR24, scaled_.data(), int(pitch), surface->format->format,
                          target, surface->pitch);
        return shown;
    }

    // The whole window again at the present that ends the pump: a resize
    // brings several events, and each need not draw it.
    void redraw(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(hwnd);
        if (it != windows_.end()) it->second.wholePending = true;
    }

    // Runs work on the UI thread and waits for it. A waiter gives up once no
    // main window is left, since then the UI thread pumps no more, or once
    // the display is lost; work not yet started is then dropped.
    void onUiThread(const std::function<void()>& work) {
        if (displayLost) return;
        if (std::this_thread::get_id() == uiThread_) {
            work();
            return;
        }
        auto task = std::make_shared<UiTask>();
        task->work = &work;
        {
            std::lock_guard lock(tasksMutex_);
            uiTasks_.push_back(task);
        }
        wakeUi();
        std::unique_lock lock(tasksMutex_);
        while (task->state != UiTask::Done) {
            tasksDone_.wait_for(lock, std::chrono::milliseconds(50));
            if (task->state == UiTask::Waiting && (displayLost || !IsWindow(firstWindow()))) {
                task->state = UiTask::Dropped;
                return;
            }
        }
    }

    void runUiTasks() {
        for (;;) {
            std::shared_ptr<UiTask> task;
            {
                std::lock_guard lock(tasksMutex_);
                if (uiTasks_.empty()) return;
                task = uiTasks_.front();
                uiTasks_.pop_front();
                if (task->state != UiTask::Waiting) continue;
                task->state = UiTask::Running;
            }
            (*task->work)();
            std::lock_guard lock(tasksMutex_);
            task->state = UiTask::Done;
            tasksDone_.notify_all();
        }
    }

    // SDL's video calls belong to the UI thread; other threads leave the change for its next pump.
    void pointerChanged() {
        if (std::this_thread::get_id() == uiThread_)
            applyPointerChanges();
        else
            wakeUi();
    }

    void applyPointerChanges() {
        if (displayLost) return;
        if (cursorPending_.exchange(false)) {
            const HCURSOR wanted = wantedCursor_;
            if (SDL_Cursor* cursor = wanted ? sdlCursor(*wanted) : nullptr) SDL_SetCursor(cursor);
            SDL_ShowCursor(wanted && cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
        }
        if (warpPending_.exchange(false)) {
            const uint64_t to = warpTo_;
            SDL_WarpMouseGlobal(int32_t(uint32_t(to >> 32)), int32_t(uint32_t(to)));
        }
    }

    // UI thread only. A cursor with a picture of the program's own shows it;
    // the others, or one whose picture SDL refuses, a look of the system's.
    SDL_Cursor* sdlCursor(const Cursor& wanted) {
        if (wanted.pictured.load(std::memory_order_acquire)) {
            auto [at, added] = pictureCursors_.try_emplace(&wanted, nullptr);
            if (added) at->second = makePictureCursor(wanted);
            if (at->second) return at->second;
        }
        return sdlCursor(wanted.look);
    }

    static SDL_Cursor* makePictureCursor(const Cursor& c) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(c.picture.data()), c.pictureWidth, c.pictureHeight, 32, c.pictureWidth * 4,
            SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return nullptr;
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, c.hotX, c.hotY);
        SDL_FreeSurface(surface);
        return cursor;
    }

    SDL_Cursor* sdlCursor(CursorLook look) {
        SDL_Cursor*& cursor = cursors_[int(look)];
        if (!cursor) cursor = makeCursor(look);
        return cursor;
    }

    // A click activates the window it lands in before the press arrives, as
    // on Windows, where the kernel takes presses only in the foreground
    // window. The desktop's focus may come later than the press, or never
    // (no window manager): the click would be lost, and the keys go elsewhere.
    // A message box standing over the window keeps the keyboard it holds.
    void activateForClick(HWND hwnd) {
        if (!IsWindow(hwnd) || GetForegroundWindow() == hwnd || dialogOver_) return;
        SetForegroundWindow(hwnd);
        if (SDL_Window* window = sdlWindowOf(hwnd)) SDL_SetWindowInputFocus(window);
    }

    // The window an input event belongs to; the main window when SDL names none.
    HWND inputWindow(uint32_t sdlId) {
        HWND hwnd = windowFor(sdlId);
        return IsWindow(hwnd) ? hwnd : firstWindow();
    }

    static WPARAM mouseFlags(uint32_t buttons) {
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
    static KeyTranslator::Post postTo(HWND hwnd) {
        return [hwnd](UINT message, WPARAM wParam, LPARAM lParam) { PostMessage(hwnd, message, wParam, lParam); };
    }

    void translateKey(const SDL_KeyboardEvent& event) {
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

    void translateText(const SDL_TextInputEvent& event) {
        HWND hwnd = inputWindow(event.windowID);
        if (IsWindow(hwnd)) keys_.text(event, postTo(hwnd));
    }

    void translateMouse(const SDL_Event& event) {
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
                if (down) activateForClick(hwnd);
                if (IsWindow(hwnd))
                    PostMessage(hwnd, message, mouseFlags(buttonsHeld_),
                                bufferPoint(hwnd, event.button.x, event.button.y));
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
    void dropFile(const SDL_DropEvent& event) {
        if (!event.file) return;
        const std::string file = event.file;
        SDL_free(event.file);
        HWND hwnd = event.windowID ? windowFor(event.windowID) : firstWindow();
        if (!IsWindow(hwnd) || !AcceptsDroppedFiles(hwnd)) return;
        const POINT at = screenToClient(hwnd, cursorPosition());
        PostMessage(hwnd, WM_DROPFILES, WPARAM(CreateDrop({file}, at)), 0);
    }

    void translate(const SDL_Event& event) {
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
            windowGone(destroyed);
            return;
        }
        if (const X11TopLevelChange change = x11TopLevelChange(event); change.window) {
            dialogChanged(change);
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
            default:
                break;
        }
        if (event.type != SDL_WINDOWEVENT) return;
        HWND hwnd = windowFor(event.window.windowID);
        if (!IsWindow(hwnd)) return;
        switch (event.window.event) {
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
                redraw(hwnd);
                InvalidateRect(hwnd, nullptr, 0);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                redraw(hwnd);
                InvalidateRect(hwnd, nullptr, 0);
                // As the desktop tells a window of its new size.
                PostMessage(hwnd, WM_SIZE, 0, packPoint(event.window.data1, event.window.data2));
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
                if (!dialogOver_) loseForeground(hwnd);
                break;
            default:
                break;
        }
    }

    std::mutex mutex_;
    std::map<HWND, SdlWindow> windows_;
    uint32_t wakeEvent_ = 0;
    std::atomic<bool> wakePending_{false};
    std::thread::id uiThread_;
    // The X display's connection, which the UI thread waits on once its
    // first window exists; -1 when SDL drives no X display.
    bool displayWatched_ = false;
    std::atomic<Socket> displayFd_{-1};
    // The display was lost and the main window asked to close.
    bool closeAsked_ = false;
    // The message box standing over the main window and whether it took
    // the keyboard from it; UI thread only.
    unsigned long dialogOver_ = 0;
    bool keyboardLent_ = false;
    // Keys held on from a message box once it has given the keyboard back:
    // by X key code until SDL tells of them, then by SDL's scan code until
    // they are let go.
    bool keysBackFromDialog_ = false;
    X11Keys keysHeldFromDialog_;
    bool nextKeyFromDialog_ = false;
    std::bitset<SDL_NUM_SCANCODES> dialogKeys_;

    // Work other threads wait for (the clipboard), run by pump().
    struct UiTask {
        enum State { Waiting, Running, Done, Dropped };
        const std::function<void()>* work = nullptr;
        State state = Waiting;
    };
    std::mutex tasksMutex_;
    std::condition_variable tasksDone_;
    std::deque<std::shared_ptr<UiTask>> uiTasks_;

    SDL_Cursor* cursors_[kCursorLooks] = {};
    std::map<const Cursor*, SDL_Cursor*> pictureCursors_;
    // Cursors live as long as the process, so the pointer stays good.
    std::atomic<HCURSOR> wantedCursor_{nullptr};
    std::atomic<bool> cursorPending_{false};
    // ShowCursor's count at 0 or above.
    std::atomic<bool> cursorShown_{true};
    // The screen point the pointer moves to, x in the high half.
    std::atomic<uint64_t> warpTo_{0};
    std::atomic<bool> warpPending_{false};

    // What the display offers; the screen MORROWFEN_SCREEN chose.
    int32_t displayDepth_ = 24;
    std::optional<ScreenSize> chosenScreen_;
    // Scaling the window's picture, UI thread only.
    PictureScaler scaler_;
    std::vector<uint8_t> scaled_;

    // Input translation, UI thread only.
    KeyTranslator keys_;
    uint32_t buttonsHeld_ = 0;
};

}  // namespace

std::unique_ptr<BackendImpl> makeSdlBackend() {
    auto sdl = std::make_unique<SdlBackend>();
    if (!sdl->start()) return nullptr;
    return sdl;
}

}  // namespace platform
