/*
 * Builds small PCX pictures in memory, gives the same bytes to the file reader and the buffer
 * reader, and compares the screens they draw with pixel lists worked out by hand. Picture turns
 * header, codes and palette into bytes; draw() saves them to a temporary file, restarts the
 * display before each reader and returns both screens. Later tests query header and palette
 * without drawing, then go the other way: they paint the current port, write a rect of it and
 * inspect the bytes or read them back. A display must be started before drawing or writing, since
 * these calls take no port.
 */
#include "graphics/pcx.h"

#include <string>
#include <vector>

#include "graphics/palette.h"
#include "graphics_fixture.h"
#include "platform/file_streams.h"
#include "tests/support/temp_names.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A PCX picture built byte by byte: the 128-byte header, the run-length
// codes as given, and an optional 256-colour palette (entry i is i, 2i, 3i
// unless set).
struct Picture {
    Bytes header = Bytes(128, 0);
    Bytes codes;
    bool trailingPalette = false;
    Bytes palette = Bytes(768, 0);

    // Leaves a header the readers accept, so a test can spoil one field and know what caused the
    // refusal. bytesPerLine is separate because rows may carry padding: 3 pixels can take 4 bytes.
    Picture(int bitsPerPixel, int width, int height, int bytesPerLine) {
        header[0] = 10;
        header[1] = 5;
        header[2] = 1;
        header[3] = uint8_t(bitsPerPixel);
        // The bounds include their last pixel, so the width is xmax - xmin + 1: a width of 3 gives
        // xmax 5. Their offset does not move the drawing, which starts at the screen's corner when
        // no point is given.
        put16(4, 3);  // xmin
        put16(6, 5);  // ymin
        put16(8, 3 + width - 1);
        put16(10, 5 + height - 1);
        header[65] = 1;
        put16(66, bytesPerLine);
        // These 16 colours start at 0x80 so that a pixel shows which palette it came from: entry 1
        // is 0x838485 here and 0x010203 in the trailing palette.
        for (int i = 0; i < 48; ++i) header[16 + i] = uint8_t(0x80 + i);
        for (int i = 0; i < 256; ++i) {
            palette[i * 3] = uint8_t(i);
            palette[i * 3 + 1] = uint8_t(2 * i);
            palette[i * 3 + 2] = uint8_t(3 * i);
        }
    }
    void put16(int at, int v) {
        header[at] = uint8_t(v);
        header[at + 1] = uint8_t(v >> 8);
    }
    // A marker byte 12 goes in front of the palette, which makes the trailer 769 bytes. The codes
    // are copied unchecked, so a test can cut them short.
    Bytes bytes() const {
        Bytes b = header;
        b.insert(b.end(), codes.begin(), codes.end());
        if (trailingPalette) {
            b.push_back(12);
            b.insert(b.end(), palette.begin(), palette.end());
        }
        return b;
    }
};

