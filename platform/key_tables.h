#pragma once
// How SDL's keys become the codes of Windows key messages: the virtual key
// and the PC set-1 scan code with its extended flag. Seen only by the sdl
// back end.
#include <SDL.h>

#include <cstdint>

namespace platform {

struct WindowsKey {
    int32_t virtualKey = 0;  // 0: a key Windows programs never see
    uint8_t scanCode = 0;
    bool extended = false;
};

// keycode decides where the layout matters (letters and digits); the
// scancode decides everything else. numLock picks the keypad's meaning.
WindowsKey windowsKeyFor(SDL_Scancode scancode, SDL_Keycode keycode, bool numLock);

// The character Windows translates a key to while Control is held: 1 to 26
// for letters, 27 to 31 for [ \ ] 6 -, 10 for Enter, 127 for Backspace,
// a blank for Space; 0 when the key gives none.
uint8_t controlCharacterFor(int32_t virtualKey, bool shift);

// The character a key gives with Alt held (a WM_SYSCHAR), or 0.
uint8_t altCharacterFor(SDL_Keycode keycode, int32_t virtualKey, bool shift, bool capsLock);

// The character of a key that SDL reports without text: Enter, Backspace,
// Tab and Escape; 0 for every other key.
uint8_t plainControlCharacterFor(int32_t virtualKey);

}  // namespace platform
