#pragma once
// PCX pictures: run-length coded rows drawn into the current port, from files
// or from memory, and rects of the current port written as PCX files.
// Palettes are 256 entries of red, green, blue as 16-bit values (the 8-bit
// value times 256).
#include <cstddef>
#include <cstdint>

#include "graphics/graphics_types.h"

namespace platform {
struct FileStream;
}

constexpr int32_t kPcxHeaderSize = 128;

extern "C" {

// 1 when the file opens and its header is a run-length PCX: the 128 header
// bytes go to header, the palette's entries 0-15 come from the header and all
// 256 from the trailing palette when the file has one; 0 otherwise.
int32_t gwgxReadPCXInfo(const char* path, uint8_t* header, uint16_t* palette);
// Draws the picture with its top-left at the local point (null: the clip
// rect's top-left) through gwgxWriteImage; on a 24-bit port an 8-bit picture
// takes its colours from the file's palette. 1, or 0 when the file can't be
// read, its header is not a valid run-length PCX or memory runs out.
int32_t gwgxReadPCX(const char* path, int32_t unused, const Point* point);
// The same from memory; an invalid header prints "\ninvalid pcx" and gives 0,
// a missing 256-colour palette prints "\nno palette" and still gives 1.
int32_t gwgxReadPCXInfoFromBuffer(const uint8_t* buffer, int32_t size, uint8_t* header, uint16_t* palette);
// From memory the rows keep the picture's depth: an 8-bit picture on a 24-bit
// port takes its colours from the display palette.
int32_t gwgxReadPCXFromBuffer(const uint8_t* buffer, int32_t size, int32_t unused, const Point* point);
// Writes the local rect (null: the clip rect), cut to the clip rect and the
// bitmap, of the current port as a PCX file with the palette as its trailing
// palette. 1, or 0 when there is nothing to write or a buffer, the file or a
// write fails.
int32_t gwgxWritePCX(const char* path, const Rect* rect, const uint16_t* palette);

}  // extern "C"

// gwgxReadPCX for a whole file already in memory.
int32_t gwgxDrawPCXFile(const uint8_t* file, size_t size, const Point* point);
// True when the bytes start with a run-length PCX header, as gwgxReadPCXInfo
// asks of a file.
bool gwgxIsPCXFile(const uint8_t* file, size_t size);

// Writes one run: nothing for 0, a byte below 192 alone for a count of 1,
// else 192 | count and the byte. False when the write fails.
bool gwgxPcxPutRun(int32_t count, uint8_t byte, platform::FileStream* file);
