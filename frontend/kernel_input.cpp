/*
 * Turns key, mouse and wheel input into events for the graphics library, keeping the last key or
 * mouse event in g_MouseRecord and key downs in a ring. ZYNInitMouse has to run first: it fills
 * the record's limits and sets g_InputEnabled, without which the event functions do nothing. A
 * move stores its point and whether that lay outside, and a later button event relies on this
 * stored result.
 */
#include "frontend/kernel_input.h"

#include <cstring>
#include <mutex>

#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"
#include "graphics/cursors.h"
#include "graphics/event_queue.h"
#include "platform/input.h"

using namespace platform;

std::atomic<int32_t> g_InputEnabled{0};
int32_t g_MouseButtonsDown = 0;
void (*g_ActivateHook)(int32_t active) = nullptr;
std::atomic<int32_t> g_DropHandled{0};
KernelDrop g_KernelDrop;
KernelMouseRecord g_MouseRecord{};
KeyBuffer g_KeyBuffer{};
int32_t g_SavedMouseX = 0, g_SavedMouseY = 0;
StretchSize g_StretchSize{};

namespace {

std::mutex keyBufferLock;
bool mouseStarted = false;

bool isDown(int32_t virtualKey) { return GetAsyncKeyState(virtualKey) < 0; }

// Wraps after the last slot: 255 gives 256, and 256 gives 0.
int32_t nextKeyIndex(int32_t index) { return index + 1 >= KeyBuffer::kSlots ? 0 : index + 1; }

}  // namespace

void resetKernelInput() {
    g_InputEnabled = 0;
    g_MouseButtonsDown = 0;
    g_ActivateHook = nullptr;
    g_DropHandled = 0;
    {
        std::lock_guard lock(g_KernelDrop.mutex);
        std::memset(g_KernelDrop.file, 0, sizeof g_KernelDrop.file);
        g_KernelDrop.point = POINT{};
    }
    g_MouseRecord = KernelMouseRecord{};
    {
        std::lock_guard lock(keyBufferLock);
        g_KeyBuffer = KeyBuffer{};
    }
    g_SavedMouseX = g_SavedMouseY = 0;
    g_StretchSize = StretchSize{};
    mouseStarted = false;
}

uint16_t GenerateKeyState(LPARAM lParam) {
    uint16_t state = 0;
    if (isDown(VK_LSHIFT)) state |= 2;
    if (isDown(VK_RSHIFT)) state |= 1;
    if (isDown(VK_SHIFT)) state |= 3;
    if (isDown(VK_LCONTROL) || isDown(VK_RCONTROL) || isDown(VK_CONTROL)) state |= 4;
    if (uint32_t(lParam) & (1u << 29)) state |= 8;
    return state;
}

