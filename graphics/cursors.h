#pragma once
// The mouse and cursor state beside the event queue: tracking, the mouse
// limit, the eight cursor slots, the hide count and the protect rect. The
// library draws no cursor; whoever draws it reads this state.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

int32_t gwgxInitMouse();
void gwgxTrackCursor(int32_t on);
void gwgxLimitMouse(int32_t left, int32_t top, int32_t right, int32_t bottom);
void gwgxCursorBitmap(Bitmap* bitmap);
// Slots outside 0 to 7 are ignored.
void gwgxCursorStyle(int32_t slot);
// Copies image and mask into slot 0 to 7; a null image or mask restores the built-in shape.
void gwgxDefineCursor(int32_t slot, int32_t hotX, int32_t hotY, const ImageBlock* image, const ImageBlock* mask);
void gwgxFreeCursors();
void gwgxMoveCursor(int32_t x, int32_t y);
void gwgxHideCursor();
void gwgxShowCursor();
void gwgxProtectRect(const Rect* rect);
// Position relative to the current port's clip rect; returns the hide count.
int32_t gwgxQueryCursor(int32_t* x, int32_t* y, int32_t* hide, int32_t* buttons);
void gwgxReadMouse(int32_t* x, int32_t* y, int32_t* buttons);
// 1 while the pointer is away from the window (gwgxSetCursorAway).
int32_t gwgxPointerAway();

// Kept for callers of the exported family; they do nothing.
void gwgxCursorColor();
void gwgxSetMouse();
void gwgxStopMouse();
int32_t gwgxQueryMouse();

}  // extern "C"

// The rect the current cursor covers at the cursor position.
void gwgxCursorRect(Rect* out);

// Frees every defined cursor copy and a cursor save store of the library's
// own; the slots are left pointing at the built-ins.
void releaseCursorCopies();
