#pragma once
// The pointer and keyboard calls the creator's kernel passes straight on:
// the cursor's display count, moving the pointer, the whole key table and
// cursors loaded from .cur and .ani files.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Adds 1 (show) or takes 1 from the display count; the pointer shows while
// the count is 0 or more. The new count.
int32_t ShowCursor(BOOL show);
// Moves the pointer to the screen point.
BOOL SetCursorPos(int32_t x, int32_t y);
// 256 bytes, one per virtual key, bit 7 set while it is down; 0 for null.
BOOL GetKeyboardState(uint8_t* table);
// A cursor with the picture of the file's first image (a .cur file, or the
// first frame of an .ani file); null when the file can't be read or holds
// no picture this layer understands. Each call makes a new cursor, which
// lives as long as the process.
HCURSOR LoadCursorFromFile(const char* path);

namespace test {

// A cursor's own picture: 0xAARRGGBB pixels row by row, alpha 0 see-through.
struct CursorPicture {
    int32_t width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;
};
// False for a cursor without a picture of its own.
bool ReadCursorPicture(HCURSOR cursor, CursorPicture* picture);
// The picture LoadCursorFromFile would make of a file's bytes; false when it
// would make none.
bool DecodeCursorFile(const uint8_t* data, size_t size, CursorPicture* picture);
int32_t CursorDisplayCount();
// The count back to 0.
void ResetCursorServices();

}  // namespace test

}  // namespace platform
