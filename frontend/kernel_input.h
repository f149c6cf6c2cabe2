#pragma once
// The kernel's side of input: the mouse record, the key ring and the small
// functions that turn window messages into the graphics library's events.
// All of it runs on the UI thread, except the mouse start-up.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/platform.h"

// The kernel's view of the mouse and the last key, filled as events pass.
struct KernelMouseRecord {
    uint8_t eventType;  // 1 move, 2 button down, 4 button up, 8 key down, 16 key up, 32 wheel
    uint16_t keyCode;
    uint16_t scanCode;
    uint16_t modifiers;
    uint16_t buttons;  // bit 0 left, bit 1 right, bit 2 middle
    int16_t x, y;
    uint8_t marker;  // 255 once started
    int16_t limitLeft, limitTop, limitRight, limitBottom;
    uint32_t driverWord;  // 0x10001 once started
    int32_t (*callback)(int16_t code);
    // The last point reported was outside the window (clamped): a button
    // changing there is marked so in its queued record.
    uint8_t outside;
};

// The ring of key downs: scan code x 256 + key code per slot. It holds at
// most 256 keys; the library itself never reads it.
struct KeyBuffer {
    static constexpr int32_t kSlots = 257;
    uint32_t slots[kSlots];
    int32_t writeIndex;
    int32_t readIndex;
};

struct StretchSize {
    int32_t width, height;  // 0: the back buffer is shown unscaled
};

extern std::atomic<int32_t> g_InputEnabled;
extern int32_t g_MouseButtonsDown;
extern void (*g_ActivateHook)(int32_t active);
// Set by the UI thread when it takes a drop; later drops are passed on
// until the first is handed out (the creator's ZYNGetDroppedFile).
extern std::atomic<int32_t> g_DropHandled;
// The first file of the drop taken and where it fell (client coordinates).
struct KernelDrop {
    std::mutex mutex;
    char file[260] = {};
    platform::POINT point{};
};
extern KernelDrop g_KernelDrop;
extern KernelMouseRecord g_MouseRecord;
extern KeyBuffer g_KeyBuffer;
extern int32_t g_SavedMouseX, g_SavedMouseY;
extern StretchSize g_StretchSize;

// Puts the input state back to its start (tests run the kernel more than once).
void resetKernelInput();

// The modifier bits of a key message: 2 left Shift, 1 right Shift (3 for
// Shift as such), 4 Control, 8 when lParam's Alt context bit is set.
uint16_t GenerateKeyState(platform::LPARAM lParam);

extern "C" {

// One key event per repeat counted in lParam; key downs also go to the key ring.
void ZYNKeyEvent(platform::LPARAM lParam, int32_t keyCode, int32_t modifiers, int32_t down);
// Clamps the point to the limit and client rects and reports it: 1 when it
// needed no clamping, 0 when it was outside (or input is off).
int32_t ZYNMouseMoveEvent(int32_t x, int32_t y, const platform::RECT* client);
// A button's change at the last point reported (the message's own point):
// its record says whether that point lay outside the window.
void ZYNMouseButtonEvent(int32_t button, int32_t down);
// The pointer has left the window: it lies over nothing until its next move.
void ZYNMouseLeaveEvent();
void ZYNWheelEvent(int32_t delta);
void ZYNSaveMousePosition();
int32_t ZYNMouseHandler(int16_t code);
int32_t ZYNMouseCode(int16_t code);
// Starts the mouse once: the record, the library's cursor state and the forwarding of input.
int32_t ZYNInitMouse();
// Client to screen pixels while the back buffer is stretched; unchanged otherwise.
void ZYNScaleClientPoint(platform::POINT* point, platform::RECT* rect);

int32_t ZYNLockKeyBuffer();
void ZYNUnlockKeyBuffer();
// The write index after the next key, or -1 when the ring is full.
int32_t ZYNNextKeySlot();
void ZYNPutKey(uint32_t value);

}  // extern "C"
