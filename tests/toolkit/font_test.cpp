// Toolkit fonts on a small fixture font made with the data maker: loading
// and validation, widths, placement in a box, line fitting and wrapping, and
// the file helpers beside the loader.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/builtins.h"
#include "graphics/pen.h"
#include "graphics/text.h"
#include "platform/file_streams.h"
#include "tests/support/little_endian.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/file_helpers.h"
#include "toolkit/gw_font.h"
#include "tools/data_maker/font_writer.h"

namespace {

namespace fs = std::filesystem;
using Picture = std::vector<std::string>;

constexpr int32_t kHeight = 6;
constexpr uint32_t kPaper = 0x123456;

// Codes 32 to 126, six rows high, every glyph a solid block as wide as its
// advance: 4 pixels, but the space 3 (and blank), 'i' 2, 'm' 6, 'W' 7 and
// the last code, '~', 8.
Bytes fixtureFont() {
    datamaker::BitmapFont font = datamaker::BitmapFont::Blank(8, kHeight, 5, 32, 126);
    auto solid = [&](int code, int width) {
        EXPECT_TRUE(font.SetGlyph(code, uint8_t(width), std::vector<std::string>(kHeight, std::string(width, '#'))));
    };
    for (int c = 33; c <= 126; ++c) solid(c, 4);
    solid('i', 2);
    solid('m', 6);
    solid('W', 7);
    solid('~', 8);
    EXPECT_TRUE(font.SetGlyph(' ', 3, {}));
    return datamaker::encodeFnt1(font);
}

std::string captured() {
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

class FontTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(64, 48);
        gwgxTextAlign(0, 3);  // as the toolkit's start-up leaves it
        fillScreen(kPaper);
        dir = caseFolder("font");
        path = (dir / "fixture.fnt").string();
        writeFileBytes(path, fixtureFont());
        font = std::make_unique<GwFont>(path.c_str());
        ASSERT_NE(font->Header(), nullptr);
    }
    void TearDown() override {
        font.reset();
        fs::remove_all(dir);
        ToolkitDisplayTest::TearDown();
    }

    GrafPort& port() { return *g_Graphics.currentPort; }
    GwFontText text(const char* s) { return GwFontText(s, font.get()); }
    // 'L' pen colour 10, 'D' colour 20, 'B' colour 30.
    static std::map<uint32_t, char> legend() { return {{colourOf(10), 'L'}, {colourOf(20), 'D'}, {colourOf(30), 'B'}}; }

    fs::path dir;
    std::string path;
    std::unique_ptr<GwFont> font;
};

TEST_F(FontTest, MeasuresWithItsOwnFontAndPutsThePortsBack) {
    EXPECT_EQ(font->Height(), kHeight);
    struct Case {
        int32_t code, width;
    };
    const Case widths[] = {
        {'a', 4}, {'i', 2}, {' ', 3}, {'~', 8}, {31, -1}, {127, -1}, {128, -1}, {200, -1}, {-56, -1},
    };
    for (const Case& c : widths) EXPECT_EQ(font->CharWidth(c.code), c.width) << c.code;
    EXPECT_EQ(font->TextWidth("ai m"), 4 + 2 + 3 + 6);
    EXPECT_EQ(font->TextWidth(nullptr), 0);
    EXPECT_EQ(font->TextWidthRange("aim", 1, 2), 8);
    // The last code is never looked at: '~' is wider than 'W'.
    EXPECT_EQ(font->MaxCharWidth(), 7);

    // The port's own font is selected again, the face left proportional.
    EXPECT_EQ(port().font, g_Graphics.defaultFont);
    EXPECT_EQ(port().textFace, 0x80);

    // The port's extra spacing takes part.
    port().textExtra = 1;
    port().spaceExtra = 2;
    EXPECT_EQ(font->CharWidth('a'), 5);
    EXPECT_EQ(font->CharWidth(' '), 6);
    EXPECT_EQ(text("a a").Width(), 16);
}

