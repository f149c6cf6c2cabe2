#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/little_endian.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/demo_art.h"
#include "tools/data_maker/font_writer.h"
#include "tools/data_maker/pcf_reader.h"
#include "tools/data_maker/pcx_writer.h"
#include "tools/data_maker/pictures.h"

namespace {

using namespace datamaker;

// A plain PCX decoder: the scan lines of a file, planes x bytes per line each.
std::vector<Bytes> decodePcx(const Bytes& file) {
    const int32_t rows = u16At(file, 10) - u16At(file, 6) + 1;
    const int32_t line = file[65] * u16At(file, 66);
    std::vector<Bytes> out;
    size_t at = kPcxHeaderSize;
    for (int32_t y = 0; y < rows; ++y) {
        Bytes scan;
        while (int32_t(scan.size()) < line && at < file.size()) {
            const uint8_t b = file[at++];
            if (b >= 192) {
                scan.insert(scan.end(), b & 63, file[at++]);
            } else {
                scan.push_back(b);
            }
        }
        out.push_back(scan);
    }
    return out;
}

TEST(PcxWriterTest, RunsAreAtMost63AndHighBytesAlwaysCounted) {
    struct Case {
        const char* name;
        Bytes line;
        Bytes code;
    };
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
        appendPcxRuns(c.line.data(), int32_t(c.line.size()), code);
        EXPECT_EQ(code, c.code) << c.name;
    }
}

TEST(PcxWriterTest, EightBitPicturesCarryTheirPaletteAndEvenLines) {
    const int32_t width = 3, height = 2;
    const Bytes indices = {1, 2, 200, 200, 200, 5};
    Bytes palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 7);
    const Bytes file = encodePcx8(width, height, indices.data(), palette.data());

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
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 64), Bytes(palette.begin(), palette.begin() + 48));
    EXPECT_EQ(file[file.size() - 769], 12);
    EXPECT_EQ(Bytes(file.end() - 768, file.end()), palette);

    const std::vector<Bytes> lines = decodePcx(Bytes(file.begin(), file.end() - 769));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Bytes{1, 2, 200, 0}));
    EXPECT_EQ(lines[1], (Bytes{200, 200, 5, 0}));
    EXPECT_TRUE(encodePcx8(0, 1, indices.data(), palette.data()).empty());
}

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
    for (uint8_t b : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(file[decoded++], b);
    EXPECT_EQ(file.size(), decoded + 2);  // the second line is one run, and no palette follows
}

TEST(FontWriterTest, WritesHeaderTablesAndGlyphRows) {
    BitmapFont font = BitmapFont::Blank(9, 3, 2, 'A', 'C');
    EXPECT_FALSE(font.SetGlyph('B', 4, {std::string(17, '#')}));  // wider than a glyph row of two bytes
    ASSERT_TRUE(font.SetGlyph('B', 4, {"#..#....#", ".##", "#"}));
    EXPECT_FALSE(font.SetGlyph('D', 4, {}));
    EXPECT_FALSE(font.SetGlyph('A', 4, {"#", "#", "#", "#"}));  // more rows than the height
    EXPECT_TRUE(font.Pixel('B', 8, 0));
    EXPECT_FALSE(font.Pixel('B', 1, 0));

    const Bytes file = encodeFnt1(font);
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
    EXPECT_EQ(u32At(file, 48 + 4), 6u);
    // Glyph rows of 'B', two bytes each, from the most significant bit.
    const Bytes rows(file.begin() + 60 + 6, file.begin() + 60 + 12);
    EXPECT_EQ(rows, (Bytes{0x90, 0x80, 0x60, 0x00, 0x80, 0x00}));
}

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
    EXPECT_TRUE(encodeFnt1(BitmapFont::Blank(0, 8, 7, 32, 33)).empty());
    EXPECT_TRUE(encodeFnt1(BitmapFont::Blank(8, 8, 7, 33, 32)).empty());
}

