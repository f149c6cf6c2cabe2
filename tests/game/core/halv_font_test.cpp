// The picture font: widths, centring, wrapping and clipping drawn into the
// back buffer from a small archive of solid glyphs, and the demo set's fonts
// against the width table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/halv_font.h"
#include "game/app/halvren_app.h"
#include "graphics/ports.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/pictures.h"
#include "tools/data_maker/widget_pictures.h"

namespace {

using namespace apptest;

constexpr uint16_t kFont = 3;
constexpr int32_t kLineHeight = 10;
constexpr uint32_t kOne = 0xC80000;   // glyph '1'
constexpr uint32_t kZero = 0x00C800;  // glyph '0'
constexpr uint32_t kWide = 0x0000C8;  // glyph 'K', 30 pixels for an advance of 12
constexpr int32_t kWideGlyph = 30;
constexpr int32_t kBackIndex = 5;

std::vector<uint8_t> solid(int32_t width, int32_t height, uint32_t colour) {
    datamaker::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 3;
    for (int32_t i = 0; i < width * height; ++i)
        picture.pixels.insert(picture.pixels.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
    return datamaker::encodePictureItem(picture);
}

class HalvFontTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        datamaker::ArchiveWriter archive;
        archive.AddSection("FONT");
        const uint16_t base = kFont * 128;
        archive.AddItem("FONT", base, solid(1, kLineHeight, 0x010101));
        archive.AddItem("FONT", base + '1', solid(8, kLineHeight, kOne));
        archive.AddItem("FONT", base + '0', solid(10, kLineHeight, kZero));
        archive.AddItem("FONT", base + 'K', solid(kWideGlyph, kLineHeight, kWide));
        // The next font's first picture sits where code 128 of this one would.
        archive.AddItem("FONT", base + 128, solid(12, kLineHeight, 0x808080));
        std::string error;
        ASSERT_TRUE(archive.Write((folder / "glyphs").string(), &error)) << error;
        g_Toolkit.resources24 = new GwResourceFile("glyphs");
        ASSERT_TRUE(g_Toolkit.resources24->IsOpen());
        SelectScreenPort();
        clear();
    }
    void TearDown() override {
        delete shell;
        shell = nullptr;
        delete g_Toolkit.resources24;
        g_Toolkit.resources24 = nullptr;
        AppTest::TearDown();
    }

    static void clear() { GwRect(0, 0, 300, 200).Erase(kBackIndex); }
    static uint32_t back() { return paletteColour(kBackIndex); }

