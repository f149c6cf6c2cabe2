// The sdl back end's key and text events as a Windows program's messages,
// fed as SDL gives them under a German keyboard layout.
#include "platform/key_translation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/input.h"

using namespace platform;

namespace {

struct Posted {
    UINT message;
    WPARAM wParam;
    bool operator==(const Posted&) const = default;
};

class KeyTranslation : public ::testing::Test {
protected:
    KeyTranslator::Post post() {
        return [this](UINT message, WPARAM wParam, LPARAM) { posted.push_back({message, wParam}); };
    }
    void key(uint32_t type, SDL_Scancode scancode, SDL_Keycode keycode, uint16_t mod) {
        SDL_KeyboardEvent event{};
        event.type = type;
        event.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.keysym.scancode = scancode;
        event.keysym.sym = keycode;
        event.keysym.mod = mod;
        keys.key(event, post());
    }
    void text(const char* utf8) {
        SDL_TextInputEvent event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text, utf8, sizeof event.text - 1);
        keys.text(event, post());
    }
    // A key pressed and released as SDL reports it: the press, the text it
    // typed (if any), the release.
    void type(SDL_Scancode scancode, SDL_Keycode keycode, const char* typed, uint16_t mod = KMOD_NONE) {
        key(SDL_KEYDOWN, scancode, keycode, mod);
        if (typed) text(typed);
        keys.flush();
        key(SDL_KEYUP, scancode, keycode, mod);
        keys.flush();
    }
    // The characters posted, WM_SYSCHAR ones marked with a leading "alt+".
    std::vector<std::string> characters() const {
        std::vector<std::string> out;
        for (const Posted& p : posted)
            if (p.message == WM_CHAR || p.message == WM_SYSCHAR)
                out.push_back((p.message == WM_SYSCHAR ? "alt+" : "") + std::string(1, char(p.wParam)));
        return out;
    }

    KeyTranslator keys;
    std::vector<Posted> posted;
};

// A key's text reaches the program as typed when the programs can show it
// (y and z swapped, '#' and '+' where a US keyboard has '\' and ']'), and
// as nothing when they can't (ü, ß, ä, ö, €): never as the character its key
// has on a US keyboard.
TEST_F(KeyTranslation, TextOfAnotherLayoutTypesItsOwnCharactersOrNone) {
    const struct {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        const char* typed;
        std::vector<std::string> expected;
    } cases[] = {
        {SDL_SCANCODE_Y, 'z', "z", {"z"}},
        {SDL_SCANCODE_Z, 'y', "y", {"y"}},
        {SDL_SCANCODE_BACKSLASH, '#', "#", {"#"}},
        {SDL_SCANCODE_RIGHTBRACKET, '+', "+", {"+"}},
        {SDL_SCANCODE_LEFTBRACKET, 0xFC, "\xC3\xBC", {}},
        {SDL_SCANCODE_MINUS, 0xDF, "\xC3\x9F", {}},
        {SDL_SCANCODE_APOSTROPHE, 0xE4, "\xC3\xA4", {}},
        {SDL_SCANCODE_SEMICOLON, 0xF6, "\xC3\xB6", {}},
        {SDL_SCANCODE_E, 'e', "\xE2\x82\xAC", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        posted.clear();
        type(c.scancode, c.keycode, c.typed);
        EXPECT_EQ(characters(), c.expected);
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.front().message, WM_KEYDOWN);
        EXPECT_EQ(posted.back().message, WM_KEYUP);
    }
}

// AltGr, which SDL reports as the right Alt, types the text it gives as a
// plain character (AltGr+Q '@', AltGr+8 '[', AltGr+ß '\'); the right Alt
// with a key that types its own character, and the left Alt, stay Alt
// shortcuts. Keys without text keep their key messages.
TEST_F(KeyTranslation, AltGrTypesItsCharacterAndAltStaysAShortcut) {
    const struct {
        const char* name;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        const char* typed;
        uint16_t mod;
        std::vector<std::string> expected;
        UINT keyDown;
    } cases[] = {
        {"AltGr+Q", SDL_SCANCODE_Q, 'q', "@", KMOD_RALT, {"@"}, WM_KEYDOWN},
        {"AltGr+8", SDL_SCANCODE_8, '8', "[", KMOD_RALT, {"["}, WM_KEYDOWN},
        {"AltGr+sharp s", SDL_SCANCODE_MINUS, 0xDF, "\\", KMOD_RALT, {"\\"}, WM_KEYDOWN},
        {"AltGr+E", SDL_SCANCODE_E, 'e', "\xE2\x82\xAC", KMOD_RALT, {}, WM_KEYDOWN},
        {"right Alt+Q", SDL_SCANCODE_Q, 'q', "q", KMOD_RALT, {"alt+q"}, WM_SYSKEYDOWN},
        {"right Alt+F4", SDL_SCANCODE_F4, SDLK_F4, nullptr, KMOD_RALT, {}, WM_SYSKEYDOWN},
        {"left Alt+Q", SDL_SCANCODE_Q, 'q', "q", KMOD_LALT, {"alt+q"}, WM_SYSKEYDOWN},
        {"left Alt+C", SDL_SCANCODE_C, 'c', nullptr, KMOD_LALT, {"alt+c"}, WM_SYSKEYDOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        type(c.scancode, c.keycode, c.typed, c.mod);
        EXPECT_EQ(characters(), c.expected);
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.front().message, c.keyDown);
    }
}

// Keys that type no text keep their messages in order: the arrows and
// function keys alone, Enter, Backspace, Tab and Escape with their control
// characters.
TEST_F(KeyTranslation, KeysWithoutTextKeepTheirMessages) {
    type(SDL_SCANCODE_LEFT, SDLK_LEFT, nullptr);
    type(SDL_SCANCODE_F1, SDLK_F1, nullptr);
    type(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr);
    type(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, nullptr);
    EXPECT_EQ(posted, (std::vector<Posted>{{WM_KEYDOWN, VK_LEFT},
                                           {WM_KEYUP, VK_LEFT},
                                           {WM_KEYDOWN, VK_F1},
                                           {WM_KEYUP, VK_F1},
                                           {WM_KEYDOWN, VK_RETURN},
                                           {WM_CHAR, 13},
                                           {WM_KEYUP, VK_RETURN},
                                           {WM_KEYDOWN, VK_ESCAPE},
                                           {WM_CHAR, 27},
                                           {WM_KEYUP, VK_ESCAPE}}));
}

}  // namespace
