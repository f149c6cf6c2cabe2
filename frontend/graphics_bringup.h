#pragma once
// Work memory for the graphics library, its one-time start-up, and the
// DirectDraw display services. There is no DirectDraw here: the services
// exist as calls, but the display always stays on the DIB section.
#include <array>
#include <cstdint>


struct Bitmap;

// The bitmap record the kernel hands the graphics library for its cursor.
extern Bitmap g_CursorBitmap;
// The kernel's default cursor picture: an arrow of 16 x 16 palette indices
// (0 outside, 1 the outline, 255 the inside), row by row, four to a word
// with the leftmost in the lowest byte.
extern const std::array<uint32_t, 64> g_DefaultCursorBits;

// What the bring-up keeps process-wide.
struct GraphicsBringupState {
    bool graphicsStarted;
    // Enables the switch to an exclusive DirectDraw surface; nothing sets it.
    bool surfaceModeEnabled;
};

extern GraphicsBringupState g_GraphicsBringup;

void resetGraphicsBringup();

extern "C" {

// Work memory for the graphics library: n zeroed bytes, or null for n <= 0
// or when memory runs out.
void* gwgxGrafAlloc(int32_t n);
void gwgxGrafFree(void* p);

// Once: clears the kernel's cursor bitmap records and starts the graphics
// library; 0, or -1 when the library fails to start.
int32_t ZYNInitGraphics();

// 1 ok, 0 failure (always: no DirectDraw).
int32_t ZYNDDInitDirectDraw();
// Nonzero when the exclusive display mode of the depth was set.
int32_t ZYNDDSetDisplayMode(int32_t bitsPerPixel);
// 1 when the capability records could be read, else 0.
int32_t ZYNDDGetCaps();
// The front surface; null when there is none.
void* ZYNDDGetSurface();
// The pixel memory of the locked surface; null when it can't be locked.
// Each program has its own (the game's locks nothing).
void* ZYNDDLockSurface(void* surface);
int32_t ZYNDDReleaseTextures128();
void ZYNDDReleaseSurfaces();
void ZYNDDShutdown();
// Moves the display onto a DirectDraw surface when the surface mode is
// enabled and DirectDraw is not active; 1 switched, else 0.
int32_t ZYNSwitchToDirectDraw();
// Moves it back: 1 switched, 0 not in DirectDraw mode, -1 when no new DIB
// section can be made.
int32_t ZYNSwitchToDIBSection();

}  // extern "C"
