// Labels in the demo data's system font: their sizes, layout and drawing,
// seen in the display's pixels.
#include <algorithm>
#include <string>
#include <vector>

#include "graphics/pen.h"
#include "tests/toolkit/button_fixture.h"
#include "toolkit/class_records.h"
#include "toolkit/label.h"

namespace {

using Picture = std::vector<std::string>;

class LabelTest : public ButtonTest {
protected:
    // The columns and rows holding the colour in the area, as a rect; nullRect when none does.
    static GwRect inkBounds(uint32_t colour, const GwRect& area) {
        // The bounds start inside out, so the first matching pixel sets all four sides. With no
        // match the right side stays -1, which is how the return below recognises an empty result.
        GwRect r(1000, 1000, -1, -1);
        for (int32_t y = area.top; y <= area.bottom; ++y)
            for (int32_t x = area.left; x <= area.right; ++x)
                if (pixel(x, y) == colour) {
                    r.left = int16_t(std::min<int32_t>(r.left, x));
                    r.top = int16_t(std::min<int32_t>(r.top, y));
                    r.right = int16_t(std::max<int32_t>(r.right, x));
                    r.bottom = int16_t(std::max<int32_t>(r.bottom, y));
                }
        return r.right < 0 ? nullRect : r;
    }

    static const GwRect kScreen;
};

const GwRect LabelTest::kScreen(0, 0, 159, 99);

TEST_F(LabelTest, TakesItsSizeFromItsText) {
    // Rects include their right and bottom edges, so each expected edge is the size less 1. An
    // empty text is 0 + 4 + 2 = 6 pixels wide and ends at column 5; the height is h + 2 + 2,
    // ending at row h + 3.
    const int32_t h = kFontHeight;
    struct Case {
        const char* text;
        GwRect expected;
    };
    // Text plus 2 x spacing (2 across, 1 down) plus 2 x border (1).
    const Case cases[] = {
        {nullptr, GwRect(0, 0, 5, h + 3)},
        {"", GwRect(0, 0, 5, h + 3)},
        {"Sound", GwRect(0, 0, 5 * kCharWidth + 5, h + 3)},
    };
    for (const Case& c : cases) {
        GwLabel label(c.text);
        EXPECT_EQ(label.rect, c.expected) << (c.text ? c.text : "null");
        EXPECT_EQ(label.text.font, systemFont());
        EXPECT_EQ(label.ClassRecord(), &GwLabelClassRecord);
        EXPECT_EQ(label.takesFocus, 0);
        EXPECT_EQ(label.transparent, 1u);
    }

    // The second constructor has the size it is given and no text.
    GwLabel fixed(7, 9, nullptr);
    EXPECT_EQ(fixed.rect, GwRect(0, 0, 6, 8));
    EXPECT_EQ(fixed.text.font, systemFont());
    EXPECT_EQ(fixed.style, 1);
    EXPECT_TRUE(fixed.text.IsEmpty());
}

TEST_F(LabelTest, AZeroSizeHandsTheSizeBackToTheText) {
    GwLabel label("Sound");
    label.MoveTo(10, 10);
    label.SetSize(30, 20);
    EXPECT_EQ(label.rect, GwRect(10, 10, 39, 29));
    label.Layout();  // a size of its own stays
    EXPECT_EQ(label.rect, GwRect(10, 10, 39, 29));

    // One zero dimension is enough to drop the whole rect, position included. Layout therefore
    // sizes the label from its text at (0, 0), not at the (10, 10) it was moved to.
    for (auto [w, h] : {std::pair<uint16_t, uint16_t>{0, 20}, {30, 0}}) {
        label.MoveTo(10, 10);
        label.SetSize(w, h);
        EXPECT_EQ(label.rect, nullRect);
        label.Layout();
        EXPECT_EQ(label.rect, GwRect(0, 0, 35, kFontHeight + 3));
    }
}

TEST_F(LabelTest, ALabelBuiltWithASizeKeepsItWhateverItsText) {
    // Wider than 215 pixels in the system font.
    const std::string wide(215 / kCharWidth + 5, 'W');
    // The text must be wider than the widest case below, or a label that wrongly grew to fit it
    // would go unnoticed.
    ASSERT_GT(GwFontText(wide.c_str(), systemFont()).Width(), 215);
    GwFont otherFont("system72.fnt");
    GwFont* other = &otherFont;
    struct Case {
        int16_t width, height;
        GwFont* font;
        GwRect expected;
    };
    // Edges are inclusive and a zero size is held at one pixel, so widths 0 and 1 both give a
    // right edge of 0.
    const Case cases[] = {
        {0, 20, nullptr, GwRect(0, 0, 0, 19)},
        {20, 0, other, GwRect(0, 0, 19, 0)},
        {0, 0, other, GwRect(0, 0, 0, 0)},  // not an empty rect to size from a text
        {1, 1, nullptr, GwRect(0, 0, 0, 0)},
        {215, 20, nullptr, GwRect(0, 0, 214, 19)},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        GwLabel label(c.width, c.height, c.font);
        EXPECT_EQ(label.rect, c.expected) << what;
        EXPECT_TRUE(label.text.IsEmpty()) << what;
        label.Layout();
        EXPECT_EQ(label.rect, c.expected) << what;

        // Unlike a label built from a text, one built with a size does not widen here, though the
        // text and font are still stored in full.
        label.SetText(wide.c_str());
        label.Layout();
        EXPECT_EQ(label.rect, c.expected) << what;
        EXPECT_EQ(std::string(label.text.data, size_t(label.text.length)), wide) << what;
        EXPECT_EQ(label.text.font, c.font ? c.font : systemFont()) << what;

        // Moved, it keeps its size.
        label.MoveTo(83, 349);
        label.Layout();
        EXPECT_EQ(label.rect.Width(), c.expected.Width()) << what;
        EXPECT_EQ(label.rect.Height(), c.expected.Height()) << what;
    }
}

TEST_F(LabelTest, TheOutlineWidensTheRectOnce) {
    GwLabel label("Sound");
    label.outline = 1;
    // Without the outline the rect is (0, 0, 35, kFontHeight + 3); the outline adds one pixel on
    // each side. A second Layout must not add it again.
    const GwRect widened(-1, -1, 36, kFontHeight + 4);
    label.Layout();
    EXPECT_EQ(label.rect, widened);
    label.Layout();  // shells lay out again each time they pop up
    EXPECT_EQ(label.rect, widened);

    // A zero size discards the widened rect, so the next Layout measures the text and applies the
    // outline afresh.
    label.SetSize(0, 0);
    label.Layout();
    EXPECT_EQ(label.rect, widened);
    label.SetSize(50, 20);
    label.Layout();
    // The corner was at (-1, -1), so a 50 by 20 size gives (-1, -1, 48, 18). A new size is widened
    // once more, by one pixel on each side.
    EXPECT_EQ(label.rect, GwRect(-2, -2, 49, 19));
}

TEST_F(LabelTest, ALongerTextWidensTheLabelAndAShorterOneKeepsItsSize) {
    GwLabel label("Sound");
    label.MoveTo(10, 20);
    const GwRect before = label.rect;
    label.SetText("Four");
    EXPECT_EQ(label.rect, before);
    // Wide enough for the whole text: it grows to the right, its corner stays.
    label.SetText("A much longer text");
    // 18 characters plus 6 for spacing and border, less 1 because the right edge is inclusive.
    EXPECT_EQ(label.rect, GwRect(10, 20, 10 + 18 * kCharWidth + 6 - 1, before.bottom));
    EXPECT_EQ(label.TextRect().Width(), 18 * kCharWidth);
    EXPECT_EQ(std::string(label.text.data, size_t(label.text.length)), "A much longer text");
    const GwRect widened = label.rect;
    label.SetText(nullptr);
    EXPECT_TRUE(label.text.IsEmpty());
    EXPECT_EQ(label.rect, widened);
}

TEST_F(LabelTest, AlignsItsTextInsideItsTextRect) {
    GwLabel label("Sound");
    label.MoveTo(20, 10);
    label.SetSize(60, 17);
    // The text rect: inside a border of 1 and spacing of 2 across, 1 down.
    const GwRect textRect = label.TextRect();
    // The label covers (20, 10, 79, 26); taking 3 off each side and 2 off top and bottom leaves
    // this rect.
    ASSERT_EQ(textRect, GwRect(23, 12, 76, 24));
    const int32_t textWidth = 5 * kCharWidth;
    const int32_t boxWidth = textRect.right - textRect.left + 1;

    std::vector<GwRect> ink;
    for (int16_t alignment : {kAlignLeft, kAlignCentre, kAlignRight}) {
        fillScreen(kPaper);
        label.SetAlignment(uint16_t(alignment));
        label.Draw(nullRect);
        ink.push_back(inkBounds(colourOf(kFore), kScreen));
        ASSERT_NE(ink.back(), nullRect) << alignment;
        // Transparent: the paper round the text stays.
        EXPECT_EQ(pixel(20, 10), kPaper);
        EXPECT_GE(ink.back().top, textRect.top);
        EXPECT_LE(ink.back().bottom, textRect.bottom);
        EXPECT_GE(ink.back().left, textRect.left);
        EXPECT_LE(ink.back().right, textRect.right);
    }
    // Offsets are taken from the left-aligned ink, so blank columns inside the first glyph cancel
    // out. With a box of 54 and a text of 30, centring moves the ink (24 + 1) / 2 = 12 pixels and
    // right alignment moves it 24.
    EXPECT_EQ(ink[1].left - ink[0].left, (boxWidth - textWidth + 1) / 2);
    EXPECT_EQ(ink[2].left - ink[0].left, boxWidth - textWidth);

    // Any other alignment draws no text.
    fillScreen(kPaper);
    label.SetAlignment(4);
    label.Draw(nullRect);
    EXPECT_EQ(inkBounds(colourOf(kFore), kScreen), nullRect);
}

TEST_F(LabelTest, OpaqueShadowedAndInsensitiveLook) {
    GwLabel label("Sound");
    label.MoveTo(4, 4);
    label.Draw(nullRect);
    // This picture is the reference for the shadow and insensitive checks below, so it has to be
    // taken before any of the look flags change.
    const Picture plain = picture(0, 0, 44, 24, colours());

    // An opaque label erases its rect first.
    fillScreen(kPaper);
    label.transparent = 0;
    label.Draw(nullRect);
    EXPECT_EQ(pixel(4, 4), colourOf(kBack));
    EXPECT_EQ(pixel(label.rect.right, label.rect.bottom), colourOf(kBack));
    EXPECT_EQ(pixel(3, 4), kPaper);
    // Each look is switched off again before the next, so that its effect is seen alone.
    label.transparent = 1;

    // The shadow lies a pixel right and down, under the text.
    fillScreen(kPaper);
    label.shadow = 1;
    label.Draw(nullRect);
    const Picture shadowed = picture(0, 0, 44, 24, colours());
    int shadowPixels = 0;
    for (size_t y = 0; y < plain.size(); ++y)
        for (size_t x = 0; x < plain[y].size(); ++x) {
            // Text pixels must survive, which shows that the shadow is drawn first and the text
            // over it.
            if (plain[y][x] == '#') {
                EXPECT_EQ(shadowed[y][x], '#') << x << "," << y;
            }
            // Every shadow pixel must have a text pixel one column left and one row up. Skipping
            // row 0 and column 0 keeps that lookup inside the picture.
            if (shadowed[y][x] == 'w' && x > 0 && y > 0) {
                ++shadowPixels;
                EXPECT_EQ(plain[y - 1][x - 1], '#') << x << "," << y;
            }
        }
    EXPECT_GT(shadowPixels, 0);
    label.shadow = 0;

    // Insensitive, the black pixels of the text rect take colour 194 in a
    // checkerboard; nothing outside it changes.
    fillScreen(0);
    label.SetSensitive(0);
    label.Draw(nullRect);
    const GwRect textRect = label.TextRect();
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 44; ++x) {
            const uint32_t p = pixel(x, y);
            if (!textRect.Contains(GwPoint{int16_t(x), int16_t(y)})) {
                EXPECT_EQ(p, 0u) << x << "," << y;
            } else if (plain[size_t(y)][size_t(x)] != '#') {
                // Even x + y takes colour 194 and odd stays black: (8, 6) sums to 14 and changes,
                // (7, 6) sums to 13 and does not. Pixels of the text itself are left out of the
                // check.
                EXPECT_EQ(p, (x + y) % 2 ? 0u : colourOf(194)) << x << "," << y;
            }
        }
}

