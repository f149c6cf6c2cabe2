#pragma once
// The toolkit's own input event, made from the graphics library's queued
// record with its key translated, and the button-edge state the predicates
// compare with.
#include <cstddef>
#include <cstdint>

#include "graphics/graphics_types.h"

struct EventRecord;

// Type bits.
constexpr uint8_t kEventMoved = 0x01;
constexpr uint8_t kEventPressed = 0x02;
constexpr uint8_t kEventReleased = 0x04;
constexpr uint8_t kEventKeyDown = 0x08;
constexpr uint8_t kEventKeyUp = 0x10;
constexpr uint8_t kEventWheel = 0x20;
// Modifier bits.
constexpr uint16_t kModRightShift = 0x01;
constexpr uint16_t kModLeftShift = 0x02;
constexpr uint16_t kModControl = 0x04;
constexpr uint16_t kModAlt = 0x08;
// A key-down of a key that was already down: an auto-repeat.
constexpr uint16_t kModRepeat = 0x0100;
// Flag bits: a button event that happened with the pointer outside the
// window, whose point is only the window edge it was pinned to.
constexpr uint8_t kEventOutside = 0x01;

// Toolkit key codes besides plain characters.
namespace GwKey {
constexpr uint16_t F1 = 0x80, F4 = 0x83, F10 = 0x89, F11 = 0xCC, F12 = 0xCD;
constexpr uint16_t Up = 0x8C, Down = 0x90, Left = 0x92, Right = 0x8E;
constexpr uint16_t Home = 0x93, End = 0x91, PageUp = 0x8D, PageDown = 0x8F;
constexpr uint16_t Insert = 0x94, Delete = 0xE0, Escape = 0x1B;
constexpr uint16_t Enter = 0x0D, Backspace = 0x08, Tab = 0x09;
}  // namespace GwKey

#pragma pack(push, 1)
struct GwEvent {
    uint16_t time;
    uint8_t type;
    uint8_t flags;  // kEventOutside
    uint16_t key;
    uint16_t modifiers;
    uint16_t buttons;
    int16_t x;
    int16_t y;
    uint32_t extra;

    GwEvent() { Clear(); }
    GwEvent(uint16_t time, uint8_t type, uint8_t key, uint16_t modifiers, uint16_t buttons, int16_t x, int16_t y,
            const void* extra4);
    void Clear();

    int32_t IsMouseMove() const { return type & kEventMoved; }
    int32_t IsButton() const { return (type & (kEventPressed | kEventReleased)) != 0; }
    int32_t IsKey() const { return (type & (kEventKeyDown | kEventKeyUp)) != 0; }
    int32_t IsKeyDown() const { return (type & kEventKeyDown) != 0; }
    int32_t Button1Pressed() const;
    int32_t Button1Released() const;
    int32_t Button2Pressed() const;
    int32_t Button2Released() const;
    int32_t HasShift() const { return (modifiers & (kModRightShift | kModLeftShift)) != 0; }
    int32_t HasControl() const { return (modifiers & kModControl) != 0; }
    int32_t HasAlt() const { return (modifiers & kModAlt) != 0; }
    int32_t IsRepeat() const { return (modifiers & kModRepeat) != 0; }
    // Pressed or released outside the window: over nothing of the screen's.
    bool IsOutside() const { return (flags & kEventOutside) != 0; }
    uint8_t KeyChar() const { return uint8_t(key); }
    // (x, y) packed, x in the low half.
    uint32_t GetWhere() const { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
    uint32_t* ExtraPtr() { return &extra; }
};
#pragma pack(pop)
static_assert(sizeof(GwEvent) == 18);
static_assert(offsetof(GwEvent, flags) == 3);
static_assert(offsetof(GwEvent, key) == 4);
static_assert(offsetof(GwEvent, extra) == 14);

constexpr int32_t kKeyTableSize = 168;
extern const uint8_t GwKeyTable[kKeyTableSize];

// The key table's entry for a scan code; 0 outside the table.
uint8_t KeyFromScan(int32_t scanCode);
// Fills every field of out. May rewrite the record's character
// (control letters become lower-case letters), so callers pass a copy.
void ConvertEvent(EventRecord* record, GwEvent* out);
// A graphics rect with both packed points as inclusive corners.
Rect MakeRectFromPoints(uint32_t point1, uint32_t point2);
// The button-edge words (the buttons of the event last taken from the queue
// and the value before it) are g_Toolkit.currentButtons and previousButtons.
