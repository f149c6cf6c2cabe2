#pragma once
// The input event queue between the UI thread, which reports mouse, key and
// wheel events through the four setters, and the game thread, which takes
// them out again. Beside the ring it keeps the mouse and cursor state.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "graphics/graphics_types.h"

// One queued input event. Its layout is shared with the toolkit's event
// conversion, so it stays a plain 20-byte record.
struct EventRecord {
    uint16_t time;  // low 16 bits of the seconds clock
    uint8_t type;   // one type bit: 1 moved, 2 pressed, 4 released, 8 key down, 16 key up, 32 wheel
    uint8_t flags;  // kEventRecordOutside
    uint16_t keyA;  // the character or key code
    uint16_t keyB;  // the scan code
    uint16_t modifiers;
    uint16_t buttons;
    int16_t x;
    int16_t y;
    uint32_t extra;  // wheel: the delta in the low half
};
static_assert(sizeof(EventRecord) == 20);
static_assert(offsetof(EventRecord, type) == 2);
static_assert(offsetof(EventRecord, flags) == 3);
static_assert(offsetof(EventRecord, keyA) == 4);
static_assert(offsetof(EventRecord, keyB) == 6);
static_assert(offsetof(EventRecord, modifiers) == 8);
static_assert(offsetof(EventRecord, buttons) == 10);
static_assert(offsetof(EventRecord, x) == 12);
static_assert(offsetof(EventRecord, y) == 14);
static_assert(offsetof(EventRecord, extra) == 16);

// A button record made while the pointer lay outside the window: the point
// it carries is only where the pointer was pinned at the window's edge. It
// travels with the record, so whoever takes the record later judges it by
// where it happened, not by where the pointer has gone since.
constexpr uint8_t kEventRecordOutside = 0x01;

constexpr int32_t kDefaultEventCapacity = 1000;

// Beside the modifier keys' bits, the kernel marks a key-down record whose
// key was already down: an auto-repeat of a held key.
constexpr uint16_t kKeyRepeatModifier = 0x0100;

// The queue and the mouse state. The ring, its indices, the positions, the
// counts and the protect rect are touched only under gwgxLockEvents; the
// three switches are single words the game thread writes and the setters
// read without the lock.
struct EventQueueState {
    EventRecord* ring;
    int32_t capacity;
    int32_t head;  // the oldest pending record
    int32_t tail;  // where the next record goes
    std::atomic<int32_t> queueOn;
    std::atomic<uint32_t> eventMask;
    std::atomic<int32_t> tracking;

    int32_t mouseX, mouseY;  // last clamped position reported
    // The pointer has left the window since that position: it lies over
    // nothing on the screen until it is reported again.
    int32_t pointerAway;
    int32_t mouseButtons;
    int32_t modifiers;  // of the last queued key event
    // Follows the setters; type, keys and extra stay 0. Its x, y are the cursor position.
    EventRecord currentState;

    int32_t cursorStyle;
    Bitmap* cursorBitmap;
    int16_t hideCount;  // 0 shown, negative hidden
    Rect mouseLimit;    // both edges inclusive
};

extern EventQueueState g_EventQueue;

// Frees the ring and returns the queue and the mouse state to their start.
void resetEventQueueState();

extern "C" {

// The setters, called on the UI thread.
void gwgxSetCursorPosition(int32_t x, int32_t y, int32_t buttons);
void gwgxSetCursorButtons(int32_t type, int32_t buttons);
// The same for a button that changed with the pointer outside the window
// (outside nonzero): its record is marked kEventRecordOutside.
void gwgxSetCursorButtonsOutside(int32_t type, int32_t buttons, int32_t outside);
// The pointer left the window; the next position reported brings it back.
void gwgxSetCursorAway();
void gwgxSetKeyboardEvent(int32_t type, int32_t secondKey, int32_t firstKey, int32_t modifiers);
void gwgxSetWheelEvent(int32_t type, int32_t delta);

void gwgxEventQueue(int32_t on);
// Resizes the ring to n records, but only while the queue is off.
void gwgxGrafQueue(int32_t n);
void gwgxStopEvent();
void gwgxMaskEvent(uint32_t mask);
// 1, or 0 when there is no ring or it is full (the record is dropped).
int32_t gwgxStoreEvent(const EventRecord* record);
// Takes the oldest record: 1. Empty: 0; flag 0 also copies the current state into out.
int32_t gwgxKeyEvent(int32_t flag, EventRecord* out);
// Copies the n-th pending record (1 = oldest) without taking it: 1; else the current state and 0.
int32_t gwgxPeekEvent(int32_t n, EventRecord* out);

}  // extern "C"

// The one lock of the queue. It exists before any thread runs and is never
// destroyed, so switching the queue on and off can't race the setters.
void gwgxLockEvents();
void gwgxUnlockEvents();

// Blocks the calling thread until a record is pending or the milliseconds
// have passed, so an idle reader need not poll; 1 when a record is pending.
int32_t gwgxWaitEvent(int32_t milliseconds);
