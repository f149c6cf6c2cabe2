/*
 * Checks text measuring, drawing and font checking against results worked out by hand, mostly on
 * tiny bitmaps compared as rows of characters. A test builds a font in memory, makes a surface
 * that becomes the current port, selects the font, places the pen and draws, then compares the
 * pixels and the pen. The text calls work on the current port, so the font and text settings must
 * follow the creation of the surface they are meant for. Other tests use the display's own port
 * and the built-in font.
 */
#include "graphics/text.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/graphics_bringup.h"
#include "graphics/clipping.h"
#include "graphics/pen.h"
#include "graphics/regions.h"
#include "graphics_fixture.h"
#include "surface.h"

namespace {

// The three values must differ, since letters() tells ink, text background and untouched pixels
// apart by comparing with them.
constexpr uint32_t kPen = 0xFFFFFF, kBack = 0x000080, kUnder = 0x555555;

// A small "FNT1" font: codes 'A' to 'C', fixed advance 6, 4 rows, ascent 3,
// table widths 3, 5 and 2; one byte a glyph row.
//   A  .#.   B  ####.   C  #.
//      #.#      #...#      .#
//      ###      ####.      #.
//      #.#      #...#      .#
struct FontFixture {
    std::vector<uint8_t> bytes;

    // Takes one table width per character, so at least three. Only the width bytes change: the
    // glyph rows stay one byte wide, which lets a test claim more columns than a row holds.
    explicit FontFixture(std::vector<uint8_t> widths = {3, 5, 2}) {
        // Appends little-endian values, low byte first; u32 builds on it with the low half first.
        auto u16 = [&](uint16_t v) {
            bytes.push_back(uint8_t(v));
            bytes.push_back(uint8_t(v >> 8));
        };
        auto u32 = [&](uint32_t v) {
            u16(uint16_t(v));
            u16(uint16_t(v >> 16));
        };
        bytes = {'F', 'N', 'T', '1'};
        // These ten words fill bytes 4 to 23, so the zero word is at byte 4 and the last character
        // code at byte 20. Tests patch the font by such offsets, so a change to the layout must be
        // carried over to them.
        for (int v : {0, 6, 4, 3, 1, 1, 1, int('A'), int('C'), 0}) u16(uint16_t(v));
        // The header ends at 24 + 3 * 4 = 36. Three 4-byte character entries reach 48, three
        // 4-byte offsets reach 60, and twelve glyph rows bring the font to 72 bytes.
        u32(36);  // character table
        u32(48);  // glyph offsets
        u32(60);  // glyph rows
        for (int i = 0; i < 3; ++i) {
            u16(uint16_t('A' + i));
            bytes.push_back(widths[i]);
            bytes.push_back(0);
        }
        // Offsets count from the start of the glyph rows, four one-byte rows a glyph: 'C' begins
        // at byte 60 + 8 = 68.
        for (uint32_t offset : {0, 4, 8}) u32(offset);
        // The high bit is the leftmost pixel: 0xA0 is 10100000, drawn as "#.#".
        for (uint8_t row : {0x40, 0xA0, 0xE0, 0xA0, 0xF0, 0x88, 0xF0, 0x88, 0x80, 0x40, 0x80, 0x40})
            bytes.push_back(row);
    }
    // Points into the vector's buffer, so the fixture must outlive its use and bytes must not grow
    // after this; changing bytes in place is fine.
    FontHeader* header() { return reinterpret_cast<FontHeader*>(bytes.data()); }
};

class TextTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // The display must be up before a Surface is made. AlignmentAndPen relies on this 160 x 60
        // size.
        startDisplay(160, 60);
    }

    // A surface filled with kUnder, current, drawing in kPen on kBack.
    Surface& surface(uint16_t width, uint16_t height, uint16_t depth = 24) {
        surfaces_.push_back(std::make_unique<Surface>(width, height, depth));
        Surface& s = *surfaces_.back();
        s.fill([](int, int) { return kUnder; });
        s.port.penColor = kPen;
        s.port.backColor = kBack;
        gwgxSetPort(&s.port);
        return s;
    }

    // '#' pen, '-' back, '.' untouched.
    static std::vector<std::string> letters(const Surface& s) {
        std::vector<std::string> rows;
        for (int y = 0; y < s.height(); ++y) {
            std::string row;
            for (int x = 0; x < s.width(); ++x) row += s.at(x, y) == kPen ? '#' : s.at(x, y) == kBack ? '-' : '.';
            rows.push_back(row);
        }
        return rows;
    }

private:
    // Held by pointer so that references returned by surface() stay valid when the vector grows:
    // tests keep an earlier surface for comparison while making new ones. They live until the
    // fixture is destroyed, after TearDown.
    std::vector<std::unique_ptr<Surface>> surfaces_;
};