TEST_F(FontTest, DamagedFilesLeaveTheBuiltInFont) {
    const Bytes good = fixtureFont();
    const uint32_t offsets = u32At(good, 28);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"shorter than a header", [](Bytes& b) { b.resize(20); }},
        {"not FNT1", [](Bytes& b) { b[3] = '2'; }},
        {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"character table past the end", [](Bytes& b) { setU32(b, 24, 0xFFFFFF00u); }},
        {"glyph offsets past the end", [](Bytes& b) { setU32(b, 28, uint32_t(b.size())); }},
        {"a glyph past the end", [&](Bytes& b) { setU32(b, offsets + 4 * 10, 0x100000); }},
        {"first code above the last", [](Bytes& b) { setU16(b, 18, 127); }},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        writeFileBytes(dir / "bad.fnt", bytes);
        ::testing::internal::CaptureStdout();
        GwFont bad((dir / "bad.fnt").string().c_str());
        EXPECT_EQ(captured(), "\nCouldn't locate font") << c.name;
        EXPECT_EQ(bad.Header(), nullptr) << c.name;
        EXPECT_EQ(bad.Height(), kBuiltinGlyphRows) << c.name;
        bad.Select();
        EXPECT_EQ(port().font, g_Graphics.defaultFont) << c.name;
    }

    ::testing::internal::CaptureStdout();
    GwFont missing((dir / "missing.fnt").string().c_str());
    EXPECT_EQ(captured(), "\nCouldn't locate font");
    EXPECT_EQ(missing.Header(), nullptr);
    EXPECT_EQ(missing.CharWidth('a'), [] {
        gwgxSetFont(nullptr);
        gwgxTextFace(0x80);
        return gwgxCharWidth('a');
    }());
}

TEST_F(FontTest, TheSystemFontLoadsOnce) {
    const WorkingFolder working(dir);
    fs::copy_file(path, dir / "system72.fnt");
    port().textAlignH = 2;
    port().textAlignV = 1;
    LoadSystemFont();
    ASSERT_NE(systemFont(), nullptr);
    EXPECT_NE(systemFont()->Header(), nullptr);
    EXPECT_EQ(port().font, systemFont()->Header());
    EXPECT_EQ(port().textFace, 0x80);
    EXPECT_EQ(port().textAlignH, 0);
    EXPECT_EQ(port().textAlignV, 3);

    GwFont* first = systemFont();
    fs::remove(dir / "system72.fnt");
    ::testing::internal::CaptureStdout();
    LoadSystemFont();
    EXPECT_EQ(captured(), "");
    EXPECT_EQ(systemFont(), first);
    EXPECT_EQ(GwFontText("x").font, first);  // texts made without a font take it

    // Without the file the font is still made, and draws with the built-in one.
    resetToolkitState();
    ::testing::internal::CaptureStdout();
    LoadSystemFont();
    EXPECT_EQ(captured(), "\nCouldn't locate font");
    ASSERT_NE(systemFont(), nullptr);
    EXPECT_EQ(systemFont()->Header(), nullptr);
    EXPECT_EQ(port().font, g_Graphics.defaultFont);
}

TEST_F(FontTest, TextsKeepTheirFont) {
    GwFont other(path.c_str());
    GwFontText t("abc", font.get());
    EXPECT_EQ(t.length, 3);
    EXPECT_EQ(t.capacity, 3);
    EXPECT_EQ(t.CharAt(1), 'b');
    EXPECT_FALSE(t.IsEmpty());
    EXPECT_EQ(t.Width(), 12);
    EXPECT_EQ(t.Height(), kHeight);

    t.Set("mm", nullptr);  // a null font keeps the one it has
    EXPECT_EQ(t.font, font.get());
    EXPECT_EQ(t.Width(), 12);
    t.Set(nullptr, &other);
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.data, nullptr);
    EXPECT_EQ(t.font, &other);
    EXPECT_EQ(t.SetFont(nullptr), nullptr);
    EXPECT_EQ(t.Height(), kBuiltinGlyphRows);  // no font: the built-in one

    EXPECT_EQ(GwFontText("").data, nullptr);
    EXPECT_EQ(GwFontText(nullptr, font.get()).length, 0);
    const GwFontText copy = GwFontText(GwString("xy"));
    EXPECT_EQ(copy.length, 2);
    EXPECT_EQ(copy.font, nullptr);  // no system font loaded yet
}

