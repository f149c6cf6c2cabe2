#pragma once
// Pictures as the data maker takes them in (binary PGM and PPM files) and
// as the programs read them from archives: an image block (a 12-byte header
// {width, height, 0, rowBytes, bitsPerPixel, 1} and the rows) behind two
// leading bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace datamaker {

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;         // 1 for a PGM (palette indices), 3 for a PPM (red, green, blue)
    std::vector<uint8_t> pixels;  // width x height x channels, row by row
};

bool parsePnm(const std::vector<uint8_t>& bytes, Picture* out, std::string* error);
bool readPnm(const std::string& path, Picture* out, std::string* error);

// 8-bit pictures keep their indices; 24-bit ones have each pixel's bytes
// blue, green, red. rowBytes is width x bytes per pixel.
std::vector<uint8_t> encodeImageBlock(int32_t width, int32_t height, int32_t bitsPerPixel, const uint8_t* rows);
// The picture as an archive item: two zero bytes, then its image block, at
// 8 bits for a PGM and 24 for a PPM.
std::vector<uint8_t> encodePictureItem(const Picture& picture);

// A PPM's colours as palette indices, with the palette (256 x red, green,
// blue) in the order the colours first appear; false past 256 colours.
bool indexColours(const Picture& picture, std::vector<uint8_t>* indices, std::vector<uint8_t>* palette);
// Blue, green, red bytes of a PPM.
std::vector<uint8_t> bgrPixels(const Picture& picture);

}  // namespace datamaker