TEST_F(TextTest, BuiltInFontWidths) {
    GrafPort* port = g_Graphics.currentPort;
    EXPECT_EQ(gwgxCharWidth('A'), 5);
    EXPECT_EQ(gwgxCharWidth(31), 5);
    EXPECT_EQ(gwgxCharWidth(127), 5);
    EXPECT_EQ(gwgxCharWidth(30), -1);
    EXPECT_EQ(gwgxCharWidth(200), -1);  // a negative signed byte
    gwgxTextSpace(3);
    gwgxTextExtra(1);
    // 5 + 3 for the space + 1 extra = 9; bold adds its 1 below to make 10.
    EXPECT_EQ(gwgxCharWidth(' '), 9);
    gwgxTextFace(1);
    EXPECT_EQ(port->boldExtra, 1);
    EXPECT_EQ(gwgxCharWidth(' '), 10);
    // Zero and negative bold amounts are ignored, leaving the 1 that the bold face set.
    gwgxTextBold(0);
    gwgxTextBold(-2);
    EXPECT_EQ(port->boldExtra, 1);
    gwgxTextFace(0);
    gwgxTextSpace(0);
    gwgxTextExtra(0);
    // The count may exceed the text: measuring stops at the zero byte, so two characters of 5 give
    // 10.
    EXPECT_EQ(gwgxTextWidth("AB", 0, 5), 10);
    EXPECT_EQ(gwgxTextWidth("ABC", 1, 5), 10);
    EXPECT_EQ(gwgxTextWidth("AB", 2, 5), 0);
    EXPECT_EQ(gwgxTextWidth(nullptr, 0, 5), 0);
    EXPECT_EQ(gwgxStringWidth("Hello"), 25);
    // The literal is split because a hex escape would otherwise take the B as another digit. Code
    // 200 is outside the font and adds nothing, rather than the -1 that gwgxCharWidth returns for
    // it.
    EXPECT_EQ(gwgxStringWidth("A\xC8"
                              "B"),
              10);
    EXPECT_EQ(gwgxStringWidth(nullptr), 0);
    EXPECT_EQ(gwgxCharWidth16(), -1);
    EXPECT_EQ(gwgxTextWidth16(), 0);
}

TEST_F(TextTest, FontSelectionAndProportionalWidths) {
    FontFixture font;
    GrafPort* port = g_Graphics.currentPort;
    gwgxSetFont(font.header());
    EXPECT_EQ(port->font, font.header());
    EXPECT_EQ(gwgxCharWidth('B'), 6);  // fixed advance
    gwgxTextFace(0x80);
    EXPECT_EQ(gwgxCharWidth('A'), 3);
    EXPECT_EQ(gwgxCharWidth('B'), 5);
    // 3 + 5 + 2 = 10, with nothing for the missing 'Z'.
    EXPECT_EQ(gwgxStringWidth("ABCZ"), 10);
    EXPECT_EQ(gwgxCharWidth('Z'), -1);
    FontFixture other;
    other.bytes[3] = '2';
    gwgxSetFont(other.header());
    EXPECT_EQ(port->font, g_Graphics.defaultFont);
    // Selects the good font again so that the null call has something to replace with the default.
    gwgxSetFont(font.header());
    gwgxSetFont(nullptr);
    EXPECT_EQ(port->font, g_Graphics.defaultFont);
}

TEST_F(TextTest, DrawsGlyphsAtTheBaseline) {
    FontFixture font;
    Surface& s = surface(14, 7);
    gwgxSetFont(font.header());
    gwgxMoveTo(2, 4);  // baseline on row 4: the glyphs' 3 ascent rows sit above it
    gwgxDrawString("ABC");
    EXPECT_EQ(letters(s),
              (std::vector<std::string>{"..............", "..-#-####-#-..", "..#-##---#-#..", "..#######-#-..",
                                        "..#-##---#-#..", "..............", ".............."}));
    // The pen moves by the table widths, 2 + 3 + 5 + 2 = 12, though this test never sets the 0x80
    // face that gwgxCharWidth needs to report them.
    EXPECT_EQ(s.port.penLocation, (Point{12, 4}));

    // Op 16 paints only the ink; on a 24-bit port other ops draw nothing.
    Surface& ink = surface(6, 4);
    gwgxSetFont(font.header());
    ink.port.rasterOp = 16;
    gwgxMoveTo(0, 3);
    gwgxDrawChar('A');
    EXPECT_EQ(letters(ink), (std::vector<std::string>{".#....", "#.#...", "###...", "#.#..."}));
    Surface& none = surface(6, 4);
    gwgxSetFont(font.header());
    none.port.rasterOp = 2;
    gwgxMoveTo(0, 3);
    gwgxDrawChar('A');
    EXPECT_EQ(none.pixels(), std::vector<uint32_t>(24, kUnder));
}

