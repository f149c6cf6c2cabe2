#pragma once
// The sdl back end's input: SDL's events (and the X display's key events
// passed on with them) as the window messages of a Windows program, and the
// live key and pointer state. Keys held on from a message box, whose
// presses and releases the display tells before SDL does, belong to the
// box and go nowhere. UI thread only.
#include <SDL.h>

#include <atomic>
#include <bitset>
#include <cstdint>

#include "platform/internal.h"
#include "platform/key_translation.h"
#include "platform/sdl_message_boxes.h"
#include "platform/sdl_presenter.h"
#include "platform/x11_display.h"

namespace platform {

class SdlInput {
public:
    // `windows` places the events' points in the back buffer and is told of
    // windows to draw again or gone; `boxes` says whether a message box
    // stands over the main window. Once `displayLost` is set, no SDL video
    // call is made again.
    SdlInput(SdlPresenter& windows, SdlMessageBoxes& boxes, const std::atomic<bool>& displayLost)
        : windows_(windows), boxes_(boxes), displayLost_(displayLost) {}

    // One event into the messages of the window it belongs to.
    void translate(const SDL_Event& event);
    // Once the events at hand are read: a key held back goes on.
    void flush() { keys_.flush(); }

    bool keyDown(int32_t virtualKey);
    POINT cursorPosition();

    // Whether a button pressed over the window is still held, as far as
    // the window has been told.
    bool buttonHeld() const { return buttonsHeld_ != 0; }
    // Once the events at hand are read: a button the display says is up
    // whose release never came is let go of where the pointer is.
    void settleButtonsLetGo();

private:
    void activateForClick(HWND hwnd);
    void holdPointerPastLeave(const SDL_Event& event);
    void letPointerGo();
    HWND inputWindow(uint32_t sdlId);
    static WPARAM mouseFlags(uint32_t buttons);
    static KeyTranslator::Post postTo(HWND hwnd);
    LPARAM bufferPoint(HWND hwnd, int x, int y);
    void translateKey(const SDL_KeyboardEvent& event);
    void translateText(const SDL_TextInputEvent& event);
    void translateMouse(const SDL_Event& event);
    void translateWindowEvent(const SDL_WindowEvent& event);
    void dropFile(const SDL_DropEvent& event);

    SdlPresenter& windows_;
    SdlMessageBoxes& boxes_;
    const std::atomic<bool>& displayLost_;
    KeyTranslator keys_;
    uint32_t buttonsHeld_ = 0;
    // The window holds the pointer itself (holdPointerPastLeave).
    bool pointerHeld_ = false;
    // Buttons whose lost release the window has been told of itself.
    uint32_t releasesTold_ = 0;
    // Keys held on from a message box once it has given the keyboard back:
    // by X key code until SDL tells of them, then by SDL's scan code until
    // they are let go.
    bool keysBackFromDialog_ = false;
    X11Keys keysHeldFromDialog_;
    bool nextKeyFromDialog_ = false;
    std::bitset<SDL_NUM_SCANCODES> dialogKeys_;
};

}  // namespace platform
