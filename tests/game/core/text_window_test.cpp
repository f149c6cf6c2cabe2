// The text window in the running toolkit: how text is broken into lines and
// pieces, the ring of 150 lines, scrolling with the arrow strips held or
// clicked, the arrow pictures, and the pixels of the window's own port and
// of the screen.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/text_window.h"
#include "tests/game/game_test_support.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/font_writer.h"
#include "tools/data_maker/pictures.h"

namespace {

using gametest::lineText;

using namespace apptest;

// The test font: every printable character a solid block of ink 6 pixels
// wide, the blank without ink; 11 pixels high, so 10 lines fit the window.
constexpr int32_t kAdvance = 6;
constexpr int32_t kLineHeight = 11;
constexpr int32_t kTallHeight = 20;
// Where the text area of the window ends (exclusive) and a line of the test
// font sits when it is the only one.
constexpr int32_t kAreaBottom = 17 + 116;
constexpr int32_t kOnlyRowTop = kAreaBottom - kLineHeight;

// Pictures of the game archive: each arrow picture in its own colour, the
// number minus 2300; the background in colour 17.
constexpr uint16_t kBackground = 2317;
constexpr int32_t kBackgroundColour = 17;
int32_t arrowColour(int32_t number) { return number - 2300; }

std::vector<uint8_t> fontBytes(int32_t height) {
    datamaker::BitmapFont font =
        datamaker::BitmapFont::Blank(kAdvance, uint16_t(std::max(height, 1)), uint16_t(std::max(height, 1)), 32, 126);
    const std::vector<std::string> solid(size_t(std::max(height, 1)), std::string(kAdvance, '#'));
    for (int32_t code = 33; code <= 126; ++code) font.SetGlyph(code, kAdvance, solid);
    std::vector<uint8_t> bytes = datamaker::encodeFnt1(font);
    // A height of 0 can only be had by writing it over a sound font's header.
    if (height == 0 && bytes.size() > 9) bytes[8] = bytes[9] = 0;
    return bytes;
}

int32_t pieceCount(const TextLine* line) {
    int32_t count = 0;
    for (const TextPiece* p = line; p; p = p->next) ++count;
    return count;
}

std::vector<std::string> linesInUse(const TextScrollback& store) {
    std::vector<std::string> lines;
    for (const TextLine* line = store.oldest;; line = line->nextLine) {
        lines.push_back(lineText(line));
        if (line == store.newest || lines.size() > TextScrollback::kRingSize) break;
    }
    return lines;
}

// What must hold after any addition: the ring links, the piece links, the
// cursor on a piece of the current line, and the count of lines in use.
void expectSound(const TextScrollback& store) {
    int32_t counted = 0;
    const TextLine* line = store.oldest;
    for (; counted < TextScrollback::kRingSize; line = line->nextLine) {
        ++counted;
        EXPECT_EQ(line->nextLine->previousLine, line);
        EXPECT_EQ(line->previous, nullptr);
        for (const TextPiece* p = line; p->next; p = p->next) EXPECT_EQ(p->next->previous, p);
        if (line == store.newest) break;
    }
    EXPECT_EQ(counted, store.linesInUse);
    bool cursorFound = false;
    for (const TextPiece* p = store.currentLine; p; p = p->next) cursorFound |= p == store.cursorPiece;
    EXPECT_TRUE(cursorFound) << "the cursor is not on a piece of the current line";
    EXPECT_GE(store.cursorPosition, 0);
    EXPECT_LE(store.cursorPosition, store.cursorPiece->text.length);
}

class TextWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        resetTextWindowState();
        const auto writeFont = [this](const char* name, int32_t height) {
            writeFileBytes(folder / name, fontBytes(height));
            return std::make_unique<GwFont>((folder / name).string().c_str());
        };
        font = writeFont("block.fnt", kLineHeight);
        tallFont = writeFont("tall.fnt", kTallHeight);
        flatFont = writeFont("flat.fnt", 0);
        ASSERT_EQ(font->Height(), kLineHeight);
        ASSERT_EQ(tallFont->Height(), kTallHeight);
        ASSERT_EQ(flatFont->Height(), 0);

