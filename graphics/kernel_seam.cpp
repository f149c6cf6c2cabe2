/*
 * Holds the one table of kernel services, with working defaults until gwgxInstallKernel replaces
 * them.
 */
#include "graphics/kernel_seam.h"

#include <cstdlib>

uint8_t g_PaletteColorTable[256][4] = {};

namespace {

// The test keeps a negative n from turning into a huge size_t.
void* heapAlloc(int32_t n) { return n > 0 ? std::calloc(size_t(n), 1) : nullptr; }
void heapFree(void* p) { std::free(p); }
void noDirtyRect(const int32_t*) {}
void noPalette(int32_t, int32_t, const uint16_t*) {}

// Constant-initialised, so it holds before any static constructor runs.
constinit GraphicsKernel g_Kernel = {heapAlloc, heapFree, noDirtyRect, noPalette};

}  // namespace

void gwgxInstallKernel(const GraphicsKernel& kernel) {
    // Each null member falls back to its default separately. Install before allocating, since
    // graphicsFree uses whichever free is current.
    g_Kernel.alloc = kernel.alloc ? kernel.alloc : heapAlloc;
    g_Kernel.free = kernel.free ? kernel.free : heapFree;
    g_Kernel.addDirtyRect = kernel.addDirtyRect ? kernel.addDirtyRect : noDirtyRect;
    g_Kernel.setPalette = kernel.setPalette ? kernel.setPalette : noPalette;
}

const GraphicsKernel& graphicsKernel() { return g_Kernel; }
