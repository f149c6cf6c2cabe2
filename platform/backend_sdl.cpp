// The back end with a real window: SDL2 shows the window's contents and
// turns the desktop's events into window messages. SDL's video calls all
// happen on the UI thread; other threads only leave work for it and wake it.
#include "platform/internal.h"

#include <SDL.h>

#include <cstdio>
#include <map>

namespace platform {
namespace {

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool titlePending = false;
    bool dirty = false;
    RECT dirtyRect{};
};

class SdlBackend final : public BackendImpl {
public:
    bool start() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        wakeEvent_ = SDL_RegisterEvents(1);
        return true;
    }

    ~SdlBackend() override {
        for (auto& [hwnd, w] : windows_) release(w);
        SDL_Quit();
    }

    void screen(int32_t* width, int32_t* height, int32_t* bitsPerPixel) override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
            *width = 800, *height = 600, *bitsPerPixel = 24;
            return;
        }
        *width = mode.w;
        *height = mode.h;
        *bitsPerPixel = int32_t(SDL_BITSPERPIXEL(mode.format));
    }

    void windowCreated(HWND hwnd) override {
        SdlWindow w;
        w.window = SDL_CreateWindow(hwnd->title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    std::max(hwnd->width, 1), std::max(hwnd->height, 1),
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!w.window) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return;
        }
        w.renderer = SDL_CreateRenderer(w.window, -1, 0);
        if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
        if (w.renderer) {
            // Keeps the picture's proportions and maps pointer positions back
            // to back-buffer pixels when the window is larger.
            SDL_RenderSetLogicalSize(w.renderer, hwnd->width, hwnd->height);
            w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING,
                                          std::max(hwnd->width, 1), std::max(hwnd->height, 1));
        }
        std::lock_guard lock(mutex_);
        windows_[hwnd] = w;
    }

    void windowDestroyed(HWND hwnd) override {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(hwnd);
        if (it == windows_.end()) return;
        release(it->second);
        windows_.erase(it);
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
        std::lock_guard lock(mutex_);
        auto it = windows_.find(hwnd);
        if (it == windows_.end()) return;
        SDL_ShowWindow(it->second.window);
        if (hwnd->showCommand == SW_MAXIMIZE) SDL_MaximizeWindow(it->second.window);
    }

    void contentsChanged(HWND hwnd, const RECT& rect) override {
        {
            std::lock_guard lock(mutex_);
            auto it = windows_.find(hwnd);
            if (it == windows_.end()) return;
            SdlWindow& w = it->second;
            if (!w.dirty) {
                w.dirtyRect = rect;
            } else {
                w.dirtyRect.left = std::min(w.dirtyRect.left, rect.left);
                w.dirtyRect.top = std::min(w.dirtyRect.top, rect.top);
                w.dirtyRect.right = std::max(w.dirtyRect.right, rect.right);
                w.dirtyRect.bottom = std::max(w.dirtyRect.bottom, rect.bottom);
            }
            w.dirty = true;
        }
        wakeUi();
    }

    void pump(ThreadQueue& queue, int timeoutMs) override {
        present();
        SDL_Event event;
        bool have = timeoutMs > 0 ? SDL_WaitEventTimeout(&event, timeoutMs) != 0 : SDL_PollEvent(&event) != 0;
        while (have) {
            translate(event);
            have = SDL_PollEvent(&event) != 0;
        }
        wakePending_ = false;
        present();
    }

    void wakeUi() override {
        if (wakePending_.exchange(true)) return;
        SDL_Event event{};
        event.type = wakeEvent_;
        SDL_PushEvent(&event);
    }

    void messageBox(const std::string& text, const std::string& caption, UINT) override {
        std::fprintf(stderr, "message box \"%s\": %s\n", caption.c_str(), text.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
    }

private:
    static void release(SdlWindow& w) {
        if (w.texture) SDL_DestroyTexture(w.texture);
        if (w.renderer) SDL_DestroyRenderer(w.renderer);
        if (w.window) SDL_DestroyWindow(w.window);
        w = SdlWindow{};
    }

    HWND windowFor(uint32_t sdlId) {
        std::lock_guard lock(mutex_);
        for (auto& [hwnd, w] : windows_)
            if (w.window && SDL_GetWindowID(w.window) == sdlId) return hwnd;
        return nullptr;
    }

    // Uploads only what changed since the last frame, then shows it.
    void present() {
        std::lock_guard lock(mutex_);
        for (auto& [hwnd, w] : windows_) {
            if (w.titlePending) {
                SDL_SetWindowTitle(w.window, GetWindowText(hwnd).c_str());
                w.titlePending = false;
            }
            if (!w.dirty || !w.texture) continue;
            w.dirty = false;
            {
                std::lock_guard contents(hwnd->contentsMutex);
                const RECT& r = w.dirtyRect;
                SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
                const int pitch = hwnd->width * 3;
                SDL_UpdateTexture(w.texture, &area, hwnd->contents.data() + size_t(r.top) * pitch + size_t(r.left) * 3,
                                  pitch);
            }
            SDL_RenderClear(w.renderer);
            SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
            SDL_RenderPresent(w.renderer);
        }
    }

    void redraw(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(hwnd);
        if (it == windows_.end() || !it->second.texture) return;
        SDL_RenderClear(it->second.renderer);
        SDL_RenderCopy(it->second.renderer, it->second.texture, nullptr, nullptr);
        SDL_RenderPresent(it->second.renderer);
    }

    void translate(const SDL_Event& event) {
        if (event.type == SDL_QUIT) {
            if (HWND main = firstWindow(); IsWindow(main)) PostMessage(main, WM_CLOSE, 0, 0);
            return;
        }
        if (event.type != SDL_WINDOWEVENT) return;
        HWND hwnd = windowFor(event.window.windowID);
        if (!IsWindow(hwnd)) return;
        switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                PostMessage(hwnd, WM_CLOSE, 0, 0);
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                redraw(hwnd);
                InvalidateRect(hwnd, nullptr, 0);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                SetForegroundWindow(hwnd);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                loseForeground(hwnd);
                break;
            default:
                break;
        }
    }

    std::mutex mutex_;
    std::map<HWND, SdlWindow> windows_;
    uint32_t wakeEvent_ = 0;
    std::atomic<bool> wakePending_{false};
};

}  // namespace

std::unique_ptr<BackendImpl> makeSdlBackend() {
    auto sdl = std::make_unique<SdlBackend>();
    if (!sdl->start()) return nullptr;
    return sdl;
}

}  // namespace platform
