#pragma once
// SDL's key and text events as the key and character messages of a Windows
// program: one key message per key event (so one per auto-repeat), then the
// character the key types. Seen only by the sdl back end and its tests.
#include <SDL.h>

#include <functional>

#include "platform/platform.h"

namespace platform {

class KeyTranslator {
public:
    // Where one event's messages go: the window it belongs to.
    using Post = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    void key(const SDL_KeyboardEvent& event, Post post);
    void text(const SDL_TextInputEvent& event, const Post& post);
    // Sends a key held back to see what text it types as the Alt key it
    // looked like; the back end calls it before each event other than text
    // and once its events are read.
    void flush();

private:
    void sendKey(const SDL_KeyboardEvent& event, const Post& post, bool altGraph);

    LPARAM lastKeyLParam_ = 1;
    bool keyMakesItsOwnCharacter_ = false;
    // A key pressed with the right Alt alone, until its text (if any) shows
    // whether that Alt was AltGr.
    bool held_ = false;
    SDL_KeyboardEvent heldEvent_{};
    Post heldPost_;
};

}  // namespace platform