TEST_F(TextTest, AlignmentAndPen) {
    // "Hi" in the built-in font is 10 wide: centred on x 100 it spans 95 to 105.
    GrafPort* screen = g_Graphics.screenPort;
    gwgxSetPort(screen);
    // Differs from the zeroed bitmap, so a painted background pixel can be told from an untouched
    // one.
    screen->backColor = 0x000001;
    struct Case {
        uint16_t h, v;
        int left, top, penX;
    };
    // The text box is 10 x 8. Horizontally, 0 starts it at the pen, 1 centres it and 2 ends it
    // there; the pen finishes at its right edge, as in 95 + 10 = 105. Vertically, the top is 30 -
    // 7 for the baseline, 30 - 8 for the bottom, 30 - 4 for the middle and 30 itself for the top.
    const Case cases[] = {{0, 0, 100, 23, 110}, {1, 0, 95, 23, 105},  {2, 0, 90, 23, 100},
                          {0, 1, 100, 22, 110}, {0, 3, 100, 30, 110}, {0, 2, 100, 26, 110}};
    for (const Case& c : cases) {
        // Clears the previous case's text, taking the 60 rows to lie back to back at three bytes a
        // pixel. The dirty rect is emptied too, so it reports this draw alone.
        std::memset(screen->bitmap->rows[0], 0, size_t(160) * 60 * 3);
        g_DirtyRect = DirtyRect{0, 0, 0, 0};
        gwgxTextAlign(c.h, c.v);
        gwgxMoveTo(100, 30);
        gwgxDrawString("Hi");
        EXPECT_EQ(screen->penLocation, (Point{int16_t(c.penX), 30})) << c.h << "," << c.v;
        // The painted text rect and the reported one, a pixel larger.
        EXPECT_EQ(gwgxPortGetPixel(screen, c.left, c.top), 0x000001u) << c.h << "," << c.v;
        EXPECT_EQ(gwgxPortGetPixel(screen, c.left - 1, c.top), 0u) << c.h << "," << c.v;
        EXPECT_EQ(gwgxPortGetPixel(screen, c.left + 9, c.top + 7), 0x000001u) << c.h << "," << c.v;
        EXPECT_EQ(gwgxPortGetPixel(screen, c.left + 10, c.top + 7), 0u) << c.h << "," << c.v;
        EXPECT_EQ(g_DirtyRect, (DirtyRect{c.left, c.top, c.left + 11, c.top + 9})) << c.h << "," << c.v;
    }
}

TEST_F(TextTest, BoldDoublesInkToTheRight) {
    FontFixture font;
    Surface& s = surface(8, 4);
    gwgxSetFont(font.header());
    gwgxTextFace(1);
    gwgxMoveTo(0, 3);
    gwgxDrawString("CC");
    EXPECT_EQ(letters(s), (std::vector<std::string>{"##-##-..", "-##-##..", "##-##-..", "-##-##.."}));
    // Each cell is 2 + 1 = 3 wide, so two take 6.
    EXPECT_EQ(s.port.penLocation.x, 6);
    // The smear stays inside its character's cell: the ink in the cell's
    // last column is not carried into the next.
    font.bytes[68] = 0x88;
    Surface& wide = surface(8, 4);
    gwgxSetFont(font.header());
    gwgxTextFace(1);
    gwgxTextBold(3);
    gwgxMoveTo(0, 3);
    gwgxDrawChar('C');
    EXPECT_EQ(letters(wide)[0], "#####...");
}

TEST_F(TextTest, GlyphsAreReadOnlyWithinTheirRows) {
    // 'A' claims 12 columns but its rows hold 8: the columns past them stay blank.
    FontFixture font({12, 5, 2});
    font.bytes[60] = 0xFF;
    Surface& s = surface(14, 1);
    gwgxSetFont(font.header());
    // Puts the glyph's top row on the pen's row, as the surface is only one row high.
    gwgxTextAlign(0, 3);
    gwgxMoveTo(0, 0);
    gwgxDrawChar('A');
    EXPECT_EQ(letters(s)[0], "########----..");
    // Characters outside the font take no room.
    Surface& t = surface(12, 1);
    gwgxSetFont(font.header());
    gwgxTextAlign(0, 3);
    gwgxMoveTo(0, 0);
    gwgxDrawString("CZC");
    EXPECT_EQ(letters(t)[0], "#-#-........");
    EXPECT_EQ(t.port.penLocation.x, 4);
}