    // The colours of a row of the back buffer from x for count pixels.
    static std::vector<uint32_t> row(int32_t x, int32_t y, int32_t count) {
        std::vector<uint32_t> colours;
        for (int32_t i = 0; i < count; ++i) colours.push_back(screenPixel(x + i, y));
        return colours;
    }
    // count pixels of colour, then one of the background: a glyph and its gap.
    static std::vector<uint32_t> run(uint32_t colour, int32_t count) {
        return std::vector<uint32_t>(size_t(count), colour);
    }
    static std::vector<uint32_t> join(std::initializer_list<std::vector<uint32_t>> parts) {
        std::vector<uint32_t> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    // The first x from `from` on row y whose colour is not the background; -1 for none.
    static int32_t firstInk(int32_t from, int32_t to, int32_t y) {
        for (int32_t x = from; x <= to; ++x)
            if (screenPixel(x, y) != back()) return x;
        return -1;
    }

    GwShell* shell = nullptr;
};

TEST_F(HalvFontTest, OneZeroMeasures22AndIsDrawn20Wide) {
    HalvFont font(kFont, nullptr);
    EXPECT_EQ(font.lineHeight(), kLineHeight);
    EXPECT_EQ(font.measure(2, "10"), 8 + 2 + 10 + 2);
    EXPECT_EQ(font.measure(1, "10"), 10);
    EXPECT_EQ(font.measure(9, "10"), 22) << "the count stops at the text's end";

    EXPECT_EQ(font.drawChars("10", 40, 30), 40 + 20);
    EXPECT_EQ(row(40, 35, 21), join({run(kOne, 8), run(back(), 1), run(kZero, 10), run(back(), 2)}));
    EXPECT_EQ(screenPixel(45, 30 + kLineHeight), back()) << "the glyph's height";
}

TEST_F(HalvFontTest, CodesFrom128HaveNoWidthAndDrawNothing) {
    HalvFont font(kFont, nullptr);
    EXPECT_EQ(font.glyphs[128], nullptr) << "picture n * 128 + 128 is the next font's";
    EXPECT_EQ(font.charWidth(0x80), 0);
    EXPECT_EQ(font.charWidth(0xFF), 0);
    EXPECT_EQ(font.measure(1, "\x80"), 2);
    EXPECT_EQ(font.drawChars("\x80\xFF", 40, 30), 42);
    EXPECT_EQ(firstInk(30, 80, 35), -1);
    // A letter without a picture only advances.
    EXPECT_EQ(font.drawChars("A1", 40, 30), 40 + 1 + 9);
    EXPECT_EQ(firstInk(30, 80, 35), 41);
}

TEST_F(HalvFontTest, AlignmentPlacesTheLineAndCentresOddRemaindersOneFurther) {
    HalvFont font(kFont, nullptr);
    // "1" measures 10 (drawn 8).
    struct Case {
        const char* name;
        int32_t align;
        int32_t width;  // of the line rect
        int32_t inkAt;  // from the rect's left; -1: nothing drawn
    };
    const Case cases[] = {
        {"left", HalvFont::kAlignLeft, 30, 0},
        {"0 is left too", 0, 30, 0},
        {"4 narrower, centred", 2, 14, 2},
        {"5 narrower, centred", 2, 15, 3},
        {"right", HalvFont::kAlignRight, 30, 20},
        {"alignment 4", 4, 30, -1},
        {"alignment -1", -1, 30, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        const GwRect line(50, 40, 50 + c.width - 1, 40 + kLineHeight - 1);
        font.drawLine("1", c.align, line, nullRect);
        const int32_t ink = firstInk(line.left - 5, line.right + 5, 45);
        EXPECT_EQ(ink, c.inkAt < 0 ? -1 : line.left + c.inkAt);
    }
    // A taller rect centres the line; an odd remainder goes below.
    clear();
    font.drawLine("1", 1, GwRect(50, 40, 79, 40 + kLineHeight + 1), nullRect);
    EXPECT_EQ(screenPixel(50, 40), back());
    EXPECT_EQ(screenPixel(50, 41), kOne);
    clear();
    font.drawLine("1", 1, GwRect(50, 40, 79, 40 + kLineHeight + 2), nullRect);
    EXPECT_EQ(screenPixel(50, 41), back());
    EXPECT_EQ(screenPixel(50, 42), kOne);
}

TEST_F(HalvFontTest, AGlyphWiderThanItsRectIsCutAndWrappingStillMovesOn) {
    HalvFont font(kFont, nullptr);
    const GwRect line(60, 40, 69, 40 + kLineHeight - 1);
    font.drawLine("K", 1, line, nullRect);
    EXPECT_EQ(screenPixel(69, 45), kWide);
    EXPECT_EQ(screenPixel(70, 45), back()) << "clipped to the line rect";

    // Each glyph alone is wider than the rect: one a line, as many lines as fit.
    clear();
    font.setText("KKK");
    font.drawText(1, GwRect(60, 40, 69, 40 + 2 * kLineHeight - 1), GwRect(60, 40, 69, 40 + 2 * kLineHeight - 1));
    EXPECT_EQ(screenPixel(60, 45), kWide);
    EXPECT_EQ(screenPixel(60, 45 + kLineHeight), kWide);
    EXPECT_EQ(firstInk(60, 100, 45 + 2 * kLineHeight), -1);
    EXPECT_EQ(screenPixel(70, 45), back());
}

TEST_F(HalvFontTest, WrappedLinesThatDoNotFitTheHeightAreLeftOut) {
    HalvFont font(kFont, nullptr);
    font.setText("11 00 10");
    // Advances: "11" 18, blank 5, "00" 22: a rect 30 wide holds one pair a line.
    struct Case {
        const char* name;
        int32_t height;
        int32_t lines;
    };
    const Case cases[] = {{"three lines fit", 3 * kLineHeight, 3},
                          {"one pixel short of three", 3 * kLineHeight - 1, 2},
                          {"less than one line", kLineHeight - 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        const GwRect box(50, 40, 79, 40 + c.height - 1);
        font.drawText(1, box, box);
        const std::vector<uint32_t> firstColumn = {kOne, kZero, kOne};
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t y = 40 + k * kLineHeight + 2;
            EXPECT_EQ(screenPixel(50, y), k < c.lines ? firstColumn[size_t(k)] : back()) << "line " << k;
        }
    }
    // With the whole-area clip the lines are centred in the rect.
    clear();
    font.setText("10");
    font.drawText(1, GwRect(50, 40, 99, 40 + 3 * kLineHeight - 1), nullRect);
    EXPECT_EQ(screenPixel(50, 40 + kLineHeight - 2), back());
    EXPECT_EQ(screenPixel(50, 40 + kLineHeight - 1), kOne) << "top - 1 + (30 - 10) / 2";
}

TEST_F(HalvFontTest, TheWidgetDrawsItsBackgroundAndItsTextWhenTheTextChanges) {
    // A blank picture: black under the widget's rect.
    PixMap backdrop(200, 100, 24);
    auto* font = new HalvFont(kFont, &backdrop);
    font->SetSize(40, kLineHeight);
    font->MoveTo(20, 10);
    font->alignment = HalvFont::kAlignRight;
    auto* board = new GwBulletinBoard(100, 40, 0);
    board->AddChild(font);
    shell = new GwPlainShell();
    shell->AddChild(board);
    shell->Popup(120, 100);
    runApplicationPasses(1);
    const int32_t left = shell->WindowX() + 20, top = shell->WindowY() + 10;
    font->setText("10");
    // Right-aligned: the measured 22 end at the rect's right edge.
    const int32_t x = left + 40 - 22;
    EXPECT_EQ(row(left - 1, top + 3, 2), join({run(screenPixel(left - 2, top + 3), 1), run(0, 1)}))
        << "the background shows under the widget only";
    EXPECT_EQ(row(x - 1, top + 3, 21), join({run(0, 1), run(kOne, 8), run(0, 1), run(kZero, 10), run(0, 1)}));
    // The widget goes before the picture it draws from.
    delete shell;
    shell = nullptr;
}

TEST(HalvFontTable, RowOneHoldsTheDigitWidths) {
    const auto& widths = halvFontWidths[1];
    EXPECT_EQ(widths['1'], 8u);
    EXPECT_EQ(widths['4'], 12u);
    EXPECT_EQ(widths['K'], 12u);
    EXPECT_EQ(widths['A'], 0u);
    EXPECT_EQ(halvFontWidths[0][' '], 4u);
    EXPECT_EQ(halvFontWidths[0][127], 13u);
    EXPECT_EQ(halvFontWidths[0]['W'], 17u);
    for (int32_t c = 0; c < 32; ++c) EXPECT_EQ(halvFontWidths[0][size_t(c)] + widths[size_t(c)], 0u) << c;
}

// The demo set's glyphs are as wide as their advances, on each font's line height.
TEST_F(AppTest, TheDemoPictureFontsMatchTheWidthTable) {
    GwResourceFile archive(kDataArchive24);
    ASSERT_TRUE(archive.IsOpen());
    const int32_t section = archive.FindSection("FONT");
    ASSERT_GE(section, 0);
    g_Toolkit.resources24 = &archive;
    for (size_t f = 0; f < datamaker::kDemoPictureFonts.size(); ++f) {
        const uint16_t n = datamaker::kDemoPictureFonts[f];
        SCOPED_TRACE(n);
        HalvFont font(n, nullptr);
        EXPECT_EQ(font.lineHeight(), datamaker::kDemoPictureFontHeights[f]);
        for (int32_t c = 1; c < 128; ++c) {
            const auto width = int32_t(halvFontWidths[1][size_t(c)]);
            PixMap* glyph = font.glyphs[size_t(c)].get();
            if (width == 0) {
                EXPECT_EQ(glyph, nullptr) << c;
                continue;
            }
            ASSERT_NE(glyph, nullptr) << c;
            EXPECT_EQ(glyph->Width(), width) << c;
            EXPECT_EQ(glyph->Height(), font.lineHeight()) << c;
        }
    }
    g_Toolkit.resources24 = nullptr;
}

}  // namespace