        datamaker::ArchiveWriter writer(8);
        ASSERT_TRUE(writer.AddSection("DOBS"));
        const auto picture = [](int32_t width, int32_t height, int32_t colour) {
            const std::vector<uint8_t> rows(size_t(width * height), uint8_t(colour));
            std::vector<uint8_t> item = datamaker::encodeImageBlock(width, height, 8, rows.data());
            item.insert(item.begin(), 2, 0);
            return item;
        };
        for (uint16_t n = 2301; n <= 2316; ++n)
            ASSERT_TRUE(writer.AddItem("DOBS", n, picture(226, 17, arrowColour(n))));
        ASSERT_TRUE(writer.AddItem("DOBS", kBackground, picture(226, 116, kBackgroundColour)));
        const std::string base = (folder / "halvren").string();
        std::string error;
        ASSERT_TRUE(writer.Write(base, &error)) << error;
        archive = std::make_unique<GwResourceFile>(base.c_str());
        ASSERT_TRUE(archive->IsOpen());
    }

    void TearDown() override {
        shell.reset();
        delete window;
        window = nullptr;
        archive.reset();
        font.reset();
        tallFont.reset();
        flatFont.reset();
        resetTextWindowState();
        AppTest::TearDown();
    }

    dispScroll* makeWindow(GwFont* with = nullptr) {
        window = new dispScroll(with ? with : font.get(), archive.get());
        return window;
    }

    // The window at (20, 20) of a board in a shell at (100, 100), with its background.
    void showWindow() {
        if (!window) makeWindow();
        window->setBackgroundPicture(new PixMap(archive.get(), archive->FindSection("DOBS"), kBackground));
        shell = std::make_unique<GwPlainShell>();
        auto* board = new GwBulletinBoard(300, 200, 0);
        window->MoveTo(20, 20);
        board->AddChild(window);
        shell->AddChild(board);
        shell->Popup(100, 100);
        runApplicationPasses(1);
        // The shell deletes the window with the board.
        owned = window;
        window = nullptr;
    }
    dispScroll* shown() const { return owned; }

    // The screen point of a point of the widget's own rect.
    static GwPoint onScreen(GwWidget* widget, int32_t dx, int32_t dy) {
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        SelectScreenPort();
        return GwPoint{int16_t(r.left + dx), int16_t(r.top + dy)};
    }
    static uint32_t portPixel(const dispScroll* w, int32_t x, int32_t y) {
        return gwgxPortGetPixel(w->port.get(), x, y);
    }

    static void addLines(dispScroll* w, int32_t count) {
        for (int32_t i = 0; i < count; ++i) appendText(w, ("line " + std::to_string(i) + "\r").c_str(), 0, false);
    }

    std::unique_ptr<GwFont> font, tallFont, flatFont;
    std::unique_ptr<GwResourceFile> archive;
    dispScroll* window = nullptr;
    dispScroll* owned = nullptr;
    std::unique_ptr<GwPlainShell> shell;
};

// --- Lines and pieces.

TEST_F(TextWindowTest, TextEndingInAReturnLeavesTheCursorBehindItAndTheNextTextStartsANewLine) {
    TextScrollback store(font.get());
    EXPECT_EQ(store.addTextLine("hello\r", font.get(), 0), 0);
    EXPECT_EQ(linesInUse(store), std::vector<std::string>({"hello\r"}));
    EXPECT_EQ(store.addTextLine("world\r", font.get(), 0), 1);
    EXPECT_EQ(linesInUse(store), std::vector<std::string>({"hello\r", "world\r"}));
    EXPECT_EQ(store.linesInUse, 2);
    EXPECT_EQ(store.currentLine, store.newest);
    EXPECT_EQ(store.cursorPosition, 6);
    // Null and empty texts add nothing.
    EXPECT_EQ(store.addTextLine(nullptr, font.get(), 0), 0);
    EXPECT_EQ(store.addTextLine("", font.get(), 5), 0);
    EXPECT_EQ(linesInUse(store).size(), 2u);
    expectSound(store);
}

TEST_F(TextWindowTest, LinesBreakAtTheBlankBeforeTwoHundredPixelsOrAfterTheCharacterThatCrossesThem) {
    const std::string x40(40, 'x');
    const std::string words = "aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa ";  // 7 words and blanks of 36 px
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no blank: the 34th character (204 px) stays", x40, {std::string(34, 'x'), std::string(6, 'x')}},
        {"blanks: after the last blank before the edge", words, {words.substr(0, 30), words.substr(30)}},
        {"the blank is the character at the edge", std::string(33, 'a') + " bbb", {std::string(33, 'a') + " ", "bbb"}},
        {"a return breaks after itself", "ab\rcd", {"ab\r", "cd"}},
        {"33 characters (198 px) fit", std::string(33, 'y'), {std::string(33, 'y')}},
    };
    for (const Case& c : cases) {
        TextScrollback store(font.get());
        EXPECT_EQ(store.addTextLine(c.text.c_str(), font.get(), 0), int32_t(c.lines.size()) - 1) << c.name;
        EXPECT_EQ(linesInUse(store), c.lines) << c.name;
        expectSound(store);
    }
}

