// The drawing helpers of toolkit rects, seen in the display's pixels.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphics/pen.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/gw_rect.h"
#include "toolkit/image_buffer.h"

namespace {

using Picture = std::vector<std::string>;

// No legend in this file holds this value, so a pixel that nothing has painted shows as '.' in a
// picture.
constexpr uint32_t kPaper = 0x123456;  // not a palette colour

class RectDrawingTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(40, 30);
        fillScreen(kPaper);
    }

    // Reads the current port anew on each call, so the checks see the state the last drawing call
    // left in it.
    GrafPort& port() { return *g_Graphics.currentPort; }

    // Light 'L', dark 'D', and 'o' for an index outside the palette (black).
    std::map<uint32_t, char> legend() const { return {{colourOf(10), 'L'}, {colourOf(20), 'D'}, {0, 'o'}}; }
};

// Corners are inclusive: (1, 1, 3, 2) covers columns 1 to 3 and rows 1 to 2, which makes 3 x 2
// pixels. The 5 x 4 picture keeps unpainted pixels around most shapes, so a helper that draws one
// pixel too far fails as well.
TEST_F(RectDrawingTest, FilledRectsCoverTheInclusiveArea) {
    struct Case {
        const char* name;
        std::function<void()> draw;
        Picture expected;
    };
    // Index 300 is past the palette and comes out black. In the pattern case a pixel takes the
    // first colour where x + y is odd and the second where it is even: (1, 1) is 'D' and (2, 1) is
    // 'L'. FrameOutside draws one pixel beyond the rect, so the single column 2 with rows 1 to 2
    // gets a frame over columns 1 to 3 and rows 0 to 3.
    const Case cases[] = {
        {"erase", [] { GwRect(1, 1, 3, 2).Erase(10); }, {".....", ".LLL.", ".LLL.", "....."}},
        {"erase outside the palette", [] { GwRect(1, 1, 3, 2).Erase(300); }, {".....", ".ooo.", ".ooo.", "....."}},
        {"fill, pattern 3 in two colours",
         [] { GwRect(1, 1, 3, 2).Fill(0, 10, 20); },
         {".....", ".DLD.", ".LDL.", "....."}},
        {"frame", [] { GwRect(1, 0, 3, 3).Frame(20); }, {".DDD.", ".D.D.", ".D.D.", ".DDD."}},
        {"frame outside", [] { GwRect(2, 1, 2, 2).FrameOutside(10); }, {".LLL.", ".L.L.", ".L.L.", ".LLL."}},
        {"frame of a free rect", [] { FrameRectColor(0, 1, 4, 2, 10); }, {".....", "LLLLL", "LLLLL", "....."}},
    };
    for (const Case& c : cases) {
        // Fresh paper for each case, or the pixels of the case before would show through.
        fillScreen(kPaper);
        c.draw();
        EXPECT_EQ(picture(0, 0, 5, 4, legend()), c.expected) << c.name;
    }
}

TEST_F(RectDrawingTest, BevelsMitreTheirCorners) {
    // The first colour takes the top and left sides, the second the bottom and right. Each ring
    // gives its top right and bottom left corner pixels to the first colour: (5, 0) and (0, 5) on
    // the outer ring, (4, 1) and (1, 4) on the inner one.
    GwRect(0, 0, 5, 5).DrawBevel(2, 10, 20);
    EXPECT_EQ(picture(0, 0, 7, 7, legend()), (Picture{
                                                 "LLLLLL.",
                                                 "LLLLLD.",
                                                 "LL..DD.",
                                                 "LL..DD.",
                                                 "LLDDDD.",
                                                 "LDDDDD.",
                                                 ".......",
                                             }));

    // Swapped colours make it sunken; a width of 0 draws nothing.
    fillScreen(kPaper);
    GwRect(0, 0, 3, 3).DrawBevel(1, 20, 10);
    GwRect(5, 0, 8, 3).DrawBevel(0, 20, 10);
    EXPECT_EQ(picture(0, 0, 9, 4, legend()), (Picture{
                                                 "DDDD.....",
                                                 "D..L.....",
                                                 "D..L.....",
                                                 "DLLL.....",
                                             }));

    fillScreen(kPaper);
    // Two rings of one pixel with opposite shading: the outer one has the second colour at its top
    // and left, the inner one the first.
    GwRect(0, 0, 5, 5).DrawBevel2(10, 20);
    EXPECT_EQ(picture(0, 0, 6, 6, legend()), (Picture{
                                                 "DDDDDD",
                                                 "DLLLLL",
                                                 "DL..DL",
                                                 "DL..DL",
                                                 "DLDDDL",
                                                 "DLLLLL",
                                             }));
}

TEST_F(RectDrawingTest, LinesAndEtchedLines) {
    DrawLineColor(0, 0, 4, 0, 10);
    // The second colour lies one pixel below a horizontal line, here in row 3, and one pixel to
    // the right of a vertical one, here in column 7.
    DrawEtchedLine(0, 2, 4, 2, 10, 20);
    DrawEtchedLine(6, 0, 6, 3, 20, 10);
    DrawEtchedLine(0, 5, 4, 7, 10, 20);  // diagonal: nothing
    EXPECT_EQ(picture(0, 0, 9, 8, legend()), (Picture{
                                                 "LLLLL.DL.",
                                                 "......DL.",
                                                 "LLLLL.DL.",
                                                 "DDDDD.DL.",
                                                 ".........",
                                                 ".........",
                                                 ".........",
                                                 ".........",
                                             }));
}

