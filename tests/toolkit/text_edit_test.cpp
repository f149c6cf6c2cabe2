// The scrolling text view in a shown shell: word wrapping, carriage returns,
// the rows and margins each font height gives, and how its own bitmap
// reaches the screen.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ports.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/shell.h"
#include "toolkit/text_edit.h"
#include "tools/data_maker/font_writer.h"

namespace {

using namespace apptest;
using Picture = std::vector<std::string>;

// Every glyph of the fixture fonts is 20 pixels wide, so that 13 fit the
// 265-pixel line; the glyphs are solid but for their last row, which
// parts the rows. The space is blank.
constexpr int32_t kCell = 20;
constexpr int32_t kCellsPerLine = 13;

// A font of the height for the codes first to last. The writer makes no
// font without rows: a height of 0 is written over a one-row font's.
std::vector<uint8_t> cellFont(int32_t height, int32_t first = 32, int32_t last = 126) {
    if (height == 0) {
        std::vector<uint8_t> flat = cellFont(1, first, last);
        if (flat.size() > 9) flat[8] = flat[9] = 0;
        return flat;
    }
    datamaker::BitmapFont font =
        datamaker::BitmapFont::Blank(kCell, uint16_t(height), uint16_t(height), uint16_t(first), uint16_t(last));
    const Picture block(size_t(std::max(height - 1, 0)), std::string(kCell, '#'));
    for (int32_t c = first; c <= last; ++c) {
        if (c == ' ') continue;
        EXPECT_TRUE(font.SetGlyph(c, kCell, block));
    }
    return datamaker::encodeFnt1(font);
}

class TextEditTest : public AppTest {
public:
    void TearDown() override {
        delete shell;
        shell = nullptr;
        fonts.clear();
        AppTest::TearDown();
    }

    GwFont* loadFont(const std::vector<uint8_t>& bytes) {
        const std::string path = (folder / ("edit" + std::to_string(fonts.size()) + ".fnt")).string();
        writeFileBytes(path, bytes);
        fonts.push_back(std::make_unique<GwFont>(path.c_str()));
        EXPECT_NE(fonts.back()->Header(), nullptr);
        return fonts.back().get();
    }

    void show(GwFont* font) {
        delete shell;
        shell = new GwPlainShell();
        edit = new GwTextEdit(0, 0, 0, font);
        shell->AddChild(edit);
        shell->Popup(30, 30);
        ASSERT_TRUE(shell->IsShown());
    }

    // Characters into the view, then the view drawn.
    void feed(const std::string& text) {
        for (char c : text) edit->PutChar(uint8_t(c));
        edit->Draw(nullRect);
    }

    GwRect onScreen() const {
        edit->SelectPort();
        GwRect r = edit->rect;
        r.LocalToGlobal();
        return r;
    }
    // The screen point of the text area's top-left corner.
    GwPoint areaOrigin() const {
        const GwRect r = onScreen();
        return GwPoint{int16_t(r.left + 3), int16_t(r.top + 3 + edit->marginTop)};
    }

    uint32_t ink() const { return paletteColour(0); }
    uint32_t back() const { return paletteColour(edit->backColor); }

    // Each row of the view as its 13 cells: '#' for a character's ink, '.'
    // for the back colour, '?' for anything else.
    Picture cells() const {
        const GwPoint origin = areaOrigin();
        Picture rows;
        for (int32_t row = 0; row < edit->LineCount(); ++row) {
            std::string cellsOfRow;
            for (int32_t cell = 0; cell < kCellsPerLine; ++cell) {
                const uint32_t p =
                    screenPixel(origin.x + cell * kCell + kCell / 2, origin.y + row * edit->LineHeight());
                cellsOfRow += p == ink() ? '#' : p == back() ? '.' : '?';
            }
            rows.push_back(cellsOfRow);
        }
        return rows;
    }

    // Every pixel of the widget, for comparing two pictures.
    std::vector<uint32_t> pixels() const {
        const GwRect r = onScreen();
        std::vector<uint32_t> all;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) all.push_back(screenPixel(x, y));
        return all;
    }

    std::vector<std::unique_ptr<GwFont>> fonts;
    GwPlainShell* shell = nullptr;
    GwTextEdit* edit = nullptr;
};

const std::string kLine(kCellsPerLine, 'a');
const Picture kEmpty4 = {".............", ".............", ".............", "............."};

TEST_F(TextEditTest, WrapsWordsAndStartsLinesOnCarriageReturns) {
    struct Case {
        const char* name;
        std::string input;
        Picture rows;
    };
    const std::vector<Case> cases = {
        {"a word that would overflow the line moves whole to the next one",
         "aaaaaaaaa bbbb",
         {".............", ".............", "#########....", "####........."}},
        // The word moved with "bbb" starts again at the fourth 'b', so only
        // that part moves on; "bbb" stays in place.
        {"a word goes on from where it moved",
         "aaaaaaaaa " + std::string(14, 'b'),
         {".............", "#########....", "###..........", "###########.."}},
        {"a word as wide as the line is broken where the width runs out",
         kLine + "bb",
         {".............", ".............", "#############", "##..........."}},
        {"a space that would start a line is dropped",
         kLine + " b",
         {".............", ".............", "#############", "#............"}},
        {"a space after a carriage return is dropped too",
         "a\r  b c",
         {".............", ".............", "#............", "#.#.........."}},
        {"two carriage returns leave an empty line",
         "a\r\rb",
         {".............", "#............", ".............", "#............"}},
        {"the oldest lines scroll off the top",
         "a\rbb\rccc\rdddd\reeeee",
         {"##...........", "###..........", "####.........", "#####........"}},
        {"bytes that are not printable are ignored",
         std::string("a\n\tb\x01\x7f\x80\xff", 8) + std::string(1, '\0'),
         {".............", ".............", ".............", "##..........."}},
    };
    GwFont* font = loadFont(cellFont(13));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(font);
        ASSERT_EQ(edit->LineCount(), 4);
        EXPECT_EQ(cells(), kEmpty4);
        feed(c.input);
        EXPECT_EQ(cells(), c.rows);
    }
}