TEST_F(TextWindowTest, CharactersWithoutWidthBreakAtTwoHundredAndFiftyFiveAndEveryByteIsKept) {
    // Bytes above 127 and control characters have no width in any font.
    std::string anyByte;
    for (int32_t round = 0; round < 3; ++round)
        for (int32_t b = 1; b < 256; ++b) anyByte.push_back(char(b));
    struct Case {
        const char* name;
        std::string text;
        bool byCharacter;  // as the server's text arrives
    };
    const Case cases[] = {
        {"600 wide-less bytes at once", std::string(600, '\x80'), false},
        {"600 wide-less bytes one at a time", std::string(600, '\x80'), true},
        {"every byte but 0, three times", anyByte, false},
        {"every byte but 0, one at a time", anyByte, true},
    };
    for (const Case& c : cases) {
        TextScrollback store(font.get());
        int32_t added = 0;
        if (c.byCharacter) {
            for (char ch : c.text) added += store.addTextLine(std::string(1, ch).c_str(), font.get(), 0);
        } else {
            added = store.addTextLine(c.text.c_str(), font.get(), 0);
        }
        const std::vector<std::string> lines = linesInUse(store);
        EXPECT_EQ(added, int32_t(lines.size()) - 1) << c.name;
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 255u) << c.name;
            const size_t cr = line.find('\r');
            EXPECT_TRUE(cr == std::string::npos || cr == line.size() - 1) << c.name;
            joined += line;
        }
        EXPECT_EQ(joined, c.text) << c.name;
        expectSound(store);
    }
    // 600 bytes without width: lines of 255, 255 and 90.
    TextScrollback store(font.get());
    EXPECT_EQ(store.addTextLine(std::string(600, '\xFF').c_str(), font.get(), 0), 2);
    std::vector<size_t> sizes;
    for (const std::string& line : linesInUse(store)) sizes.push_back(line.size());
    EXPECT_EQ(sizes, std::vector<size_t>({255, 255, 90}));
}

TEST_F(TextWindowTest, TextOfOneColourAndFontJoinsOnePieceAndAnotherColourMakesTheNext) {
    TextScrollback store(font.get());
    store.addTextLine("one ", font.get(), 40);
    store.addTextLine("two ", font.get(), 40);
    EXPECT_EQ(pieceCount(store.newest), 1);
    EXPECT_EQ(store.newest->colour, 40);
    store.addTextLine("three", font.get(), 41);
    EXPECT_EQ(pieceCount(store.newest), 2);
    store.addTextLine("four", tallFont.get(), 41);
    EXPECT_EQ(pieceCount(store.newest), 3);
    EXPECT_EQ(linesInUse(store), std::vector<std::string>({"one two threefour"}));
    EXPECT_EQ(TextScrollback::lineHeight(store.newest), kTallHeight);
    EXPECT_EQ(store.cursorPiece, store.newest->next->next);
    expectSound(store);
}

TEST_F(TextWindowTest, TheRingKeepsTheLastHundredAndFiftyLines) {
    struct Case {
        const char* name;
        int32_t lines;
        bool oneText;  // all lines in one addition, round the whole ring
    };
    const Case cases[] = {{"151 additions", 151, false}, {"400 lines in one addition", 400, true}};
    for (const Case& c : cases) {
        TextScrollback store(font.get());
        std::string all;
        int32_t added = 0;
        for (int32_t i = 0; i < c.lines; ++i) {
            const std::string line = "n" + std::to_string(i) + "\r";
            if (c.oneText)
                all += line;
            else
                added += store.addTextLine(line.c_str(), font.get(), uint16_t(i % 3));
        }
        if (c.oneText) added = store.addTextLine(all.c_str(), font.get(), 0);
        EXPECT_EQ(added, c.lines - 1) << c.name;
        EXPECT_EQ(store.linesInUse, 150) << c.name;
        const std::vector<std::string> lines = linesInUse(store);
        ASSERT_EQ(lines.size(), 150u) << c.name;
        EXPECT_EQ(lines.front(), "n" + std::to_string(c.lines - 150) + "\r") << c.name;
        EXPECT_EQ(lines.back(), "n" + std::to_string(c.lines - 1) + "\r") << c.name;
        expectSound(store);
        // Writing goes on below the newest line.
        EXPECT_EQ(store.addTextLine("more", font.get(), 7), 1) << c.name;
        EXPECT_EQ(lineText(store.newest), "more") << c.name;
        expectSound(store);
    }
}

