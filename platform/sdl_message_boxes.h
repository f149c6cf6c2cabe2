#pragma once
// The sdl back end's message boxes: SDL's box over the program's window,
// and the box standing over the main window once the display maps it,
// which holds the keyboard until it goes (platform/x11_display.h places it).
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/x11_display.h"

namespace platform {

class SdlMessageBoxes {
public:
    // Shows the box over `parent` (null: the middle of the display) and
    // gives the button chosen; a box that can't be shown, or is closed
    // without a choice, answers as its close control does.
    int32_t show(const std::string& text, const std::string& caption, UINT flags, SDL_Window* parent);

    // UI thread: a top-level window came or went on the display; `main` is
    // the main window's SDL window. True when a box went and gave the main
    // window back the keyboard it took.
    bool topLevelChanged(const X11TopLevelChange& change, SDL_Window* main);
    // A box stands over the main window.
    bool standsOver() const { return dialogOver_ != 0; }

private:
    // The message box standing over the main window and whether it took
    // the keyboard from it; UI thread only.
    unsigned long dialogOver_ = 0;
    bool keyboardLent_ = false;
};

}  // namespace platform
