#include "graphics/builtins.h"

#include <cstring>

namespace {

constexpr Pattern makePattern(uint8_t r0, uint8_t r1, uint8_t r2, uint8_t r3, uint8_t r4, uint8_t r5, uint8_t r6,
                              uint8_t r7) {
    return Pattern{{8, 8, 0, 1, 1, 1}, {r0, r1, r2, r3, r4, r5, r6, r7}};
}

// Row bytes top first; in a row, bit 0 is the leftmost pixel.
constinit Pattern g_builtinPatterns[kPatternCount] = {
    makePattern(0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00),  // 0 clear
    makePattern(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF),  // 1 set
    makePattern(0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44),  // 2 light grey
    makePattern(0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55),  // 3 checkerboard
    makePattern(0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB),  // 4 dark grey
    makePattern(0x01, 0x00, 0x10, 0x00, 0x01, 0x00, 0x10, 0x00),  // 5 sparse dots
    makePattern(0xFE, 0xFF, 0xEF, 0xFF, 0xFE, 0xFF, 0xEF, 0xFF),  // 6 dense grey
    makePattern(0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00),  // 7 fine horizontal lines
    makePattern(0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55),  // 8 fine vertical lines
    makePattern(0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00),  // 9 horizontal stripes
    makePattern(0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33),  // 10 vertical stripes
    makePattern(0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80),  // 11 diagonal down to the right
    makePattern(0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01),  // 12 diagonal down to the left
    makePattern(0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01),  // 13 square grid
    makePattern(0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81),  // 14 diagonal cross hatch
    makePattern(0xFF, 0x01, 0x01, 0x01, 0xFF, 0x10, 0x10, 0x10),  // 15 bricks
    makePattern(0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81),  // 16 wide diagonal down to the right
    makePattern(0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81),  // 17 wide diagonal down to the left
    makePattern(0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00),  // 18 horizontal lines, every fourth row
    makePattern(0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11),  // 19 vertical lines, every fourth column
    makePattern(0xFF, 0x11, 0x11, 0x11, 0xFF, 0x11, 0x11, 0x11),  // 20 fine grid
    makePattern(0x11, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00),  // 21 dot grid
    makePattern(0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88),  // 22 fine diagonal down to the right
    makePattern(0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11),  // 23 fine diagonal down to the left
    makePattern(0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99),  // 24 fine diagonal cross hatch
    makePattern(0x08, 0x14, 0x22, 0x41, 0x80, 0x41, 0x22, 0x14),  // 25 diamonds
    makePattern(0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0),  // 26 large checkerboard
    makePattern(0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77, 0x00),  // 27 tiles
    makePattern(0x18, 0x18, 0xFF, 0x18, 0x18, 0x18, 0x18, 0x18),  // 28 crosses
    makePattern(0x00, 0x18, 0x3C, 0x7E, 0x7E, 0x3C, 0x18, 0x00),  // 29 round dots
    makePattern(0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01),  // 30 waves
    makePattern(0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00),  // 31 very light grey
};

uint8_t g_dash0[] = {1};
uint8_t g_dash1[] = {82, 21};
uint8_t g_dash2[] = {48, 21};
uint8_t g_dash3[] = {14, 14};
uint8_t g_dash4[] = {7, 7};
uint8_t g_dash5[] = {48, 14, 14, 14, 14, 14};
uint8_t g_dash6[] = {48, 14, 7, 14, 7, 14, 48, 14};
uint8_t g_dash7[] = {48, 14, 7, 14, 7, 14};

template <size_t N>
constexpr DashEntry dashEntry(uint8_t (&segments)[N]) {
    return DashEntry{static_cast<uint16_t>(N), 0, segments};
}

// Glyph rows 1 to 7 as hex digits, one per row; each digit is the glyph's four
// leftmost pixels, most significant bit leftmost. Row 0 stays blank, row 7 holds
// descenders, and the fifth column is the gap between characters.
const char* const g_glyphRows[kBuiltinGlyphCount] = {
    "0000000",  // 31
    "0000000",  // space
    "4444040",  // !
    "AA00000",  // "
    "AFAFA00",  // #
    "7A65E40",  // $
    "9124890",  // %
    "4A4DA50",  // &
    "4400000",  // '
    "2444420",  // (
    "4222240",  // )
    "0A4E4A0",  // *
    "004E400",  // +
    "0000048",  // ,
    "000E000",  // -
    "0000040",  // .
    "1124880",  // /
    "69BD960",  // 0
    "4C444E0",  // 1
    "69248F0",  // 2
    "E1611E0",  // 3
    "99F1110",  // 4
    "F8E11E0",  // 5
    "68E9960",  // 6
    "F124440",  // 7
    "6969960",  // 8
    "6997160",  // 9
    "0400400",  // :
    "0040048",  // ;
    "0248420",  // <
    "00E0E00",  // =
    "0842480",  // >
    "6924040",  // ?
    "69BB870",  // @
    "699F990",  // A
    "E9E99E0",  // B
    "7888870",  // C
    "E9999E0",  // D
    "F8E88F0",  // E
    "F8E8880",  // F
    "788B970",  // G
    "99F9990",  // H
    "E4444E0",  // I
    "3111960",  // J
    "9ACA990",  // K
    "88888F0",  // L
    "9FF9990",  // M
    "9DDBB90",  // N
    "6999960",  // O
    "E99E880",  // P
    "6999A50",  // Q
    "E99EA90",  // R
    "78611E0",  // S
    "E444440",  // T
    "9999960",  // U
    "9999660",  // V
    "999FF90",  // W
    "9966990",  // X
    "AAA4440",  // Y
    "F1248F0",  // Z
    "6444460",  // [
    "8842110",  // backslash
    "6222260",  // ]
    "4A00000",  // ^
    "000000F",  // _
    "8400000",  // `
    "0079970",  // a
    "88E99E0",  // b
    "0078870",  // c
    "1179970",  // d
    "006F870",  // e
    "34E4440",  // f
    "0079716",  // g
    "88E9990",  // h
    "40C44E0",  // i
    "206222C",  // j
    "889EA90",  // k
    "C4444E0",  // l
    "00AF990",  // m
    "00E9990",  // n
    "0069960",  // o
    "00E9E88",  // p
    "0079711",  // q
    "00BC880",  // r
    "007C3E0",  // s
    "44E4430",  // t
    "0099970",  // u
    "0099660",  // v
    "0099F60",  // w
    "0096690",  // x
    "0099716",  // y
    "00F24F0",  // z
    "24C4420",  // {
    "4444440",  // |
    "8464480",  // }
    "005A000",  // ~
    "F9999F0",  // 127
};

constexpr uint8_t hexDigit(char c) {
    return c <= '9' ? static_cast<uint8_t>(c - '0') : static_cast<uint8_t>(c - 'A' + 10);
}

// Cursor art, 16 rows of 16 columns: '#' outline (image and mask), '.' filled
// inside (mask only), ' ' clear. The leftmost pixel is the most significant bit
// of a row's first byte.
using CursorArt = char[16][17];

constexpr CursorImage cursorImage(const CursorArt& art, bool mask) {
    CursorImage image{{16, 16, 0, 2, 1, 1}, {}};
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            const char c = art[row][column];
            if (c != '#' && c != '.' && c != ' ') throw "cursor art rows are 16 characters of '#', '.' or ' '";
            if (c == '#' || (mask && c == '.'))
                image.bits[row * 2 + column / 8] |= static_cast<uint8_t>(0x80 >> (column % 8));
        }
    }
    return image;
}