TEST_F(TextWindowTest, AWrapRoundTheWholeRingFromTheCursorsOwnLineLeavesTheCursorOnALivePiece) {
    TextScrollback store(font.get());
    for (int32_t i = 0; i < 150; ++i) store.addTextLine(("line " + std::to_string(i) + "\r").c_str(), font.get(), 0);
    ASSERT_EQ(store.linesInUse, 150);
    // The cursor at the start of the oldest line: text put there pushes every
    // line down by one, round the ring onto the line the cursor stands in.
    store.currentLine = store.oldest;
    store.cursorPiece = store.oldest;
    store.cursorPosition = 0;
    EXPECT_EQ(store.addTextLine(std::string(30, 'a').c_str(), font.get(), 5), 150);
    expectSound(store);
    EXPECT_EQ(store.linesInUse, 150);
    // What the cursor stood in is gone; it stands behind the newest text,
    // so that the next text follows all there is.
    EXPECT_EQ(store.currentLine, store.newest);
    EXPECT_EQ(lineText(store.newest), "line 149\r");
    EXPECT_EQ(store.cursorPiece->next, nullptr);
    EXPECT_EQ(store.cursorPosition, store.cursorPiece->text.length);
    EXPECT_EQ(store.addTextLine("z", font.get(), 0), 1);
    expectSound(store);
    EXPECT_EQ(lineText(store.newest), "z");
    // And the window keeps working afterwards.
    for (int32_t i = 0; i < 200; ++i) store.addTextLine("more text\r", font.get(), uint16_t(i % 2));
    expectSound(store);
    EXPECT_EQ(lineText(store.newest), "more text\r");
}

// --- The window.

TEST_F(TextWindowTest, FontHeightsBelowOneCountAsOne) {
    dispScroll* w = makeWindow(flatFont.get());
    EXPECT_EQ(w->visibleLines, 116);
    EXPECT_EQ(w->arrowStep, 12);  // ceil((150 - 116) / 3)
    addLines(w, 130);
    appendText(w, "last", 3, true);
    EXPECT_EQ(w->scrollback.linesInUse, 131);
    EXPECT_EQ(TextScrollback::lineHeight(w->scrollback.newest), 1);
    // 116 lines of one pixel each fill the area; more can be scrolled to.
    for (int32_t i = 0; i < 20; ++i) w->scrollUp();
    EXPECT_EQ(w->scrollBack, 131 - 116);
    w->setFont(font.get());
    EXPECT_EQ(w->visibleLines, 10);
}

TEST_F(TextWindowTest, ChangingTheFontKeepsStoredLinesAndTheVisibleCountFollowsTheHeight) {
    dispScroll* w = makeWindow();
    EXPECT_EQ(w->visibleLines, 10);
    EXPECT_EQ(w->arrowStep, 47);
    appendText(w, std::string(40, 'x').c_str(), 0, true);
    w->setFont(tallFont.get());
    EXPECT_EQ(w->visibleLines, 5);  // 116 / 20
    EXPECT_EQ(w->arrowStep, 49);    // ceil(145 / 3)
    EXPECT_EQ(w->scrollback.defaultFont, tallFont.get());
    EXPECT_EQ(linesInUse(w->scrollback), std::vector<std::string>({std::string(34, 'x'), std::string(6, 'x')}));
    EXPECT_EQ(w->scrollback.oldest->font, font.get());
    appendText(w, "y", 0, true);
    EXPECT_EQ(w->scrollback.cursorPiece->font, tallFont.get());
    EXPECT_EQ(TextScrollback::lineHeight(w->scrollback.newest), kTallHeight);
    EXPECT_EQ(TextScrollback::lineHeight(w->scrollback.oldest), kLineHeight);
}