// A glyph's rows as text, '#' for ink, across the whole glyph row.
std::vector<std::string> glyphRows(const BitmapFont& font, int32_t code) {
    std::vector<std::string> rows;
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
    EXPECT_EQ(bold.glyphs[1].width, 0);
    EXPECT_EQ(bold.glyphs[2].width, 9);
    EXPECT_EQ(glyphRows(bold, 'A'), (std::vector<std::string>{"####...##.......", ".##............."}));
    EXPECT_EQ(glyphRows(bold, 'C'), std::vector<std::string>(2, std::string(16, '.')));
    EXPECT_FALSE(encodeFnt1(bold).empty());
}

// A one-glyph PCF font ('A': ink "#.#" over ".#.", one pixel in from the
// origin) in the byte and bit orders a PCF file may use.
Bytes makePcf(uint32_t bitmapFormat, bool bigEndianTables) {
    const uint32_t tableFormat = bigEndianTables ? 0x4 : 0;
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
    for (int i = 0; i < 8; ++i) accel.u8(0);
    accel.u32(2);  // ascent
    accel.u32(1);  // descent

    Writer metrics;
    metrics.big = bigEndianTables;
    metrics.le32(tableFormat);
    metrics.u32(1);
    for (uint16_t v : {1, 4, 5, 2, 0, 0}) metrics.u16(v);  // left, right, width, ascent, descent, attributes

    const bool bitMsb = bitmapFormat & 8;
    const bool byteMsb = bitmapFormat & 4;
    const int32_t pad = 1 << (bitmapFormat & 3);
    const int32_t unit = 1 << ((bitmapFormat >> 4) & 3);
    auto row = [&](uint8_t msbFirst) {
        Bytes bytes(pad, 0);
        uint8_t b = msbFirst;
        if (!bitMsb) {
            uint8_t reversed = 0;
            for (int i = 0; i < 8; ++i) reversed |= ((b >> i) & 1) << (7 - i);
            b = reversed;
        }
        bytes[0] = b;
        if (bitMsb != byteMsb && unit > 1) {
            for (size_t at = 0; at < bytes.size(); at += unit)
                std::reverse(bytes.begin() + at, bytes.begin() + at + unit);
        }
        return bytes;
    };
    Bytes glyph = row(0xA0);
    const Bytes second = row(0x40);
    glyph.insert(glyph.end(), second.begin(), second.end());

    Writer bitmaps;
    bitmaps.big = bitmapFormat & 4;
    bitmaps.le32(bitmapFormat);
    bitmaps.u32(1);
    bitmaps.u32(0);
    for (int i = 0; i < 4; ++i) bitmaps.u32(uint32_t(2 << i));
    bitmaps.out.insert(bitmaps.out.end(), glyph.begin(), glyph.end());

    Writer encodings;
    encodings.big = bigEndianTables;
    encodings.le32(tableFormat);
    for (uint16_t v : {int('A'), int('A'), 0, 0, 0}) encodings.u16(uint16_t(v));
    encodings.u16(0);

    const std::vector<std::pair<uint32_t, Bytes>> tables = {
        {1u << 1, accel.out}, {1u << 2, metrics.out}, {1u << 3, bitmaps.out}, {1u << 5, encodings.out}};
    Writer file;
    file.out = {1, 'f', 'c', 'p'};
    file.le32(uint32_t(tables.size()));
    uint32_t offset = 8 + 16 * uint32_t(tables.size());
    for (const auto& [type, bytes] : tables) {
        file.le32(type);
        file.le32(type == 8 ? bitmapFormat : tableFormat);
        file.le32(uint32_t(bytes.size()));
        file.le32(offset);
        offset += uint32_t(bytes.size());
    }
    for (const auto& [type, bytes] : tables) file.out.insert(file.out.end(), bytes.begin(), bytes.end());
    return file.out;
}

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
        ASSERT_TRUE(parsePcfFont(makePcf(c.bitmapFormat, c.bigEndianTables), 'A' - 1, 'A' + 1, &font, &error))
            << c.name << ": " << error;
        EXPECT_EQ(font.fixedAdvance, 5) << c.name;
        EXPECT_EQ(font.height, 3) << c.name;
        EXPECT_EQ(font.ascent, 2) << c.name;
        ASSERT_EQ(font.glyphs.size(), 3u);
        EXPECT_EQ(font.glyphs[0].width, 0) << c.name;  // a code the font lacks
        EXPECT_EQ(font.glyphs[1].width, 5) << c.name;
        EXPECT_EQ(font.glyphs[1].bits, (Bytes{0x50, 0x20, 0x00})) << c.name;
    }
}

