#pragma once
// Writes run-length-coded PCX pictures: 8 bits per pixel with a 256-colour
// palette, or 24 bits per pixel in one plane with each pixel's bytes blue,
// green, red, as the programs' own 24-bit bitmaps hold them.
#include <cstdint>
#include <vector>

namespace datamaker {

constexpr int32_t kPcxHeaderSize = 128;

// Appends the run-length code of one plane of a scan line: runs of equal
// bytes up to 63; a single byte below 192 stands alone, any other run is
// 192 | count followed by the byte.
void appendPcxRuns(const uint8_t* line, int32_t count, std::vector<uint8_t>& out);

// indices: width x height palette indices, row by row. palette: 256 entries
// of red, green, blue. Scan lines are padded to an even byte count.
std::vector<uint8_t> encodePcx8(int32_t width, int32_t height, const uint8_t* indices, const uint8_t* palette);
// pixels: width x height x 3 bytes, blue, green, red, row by row.
std::vector<uint8_t> encodePcx24(int32_t width, int32_t height, const uint8_t* pixels);

}  // namespace datamaker
