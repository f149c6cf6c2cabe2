/*
 * Holds bitmap fonts in memory, one packed bit per pixel, and turns them into the bytes of an FNT1
 * file. Blank sets up the cell and the glyph list, SetGlyph or direct writes to the bits put ink
 * in, and encodeFnt1 checks that everything agrees before laying it out. Every glyph has the same
 * number of bytes, derived from the fixed advance, whatever its own width.
 */
#include "tools/data_maker/font_writer.h"

#include <algorithm>

#include "tools/data_maker/byte_writer.h"

namespace datamaker {

BitmapFont BitmapFont::Blank(uint16_t advance, uint16_t height, uint16_t ascent, uint16_t first, uint16_t last) {
    BitmapFont font;
    font.fixedAdvance = advance;
    font.height = height;
    font.ascent = ascent;
    font.firstChar = first;
    font.lastChar = last;
    // A reversed range leaves the font without glyphs, and encodeFnt1 later refuses it.
    if (last >= first) {
        FontGlyph blank;
        blank.width = uint8_t(advance);
        blank.bits.assign(size_t(font.RowBytes()) * height, 0);
        font.glyphs.assign(last - first + 1, blank);
    }
    return font;
}

bool BitmapFont::SetGlyph(int32_t code, uint8_t width, const std::vector<std::string>& rows) {
    if (code < firstChar || code > lastChar || int32_t(rows.size()) > height) return false;
    FontGlyph& glyph = glyphs[code - firstChar];
    glyph.width = width;
    // Clears the old ink first, so rows left out at the bottom are blank.
    glyph.bits.assign(size_t(RowBytes()) * height, 0);
    for (size_t y = 0; y < rows.size(); ++y) {
        if (int32_t(rows[y].size()) > RowBytes() * 8) return false;
        for (size_t x = 0; x < rows[y].size(); ++x) {
            // Column 10, for example, is byte 1 of the row with mask 0x20.
            if (rows[y][x] == '#') glyph.bits[y * RowBytes() + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    return true;
}

bool BitmapFont::Pixel(int32_t code, int32_t x, int32_t y) const {
    // Anything outside the cell reads as no ink. boldFont depends on this when it asks for column
    // -1 or for columns past a narrower source row.
    if (code < firstChar || code > lastChar || x < 0 || x >= RowBytes() * 8 || y < 0 || y >= height) return false;
    const FontGlyph& glyph = glyphs[code - firstChar];
    return glyph.bits[size_t(y) * RowBytes() + x / 8] & (0x80 >> (x % 8));
}

BitmapFont boldFont(const BitmapFont& font) {
    // One more pixel can add a byte to the row, as from advance 8 to 9, so the ink is carried over
    // pixel by pixel rather than by copying bytes.
    BitmapFont bold =
        BitmapFont::Blank(uint16_t(font.fixedAdvance + 1), font.height, font.ascent, font.firstChar, font.lastChar);
    for (int32_t code = font.firstChar; code <= font.lastChar && size_t(code - font.firstChar) < font.glyphs.size();
         ++code) {
        const FontGlyph& glyph = font.glyphs[code - font.firstChar];
        FontGlyph& wide = bold.glyphs[code - font.firstChar];
        // Capped because the width is stored in one byte.
        wide.width = glyph.width == 0 ? 0 : uint8_t(std::min(glyph.width + 1, 255));
        for (int32_t y = 0; y < font.height; ++y) {
            for (int32_t x = 0; x < bold.RowBytes() * 8; ++x) {
                // Ink in column 3 of the source thus fills columns 3 and 4.
                if (font.Pixel(code, x, y) || font.Pixel(code, x - 1, y)) {
                    wide.bits[size_t(y) * bold.RowBytes() + x / 8] |= uint8_t(0x80 >> (x % 8));
                }
            }
        }
    }
    return bold;
}

std::vector<uint8_t> encodeFnt1(const BitmapFont& font) {
    if (font.fixedAdvance == 0 || font.height == 0 || font.lastChar < font.firstChar) return {};
    const int32_t count = font.lastChar - font.firstChar + 1;
    const size_t glyphBytes = size_t(font.RowBytes()) * font.height;
    if (int32_t(font.glyphs.size()) != count) return {};
    for (const FontGlyph& glyph : font.glyphs) {
        // The offset table below assumes glyphs of equal size, so a single odd one spoils the
        // whole font.
        if (glyph.bits.size() != glyphBytes || glyph.width > font.RowBytes() * 8) return {};
    }

    const uint32_t charTable = kFnt1HeaderSize;
    // Both tables have 4 bytes per code. With 95 codes the offsets start at 416 and the glyph bits
    // at 796.
    const uint32_t offsetTable = charTable + 4 * count;
    const uint32_t glyphBits = offsetTable + 4 * count;

    ByteWriter out;
    // The fields must add up to kFnt1HeaderSize: 4 bytes of tag, ten 16-bit values and three
    // 32-bit positions make 36.
    out.bytes(reinterpret_cast<const uint8_t*>("FNT1"), 4);
    out.u16(0);
    out.u16(font.fixedAdvance);
    out.u16(font.height);
    out.u16(font.ascent);
    out.u16(1);
    out.u16(1);
    out.u16(1);
    out.u16(font.firstChar);
    out.u16(font.lastChar);
    out.u16(0);
    out.u32(charTable);
    out.u32(offsetTable);
    out.u32(glyphBits);
    for (int32_t i = 0; i < count; ++i) {
        out.u16(uint16_t(font.firstChar + i));
        out.u8(font.glyphs[i].width);
        out.u8(0);
    }
    // Offsets count from the start of the glyph bits, not of the file; glyphs of 13 bytes lie at
    // 0, 13, 26 and so on.
    for (int32_t i = 0; i < count; ++i) out.u32(uint32_t(i * glyphBytes));
    for (const FontGlyph& glyph : font.glyphs) out.bytes(glyph.bits.data(), glyph.bits.size());
    return out.data();
}

}  // namespace datamaker