TEST(PcfReaderTest, RefusesDamagedFonts) {
    const Bytes good = makePcf(0, false);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"not a PCF file", [](Bytes& b) { b[1] = 'x'; }},
        {"a table count past the file", [](Bytes& b) { b[4] = 200; }},
        {"cut inside the tables", [](Bytes& b) { b.erase(b.end() - 3, b.end()); }},
        {"cut inside the directory", [](Bytes& b) { b.resize(20); }},
        {"a glyph past the bitmaps",
         [&](Bytes& b) {
             // The first glyph offset of the bitmap table.
             const size_t bitmaps = u32At(b, 8 + 16 * 2 + 12);
             b[bitmaps + 8] = 0x7F;
         }},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        BitmapFont font;
        std::string error;
        EXPECT_FALSE(parsePcfFont(bytes, 'A', 'A', &font, &error)) << c.name;
    }
}

TEST(PcfReaderTest, ConvertsAMiscFixedFontFromTheSystem) {
    const std::string path = "/usr/share/fonts/X11/misc/6x13.pcf.gz";
    ASSERT_TRUE(std::filesystem::exists(path)) << "install xfonts-base (scripts/install-deps.sh)";
    BitmapFont font;
    std::string error;
    ASSERT_TRUE(readPcfFont(path, 32, 126, &font, &error)) << error;
    EXPECT_EQ(font.fixedAdvance, 6);
    EXPECT_EQ(font.height, 13);
    EXPECT_EQ(font.ascent, 11);
    const char* a[] = {"......", "......", "..#...", ".#.#..", "#...#.", "#...#.", "#...#.",
                       "#####.", "#...#.", "#...#.", "#...#.", "......", "......"};
    for (int y = 0; y < 13; ++y) {
        std::string row;
        for (int x = 0; x < 6; ++x) row += font.Pixel('A', x, y) ? '#' : '.';
        EXPECT_EQ(row, a[y]) << "row " << y;
    }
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
    EXPECT_EQ(item, (Bytes{0, 0, 2, 0, 1, 0, 0, 0, 6, 0, 24, 0, 1, 0, 30, 20, 10, 60, 50, 40}));

    std::vector<uint8_t> indices, palette;
    ASSERT_TRUE(indexColours(picture, &indices, &palette));
    EXPECT_EQ(indices, (Bytes{0, 1}));
    EXPECT_EQ(Bytes(palette.begin(), palette.begin() + 6), (Bytes{10, 20, 30, 40, 50, 60}));

    const std::string pgm = "P5 3 1 255\n";
    Bytes grey(pgm.begin(), pgm.end());
    for (uint8_t b : {228, 1, 2}) grey.push_back(b);
    ASSERT_TRUE(parsePnm(grey, &picture, &error)) << error;
    EXPECT_EQ(encodePictureItem(picture), (Bytes{0, 0, 3, 0, 1, 0, 0, 0, 3, 0, 8, 0, 1, 0, 228, 1, 2}));

    for (const char* bad : {"P3 1 1 255\n\1\1\1", "P6 1 1 65535\n\1\1\1", "P6 1 1 255\n\1\1", "P6 0 1 255\n"}) {
        const std::string text = bad;
        EXPECT_FALSE(parsePnm(Bytes(text.begin(), text.end()), &picture, &error)) << bad;
    }
}

