/*
 * Checks 24-bit DIB sections, copies from a memory DC to a window, and the lookup of GDI functions
 * by name. Before each test the fixture resets the platform, then makes an 8 by 4 window and a
 * memory DC compatible with it. The drawing tests create a section, select it into that DC, fill
 * it through its raw pointer and copy it with BitBlt. The section has to be selected before the
 * copy, since BitBlt reads whatever the DC holds. Results are read back as the window's pixels or
 * as the rectangles copied to it.
 */
#include <gtest/gtest.h>

#include "platform/platform.h"

using namespace platform;

namespace {

class Gdi : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "GdiClass";
        RegisterClass(&windowClass);
        window = CreateWindowEx(0, "GdiClass", "", 0, 0, 0, 8, 4, nullptr, nullptr, nullptr, nullptr);
        memory = CreateCompatibleDC(GetDC(window));
    }
    void TearDown() override { test::Reset(); }

    HBITMAP makeSection(int32_t width, int32_t height, uint8_t** bits) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height asks for a top-down bitmap, so row 0 comes first in memory and the
        // tests can index rows from the top.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* raw = nullptr;
        HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
        *bits = static_cast<uint8_t*>(raw);
        return section;
    }

    HWND window = nullptr;
    HDC memory = nullptr;
};

TEST_F(Gdi, SectionIsZeroedTopDownWithUnpaddedRows) {
    uint8_t* bits = nullptr;
    HBITMAP section = makeSection(8, 4, &bits);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 8 * 4 * 3; ++i) ASSERT_EQ(bits[i], 0) << i;
    SelectObject(memory, section);
    // Pixel (2, 1), blue-green-red, one row being exactly 8 * 3 bytes.
    bits[1 * 24 + 2 * 3 + 0] = 0x11;
    // The pixel starts at byte 1 * 24 + 2 * 3 = 30, so its three colours take bytes 30 to 32.
    bits[1 * 24 + 2 * 3 + 1] = 0x22;
    bits[1 * 24 + 2 * 3 + 2] = 0x33;
    BitBlt(GetDC(window), 0, 0, 8, 4, memory, 0, 0, SRCCOPY);
    test::WindowImage image = test::ReadWindow(window);
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 4);
    EXPECT_EQ(image.pixels[1 * 24 + 2 * 3 + 0], 0x11);
    EXPECT_EQ(image.pixels[1 * 24 + 2 * 3 + 2], 0x33);
}

TEST_F(Gdi, CopiesToTheWindowAreClippedToBothSides) {
    uint8_t* bits = nullptr;
    SelectObject(memory, makeSection(8, 4, &bits));
    std::fill(bits, bits + 8 * 4 * 3, 0xFF);
    struct Case {
        int32_t x, y, width, height, sourceX, sourceY;
        RECT expected;
    };
    // In the first row, x runs from -2 to 3 and y from -1 to 2, which clips to {0, 0, 3, 2}. In
    // the last, the source starts at column 4 of 8, so just 4 of the 8 columns asked for are
    // copied.
    const Case cases[] = {
        {-2, -1, 5, 3, -2, -1, {0, 0, 3, 2}},  // off the top-left of both
        {6, 2, 10, 10, 6, 2, {6, 2, 8, 4}},    // past the bottom-right
        {0, 0, 8, 4, 4, 0, {0, 0, 4, 4}},      // the source runs out first
    };
    for (const Case& c : cases) {
        BitBlt(GetDC(window), c.x, c.y, c.width, c.height, memory, c.sourceX, c.sourceY, SRCCOPY);
        // Taking the copies also empties the list, so each case finds exactly its own.
        std::vector<RECT> copies = test::TakeWindowCopies(window);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].left, c.expected.left);
        EXPECT_EQ(copies[0].top, c.expected.top);
        EXPECT_EQ(copies[0].right, c.expected.right);
        EXPECT_EQ(copies[0].bottom, c.expected.bottom);
    }
    // Column 9 lies beyond the 8-wide window, and such a copy must leave no rectangle at all, not
    // an empty one.
    BitBlt(GetDC(window), 9, 0, 4, 4, memory, 0, 0, SRCCOPY);
    EXPECT_TRUE(test::TakeWindowCopies(window).empty());
}

TEST_F(Gdi, DibEntryPointsAreFoundByName) {
    HMODULE gdi32 = GetModuleHandle("gdi32");
    ASSERT_NE(gdi32, nullptr);
    EXPECT_NE(GetProcAddress(gdi32, "CreateDIBSection"), nullptr);
    EXPECT_NE(GetProcAddress(gdi32, "SetDIBColorTable"), nullptr);
    // Unknown functions and modules both answer null, so a caller can test for an entry before
    // using it.
    EXPECT_EQ(GetProcAddress(gdi32, "NoSuchEntry"), nullptr);
    EXPECT_EQ(GetModuleHandle("user32"), nullptr);
}

}  // namespace
