// Text fields in the running toolkit, typed into and clicked through the
// main window: editing, scrolling, focus and accelerators, the look of the
// box and its caret, and the dialog data block.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/app_fixture.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"
#include "tools/data_maker/font_writer.h"

namespace {

using namespace apptest;
using Picture = std::vector<std::string>;

// The fixture font: five rows, every glyph a solid block as wide as its
// advance, 4 pixels; the space 3 and blank, 'i' 2, 'm' 6, 'W' 8.
constexpr int32_t kFontHeight = 5;
constexpr int32_t kFieldHeight = kFontHeight + 6;

std::vector<uint8_t> fieldFont() {
    datamaker::BitmapFont font = datamaker::BitmapFont::Blank(8, kFontHeight, 4, 32, 126);
    auto solid = [&](int code, int width) {
        EXPECT_TRUE(font.SetGlyph(code, uint8_t(width), Picture(kFontHeight, std::string(width, '#'))));
    };
    for (int c = 33; c <= 126; ++c) solid(c, 4);
    solid('i', 2);
    solid('m', 6);
    solid('W', 8);
    EXPECT_TRUE(font.SetGlyph(' ', 3, {}));
    return datamaker::encodeFnt1(font);
}

// One thing the user does. Clicks land at dx pixels right of the field's
// text origin (or on the other field), in the middle of the row.
struct Step {
    enum Kind { Type, Key, Click, ClickOther } kind;
    std::string text{};
    int32_t virtualKey = 0;
    uint8_t scanCode = 0;
    uint32_t held = kNone;
    int32_t dx = 0;
};

Step type(std::string text) { return Step{Step::Type, std::move(text)}; }
Step key(int32_t virtualKey, uint8_t scanCode) { return Step{Step::Key, "", virtualKey, scanCode}; }
Step left() { return key(platform::VK_LEFT, 75); }
Step right() { return key(platform::VK_RIGHT, 77); }
Step del() { return key(platform::VK_DELETE, 83); }
Step home() { return key(platform::VK_HOME, 71); }
Step endKey() { return key(platform::VK_END, 79); }
Step backspace() { return type("\b"); }
Step tab(uint32_t held = kNone) { return Step{Step::Type, "\t", 0, 0, held}; }
Step click(int32_t dx) { return Step{Step::Click, "", 0, 0, kNone, dx}; }
Step clickOther() { return Step{Step::ClickOther}; }
std::vector<Step> times(int32_t n, const Step& step) { return std::vector<Step>(size_t(n), step); }
template <class... Steps>
std::vector<Step> seq(const Steps&... steps) {
    return {steps...};
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TextFieldTest : public AppTest {
public:
    void SetUp() override {
        AppTest::SetUp();
        const std::string path = (folder / "field.fnt").string();
        writeFileBytes(path, fieldFont());
        font = std::make_unique<GwFont>(path.c_str());
        ASSERT_NE(font->Header(), nullptr);
    }
    void TearDown() override {
        delete shell;
        shell = nullptr;
        font.reset();
        AppTest::TearDown();
    }

    // A shown shell holding the field under test (first, so it has the
    // focus) and a second field below it.
    void show(int32_t maxLength, int32_t width, const char* text) {
        delete shell;
        shell = new GwPlainShell();
        auto* board = new GwBulletinBoard(uint16_t(width + 10), 2 * kFieldHeight + 10, 0);
        field = new GwTextField(maxLength, width);
        other = new GwTextField(8, 40);
        for (GwTextField* f : {field, other}) {
            f->font = font.get();
            f->SetSize(uint16_t(f->rect.Width()), kFieldHeight);
        }
        other->MoveTo(0, kFieldHeight + 4);
        field->SetText(text);
        board->Add(field)->Add(other);
        shell->AddChild(board);
        shell->Popup(40, 40);
        ASSERT_TRUE(shell->IsShown());
    }

    // The field's rect on the screen.
    static GwRect onScreen(GwWidget* widget) {
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        return r;
    }

    // Tab, Backspace and Enter keep their codes only with their own keys' scan codes.
    static uint8_t scanCodeOf(char c) {
        switch (c) {
            case '\t':
                return 0x0F;
            case '\b':
                return 0x0E;
            case '\r':
                return 0x1C;
            default:
                return 0x1E;
        }
    }

    void perform(const Step& step) {
        switch (step.kind) {
            case Step::Type:
                for (char c : step.text) typeChar(uint8_t(c), scanCodeOf(c), step.held);
                break;
            case Step::Key:
                pressKey(step.virtualKey, step.scanCode, step.held);
                break;
            case Step::Click: {
                const GwRect r = onScreen(field);
                clickMouse(r.left + 3 + step.dx, r.top + kFieldHeight / 2);
                break;
            }
            case Step::ClickOther: {
                const GwRect r = onScreen(other);
                clickMouse(r.left + 5, r.top + kFieldHeight / 2);
                break;
            }
        }
        runApplicationPasses(1);
    }

    // The screen in the area, one string a row, by the legend; '?' for any other colour.
    static Picture capture(const GwRect& area, const std::map<uint32_t, char>& legend) {
        Picture rows;
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            std::string row;
            for (int32_t x = area.left; x <= area.right; ++x) {
                const auto it = legend.find(screenPixel(x, y));
                row += it == legend.end() ? '?' : it->second;
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::unique_ptr<GwFont> font;
    GwPlainShell* shell = nullptr;
    GwTextField* field = nullptr;
    GwTextField* other = nullptr;
};

TEST_F(TextFieldTest, FocusKeysAndClicksEditTheTextAndMoveTheView) {
    struct Case {
        const char* name;
        int32_t maxLength;
        int32_t width;  // the text has width - 6 pixels
        const char* text;
        uint16_t accelerator;
        std::vector<Step> steps;
        const char* expectedText;
        int32_t cursor;
        int32_t firstVisible;
        bool focused;
        int32_t callbacks;
    };
    const std::vector<Case> cases = {
        // The focus puts the cursor after the last character that is not a space.
        {"focus after trailing spaces", 8, 46, "abc  ", 0, seq(), "abc  ", 3, 0, true, 0},
        {"focus on an empty text", 8, 46, "", 0, seq(), "", 0, 0, true, 0},
        {"focus on spaces only", 8, 46, "   ", 0, seq(), "   ", 1, 0, true, 0},
        {"typing stops when the field is full", 5, 46, "", 0, seq(type("abcdefg")), "abcde", 5, 0, true, 0},
        {"a full field ending in spaces drops a space for each character", 5, 46, "ab   ", 0, seq(type("xyzq")),
         "abxyz", 5, 0, true, 0},
        {"typing inserts at the cursor", 8, 46, "ac", 0, seq(left(), type("b")), "abc", 2, 0, true, 0},
        {"typing past the view moves it to four before the character", 20, 26, "", 0, seq(type("abcdef")), "abcdef", 6,
         1, true, 0},
        {"Backspace deletes the character before the cursor", 8, 46, "abc", 0, seq(left(), backspace()), "ac", 1, 0,
         true, 0},
        {"Backspace at the start changes nothing", 8, 46, "abc", 0, times(3, left()) + times(2, backspace()), "abc", 0,
         0, true, 0},
        {"Delete takes the character after the cursor", 8, 46, "abc", 0, seq(left(), left(), del()), "ac", 1, 0, true,
         0},
        {"Delete at the end changes nothing", 8, 46, "abc", 0, seq(del()), "abc", 3, 0, true, 0},
        {"the cursor stops at both ends", 8, 46, "ab", 0, times(2, right()) + times(4, left()), "ab", 0, 0, true, 0},
        // The focus puts the cursor after the 'l' and the view at 'i'.
        {"Left past the view's start moves it back to four before the cursor", 20, 26, "abcdefghijkl", 0,
         times(5, left()), "abcdefghijkl", 7, 3, true, 0},
        {"Right past the view's end moves it on to four before the cursor", 20, 26, "abcdefghijkl", 0,
         times(12, left()) + times(5, right()), "abcdefghijkl", 5, 1, true, 0},
        {"Home puts the cursor before the first character", 8, 46, "ab", 0, seq(home(), type("x")), "xab", 1, 0, true,
         0},
        {"Home brings the text's start into view", 20, 26, "abcdefghijkl", 0, seq(home()), "abcdefghijkl", 0, 0, true,
         0},
        {"End brings the text's end into view", 20, 26, "abcdefghijkl", 0, times(12, left()) + seq(endKey()),
         "abcdefghijkl", 12, 8, true, 0},
        // "amb": 'a' covers 0-3, 'm' 4-9 (its halves part at 7), 'b' 10-13.
        {"a click in the left half of a character puts the cursor before it", 8, 46, "amb", 0, seq(click(6)), "amb", 1,
         0, true, 0},
        {"a click in the right half of a character puts the cursor after it", 8, 46, "amb", 0, seq(click(7)), "amb", 2,
         0, true, 0},
        {"a click past the text puts the cursor at its end", 8, 46, "amb", 0, seq(left(), left(), click(30)), "amb", 3,
         0, true, 0},
        // 'e' covers 16-19 and ends the 20-pixel view, so its right half counts as past the view.
        {"a click past the view goes to the end of the text and brings it into view", 20, 26, "abcdefghijkl", 0,
         times(12, left()) + seq(click(18)), "abcdefghijkl", 12, 8, true, 0},
        {"the first click only takes the focus", 8, 46, "abc", 0, times(3, left()) + seq(tab(), click(6)), "abc", 3, 0,
         true, 0},
        {"the second click moves the cursor", 8, 46, "abc", 0, seq(clickOther(), click(6), click(1)), "abc", 0, 0, true,
         0},
        {"Tab moves the focus on", 8, 46, "abc", 0, seq(tab()), "abc", 3, 0, false, 0},
        {"Shift+Tab moves it back", 8, 46, "abc", 0, seq(tab(), tab(kShift)), "abc", 3, 0, true, 0},
        {"an accelerator of 9 takes Tab", 8, 46, "abc", 9, seq(tab()), "abc", 3, 0, true, 1},
        {"Enter as the accelerator", 8, 46, "abc", 13, seq(type("\r")), "abc", 3, 0, true, 1},
        {"a printable accelerator is typed", 8, 46, "abc", 'x', seq(type("x")), "abcx", 4, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.maxLength, c.width, c.text);
        int32_t calls = 0;
        field->SetCallback(new FunctionCallBack([&](GwWidget*) { ++calls; }));
        field->SetAccelerator(c.accelerator, 0);
        ASSERT_EQ(shell->focusWidget, field);
        for (const Step& step : c.steps) perform(step);
        EXPECT_STREQ(field->Text(), c.expectedText);
        EXPECT_EQ(field->Cursor(), c.cursor);
        EXPECT_EQ(field->FirstVisible(), c.firstVisible);
        EXPECT_EQ(shell->focusWidget == field, c.focused);
        EXPECT_EQ(calls, c.callbacks);
    }
}

TEST_F(TextFieldTest, TheBoxIsSunkenAndTheCaretShowsOnlyWithTheFocus) {
    show(4, 20, "ab");
    for (GwTextField* f : {field, other}) {
        f->SetLightColor(40);
        f->SetDarkColor(50);
        f->SetForeColor(20);
        f->SetBackColor(30);
    }
    shell->Draw(nullRect);
    const std::map<uint32_t, char> legend = {
        {paletteColour(50), 'D'}, {paletteColour(40), 'L'}, {paletteColour(0), '#'},
        {paletteColour(20), 'x'}, {paletteColour(30), '-'}, {~paletteColour(30) & 0xFFFFFF, 'c'},
    };
    const GwRect box = onScreen(field);
    const Picture focused = {
        "DDDDDDDDDDDDDDDDDDDD",  //
        "D##################L",  //
        "D#----------------#L",  //
        "D#-xxxxxxxxcc-----#L",  //
        "D#-xxxxxxxxcc-----#L",  //
        "D#-xxxxxxxxcc-----#L",  //
        "D#-xxxxxxxxcc-----#L",  //
        "D#-xxxxxxxxcc-----#L",  //
        "D#----------------#L",  //
        "D##################L",  //
        "DLLLLLLLLLLLLLLLLLLL",
    };
    EXPECT_EQ(capture(box, legend), focused);

    // The caret goes with the focus and comes back with it, also through a
    // second activation that sends the focus in again.
    perform(tab());
    Picture unfocused = focused;
    for (std::string& row : unfocused) std::replace(row.begin(), row.end(), 'c', '-');
    EXPECT_EQ(capture(box, legend), unfocused);
    perform(tab(kShift));
    shell->Activate();
    EXPECT_EQ(capture(box, legend), focused);

    // The caret follows the cursor and is inverted over the characters.
    perform(left());
    Picture moved = unfocused;
    for (int32_t y = 3; y <= 7; ++y) moved[size_t(y)].replace(7, 2, "CC");
    EXPECT_EQ(capture(box,
                      [&] {
                          auto withInk = legend;
                          withInk[~paletteColour(20) & 0xFFFFFF] = 'C';
                          return withInk;
                      }()),
              moved);

    // A caret past the view is never drawn over the bevel or beyond the box.
    field->SetText("abcd");
    ASSERT_EQ(field->Cursor(), 4);
    Picture full = unfocused;
    for (int32_t y = 3; y <= 7; ++y) full[size_t(y)] = "D#-xxxxxxxxxxxxxx-#L";
    EXPECT_EQ(capture(box, legend), full);
}

TEST_F(TextFieldTest, TheTextIsTheDataBlockAndHiddenFieldsKeepTheCursorInIt) {
    show(3, 46, "abc");
    EXPECT_EQ(field->DataSize(), 4);
    GwComposite* board = field->parent;
    ASSERT_EQ(board->DataSize(), 4 + 9);

    // Blocks need not end their texts: each field ends its own at its length.
    uint8_t block[13];
    std::memcpy(block, "wxyzlongerthan", sizeof block);
    board->SetData(block);
    EXPECT_STREQ(field->Text(), "wxy");
    EXPECT_STREQ(other->Text(), "longerth");
    EXPECT_EQ(field->Cursor(), 3);
    uint8_t back[13];
    board->GetData(back);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), sizeof back), std::string("wxy\0longerth\0", 13));

    // Popped down, a shorter text still holds the cursor.
    shell->Popdown();
    field->SetText("a");
    EXPECT_EQ(field->Cursor(), 1);
    std::memcpy(block, "\0\0\0\0", 4);
    field->SetData(block);
    EXPECT_EQ(field->Cursor(), 0);
    EXPECT_STREQ(field->Text(), "");
    field->SetText("a long text cut short");
    EXPECT_STREQ(field->Text(), "a l");
    EXPECT_EQ(field->Cursor(), 0);
    field->SetText(nullptr);
    EXPECT_STREQ(field->Text(), "");
}

TEST_F(TextFieldTest, AWidthOfZeroFitsTheWidestCharacters) {
    GwTextField sized(5, 0);
    const int32_t widest = systemFont()->MaxCharWidth();
    ASSERT_GT(widest, 0);
    EXPECT_EQ(sized.rect, GwRect(0, 0, widest * 5 + 6 - 1, systemFont()->Height() + 5));
    EXPECT_EQ(sized.borderWidth, 3);
    EXPECT_EQ(sized.takesFocus, 1);
    EXPECT_EQ(sized.font, systemFont());
}

}  // namespace
