#pragma once
// The few kernel services the graphics library calls. The kernel (frontend/)
// defines them; graphics never links without it, so plain declarations do.
#include <cstdint>

extern "C" {

// Work memory: n zeroed bytes, or null for n = 0 or when memory runs out.
void* gwgxGrafAlloc(int32_t n);
void gwgxGrafFree(void* p);

// rect points at left, top, right, bottom; null marks the whole screen.
void ZYNAddDirtyRect(const int32_t* rect);
// end is exclusive; colours are red, green, blue triples of 16-bit values.
void ZYNSetPalette(int32_t first, int32_t end, const uint16_t* colours);

}  // extern "C"

// The display palette as the kernel keeps it: 256 entries {blue, green, red, 0}.
extern uint8_t g_PaletteColorTable[256][4];