TEST_F(LabelTest, TheFocusFrameIsDottedRoundTheTextRect) {
    GwLabel label("Sound");
    label.MoveTo(4, 4);
    label.DrawFocusFrame();
    ASSERT_EQ(label.TextRect(), GwRect(7, 6, 36, 18));
    const GrafPort& port = *g_Graphics.currentPort;
    // Drawing the frame must leave the port with pattern 1 and the patterned flag clear, or later
    // drawing would come out dotted.
    EXPECT_EQ(port.penPattern, 1);
    EXPECT_EQ(port.penFlags & kPenPatterned, 0);
    // Colour 0 through pattern 4; the pattern's clear bits take the port's
    // back colour ('.').
    const std::string dots = " .#.#.#.#.#.#.#.#.#.#.#.#.#.#.# ";
    const std::string blank(32, ' ');
    const Picture expected{
        blank,
        dots,
        " #                            # ",
        " #                            . ",
        " #                            # ",
        " .                            # ",
        " #                            # ",
        " #                            . ",
        " #                            # ",
        " .                            # ",
        " #                            # ",
        " #                            . ",
        " #                            # ",
        dots,
        blank,
    };
    // The picture starts one pixel outside the text rect and is 32 by 15 against its 30 by 13. The
    // blank margin shows that the frame lies on the rect's own edge pixels.
    EXPECT_EQ(picture(6, 5, 32, 15, {{colourOf(0), '#'}, {kPaper, ' '}}), expected);
}

TEST_F(LabelTest, TakesNoEventAndDrawsNothingWhenNotShown) {
    GwLabel label("Sound");
    // Keys, Tab, press and release all give 1, the result for an event the label does not take.
    for (GwEvent event : {key('a'), key(GwKey::Tab), press(), release()}) EXPECT_EQ(label.HandleEvent(&event), 1);
    // Focus changes on a label that is not shown must leave no ink on the screen.
    label.FocusIn();
    label.FocusOut();
    EXPECT_EQ(inkBounds(colourOf(kFore), kScreen), nullRect);
}

}  // namespace
