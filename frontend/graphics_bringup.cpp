// The graphics library's work memory and its one-time start-up. The display
// never leaves the DIB section: there is no DirectDraw on this system.
#include "frontend/graphics_bringup.h"

#include <cstdlib>

#include "graphics/graphics_types.h"
#include "graphics/ports.h"

namespace {
bool graphicsStarted = false;
}  // namespace

// The bitmap records the kernel keeps for the cursor.
Bitmap g_CursorBitmap{};
Bitmap g_CursorSaveBitmap{};

extern "C" {

void* gwgxGrafAlloc(int32_t n) { return n > 0 ? std::calloc(size_t(n), 1) : nullptr; }

void gwgxGrafFree(void* p) { std::free(p); }

int32_t ZYNInitGraphics() {
    if (graphicsStarted) return 0;
    graphicsStarted = true;
    g_CursorBitmap = Bitmap{};
    g_CursorSaveBitmap = Bitmap{};
    return gwgxInitGraphics() != 0 ? -1 : 0;
}

int32_t ZYNInitBitmap(Bitmap* bitmap) { return gwgxInitBitmap(1, bitmap); }

int32_t ZYNDDInitDirectDraw() { return 0; }

int32_t ZYNSwitchToDirectDraw() { return 0; }

int32_t ZYNSwitchToDIBSection() { return 0; }

void ZYNDDShutdown() {}

}  // extern "C"
