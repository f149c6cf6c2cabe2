// The live key state and pointer position, and the headless answers to them.
#include "platform/input.h"

#include "platform/internal.h"

namespace platform {
namespace {

// What tests set for the headless back end.
std::atomic<bool> keysDown[256];
// Atomic, so a test can set them on one thread while another reads them.
std::atomic<int32_t> cursorX{0}, cursorY{0};
std::atomic<int32_t> originX{0}, originY{0};

}  // namespace

void resetInput() {
    for (auto& key : keysDown) key = false;
    cursorX = 0;
    cursorY = 0;
    originX = 0;
    originY = 0;
}

// The range test comes first, so a code outside 0 to 255 reads as up instead of indexing past the
// array.
bool BackendImpl::keyDown(int32_t virtualKey) { return virtualKey >= 0 && virtualKey < 256 && keysDown[virtualKey]; }

POINT BackendImpl::cursorPosition() { return POINT{cursorX, cursorY}; }

// One origin serves all windows: with it at (100, 50), screen point (110, 80) becomes (10, 30).
POINT BackendImpl::screenToClient(HWND, POINT point) { return POINT{point.x - originX, point.y - originY}; }

void BackendImpl::cursorChanged(HCURSOR) {}

void BackendImpl::captureChanged(bool) {}

void BackendImpl::cursorDisplayChanged(bool) {}

bool BackendImpl::warpPointer(int32_t, int32_t) { return false; }

// The cast puts bit 15 in the sign, so a held key reads as -32768.
int16_t GetAsyncKeyState(int32_t virtualKey) { return backend().keyDown(virtualKey) ? int16_t(0x8000) : 0; }

BOOL GetCursorPos(POINT* point) {
    if (!point) return 0;
    *point = backend().cursorPosition();
    return 1;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    // On failure the caller's point stays as it was; otherwise it is converted in place.
    if (!IsWindow(window) || !point) return 0;
    *point = backend().screenToClient(window, *point);
    return 1;
}

namespace test {

void SetKeyDown(int32_t virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < 256) keysDown[virtualKey] = down;
}

void SetCursorPos(int32_t x, int32_t y) {
    cursorX = x;
    cursorY = y;
}

void SetClientOrigin(int32_t x, int32_t y) {
    originX = x;
    originY = y;
}

}  // namespace test

}  // namespace platform
