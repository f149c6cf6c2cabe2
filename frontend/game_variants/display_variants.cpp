// The game's display calls: bitmaps in the library's first form, and no
// texture pools, surfaces or device beyond the back buffer to lock or release.
#include "frontend/game_variants/display_variants.h"

#include "frontend/graphics_bringup.h"
#include "graphics/ports.h"

int32_t ZYNInitBitmap(Bitmap* bitmap) { return gwgxInitBitmap(1, bitmap); }

void ZYNDDReleaseSurfaces() {}

// The game makes no surfaces: there is none to lock.
void* ZYNDDLockSurface(void*) { return nullptr; }

int32_t ZYNDDReleaseTextures128() { return 1; }

void ZYNDDShutdown() {}
