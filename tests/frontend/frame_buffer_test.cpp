/*
 * Checks how drawing in the back buffer reaches the window. Pixels go straight into g_DIBBits,
 * changed areas are reported with ZYNAddDirtyRect, and the unlock that ends the outermost lock
 * copies their union to the window in one go. The tests read the list of copies and the window's
 * pixels to see what moved and when. Lock count, dirty area, screen size and palette are global,
 * so the fixture resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <optional>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "graphics/ports.h"
#include "platform/platform.h"

namespace {

class FrameBuffer : public ::testing::Test {
protected:
    // The screen size must be set before the window is created, because the back buffer takes its
    // size from it. A test may call this again for another size.
    void start(int32_t width, int32_t height) {
        platform::test::Reset();
        resetKernelGlobals();
        resetGraphicsState();
        platform::test::SetScreen(width, height, 24);
        static char instance;
        ASSERT_EQ(ZYNCreateMainWindow(&instance, nullptr, ""), 1);
        // Showing the window activates it, which asks for a whole-screen copy.
        ZYNLockSurface();
        ZYNUnlockSurface(0);
        // Taking the copies empties the list, so each test starts with none recorded.
        platform::test::TakeWindowCopies(g_MainWindow);
    }
    void SetUp() override { start(1024, 768); }
    void TearDown() override {
        platform::test::Reset();
        resetKernelGlobals();
        resetGraphicsState();
    }

    // Paints a rect of the back buffer directly, as the graphics library would.
    void paint(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t value) {
        // Right and bottom are exclusive. Rows follow each other without padding, three bytes per
        // pixel, so pixel (x, y) starts at (y * width + x) * 3.
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                for (int c = 0; c < 3; ++c) g_DIBBits[(size_t(y) * g_ScreenWidth + x) * 3 + c] = value;
    }
    void report(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        const int32_t rect[4] = {left, top, right, bottom};
        ZYNAddDirtyRect(rect);
    }
    // Returns only the first of the pixel's three bytes, which is enough because paint() sets all
    // three alike.
    uint8_t windowPixel(int32_t x, int32_t y) {
        platform::test::WindowImage image = platform::test::ReadWindow(g_MainWindow);
        return image.pixels[(size_t(y) * image.width + x) * 3];
    }
    std::vector<platform::RECT> copies() { return platform::test::TakeWindowCopies(g_MainWindow); }
};

void expectOneCopy(const std::vector<platform::RECT>& copies, platform::RECT expected) {
    // Stops here unless there is exactly one copy, since the lines below read the first element.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].left, expected.left);
    EXPECT_EQ(copies[0].top, expected.top);
    EXPECT_EQ(copies[0].right, expected.right);
    EXPECT_EQ(copies[0].bottom, expected.bottom);
}

TEST_F(FrameBuffer, TheBackBufferIsTheGraphicsDisplay) {
    ASSERT_NE(g_Graphics.displayBitmap, nullptr);
    EXPECT_EQ(g_Graphics.displayBitmap->rows[0], g_DIBBits);
    EXPECT_EQ(g_Graphics.displayBitmap->width, 1024);
    EXPECT_EQ(g_Graphics.displayBitmap->height, 768);
    EXPECT_EQ(g_Graphics.displayBitmap->bitsPerPixel, 24);
    EXPECT_EQ(g_Graphics.displayBitmap->rowBytes, 1024 * 3);
    EXPECT_EQ(platform::GetWindowText(g_MainWindow), "Loading...");
}

TEST_F(FrameBuffer, OneUnlockCopiesTheUnionOfWhatWasDrawnOnce) {
    ZYNLockSurface();
    paint(10, 10, 20, 20, 0x40);
    report(10, 10, 20, 20);
    paint(100, 5, 110, 15, 0x80);
    report(100, 5, 110, 15);
    paint(500, 500, 510, 510, 0xC0);  // drawn but never reported
    EXPECT_TRUE(copies().empty());
    ZYNUnlockSurface(0);
    // The union takes the smallest left and top and the largest right and bottom: 10, 5, 110 and
    // 20. The pixel painted at (500, 500) lies outside it and stays black in the window.
    expectOneCopy(copies(), {10, 5, 110, 20});
    EXPECT_EQ(windowPixel(10, 10), 0x40);
    EXPECT_EQ(windowPixel(109, 5), 0x80);
    EXPECT_EQ(windowPixel(500, 500), 0);
    // The copy clears the dirty area; otherwise the next unlock would copy it again.
    EXPECT_EQ(g_DirtyRect.left, 0);
    EXPECT_EQ(g_DirtyRect.right, 0);
}

TEST_F(FrameBuffer, OnlyTheOutermostUnlockCopies) {
    ZYNLockSurface();
    ZYNLockSurface();
    report(1, 2, 3, 4);
    // The count drops from 2 to 1 here, so the reported area stays pending.
    ZYNUnlockSurface(0);
    EXPECT_TRUE(copies().empty());
    ZYNUnlockSurface(0);
    expectOneCopy(copies(), {1, 2, 3, 4});
}

TEST_F(FrameBuffer, ReportedRectsAreClippedOrIgnored) {
    struct Case {
        std::optional<platform::RECT> reported;  // nullopt: the whole screen
        std::optional<platform::RECT> copied;    // nullopt: nothing
    };
    // Rects partly off the screen are cut to it, and those wholly outside add nothing: 1000..1100
    // by 700..800 becomes 1000..1024 by 700..768. A null rect stands for the whole screen.
    const Case cases[] = {
        {platform::RECT{-5, -5, 10, 10}, platform::RECT{0, 0, 10, 10}},
        {platform::RECT{-20, 0, -10, 50}, std::nullopt},
        {platform::RECT{0, -9, 10, -1}, std::nullopt},
        {platform::RECT{1030, 0, 1040, 10}, std::nullopt},
        {platform::RECT{1000, 700, 1100, 800}, platform::RECT{1000, 700, 1024, 768}},
        {std::nullopt, platform::RECT{0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        ZYNLockSurface();
        if (c.reported)
            report(c.reported->left, c.reported->top, c.reported->right, c.reported->bottom);
        else
            ZYNAddDirtyRect(nullptr);
        ZYNUnlockSurface(0);
        if (c.copied)
            expectOneCopy(copies(), *c.copied);
        else
            EXPECT_TRUE(copies().empty());
    }
}

TEST_F(FrameBuffer, ForceAndUnbalancedUnlocksFlushAtOnce) {
    ZYNLockSurface();
    ZYNLockSurface();
    report(0, 0, 5, 5);
    // A nonzero argument ends both locks at once and copies without waiting for the second unlock.
    ZYNUnlockSurface(1);
    expectOneCopy(copies(), {0, 0, 5, 5});
    EXPECT_EQ(g_SurfaceLockCount, 0);

    // With the count already 0, an unlock flushes again and the count stays 0.
    report(7, 7, 9, 9);
    ZYNUnlockSurface(0);
    expectOneCopy(copies(), {7, 7, 9, 9});
    // Nothing was reported since the last flush, so this unlock copies nothing.
    ZYNUnlockSurface(0);
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(g_SurfaceLockCount, 0);
}

TEST_F(FrameBuffer, AWholeScreenMarkFromTheUiThreadSurvivesTheLock) {
    ZYNLockSurface();
    ZYNMarkScreenDirty();  // the UI thread, while the game thread holds the lock
    // The small rect must not replace the whole-screen mark already set; the copy still covers
    // everything.
    report(3, 3, 4, 4);
    ZYNUnlockSurface(0);
    expectOneCopy(copies(), {0, 0, 1024, 768});
}

// With three bytes per pixel, a width divisible by four gives rows divisible by four, as bitmap
// rows require: 1364 * 3 = 4092, whereas 1366 * 3 = 4098 would need padding.
TEST_F(FrameBuffer, ScreenWidthIsRoundedDownToAMultipleOfFour) {
    start(1366, 768);
    EXPECT_EQ(g_ScreenWidth, 1364);
    EXPECT_EQ(g_ScreenHeight, 768);
    // Row 1 starts exactly 1364 * 3 bytes after row 0.
    g_DIBBits[1364 * 3] = 0x5A;
    int32_t whole[4] = {0, 0, 5000, 5000};
    // Copies the area to the window without a lock and writes the clipped rect back into the
    // array.
    ZYNExposeRect(whole);
    EXPECT_EQ(whole[2], 1364);
    EXPECT_EQ(whole[3], 768);
    platform::test::WindowImage image = platform::test::ReadWindow(g_MainWindow);
    EXPECT_EQ(image.width, 1364);
    EXPECT_EQ(image.pixels[1364 * 3], 0x5A);
}

TEST_F(FrameBuffer, SetPaletteFillsTheColourTable) {
    // Components are 16 bits wide and only the high byte is kept, so 0xFF00 becomes 255.
    std::vector<uint16_t> white(256 * 3, 0xFF00);
    ZYNSetPalette(0, 256, white.data());
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(g_PaletteColorTable[i][0], 255) << i;
        ASSERT_EQ(g_PaletteColorTable[i][1], 255) << i;
        ASSERT_EQ(g_PaletteColorTable[i][2], 255) << i;
        ASSERT_EQ(g_PaletteColorTable[i][3], 0) << i;
    }
    // Red 0x1200, green 0x3400, blue 0x5600 for index 7 only; the rest stays.
    const uint16_t one[3] = {0x1200, 0x3400, 0x5600};
    // The end index is exclusive and the source starts at its own first entry: index 7 reads
    // one[0] to one[2]. The table stores blue first, then green and red.
    ZYNSetPalette(7, 8, one);
    EXPECT_EQ(g_PaletteColorTable[7][0], 0x56);
    EXPECT_EQ(g_PaletteColorTable[7][1], 0x34);
    EXPECT_EQ(g_PaletteColorTable[7][2], 0x12);
    EXPECT_EQ(g_PaletteColorTable[8][2], 255);
    // Indices outside the table are skipped, not written.
    ZYNSetPalette(-2, 1, white.data());
    ZYNSetPalette(250, 300, white.data());
    EXPECT_EQ(g_PaletteColorTable[7][2], 0x12);
}

}  // namespace
