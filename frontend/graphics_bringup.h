#pragma once
// Work memory for the graphics library and its one-time start-up.
#include <cstdint>

struct Bitmap;

// The bitmap record the kernel hands the graphics library for its cursor.
extern Bitmap g_CursorBitmap;

extern "C" {

// n zeroed bytes, or null for n = 0 or when memory runs out.
void* gwgxGrafAlloc(int32_t n);
void gwgxGrafFree(void* p);

int32_t ZYNInitGraphics();
int32_t ZYNInitBitmap(Bitmap* bitmap);

int32_t ZYNDDInitDirectDraw();
int32_t ZYNSwitchToDirectDraw();
int32_t ZYNSwitchToDIBSection();
void ZYNDDShutdown();

}  // extern "C"
