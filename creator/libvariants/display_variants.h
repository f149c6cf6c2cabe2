#pragma once
// The creator's display calls: its form of the bitmap start-up, palette
// requests on the display, the identity palette and full-screen drawing.
#include <cstdint>

#include "platform/platform.h"

struct Bitmap;

// What a palette request names: entries first to last of colours.
struct ZYNPaletteRecord {
    int32_t unused;
    int32_t first;
    int32_t last;
    platform::PALETTEENTRY* colours;  // last - first + 1 entries
};

constexpr int32_t kPaletteSet = 3;
constexpr int32_t kPaletteGet = 4;
// The kind of ZYNInitBitmap that takes the kernel's default cursor picture.
constexpr int32_t kBitmapDefaultCursor = 3;

// Whether the display was asked into full screen (ZYNEnterFullScreen).
struct CreatorDisplayState {
    int32_t fullScreen = 0;
};

extern CreatorDisplayState g_CreatorDisplay;

void resetCreatorDisplay();

extern "C" {

// Kind 3: the record becomes a 16 x 16 8-bit bitmap holding a copy of the
// kernel's default cursor picture. Any other kind: gwgxInitBitmap on the
// record. 0 ok, negative on failure.
int32_t ZYNInitBitmap(int32_t kind, Bitmap* bitmap);
// Sets (3) or reads (4) the display palette's entries named in the record.
// A null record or colour table, first below 0, first above last or last
// above 255 is refused; other requests do nothing. Always 0.
int32_t ZYNPaletteCall(int32_t unused, int32_t request, ZYNPaletteRecord* record);
// Turns the identity palette on or off; a change writes all 256 entries again.
void ZYNUseIdentity(int32_t on);
// When DirectDraw is available: marks full screen and moves the display
// onto DirectDraw (ZYNSwitchToDirectDraw's result; 0 when not available).
int32_t ZYNEnterFullScreen(void);
// Moves the display back to the DIB section and clears the mark
// (ZYNSwitchToDIBSection's result).
int32_t ZYNLeaveFullScreen(void);

}  // extern "C"
