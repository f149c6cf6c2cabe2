// The port wrapper: switching, sizing, clipping, off-screen bitmaps, copies
// and the size of the display.
#include <functional>
#include <ostream>

#include "frontend/kernel_globals.h"
#include "graphics/text.h"
#include "platform/platform.h"
#include "tests/support/main_window.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/gw_port.h"
#include "toolkit/gw_rect.h"
#include "toolkit/toolkit_state.h"

namespace {

using namespace platform;

// Each test begins with the toolkit already started at 64 by 48, after the base fixture's own
// set-up.
class PortTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(64, 48);
    }
};

TEST_F(PortTest, OperationsOnAnotherPortLeaveTheCallersPortCurrent) {
    GwBitmap bitmap(100, 50, 8);
    GwPort offscreen{};
    GwPort::Init(&offscreen);
    GwPort::AttachBitmap(&offscreen, &bitmap);
    // Init leaves the off-screen port current, so the screen is selected again here. It then plays
    // the caller's port that each operation below has to put back.
    GwPort::SetCurrent(nullptr);
    GrafPort* screen = g_Graphics.screenPort;

    struct Case {
        const char* name;
        std::function<void()> operation;
    };
    const Case cases[] = {
        {"move", [&] { GwPort::Move(&offscreen, 3, 4); }},
        {"size", [&] { GwPort::SetSize(&offscreen, 100, 50); }},
        {"origin", [&] { GwPort::SetOrigin(&offscreen); }},
        {"clip", [&] { GwPort::ClipRect(&offscreen, nullRect); }},
        {"attach", [&] { GwPort::AttachBitmap(&offscreen, &bitmap); }},
        {"copy", [&] { GwPort::CopyRect(&offscreen, &offscreen, GwRect(0, 0, 1, 1), GwRect(2, 2, 3, 3)); }},
    };
    for (const Case& c : cases) {
        // Both raster ops start nonzero and different. Finding 0 in both afterwards shows that the
        // operation switched to the off-screen port and back, since a switch clears the raster op.
        screen->rasterOp = 5;
        offscreen.rasterOp = 6;
        c.operation();
        EXPECT_EQ(g_Graphics.currentPort, screen) << c.name;
        EXPECT_EQ(screen->rasterOp, 0) << c.name;
        EXPECT_EQ(offscreen.rasterOp, 0) << c.name;
    }

    // On the current port nothing switches and the raster op stays.
    screen->rasterOp = 5;
    // Null means the current port, here the screen, so the 5 set just above survives.
    GwPort::Move(nullptr, 0, 0);
    EXPECT_EQ(screen->rasterOp, 5);
    GwPort::SetRasterOp(7);
    EXPECT_EQ(screen->rasterOp, 7);
    GrafPort* current = nullptr;
    EXPECT_EQ(GwPort::GetCurrent(&current), screen);
    EXPECT_EQ(current, screen);
    EXPECT_EQ(GwPort::SetCurrent(&offscreen), 0);
    EXPECT_EQ(g_Graphics.currentPort, &offscreen);
}

