#include "platform/key_translation.h"

#include <utility>

#include "platform/input.h"
#include "platform/key_tables.h"

namespace platform {
namespace {

// What the programs take as typed text: the fonts draw no more, and the
// toolkit reads any character above as the one its key's scan code gives on
// a US keyboard (ü as '[', ß as '-'). A character beyond it types nothing.
bool typable(uint32_t code) { return code >= 0x20 && code < 0x7F; }

// The characters of SDL's UTF-8 text, one by one; broken sequences end it.
template <typename Each>
void forEachCharacter(const char* text, Each each) {
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    while (*p) {
        uint32_t code = *p++;
        int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        if (more) code &= 0x3Fu >> more;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) code = (code << 6) | (*p++ & 0x3F);
        if (more == 0) each(code);
    }
}

// The character a key gives with Alt held, as the key's own.
uint8_t altCharacterOf(const SDL_KeyboardEvent& event, int32_t virtualKey) {
    const SDL_Keymod mod = SDL_Keymod(event.keysym.mod);
    return altCharacterFor(event.keysym.sym, virtualKey, mod & KMOD_SHIFT, mod & KMOD_CAPS);
}

// Layouts with AltGr report it as the right Alt: a key pressed with it alone
// may type a character of its own (AltGr+Q '@' on a German keyboard).
bool mayBeAltGraph(SDL_Keymod mod) { return (mod & KMOD_RALT) && !(mod & (KMOD_LALT | KMOD_CTRL | KMOD_MODE)); }

}  // namespace

void KeyTranslator::key(const SDL_KeyboardEvent& event, Post post) {
    flush();
    const SDL_Keymod mod = SDL_Keymod(event.keysym.mod);
    const WindowsKey key = windowsKeyFor(event.keysym.scancode, event.keysym.sym, mod & KMOD_NUM);
    if (key.virtualKey && event.type == SDL_KEYDOWN && mayBeAltGraph(mod) && key.virtualKey != VK_MENU) {
        held_ = true;
        heldEvent_ = event;
        heldPost_ = std::move(post);
        return;
    }
    sendKey(event, post, false);
}

void KeyTranslator::flush() {
    if (!held_) return;
    held_ = false;
    sendKey(heldEvent_, heldPost_, false);
    heldPost_ = nullptr;
}

void KeyTranslator::sendKey(const SDL_KeyboardEvent& event, const Post& post, bool altGraphTyped) {
    const SDL_Keymod mod = SDL_Keymod(event.keysym.mod);
    const WindowsKey key = windowsKeyFor(event.keysym.scancode, event.keysym.sym, mod & KMOD_NUM);
    if (!key.virtualKey) return;
    const bool down = event.type == SDL_KEYDOWN;
    const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT, shift = mod & KMOD_SHIFT;
    const bool altGraph = altGraphTyped || (mod & KMOD_MODE) || (ctrl && alt);
    // Alt's own release is reported with the context bit clear.
    const bool altContext = alt && !altGraph && !(!down && key.virtualKey == VK_MENU);
    const bool system = altContext || key.virtualKey == VK_F10;

    uint32_t bits = 1u | (uint32_t(key.scanCode) << 16);
    if (key.extended) bits |= 1u << 24;
    if (altContext) bits |= 1u << 29;
    if (!down || event.repeat) bits |= 1u << 30;
    if (!down) bits |= 1u << 31;
    const LPARAM lParam = LPARAM(int32_t(bits));
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    post(message, WPARAM(key.virtualKey), lParam);
    if (!down) return;

    lastKeyLParam_ = lParam;
    keyMakesItsOwnCharacter_ = altContext || (ctrl && !altGraph);
    // The text typed with AltGr follows as SDL's text.
    if (altGraphTyped) return;
    uint8_t character;
    UINT charMessage = WM_CHAR;
    if (altContext) {
        character = altCharacterOf(event, key.virtualKey);
        charMessage = WM_SYSCHAR;
    } else if (ctrl && !altGraph) {
        character = controlCharacterFor(key.virtualKey, shift);
    } else {
        character = plainControlCharacterFor(key.virtualKey);
    }
    if (character) post(charMessage, character, lParam);
}

void KeyTranslator::text(const SDL_TextInputEvent& event, const Post& post) {
    if (held_) {
        // Text other than the key's own Alt character: the right Alt was
        // AltGr, and the key typed that text.
        held_ = false;
        const SDL_KeyboardEvent pressed = heldEvent_;
        const Post heldPost = std::exchange(heldPost_, nullptr);
        const WindowsKey key =
            windowsKeyFor(pressed.keysym.scancode, pressed.keysym.sym, SDL_Keymod(pressed.keysym.mod) & KMOD_NUM);
        const uint8_t own = altCharacterOf(pressed, key.virtualKey);
        bool typedOwn = false;
        forEachCharacter(event.text, [&](uint32_t code) { typedOwn = typedOwn || code == own; });
        sendKey(pressed, heldPost, !typedOwn);
    }
    if (keyMakesItsOwnCharacter_) return;
    forEachCharacter(event.text, [&](uint32_t code) {
        if (typable(code)) post(WM_CHAR, WPARAM(code), lastKeyLParam_);
    });
}

}  // namespace platform
