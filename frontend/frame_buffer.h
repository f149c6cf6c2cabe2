#pragma once
// The back buffer the graphics library draws into, and its flush to the window.
#include <cstdint>

extern "C" {

// Dirty rectangle in screen pixels, right and bottom exclusive; empty when left = right = 0.
struct DirtyRect {
    int32_t left, top, right, bottom;
};

int32_t ZYNLockSurface();
int32_t ZYNUnlockSurface(int32_t force);
// rect points at left, top, right, bottom; null marks the whole screen.
void ZYNAddDirtyRect(const int32_t* rect);
void ZYNInvalidateScreen();
int32_t ZYNExposeRect(int32_t* rect);
void* ZYNCreateDIBSection();
void ZYNDeleteDIBSection();
void ZYNSelectDIBSection();
void* ZYNCreateSystemPalette();
// end is exclusive; colours are red, green, blue triples of 16-bit values.
void ZYNSetPalette(int32_t first, int32_t end, const uint16_t* colours);
uint32_t ZYNGetFreeMemory();
void ZYNSleep();

}  // extern "C"

// The graphics library's palette colour table: 256 entries {blue, green, red, 0}.
extern uint8_t g_PaletteColorTable[256][4];

extern DirtyRect g_DirtyRect;
extern int32_t g_SurfaceLockCount;

// The UI thread's way to ask for a whole-screen copy: the game thread owns
// the dirty rectangle while it draws, so the request is folded in at unlock.
void ZYNMarkScreenDirty();

void resetFrameBuffer();