TEST_F(TextWindowTest, TheArrowsScrollOnlyOverHiddenLinesAndTheirPicturesShowHowMuchIsHidden) {
    struct Case {
        int32_t lines;
        int32_t upSteps;
        int32_t downSteps;
        int32_t scrollBack;  // after the steps
        int32_t upPicture;   // without the phase
        int32_t downPicture;
    };
    const Case cases[] = {
        {5, 3, 0, 0, 2307, 2315},        // all lines shown: nothing to scroll
        {12, 3, 0, 2, 2305, 2313},       // two steps back; a third does nothing
        {12, 3, 3, 0, 2305, 2315},       // and two forward again
        {150, 0, 0, 0, 2301, 2315},      // 140 hidden above
        {150, 47, 0, 47, 2303, 2313},    // 92 hidden above, 46 below
        {150, 48, 0, 48, 2303, 2311},    // 91 above, 47 below
        {150, 200, 0, 140, 2305, 2309},  // at the top
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.lines) + " lines, " + std::to_string(c.upSteps) + " up, " +
                                 std::to_string(c.downSteps) + " down";
        dispScroll* w = makeWindow();
        addLines(w, c.lines);
        w->redrawText();
        for (int32_t i = 0; i < c.upSteps; ++i) w->scrollUp();
        for (int32_t i = 0; i < c.downSteps; ++i) w->scrollDown();
        EXPECT_EQ(w->scrollBack, c.scrollBack) << name;
        EXPECT_EQ(w->upArrow->pictureNumber, c.upPicture + w->arrowPhase) << name;
        EXPECT_EQ(w->downArrow->pictureNumber, c.downPicture + w->arrowPhase) << name;
        // The pictures are in the window's own port, up at its top and down 17 rows above its bottom.
        EXPECT_EQ(portPixel(w, 100, 8), paletteColour(arrowColour(w->upArrow->pictureNumber))) << name;
        EXPECT_EQ(portPixel(w, 100, 140), paletteColour(arrowColour(w->downArrow->pictureNumber))) << name;
        // New text keeps the distance from the newest line.
        appendText(w, "new\r", 0, true);
        EXPECT_EQ(w->scrollBack, c.scrollBack) << name;
        delete w;
        window = nullptr;
    }
}

TEST_F(TextWindowTest, RowsSitAtTheBottomInTheirColoursOverTheBackgroundAndReachTheScreen) {
    showWindow();
    dispScroll* w = shown();
    appendText(w, "AB", 40, true);
    appendText(w, " C", 300, true);  // 256 and above draw black
    // One line: its row is the last of the area, from x 13.
    const struct {
        int32_t x, y;
        uint32_t colour;
    } pixels[] = {
        {13, kOnlyRowTop, paletteColour(40)},
        {24, kAreaBottom - 1, paletteColour(40)},
        {25, kOnlyRowTop, paletteColour(192)},  // the blank's cell
        {31, kOnlyRowTop + 5, 0},               // "C" in black
        {37, kOnlyRowTop, paletteColour(kBackgroundColour)},
        {12, kOnlyRowTop, paletteColour(kBackgroundColour)},
        {13, kOnlyRowTop - 1, paletteColour(kBackgroundColour)},
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(portPixel(w, p.x, p.y), p.colour) << p.x << "," << p.y;
        const GwPoint at = onScreen(w, p.x, p.y);
        EXPECT_EQ(screenPixel(at.x, at.y), p.colour) << "screen " << p.x << "," << p.y;
    }
    // Two more lines push the first one up by a row.
    appendText(w, "\rD\rE", 41, true);
    EXPECT_EQ(portPixel(w, 13, kOnlyRowTop - 2 * kLineHeight), paletteColour(40));
    EXPECT_EQ(portPixel(w, 13, kOnlyRowTop - kLineHeight), paletteColour(41));
    EXPECT_EQ(portPixel(w, 13, kOnlyRowTop), paletteColour(41));
}

TEST_F(TextWindowTest, BatchedTextReachesTheScreenOnlyAtTheFlush) {
    showWindow();
    dispScroll* w = shown();
    const GwPoint row = onScreen(w, 13, kOnlyRowTop);
    const uint32_t before = screenPixel(row.x, row.y);
    int32_t lines = 0;
    for (char c : std::string("ab\rcd\ref")) lines += appendChar(w, c, 50);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(g_TextWindowState.pendingLines, 2);
    EXPECT_EQ(g_TextWindowState.textRedrawPending, 1);
    EXPECT_EQ(screenPixel(row.x, row.y), before);
    flushText(w);
    EXPECT_EQ(g_TextWindowState.pendingLines, 0);
    EXPECT_EQ(g_TextWindowState.textRedrawPending, 0);
    EXPECT_EQ(screenPixel(row.x, row.y), paletteColour(50));
    EXPECT_EQ(linesInUse(w->scrollback), std::vector<std::string>({"ab\r", "cd\r", "ef"}));

    // Writers without a redraw count lines until the next redraw.
    appendText(w, "\rg\rh", 0, false);
    EXPECT_EQ(g_TextWindowState.pendingLines, 2);
    EXPECT_EQ(g_TextWindowState.textRedrawPending, 1);
    appendText(w, "i", 0, true);
    EXPECT_EQ(g_TextWindowState.pendingLines, 0);
    EXPECT_EQ(g_TextWindowState.textRedrawPending, 0);

    // A null window takes nothing.
    appendText(nullptr, "x", 0, true);
    EXPECT_EQ(appendChar(nullptr, 'x', 0), 0);
    flushText(nullptr);
    EXPECT_EQ(g_TextWindowState.textRedrawPending, 0);
}

