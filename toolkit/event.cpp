/*
 * Translates queued input records into toolkit events and answers questions about them.
 * ConvertEvent works out the key from the record's character or, failing that, from its scan code
 * through GwKeyTable, and copies the other fields over. The button tests compare an event with
 * g_Toolkit.previousButtons, so they hold only for the event last taken from the queue.
 */
#include "toolkit/event.h"

#include <cstring>

#include "graphics/event_queue.h"
#include "graphics/rects.h"
#include "toolkit/toolkit_state.h"

// ConvertEvent copies modifiers and flags without translating them, so these bits must have the
// same values on both sides.
static_assert(kModRepeat == kKeyRepeatModifier);
static_assert(kEventOutside == kEventRecordOutside);

// Indexed by the PC scan code; above 0x53 are the extended codes of shifted,
// control and alt function and cursor keys. Letters are lower case; a function
// key gives one code whatever modifier is held.
// clang-format off
const uint8_t GwKeyTable[kKeyTableSize] = {
    // 0-15
    0, 0x1B, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 0x08, 0x09,
    // 16-29
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 0x0D, 0,
    // 30-43
    'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0, '\\',
    // 44-58
    'z', 'x', 'c', 'v', 'b', 'n', 'm', ',', '.', '/', 0, '*', 0, ' ', 0,
    // 59-68: F1-F10
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    // 69, 70
    0x45, 0x46,
    // 71-83: the keypad
    0x93, 0x8C, 0x8D, '-', 0x92, 0x4C, 0x8E, '+', 0x91, 0x90, 0x8F, 0x94, 0xE0,
    // 84-93
    0x80, 0x81, 0x82, 0xCC, 0xCD, 0x85, 0x86, 0x87, 0x88, 0x89,
    // 94-103
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    // 104-113
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    // 114-119
    0, 0x92, 0x8E, 0x91, 0x8F, 0x93,
    // 120-132
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 0x8D,
    // 133-140
    0xCC, 0xCD, 0xCC, 0xCD, 0xCC, 0xCD, 0xCC, 0xCD,
    // 141-151
    0x8C, '-', 0, '+', 0x90, 0x94, 0xE0, 0x09, '/', '*', 0,
    // 152-159
    0x8C, 0, 0, 0x92, 0, 0x8E, 0, 0,
    // 160-167
    0x90, 0, 0, 0, '/', 0x09, 0, 0,
};
// clang-format on

GwEvent::GwEvent(uint16_t time, uint8_t type, uint8_t key, uint16_t modifiers, uint16_t buttons, int16_t x, int16_t y,
                 const void* extra4)
    : time(time), type(type), flags(0), key(key), modifiers(modifiers), buttons(buttons), x(x), y(y), extra(0) {
    // Copied byte by byte, so the four bytes at extra4 need no alignment; a null pointer leaves
    // extra at 0.
    if (extra4) std::memcpy(&extra, extra4, sizeof extra);
}

void GwEvent::Clear() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

// True only on the change: with bit 0x01 set now and clear before it is a press, while set in both
// means held, which is neither press nor release.
int32_t GwEvent::Button1Pressed() const { return (buttons & 0x01) && !(g_Toolkit.previousButtons & 0x01); }

int32_t GwEvent::Button1Released() const { return !(buttons & 0x01) && (g_Toolkit.previousButtons & 0x01); }

int32_t GwEvent::Button2Pressed() const { return (buttons & 0x02) && !(g_Toolkit.previousButtons & 0x02); }

int32_t GwEvent::Button2Released() const { return !(buttons & 0x02) && (g_Toolkit.previousButtons & 0x02); }

// The test for negatives is needed because ConvertEvent passes a signed 16-bit value: a keyB of
// 0x8000 or more arrives below zero.
uint8_t KeyFromScan(int32_t scanCode) { return scanCode >= 0 && scanCode < kKeyTableSize ? GwKeyTable[scanCode] : 0; }

void ConvertEvent(EventRecord* record, GwEvent* out) {
    int16_t character = int16_t(record->keyA);
    const int16_t scan = int16_t(record->keyB);
    // The character counts only if it is not 0, differs from the scan code and is below 127.
    // Otherwise the table decides: character 127 with scan 0x0E gives 0x08.
    if (character != 0 && character != scan && character < 127) {
        // Enter, backspace and tab keep their control codes; every other
        // control character becomes its letter, the control bit telling them apart.
        if (character < 27 && scan != 0x1C && scan != 0x0E && scan != 0x0F && scan != 0xE0) {
            // Control+A arrives as 1 and becomes 97, 'a'. Escape is 27, just outside the range,
            // and keeps its code.
            character = int16_t(character + 96);
            record->keyA = uint16_t(character);
        }
        out->key = uint16_t(character & 0xFF);
    } else {
        out->key = KeyFromScan(scan);
    }
    out->time = record->time;
    out->type = record->type;
    out->flags = record->flags;
    out->modifiers = record->modifiers;
    out->buttons = record->buttons;
    out->x = record->x;
    out->y = record->y;
    out->extra = record->extra;
}

// The x is in the low half and the y in the high half, each read as signed, so 0xFFFF is -1. The
// added 1 makes the second point part of the rect: (10, 20) and (12, 25) give (10, 20, 13, 26), 3
// wide and 6 high.
Rect MakeRectFromPoints(uint32_t point1, uint32_t point2) {
    const int16_t x1 = int16_t(point1 & 0xFFFF), y1 = int16_t(point1 >> 16);
    const int16_t x2 = int16_t(point2 & 0xFFFF), y2 = int16_t(point2 >> 16);
    Rect r{};
    gwgxSetRect(&r, x1, y1, x2 + 1, y2 + 1);
    return r;
}