constexpr BuiltinCursor makeCursor(int16_t hotX, int16_t hotY, const CursorArt& art) {
    return BuiltinCursor{hotX, hotY, cursorImage(art, false), cursorImage(art, true)};
}

constexpr CursorArt kArrow = {
    " #              ", " ##             ", " #.#            ", " #..#           ",
    " #...#          ", " #....#         ", " #.....#        ", " #......#       ",
    " #.......#      ", " #....#####     ", " #.#..#         ", " ## #..#        ",
    " #  #..#        ", "     #..#       ", "     #..#       ", "      ##        ",
};

constexpr CursorArt kPencil = {
    "                ", "             ## ", "            #..#", "           #..# ",
    "          #..#  ", "         #..#   ", "        #..#    ", "       #..#     ",
    "      #..#      ", "     #..#       ", "     #.#        ", "     ##         ",
    "     #          ", "                ", "                ", "                ",
};

constexpr CursorArt kCrossHair = {
    "       #        ", "       #        ", "       #        ", "       #        ",
    "       #        ", "       #        ", "                ", "######   ###### ",
    "                ", "       #        ", "       #        ", "       #        ",
    "       #        ", "       #        ", "       #        ", "                ",
};

constexpr CursorArt kRectangle = {
    "                ", "                ", " ############## ", " #............# ",
    " #.          .# ", " #.          .# ", " #.          .# ", " #.          .# ",
    " #.          .# ", " #.          .# ", " #.          .# ", " #.          .# ",
    " #............# ", " ############## ", "                ", "                ",
};

