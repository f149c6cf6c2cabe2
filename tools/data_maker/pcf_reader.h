#pragma once
// Reads the X11 server's PCF bitmap fonts, as the X11 font packages ship
// them (gzip-compressed or not), into a BitmapFont.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/data_maker/font_writer.h"

namespace datamaker {

// The glyphs of codes first..last: the cell is as wide as the widest of
// them and as high as the font's ascent and descent; a code the font lacks
// gets an empty glyph of width 0.
bool parsePcfFont(const std::vector<uint8_t>& bytes, int32_t first, int32_t last, BitmapFont* out, std::string* error);
bool readPcfFont(const std::string& path, int32_t first, int32_t last, BitmapFont* out, std::string* error);

// The whole file, decompressed when it is gzip-compressed.
bool readMaybeCompressed(const std::string& path, std::vector<uint8_t>* out, std::string* error);

}  // namespace datamaker