TEST_F(TextWindowTest, AHeldArrowScrollsAtOnceThenAfter333MsThenEvery83Ms) {
    showWindow();
    dispScroll* w = shown();
    // Line i in colour i.
    for (int32_t i = 0; i < 40; ++i) appendText(w, ("line " + std::to_string(i) + "\r").c_str(), uint16_t(i), false);
    flushText(w);
    const GwPoint up = onScreen(w->upArrow, 50, 8);
    const GwPoint down = onScreen(w->downArrow, 50, 8);
    const GwPoint outside = onScreen(w, 100, 60);

    struct Step {
        const char* name;
        std::function<void(TextWindowTest&)> act;
        int32_t scrollBack;
    };
    const Step steps[] = {
        {"press on the up arrow", [&](TextWindowTest& t) { t.pressMouse(up.x, up.y); }, 1},
        {"332 ms later", [](TextWindowTest&) { advanceToolkitTestClock(332); }, 1},
        {"333 ms after the press", [](TextWindowTest&) { advanceToolkitTestClock(1); }, 2},
        {"82 ms later", [](TextWindowTest&) { advanceToolkitTestClock(82); }, 2},
        {"83 ms later", [](TextWindowTest&) { advanceToolkitTestClock(1); }, 3},
        {"pointer leaves", [&](TextWindowTest& t) { t.moveMouse(outside.x, outside.y); }, 3},
        {"a second later outside", [](TextWindowTest&) { advanceToolkitTestClock(1000); }, 3},
        {"pointer comes back", [&](TextWindowTest& t) { t.moveMouse(up.x, up.y); }, 3},
        {"333 ms after its return", [](TextWindowTest&) { advanceToolkitTestClock(333); }, 4},
        {"release", [&](TextWindowTest& t) { t.releaseMouse(up.x, up.y); }, 4},
        {"a second after the release", [](TextWindowTest&) { advanceToolkitTestClock(1000); }, 4},
        {"click on the down arrow", [&](TextWindowTest& t) { t.clickMouse(down.x, down.y); }, 3},
        {"a second after the click", [](TextWindowTest&) { advanceToolkitTestClock(1000); }, 3},
    };
    for (const Step& s : steps) {
        s.act(*this);
        runApplicationPasses(2);
        EXPECT_EQ(w->scrollBack, s.scrollBack) << s.name;
    }
    EXPECT_EQ(w->upArrow->repeat, nullptr);
    EXPECT_EQ(w->downArrow->repeat, nullptr);
    EXPECT_FALSE(theEventMgr()->GrabActive());
    // Ten lines fill the area from its top; three lines back, the last row shows line 36.
    const int32_t lastRowTop = 17 + 9 * kLineHeight;
    EXPECT_EQ(portPixel(w, 13, lastRowTop), paletteColour(36));
    EXPECT_EQ(portPixel(w, 13, 17), paletteColour(27));
    const GwPoint lastRow = onScreen(w, 13, lastRowTop);
    EXPECT_EQ(screenPixel(lastRow.x, lastRow.y), paletteColour(36));
}

TEST_F(TextWindowTest, AWindowDeletedWhileItsArrowIsHeldLeavesNoRepeatBehind) {
    showWindow();
    dispScroll* w = shown();
    addLines(w, 20);
    flushText(w);
    const GwPoint up = onScreen(w->upArrow, 50, 8);
    pressMouse(up.x, up.y);
    runApplicationPasses(1);
    ASSERT_NE(w->upArrow->repeat, nullptr);
    shell.reset();  // the window goes with its shell
    releaseMouse(up.x, up.y);
    advanceToolkitTestClock(1000);
    runApplicationPasses(3);
    EXPECT_FALSE(theEventMgr()->GrabActive());
}

}  // namespace
