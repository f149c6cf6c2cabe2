#pragma once
// The sdl back end's pointer: the desktop cursor for each of the program's
// cursors (a look of the system's, or one drawn here, or the picture the
// program gave), whether it shows, and moving it. Any thread asks for a
// change; apply() makes it on the UI thread.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>

#include "platform/internal.h"

namespace platform {

class SdlCursors {
public:
    // Once `displayLost` is set, no SDL video call is made again.
    explicit SdlCursors(const std::atomic<bool>& displayLost) : displayLost_(displayLost) {}

    // UI thread: the arrow at start. The other cursors are made the first
    // time they are shown.
    void start();
    // UI thread, before SDL goes.
    void free();

    // Any thread; the change waits for apply().
    void cursorChanged(HCURSOR cursor);
    void warpPointer(int32_t x, int32_t y);
    void cursorDisplayChanged(bool shown);
    // UI thread: makes the changes asked for since the last call.
    void apply();

private:
    SDL_Cursor* sdlCursor(const Cursor& wanted);
    static SDL_Cursor* makePictureCursor(const Cursor& c);
    SDL_Cursor* sdlCursor(CursorLook look);

    const std::atomic<bool>& displayLost_;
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
};

}  // namespace platform