TEST_F(FontTest, DrawsAtThePenWithAMarkedCharacter) {
    gwgxPenColor(colourOf(30));
    text("abc").Draw(1, 2, 10, 1, 20);
    EXPECT_EQ(picture(0, 2, 14, 1, legend()), (Picture{".LLLLDDDDLLLL."}));
    EXPECT_EQ(picture(0, 1, 1, 8, legend()), (Picture(8, ".")));
    EXPECT_EQ(pixel(1, 7), colourOf(10));  // six rows, top at the pen
    EXPECT_EQ(pixel(1, 8), kPaper);
    // The pen colour is the nearest palette entry of what it was; the op is a copy.
    EXPECT_EQ(port().penColor, colourOf(30));
    EXPECT_EQ(port().rasterOp, 0);

    // Marks outside the text draw nothing more.
    fillScreen(kPaper);
    for (int32_t mark : {-1, 3, 50, -7}) text("ab").Draw(0, 0, 10, mark, 20);
    EXPECT_EQ(picture(0, 0, 9, 1, legend()), (Picture{"LLLLLLLL."}));

    // Opaque: the blank cell of a space takes the back colour; plain: it stays.
    fillScreen(kPaper);
    gwgxBackColor(colourOf(40));
    text("a a").DrawOpaque(0, 0, 10, 30, -1, -1);
    text("a a").Draw(0, 10, 10, -1, -1);
    EXPECT_EQ(picture(0, 0, 12, 1, legend()), (Picture{"LLLLBBBLLLL."}));
    EXPECT_EQ(picture(0, 10, 12, 1, legend()), (Picture{"LLLL...LLLL."}));
    EXPECT_EQ(port().backColor, colourOf(40));
    text("").Draw(0, 20, 10, -1, -1);
    EXPECT_EQ(pixel(0, 20), kPaper);
}

TEST_F(FontTest, PlacesTextInABox) {
    const GwRect box(10, 10, 29, 19);  // 20 x 10
    struct Case {
        const char* text;
        int32_t align;
        GwRect clip;
        const char* row;  // columns 8 to 33 of row 12 (the text's top row)
    };
    const Case cases[] = {
        {"ab", 1, nullRect, "..LLLLLLLL................"},
        {"ab", 2, nullRect, "........LLLLLLLL.........."},
        {"ab", 3, nullRect, "..............LLLLLLLL...."},
        {"ab", 0, nullRect, ".........................."},
        {"ab", 4, nullRect, ".........................."},
        // Wider than the box: placed at its left, cut at its right.
        {"mmmm", 2, nullRect, "..LLLLLLLLLLLLLLLLLLLL...."},
        // A clip limits the painting, not the placement.
        {"ab", 1, GwRect(12, 0, 13, 40), "....LL...................."},
    };
    for (const Case& c : cases) {
        fillScreen(kPaper);
        port().clipRect = Rect{1, 2, 60, 40};
        text(c.text).DrawInRectPlain(box, c.align, 10, c.clip);
        EXPECT_EQ(picture(8, 12, 26, 1, legend())[0], c.row) << c.text << " align " << c.align;
        EXPECT_EQ(port().clipRect, (Rect{1, 2, 60, 40})) << "the clip is restored";
    }
    // Centred vertically: (10 - 6) / 2 rows above, rounded up.
    fillScreen(kPaper);
    text("a").DrawInRectPlain(box, 1, 10, nullRect);
    EXPECT_EQ(picture(10, 10, 1, 10, legend()), (Picture{".", ".", "L", "L", "L", "L", "L", "L", ".", "."}));

    // Marked and opaque in the back colour, or over the background for back -1.
    fillScreen(kPaper);
    text("a b").DrawInRectMarked(GwRect(0, 0, 10, 5), 1, 10, 30, 2, 20, nullRect);
    text("a b").DrawInRectMarked(GwRect(0, 10, 10, 15), 1, 10, -1, 0, 20, nullRect);
    EXPECT_EQ(picture(0, 0, 12, 1, legend())[0], "LLLLBBBDDDD.");
    EXPECT_EQ(picture(0, 10, 12, 1, legend())[0], "DDDD...LLLL.");
}

