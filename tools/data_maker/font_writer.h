#pragma once
// Writes "FNT1" bitmap fonts: a header, a character table of widths, a table
// of glyph offsets and the glyphs' rows at one bit per pixel, the most
// significant bit first.
#include <cstdint>
#include <string>
#include <vector>

namespace datamaker {

constexpr int32_t kFnt1HeaderSize = 36;

struct FontGlyph {
    uint8_t width = 0;          // the advance in pixels
    std::vector<uint8_t> bits;  // height rows of BitmapFont::RowBytes() bytes
};

struct BitmapFont {
    uint16_t fixedAdvance = 0;  // also sets the bytes of a glyph row
    uint16_t height = 0;
    uint16_t ascent = 0;
    uint16_t firstChar = 0;
    uint16_t lastChar = 0;
    std::vector<FontGlyph> glyphs;  // one per code from firstChar to lastChar

    int32_t RowBytes() const { return (fixedAdvance + 7) / 8; }
    // A blank font of the given cell; every glyph has width `advance`.
    static BitmapFont Blank(uint16_t advance, uint16_t height, uint16_t ascent, uint16_t first, uint16_t last);
    // Sets the glyph of a code from rows drawn as text, '#' for ink and
    // anything else for none; the width is given apart.
    bool SetGlyph(int32_t code, uint8_t width, const std::vector<std::string>& rows);
    bool Pixel(int32_t code, int32_t x, int32_t y) const;
};

// The font in a bold face: each glyph's ink doubled one pixel to the right
// and every advance (but a missing glyph's 0) one pixel wider.
BitmapFont boldFont(const BitmapFont& font);

// The font as a file's bytes; empty when the font is inconsistent (a glyph
// count that does not match the codes, rows of the wrong size, a width wider
// than a glyph row).
std::vector<uint8_t> encodeFnt1(const BitmapFont& font);

}  // namespace datamaker
