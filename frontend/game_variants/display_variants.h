#pragma once
// The game's forms of the display calls whose form differs between the
// programs.
#include <cstdint>

struct Bitmap;

extern "C" {

// Gives the record pixels for its width, height and depth (gwgxInitBitmap).
int32_t ZYNInitBitmap(Bitmap* bitmap);

}  // extern "C"
