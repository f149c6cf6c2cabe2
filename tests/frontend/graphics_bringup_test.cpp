/*
 * Checks the start of the graphics library and the display calls behind it, on a simulated 800 by
 * 600 screen at 24 bits. The fixture clears platform, kernel, port and bring-up state around each
 * case, then creates the main window, which the library needs before it can start. The display
 * cases compare saved pointers with the later ones, so a display moved to other memory shows up.
 */
#include "frontend/graphics_bringup.h"

#include <gtest/gtest.h>

#include "frontend/game_variants/display_variants.h"
#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "graphics/ports.h"
#include "platform/platform.h"

namespace {

class GraphicsBringup : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        platform::test::SetScreen(800, 600, 24);
        static char instance;
        ASSERT_EQ(ZYNCreateMainWindow(&instance, nullptr, ""), 1);
    }
    void TearDown() override { reset(); }
    static void reset() {
        platform::test::Reset();
        resetKernelGlobals();
        resetGraphicsState();
        resetGraphicsBringup();
    }
};

TEST_F(GraphicsBringup, WorkMemory) {
    EXPECT_EQ(gwgxGrafAlloc(0), nullptr);
    EXPECT_EQ(gwgxGrafAlloc(-4), nullptr);
    auto* block = static_cast<uint8_t*>(gwgxGrafAlloc(16));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0) << i;
    gwgxGrafFree(block);
    gwgxGrafFree(nullptr);
}

TEST_F(GraphicsBringup, StartsTheLibraryOnce) {
    EXPECT_EQ(ZYNInitGraphics(), 0);
    EXPECT_EQ(g_Graphics.currentPort, g_Graphics.screenPort);
    Rect* pool = g_Graphics.rectPool;
    ASSERT_NE(pool, nullptr);
    // Making a copied port current lets the second start show itself: if it ran the setup again,
    // the current port would go back to the screen port.
    GrafPort other = *g_Graphics.screenPort;
    gwgxSetPort(&other);
    EXPECT_EQ(ZYNInitGraphics(), 0);
    EXPECT_EQ(g_Graphics.currentPort, &other);
    EXPECT_EQ(g_Graphics.rectPool, pool);

    Bitmap bitmap{};
    bitmap.width = 3;
    bitmap.height = 2;
    bitmap.bitsPerPixel = 24;
    EXPECT_EQ(ZYNInitBitmap(&bitmap), 0);
    // 3 pixels of 24 bits take 9 bytes; rows are not padded to a multiple of four.
    EXPECT_EQ(bitmap.rowBytes, 9);
    gwgxCloseBitmap(&bitmap);
}

// A plain TEST, because the fixture's SetUp would create the window whose absence is the point
// here.
TEST(GraphicsBringupAlone, FailsBeforeTheDisplayExists) {
    resetGraphicsState();
    resetGraphicsBringup();
    EXPECT_EQ(ZYNInitGraphics(), -1);
    resetGraphicsBringup();
}

TEST_F(GraphicsBringup, TheDisplayStaysOnTheDibSection) {
    uint8_t* const bits = g_DIBBits;
    uint8_t* const row0 = g_Graphics.displayBitmap->rows[0];
    EXPECT_EQ(ZYNSwitchToDirectDraw(), 0);
    EXPECT_EQ(ZYNSwitchToDIBSection(), 0);
    EXPECT_EQ(g_DirectDrawActive, 0);
    EXPECT_EQ(g_DIBBits, bits);
    EXPECT_EQ(g_Graphics.displayBitmap->rows[0], row0);
    // With the surface mode enabled there is still no DirectDraw to switch to.
    g_GraphicsBringup.surfaceModeEnabled = true;
    EXPECT_EQ(ZYNSwitchToDirectDraw(), 0);
    EXPECT_EQ(g_DirectDrawActive, 0);
    EXPECT_EQ(g_DIBBits, bits);

    EXPECT_EQ(ZYNDDInitDirectDraw(), 0);
    EXPECT_EQ(ZYNDDSetDisplayMode(24), 0);
    EXPECT_EQ(ZYNDDGetCaps(), 0);
    EXPECT_EQ(ZYNDDGetSurface(), nullptr);
    EXPECT_EQ(ZYNDDLockSurface(nullptr), nullptr);
    EXPECT_EQ(ZYNDDReleaseTextures128(), 1);
    ZYNDDReleaseSurfaces();
    ZYNDDShutdown();
}

}  // namespace