TEST_F(TextEditTest, RowsAndMarginsFollowTheFontHeight) {
    struct Case {
        int32_t fontHeight;  // 0 and 61 give way to the built-in font
        int32_t lineHeight;
        int32_t rows;
        int32_t marginTop;
        int32_t marginBottom;
    };
    const Case cases[] = {
        {13, 13, 4, 4, 4},   {7, 7, 8, 2, 2}, {11, 11, 5, 2, 3}, {20, 20, 3, 0, 0},
        {40, 40, 1, 10, 10}, {0, 8, 7, 2, 2}, {61, 8, 7, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("font height " + std::to_string(c.fontHeight));
        show(loadFont(cellFont(c.fontHeight)));
        EXPECT_EQ(edit->LineHeight(), c.lineHeight);
        EXPECT_EQ(edit->LineCount(), c.rows);
        EXPECT_EQ(edit->marginTop, c.marginTop);
        EXPECT_EQ(edit->marginBottom, c.marginBottom);
        EXPECT_EQ(edit->TextArea(), GwRect(0, 0, 264, c.rows * c.lineHeight - 1));
        EXPECT_EQ(edit->rect, GwRect(0, 0, 270, 65));

        // One character a row, every row filled by scrolling.
        std::string input = "a";
        for (int32_t i = 1; i < c.rows; ++i) input += "\ra";
        feed(input);

        // Ink in each row's band of the first cell and never in the margins.
        const GwRect r = onScreen();
        std::string inked;
        for (int32_t y = r.top + 3; y <= r.bottom - 3; ++y) {
            bool any = false;
            for (int32_t x = r.left + 3; x < r.left + 3 + 8; ++x) any = any || screenPixel(x, y) == ink();
            inked += any ? '#' : '-';
        }
        const int32_t areaTop = c.marginTop, areaBottom = c.marginTop + c.rows * c.lineHeight;
        EXPECT_EQ(inked.substr(0, size_t(areaTop)), std::string(size_t(c.marginTop), '-'));
        EXPECT_EQ(inked.substr(size_t(areaBottom)), std::string(size_t(c.marginBottom), '-'));
        for (int32_t row = 0; row < c.rows; ++row)
            EXPECT_NE(inked.substr(size_t(areaTop + row * c.lineHeight), size_t(c.lineHeight)).find('#'),
                      std::string::npos)
                << "row " << row;
        // The fixture's glyphs fill their cells but for the last row.
        if (c.lineHeight == c.fontHeight) {
            std::string cellsOfRows;
            for (int32_t row = 0; row < c.rows; ++row) cellsOfRows += std::string(size_t(c.lineHeight - 1), '#') + "-";
            EXPECT_EQ(inked.substr(size_t(areaTop), size_t(areaBottom - areaTop)), cellsOfRows);
            // A new line starts on a clear row, also when the row is the only one.
            feed("\raaa\rb");
            EXPECT_EQ(cells().back(), "#............");
        }
    }
}

TEST_F(TextEditTest, ALineIsFullAtItsLastPlaceWhenTheFontLacksTheCharacters) {
    // Only the lower-case letters: every other character measures -1.
    show(loadFont(cellFont(13, 'a', 'z')));
    feed("b " + std::string(97, 'A') + "c");
    EXPECT_EQ(cells(), (Picture{".............", ".............", "#............", "#............"}));
    for (int32_t i = 0; i < 400; ++i) {
        edit->PutChar('A');
        ASSERT_LE(edit->Column(), GwTextEdit::kLineFull);
        ASSERT_EQ(edit->CurrentLine()->text[edit->Column()], '\0');
    }
}

TEST_F(TextEditTest, RedrawPaintsWhatTheCharactersLeft) {
    show(loadFont(cellFont(11)));
    feed("one two three four five six seven\reight\r\rnine ten eleven twelve thirteen fourteen fifteen sixteen");
    const std::vector<uint32_t> typed = pixels();
    ASSERT_NE(std::count(typed.begin(), typed.end(), ink()), 0);
    edit->Redraw();
    edit->Draw(nullRect);
    EXPECT_EQ(pixels(), typed);
}

TEST_F(TextEditTest, CharactersReachTheScreenWithTheNextCopy) {
    show(loadFont(cellFont(13)));
    for (char c : std::string("ab")) EXPECT_EQ(edit->PutChar(uint8_t(c)), 128);
    EXPECT_EQ(cells(), kEmpty4);
    edit->Blit();
    EXPECT_EQ(cells(), (Picture{".............", ".............", ".............", "##..........."}));
    // The caller's port is current again afterwards.
    GwPort::SetCurrent(nullptr);
    GrafPort* before = g_Graphics.currentPort;
    edit->PutChar('c');
    edit->Blit();
    edit->Draw(nullRect);
    EXPECT_EQ(g_Graphics.currentPort, before);

    // A popped-down view has no place on the screen to copy to.
    shell->Popdown();
    const std::vector<uint32_t> screen = pixels();
    edit->PutChar('d');
    edit->Blit();
    EXPECT_EQ(pixels(), screen);
}

}  // namespace