extern "C" {

void ZYNKeyEvent(LPARAM lParam, int32_t keyCode, int32_t modifiers, int32_t down) {
    if (!g_InputEnabled) return;
    const uint32_t repeat = uint32_t(lParam) & 0xFFFF;
    const uint16_t scanCode = uint16_t((uint32_t(lParam) >> 16) & 0xFF);
    const int32_t type = down ? 8 : 16;
    // A key that was already down, and every press counted after the first,
    // is an auto-repeat: the toolkit tells a held key from a fresh press by it.
    const bool wasDown = (uint32_t(lParam) & (1u << 30)) != 0;
    // A count of 0 sends nothing. With lParam 0x001E0003 and key code 65, bit 30 is clear, so a
    // key down sends three presses, the first fresh and the other two marked as repeats, and each
    // offers 30 * 256 + 65 = 7745 to the ring.
    for (uint32_t i = 0; i < repeat; ++i) {
        g_MouseRecord.eventType = uint8_t(type);
        g_MouseRecord.scanCode = scanCode;
        g_MouseRecord.keyCode = uint16_t(keyCode);
        g_MouseRecord.modifiers = uint16_t(modifiers);
        if (down) ZYNPutKey(uint32_t(scanCode) * 256 + uint16_t(keyCode));
        // Only the queued event carries the repeat mark; g_MouseRecord.modifiers keeps the plain
        // modifiers. Key ups are never marked, though Windows sets bit 30 for them as well.
        const bool repeated = down && (wasDown || i > 0);
        gwgxSetKeyboardEvent(type, scanCode, keyCode, repeated ? modifiers | kKeyRepeatModifier : modifiers);
    }
}

int32_t ZYNMouseMoveEvent(int32_t x, int32_t y, const RECT* client) {
    if (!g_InputEnabled) return 0;
    const KernelMouseRecord& r = g_MouseRecord;
    const RECT area = client ? *client : RECT{r.limitLeft, r.limitTop, r.limitRight, r.limitBottom};
    bool inside = true;
    if (x > r.limitRight || x > area.right) {
        x = r.limitRight;
        inside = false;
    }
    if (y > r.limitBottom || y > area.bottom) {
        y = r.limitBottom;
        inside = false;
    }
    // The limit itself is still inside: with a left limit of 0, x = 0 passes, while x = -5 becomes
    // 0 and counts as outside.
    if (x < r.limitLeft) {
        x = r.limitLeft;
        inside = false;
    }
    if (y < r.limitTop) {
        y = r.limitTop;
        inside = false;
    }
    g_MouseRecord.eventType = 1;
    g_MouseRecord.x = int16_t(x);
    g_MouseRecord.y = int16_t(y);
    g_MouseRecord.outside = inside ? 0 : 1;
    gwgxSetCursorPosition(x, y, g_MouseRecord.buttons);
    return inside ? 1 : 0;
}

void ZYNMouseButtonEvent(int32_t button, int32_t down) {
    if (!g_InputEnabled || button < 0 || button > 15) return;
    const uint16_t bit = uint16_t(1u << button);
    // With button 0 held (1), pressing button 1 gives 1 | 2 = 3; letting go of button 0 then gives
    // 3 & ~1 = 2.
    g_MouseRecord.buttons = down ? uint16_t(g_MouseRecord.buttons | bit) : uint16_t(g_MouseRecord.buttons & ~bit);
    g_MouseRecord.eventType = down ? 2 : 4;
    gwgxSetCursorButtonsOutside(g_MouseRecord.eventType, g_MouseRecord.buttons, g_MouseRecord.outside);
}

void ZYNMouseLeaveEvent() {
    if (g_InputEnabled) gwgxSetCursorAway();
}

void ZYNWheelEvent(int32_t delta) {
    if (g_InputEnabled) gwgxSetWheelEvent(32, delta);
}

void ZYNSaveMousePosition() {
    if (!g_InputEnabled) return;
    g_SavedMouseX = g_MouseRecord.x;
    g_SavedMouseY = g_MouseRecord.y;
}

int32_t ZYNMouseHandler(int16_t code) {
    // mouseStarted stays set, so a later ZYNInitMouse returns at once and does not switch input on
    // again; resetKernelInput has to come between.
    if (code == 1) g_InputEnabled = 0;
    return code - 1;
}

int32_t ZYNMouseCode(int16_t code) { return code; }

int32_t ZYNInitMouse() {
    if (mouseStarted) return 1;
    mouseStarted = true;
    g_MouseRecord = KernelMouseRecord{};
    g_MouseRecord.limitRight = int16_t(g_ScreenWidth);
    g_MouseRecord.limitBottom = int16_t(g_ScreenHeight);
    g_MouseRecord.driverWord = 0x10001;
    g_MouseRecord.callback = ZYNMouseHandler;
    g_MouseRecord.marker = 255;
    gwgxCursorStyle(2);
    gwgxInitMouse();
    gwgxCursorBitmap(&g_CursorBitmap);
    gwgxLimitMouse(0, 0, g_ScreenWidth, g_ScreenHeight);
    // Set last, so no event is forwarded before the record and the library's cursor state are
    // ready.
    g_InputEnabled = 1;
    return 1;
}

void ZYNScaleClientPoint(POINT* point, RECT* rect) {
    if (g_StretchSize.width <= 0 || g_StretchSize.height <= 0) return;
    // A screen 800 wide shown 1600 wide gives 0.5, so a client x of 400 becomes 200. Fractions are
    // cut off.
    const double widthRatio = double(g_ScreenWidth) / g_StretchSize.width;
    const double heightRatio = double(g_ScreenHeight) / g_StretchSize.height;
    if (point) {
        point->x = int32_t(point->x * widthRatio);
        point->y = int32_t(point->y * heightRatio);
    }
    if (rect) {
        // Only the size is scaled and the top left corner stays: at a ratio of 0.5, left 10 and
        // right 110 give a right of 10 + 50 = 60.
        rect->right = rect->left + int32_t((rect->right - rect->left) * widthRatio);
        rect->bottom = rect->top + int32_t((rect->bottom - rect->top) * heightRatio);
    }
}

// The caller keeps the mutex until ZYNUnlockKeyBuffer on the same thread. It is not recursive, so
// that thread must not call ZYNPutKey, ZYNNextKeySlot or resetKernelInput meanwhile, as they lock
// it themselves.
int32_t ZYNLockKeyBuffer() {
    keyBufferLock.lock();
    return 1;
}

void ZYNUnlockKeyBuffer() { keyBufferLock.unlock(); }

int32_t ZYNNextKeySlot() {
    std::lock_guard lock(keyBufferLock);
    const int32_t next = nextKeyIndex(g_KeyBuffer.writeIndex);
    return next == g_KeyBuffer.readIndex ? -1 : next;
}

void ZYNPutKey(uint32_t value) {
    std::lock_guard lock(keyBufferLock);
    const int32_t next = nextKeyIndex(g_KeyBuffer.writeIndex);
    // One slot stays empty so that a full ring can be told from an empty one, whose indexes are
    // equal. A key that arrives when the ring is full is dropped, and the older ones are kept.
    if (next == g_KeyBuffer.readIndex) return;
    g_KeyBuffer.slots[g_KeyBuffer.writeIndex] = value;
    g_KeyBuffer.writeIndex = next;
}

}  // extern "C"