TEST_F(TextTest, LongTextDrawsAsItsPieces) {
    std::string text;
    // 7 and 95 share no factor, so the text runs through all codes from 32 to 126 and holds no
    // zero byte that would end it early.
    for (int i = 0; i < 300; ++i) text += char(32 + (i * 7) % 95);
    Surface& whole = surface(1600, 8);
    gwgxMoveTo(5, 7);
    gwgxDrawText(text.c_str(), 0, 300);
    // 5 + 300 * 5 = 1505.
    EXPECT_EQ(whole.port.penLocation.x, 1505);
    Surface& pieces = surface(1600, 8);
    gwgxMoveTo(5, 7);
    for (int i = 0; i < 3; ++i) gwgxDrawText(text.c_str(), 100 * i, 100);
    EXPECT_EQ(whole.pixels(), pieces.pixels());
    // A zero byte ends a counted text; count 0 draws nothing and leaves the pen.
    gwgxDrawText("AB\0CD", 0, 5);
    gwgxDrawText("AB", 0, 0);
    // Only "AB" is drawn from the two calls: 1505 + 10.
    EXPECT_EQ(pieces.port.penLocation.x, 1515);
}

TEST_F(TextTest, ClippedToTheClipRectTheRegionAndTheBitmap) {
    FontFixture font;
    // Reference: the text drawn whole.
    Surface& full = surface(12, 4);
    gwgxSetFont(font.header());
    gwgxMoveTo(1, 3);
    gwgxDrawString("BAC");
    // The same through a clip rect and a two-piece clip region.
    Surface& clipped = surface(12, 4);
    gwgxSetFont(font.header());
    clipped.port.clipRect = Rect{2, 0, 12, 4};
    const Rect parts[] = {{0, 0, 5, 2}, {7, 0, 12, 4}};
    Region* region = gwgxRectListToRegion(2, parts);
    gwgxClipRegion(region);
    gwgxMoveTo(1, 3);
    gwgxDrawString("BAC");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) {
            // The clip rect drops columns 0 and 1 from the region's left piece, leaving columns 2
            // to 4 of the top two rows; the right piece is shown whole.
            const bool shown = x >= 2 && ((x < 5 && y < 2) || x >= 7);
            EXPECT_EQ(clipped.at(x, y), shown ? full.at(x, y) : kUnder) << x << "," << y;
        }
    graphicsFree(region);
    // A port larger than its bitmap and moved on it writes only its pixels.
    Surface& small = surface(5, 3);
    gwgxSetFont(font.header());
    small.port.portRect = small.port.clipRect = Rect{0, 0, 100, 100};
    // Shifts port coordinates on the bitmap, so port pixel (3, 1) lands on bitmap pixel (0, 0).
    // The comparison adds the same 3 and 1.
    small.port.position = Point{-3, -1};
    gwgxMoveTo(1, 3);
    gwgxDrawString("BAC");
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(small.at(x, y), full.at(x + 3, y + 1)) << x << "," << y;
}

TEST_F(TextTest, FontsFromFilesAreCheckedAgainstTheirSize) {
    struct Case {
        const char* name;
        size_t at;      // byte to change (or the size to give, for "size")
        uint8_t value;  // new byte
        bool valid;
    };
    // Each bad offset pushes data past byte 72: the character table would end at 61 + 12 = 73, the
    // glyph offsets at 64 + 12 = 76, the first glyph at 69 + 4 = 73, and 'B' at 60 + 9 + 4 = 73.
    // The "whole" case rewrites the 'F' already there.
    const Case cases[] = {
        {"whole", 0, 'F', true},
        {"magic", 2, 'X', false},
        {"zero byte", 4, 1, false},
        {"last below first", 20, 'A' - 1, false},
        {"character table past the end", 24, 61, false},
        {"glyph offsets past the end", 28, 64, false},
        {"glyph rows past the end", 32, 69, false},
        {"glyph offset past the end", 52, 9, false},
    };
    for (const Case& c : cases) {
        FontFixture font;
        font.bytes[c.at] = c.value;
        FontHeader* checked = gwgxCheckedFont(font.bytes.data(), int64_t(font.bytes.size()));
        EXPECT_EQ(checked, c.valid ? font.header() : g_Graphics.defaultFont) << c.name;
    }
    FontFixture font;
    // One byte short cuts off the last row of 'C'; 20 bytes do not even hold the 36-byte header.
    EXPECT_EQ(gwgxCheckedFont(font.bytes.data(), int64_t(font.bytes.size()) - 1), g_Graphics.defaultFont);
    EXPECT_EQ(gwgxCheckedFont(font.bytes.data(), 20), g_Graphics.defaultFont);
    EXPECT_EQ(gwgxCheckedFont(nullptr, 100), g_Graphics.defaultFont);
}

}  // namespace
