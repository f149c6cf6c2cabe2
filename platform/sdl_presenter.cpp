#include "platform/sdl_presenter.h"

#include <algorithm>
#include <cstdio>

#include "platform/x11_display.h"

namespace platform {
namespace {

// More changed rects than this are shown as the one rect around them.
constexpr size_t kMostChangedRects = 16;

}  // namespace

void SdlPresenter::start() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) displayDepth_ = int32_t(SDL_BITSPERPIXEL(mode.format));
    ScreenSize chosen{0, 0, displayDepth_};
    if (screenFromEnvironment(&chosen)) chosenScreen_ = chosen;
}

void SdlPresenter::destroyWindows() {
    for (auto& [hwnd, w] : windows_)
        if (w.window) SDL_DestroyWindow(w.window);
}

// Not the display's size: a screen of the size the program was made for,
// which its window shows (Placement) at whatever size the desktop allows.
void SdlPresenter::screen(int32_t* width, int32_t* height, int32_t* bitsPerPixel) {
    ScreenSize size = programScreen();
    size.bitsPerPixel = displayDepth_;
    if (chosenScreen_) size = *chosenScreen_;
    *width = size.width;
    *height = size.height;
    *bitsPerPixel = size.bitsPerPixel;
}

SDL_Window* SdlPresenter::windowCreated(HWND hwnd) {
    if (displayLost_) return nullptr;
    SdlWindow w;
    int width = std::max(hwnd->width, 1), height = std::max(hwnd->height, 1);
    fitToDisplay(&width, &height);
    w.window = SDL_CreateWindow(hwnd->title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!w.window) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return nullptr;
    }
    w.xWindow = x11WindowOf(w.window);
    std::lock_guard lock(mutex_);
    windows_[hwnd] = w;
    return w.window;
}

void SdlPresenter::windowDestroyed(HWND hwnd) {
    SDL_Window* window = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(hwnd);
        if (it == windows_.end()) return;
        window = it->second.window;
        windows_.erase(it);
    }
    if (window && !displayLost_) SDL_DestroyWindow(window);
}

bool SdlPresenter::titleChanged(HWND hwnd) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return false;
    it->second.titlePending = true;
    return true;
}

void SdlPresenter::shown(HWND hwnd) {
    SDL_Window* window = sdlWindowOf(hwnd);
    if (!window || displayLost_) return;
    // Maximised on the screen it stands for, the window shows that screen
    // whole, which it does at the size it was made.
    SDL_ShowWindow(window);
    if (hwnd->showCommand == SW_MINIMIZE || hwnd->showCommand == SW_SHOWMINIMIZED) SDL_MinimizeWindow(window);
}

bool SdlPresenter::iconChanged(HWND hwnd, HICON icon) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return false;
    it->second.icon = icon;
    it->second.iconPending = true;
    return true;
}

bool SdlPresenter::contentsChanged(HWND hwnd, const RECT& rect) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return false;
    std::vector<RECT>& dirty = it->second.dirty;
    if (dirty.size() < kMostChangedRects) {
        dirty.push_back(rect);
    } else {
        PendingRect around;
        for (const RECT& r : dirty) around.add(r);
        around.add(rect);
        dirty.assign(1, around.rect);
    }
    return true;
}

SDL_Window* SdlPresenter::sdlWindowOf(HWND hwnd) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(hwnd);
    return it == windows_.end() || it->second.gone ? nullptr : it->second.window;
}

HWND SdlPresenter::windowFor(uint32_t sdlId) {
    std::lock_guard lock(mutex_);
    for (auto& [hwnd, w] : windows_)
        if (w.window && SDL_GetWindowID(w.window) == sdlId) return hwnd;
    return nullptr;
}

// The program ends as when the window is closed, drawing no more to it
// meanwhile.
void SdlPresenter::windowGone(unsigned long xWindow) {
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

Placement SdlPresenter::placementOf(HWND hwnd, const SdlWindow& w) {
    int width = 0, height = 0;
    SDL_GetWindowSize(w.window, &width, &height);
    return Placement::of(width, height, hwnd->width, hwnd->height);
}

POINT SdlPresenter::bufferPoint(HWND hwnd, int x, int y) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !it->second.window) return POINT{x, y};
    return placementOf(hwnd, it->second).toBuffer(x, y);
}

// The window's place on the screen, then the picture's place and scale in
// the window.
POINT SdlPresenter::screenToClient(HWND hwnd, POINT point) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !it->second.window) return point;
    int left = 0, top = 0;
    SDL_GetWindowPosition(it->second.window, &left, &top);
    return placementOf(hwnd, it->second).toBuffer(point.x - left, point.y - top);
}

// The window's first size: the screen it stands for at 1:1 when that
// fits the display's usable area, else as large as fits keeping its
// proportions.
void SdlPresenter::fitToDisplay(int* width, int* height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    if (*width <= usable.w && *height <= usable.h) return;
    const Placement fitted = Placement::of(usable.w, usable.h, *width, *height);
    *width = fitted.width;
    *height = fitted.height;
}

// What a window shows at this present; its pending changes are taken.
// The icon reaches the desktop once it has its picture.
SdlPresenter::PresentWork SdlPresenter::takeWork(HWND hwnd, SdlWindow& w) {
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

void SdlPresenter::showIcon(SDL_Window* window, HICON icon) {
    if (!icon) {
        SDL_SetWindowIcon(window, nullptr);
        return;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon->picture.data()), icon->pictureWidth,
                                           icon->pictureHeight, 32, icon->pictureWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// Only the rects that changed; a window nothing changed in costs nothing.
// The display is spoken to outside the windows' lock: a connection lost
// there must not leave the lock held.
void SdlPresenter::present() {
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
        if (displayLost_) return;
        show(work);
    }
}

void SdlPresenter::show(PresentWork& work) {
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
std::optional<SDL_Rect> SdlPresenter::drawRect(HWND hwnd, SDL_Surface* surface, const Placement& place, const RECT& r) {
    const int bw = hwnd->width, bh = hwnd->height;
    if (hwnd->contents.size() < size_t(bw) * bh * 3) return std::nullopt;
    const RECT area = place.windowArea(r);
    if (area.left >= area.right || area.top >= area.bottom) return std::nullopt;
    const SDL_Rect shown{area.left, area.top, area.right - area.left, area.bottom - area.top};
    const int bytes = surface->format->BytesPerPixel;
    uint8_t* target =
        static_cast<uint8_t*>(surface->pixels) + size_t(shown.y) * surface->pitch + size_t(shown.x) * bytes;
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

// At the present that ends the pump: a resize brings several events, and
// each need not draw it.
void SdlPresenter::redraw(HWND hwnd) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(hwnd);
    if (it != windows_.end()) it->second.wholePending = true;
}

}  // namespace platform
