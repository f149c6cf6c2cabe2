/*
 * Pins down the built-in graphics data reached through g_Graphics: patterns, dash styles, the
 * fixed font and the cursors. Nothing is drawn here; each test starts a small display through the
 * fixture, then reads the tables and compares them with literal values. The font is read as raw
 * bytes through the two little helpers, so its offsets are checked as well as its contents. A
 * change to a built-in table or its layout has to be matched by the numbers below.
 */
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "graphics/builtins.h"
#include "graphics/ports.h"
#include "graphics_fixture.h"

namespace {

class BuiltinsTest : public GraphicsTest {
protected:
    // The base set-up runs before the display starts. The dash and font tests follow
    // g_Graphics.screenPort without a null check, so they rely on this order.
    void SetUp() override {
        GraphicsTest::SetUp();
        startDisplay(64, 48);
    }
};

// Joins two bytes low byte first, so the result depends on neither the host's byte order nor the
// block's alignment: bytes 0x24, 0x00 give 36.
uint16_t u16At(const uint8_t* block, size_t offset) {
    return static_cast<uint16_t>(block[offset] | block[offset + 1] << 8);
}

// The high half is widened to unsigned before the shift; as a promoted int, a value of 0x8000 or
// more would be shifted into the sign bit.
uint32_t u32At(const uint8_t* block, size_t offset) {
    return u16At(block, offset) | static_cast<uint32_t>(u16At(block, offset + 2)) << 16;
}

TEST_F(BuiltinsTest, PatternTable) {
    const PatternTable* table = g_Graphics.sharedPatterns;
    ASSERT_NE(table, nullptr);
    std::set<std::string> distinct;
    for (int i = 0; i < kPatternCount; ++i) {
        SCOPED_TRACE(i);
        const Pattern* p = table->entries[i];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p, builtinPattern(i));
        EXPECT_EQ(p->header.width, 8);
        EXPECT_EQ(p->header.height, 8);
        EXPECT_EQ(p->header.reserved, 0);
        EXPECT_EQ(p->header.rowBytes, 1);
        EXPECT_EQ(p->header.bitsPerPixel, 1);
        EXPECT_EQ(p->header.planes, 1);
        EXPECT_EQ(table->alignX[i], 0);
        EXPECT_EQ(table->alignY[i], 0);
        // The length of 8 is passed explicitly because rows may hold zero bytes, which would
        // otherwise end the string early and make different patterns look equal.
        distinct.insert(std::string(reinterpret_cast<const char*>(p->rows), 8));
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kPatternCount)) << "every pattern is its own";

    const uint8_t clear[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t set[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // 0xAA is 10101010 and 0x55 is 01010101, so set pixels alternate both along a row and from one
    // row to the next.
    const uint8_t checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    EXPECT_EQ(std::memcmp(table->entries[0]->rows, clear, 8), 0);
    EXPECT_EQ(std::memcmp(table->entries[1]->rows, set, 8), 0);
    EXPECT_EQ(std::memcmp(table->entries[3]->rows, checker, 8), 0);

    // Pattern images are kept in the image block layout: header, then rows at offset 12.
    EXPECT_EQ(gwgxImageBits(&table->entries[3]->header), table->entries[3]->rows);
}

TEST_F(BuiltinsTest, DashTable) {
    // One row per dash style, indexed by the loop below without a bounds check, so raising
    // kDashCount needs a new row here.
    const std::vector<std::vector<uint8_t>> expected = {
        {1},
        {82, 21},
        {48, 21},
        {14, 14},
        {7, 7},
        {48, 14, 14, 14, 14, 14},
        {48, 14, 7, 14, 7, 14, 48, 14},
        {48, 14, 7, 14, 7, 14},
    };
    const DashTable* table = g_Graphics.defaultDashTable;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(g_Graphics.screenPort->dashTable, table) << "ports made from the template share one table";
    for (int i = 0; i < kDashCount; ++i) {
        SCOPED_TRACE(i);
        const DashEntry& e = table->entries[i];
        EXPECT_EQ(e.extra, 0);
        // This must stop the test on a mismatch, since the next line uses the count as the length
        // to read from segments.
        ASSERT_EQ(e.count, expected[i].size());
        EXPECT_EQ(std::vector<uint8_t>(e.segments, e.segments + e.count), expected[i]);
    }
}

TEST_F(BuiltinsTest, FontBlockLayout) {
    const auto* block = reinterpret_cast<const uint8_t*>(g_Graphics.defaultFont);
    ASSERT_EQ(g_Graphics.screenPort->font, g_Graphics.defaultFont);
    EXPECT_EQ(std::memcmp(block, "FNT1", 4), 0);
    EXPECT_EQ(block[4], 0);
    EXPECT_EQ(u16At(block, 6), 5);   // advance
    EXPECT_EQ(u16At(block, 8), 8);   // height
    EXPECT_EQ(u16At(block, 10), 7);  // ascent
    EXPECT_EQ(u16At(block, 12), 1);
    EXPECT_EQ(u16At(block, 14), 1);
    EXPECT_EQ(u16At(block, 16), 1);
    EXPECT_EQ(u16At(block, 18), 31);   // first character
    EXPECT_EQ(u16At(block, 20), 127);  // last character
    EXPECT_EQ(u16At(block, 22), 0);
    // The three offsets follow from 97 characters (31 to 127): 36 + 97 * 4 = 424, 424 + 97 * 4 =
    // 812, and 812 + 97 * 8 = 1588, the whole block.
    EXPECT_EQ(u32At(block, 24), 36u);
    EXPECT_EQ(u32At(block, 28), 424u);
    EXPECT_EQ(u32At(block, 32), 812u);
    EXPECT_EQ(sizeof(BuiltinFontBlock), 1588u);

    for (int i = 0; i < 97; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(u16At(block, 36 + 4 * i), 31 + i);
        EXPECT_EQ(block[36 + 4 * i + 2], 5);
        EXPECT_EQ(block[36 + 4 * i + 3], 0);
        // Glyph offsets count from the start of the glyph data, eight bytes each: 'A' (65) is
        // entry 34, at offset 272.
        EXPECT_EQ(u32At(block, 424 + 4 * i), static_cast<uint32_t>(8 * i));
    }
}

TEST_F(BuiltinsTest, GlyphsLeaveTheTopRowAndTheFifthColumnBlank) {
    const auto* block = reinterpret_cast<const uint8_t*>(g_Graphics.defaultFont);
    // For 'A' this gives 812 + 8 * 34 = 1084. Codes below 31 or above 127 would point outside the
    // glyph data.
    auto glyph = [block](int code) { return block + 812 + 8 * (code - 31); };
    for (int code = 31; code <= 127; ++code) {
        SCOPED_TRACE(code);
        const uint8_t* rows = glyph(code);
        EXPECT_EQ(rows[0], 0);
        bool ink = false;
        for (int row = 0; row < 8; ++row) {
            // The low four bits are the columns from the fifth on; with an advance of 5, the blank
            // fifth column separates neighbouring characters.
            EXPECT_EQ(rows[row] & 0x0F, 0) << "row " << row << " stays within four columns";
            ink = ink || rows[row] != 0;
        }
        // Codes 31 and 127 may be blank or inked; the space is required to be blank further down.
        if (code > 32 && code < 127) {
            EXPECT_TRUE(ink) << "printable characters have ink";
        }
    }
    for (int row = 0; row < 8; ++row) EXPECT_EQ(glyph(' ')[row], 0);
    for (int code = 'A'; code <= 'Z'; ++code) {
        SCOPED_TRACE(static_cast<char>(code));
        const uint8_t* rows = glyph(code);
        EXPECT_NE(rows[1], 0) << "capitals start on row 1";
        EXPECT_NE(rows[6], 0) << "and are six rows high";
        EXPECT_EQ(rows[7], 0);
    }
}

TEST_F(BuiltinsTest, CursorSlots) {
    struct Hot {
        int16_t x, y;
    };
    const Hot hot[kCursorSlotCount] = {{1, 0}, {5, 12}, {7, 7}, {7, 8}, {16, 7}, {7, 8}, {7, 6}, {7, 8}};
    for (int slot = 0; slot < kCursorSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const CursorSlot& s = g_Graphics.cursorSlots[slot];
        EXPECT_EQ(s.hotX, hot[slot].x);
        EXPECT_EQ(s.hotY, hot[slot].y);
        for (const ImageBlock* image : {s.image, s.mask}) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->width, 16);
            EXPECT_EQ(image->height, 16);
            EXPECT_EQ(image->reserved, 0);
            EXPECT_EQ(image->rowBytes, 2);
            EXPECT_EQ(image->bitsPerPixel, 1);
            EXPECT_EQ(image->planes, 1);
        }
        EXPECT_EQ(s.imageBits, gwgxImageBits(s.image));
        EXPECT_EQ(s.maskBits, gwgxImageBits(s.mask));
        bool ink = false;
        // 16 rows of 2 bytes make 32. A bit set in the image but clear in the mask fails the
        // check.
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(s.imageBits[i] & ~s.maskBits[i], 0) << "the outline lies inside the mask";
            ink = ink || s.imageBits[i] != 0;
        }
        EXPECT_TRUE(ink);
    }
    // The leftmost pixel is the high bit of its byte: (5, 12) is byte 24, bit 0x04.
    auto outlineAt = [](int slot, int x, int y) {
        const uint8_t* bits = g_Graphics.cursorSlots[slot].imageBits;
        return (bits[y * 2 + x / 8] & (0x80 >> (x % 8))) != 0;
    };
    EXPECT_TRUE(outlineAt(0, 1, 0)) << "the arrow's tip is its hot spot";
    EXPECT_TRUE(outlineAt(1, 5, 12)) << "the pencil's tip is its hot spot";
    // Slot 4 has its hot spot at x = 16, one past the last column, so the pixel tested is its left
    // neighbour at 15.
    EXPECT_TRUE(outlineAt(4, 15, 7)) << "the finger tip touches the right edge";

    EXPECT_EQ(g_Graphics.cursorSave, g_Graphics.cursorSaveStatic);
    EXPECT_EQ(g_Graphics.cursorSaveSize, 256u);
    EXPECT_EQ(g_Graphics.protectRect, (Rect{0, 0, 0, 0}));
}

}  // namespace