// Test cases run side by side in separate processes: each has files of its own.
std::string tempPath(const std::string& name) {
    // current_test_info() is null while no test is running, so this may only be called from inside
    // a test.
    return processTempPath(std::string("pcx_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           "_" + name);
}

void writeFile(const std::string& path, const Bytes& bytes) {
    platform::FileStream* file = platform::FileStreamOpen(path.c_str(), platform::FileAccess::createWrite);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(platform::FileStreamWrite(file, bytes.data(), bytes.size()));
    ASSERT_TRUE(platform::FileStreamClose(file));
}

Bytes readFile(const std::string& path) {
    platform::FileStream* file = platform::FileStreamOpen(path.c_str(), platform::FileAccess::read);
    if (!file) return {};
    // The clamp stops a negative size from turning into a huge unsigned one.
    Bytes bytes(size_t(std::max<int64_t>(platform::FileStreamSize(file), 0)));
    platform::FileStreamRead(file, bytes.data(), bytes.size());
    platform::FileStreamClose(file);
    return bytes;
}

class PcxTest : public GraphicsTest {
protected:
    // Draws the picture from a file and from memory into two displays of the
    // same depth and returns both screens' pixels, row by row.
    struct Drawn {
        int32_t fileResult, memoryResult;
        std::vector<uint32_t> file, memory;
    };
    // Pixel (x, y) ends up at y * width + x, so on the default display index 6 starts the second
    // row. That display is larger than most of the pictures, which lets stray pixels show.
    Drawn draw(const Picture& picture, int32_t depth, const Point* at = nullptr, int32_t width = 6,
               int32_t height = 4) {
        const Bytes bytes = picture.bytes();
        const std::string path = tempPath("draw.pcx");
        writeFile(path, bytes);
        Drawn d{};
        for (bool fromFile : {true, false}) {
            // Both passes begin from a reset state, so pixels or colours left by the file reader
            // can't make the buffer reader seem right.
            resetGraphicsState();
            startDisplay(width, height, depth);
            displayPalette();
            const int32_t result = fromFile ? gwgxReadPCX(path.c_str(), 0, at)
                                            : gwgxReadPCXFromBuffer(bytes.data(), int32_t(bytes.size()), 0, at);
            (fromFile ? d.fileResult : d.memoryResult) = result;
            std::vector<uint32_t>& pixels = fromFile ? d.file : d.memory;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) pixels.push_back(gwgxPortGetPixel(g_Graphics.currentPort, x, y));
        }
        return d;
    }
    // Display palette entry i is 0x0000ii + 0x100000.
    static void displayPalette() {
        std::vector<uint16_t> colours(256 * 3);
        for (int i = 0; i < 256; ++i) {
            // Components are 16 bits wide and the high byte counts, so this is red 0x10. It marks
            // a colour as the display's: entry 9 reads 0x100009.
            colours[i * 3] = 0x1000;
            colours[i * 3 + 2] = uint16_t(i << 8);
        }
        gwgxWritePalette(0, 0, 255, colours.data());
    }
};

// The colour the test picture's trailing palette gives index i.
uint32_t fileColour(int i) { return uint32_t(i) << 16 | uint32_t(2 * i & 0xFF) << 8 | uint32_t(3 * i & 0xFF); }

TEST_F(PcxTest, EightBitPictureWithTrailingPalette) {
    Picture picture(8, 3, 2, 4);
    // A code with its top two bits set is a run, and its low six bits are the count: 0xC4 means 4
    // times the next byte. Smaller codes stand for themselves.
    picture.codes = {1, 2, 3, 0, 0xC4, 9};  // row 0: 1 2 3 (pad 0); row 1: a run of 4 nines
    picture.trailingPalette = true;
    // On an 8-bit display both forms draw the indices.
    Drawn d = draw(picture, 8);
    EXPECT_EQ(d.fileResult, 1);
    EXPECT_EQ(d.memoryResult, 1);
    // Only 3 of the 4 bytes in a row are pixels. The run of nines fills the padding too, yet the
    // fourth pixel of row 1 stays 0.
    const std::vector<uint32_t> indices = {1, 2, 3, 0, 0, 0, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(d.file, indices);
    EXPECT_EQ(d.memory, indices);
    // On a 24-bit display the file form takes the file's palette, the memory
    // form the display's.
    d = draw(picture, 24);
    EXPECT_EQ(d.file[0], fileColour(1));
    EXPECT_EQ(d.file[2], fileColour(3));
    EXPECT_EQ(d.file[6], fileColour(9));
    EXPECT_EQ(d.memory[0], 0x100001u);
    EXPECT_EQ(d.memory[6], 0x100009u);
    EXPECT_EQ(d.file[3], 0u) << "drawn only as wide as the picture";
}

TEST_F(PcxTest, PictureWithoutTrailingPalette) {
    // With no trailer the file form has to use the header's colours, where entry 1 starts at
    // offset 16 + 3 = 19. The memory form still takes the display's.
    Picture picture(8, 2, 1, 2);
    picture.codes = {1, 2};
    const Drawn d = draw(picture, 24);
    EXPECT_EQ(d.fileResult, 1);
    // Header entry 1 is red 0x83, green 0x84, blue 0x85.
    EXPECT_EQ(d.file[0], 0x838485u);
    EXPECT_EQ(d.memory[0], 0x100001u);
}

TEST_F(PcxTest, TrueColourPictureKeepsItsBytes) {
    Picture picture(24, 2, 1, 6);
    // Two pixels of 3 bytes make the 6-byte row. 0xF0 has its top two bits set and would read as a
    // run code, so it can only be stored inside a run.
    picture.codes = {0x30, 0x20, 0x10, 0xC3, 0xF0};  // blue, green, red; then a run of three 0xF0
    picture.trailingPalette = true;
    const Drawn d = draw(picture, 24);
    EXPECT_EQ(d.file[0], 0x102030u);
    EXPECT_EQ(d.file[1], 0xF0F0F0u);
    EXPECT_EQ(d.memory, d.file);
}

TEST_F(PcxTest, RunsStopAtTheEndOfALineAndOfTheData) {
    Picture picture(8, 4, 3, 4);
    // A run of 6 on a 4-byte line: the rest of the run is dropped. A count of
    // 0 draws nothing and takes its byte. The data ends in the third row.
    picture.codes = {0xC6, 7, 1, 0xC0, 99, 2, 3, 4, 5, 6};
    const Drawn d = draw(picture, 8);
    EXPECT_EQ(d.fileResult, 1);
    EXPECT_EQ(d.memoryResult, 1);
    // Row 0 keeps four of the six sevens, and row 1 is 1, 2, 3, 4 with the empty run passed over.
    // Row 2 gets only 2 of its 4 bytes and is not drawn at all, yet the result stays 1.
    const std::vector<uint32_t> expected = {7, 7, 7, 7, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(d.file, expected);
    EXPECT_EQ(d.memory, expected);
    // A run whose byte is missing ends the data too.
    Picture cut(8, 4, 1, 4);
    // The row holds 2 of its 4 bytes when the data ends, so it is left out like the third row
    // above.
    cut.codes = {1, 2, 0xC2};
    const Drawn c = draw(cut, 8);
    EXPECT_EQ(c.memoryResult, 1);
    EXPECT_EQ(c.memory, std::vector<uint32_t>(24, 0));
}

TEST_F(PcxTest, BadHeadersAreRefused) {
    struct Case {
        const char* what;
        int at;
        uint8_t value;
    };
    const Case cases[] = {
        {"not run-length", 2, 0},       {"not a PCX", 0, 11}, {"xmax before xmin", 9, 0xFF},
        {"4 bits per pixel", 3, 4},     {"no planes", 65, 0}, {"bytes per line short of the width", 66, 2},
        {"ymax before ymin", 11, 0xFF},
    };
    for (const Case& c : cases) {
        Picture picture(8, 3, 2, 4);
        picture.codes = {1, 2, 3, 0, 1, 2, 3, 0};
        // Offsets 9 and 11 are the high bytes of xmax and ymax. Clearing the low byte as well
        // gives 0, which is below xmin 3 and ymin 5.
        if (c.at == 9 || c.at == 11) {
            // Bounds reversed: max 0, min as set.
            picture.header[c.at - 1] = 0;
            picture.header[c.at] = 0;
        } else {
            picture.header[c.at] = c.value;
        }
        const Drawn d = draw(picture, 8);
        EXPECT_EQ(d.fileResult, 0) << c.what;
        EXPECT_EQ(d.memoryResult, 0) << c.what;
        // A refusal has to come before the first pixel is drawn.
        EXPECT_EQ(d.memory, std::vector<uint32_t>(24, 0)) << c.what;
    }
    resetGraphicsState();
    startDisplay(4, 4, 8);
    const Bytes shortHeader(100, 10);
    EXPECT_EQ(gwgxReadPCXFromBuffer(shortHeader.data(), 100, 0, nullptr), 0);
    EXPECT_EQ(gwgxReadPCXFromBuffer(nullptr, 500, 0, nullptr), 0);
    EXPECT_EQ(gwgxReadPCX(tempPath("missing.pcx").c_str(), 0, nullptr), 0);
}

TEST_F(PcxTest, PicturesAreClippedRowByRow) {
    Picture picture(8, 4, 4, 4);
    picture.codes = {0xC4, 1, 0xC4, 2, 0xC4, 3, 0xC4, 4};
    // Only columns 4 and 5 of rows 2 and 3 are on the screen, so the picture's first two rows show
    // two pixels each, from indices 16 and 22.
    const Point nearEdge{4, 2};
    const Drawn d = draw(picture, 8, &nearEdge);
    EXPECT_EQ(d.memoryResult, 1);
    const std::vector<uint32_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 2, 2};
    EXPECT_EQ(d.memory, expected);
    EXPECT_EQ(d.file, expected);
    // Two columns and three rows fall off the top left, so the picture's last row lands on screen
    // row 0.
    const Point before{-2, -3};
    const Drawn e = draw(picture, 8, &before);
    EXPECT_EQ(e.memory[0], 4u);
    EXPECT_EQ(e.memory[1], 4u);
    EXPECT_EQ(e.memory[2], 0u);
}

TEST_F(PcxTest, InformationFromFilesAndMemory) {
    Picture picture(8, 3, 2, 4);
    picture.codes = {1, 2, 3, 0, 1, 2, 3, 0};
    picture.trailingPalette = true;
    const Bytes bytes = picture.bytes();
    const std::string path = tempPath("info.pcx");
    writeFile(path, bytes);
    for (bool fromFile : {true, false}) {
        uint8_t header[128] = {};
        std::vector<uint16_t> palette(768, 0xEEEE);
        ::testing::internal::CaptureStdout();
        // Only one stdout capture can be open at a time, so each is collected before the next one
        // starts.
        const int32_t result =
            fromFile ? gwgxReadPCXInfo(path.c_str(), header, palette.data())
                     : gwgxReadPCXInfoFromBuffer(bytes.data(), int32_t(bytes.size()), header, palette.data());
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Bytes(header, header + 128), picture.header);
        EXPECT_EQ(palette[3 * 9], 9 << 8);
        EXPECT_EQ(palette[3 * 9 + 2], 27 << 8);
        EXPECT_EQ(palette[3 * 255 + 1], (2 * 255 & 0xFF) << 8);
    }
    // Without the trailing palette: entries 0-15 from the header.
    picture.trailingPalette = false;
    const Bytes plain = picture.bytes();
    writeFile(path, plain);
    std::vector<uint16_t> palette(768, 0xEEEE);
    EXPECT_EQ(gwgxReadPCXInfo(path.c_str(), nullptr, palette.data()), 1);
    EXPECT_EQ(palette[0], 0x8000);
    // Header byte 16 + 47 holds 0x80 + 47 = 0xAF. Value 48 would be the red of entry 16, which the
    // header lacks, so it keeps the 0xEEEE it was filled with.
    EXPECT_EQ(palette[47], 0xAF00);
    EXPECT_EQ(palette[48], 0xEEEE);
    ::testing::internal::CaptureStdout();
    // Both outputs may be null. A missing palette is reported on stdout but still counts as
    // success, unlike a bad header.
    EXPECT_EQ(gwgxReadPCXInfoFromBuffer(plain.data(), int32_t(plain.size()), nullptr, nullptr), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nno palette");
    Bytes invalid = plain;
    invalid[2] = 0;
    writeFile(path, invalid);
    EXPECT_EQ(gwgxReadPCXInfo(path.c_str(), nullptr, nullptr), 0);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(gwgxReadPCXInfoFromBuffer(invalid.data(), int32_t(invalid.size()), nullptr, nullptr), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\ninvalid pcx");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(gwgxReadPCXInfoFromBuffer(invalid.data(), 20, nullptr, nullptr), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\ninvalid pcx");
    EXPECT_EQ(gwgxReadPCXInfo(tempPath("missing.pcx").c_str(), nullptr, nullptr), 0);
}

TEST_F(PcxTest, WrittenFilesRunLengthCodeEachRow) {
    startDisplay(120, 4, 8);
    GrafPort* port = g_Graphics.currentPort;
    for (int x = 0; x < 100; ++x) gwgxPortSetPixel(port, x, 1, 5);
    gwgxPortSetPixel(port, 110, 2, 200);
    std::vector<uint16_t> palette(768);
    // Only the high byte may reach the file, so the 0x7F must vanish. The cast drops bits past 16,
    // which gives value 767 the high byte 255.
    for (int i = 0; i < 768; ++i) palette[i] = uint16_t(i << 8 | 0x7F);
    const std::string path = tempPath("runs.pcx");
    const Rect row{0, 1, 100, 2};
    ASSERT_EQ(gwgxWritePCX(path.c_str(), &row, palette.data()), 1);
    Bytes file = readFile(path);
    // The 100 pixels pass the 63 that a six-bit count can hold, so they take two code pairs, 63
    // and 37. With the 769-byte trailer that makes 901, and the fixed offsets below rely on that
    // length.
    ASSERT_EQ(file.size(), 128u + 4 + 769);
    EXPECT_EQ(file[0], 10);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 12), (Bytes{0, 0, 1, 0, 99, 0, 1, 0}));
    EXPECT_EQ(Bytes(file.begin() + 12, file.begin() + 16), (Bytes{1, 0, 1, 0}));
    EXPECT_EQ(file[16 + 5], 5) << "the high byte of palette value 5";
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(file[66], 100);
    EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 132), (Bytes{192 | 63, 5, 192 | 37, 5}));
    EXPECT_EQ(file[132], 12);
    EXPECT_EQ(file[132 + 1 + 767], 255);

    // A width of 1 is padded to 2 bytes per line. 200 is 0xC8 and would read as a run code, so it
    // is written as 193, 200.
    const Rect single{110, 2, 111, 3};
    ASSERT_EQ(gwgxWritePCX(path.c_str(), &single, palette.data()), 1);
    file = readFile(path);
    // One pixel and its padding byte: 200 needs a run of one, 0 stands alone.
    EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 131), (Bytes{193, 200, 0}));
    EXPECT_EQ(file.size(), 128u + 3 + 769);
    EXPECT_EQ(gwgxWritePCX((tempPath("no/such/folder") + "/x.pcx").c_str(), &single, palette.data()), 0);
    const Rect outside{200, 0, 210, 4};
    EXPECT_EQ(gwgxWritePCX(path.c_str(), &outside, palette.data()), 0);
}

