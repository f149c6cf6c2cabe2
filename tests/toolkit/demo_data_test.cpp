// The demo data set as the toolkit reads it: the desktop tile and its
// palette, the fonts, and the thin title bars' buttons in the "system"
// archive.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "tests/support/demo_data_copy.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/gw_font.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/demo_art.h"
#include "tools/data_maker/demo_data.h"

namespace {

namespace fs = std::filesystem;

// Every test works on its own copy of the demo data, read through the toolkit and compared with
// what the data maker's functions produce. TearDown deletes the copy, also when SetUp failed at
// the copying.
class DemoDataTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        // Set before the copy starts, so that TearDown knows the folder even if the copy breaks
        // off halfway.
        dir = caseFolder("demo");
        std::string error;
        ASSERT_TRUE(copyDemoData(dir, &error)) << error;
    }
    void TearDown() override {
        fs::remove_all(dir);
        ToolkitDisplayTest::TearDown();
    }

    // Reading the text also ends the capture, so each CaptureStdout allows one call of this.
    static std::string captured() {
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    // The screen's pixels in the area, row by row.
    static std::vector<uint32_t> pixels(int32_t width, int32_t height) {
        // Rows from the top, each from left to right: the order of the data maker's arrays, so the
        // vectors compare directly.
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) out.push_back(pixel(x, y));
        return out;
    }

    fs::path dir;
};

TEST_F(DemoDataTest, TheTileCarriesAPaletteOfDistinctColours) {
    startToolkit(80, 72);
    const std::string path = (dir / "tile.pcx").string();
    uint8_t header[kPcxHeaderSize];
    std::array<uint16_t, 768> palette{};
    ASSERT_EQ(gwgxReadPCXInfo(path.c_str(), header, palette.data()), 1);
    const std::array<uint8_t, 768> drawnPalette = datamaker::demoPalette();
    // The reader widens each 8-bit component into the high byte of 16 bits: 0xAB in the file
    // becomes 0xAB00.
    for (int32_t i = 0; i < 768; ++i) ASSERT_EQ(palette[i], uint16_t(drawnPalette[i] << 8)) << i;

    // As the programs' palette, every colour finds its own entry again.
    gwgxWritePalette(0, 0, 255, palette.data());
    // Two entries of the same colour would fail here, since the search can return one index for
    // that colour and not both.
    for (uint32_t i = 0; i < 256; ++i) EXPECT_EQ(gwgxNearestIndex(gwgxPaletteColour(i)), i);

    // The desktop's picture of it: the drawn indices in the file's colours.
    PixMap tile;
    tile.ReadPCX(path.c_str());
    ASSERT_EQ(tile.Width(), datamaker::kDemoTileSize);
    ASSERT_EQ(tile.Height(), datamaker::kDemoTileSize);
    fillScreen(0);
    tile.Draw(0, 0);
    std::vector<uint32_t> expected;
    for (uint8_t index : datamaker::demoTile()) expected.push_back(gwgxPaletteColour(index));
    EXPECT_EQ(pixels(datamaker::kDemoTileSize, datamaker::kDemoTileSize), expected);
}

TEST_F(DemoDataTest, FontsLoadWithTheirCells) {
    startToolkit(32, 32);
    // The fonts are opened by bare file name, so the copied folder has to be the working folder
    // while they load.
    const WorkingFolder working(dir);
    struct Case {
        const char* file;
        int32_t height, advance;
    };
    for (const Case& c : {Case{"system72.fnt", 13, 6}, Case{"6x10.fnt", 10, 6}, Case{"chicago.fnt", 9, 7}}) {
        const GwFont font(c.file);
        ASSERT_NE(font.Header(), nullptr) << c.file;
        EXPECT_EQ(font.Height(), c.height) << c.file;
        EXPECT_EQ(font.CharWidth('M'), c.advance) << c.file;
        // Five characters of equal advance: 5 * 6 = 30 for the first two fonts and 5 * 7 = 35 for
        // chicago.fnt. Character 127 has no cell, which CharWidth reports as -1.
        EXPECT_EQ(font.TextWidth("Quit?"), 5 * c.advance) << c.file;
        EXPECT_EQ(font.CharWidth(127), -1) << c.file;
    }
}

TEST_F(DemoDataTest, BarButtonsAreTheSystemArchivesFirstSection) {
    startToolkit(16, 16, 8);
    const WorkingFolder working(dir);
    GwResourceFile system("system");
    ASSERT_TRUE(system.IsOpen());
    // The buttons below are loaded by section index, so BTNS has to be section 0.
    EXPECT_EQ(system.FindSection("BTNS"), 0);
    EXPECT_EQ(system.FindSection("TOOL"), 1);

    struct Case {
        uint16_t id;
        datamaker::BarGlyph glyph;
    };
    const Case cases[] = {
        {128, datamaker::BarGlyph::Minimise},
        {132, datamaker::BarGlyph::Restore},
        {136, datamaker::BarGlyph::Close},
    };
    ::testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        for (bool pressed : {false, true}) {
            // The flag adds 0 or 1 to the id: 128 is the released picture and 129 the pressed one,
            // and likewise 132 and 133, 136 and 137.
            PixMap button(&system, 0, uint16_t(c.id + pressed));
            ASSERT_EQ(button.Width(), datamaker::kDemoBarButtonWidth) << c.id << pressed;
            ASSERT_EQ(button.Height(), datamaker::kDemoBarButtonHeight) << c.id << pressed;
            fillScreen(1);
            button.Draw(0, 0);
            // The bytes are compared with the screen's pixels as they are, without the palette
            // lookup the tile needs.
            const std::vector<uint8_t> drawn = datamaker::demoBarButton(c.glyph, pressed);
            EXPECT_EQ(pixels(datamaker::kDemoBarButtonWidth, datamaker::kDemoBarButtonHeight),
                      std::vector<uint32_t>(drawn.begin(), drawn.end()))
                << c.id << pressed;
        }
    }
    // Loading and drawing all six pictures must print nothing.
    EXPECT_EQ(captured(), "");
}

}  // namespace