constexpr CursorArt kPointingHand = {
    "                ", "                ", "                ", "                ",
    "   #####        ", "  #.....#       ", " #.......###### ", " #.............#",
    " #.......###### ", " #......#       ", " #.......#      ", " #......#       ",
    "  #.....#       ", "   #####        ", "                ", "                ",
};

constexpr CursorArt kOpenHand = {
    "      ##        ", "   ## #.# ##    ", "  #.# #.# #.#   ", "  #.# #.# #.#   ",
    "  #.# #.# #.#   ", "  #.###.###.# ##", "  #.........##.#", "  #...........# ",
    "  #..........#  ", "  #..........#  ", "   #.........#  ", "   #........#   ",
    "    #.......#   ", "    #.......#   ", "    #########   ", "                ",
};

constexpr CursorArt kQuestion = {
    "     #####      ", "   ##.....##    ", "  #...###...#   ", " #...#...#...#  ",
    " #.......#...#  ", "#.......#.....# ", "#......#......# ", "#......#......# ",
    "#.............# ", " #.....#.....#  ", " #...........#  ", "  #.........#   ",
    "   ##.....##    ", "     #####      ", "                ", "                ",
};

constexpr CursorArt kHourglass = {
    "                ", " #############  ", "  #.........#   ", "  #.........#   ",
    "   #.......#    ", "    #.....#     ", "     #...#      ", "      #.#       ",
    "       #        ", "      #.#       ", "     #...#      ", "    #.....#     ",
    "   #.......#    ", "  #.........#   ", "  #.........#   ", " #############  ",
};

// constinit makes a malformed cursor art a compile error.
constinit BuiltinCursor g_builtinCursors[kCursorSlotCount] = {
    makeCursor(1, 0, kArrow),     makeCursor(5, 12, kPencil),       makeCursor(7, 7, kCrossHair),
    makeCursor(7, 8, kRectangle), makeCursor(16, 7, kPointingHand), makeCursor(7, 8, kOpenHand),
    makeCursor(7, 6, kQuestion),  makeCursor(7, 8, kHourglass),
};

}  // namespace

Pattern* builtinPattern(int index) { return &g_builtinPatterns[index]; }

DashTable builtinDashTable() {
    return DashTable{{dashEntry(g_dash0), dashEntry(g_dash1), dashEntry(g_dash2), dashEntry(g_dash3),
                      dashEntry(g_dash4), dashEntry(g_dash5), dashEntry(g_dash6), dashEntry(g_dash7)}};
}

void assembleBuiltinFont(BuiltinFontBlock* block) {
    std::memset(block, 0, sizeof *block);
    FontHeader& h = block->header;
    std::memcpy(h.magic, "FNT1", 4);
    h.fixedAdvance = 5;
    h.height = kBuiltinGlyphRows;
    h.ascent = 7;
    h.one1 = h.one2 = h.one3 = 1;
    h.firstChar = kBuiltinFirstChar;
    h.lastChar = kBuiltinLastChar;
    h.charTableOffset = offsetof(BuiltinFontBlock, chars);
    h.glyphOffsetTableOffset = offsetof(BuiltinFontBlock, glyphOffsets);
    h.glyphBitsOffset = offsetof(BuiltinFontBlock, glyphBits);
    for (int i = 0; i < kBuiltinGlyphCount; ++i) {
        block->chars[i] = FontCharEntry{static_cast<uint16_t>(kBuiltinFirstChar + i), 5, 0};
        block->glyphOffsets[i] = static_cast<uint32_t>(i * kBuiltinGlyphRows);
        const char* rows = g_glyphRows[i];
        for (int row = 1; row < kBuiltinGlyphRows; ++row)
            block->glyphBits[i * kBuiltinGlyphRows + row] = static_cast<uint8_t>(hexDigit(rows[row - 1]) << 4);
    }
}

BuiltinCursor* builtinCursor(int slot) { return &g_builtinCursors[slot]; }
