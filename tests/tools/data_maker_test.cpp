/*
 * Tests the data maker in two ways: encoders and readers are called directly and compared with
 * bytes worked out by hand, and the built command is run through the shell and its output files
 * read back. To avoid judging a writer by its own code, results go through small decoders written
 * here for PCX lines, glyph rows, the scrambled catalogue and MIDI events, or through the game's
 * own archive and picture classes. Cases that only read the demo set share one folder, written on
 * first use in each process, and must leave it unchanged. Other command cases write into a folder
 * named after the running test, emptied before and removed after it.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "game/core/icon_descramble.h"
#include "graphics/pcx.h"
#include "tests/support/contrast.h"
#include "tests/support/little_endian.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/catalogue_files.h"
#include "tools/data_maker/demo_art.h"
#include "tools/data_maker/demo_sounds.h"
#include "tools/data_maker/font_writer.h"
#include "tools/data_maker/game_archives.h"
#include "tools/data_maker/icon_pictures.h"
#include "tools/data_maker/main_window_art.h"
#include "tools/data_maker/midi_writer.h"
#include "tools/data_maker/pcf_reader.h"
#include "tools/data_maker/program_icon.h"
#include "tools/data_maker/trade_pictures.h"
#include "tools/data_maker/pcx_writer.h"
#include "tools/data_maker/pictures.h"
#include "tools/data_maker/wave_writer.h"
#include "tools/data_maker/widget_pictures.h"
#include "tests/support/temp_names.h"

namespace {

using namespace datamaker;
// The writer's header size, not the graphics library's of the same name and value.
using datamaker::kPcxHeaderSize;

// A plain PCX decoder: the scan lines of a file, planes x bytes per line each.
std::vector<Bytes> decodePcx(const Bytes& file) {
    // The header stores the first and last row, both inclusive, hence the + 1: rows 0 to 1 give 1
    // - 0 + 1 = 2 lines.
    const int32_t rows = u16At(file, 10) - u16At(file, 6) + 1;
    // Planes times bytes per line, so padding counts as part of the line. A picture 3 pixels wide
    // at 8 bits has 1 x 4 bytes, and its decoded line keeps the fourth, padding byte for the tests
    // to check.
    const int32_t line = file[65] * u16At(file, 66);
    std::vector<Bytes> out;
    size_t at = kPcxHeaderSize;
    for (int32_t y = 0; y < rows; ++y) {
        Bytes scan;
        // Decoding stops at the line's length, not at the picture's end, so each line must start
        // with a fresh code. A run that crossed the line end would leave this line too long and
        // the next one out of step, which the callers' comparisons notice.
        while (int32_t(scan.size()) < line && at < file.size()) {
            const uint8_t b = file[at++];
            // A byte with both top bits set is a count in its low six bits, and the byte after it
            // is the value: 229 is 192 + 37, thus 37 copies. Lower bytes stand for themselves.
            if (b >= 192) {
                scan.insert(scan.end(), b & 63, file[at++]);
            } else {
                scan.push_back(b);
            }
        }
        // A file that ends early still yields the header's number of rows, the last ones short or
        // empty, so a caller has to compare contents and not just the number of rows.
        out.push_back(scan);
    }
    return out;
}

// The count has six bits, so longer runs must be split, and a value of 192 or more would be taken
// for a count if written bare. Both limits are tried on either side: 63 against 64 equal bytes,
// and 191 against 200.
TEST(PcxWriterTest, RunsAreAtMost63AndHighBytesAlwaysCounted) {
    struct Case {
        const char* name;
        Bytes line;
        Bytes code;
    };
    // Worked codes: 100 equal bytes split as 63 + 37, giving 255, 7, 229, 7. A lone 200 needs a
    // count of one, 193, before it, while 191 is the highest value that may stand alone. With 64
    // equal bytes the one left over after the first run is written bare.
    const Case cases[] = {
        {"100 equal bytes", Bytes(100, 7), {192 | 63, 7, 192 | 37, 7}},
        {"one high byte", {200}, {193, 200}},
        {"one low byte", {191}, {191}},
        {"63 equal bytes", Bytes(63, 0), {192 | 63, 0}},
        {"64 equal bytes", Bytes(64, 1), {192 | 63, 1, 1}},
        {"mixed", {1, 1, 2, 192, 192, 3}, {194, 1, 2, 194, 192, 3}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        Bytes code;
        // The encoder appends to the vector it is given, so each case starts from an empty one. An
        // empty line must add nothing.
        appendPcxRuns(c.line.data(), int32_t(c.line.size()), code);
        EXPECT_EQ(code, c.code) << c.name;
    }
}

// Uses an odd width on purpose: 3 pixels need a fourth byte on each line. The values 200 also
// force counted codes in the body, so the decoder's result depends on both the padding and the run
// rules.
TEST(PcxWriterTest, EightBitPicturesCarryTheirPaletteAndEvenLines) {
    const int32_t width = 3, height = 2;
    const Bytes indices = {1, 2, 200, 200, 200, 5};
    Bytes palette(768);
    // The cast wraps modulo 256, and since 7 is odd, 256 neighbouring entries differ. A palette
    // written a few bytes too early or too late therefore cannot compare equal.
    for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 7);
    const Bytes file = encodePcx8(width, height, indices.data(), palette.data());

    // 769 bytes are the marker byte 12 and 256 colours of three bytes each. They close the file,
    // so the tests find them by counting back from its end.
    ASSERT_GT(file.size(), size_t(kPcxHeaderSize + 769));
    EXPECT_EQ(file[0], 10);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(u16At(file, 4), 0);
    EXPECT_EQ(u16At(file, 8), width - 1);
    EXPECT_EQ(u16At(file, 10), height - 1);
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(u16At(file, 66), 4);  // rounded up to even
    // The first 16 colours, 16 x 3 = 48 bytes, are repeated inside the header at offset 16,
    // besides the full palette at the end.
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 64), Bytes(palette.begin(), palette.begin() + 48));
    EXPECT_EQ(file[file.size() - 769], 12);
    EXPECT_EQ(Bytes(file.end() - 768, file.end()), palette);

    // The palette is cut off before decoding: if the picture data were too short, the decoder
    // would otherwise go on into the palette and fill the missing pixels with colours.
    const std::vector<Bytes> lines = decodePcx(Bytes(file.begin(), file.end() - 769));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Bytes{1, 2, 200, 0}));
    EXPECT_EQ(lines[1], (Bytes{200, 200, 5, 0}));
    // A picture without width gives an empty result, which is how the encoder reports that it
    // wrote nothing.
    EXPECT_TRUE(encodePcx8(0, 1, indices.data(), palette.data()).empty());
}

// Pixels go in and come out as blue, green, red, with one plane of 3 x width bytes per line. The
// first line has no equal neighbours and the second is a single run, so the file's exact length
// can be predicted.
TEST(PcxWriterTest, TwentyFourBitPicturesAreOnePlaneOfBlueGreenRed) {
    const Bytes bgr = {1, 2, 3, 4, 5, 6, 9, 9, 9, 9, 9, 9};
    const Bytes file = encodePcx24(2, 2, bgr.data());
    EXPECT_EQ(file[3], 24);
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(u16At(file, 66), 6);
    const std::vector<Bytes> lines = decodePcx(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(lines[1], Bytes(6, 9));
    size_t decoded = kPcxHeaderSize;
    // These six values are below 192 and differ from their neighbours, so they must stand in the
    // file unencoded. The loop leaves decoded at the start of the second line's code.
    for (uint8_t b : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(file[decoded++], b);
    // Six equal bytes become the count 198 and the value 9, so the file is the header plus 6 + 2
    // bytes.
    EXPECT_EQ(file.size(), decoded + 2);  // the second line is one run, and no palette follows
}

TEST(FontWriterTest, WritesHeaderTablesAndGlyphRows) {
    // A cell 9 pixels wide needs two bytes per row, which leaves room for 16 columns. Ink is
    // limited by that row size and not by the glyph's width: 'B' below has width 4 and still holds
    // ink in column 8, but 17 columns are refused.
    BitmapFont font = BitmapFont::Blank(9, 3, 2, 'A', 'C');
    EXPECT_FALSE(font.SetGlyph('B', 4, {std::string(17, '#')}));  // wider than a glyph row of two bytes
    ASSERT_TRUE(font.SetGlyph('B', 4, {"#..#....#", ".##", "#"}));
    // The font covers 'A' to 'C' only, so a code beyond that range is refused and the font stays
    // as it is.
    EXPECT_FALSE(font.SetGlyph('D', 4, {}));
    EXPECT_FALSE(font.SetGlyph('A', 4, {"#", "#", "#", "#"}));  // more rows than the height
    EXPECT_TRUE(font.Pixel('B', 8, 0));
    EXPECT_FALSE(font.Pixel('B', 1, 0));

    const Bytes file = encodeFnt1(font);
    // 36 header bytes, three 4-byte character entries, three 4-byte offsets and three glyphs of
    // three rows of two bytes: 36 + 12 + 12 + 18 = 78. The offsets 36, 48 and 60 checked below are
    // the running sums of these parts.
    ASSERT_EQ(file.size(), size_t(36 + 3 * 4 + 3 * 4 + 3 * 3 * 2));
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "FNT1");
    EXPECT_EQ(u16At(file, 4), 0);
    EXPECT_EQ(u16At(file, 6), 9);
    EXPECT_EQ(u16At(file, 8), 3);
    EXPECT_EQ(u16At(file, 10), 2);
    EXPECT_EQ(u16At(file, 18), 'A');
    EXPECT_EQ(u16At(file, 20), 'C');
    EXPECT_EQ(u32At(file, 24), 36u);
    EXPECT_EQ(u32At(file, 28), 48u);
    EXPECT_EQ(u32At(file, 32), 60u);
    // Character table: code, width, 0.
    EXPECT_EQ(u16At(file, 36 + 4), 'B');
    EXPECT_EQ(file[36 + 4 + 2], 4);
    EXPECT_EQ(file[36 + 2], 9);  // a blank glyph keeps the cell's advance
    // Glyph offsets count from the start of the glyph bits, not of the file. 'B' is the second
    // glyph, after one glyph of 3 rows x 2 bytes, thus 6.
    EXPECT_EQ(u32At(file, 48 + 4), 6u);
    // Glyph rows of 'B', two bytes each, from the most significant bit.
    const Bytes rows(file.begin() + 60 + 6, file.begin() + 60 + 12);
    // The first row has ink in columns 0, 3 and 8: 1001 0000 gives 0x90 and column 8 is the top
    // bit of the second byte, 0x80. Rows given shorter than the cell, such as "#", are filled with
    // blanks.
    EXPECT_EQ(rows, (Bytes{0x90, 0x80, 0x60, 0x00, 0x80, 0x00}));
}

// Starts from a font that does encode and breaks one rule in each copy: one glyph for each code of
// the range, no glyph wider than the cell, and full rows of bits for each glyph. An empty result
// is the refusal.
TEST(FontWriterTest, InconsistentFontsAreNotWritten) {
    BitmapFont font = BitmapFont::Blank(8, 8, 7, 32, 33);
    EXPECT_FALSE(encodeFnt1(font).empty());
    BitmapFont missing = font;
    missing.glyphs.pop_back();
    EXPECT_TRUE(encodeFnt1(missing).empty());
    BitmapFont wide = font;
    wide.glyphs[0].width = 9;
    EXPECT_TRUE(encodeFnt1(wide).empty());
    BitmapFont shortRows = font;
    shortRows.glyphs[1].bits.pop_back();
    EXPECT_TRUE(encodeFnt1(shortRows).empty());
    // A zero advance and a range whose first code lies after its last are refused as well, even
    // though Blank itself returns a font for them.
    EXPECT_TRUE(encodeFnt1(BitmapFont::Blank(0, 8, 7, 32, 33)).empty());
    EXPECT_TRUE(encodeFnt1(BitmapFont::Blank(8, 8, 7, 33, 32)).empty());
}

// A glyph's rows as text, '#' for ink, across the whole glyph row.
std::vector<std::string> glyphRows(const BitmapFont& font, int32_t code) {
    std::vector<std::string> rows;
    // Runs over the full bytes of a row and not just the cell, so stray ink in the padding columns
    // shows up in the comparison.
    for (int32_t y = 0; y < font.height; ++y) {
        std::string row;
        for (int32_t x = 0; x < font.RowBytes() * 8; ++x) row += font.Pixel(code, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(FontWriterTest, BoldFacesSpreadInkRightAndWidenTheCell) {
    // An 8-pixel cell grows to 9, so the rows need a second byte.
    BitmapFont font = BitmapFont::Blank(8, 2, 2, 'A', 'C');
    // Bold is the glyph combined with itself one pixel to the right: ink in columns 0, 2 and 7
    // becomes 0 to 3, 7 and 8. Column 8 is why the wider cell needs the second byte, without which
    // the right edge would be lost.
    ASSERT_TRUE(font.SetGlyph('A', 8, {"#.#....#", ".#"}));
    ASSERT_TRUE(font.SetGlyph('B', 0, {}));  // a code the source font lacks
    const BitmapFont bold = boldFont(font);
    EXPECT_EQ(bold.fixedAdvance, 9);
    EXPECT_EQ(bold.height, 2);
    EXPECT_EQ(bold.ascent, 2);
    EXPECT_EQ(bold.firstChar, 'A');
    EXPECT_EQ(bold.lastChar, 'C');
    ASSERT_EQ(bold.glyphs.size(), 3u);
    EXPECT_EQ(bold.glyphs[0].width, 9);
    // A width of 0 marks a code without a glyph and must stay 0. 'C' was never set but has the
    // cell's advance of 8, so it grows to 9 like 'A' and stays blank.
    EXPECT_EQ(bold.glyphs[1].width, 0);
    EXPECT_EQ(bold.glyphs[2].width, 9);
    EXPECT_EQ(glyphRows(bold, 'A'), (std::vector<std::string>{"####...##.......", ".##............."}));
    EXPECT_EQ(glyphRows(bold, 'C'), std::vector<std::string>(2, std::string(16, '.')));
    EXPECT_FALSE(encodeFnt1(bold).empty());
}

// A one-glyph PCF font ('A': ink "#.#" over ".#.", one pixel in from the
// origin) in the byte and bit orders a PCF file may use.
Bytes makePcf(uint32_t bitmapFormat, bool bigEndianTables) {
    // In PCF, this bit of a table's format word says that the table's numbers are stored most
    // significant byte first. The caller chooses it apart from the bitmap's own format, which has
    // its own byte and bit order.
    const uint32_t tableFormat = bigEndianTables ? 0x4 : 0;
    // Collects bytes, with u16 and u32 following the big flag. le32 ignores the flag because PCF
    // keeps the file's directory and the leading format word of each table little-endian, whatever
    // order the rest of the table has.
    struct Writer {
        bool big = false;
        Bytes out = {};
        void u8(uint8_t v) { out.push_back(v); }
        void u16(uint16_t v) {
            if (big) {
                u8(uint8_t(v >> 8));
                u8(uint8_t(v));
            } else {
                u8(uint8_t(v));
                u8(uint8_t(v >> 8));
            }
        }
        void u32(uint32_t v) {
            if (big) {
                u16(uint16_t(v >> 16));
                u16(uint16_t(v));
            } else {
                u16(uint16_t(v));
                u16(uint16_t(v >> 16));
            }
        }
        void le32(uint32_t v) {
            for (int i = 0; i < 4; ++i) u8(uint8_t(v >> (8 * i)));
        }
    };

    Writer accel;
    accel.big = bigEndianTables;
    accel.le32(tableFormat);
    // Eight one-byte fields come before the ascent in the accelerator table. The fixture leaves
    // them at 0, but they must be there or the ascent would be read from the wrong place.
    for (int i = 0; i < 8; ++i) accel.u8(0);
    accel.u32(2);  // ascent
    accel.u32(1);  // descent

    Writer metrics;
    metrics.big = bigEndianTables;
    metrics.le32(tableFormat);
    metrics.u32(1);
    // The ink is right - left = 4 - 1 = 3 columns wide and ascent + descent = 2 + 0 = 2 rows high,
    // one column in from the origin, in an advance of 5. The tests' expected bits depend on these
    // numbers.
    for (uint16_t v : {1, 4, 5, 2, 0, 0}) metrics.u16(v);  // left, right, width, ascent, descent, attributes

    // The bitmap format packs four choices: bit 3 is the bit order, bit 2 the byte order, the low
    // two bits the row padding and bits 4 and 5 the scan unit, the last two as powers of two. 0x2A
    // thus means most significant bit first, least significant byte first, rows of 4 bytes and
    // units of 4.
    const bool bitMsb = bitmapFormat & 8;
    const bool byteMsb = bitmapFormat & 4;
    const int32_t pad = 1 << (bitmapFormat & 3);
    const int32_t unit = 1 << ((bitmapFormat >> 4) & 3);
    // Turns a row drawn with its leftmost pixel in the top bit into the order the format asks for.
    // The bit order is applied first and the byte swap last. The padding must be a multiple of the
    // unit, as it is in the formats tested here, since the swap walks the row in whole units.
    auto row = [&](uint8_t msbFirst) {
        Bytes bytes(pad, 0);
        uint8_t b = msbFirst;
        if (!bitMsb) {
            uint8_t reversed = 0;
            // Mirrors the byte: 0xA0, binary 1010 0000, becomes 0x05, so the leftmost pixel ends
            // up in the lowest bit.
            for (int i = 0; i < 8; ++i) reversed |= ((b >> i) & 1) << (7 - i);
            b = reversed;
        }
        bytes[0] = b;
        // Bytes change places only when bit and byte order disagree. For 0x2A the row A0 00 00 00
        // becomes 00 00 00 A0, and for 0x15 the mirrored 05 00 becomes 00 05, so a reader that
        // ignores the unit finds the row blank.
        if (bitMsb != byteMsb && unit > 1) {
            for (size_t at = 0; at < bytes.size(); at += unit)
                std::reverse(bytes.begin() + at, bytes.begin() + at + unit);
        }
        return bytes;
    };
    // 0xA0 is "#.#" and 0x40 is ".#.", each row then padded to the format's row size.
    Bytes glyph = row(0xA0);
    const Bytes second = row(0x40);
    glyph.insert(glyph.end(), second.begin(), second.end());

    Writer bitmaps;
    // The numbers of this table follow the byte order in the bitmap's own format word, not
    // bigEndianTables. The cases below use pairs in which the two agree.
    bitmaps.big = bitmapFormat & 4;
    bitmaps.le32(bitmapFormat);
    bitmaps.u32(1);
    bitmaps.u32(0);
    // The table lists the bitmap's total size for each of the four possible paddings: two rows of
    // 1, 2, 4 or 8 bytes make 2, 4, 8 and 16.
    for (int i = 0; i < 4; ++i) bitmaps.u32(uint32_t(2 << i));
    bitmaps.out.insert(bitmaps.out.end(), glyph.begin(), glyph.end());

    Writer encodings;
    encodings.big = bigEndianTables;
    encodings.le32(tableFormat);
    // First and last low byte of the codes, both 65, then first and last high byte, both 0, then
    // the default character. The single entry written next maps 'A' to glyph 0.
    for (uint16_t v : {int('A'), int('A'), 0, 0, 0}) encodings.u16(uint16_t(v));
    encodings.u16(0);

    // Table types are single bits. The order matters to the damage test, which finds the bitmap
    // table through the third directory entry, so a table added before it would make that test
    // damage something else.
    const std::vector<std::pair<uint32_t, Bytes>> tables = {
        {1u << 1, accel.out}, {1u << 2, metrics.out}, {1u << 3, bitmaps.out}, {1u << 5, encodings.out}};
    Writer file;
    file.out = {1, 'f', 'c', 'p'};
    file.le32(uint32_t(tables.size()));
    // Table data starts after the 8 bytes of magic and count and 16 bytes per directory entry: 8 +
    // 16 x 4 = 72. Each following offset adds the exact size of the table before it, matching the
    // loop that appends the tables without gaps.
    uint32_t offset = 8 + 16 * uint32_t(tables.size());
    for (const auto& [type, bytes] : tables) {
        file.le32(type);
        // A directory entry repeats the format word its table begins with, and the bitmap table,
        // type 8, is the one whose format differs from the others.
        file.le32(type == 8 ? bitmapFormat : tableFormat);
        file.le32(uint32_t(bytes.size()));
        file.le32(offset);
        offset += uint32_t(bytes.size());
    }
    for (const auto& [type, bytes] : tables) file.out.insert(file.out.end(), bytes.begin(), bytes.end());
    return file.out;
}

// The same glyph is packed in four ways and must always come out as the same bits, so a slip in
// the mirroring, the byte swap or the padding shows in at least one case.
TEST(PcfReaderTest, ReadsEveryByteAndBitOrder) {
    struct Case {
        const char* name;
        uint32_t bitmapFormat;
        bool bigEndianTables;
    };
    const Case cases[] = {
        {"least significant first, one-byte rows", 0x0, false},
        {"most significant first, four-byte rows", 0xE, true},
        {"bits first, bytes last in four-byte units", 0x2A, false},
        {"bytes first, bits last in two-byte units", 0x15, true},
    };
    for (const Case& c : cases) {
        BitmapFont font;
        std::string error;
        // Asks for one code on either side of 'A'. Glyph 0 is therefore a code the font does not
        // have, and glyph 1 is the letter.
        ASSERT_TRUE(parsePcfFont(makePcf(c.bitmapFormat, c.bigEndianTables), 'A' - 1, 'A' + 1, &font, &error))
            << c.name << ": " << error;
        EXPECT_EQ(font.fixedAdvance, 5) << c.name;
        // The font's ascent and descent give the height, 2 + 1 = 3, though the glyph itself has
        // only two rows. The third expected row is the empty descent.
        EXPECT_EQ(font.height, 3) << c.name;
        EXPECT_EQ(font.ascent, 2) << c.name;
        ASSERT_EQ(font.glyphs.size(), 3u);
        EXPECT_EQ(font.glyphs[0].width, 0) << c.name;  // a code the font lacks
        EXPECT_EQ(font.glyphs[1].width, 5) << c.name;
        // The left bearing of 1 shifts the ink by a column: 0xA0 becomes 0x50 and 0x40 becomes
        // 0x20, one byte per row since the advance is 5.
        EXPECT_EQ(font.glyphs[1].bits, (Bytes{0x50, 0x20, 0x00})) << c.name;
    }
}

// Each case changes one thing in a file that otherwise parses, so the refusal must come from that
// damage. The parser has to check sizes and offsets against the file before using them.
TEST(PcfReaderTest, RefusesDamagedFonts) {
    const Bytes good = makePcf(0, false);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // Where the damage lands: 200 tables would need 8 + 16 x 200 = 3208 bytes of directory,
    // dropping 3 bytes cuts into the encoding table at the end, and 20 bytes end within the first
    // directory entry.
    const Case cases[] = {
        {"not a PCF file", [](Bytes& b) { b[1] = 'x'; }},
        {"a table count past the file", [](Bytes& b) { b[4] = 200; }},
        {"cut inside the tables", [](Bytes& b) { b.erase(b.end() - 3, b.end()); }},
        {"cut inside the directory", [](Bytes& b) { b.resize(20); }},
        {"a glyph past the bitmaps",
         [&](Bytes& b) {
             // The first glyph offset of the bitmap table.
             const size_t bitmaps = u32At(b, 8 + 16 * 2 + 12);
             // Format word and glyph count take 8 bytes, so this is the low byte of the first
             // glyph's offset. The bitmap here is 2 bytes long, and an offset of 127 points far
             // beyond it.
             b[bitmaps + 8] = 0x7F;
         }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that damage does not add up from one case to the next.
        Bytes bytes = good;
        c.damage(bytes);
        BitmapFont font;
        std::string error;
        EXPECT_FALSE(parsePcfFont(bytes, 'A', 'A', &font, &error)) << c.name;
    }
}

// Runs the reader on a real compressed font, which the hand-made one cannot stand for: it brings
// gzip, many glyphs and a complete set of tables. It depends on a system package, and a missing
// file fails the test instead of skipping it.
TEST(PcfReaderTest, ConvertsAMiscFixedFontFromTheSystem) {
    const std::string path = "/usr/share/fonts/X11/misc/6x13.pcf.gz";
    ASSERT_TRUE(std::filesystem::exists(path)) << "install xfonts-base (scripts/install-deps.sh)";
    BitmapFont font;
    std::string error;
    ASSERT_TRUE(readPcfFont(path, 32, 126, &font, &error)) << error;
    EXPECT_EQ(font.fixedAdvance, 6);
    EXPECT_EQ(font.height, 13);
    EXPECT_EQ(font.ascent, 11);
    // The letter as drawn, 13 rows of 6. With an ascent of 11 the baseline lies below row 10, the
    // last row with ink, and rows 11 and 12 are the descent.
    const char* a[] = {"......", "......", "..#...", ".#.#..", "#...#.", "#...#.", "#...#.",
                       "#####.", "#...#.", "#...#.", "#...#.", "......", "......"};
    for (int y = 0; y < 13; ++y) {
        std::string row;
        for (int x = 0; x < 6; ++x) row += font.Pixel('A', x, y) ? '#' : '.';
        EXPECT_EQ(row, a[y]) << "row " << y;
    }
    // All 95 codes have the same advance, which equals the cell's, so the font meets the writer's
    // rules and the last check can expect a result.
    for (const FontGlyph& glyph : font.glyphs) EXPECT_EQ(glyph.width, 6);
    EXPECT_FALSE(encodeFnt1(font).empty());
}

TEST(PicturesTest, PnmPicturesBecomeImageBlocks) {
    const std::string ppm = "P6\n# made by hand\n2 1\n255\n";
    Bytes bytes(ppm.begin(), ppm.end());
    for (uint8_t b : {10, 20, 30, 40, 50, 60}) bytes.push_back(b);
    Picture picture;
    std::string error;
    ASSERT_TRUE(parsePnm(bytes, &picture, &error)) << error;
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.channels, 3);
    const Bytes item = encodePictureItem(picture);
    // Fourteen bytes come before the pixels: here 2 and 1 are width and height, 6 is the bytes of
    // a row and 24 the depth, each two bytes with the low one first. The pixels turn from red,
    // green, blue to blue, green, red, so 10, 20, 30 is stored as 30, 20, 10. Later tests rely on
    // this offset of 14.
    EXPECT_EQ(item, (Bytes{0, 0, 2, 0, 1, 0, 0, 0, 6, 0, 24, 0, 1, 0, 30, 20, 10, 60, 50, 40}));

    std::vector<uint8_t> indices, palette;
    // Colours are numbered in the order they first appear, and the palette keeps red, green, blue,
    // unlike the stored pixels.
    ASSERT_TRUE(indexColours(picture, &indices, &palette));
    EXPECT_EQ(indices, (Bytes{0, 1}));
    EXPECT_EQ(Bytes(palette.begin(), palette.begin() + 6), (Bytes{10, 20, 30, 40, 50, 60}));

    // A header with spaces in place of line breaks must parse too. The grey values are taken
    // unchanged as 8-bit pixels, so 228 stays 228.
    const std::string pgm = "P5 3 1 255\n";
    Bytes grey(pgm.begin(), pgm.end());
    for (uint8_t b : {228, 1, 2}) grey.push_back(b);
    ASSERT_TRUE(parsePnm(grey, &picture, &error)) << error;
    EXPECT_EQ(encodePictureItem(picture), (Bytes{0, 0, 3, 0, 1, 0, 0, 0, 3, 0, 8, 0, 1, 0, 228, 1, 2}));

    // Refused in turn: the text form P3, samples of more than 8 bits, two bytes where one pixel
    // needs three, and a width of 0.
    for (const char* bad : {"P3 1 1 255\n\1\1\1", "P6 1 1 65535\n\1\1\1", "P6 1 1 255\n\1\1", "P6 0 1 255\n"}) {
        const std::string text = bad;
        EXPECT_FALSE(parsePnm(Bytes(text.begin(), text.end()), &picture, &error)) << bad;
    }
}

// Section tags are four ASCII characters, so three, five and a high byte are refused. An item
// number may occur once in a section, and the second try is refused instead of replacing the first
// item.
TEST(ArchiveWriterTest, RefusesWhatTheFormatCannotHold) {
    ArchiveWriter writer(4);
    EXPECT_FALSE(writer.AddSection("TOO"));
    EXPECT_FALSE(writer.AddSection("TOOLS"));
    EXPECT_FALSE(writer.AddSection("TO\xC9L"));
    EXPECT_TRUE(writer.AddItem("TOOL", 1, {1}));
    EXPECT_FALSE(writer.AddItem("TOOL", 1, {2}));
    // Counts from 1 because AddItem above already created "TOOL", which takes one of the places.
    // Adding 100 keeps the made-up tags at four characters.
    for (int i = 1; i < kArchiveSections; ++i) EXPECT_TRUE(writer.AddSection("S" + std::to_string(100 + i)));
    EXPECT_FALSE(writer.AddSection("LAST"));
    EXPECT_TRUE(writer.AddSection("TOOL"));  // already there

    std::string error;
    // The order is judged when writing, not when the writer is made, and a refusal must leave a
    // message in error.
    EXPECT_FALSE(ArchiveWriter(1).Write((std::filesystem::path(::testing::TempDir()) / "order1").string(), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Packs a palette entry as 0xRRGGBB, the form in which the tests below compare colours and pass
// them to contrast.
uint32_t colourAt(const std::array<uint8_t, 768>& palette, int32_t index) {
    return uint32_t(palette[3 * index]) << 16 | uint32_t(palette[3 * index + 1]) << 8 | palette[3 * index + 2];
}

// The plain sum of the three channels, from 0 to 765. It ranks colours for the tests and is no
// measure of perceived lightness.
int32_t brightness(uint32_t colour) { return int32_t((colour >> 16) + ((colour >> 8) & 0xFF) + (colour & 0xFF)); }

TEST(DemoArtTest, PaletteColoursDifferAndNamedOnesSuitTheirUse) {
    const std::array<uint8_t, 768> palette = demoPalette();
    std::set<uint32_t> colours;
    for (int32_t i = 0; i < 256; ++i) colours.insert(colourAt(palette, i));
    EXPECT_EQ(colours.size(), 256u);

    EXPECT_EQ(colourAt(palette, kDemoBlack), 0x000000u);
    EXPECT_EQ(colourAt(palette, kDemoWhite), 0xFFFFFFu);
    // The key colour is one step away from black in each channel: it looks black but remains a
    // separate value, so that real black can be drawn opaque beside it.
    EXPECT_EQ(colourAt(palette, kDemoKey), 0x010101u);
    // Bevels: light over the face over the pressed face over the dark edge
    // over the shadow; white text reads on the active title bar, black on
    // the inactive one and on tooltips.
    const std::vector<int32_t> steps = {kDemoLight, kDemoFace, kDemoExtra, kDemoDark, kDemoShadow};
    // Compares neighbours strictly, so two equal shades, which would make a bevel's edge vanish,
    // fail as well.
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GT(brightness(colourAt(palette, steps[i - 1])), brightness(colourAt(palette, steps[i]))) << steps[i];
    }
    // A third of white's sum, 765 / 3 = 255. Active title bars must lie below it and inactive ones
    // above, and the tooltip's back must exceed 3 x 255 x 4 / 5 = 612.
    const int32_t third = brightness(0xFFFFFF) / 3;
    EXPECT_LT(brightness(colourAt(palette, kDemoTitleActive)), third);
    EXPECT_GT(brightness(colourAt(palette, kDemoDark)), third);
    EXPECT_GT(brightness(colourAt(palette, kDemoTipBack)), 3 * 255 * 4 / 5);
}

TEST(DemoArtTest, GameTextColoursReadOnTheTextWindowsBackColour) {
    const std::array<uint8_t, 768> palette = demoPalette();
    // Entry 192 is the text window's back in this test. The entries tested against it are fixed
    // numbers, so moving a colour within the palette can break them even if the colour itself is
    // unchanged.
    const uint32_t back = colourAt(palette, 192);
    const struct {
        int32_t entry;
        const char* use;
    } texts[] = {
        {0, "server text"},          {159, "talked and yelled lines"}, {40, "messages of class 1"},
        {31, "messages of class 2"}, {71, "messages of class 3"},      {63, "messages of class 4"},
    };
    for (const auto& text : texts) {
        EXPECT_GE(contrast(colourAt(palette, text.entry), back), 4.5) << text.use;
    }
}

// The gauges draw their bars strip by strip in palette entries: each entry
// must hold a colour of its bar, and the numbers must read on the boxes.
TEST(DemoArtTest, GaugeStripsAndNumbersHoldColoursFitForThem) {
    const std::array<uint8_t, 768> palette = demoPalette();
    auto channels = [&](int32_t entry) {
        const uint32_t c = colourAt(palette, entry);
        return std::array<int32_t, 3>{int32_t(c >> 16), int32_t((c >> 8) & 0xFF), int32_t(c & 0xFF)};
    };
    // Health's filled strips are reds, EP's blues (besides the black, page
    // and white lines that both draw), the empty part's greys.
    for (int32_t entry : {145, 2, 23, 24, 243, 165, 3, 230}) {
        // Red must lead both other channels by more than 20, which keeps greys and near-greys out.
        const auto [r, g, b] = channels(entry);
        EXPECT_GT(r, g + 20) << entry;
        EXPECT_GT(r, b + 20) << entry;
    }
    // Only red is compared with blue here, green is left free, so a blue leaning towards green
    // still passes.
    for (int32_t entry : {157, 14, 80, 81, 95, 92, 90, 191}) {
        const auto [r, g, b] = channels(entry);
        EXPECT_GT(b, r + 20) << entry;
    }
    for (int32_t entry : {224, 144, 177, 226, 150, 78, 84, 74}) {
        const auto [r, g, b] = channels(entry);
        EXPECT_EQ(r, g) << entry;
        EXPECT_EQ(g, b) << entry;
    }
    // The numbers (13 health, 191 EP, 0 the round display's) on the face and
    // on the gain and loss boxes; black text on the pages of the advisor and
    // the character sheets.
    const struct {
        int32_t text, back;
        double least;
    } pairs[] = {
        {13, kDemoFace, 4.5}, {13, 80, 4.5}, {13, 165, 3},     {191, kDemoFace, 4.5}, {191, 80, 4.5},
        {191, 165, 3},        {0, 80, 4.5},  {0, 64, 4.5},     {0, 65, 4.5},
    };
    // Backs 80 and 165 are also entries of the blue and red strips tested above. On the red one a
    // contrast of 3 is enough, the other pairs need 4.5.
    for (const auto& p : pairs)
        EXPECT_GE(contrast(colourAt(palette, p.text), colourAt(palette, p.back)), p.least)
            << p.text << " on " << p.back;
}

TEST(DemoArtTest, TileIsCoursesOfStoneInItsRamps) {
    const std::vector<uint8_t> tile = demoTile();
    ASSERT_EQ(tile.size(), size_t(kDemoTileSize * kDemoTileSize));
    auto inRamp = [](uint8_t index, uint8_t ramp) { return inDemoRamp(index, ramp); };
    // Mortar is told from stone by its colour ramp alone. The joint count below works only as long
    // as no stone uses that ramp.
    auto mortar = [&](uint8_t index) { return inRamp(index, kDemoUmber); };
    for (uint8_t index : tile) {
        ASSERT_TRUE(inRamp(index, kDemoParchment) || inRamp(index, kDemoSandstone) || inRamp(index, kDemoGreyStone) ||
                    mortar(index))
            << int(index);
    }
    for (int32_t y = 0; y < kDemoTileSize; ++y) {
        int32_t joints = 0;
        // Adds 1 for each mortar pixel in the row. In a tile 64 pixels high, rows 0, 16, 32 and 48
        // must be mortar throughout, and the remaining rows must have exactly two such pixels.
        for (int32_t x = 0; x < kDemoTileSize; ++x) joints += mortar(tile[size_t(y) * kDemoTileSize + x]);
        // A bed of mortar tops each course of 16 rows; below it, each row
        // crosses the course's two vertical joints.
        EXPECT_EQ(joints, y % 16 == 0 ? kDemoTileSize : 2) << "row " << y;
    }
}

TEST(DemoArtTest, BarButtonsShowTheirGlyphAndSinkWhenPressed) {
    const size_t size = size_t(kDemoBarButtonWidth) * kDemoBarButtonHeight;
    std::set<std::vector<uint8_t>> pictures;
    for (BarGlyph glyph : {BarGlyph::Minimise, BarGlyph::Restore, BarGlyph::Close}) {
        const std::vector<uint8_t> up = demoBarButton(glyph, false), down = demoBarButton(glyph, true);
        ASSERT_EQ(up.size(), size);
        ASSERT_EQ(down.size(), size);
        pictures.insert(up);
        pictures.insert(down);
        // The first and last pixels stand for the bevel: light at the top left and shadow at the
        // bottom right makes a raised button, and the two swapped a pressed one.
        EXPECT_EQ(up.front(), kDemoLight);
        EXPECT_EQ(up.back(), kDemoShadow);
        EXPECT_EQ(down.front(), kDemoShadow);
        EXPECT_EQ(down.back(), kDemoLight);
        // The same glyph, a pixel down and right.
        const int32_t ink = int32_t(std::count(up.begin(), up.end(), kDemoBlack));
        EXPECT_GE(ink, 5);
        EXPECT_EQ(std::count(down.begin(), down.end(), kDemoBlack), ink);
        // The bounds keep both pixels of each pair inside the one-pixel bevel: y ends at height -
        // 3, so its partner at y + 1 is at most height - 2. Along the bevel the two forms differ
        // by design.
        for (int32_t y = 1; y + 2 < kDemoBarButtonHeight; ++y)
            for (int32_t x = 1; x + 2 < kDemoBarButtonWidth; ++x)
                EXPECT_EQ(up[size_t(y) * kDemoBarButtonWidth + x] == kDemoBlack,
                          down[size_t(y + 1) * kDemoBarButtonWidth + x + 1] == kDemoBlack);
    }
    // Three glyphs in two states, each unlike the others. The set would hold fewer if any two were
    // the same.
    EXPECT_EQ(pictures.size(), 6u);
}

int runDataMaker(const std::string& arguments) {
    // The arguments go to the shell unquoted, so paths in them must have no spaces. Error output
    // is dropped because several tests provoke failures. What comes back is the raw status of
    // system(), which is not the plain exit code on Linux, so callers compare it with 0 only.
    const std::string command = std::string("\"") + DATA_MAKER + "\" " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

Bytes readFile(const fs::path& path) {
    // A file that cannot be opened yields an empty result and no error, so callers check the size
    // before they index into the bytes.
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The demo set as the command writes it, once a process: the cases that
// read it leave it as it is. Removed when the process that wrote it ends.
struct CommandDemo {
    fs::path folder = processTempPath("data_maker_demo");
    int status = -1;
    // Remembers which process made the folder. A child forked from the test process inherits this
    // object, and without the comparison in the destructor its exit could delete the folder while
    // the parent still reads it.
    pid_t writer = getpid();

    // Clears what an earlier run may have left, so that old files cannot pass for new ones. The
    // status is kept and not checked here, because a fatal gtest assertion cannot be used in a
    // constructor; each test asserts it first.
    CommandDemo() {
        fs::remove_all(folder);
        status = runDataMaker("demo " + folder.string());
    }
    ~CommandDemo() {
        // The overload with an error code does not throw on a failed removal, which inside a
        // destructor would end the process.
        std::error_code ignored;
        if (getpid() == writer) fs::remove_all(folder, ignored);
    }
};

// The static is built on the first call, so the command runs once however many tests ask for the
// set, and not at all when none of the selected ones does.
const CommandDemo& commandDemo() {
    static const CommandDemo demo;
    return demo;
}

// Gives each command test an empty folder of its own in dir. The shared demo set lives elsewhere
// and is untouched by TearDown, so tests should write to dir and only read the other.
class DataMakerCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cases may run at once in separate processes: each has a folder of its own.
        dir = processTempPath("data_maker_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(DataMakerCommandTest, ConvertsAFontToFnt1) {
    const fs::path out = dir / "6x13.fnt";
    ASSERT_EQ(runDataMaker("font /usr/share/fonts/X11/misc/6x13.pcf.gz " + out.string() + " --first 31 --last 127"), 0);
    const Bytes font = readFile(out);
    ASSERT_GE(font.size(), 36u);
    EXPECT_EQ(std::string(font.begin(), font.begin() + 4), "FNT1");
    EXPECT_EQ(u16At(font, 18), 31);
    EXPECT_EQ(u16At(font, 20), 127);
    // The glyph bits are the last part of the file: 31 to 127 are 97 codes of 13 rows, one byte
    // per row because the advance is 6. The size therefore has to be their offset plus 97 x 13.
    const uint32_t glyphBits = u32At(font, 32);
    EXPECT_EQ(font.size(), glyphBits + 97u * 13u);

    // Three uses that must end with a nonzero status: a source that does not exist, a last code of
    // 300, and no arguments at all.
    EXPECT_NE(runDataMaker("font " + (dir / "missing.pcf").string() + " " + out.string()), 0);
    EXPECT_NE(runDataMaker("font /usr/share/fonts/X11/misc/6x13.pcf.gz " + out.string() + " --last 300"), 0);
    EXPECT_NE(runDataMaker("font"), 0);
}

TEST_F(DataMakerCommandTest, MakesPcxPicturesOfBothDepths) {
    // Three pixels, red, green and red: an odd width for the line length, and a repeated colour
    // that must share one palette entry.
    const std::string ppm = "P6\n3 1\n255\n";
    Bytes picture(ppm.begin(), ppm.end());
    for (uint8_t b : {255, 0, 0, 0, 255, 0, 255, 0, 0}) picture.push_back(b);
    std::ofstream(dir / "in.ppm", std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));

    ASSERT_EQ(runDataMaker("pcx " + (dir / "in.ppm").string() + " " + (dir / "24.pcx").string()), 0);
    const Bytes deep = readFile(dir / "24.pcx");
    ASSERT_GT(deep.size(), size_t(kPcxHeaderSize));
    EXPECT_EQ(deep[3], 24);
    // Red is stored as 0, 0, 255. The row is expected to have exactly 9 bytes, so an odd 24-bit
    // line is not padded, whereas the 8-bit line below gets a fourth byte.
    EXPECT_EQ(decodePcx(deep)[0], (Bytes{0, 0, 255, 0, 255, 0, 0, 0, 255}));

    ASSERT_EQ(runDataMaker("pcx " + (dir / "in.ppm").string() + " " + (dir / "8.pcx").string() + " --depth 8"), 0);
    const Bytes flat = readFile(dir / "8.pcx");
    EXPECT_EQ(flat[3], 8);
    // The third pixel takes index 0 again, as it has the first one's colour, and the final 0 is
    // padding. The palette therefore starts with red and then green.
    EXPECT_EQ(decodePcx(Bytes(flat.begin(), flat.end() - 769))[0], (Bytes{0, 1, 0, 0}));
    EXPECT_EQ(Bytes(flat.end() - 768, flat.end() - 762), (Bytes{255, 0, 0, 0, 255, 0}));

    EXPECT_NE(runDataMaker("pcx " + (dir / "in.ppm").string() + " " + (dir / "x.pcx").string() + " --depth 16"), 0);
    EXPECT_NE(runDataMaker("pcx " + (dir / "none.ppm").string() + " " + (dir / "x.pcx").string()), 0);
}

TEST_F(DataMakerCommandTest, WritesTheDemoDataSet) {
    const fs::path demo = commandDemo().folder;
    ASSERT_EQ(commandDemo().status, 0);

    struct FontCase {
        const char* file;
        uint16_t advance, height;
    };
    for (const FontCase& c :
         {FontCase{"system72.fnt", 6, 13}, FontCase{"6x10.fnt", 6, 10}, FontCase{"chicago.fnt", 7, 9}}) {
        const Bytes font = readFile(demo / c.file);
        ASSERT_GE(font.size(), 36u) << c.file;
        EXPECT_EQ(std::string(font.begin(), font.begin() + 4), "FNT1") << c.file;
        EXPECT_EQ(u16At(font, 6), c.advance) << c.file;
        EXPECT_EQ(u16At(font, 8), c.height) << c.file;
        EXPECT_EQ(u16At(font, 18), 32) << c.file;
        EXPECT_EQ(u16At(font, 20), 126) << c.file;
        // Codes 32 to 126 are 95 glyphs, and advances of 6 and 7 fit one byte per row, so the bits
        // take 95 x height.
        EXPECT_EQ(font.size(), u32At(font, 32) + 95u * c.height) << c.file;
    }

    // "BTNS" first, its six pictures in one page; then "TOOL" without items;
    // then "ICON", the programs' icon in a page of its own.
    const Bytes index = readFile(demo / "system.ndx");
    // Two pages are expected for three sections, because a section without items gets no page.
    // Section entries are 8 bytes each from offset 8, with the page number first and the tag 4
    // bytes later; the fourth tag, at 36, is 0 because that place is unused.
    ASSERT_EQ(index.size(), size_t(archivePageOffset(kArchiveDefaultOrder, 2)));
    EXPECT_EQ(u16At(index, 0), kArchiveDefaultOrder);
    EXPECT_EQ(u16At(index, 8), 0);
    EXPECT_EQ(u32At(index, 12), archiveTag("BTNS"));
    EXPECT_EQ(u16At(index, 16), kArchiveNoPage);
    EXPECT_EQ(u32At(index, 20), archiveTag("TOOL"));
    EXPECT_EQ(u32At(index, 28), archiveTag("ICON"));
    EXPECT_EQ(u32At(index, 36), 0u);
    // A page begins with its number of items, followed by their ids at two bytes each.
    const size_t page = kArchiveIndexHeaderSize;
    ASSERT_EQ(u16At(index, page), 6);
    std::vector<uint16_t> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(u16At(index, page + 2 + 2 * i));
    EXPECT_EQ(ids, (std::vector<uint16_t>{128, 129, 132, 133, 136, 137}));
    const Bytes data = readFile(demo / "system.dat");
    // A stored picture is 2 + 12 bytes ahead of its pixels, one byte per pixel for the buttons and
    // three for the icon. Adding a header per item and one for the file must give the exact size,
    // so gaps or leftover items would show.
    const size_t item = 2 + 12 + size_t(kDemoBarButtonWidth) * kDemoBarButtonHeight;
    const size_t icon = 2 + 12 + size_t(kProgramIconSide) * kProgramIconSide * 3;
    EXPECT_EQ(data.size(),
              size_t(kArchiveDataHeaderSize) + 6 * (kArchiveItemHeaderSize + item) + kArchiveItemHeaderSize + icon);

    // The tile: 64 x 64 at 8 bits, its rows and palette as drawn.
    const Bytes tile = readFile(demo / "tile.pcx");
    ASSERT_GT(tile.size(), size_t(kPcxHeaderSize + 769));
    EXPECT_EQ(tile[3], 8);
    EXPECT_EQ(u16At(tile, 8), kDemoTileSize - 1);
    EXPECT_EQ(u16At(tile, 10), kDemoTileSize - 1);
    EXPECT_EQ(tile[tile.size() - 769], 12);
    const std::array<uint8_t, 768> palette = demoPalette();
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), tile.end() - 768));
    const std::vector<Bytes> rows = decodePcx(Bytes(tile.begin(), tile.end() - 769));
    const std::vector<uint8_t> drawn = demoTile();
    // A row of 64 pixels is even and gets no padding, so decoded rows can be compared with the
    // drawn ones as they are.
    ASSERT_EQ(rows.size(), size_t(kDemoTileSize));
    for (int32_t y = 0; y < kDemoTileSize; ++y) {
        EXPECT_EQ(rows[y], Bytes(drawn.begin() + y * kDemoTileSize, drawn.begin() + (y + 1) * kDemoTileSize)) << y;
    }

    // A folder without fonts and a missing target folder must both be reported as failure.
    EXPECT_NE(runDataMaker("demo " + (dir / "other").string() + " --fonts " + (dir / "nofonts").string()), 0);
    EXPECT_NE(runDataMaker("demo"), 0);
}

// A picture's pixels row by row; empty when it did not load as 8 bits.
Bytes pictureIndices(const PixMap& picture) {
    Bytes out;
    // Both the picture's image and the block within it may be absent after a failed load. Callers
    // then see a size of 0 and not their width x height.
    if (!picture.image || !picture.image->image || picture.image->image->bitsPerPixel != 8) return out;
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x) out.push_back(*picture.image->PixelAddress(x, y));
    return out;
}

TEST_F(DataMakerCommandTest, WritesTheGamesArchivesAndFontsInItsDataFolder) {
    const fs::path demo = commandDemo().folder;
    ASSERT_EQ(commandDemo().status, 0);

    // Each archive holds every section the game looks up, in the order it
    // looks them up, and nothing is found for a picture set of the other
    // archive (the advisor's sets follow in the game archive).
    const struct {
        const char* base;
        std::vector<const char*> tags;
        const char* absent;
    } archives[] = {
        {"data/halvren",
         {"HV24", "HV48", "O241", "O242", "O243", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN", "MKNE", "MSKE", "MKSE",
          "MSKS", "MKSW", "MSKW", "MKNW", "SNDS", "FONT"},
         "HV64"},
        {"data/halv24",
         {"HV64", "HV24", "O241", "O242", "O243", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN",
          "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW", "SNDS", "ADVS", "FONT"},
         "HV48"},
    };
    for (const auto& a : archives) {
        GwResourceFile archive((demo / a.base).c_str());
        ASSERT_TRUE(archive.IsOpen()) << a.base;
        // The position of a section is compared too, so sections written in another order fail
        // even if none is missing. Names are given without an extension, as an archive is a pair
        // of files.
        for (size_t i = 0; i < a.tags.size(); ++i) EXPECT_EQ(archive.FindSection(a.tags[i]), int32_t(i)) << a.tags[i];
        EXPECT_EQ(archive.FindSection(a.absent), -1) << a.base;
    }
    // The player's own archive is optional and not part of the set.
    EXPECT_FALSE(fs::exists(demo / "usr"));

    // The text window's strips, 226 x 17 at 8 bits, drawn opaque: up arrows
    // at 2301 to 2308 and down arrows at 2309 to 2316, much hidden first and
    // a hollow arrow (no black ink) for nothing hidden, each in two phases.
    GwResourceFile game((demo / "data/halvren").c_str());
    const int32_t dobs = game.FindSection("DOBS");
    std::set<Bytes> strips;
    for (uint16_t id = 2301; id <= 2316; ++id) {
        const PixMap strip(&game, dobs, id);
        ASSERT_EQ(strip.Width(), 226) << id;
        ASSERT_EQ(strip.Height(), 17) << id;
        const Bytes pixels = pictureIndices(strip);
        ASSERT_EQ(pixels.size(), size_t(226 * 17)) << id;
        strips.insert(pixels);
        // These strips are drawn opaque, so a pixel of the key colour would be wrong anywhere in
        // them.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kDemoKey), 0) << id;

        std::vector<int32_t> inkRows;  // black pixels in each row that has some
        for (int32_t y = 0; y < 17; ++y) {
            const auto row = pixels.begin() + y * 226;
            const auto ink = int32_t(std::count(row, row + 226, kDemoBlack));
            if (ink > 0) inkRows.push_back(ink);
        }
        // Each direction has eight ids, two per state. The last two, remainders 6 and 7, are the
        // hollow arrows: 2307 and 2308 for up, 2315 and 2316 for down.
        const bool up = id <= 2308, nothingHidden = (id - 2301) % 8 >= 6;
        if (nothingHidden) {
            EXPECT_TRUE(inkRows.empty()) << id;
            continue;
        }
        // Only rows with black ink were collected, so the first and last entries are the
        // arrowhead's top and bottom. At least two are needed to tell which way it narrows.
        ASSERT_GE(inkRows.size(), 2u) << id;
        // An arrowhead narrows towards its point.
        if (up) {
            EXPECT_LT(inkRows.front(), inkRows.back()) << id;
        } else {
            EXPECT_GT(inkRows.front(), inkRows.back()) << id;
        }
    }
    EXPECT_EQ(strips.size(), 16u);

    // The page under the text: everything below the upper strip, and the
    // text's back colour wherever text goes.
    const PixMap page(&game, dobs, 2317);
    ASSERT_EQ(page.Width(), 226);
    ASSERT_EQ(page.Height(), 133);
    const Bytes pagePixels = pictureIndices(page);
    ASSERT_EQ(pagePixels.size(), size_t(226 * 133));
    // Checks columns 13 to 222 of rows 0 to 114, where text goes. What is drawn outside that area
    // is left open here.
    for (int32_t y = 0; y < 115; ++y)
        for (int32_t x = 13; x < 223; ++x) ASSERT_EQ(pagePixels[size_t(y) * 226 + x], kDemoLight) << x << "," << y;

    // Three text sizes, each a whole FNT1 font of codes 32 to 126.
    std::vector<uint16_t> heights;
    for (const char* file : {"data/small.fnt", "data/medium.fnt", "data/large.fnt"}) {
        const Bytes font = readFile(demo / file);
        ASSERT_GE(font.size(), 36u) << file;
        EXPECT_EQ(std::string(font.begin(), font.begin() + 4), "FNT1") << file;
        EXPECT_EQ(u16At(font, 18), 32) << file;
        EXPECT_EQ(u16At(font, 20), 126) << file;
        // Rounds the advance up to whole bytes, since these fonts may be wider than 8 pixels: an
        // advance of 9 gives 16 / 8 = 2.
        const uint32_t rowBytes = (u16At(font, 6) + 7u) / 8u;
        EXPECT_EQ(font.size(), u32At(font, 32) + 95u * u16At(font, 8) * rowBytes) << file;
        heights.push_back(u16At(font, 8));
    }
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_LT(heights[1], heights[2]);
}

// The catalogue as the game unscrambles it: byte i XOR (i mod 256), a
// terminator where that gives 0x3C, otherwise that minus 0x32.
std::vector<std::string> unscrambleCatalogue(const Bytes& file) {
    // Begins with one open entry, and each terminator opens the next. After the final terminator
    // an empty entry is left over, which is removed at the end.
    std::vector<std::string> entries(1);
    for (size_t i = 0; i < file.size(); ++i) {
        // The position is cut to 8 bits, so the pattern repeats after 256 bytes. 'A' is 0x41 +
        // 0x32 = 0x73: at position 0 it is stored as 0x73 and at 257, where the mask is 1, as
        // 0x72.
        const uint8_t plain = uint8_t(file[i] ^ uint8_t(i));
        if (plain == 0x3C)
            entries.emplace_back();
        else
            entries.back().push_back(char(uint8_t(plain - 0x32)));
    }
    if (entries.back().empty()) entries.pop_back();
    return entries;
}

TEST_F(DataMakerCommandTest, WritesTheMessageCatalogueScrambledWithItsColourList) {
    fs::create_directories(dir / "data");
    std::string error;
    // Calls the writer directly on this test's own folder, so the result does not depend on the
    // command or the shared demo set.
    ASSERT_TRUE(writeCatalogueFiles(dir.string(), &error)) << error;

    const std::vector<std::string> messages = unscrambleCatalogue(readFile(dir / "data/moo.enc"));
    ASSERT_EQ(messages.size(), demoMessages().size());
    std::string placeholders, colourList;
    for (size_t i = 0; i < messages.size(); ++i) {
        std::string expected;
        ASSERT_TRUE(catalogueEntryFromSource(demoMessages()[i].text, &expected, &error)) << error;
        EXPECT_EQ(messages[i], expected);
        // 0x80 marks a placeholder and the letter after it says which one. The letters are
        // gathered over the whole catalogue, as the demo messages together must use C, N and O at
        // least once.
        for (size_t at = messages[i].find('\x80'); at != std::string::npos; at = messages[i].find('\x80', at + 1))
            placeholders += messages[i][at + 1];
        // The colour file has one number per message in the same order, each line ended by
        // carriage return and line feed. It is compared as a whole, so an extra or missing line
        // fails.
        colourList += std::to_string(demoMessages()[i].colourNumber) + "\r\n";
    }
    for (char letter : {'C', 'N', 'O'}) EXPECT_NE(placeholders.find(letter), std::string::npos) << letter;
    const Bytes colours = readFile(dir / "data/moo.col");
    EXPECT_EQ(std::string(colours.begin(), colours.end()), colourList);
    const std::vector<std::string> objects = unscrambleCatalogue(readFile(dir / "data/ooo.enc"));
    EXPECT_EQ(objects, std::vector<std::string>(demoObjectNames().begin(), demoObjectNames().end()));
    const std::vector<std::string> creatures = unscrambleCatalogue(readFile(dir / "data/coo.enc"));
    EXPECT_EQ(creatures, std::vector<std::string>(demoCreatureNames().begin(), demoCreatureNames().end()));

    // What the game could not read back is refused.
    Bytes file;
    // A line break is 0x0A, and 0x0A + 0x32 is 0x3C, the terminator itself: such a message would
    // come back as two entries.
    EXPECT_FALSE(scrambleCatalogue({"two\nlines"}, &file, &error));
    // The length is given because a plain literal would end at the zero byte, leaving "nul", which
    // has nothing to refuse.
    EXPECT_FALSE(scrambleCatalogue({std::string("nul\0in", 6)}, &file, &error));
    // 255 entries are the most a catalogue takes; the next line shows that the limit itself is
    // still accepted.
    EXPECT_FALSE(scrambleCatalogue(std::vector<std::string>(256, "x"), &file, &error));
    EXPECT_TRUE(scrambleCatalogue(std::vector<std::string>(255, "x"), &file, &error));
    std::string entry;
    // An unknown letter, a brace without its partner, a byte above ASCII and a control character
    // are each refused.
    for (const char* source : {"{X} odd", "open {C", "close }", "high \xe9", "tab\t"})
        EXPECT_FALSE(catalogueEntryFromSource(source, &entry, &error)) << source;
    ASSERT_TRUE(catalogueEntryFromSource("{N} sees {O}", &entry, &error));
    // The literal works because N and O are not hexadecimal digits. With C the compiler would read
    // on past \x80, so such a text must be split into two literals.
    EXPECT_EQ(entry, "\x80N sees \x80O");
}

// Each byte carries seven bits, and its top bit says that more follow. 0x80 is 1 x 128 + 0, hence
// 0x81, 0x00. The cases stand on both sides of a change in length and end with 0x0FFFFFFF, the
// largest number four bytes can hold.
TEST(SoundWritersTest, MidiNumbersTakeSevenBitsAByteMostSignificantFirst) {
    const struct {
        uint32_t value;
        Bytes code;
    } cases[] = {
        {0, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x2000, {0xC0, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        Bytes code;
        appendMidiNumber(c.value, code);
        EXPECT_EQ(code, c.code) << c.value;
    }
}

TEST(SoundWritersTest, ARepeatedNoteEndsBeforeItStartsAgain) {
    MidiTune tune;
    tune.programs = {73};
    // The first note sounds from tick 0 for 48 ticks and the second starts at 48 with the same
    // key. Both events fall on one tick, and if the start were written first, the first note's end
    // would cut the second short. The third has no length and must leave no trace.
    tune.notes = {{0, 48, 0, 60, 100}, {48, 48, 0, 60, 100}, {0, 0, 0, 64, 100}};
    // The track length of 30 is the sum of its events: 7 for the tempo, 3 for the program, 8 for
    // each of the two notes and 4 for the end. The delta 0x30 is the 48 ticks a note lasts.
    const Bytes expected = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,  // format 0, one track, 96 ticks a quarter
        'M', 'T', 'r', 'k', 0, 0, 0, 30,                     //
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,           // 500000 microseconds a quarter
        0x00, 0xC0, 73,                                      // the flute on channel 0
        0x00, 0x90, 60, 100, 0x30, 0x80, 60, 64,             // the first note; the empty one is not written
        0x00, 0x90, 60, 100, 0x30, 0x80, 60, 64,             // the second, after the first has ended
        0x00, 0xFF, 0x2F, 0x00,                              // end of track
    };
    EXPECT_EQ(encodeMidi(tune), expected);
}

TEST(SoundWritersTest, WaveImagesHaveTheSamplePlayersHeader) {
    const Bytes image = encodeWave({1000, -1000, 3}, 22050);
    ASSERT_EQ(image.size(), kWaveHeaderBytes + 6);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
    // The size field leaves out the first 8 bytes of the file. Three samples of two bytes follow a
    // header of 44, so it holds 50 - 8 = 42.
    EXPECT_EQ(u32At(image, 4), image.size() - 8);
    EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32At(image, 16), 16u);
    EXPECT_EQ(u16At(image, 20), 1) << "PCM";
    EXPECT_EQ(u16At(image, 22), 1) << "mono";
    EXPECT_EQ(u32At(image, 24), 22050u);
    // Bytes per second: 22050 samples of 2 bytes. The frame size of 2 checked below must agree
    // with it.
    EXPECT_EQ(u32At(image, 28), 44100u);
    EXPECT_EQ(u16At(image, 32), 2);
    EXPECT_EQ(u16At(image, 34), 16);
    EXPECT_EQ(std::string(image.begin() + 36, image.begin() + 40), "data");
    EXPECT_EQ(u32At(image, 40), 6u);
    EXPECT_EQ(int16_t(u16At(image, 44)), 1000);
    EXPECT_EQ(int16_t(u16At(image, 46)), -1000);
}

// The seconds a one-track MIDI file plays, walking its events; -1 when they
// do not parse as the maker writes them.
double midiSeconds(const Bytes& file, int32_t* notes) {
    if (file.size() < 22 || std::string(file.begin(), file.begin() + 4) != "MThd") return -1;
    const uint32_t ticksPerQuarter = uint32_t(file[12] << 8 | file[13]);
    // Starts after 14 bytes of file header and 4 of track tag, most significant byte first. It
    // must cover exactly what follows the first 22 bytes, so a second track or trailing bytes
    // count as an error.
    const uint32_t length = uint32_t(file[18]) << 24 | file[19] << 16 | file[20] << 8 | file[21];
    if (std::string(file.begin() + 14, file.begin() + 18) != "MTrk" || length != file.size() - 22) return -1;
    // Until a tempo event arrives, MIDI assumes half a second per quarter. With 96 ticks a quarter
    // that is about 0.0052 seconds a tick.
    double seconds = 0, secondsPerTick = 0.5 / ticksPerQuarter;
    *notes = 0;
    for (size_t at = 22; at < file.size();) {
        uint32_t delta = 0;
        // Undoes appendMidiNumber: seven bits are added per byte, and the loop goes on while the
        // byte just read has its top bit set. 0x81, 0x00 gives 1 x 128 + 0 = 128.
        do delta = delta << 7 | (file[at] & 0x7F);
        while (file[at++] & 0x80);
        // The waiting time is added before the event is looked at, because a tempo event changes
        // the length of the ticks after it and not of those before.
        seconds += delta * secondsPerTick;
        const uint8_t status = file[at++];
        if (status == 0xFF) {
            const uint8_t type = file[at++], size = file[at++];
            // The end mark has no data and must be the last thing in the file, otherwise the walk
            // is a failure.
            if (type == 0x2F) return at == file.size() ? seconds : -1;
            if (type == 0x51) secondsPerTick = (file[at] << 16 | file[at + 1] << 8 | file[at + 2]) / 1e6 / ticksPerQuarter;
            at += size;
        } else if ((status & 0xF0) == 0xC0) {
            at += 1;
        } else if ((status & 0xE0) == 0x80) {
            *notes += (status & 0xF0) == 0x90;
            // Note end and note start, 0x8n and 0x9n, both carry a key and a velocity. Only starts
            // are counted as notes.
            at += 2;
        } else {
            // A status byte must be written for each event. The shortened form of MIDI, which
            // leaves out a repeated status, ends up here.
            return -1;
        }
    }
    // Reached when the data runs out with no end mark.
    return -1;
}

TEST_F(DataMakerCommandTest, WritesTheDemoSoundsAndAreaMusic) {
    const fs::path demo = commandDemo().folder;
    ASSERT_EQ(commandDemo().status, 0);

    // Each sample is a 16-bit mono wave at 22050 Hz that is not silent; the
    // bell is only in the 24-bit archive, the others only in the 8-bit one.
    GwResourceFile game((demo / "data/halvren").c_str()), pictures24((demo / "data/halv24").c_str());
    const int32_t sounds = game.FindSection("SNDS"), sounds24 = pictures24.FindSection("SNDS");
    std::vector<uint16_t> ids(kDemoSounds8.begin(), kDemoSounds8.end());
    ids.push_back(kDemoBellSound);
    for (uint16_t id : ids) {
        const bool only24 = id == kDemoBellSound;
        GwResourceFile& archive = only24 ? pictures24 : game;
        const int32_t section = only24 ? sounds24 : sounds;
        // Looks in the archive that should not have the sound: a size of 0 means it is absent
        // there.
        EXPECT_EQ((only24 ? game : pictures24).ItemSize(id, only24 ? sounds : sounds24), 0u) << id;
        Bytes image(archive.ItemSize(id, section));
        ASSERT_GT(image.size(), size_t(kWaveHeaderBytes)) << id;
        ASSERT_EQ(archive.ReadItem(id, image.data(), uint32_t(image.size()), section), image.size()) << id;
        // The stored bytes are compared with the sound made afresh in this process, so the maker
        // must give the same samples on each run and draw on nothing random or dependent on time.
        EXPECT_EQ(image, demoSound(id)) << id;
        EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF") << id;
        EXPECT_EQ(u16At(image, 22), 1) << id;
        EXPECT_EQ(u32At(image, 24), kDemoSoundRate) << id;
        EXPECT_EQ(u16At(image, 34), 16) << id;
        EXPECT_EQ(u32At(image, 40), image.size() - kWaveHeaderBytes) << id;
        // Samples are widened to 32 bits before taking the absolute value, since -32768 has no
        // positive counterpart in 16 bits.
        int32_t loudest = 0;
        for (size_t at = kWaveHeaderBytes; at + 1 < image.size(); at += 2)
            loudest = std::max(loudest, std::abs(int32_t(int16_t(u16At(image, at)))));
        EXPECT_GT(loudest, 3000) << id;
        // Exactly one sound may exceed 100000 bytes. At 44100 bytes a second that is a little
        // under 2.3 seconds.
        EXPECT_EQ(image.size() > 100000, id == kDemoLongSound) << id;
    }

    // A short piece for each kind of area, each its own, in the run folder's "music".
    std::set<Bytes> pieces;
    for (const char* name : {"town", "dungeon", "fight", "forest"}) {
        const Bytes file = readFile(demo / "music" / (std::string(name) + ".mid"));
        int32_t notes = 0;
        const double seconds = midiSeconds(file, &notes);
        // A file that does not parse gives -1 and fails this bound, so it needs no check of its
        // own.
        EXPECT_GT(seconds, 4.0) << name;
        EXPECT_LT(seconds, 30.0) << name;
        EXPECT_GE(notes, 16) << name;
        pieces.insert(file);
    }
    EXPECT_EQ(pieces.size(), 4u);
}

// The picture item of the archive's set, as stored.
Bytes storedItem(GwResourceFile& archive, const char* tag, uint16_t id) {
    const int32_t section = archive.FindSection(tag);
    Bytes item(archive.ItemSize(id, section));
    // A read that comes up short is turned into an empty result, so callers need to test for
    // emptiness only. The bytes are returned as stored, still scrambled for those sets that are.
    if (!item.empty() && archive.ReadItem(id, item.data(), uint32_t(item.size()), section) != item.size()) item.clear();
    return item;
}

TEST_F(DataMakerCommandTest, WritesEveryPictureSetTheIconCachesReadScrambledWhereTheGameExpectsIt) {
    fs::create_directories(dir / "data");
    std::string error;
    ASSERT_TRUE(writeGameArchives(dir.string(), &error)) << error;
    GwResourceFile game((dir / "data/halvren").c_str());
    GwResourceFile deep((dir / "data/halv24").c_str());

    // kOpaque pictures may hold no see-through pixel. kBoth pictures need some of each, so one
    // that is entirely see-through or entirely solid fails.
    enum Look { kOpaque, kBoth };
    struct Case {
        const char* set8;
        const char* set24;
        uint16_t id;
        int32_t side8, side24;
        Look look;
    };
    // Ground pictures have a set for each size, "HV48" and "HV64". Creatures and objects keep side
    // 24 in both archives, while the animations and edge masks added below use one tag for both
    // sizes, 48 and 64 pixels.
    std::vector<Case> cases = {
        {"HV48", "HV64", kIconGrass, 48, 64, kOpaque}, {"HV48", "HV64", kIconFlagstones, 48, 64, kOpaque},
        {"HV48", "HV64", kIconWater, 48, 64, kOpaque}, {"HV48", "HV64", kIconSand, 48, 64, kOpaque},
        {"HV48", "HV64", kIconWall, 48, 64, kOpaque},  {"HV48", "HV64", kIconBlank, 48, 64, kOpaque},
        {"HV48", "HV64", kIconTree, 48, 64, kBoth},    {"HV48", "HV64", kIconBoulder, 48, 64, kBoth},
        {"HV48", "HV64", kIconChest, 48, 64, kBoth},   {"HV24", "HV24", kIconRat, 24, 24, kBoth},
        {"HV24", "HV24", kIconWolf, 24, 24, kBoth},    {"HV24", "HV24", kIconGoblin, 24, 24, kBoth},
        {"O241", "O241", kIconPotion, 24, 24, kBoth},  {"O242", "O242", kIconSword, 24, 24, kBoth},
        {"O243", "O243", kIconShield, 24, 24, kBoth},
    };
    // Frames of an animation have consecutive ids, so each is tested as a picture in its own right
    // and a missing frame is named by its id.
    for (int32_t f = 0; f < kIconFrames; ++f) {
        cases.push_back({"OAN1", "OAN1", uint16_t(kIconTorchFirst + f), 48, 64, kBoth});
        cases.push_back({"OAN2", "OAN2", uint16_t(kIconFountainFirst + f), 48, 64, kBoth});
        cases.push_back({"OAN3", "OAN3", uint16_t(kIconBannerFirst + f), 48, 64, kBoth});
    }
    for (const char* mask : kEdgeMaskSets) cases.push_back({mask, mask, kIconWall, 48, 64, kBoth});

    for (const Case& c : cases) {
        const std::string name = std::string(c.set24) + " " + std::to_string(c.id);
        // Each case is read twice, from the 8-bit archive by its set8 tag and from the 24-bit one
        // by its set24 tag.
        for (const bool deeper : {false, true}) {
            Bytes item = storedItem(deeper ? deep : game, deeper ? c.set24 : c.set8, c.id);
            ASSERT_FALSE(item.empty()) << name << (deeper ? " at 24 bits" : " at 8 bits");
            const std::string set = deeper ? c.set24 : c.set8;
            // The game's own stream reveals the pictures of these three sets.
            if (deeper && (set == "HV64" || set == "OAN2" || set == "OAN3")) {
                const Bytes stored = item;
                // Works in place and takes the picture's id, so the same id must be used for
                // writing and reading. The check below only shows that the bytes changed; that
                // they changed into a picture follows from the sizes tested afterwards.
                descrambleIconItem(item.data(), uint32_t(item.size()), c.id);
                EXPECT_NE(Bytes(stored.begin(), stored.begin() + 6), Bytes(item.begin(), item.begin() + 6)) << name;
            }
            const ImageBlock* block = pictureInItem(item.data(), item.size());
            ASSERT_NE(block, nullptr) << name;
            const int32_t side = deeper ? c.side24 : c.side8;
            EXPECT_EQ(block->width, side) << name;
            EXPECT_EQ(block->height, side) << name;
            EXPECT_EQ(block->bitsPerPixel, deeper ? 24 : 8) << name;
            size_t seeThrough = 0;
            // Skips the 14 bytes ahead of the pixels. The rows follow each other without padding,
            // so one running index covers the picture.
            const uint8_t* pixels = item.data() + 14;
            for (int32_t i = 0; i < side * side; ++i) {
                // At 24 bits the see-through colour is 1, 1, 1, the same colour the palette has at
                // kDemoKey. Pure black, 0, 0, 0, therefore counts as solid.
                seeThrough += deeper ? pixels[3 * i] == 1 && pixels[3 * i + 1] == 1 && pixels[3 * i + 2] == 1
                                     : pixels[i] == kDemoKey;
            }
            if (c.look == kOpaque) {
                EXPECT_EQ(seeThrough, 0u) << name;
            } else {
                EXPECT_GT(seeThrough, 0u) << name;
                EXPECT_LT(seeThrough, size_t(side * side)) << name;
            }
        }
    }
    // The 24-bit archive's first section holds the blank picture, black.
    EXPECT_EQ(deep.FindSection("HV64"), 0);
    Bytes blank = storedItem(deep, "HV64", kIconBlank);
    descrambleIconItem(blank.data(), uint32_t(blank.size()), kIconBlank);
    // 64 x 64 x 3 = 12288 zero bytes: real black and not the see-through colour, in keeping with
    // the opaque look the table asks of this picture.
    EXPECT_EQ(Bytes(blank.begin() + 14, blank.end()), Bytes(64 * 64 * 3, 0));
    // One 8-bit picture has no 24-bit twin.
    EXPECT_GT(game.ItemSizeByTag(kIconMushrooms, "HV48"), 0u);
    EXPECT_EQ(deep.ItemSizeByTag(kIconMushrooms, "HV64"), 0u);
}

}  // namespace

namespace {

// The run folder's pictures as the game opens them: plain names, read with
// the graphics library, their palette the tile's.
TEST_F(DataMakerCommandTest, WritesTheMainBoardAndStartPicturesInTheTilesPalette) {
    const fs::path demo = commandDemo().folder;
    ASSERT_EQ(commandDemo().status, 0);

    uint8_t header[kPcxHeaderSize];
    // Palettes are compared as the graphics library returns them, in its own 16-bit form, so the
    // test needs no assumption about how it scales the bytes.
    std::array<uint16_t, 768> tilePalette{};
    ASSERT_EQ(gwgxReadPCXInfo((demo / "tile.pcx").c_str(), header, tilePalette.data()), 1);
    const std::array<uint8_t, 768> palette = demoPalette();
    const struct {
        const char* file;
        int32_t width, height;
    } files[] = {{"nmarble2.pcx", 800, 603}, {"halvren.pcx", 640, 480}};
    std::map<std::string, std::vector<Bytes>> rowsOf;
    for (const auto& f : files) {
        std::array<uint16_t, 768> read{};
        ASSERT_EQ(gwgxReadPCXInfo((demo / f.file).c_str(), header, read.data()), 1) << f.file;
        EXPECT_EQ(read, tilePalette) << f.file;
        EXPECT_EQ(header[3], 8) << f.file;
        EXPECT_EQ(header[65], 1) << f.file;
        EXPECT_EQ(u16At(Bytes(header, header + kPcxHeaderSize), 8) + 1, f.width) << f.file;
        EXPECT_EQ(u16At(Bytes(header, header + kPcxHeaderSize), 10) + 1, f.height) << f.file;
        const Bytes file = readFile(demo / f.file);
        std::vector<Bytes> rows = decodePcx(Bytes(file.begin(), file.end() - 769));
        ASSERT_EQ(rows.size(), size_t(f.height)) << f.file;
        for (Bytes& row : rows) {
            ASSERT_GE(row.size(), size_t(f.width)) << f.file;
            // Cuts off whatever the line holds beyond the picture's width, so that the count of
            // key pixels and the later colour checks see real pixels only.
            row.resize(size_t(f.width));
            EXPECT_EQ(std::count(row.begin(), row.end(), kDemoKey), 0) << f.file;
        }
        rowsOf[f.file] = rows;
    }

    // The board is grey stone, well apart from the text window's light page
    // and the widgets' faces, so that they stand out on it.
    const uint32_t page = colourAt(palette, kDemoLight), face = colourAt(palette, kDemoFace);
    // Reduces the board's 800 x 603 = 482400 pixels to its distinct palette entries. Each colour
    // on it must pass, however rare it is.
    std::set<uint8_t> boardColours;
    for (const Bytes& row : rowsOf["nmarble2.pcx"]) boardColours.insert(row.begin(), row.end());
    for (const uint8_t index : boardColours) {
        ASSERT_TRUE(inDemoRamp(index, kDemoGreyStone)) << int(index);
        EXPECT_GE(contrast(colourAt(palette, index), page), 1.6) << int(index);
        EXPECT_GE(contrast(colourAt(palette, index), face), 1.3) << int(index);
    }
    // The pairs drawn on the marble, measured against its average colour,
    // and the two that 63 serves elsewhere.
    std::array<uint64_t, 3> sum{};
    uint64_t pixels = 0;
    for (const Bytes& row : rowsOf["nmarble2.pcx"])
        for (const uint8_t index : row) {
            const uint32_t c = colourAt(palette, index);
            sum[0] += c >> 16;
            sum[1] += (c >> 8) & 0xFF;
            sum[2] += c & 0xFF;
            ++pixels;
        }
    ASSERT_GT(pixels, 0u);
    // The average of each channel over the whole board, rounded down. Names lie across many
    // differently shaded pixels, so this one colour stands for the stone behind them.
    const uint32_t marble = uint32_t(sum[0] / pixels) << 16 | uint32_t(sum[1] / pixels) << 8 | uint32_t(sum[2] / pixels);
    const auto entry = [&](int32_t index) { return colourAt(palette, index); };
    const struct {
        const char* use;
        uint32_t text, back;
        double least;
    } pairs[] = {
        {"attackable creatures' names", entry(kDemoMessageClass4), marble, 3},
        {"black on the small layout's lost-experience box", entry(kDemoBlack), entry(kDemoMessageClass4), 3},
        {"class-4 messages on the text window's page", entry(kDemoMessageClass4), entry(kDemoLight), 4.5},
        {"the trainer's, banker's and merchants' names", entry(kDemoTitleActive), marble, 4.5},
        {"other creatures' names and the panel's frames", entry(kDemoBlack), marble, 4.5},
        {"an attackable row's hover frame", entry(kDemoWhite), marble, 2},
    };
    for (const auto& p : pairs) EXPECT_GE(contrast(p.text, p.back), p.least) << p.use;
    // The start picture's name: light ink across the middle, on dark stone.
    const std::vector<Bytes>& card = rowsOf["halvren.pcx"];
    // Looks at the 100 rows from 140 to 239, which are 64000 pixels. More than an eighth, 8000,
    // must be light with a sum above 480, and more than a third, 21333, dark with a sum below 270;
    // pixels in between count for neither.
    int32_t light = 0, dark = 0;
    for (int32_t y = 140; y < 240; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const int32_t b = brightness(colourAt(palette, card[y][x]));
            light += b > 3 * 160;
            dark += b < 3 * 90;
        }
    EXPECT_GT(light, 640 * 100 / 8);
    EXPECT_GT(dark, 640 * 100 / 3);
}

// The merchant who talks has a portrait of her own in the conversation's
// set, not the banker's (the prompt's face, which the bank shows).
TEST_F(DataMakerCommandTest, TheMerchantHasAPortraitOfHerOwn) {
    const fs::path demo = commandDemo().folder;
    ASSERT_EQ(commandDemo().status, 0);
    GwResourceFile deep((demo / "data/halv24").c_str());
    const Bytes merchant = storedItem(deep, "ADVS", kMerchantPortrait);
    const Bytes banker = storedItem(deep, "ADVS", kDemoPromptFace);
    const ImageBlock* her = merchant.empty() ? nullptr : pictureInItem(merchant.data(), merchant.size());
    const ImageBlock* him = banker.empty() ? nullptr : pictureInItem(banker.data(), banker.size());
    ASSERT_NE(her, nullptr);
    ASSERT_NE(him, nullptr);
    EXPECT_EQ(her->bitsPerPixel, 24);
    // Equal sizes are asserted because one index is used for both pictures below.
    ASSERT_EQ(her->width, him->width);
    ASSERT_EQ(her->height, him->height);
    // Pixel by pixel: most of what shows of either differs, and she stands
    // out of a see-through ground as he does.
    const auto pixelAt = [](const Bytes& item, size_t i) {
        // The stored order is blue, green, red, so the packed value is not the usual 0xRRGGBB.
        // That does no harm here, as values are only compared with each other and with 0x010101,
        // which reads the same either way.
        const uint8_t* p = item.data() + 14 + 3 * i;
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    const size_t count = size_t(her->width) * size_t(her->height);
    size_t shown = 0, differing = 0, seeThrough = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = pixelAt(merchant, i), b = pixelAt(banker, i);
        seeThrough += a == 0x010101;
        // Ground that is see-through in both is left out, otherwise the shared empty area would
        // make two different portraits look alike. A pixel that only one of them draws counts as a
        // difference.
        if (a == 0x010101 && b == 0x010101) continue;
        ++shown;
        differing += a != b;
    }
    // Between an eighth and three quarters of the picture must be see-through, which rules out
    // both a solid rectangle and a nearly empty one.
    EXPECT_GT(seeThrough, count / 8);
    EXPECT_LT(seeThrough, count * 3 / 4);
    EXPECT_GT(differing, shown / 2);
}

// The pictures the main window, its command-line window and their buttons
// read, and the tooltip texts, where the game looks them up.
TEST_F(DataMakerCommandTest, WritesTheMainWindowsPicturesAndTooltips) {
    const fs::path demo = commandDemo().folder;
    ASSERT_EQ(commandDemo().status, 0);
    GwResourceFile game((demo / "data/halvren").c_str());
    GwResourceFile deep((demo / "data/halv24").c_str());
    GwResourceFile system((demo / "system").c_str());

    struct Size {
        int32_t width = 0, height = 0, bits = 0;
    };
    // A picture's size and depth; 0 x 0 when it is missing. Opaque 8-bit
    // pictures never hold the key colour; see-through counts 0x010101 pixels.
    auto sizeOf = [](GwResourceFile& archive, const char* tag, uint16_t id, size_t* seeThrough = nullptr) {
        Size size;
        const Bytes item = storedItem(archive, tag, id);
        const ImageBlock* block = item.empty() ? nullptr : pictureInItem(item.data(), item.size());
        if (!block) return size;
        size = {block->width, block->height, block->bitsPerPixel};
        // The count is optional and is set only once a picture was found. On a missing picture the
        // caller's own value stays, so callers should start it at 0.
        if (seeThrough) {
            *seeThrough = 0;
            const uint8_t* pixels = item.data() + 14;
            for (int32_t i = 0; i < size.width * size.height; ++i)
                *seeThrough += size.bits == 24 ? pixels[3 * i] == 1 && pixels[3 * i + 1] == 1 && pixels[3 * i + 2] == 1
                                               : pixels[i] == kDemoKey;
        }
        return size;
    };

    struct Case {
        const char* name;
        bool deeper;
        uint16_t id;
        bool pair;  // a button's two pictures, normal at id and pressed at id + 1
        int32_t bits;
        bool seeThrough;
    };
    const Case cases[] = {
        {"command window box", false, 2401, true, 8, false},
        {"command board", false, 2320, false, 8, false},
        {"Chat", false, 2209, true, 8, false},
        {"Yell", false, 2211, true, 8, false},
        {"Command", false, 2213, true, 8, false},
        {"two-column layout", false, 2403, true, 8, false},
        {"row layout", false, 2405, true, 8, false},
        {"sack", false, 1701, true, 8, false},
        {"pouch", false, 1703, true, 8, false},
        {"belt", false, 1705, true, 8, false},
        {"inventory", false, 1709, true, 8, false},
        {"right hand", false, 2201, false, 8, false},
        {"left hand", false, 2202, false, 8, false},
        {"large right hand", true, 2201, false, 24, false},
        {"large left hand", true, 2202, false, 24, false},
        {"sack tab", true, 1701, true, 24, true},
        {"pouch tab", true, 1705, true, 24, true},
        {"belt tab", true, 1709, true, 24, true},
        {"inventory tab", true, 1713, true, 24, true},
    };
    // Filled by the loop and read by name in the layout checks below. A name used there must match
    // one in the table, because the map returns 0 x 0 for an unknown one, which would pass any
    // upper limit.
    std::map<std::string, Size> sizes;
    for (const Case& c : cases) {
        GwResourceFile& archive = c.deeper ? deep : game;
        std::set<Bytes> looks;
        for (uint16_t id = c.id; id <= c.id + (c.pair ? 1 : 0); ++id) {
            size_t seeThrough = 0;
            const Size size = sizeOf(archive, "DOBS", id, &seeThrough);
            ASSERT_GT(size.width, 0) << c.name << " " << id;
            EXPECT_EQ(size.bits, c.bits) << c.name << " " << id;
            // Compares the pressed picture with the normal one's entry, so it has to come before
            // the assignment that replaces that entry.
            if (id != c.id) {
                EXPECT_EQ(size.width, sizes[c.name].width) << c.name << " pressed";
                EXPECT_EQ(size.height, sizes[c.name].height) << c.name << " pressed";
            }
            sizes[c.name] = size;
            if (c.seeThrough) {
                EXPECT_GT(seeThrough, 0u) << c.name << " " << id;
                // Tabs may be see-through in less than a quarter of their pixels.
                EXPECT_LT(seeThrough, size_t(size.width * size.height / 4)) << c.name << " " << id;
            } else {
                EXPECT_EQ(seeThrough, 0u) << c.name << " " << id;
            }
            // Stores the raw bytes: two identical pictures fall together in the set, and a button
            // that does not change when pressed is then found by the count.
            looks.insert(storedItem(archive, "DOBS", id));
        }
        EXPECT_EQ(looks.size(), c.pair ? 2u : 1u) << c.name << ": the pressed form looks like the normal one";
    }

    // The command window's box stands in for the thin title bar's minimise button.
    const Size minimise = sizeOf(system, "BTNS", 128);
    EXPECT_EQ(sizes["command window box"].width, minimise.width);
    EXPECT_EQ(sizes["command window box"].height, minimise.height);
    // What lies where on the 605 x 50 command board, and on the 800 x 603 main
    // board: neighbours must not overlap and everything must fit.
    EXPECT_EQ(sizes["command board"].width, 605);
    EXPECT_EQ(sizes["command board"].height, 50);
    // Each button is tried at both positions, x = 496 and x = 568, leaving at most 36 and 37
    // columns. So 36 is the limit in effect, and 50 - 3 = 47 rows is the one for the height.
    for (const char* mode : {"Chat", "Yell", "Command"}) {
        EXPECT_LE(496 + sizes[mode].width, 532) << mode;
        EXPECT_LE(568 + sizes[mode].width, 605) << mode;
        EXPECT_LE(3 + sizes[mode].height, 50) << mode;
    }
    // Leaves 35 columns at the first position and 37 at the second, and 603 - 590 = 13 rows down
    // to the board's lower edge.
    for (const char* tab : {"sack tab", "pouch tab", "belt tab", "inventory tab"}) {
        EXPECT_LE(658 + sizes[tab].width, 693) << tab;
        EXPECT_LE(763 + sizes[tab].width, 800) << tab;
        EXPECT_LE(590 + sizes[tab].height, 603) << tab;
    }
    // The limits come to 34, 34 and 36 columns and 389 - 361 = 28 rows, so a button up to 34 x 28
    // fits at each of these places.
    for (const char* button : {"sack", "pouch", "belt", "inventory"}) {
        EXPECT_LE(418 + sizes[button].width, 452) << button;  // pouch, then sack (small layout)
        EXPECT_LE(570 + sizes[button].width, 604) << button;  // inventory, then belt
        EXPECT_LE(604 + sizes[button].width, 640) << button;
        EXPECT_LE(361 + sizes[button].height, 389) << button;  // above the hands
    }
    // At most 800 - 789 = 11 columns and 28 - 14 = 14 rows.
    for (const char* layout : {"two-column layout", "row layout"}) {
        EXPECT_LE(789 + sizes[layout].width, 800) << layout;
        EXPECT_LE(14 + sizes[layout].height, 28) << layout;  // above the creature list
    }
    // The 8-bit hands serve the small layout (48-pixel items), the 24-bit
    // ones the large layout (64-pixel items).
    for (const char* hand : {"right hand", "left hand"}) {
        // Bounded from both sides: the width from 48 for the item up to 486 - 417 = 69, the height
        // from 48 up to 443 - 389 = 54.
        EXPECT_GE(sizes[hand].width, 48) << hand << ": an item picture must fit";
        EXPECT_GE(sizes[hand].height, 48) << hand;
        EXPECT_LE(417 + sizes[hand].width, 486) << hand;  // left of the status portrait
        EXPECT_LE(569 + sizes[hand].width, 640) << hand;
        EXPECT_LE(389 + sizes[hand].height, 443) << hand;  // above the macro palette
    }
    // The same for the large layout: widths from 64 to 800 - 726 = 74, heights from 64 to 581 -
    // 481 = 100.
    for (const char* hand : {"large right hand", "large left hand"}) {
        EXPECT_GE(sizes[hand].width, 64) << hand << ": an item picture must fit";
        EXPECT_GE(sizes[hand].height, 64) << hand;
        EXPECT_LE(557 + sizes[hand].width, 635) << hand;  // left of the status portrait
        EXPECT_LE(726 + sizes[hand].width, 800) << hand;
        EXPECT_LE(481 + sizes[hand].height, 581) << hand;  // above the macro palette
    }

    // One line of plain text for each tooltip, as the toolkit's tooltip reads it.
    std::set<std::string> tips;
    for (const uint16_t id :
         {1001, 1014, 1015, 1016, 1017, 1022, 1023, 1025, 1026, 1027, 1028, 1030, 1031, 1084, 1085}) {
        const Bytes text = storedItem(game, "TOOL", id);
        ASSERT_FALSE(text.empty()) << id;
        EXPECT_LE(text.size(), 60u) << id;
        // Only printable ASCII from 32 to 126 is accepted, so a line break or a closing zero byte
        // stored with the text fails too.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](uint8_t c) { return c >= 32 && c < 127; })) << id;
        tips.insert(std::string(text.begin(), text.end()));
    }
    // The list has 15 ids, so two tooltips with the same words make the set smaller.
    EXPECT_EQ(tips.size(), 15u);
    // The round box shows the experience or the level, a click switching them.
    const Bytes round = storedItem(game, "TOOL", 1031);
    const std::string roundTip(round.begin(), round.end());
    // "xperience" lacks its first letter so that the word matches whether or not it is
    // capitalised.
    for (const char* word : {"xperience", "level", "click"})
        EXPECT_NE(roundTip.find(word), std::string::npos) << roundTip;
    // Only the 8-bit archive holds them.
    EXPECT_EQ(deep.FindSection("TOOL"), -1);
}

}  // namespace
