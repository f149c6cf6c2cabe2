#pragma once
// The back buffer the graphics library draws into, and its flush to the window.
#include <cstdint>

#include "graphics/kernel_seam.h"  // g_PaletteColorTable

extern "C" {

// Dirty rectangle in screen pixels, right and bottom exclusive; empty when left = right = 0.
struct DirtyRect {
    int32_t left, top, right, bottom;
};

// The rect the graphics library touched on the display: rect points at left,
// top, right, bottom; null marks the whole screen.
void ZYNAddDirtyRect(const int32_t* rect);
// end is exclusive; colours are red, green, blue triples of 16-bit values.
void ZYNSetPalette(int32_t first, int32_t end, const uint16_t* colours);
int32_t ZYNLockSurface();
int32_t ZYNUnlockSurface(int32_t force);
void ZYNInvalidateScreen();
int32_t ZYNExposeRect(int32_t* rect);
void* ZYNCreateDIBSection();
void ZYNDeleteDIBSection();
void ZYNSelectDIBSection();
void* ZYNCreateSystemPalette();
uint32_t ZYNGetFreeMemory();
void ZYNSleep();

}  // extern "C"

extern DirtyRect g_DirtyRect;
extern int32_t g_SurfaceLockCount;

// The UI thread's way to ask for a whole-screen copy: the game thread owns
// the dirty rectangle while it draws, so the request is folded in at unlock.
void ZYNMarkScreenDirty();

void resetFrameBuffer();

// The frame buffer's bitmap, memory DCs, brush and palette go (the system
// palette is given back when the identity palette was in use), and the
// window's DC is released; the kernel's words are cleared.
void ZYNReleaseDrawingObjects();
