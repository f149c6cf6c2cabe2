#pragma once
// The few kernel services the graphics library calls. The kernel (frontend/)
// sits above the library, so the library reaches it only through this table,
// which the kernel fills as it links in. Until then the library allocates
// from the C heap, reports no dirty rects and keeps its palette to itself,
// which is all that drawing into off-screen bitmaps needs.
#include <cstdint>

struct GraphicsKernel {
    // Work memory: n zeroed bytes, or null for n <= 0 or when memory runs out.
    void* (*alloc)(int32_t n);
    void (*free)(void* p);
    // rect points at left, top, right, bottom; null marks the whole screen.
    void (*addDirtyRect)(const int32_t* rect);
    // end is exclusive; colours are red, green, blue triples of 16-bit values.
    void (*setPalette)(int32_t first, int32_t end, const uint16_t* colours);
};

// Puts the kernel's services in place of the defaults.
void gwgxInstallKernel(const GraphicsKernel& kernel);
const GraphicsKernel& graphicsKernel();

// The library's work memory, through the kernel.
inline void* graphicsAlloc(int32_t n) { return graphicsKernel().alloc(n); }
inline void graphicsFree(void* p) { graphicsKernel().free(p); }

// The display palette, 256 entries {blue, green, red, 0}: the kernel writes
// it when the program sets colours; the library and everything above read it.
extern uint8_t g_PaletteColorTable[256][4];