TEST_F(FontTest, FitLineBreaksAfterTheLastBlankOrWhereTheWidthIsReached) {
    struct Case {
        const char* text;
        int32_t width;  // of the box
        int32_t fit;
    };
    const Case cases[] = {
        {"", 30, 0},
        {"   ", 30, 0},
        {"ab cd", 30, 5},  // fits: its length
        {"ab cd", 20, 5},
        {"ab cd", 19, 3},  // a character that makes the width exactly the box's does not fit
        {"ab cd", 12, 3},
        {"ab cd", 11, 3},  // the space itself reaches the width
        {"abcd", 9, 2},    // no blank: the character that overflowed starts the next line
        {"abcd", 8, 1},
        {"  ab", 30, 4},
        {"ab\rcd", 50, 3},
        {"\r\rab", 50, 1},
        // Narrower than one character: still one character a line.
        {"mab", 3, 1},
        {"mab", 0, 1},
    };
    for (const Case& c : cases) {
        GwRect box;
        box.SetOriginSize(5, 0, c.width, 50);
        if (c.width == 0) box = GwRect(5, 0, 5, 50);
        EXPECT_EQ(text(c.text).FitLine(box), c.fit) << "\"" << c.text << "\" in " << c.width;
    }
}

TEST_F(FontTest, OverflowIndexFindsTheFirstCharacterBelowTheBox) {
    struct Case {
        const char* text;
        int32_t width, bottom;  // the box starts at (0, 0)
        int32_t overflow;
    };
    const Case cases[] = {
        {"", 12, 50, 0},
        {"ab cd", 12, 50, 0},
        // A next line must end above the bottom row to count as fitting.
        {"ab cd", 12, 11, 2},
        {"ab cd", 12, 12, 0},
        {"ab cd ab", 12, 12, 5},
        {"ab cd ab", 12, 18, 0},
        {"abcd", 8, 5, 1},
        {"mmm", 3, 11, 1},
        {"mmm", 3, 50, 0},
        {"mmm", 0, 11, 1},
        {"a\r\rb", 50, 11, 1},  // the carriage return that ended the line
    };
    for (const Case& c : cases) {
        GwRect box(0, 0, c.width - 1, c.bottom);
        if (c.width == 0) box.right = 0;
        EXPECT_EQ(text(c.text).OverflowIndex(box), c.overflow) << "\"" << c.text << "\" " << c.width << "x" << c.bottom;
    }
}