TEST_F(PcxTest, WrittenPicturesReadBack) {
    for (int32_t depth : {8, 16, 24}) {
        startDisplay(13, 9, depth);
        GrafPort* port = g_Graphics.currentPort;
        // Colours change at every third column and on each row, which mixes runs with breaks.
        // Painting beyond the rect gives the writer neighbours it must leave out.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) gwgxPortSetPixel(port, x, y, uint32_t((x / 3) * 0x2468AC + y * 0x10101));
        const std::string path = tempPath("round.pcx");
        const Rect rect{2, 1, 11, 8};
        std::vector<uint16_t> palette(768, 0);
        ASSERT_EQ(gwgxWritePCX(path.c_str(), &rect, palette.data()), 1);
        std::vector<uint32_t> before;
        for (int y = 1; y < 8; ++y)
            for (int x = 2; x < 11; ++x) before.push_back(gwgxPortGetPixel(port, x, y));
        // Without this the old pixels would satisfy the comparison below. Clearing from the first
        // row on needs the 9 rows to follow one another in memory.
        std::memset(port->bitmap->rows[0], 0, size_t(port->bitmap->rowBytes) * 9);
        const Point at{2, 1};
        ASSERT_EQ(gwgxReadPCX(path.c_str(), 0, &at), 1);
        std::vector<uint32_t> after;
        for (int y = 1; y < 8; ++y)
            for (int x = 2; x < 11; ++x) after.push_back(gwgxPortGetPixel(port, x, y));
        EXPECT_EQ(after, before) << depth << " bits";
        EXPECT_EQ(gwgxPortGetPixel(port, 11, 1), 0u) << "no wider than the rect";
        EXPECT_EQ(gwgxPortGetPixel(port, 2, 8), 0u) << "no taller than the rect";
        resetGraphicsState();
    }
}

}  // namespace