TEST_F(PortTest, MovingAndSizingRecomputeTheClip) {
    GwBitmap bitmap(100, 50, 24);
    GwPort port{};
    GwPort::Init(&port);
    EXPECT_EQ(g_Graphics.currentPort, &port);  // Init leaves the port current
    EXPECT_EQ(port.textAlignH, 0);
    EXPECT_EQ(port.textAlignV, 3);
    // Attaching sizes the port to the bitmap and opens the clip to all of it. Rect excludes its
    // right and bottom edges, so 100 by 50 reads as 0, 0, 100, 50.
    GwPort::AttachBitmap(&port, &bitmap);
    EXPECT_EQ(port.bitmap, &bitmap);
    EXPECT_EQ(port.portRect, (Rect{0, 0, 100, 50}));
    EXPECT_EQ(port.position, (Point{0, 0}));
    EXPECT_EQ(port.clipRect, (Rect{0, 0, 100, 50}));

    struct Case {
        int32_t x, y;
        Rect clip;
    };
    // The clip is in the port's own coordinates. With the port at x = -10, its columns 0 to 9 fall
    // left of the bitmap, so the clip starts at 10; a positive position cuts nothing from the left
    // or top.
    const Case cases[] = {
        {-10, -5, {10, 5, 100, 50}},  // what lies off the bitmap's origin is cut
        {20, 10, {0, 0, 100, 50}},
        {-3, 4, {3, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        GwPort::Move(&port, c.x, c.y);
        EXPECT_EQ(port.position, (Point{int16_t(c.x), int16_t(c.y)}));
        EXPECT_EQ(port.clipRect, c.clip) << c.x << "," << c.y;
    }

    GwPort::Move(&port, 0, 0);
    GwPort::SetSize(&port, 200, 20);
    EXPECT_EQ(port.portRect, (Rect{0, 0, 200, 20}));
    EXPECT_EQ(port.clipRect, (Rect{0, 0, 100, 20}));  // held to the bitmap
    // The rect is set directly to one that starts off zero. SetOrigin shifts it to (0, 0) and
    // keeps its size: 25 - 5 = 20 wide and 16 - 6 = 10 high.
    port.portRect = Rect{5, 6, 25, 16};
    GwPort::SetOrigin(&port);
    EXPECT_EQ(port.portRect, (Rect{0, 0, 20, 10}));

    // GwRect includes its last pixel, so 150 and 60 become 151 and 61 as Rect edges, then are held
    // to the bitmap's 100 and 50. ClipBounds converts back, giving 99 and 49. A null rect returns
    // the clip to the port rect.
    GwPort::ClipRect(&port, GwRect(2, 3, 150, 60));
    EXPECT_EQ(port.clipRect, (Rect{2, 3, 100, 50}));
    GwRect bounds;
    GwPort::ClipBounds(&port, &bounds);
    EXPECT_EQ(bounds, GwRect(2, 3, 99, 49));
    GwPort::ClipRect(&port, nullRect);
    EXPECT_EQ(port.clipRect, (Rect{0, 0, 20, 10}));

    GwPort::Bounds(&port, &bounds);
    EXPECT_EQ(bounds, GwRect(0, 0, 19, 9));
    EXPECT_EQ(GwPort::Width(&port), 20);
    EXPECT_EQ(GwPort::Height(&port), 10);

    // A null port only aligns the current port's text.
    port.textAlignV = 1;
    // The port is still current from its Init at the top of the test, so the alignment of 1 set by
    // hand goes back to 3.
    GwPort::Init(nullptr);
    EXPECT_EQ(port.textAlignV, 3);
}

TEST_F(PortTest, OffscreenBitmapsTakeTheDisplaysDepthAndCopyToTheScreen) {
    GwBitmap bitmap(8, 4, 8);  // the depth asked for is not used
    EXPECT_EQ(bitmap.bitsPerPixel, 24);
    EXPECT_EQ(bitmap.width, 8);
    EXPECT_EQ(bitmap.height, 4);
    ASSERT_NE(bitmap.rows, nullptr);
    // At 24 bits a pixel takes three bytes, so a row of 8 holds 24 bytes, all zero in a new
    // bitmap.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8 * 3; ++x) ASSERT_EQ(bitmap.rows[y][x], 0);
    EXPECT_TRUE(GwBitmap::CanHold(8, 4));
    EXPECT_FALSE(GwBitmap::CanHold(0, 4));
    EXPECT_FALSE(GwBitmap::CanHold(30000, 1));  // rows wider than a bitmap can describe

    GwPort port{};
    GwPort::Init(&port);
    GwPort::AttachBitmap(&port, &bitmap);
    // Erase draws in the current port, so it has to come before the screen is selected. It fills
    // the 2 by 2 square from (1, 1) to (2, 2).
    GwRect(1, 1, 2, 2).Erase(10);
    GwPort::SetCurrent(nullptr);
    fillScreen(0x123456);

    // Null as the destination is the screen. The 4 by 4 copy moves the square by (10, 20), to
    // columns 11 and 12 of rows 21 and 22.
    EXPECT_EQ(GwPort::CopyRect(&port, nullptr, GwRect(0, 0, 3, 3), GwRect(10, 20, 13, 23)), 0);
    EXPECT_EQ(g_Graphics.currentPort, g_Graphics.screenPort);
    EXPECT_EQ(picture(10, 20, 5, 5, {{colourOf(10), '#'}}),
              (std::vector<std::string>{".....", ".##..", ".##..", ".....", "....."}));
    // The picture shows a dot for any other colour, so this tells a copied zero from the 0x123456
    // background.
    EXPECT_EQ(pixel(10, 20), 0u);  // the copy brought the bitmap's cleared pixels
}

TEST_F(PortTest, AScopeGivesTheCallersPortBackButNeverOneThatWentAway) {
    GrafPort* display = g_Toolkit.displayPort;
    ASSERT_NE(display, nullptr);
    GwBitmap bitmap(16, 8, 8);
    GwPort first{}, second{};
    GwPort::SetCurrent(nullptr);
    GrafPort* caller = g_Graphics.currentPort;
    // Unlike Init, InitOffscreen leaves the caller's port current.
    GwPort::InitOffscreen(&first, &bitmap);
    GwPort::InitOffscreen(&second, &bitmap);
    EXPECT_EQ(g_Graphics.currentPort, caller);
    EXPECT_EQ(first.bitmap, &bitmap);
    {
        PortScope outer(&first);
        EXPECT_EQ(g_Graphics.currentPort, &first);
        {
            PortScope inner(&second);
            EXPECT_EQ(g_Graphics.currentPort, &second);
            // Selecting within a scope changes only the current port; the inner scope still gives
            // back the first port when it closes.
            inner.SelectScreen();
            EXPECT_EQ(g_Graphics.currentPort, display);
        }
        EXPECT_EQ(g_Graphics.currentPort, &first);
        {
            // The port the inner scope keeps goes away inside it.
            const PortScope inner(&second);
            // The first port is not current here, only remembered by the inner scope. Retiring it
            // leaves the second current, and the scope falls back to the display's port on
            // closing.
            GwPort::Retire(&first);
            EXPECT_EQ(g_Graphics.currentPort, &second);
        }
        EXPECT_EQ(g_Graphics.currentPort, display);
        // A current port that goes away leaves the display's current.
        outer.Select(&second);
        GwPort::Retire(&second);
        EXPECT_EQ(g_Graphics.currentPort, display);
    }
    // The outer scope remembered the caller's port, which was never retired, so it comes back
    // despite the switches and retirements in between.
    EXPECT_EQ(g_Graphics.currentPort, caller);
}

// The display port measures the main window's client area.
class DisplaySizeTest : public PortTest {
protected:
    void SetUp() override {
        PortTest::SetUp();
        test::Reset();
        resetKernelGlobals();
        // The window is created last, after the resets, so they cannot undo it. Its 800 by 600
        // client area differs from the toolkit's 64 by 48, which shows which of the two is
        // measured.
        ASSERT_NE(createTestMainWindow(DefWindowProc), nullptr);
    }
    void TearDown() override {
        resetKernelGlobals();
        test::Reset();
        PortTest::TearDown();
    }
};

TEST_F(DisplaySizeTest, IsTheClientAreaNotOneMore) {
    EXPECT_EQ(GwPort::Width(g_Toolkit.displayPort), 800);
    EXPECT_EQ(GwPort::Height(g_Toolkit.displayPort), 600);
    EXPECT_EQ(GwPort::Width(nullptr), 800);  // null is the screen port
    GwRect bounds;
    GwPort::Bounds(nullptr, &bounds);
    EXPECT_EQ(bounds, GwRect(0, 0, 799, 599));

    // Minimised, the window's normal place gives the size.
    ShowWindow(g_MainWindow, SW_MINIMIZE);
    EXPECT_EQ(GwPort::Width(g_Toolkit.displayPort), 800);
    EXPECT_EQ(GwPort::Height(g_Toolkit.displayPort), 600);

    // Any other port measures its port rect, whatever the window.
    GwPort other{};
    GwPort::Init(&other);
    // The main window is still minimised with a normal size of 800 by 600, so 30 by 20 can come
    // only from this rect.
    other.portRect = Rect{0, 0, 30, 20};
    EXPECT_EQ(GwPort::Width(&other), 30);
    EXPECT_EQ(GwPort::Height(&other), 20);
}

}  // namespace