TEST_F(FontTest, DrawWrappedCentresTheLinesAndCountsWhatIsCut) {
    // Two lines in a 41-row box: a block of 12 rows starts 14 rows down, less one.
    EXPECT_EQ(text("ab cd").DrawWrapped(1, 10, GwRect(0, 0, 11, 40), nullRect), 1);
    Picture expected(41, std::string(12, '.'));
    for (int y = 13; y < 19; ++y) expected[y] = "LLLLLLLL....";
    for (int y = 19; y < 25; ++y) expected[y] = "LLLLLLLL....";
    EXPECT_EQ(picture(0, 0, 12, 41, legend()), expected);

    // With a clip the lines start at the top, and each is aligned in its line.
    fillScreen(kPaper);
    EXPECT_EQ(text("ab m").DrawWrapped(2, 10, GwRect(0, 0, 11, 40), GwRect(0, 0, 63, 47)), 1);
    EXPECT_EQ(picture(0, 0, 12, 13, legend()), (Picture{
                                                   "..LLLLLLLL..",
                                                   "..LLLLLLLL..",
                                                   "..LLLLLLLL..",
                                                   "..LLLLLLLL..",
                                                   "..LLLLLLLL..",
                                                   "..LLLLLLLL..",
                                                   "...LLLLLL...",
                                                   "...LLLLLL...",
                                                   "...LLLLLL...",
                                                   "...LLLLLL...",
                                                   "...LLLLLL...",
                                                   "...LLLLLL...",
                                                   "............",
                                               }));

    struct Case {
        const char* text;
        GwRect box, clip;
        int32_t result;
    };
    const Case cases[] = {
        {"", GwRect(0, 0, 11, 40), nullRect, 1},
        {"ab cd ab cd", GwRect(0, 0, 11, 11), nullRect, 3},  // four lines, two shown
        {"ab cd ab cd", GwRect(0, 0, 11, 11), GwRect(0, 0, 63, 47), 4},
        {"ab cd ab cd", GwRect(0, 0, 11, 2), nullRect, 4},
        {"a\r\rb", GwRect(0, 0, 11, 40), nullRect, 1},
        {"mmm", GwRect(0, 0, 2, 40), nullRect, 1},  // narrower than a character
        {"abc", GwRect(5, 0, 5, 40), nullRect, 1},  // no width at all
    };
    for (const Case& c : cases) {
        fillScreen(kPaper);
        EXPECT_EQ(text(c.text).DrawWrapped(1, 10, c.box, c.clip), c.result) << c.text << " in " << c.box;
    }
}

TEST_F(FontTest, FileHelpers) {
    writeFileBytes(dir / "ten.bin", Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    writeFileBytes(dir / "empty.bin", Bytes{});
    const std::string ten = (dir / "ten.bin").string();
    EXPECT_EQ(FileSize(ten.c_str()), 10);
    EXPECT_EQ(FileSize((dir / "none.bin").string().c_str()), 0);
    EXPECT_EQ(FileSize(nullptr), 0);

    Bytes buffer(16, 0xEE);
    EXPECT_EQ(ReadWholeFile(ten.c_str(), buffer.data(), 16), 0);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 11), (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE}));
    EXPECT_EQ(ReadWholeFile((dir / "none.bin").string().c_str(), buffer.data(), 16), 1);
    EXPECT_EQ(ReadWholeFile((dir / "empty.bin").string().c_str(), buffer.data(), 16), 1);
    buffer.assign(16, 0xEE);
    EXPECT_EQ(ReadWholeFile(ten.c_str(), buffer.data(), 9), 3);  // more than the buffer holds
    EXPECT_EQ(buffer[9], 0xEE);

    const std::string lines = "  first line\r\n\n\t second\nthird is long\n   \n";
    writeFileBytes(dir / "lines.txt", Bytes(lines.begin(), lines.end()));
    platform::FileStream* file =
        platform::FileStreamOpen((dir / "lines.txt").string().c_str(), platform::FileAccess::read);
    ASSERT_NE(file, nullptr);
    char line[32];
    std::memset(line, 'x', sizeof line);
    EXPECT_EQ(ReadLine(file, line, sizeof line), 1);
    EXPECT_STREQ(line, "first line");
    EXPECT_EQ(line[11], '\0');  // two NULs
    EXPECT_EQ(ReadLine(file, line, sizeof line), 1);
    EXPECT_STREQ(line, "second");
    std::memset(line, 'x', sizeof line);
    EXPECT_EQ(ReadLine(file, line, 5), 1);  // room for three characters and the two NULs
    EXPECT_EQ(std::string(line, 6), std::string("thi\0\0x", 6));
    EXPECT_EQ(ReadLine(file, line, sizeof line), 0);  // only blanks remain
    EXPECT_EQ(ReadLine(file, line, 1), 0);
    platform::FileStreamClose(file);
}

}  // namespace