TEST(ArchiveWriterTest, RefusesWhatTheFormatCannotHold) {
    ArchiveWriter writer(4);
    EXPECT_FALSE(writer.AddSection("TOO"));
    EXPECT_FALSE(writer.AddSection("TOOLS"));
    EXPECT_FALSE(writer.AddSection("TO\xC9L"));
    EXPECT_TRUE(writer.AddItem("TOOL", 1, {1}));
    EXPECT_FALSE(writer.AddItem("TOOL", 1, {2}));
    for (int i = 1; i < kArchiveSections; ++i) EXPECT_TRUE(writer.AddSection("S" + std::to_string(100 + i)));
    EXPECT_FALSE(writer.AddSection("LAST"));
    EXPECT_TRUE(writer.AddSection("TOOL"));  // already there

    std::string error;
    EXPECT_FALSE(ArchiveWriter(1).Write((std::filesystem::path(::testing::TempDir()) / "order1").string(), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

namespace fs = std::filesystem;

uint32_t colourAt(const std::array<uint8_t, 768>& palette, int32_t index) {
    return uint32_t(palette[3 * index]) << 16 | uint32_t(palette[3 * index + 1]) << 8 | palette[3 * index + 2];
}

int32_t brightness(uint32_t colour) { return int32_t((colour >> 16) + ((colour >> 8) & 0xFF) + (colour & 0xFF)); }

TEST(DemoArtTest, PaletteColoursDifferAndNamedOnesSuitTheirUse) {
    const std::array<uint8_t, 768> palette = demoPalette();
    std::set<uint32_t> colours;
    for (int32_t i = 0; i < 256; ++i) colours.insert(colourAt(palette, i));
    EXPECT_EQ(colours.size(), 256u);

    EXPECT_EQ(colourAt(palette, kDemoBlack), 0x000000u);
    EXPECT_EQ(colourAt(palette, kDemoWhite), 0xFFFFFFu);
    EXPECT_EQ(colourAt(palette, kDemoKey), 0xFF00FFu);
    // Bevels: light over the face over the pressed face over the dark edge
    // over the shadow; white text reads on the active title bar, black on
    // the inactive one and on tooltips.
    const std::vector<int32_t> steps = {kDemoLight, kDemoFace, kDemoExtra, kDemoDark, kDemoShadow};
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GT(brightness(colourAt(palette, steps[i - 1])), brightness(colourAt(palette, steps[i]))) << steps[i];
    }
    const int32_t third = brightness(0xFFFFFF) / 3;
    EXPECT_LT(brightness(colourAt(palette, kDemoTitleActive)), third);
    EXPECT_GT(brightness(colourAt(palette, kDemoDark)), third);
    EXPECT_GT(brightness(colourAt(palette, kDemoTipBack)), 3 * 255 * 4 / 5);
}

// The contrast ratio of two colours as the usual accessibility guidance
// measures it: 1 for equal colours, 21 for black on white.
double contrast(uint32_t a, uint32_t b) {
    auto luminance = [](uint32_t colour) {
        auto linear = [](uint32_t channel) {
            const double c = double(channel & 0xFF) / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour >> 16) + 0.7152 * linear(colour >> 8) + 0.0722 * linear(colour);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(DemoArtTest, GameTextColoursReadOnTheTextWindowsBackColour) {
    const std::array<uint8_t, 768> palette = demoPalette();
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

TEST(DemoArtTest, TileIsCoursesOfStoneInItsRamps) {
    const std::vector<uint8_t> tile = demoTile();
    ASSERT_EQ(tile.size(), size_t(kDemoTileSize * kDemoTileSize));
    auto inRamp = [](uint8_t index, int32_t ramp) { return index >= ramp && index < ramp + kDemoRampShades; };
    auto mortar = [&](uint8_t index) { return inRamp(index, kDemoUmber); };
    for (uint8_t index : tile) {
        ASSERT_TRUE(inRamp(index, kDemoParchment) || inRamp(index, kDemoSandstone) || inRamp(index, kDemoGreyStone) ||
                    mortar(index))
            << int(index);
    }
    for (int32_t y = 0; y < kDemoTileSize; ++y) {
        int32_t joints = 0;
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
        EXPECT_EQ(up.front(), kDemoLight);
        EXPECT_EQ(up.back(), kDemoShadow);
        EXPECT_EQ(down.front(), kDemoShadow);
        EXPECT_EQ(down.back(), kDemoLight);
        // The same glyph, a pixel down and right.
        const int32_t ink = int32_t(std::count(up.begin(), up.end(), kDemoBlack));
        EXPECT_GE(ink, 5);
        EXPECT_EQ(std::count(down.begin(), down.end(), kDemoBlack), ink);
        for (int32_t y = 1; y + 2 < kDemoBarButtonHeight; ++y)
            for (int32_t x = 1; x + 2 < kDemoBarButtonWidth; ++x)
                EXPECT_EQ(up[size_t(y) * kDemoBarButtonWidth + x] == kDemoBlack,
                          down[size_t(y + 1) * kDemoBarButtonWidth + x + 1] == kDemoBlack);
    }
    EXPECT_EQ(pictures.size(), 6u);
}

int runDataMaker(const std::string& arguments) {
    const std::string command = std::string("\"") + DATA_MAKER + "\" " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DataMakerCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cases may run at once in separate processes: each has a folder of its own.
        dir = fs::path(::testing::TempDir()) /
              ("data_maker_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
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
    const uint32_t glyphBits = u32At(font, 32);
    EXPECT_EQ(font.size(), glyphBits + 97u * 13u);

    EXPECT_NE(runDataMaker("font " + (dir / "missing.pcf").string() + " " + out.string()), 0);
    EXPECT_NE(runDataMaker("font /usr/share/fonts/X11/misc/6x13.pcf.gz " + out.string() + " --last 300"), 0);
    EXPECT_NE(runDataMaker("font"), 0);
}

TEST_F(DataMakerCommandTest, MakesPcxPicturesOfBothDepths) {
    const std::string ppm = "P6\n3 1\n255\n";
    Bytes picture(ppm.begin(), ppm.end());
    for (uint8_t b : {255, 0, 0, 0, 255, 0, 255, 0, 0}) picture.push_back(b);
    std::ofstream(dir / "in.ppm", std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));

    ASSERT_EQ(runDataMaker("pcx " + (dir / "in.ppm").string() + " " + (dir / "24.pcx").string()), 0);
    const Bytes deep = readFile(dir / "24.pcx");
    ASSERT_GT(deep.size(), size_t(kPcxHeaderSize));
    EXPECT_EQ(deep[3], 24);
    EXPECT_EQ(decodePcx(deep)[0], (Bytes{0, 0, 255, 0, 255, 0, 0, 0, 255}));

    ASSERT_EQ(runDataMaker("pcx " + (dir / "in.ppm").string() + " " + (dir / "8.pcx").string() + " --depth 8"), 0);
    const Bytes flat = readFile(dir / "8.pcx");
    EXPECT_EQ(flat[3], 8);
    EXPECT_EQ(decodePcx(Bytes(flat.begin(), flat.end() - 769))[0], (Bytes{0, 1, 0, 0}));
    EXPECT_EQ(Bytes(flat.end() - 768, flat.end() - 762), (Bytes{255, 0, 0, 0, 255, 0}));

    EXPECT_NE(runDataMaker("pcx " + (dir / "in.ppm").string() + " " + (dir / "x.pcx").string() + " --depth 16"), 0);
    EXPECT_NE(runDataMaker("pcx " + (dir / "none.ppm").string() + " " + (dir / "x.pcx").string()), 0);
}

TEST_F(DataMakerCommandTest, WritesTheDemoDataSet) {
    const fs::path demo = dir / "demo";
    ASSERT_EQ(runDataMaker("demo " + demo.string()), 0);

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
        EXPECT_EQ(font.size(), u32At(font, 32) + 95u * c.height) << c.file;
    }

    // "BTNS" first, its six pictures in one page; then "TOOL" without items.
    const Bytes index = readFile(demo / "system.ndx");
    ASSERT_EQ(index.size(), size_t(archivePageOffset(kArchiveDefaultOrder, 1)));
    EXPECT_EQ(u16At(index, 0), kArchiveDefaultOrder);
    EXPECT_EQ(u16At(index, 8), 0);
    EXPECT_EQ(u32At(index, 12), archiveTag("BTNS"));
    EXPECT_EQ(u16At(index, 16), kArchiveNoPage);
    EXPECT_EQ(u32At(index, 20), archiveTag("TOOL"));
    EXPECT_EQ(u32At(index, 28), 0u);
    const size_t page = kArchiveIndexHeaderSize;
    ASSERT_EQ(u16At(index, page), 6);
    std::vector<uint16_t> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(u16At(index, page + 2 + 2 * i));
    EXPECT_EQ(ids, (std::vector<uint16_t>{128, 129, 132, 133, 136, 137}));
    const Bytes data = readFile(demo / "system.dat");
    const size_t item = 2 + 12 + size_t(kDemoBarButtonWidth) * kDemoBarButtonHeight;
    EXPECT_EQ(data.size(), size_t(kArchiveDataHeaderSize) + 6 * (kArchiveItemHeaderSize + item));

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
    ASSERT_EQ(rows.size(), size_t(kDemoTileSize));
    for (int32_t y = 0; y < kDemoTileSize; ++y) {
        EXPECT_EQ(rows[y], Bytes(drawn.begin() + y * kDemoTileSize, drawn.begin() + (y + 1) * kDemoTileSize)) << y;
    }

    EXPECT_NE(runDataMaker("demo " + (dir / "other").string() + " --fonts " + (dir / "nofonts").string()), 0);
    EXPECT_NE(runDataMaker("demo"), 0);
}

// A picture's pixels row by row; empty when it did not load as 8 bits.
Bytes pictureIndices(const PixMap& picture) {
    Bytes out;
    if (!picture.image || !picture.image->image || picture.image->image->bitsPerPixel != 8) return out;
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x) out.push_back(*picture.image->PixelAddress(x, y));
    return out;
}

TEST_F(DataMakerCommandTest, WritesTheGamesArchivesAndFontsInItsDataFolder) {
    const fs::path demo = dir / "demo";
    ASSERT_EQ(runDataMaker("demo " + demo.string()), 0);

    // Each archive holds every section the game looks up, in the order it
    // looks them up, and nothing is found for a tag of the other archive.
    const struct {
        const char* base;
        std::vector<const char*> tags;
        const char* absent;
    } archives[] = {
        {"data/halvren",
         {"HV24", "HV48", "O241", "O242", "O243", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN", "MKNE", "MSKE", "MKSE",
          "MSKS", "MKSW", "MSKW", "MKNW", "SNDS", "FONT"},
         "ADVS"},
        {"data/halv24",
         {"HV64", "HV24", "O241", "O242", "O243", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN",
          "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW", "SNDS", "ADVS", "FONT"},
         "HV48"},
    };
    for (const auto& a : archives) {
        GwResourceFile archive((demo / a.base).c_str());
        ASSERT_TRUE(archive.IsOpen()) << a.base;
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
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kDemoKey), 0) << id;

        std::vector<int32_t> inkRows;  // black pixels in each row that has some
        for (int32_t y = 0; y < 17; ++y) {
            const auto row = pixels.begin() + y * 226;
            const auto ink = int32_t(std::count(row, row + 226, kDemoBlack));
            if (ink > 0) inkRows.push_back(ink);
        }
        const bool up = id <= 2308, nothingHidden = (id - 2301) % 8 >= 6;
        if (nothingHidden) {
            EXPECT_TRUE(inkRows.empty()) << id;
            continue;
        }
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
        const uint32_t rowBytes = (u16At(font, 6) + 7u) / 8u;
        EXPECT_EQ(font.size(), u32At(font, 32) + 95u * u16At(font, 8) * rowBytes) << file;
        heights.push_back(u16At(font, 8));
    }
    EXPECT_LT(heights[0], heights[1]);
    EXPECT_LT(heights[1], heights[2]);
}

}  // namespace