TEST_F(RectDrawingTest, PatternedPaintsResetThePenAfterwards) {
    // Dim paints the set bits of the checkerboard that fall on black pixels.
    fillScreen(0);
    // A raster operation set beforehand. The checks below want 0 and not 5: the paint puts the pen
    // back to its defaults, not to what the caller had.
    gwgxRasterOp(5);
    GwRect(0, 0, 3, 1).Dim(10);
    EXPECT_EQ(picture(0, 0, 5, 2, legend()), (Picture{"oLoLo", "LoLoo"}));
    EXPECT_EQ(port().rasterOp, 0);
    EXPECT_EQ(port().penPattern, 1);
    EXPECT_EQ(port().penFlags, 0);
    EXPECT_EQ(port().dashIndex, 0);

    // PaintPattern turns the clear bits black and leaves the set ones.
    fillScreen(colourOf(20));
    // A dash left on by the caller is cleared in the same way; dashIndex ends at 0.
    gwgxPenDash(3);
    GwRect(0, 0, 3, 1).PaintPattern(3);
    // Column 4 lies outside the rect and keeps its 'D' in both rows.
    EXPECT_EQ(picture(0, 0, 5, 2, legend()), (Picture{"oDoDD", "DoDoD"}));
    EXPECT_EQ(port().rasterOp, 0);
    EXPECT_EQ(port().penPattern, 1);
    EXPECT_EQ(port().penFlags, 0);
    EXPECT_EQ(port().dashIndex, 0);
}

TEST_F(RectDrawingTest, InvertScrollAndDottedFrame) {
    GwRect(0, 0, 1, 0).Erase(10);
    // One column wider than the erased part, so that it flips both a palette colour and the paper;
    // column 3 is the untouched neighbour.
    GwRect(0, 0, 2, 0).Invert();
    EXPECT_EQ(pixel(0, 0), colourOf(10) ^ 0xFFFFFF);
    EXPECT_EQ(pixel(2, 0), kPaper ^ 0xFFFFFF);
    EXPECT_EQ(pixel(3, 0), kPaper);

    // Rows 0 to 3 of the area move down by 2; the uncovered rows take the back colour.
    fillScreen(kPaper);
    GwRect(0, 0, 3, 0).Erase(10);
    GwRect(0, 1, 3, 1).Erase(20);
    gwgxBackColor(0);
    // Row 0 lands in row 2 and row 1 in row 3. What stood in rows 2 and 3 is pushed out of the
    // area, and row 4 below it stays paper.
    GwRect(0, 0, 3, 3).ScrollV(2);
    EXPECT_EQ(picture(0, 0, 4, 5, legend()), (Picture{"oooo", "oooo", "LLLL", "DDDD", "...."}));

    // The dotted frame uses dash 4 only for its own outline.
    fillScreen(kPaper);
    GwRect(0, 0, 15, 3).FrameDotted();
    // Both a painted pixel and a gap must turn up in the top edge; where exactly the dots fall is
    // left open.
    const std::string top = picture(0, 0, 16, 1, {{colourOf(0), '#'}})[0];
    EXPECT_NE(top.find('#'), std::string::npos);
    EXPECT_NE(top.find('.'), std::string::npos) << top;
    EXPECT_EQ(port().penFlags & kPenDashed, 0);
    EXPECT_EQ(port().dashIndex, 1);
    fillScreen(kPaper);
    // A line drawn afterwards has to be solid over all 16 pixels, which shows that no dashing
    // stayed behind.
    DrawLineColor(0, 0, 15, 0, 10);
    EXPECT_EQ(picture(0, 0, 16, 1, legend())[0], std::string(16, 'L'));
}

TEST_F(RectDrawingTest, ImagesReadAndWriteThroughBuffers) {
    GwRect(1, 1, 2, 1).Erase(10);
    GwRect(1, 2, 2, 2).Erase(20);
    const GwRect area(1, 1, 2, 2);
    GwImageBuffer saved(2, 2, 24);
    area.ReadImage(saved);
    // Stops the test here if the buffer has no image, because the next line reads through the
    // image pointer.
    ASSERT_EQ(saved.Width(), 2);
    EXPECT_EQ(saved.image->bitsPerPixel, 24);

    // Wipes the source pixels, so the picture below can come only from the buffer.
    fillScreen(kPaper);
    GwRect(5, 5, 6, 6).WriteImage(saved);
    EXPECT_EQ(picture(5, 5, 3, 3, legend()), (Picture{"LL.", "DD.", "..."}));

    // A buffer too small for the area reads nothing into it.
    GwImageBuffer small(1, 1, 24);
    GwRect(0, 0, 9, 9).ReadImage(small);
    EXPECT_EQ(small.Width(), 1);
    EXPECT_EQ(small.Height(), 1);
}

}  // namespace
