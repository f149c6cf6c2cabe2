#pragma once
// The sdl back end's windows: one SDL window for each of the program's, the
// changes waiting to be shown in it (title, icon, changed rects), and the
// present that puts them on the screen, scaling the back buffer's picture
// to the window's size (platform/window_scaling.h). Also where a window
// pixel or a screen point lies in the back buffer. Any thread may leave
// changes; SDL is spoken to on the UI thread only.
#include <SDL.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/internal.h"
#include "platform/window_scaling.h"

namespace platform {

class SdlPresenter {
public:
    // Once `displayLost` is set, no SDL video call is made again.
    explicit SdlPresenter(const std::atomic<bool>& displayLost) : displayLost_(displayLost) {}

    // Reads the display's depth and the screen MORROWFEN_SCREEN chose.
    void start();
    // SDL's windows go before SDL does; nothing else ever destroys them.
    void destroyWindows();

    void screen(int32_t* width, int32_t* height, int32_t* bitsPerPixel);

    // The SDL window made for `hwnd`, hidden until shown; null when none
    // could be made.
    SDL_Window* windowCreated(HWND hwnd);
    void windowDestroyed(HWND hwnd);
    void shown(HWND hwnd);
    // Any thread: the change waits for the next present. False when the
    // window has no SDL window, so nothing need wake the UI thread.
    bool titleChanged(HWND hwnd);
    bool iconChanged(HWND hwnd, HICON icon);
    bool contentsChanged(HWND hwnd, const RECT& rect);

    // Puts what changed since the last present on the screen.
    void present();
    // The whole window again at the next present.
    void redraw(HWND hwnd);

    // The SDL window that shows a window, unless it has none or is gone.
    SDL_Window* sdlWindowOf(HWND hwnd);
    // The window an SDL window id names; null for none.
    HWND windowFor(uint32_t sdlId);
    // Another client destroyed the X window: its window closes.
    void windowGone(unsigned long xWindow);

    // A window pixel of an input event as a back-buffer pixel.
    POINT bufferPoint(HWND hwnd, int x, int y);
    // Screen pixels to back-buffer pixels.
    POINT screenToClient(HWND hwnd, POINT point);

private:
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

    static Placement placementOf(HWND hwnd, const SdlWindow& w);
    static void fitToDisplay(int* width, int* height);
    static PresentWork takeWork(HWND hwnd, SdlWindow& w);
    static void showIcon(SDL_Window* window, HICON icon);
    void show(PresentWork& work);
    std::optional<SDL_Rect> drawRect(HWND hwnd, SDL_Surface* surface, const Placement& place, const RECT& r);

    const std::atomic<bool>& displayLost_;
    std::mutex mutex_;
    std::map<HWND, SdlWindow> windows_;
    // What the display offers; the screen MORROWFEN_SCREEN chose.
    int32_t displayDepth_ = 24;
    std::optional<ScreenSize> chosenScreen_;
    // Scaling the window's picture, UI thread only.
    PictureScaler scaler_;
    std::vector<uint8_t> scaled_;
};

}  // namespace platform
