/*
 * Checks how the display, the ports and their bitmaps work together, by calling the gwgx functions
 * and then reading the fields they leave in the global g_Graphics. The display must exist before
 * gwgxInitGraphics succeeds. Tests that need both begin with startDisplay, and those about
 * start-up call the two steps themselves. Many of the functions take no port and act on
 * g_Graphics.currentPort, so a test makes its own port current with gwgxInitPort first. Points and
 * rects pass from local to bitmap coordinates through portRect and position, and that mapping
 * underlies the clipping and dirty-rect tests.
 */
#include <cstring>
#include <vector>

#include "graphics/points.h"
#include "graphics/ports.h"
#include "graphics/rects.h"
#include "graphics/regions.h"
#include "graphics_fixture.h"

namespace {

using PortsTest = GraphicsTest;

TEST_F(PortsTest, InitDisplayWrapsTheCallersPixels) {
    constexpr int kWidth = 40, kHeight = 30;
    std::vector<uint8_t> pixels(kWidth * kHeight * 3, 0xAB);
    // The height comes before the width here, while startDisplay takes the width first. The
    // unequal 40 and 30 make a swapped pair fail the checks below.
    ASSERT_EQ(gwgxInitDisplay(kHeight, kWidth, 24, pixels.data()), 1);

    const Bitmap& bitmap = *g_Graphics.displayBitmap;
    EXPECT_EQ(bitmap.width, kWidth);
    EXPECT_EQ(bitmap.height, kHeight);
    EXPECT_EQ(bitmap.rowBytes, kWidth * 3);
    EXPECT_EQ(bitmap.bitsPerPixel, 24);
    EXPECT_EQ(bitmap.xRes, 1);
    EXPECT_EQ(bitmap.yRes, 1);
    EXPECT_EQ(bitmap.planes, 1);
    EXPECT_EQ(bitmap.flags, 48);
    // The row table points into the caller's buffer without padding: row 1 starts at byte 120, row
    // 2 at byte 240. The caller's vector therefore has to outlive the use of the display.
    for (int i = 0; i < kHeight; ++i) EXPECT_EQ(bitmap.rows[i], pixels.data() + i * kWidth * 3) << "row " << i;
    EXPECT_EQ(pixels[0], 0xAB) << "the caller's pixels are not cleared";
    EXPECT_EQ(g_Graphics.currentPort, nullptr) << "no port is current before gwgxInitGraphics";
}

// A null pixel pointer makes the display bring its own memory. Seven pixels of 2 bytes give rows
// of 14 bytes, and the five rows follow each other as one block of 70 zero bytes.
TEST_F(PortsTest, InitDisplayAllocatesZeroedContiguousPixels) {
    ASSERT_EQ(gwgxInitDisplay(5, 7, 16, nullptr), 1);
    const Bitmap& bitmap = *g_Graphics.displayBitmap;
    EXPECT_EQ(bitmap.rowBytes, 14);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bitmap.rows[i], bitmap.rows[0] + i * 14);
    for (int i = 0; i < 5 * 14; ++i) ASSERT_EQ(bitmap.rows[0][i], 0);
}

TEST_F(PortsTest, InitDisplayRejectsSizesItCannotHold) {
    EXPECT_EQ(gwgxInitDisplay(0, 10, 24, nullptr), -3);
    // The reset gives each attempt a fresh start, so one refusal can't influence the next result.
    resetGraphicsState();
    EXPECT_EQ(gwgxInitDisplay(10, 0, 24, nullptr), -3);
    resetGraphicsState();
    EXPECT_EQ(gwgxInitDisplay(10, 30000, 24, nullptr), -3) << "90000 row bytes don't fit the 16-bit field";
}

// gwgxInitDisplay alone fills both the template and the screen port; gwgxInitGraphics isn't called
// here.
TEST_F(PortsTest, TemplatePortHoldsTheStartValues) {
    ASSERT_EQ(gwgxInitDisplay(30, 40, 24, nullptr), 1);
    const GrafPort& t = *g_Graphics.defaultPort;
    const Rect whole{0, 0, 40, 30};
    EXPECT_EQ(t.bitmap, g_Graphics.displayBitmap);
    EXPECT_EQ(t.portRect, whole);
    EXPECT_EQ(t.position, (Point{0, 0}));
    EXPECT_EQ(t.virtualRect, whole);
    EXPECT_EQ(t.clipRect, whole);
    EXPECT_EQ(t.clipRegion, nullptr);
    // Without this check the next comparison could pass with both pointers null.
    ASSERT_NE(t.patterns, nullptr);
    EXPECT_EQ(t.patterns, g_Graphics.sharedPatterns);
    EXPECT_EQ(t.flags, 0);
    EXPECT_EQ(t.backPattern, 0);
    EXPECT_EQ(t.backColor, 0u);
    EXPECT_EQ(t.penColor, 0xFFFFFFu);
    EXPECT_EQ(t.penLocation, (Point{0, 0}));
    EXPECT_EQ(t.penWidth, 0);
    EXPECT_EQ(t.penHeight, 0);
    EXPECT_EQ(t.penHidden, 0);
    EXPECT_EQ(t.rasterOp, 0);
    EXPECT_EQ(t.penPattern, 1);
    EXPECT_EQ(t.penCap, 0);
    EXPECT_EQ(t.penFlags, 0);
    EXPECT_EQ(t.dashIndex, 0);
    EXPECT_EQ(t.dashSegment, 0);
    EXPECT_EQ(t.dashRemaining, 0);
    EXPECT_EQ(t.dashTable, g_Graphics.defaultDashTable);
    EXPECT_EQ(t.font, g_Graphics.defaultFont);
    // The default font sits at the very start of fontBlock. The two pointers have different types,
    // hence the casts for comparing the bare addresses.
    EXPECT_EQ(static_cast<void*>(t.font), static_cast<void*>(&g_Graphics.fontBlock));
    EXPECT_EQ(t.textFace, 0);
    EXPECT_EQ(t.textUnder, 1);
    EXPECT_EQ(t.textScore, 1);
    EXPECT_EQ(t.textPath, 0);
    EXPECT_EQ(t.textAlignH, 0);
    EXPECT_EQ(t.textAlignV, 0);
    EXPECT_EQ(t.penMask, 0u);
    EXPECT_EQ(t.textWidth, 0);
    EXPECT_EQ(t.textHeight, 0);
    EXPECT_EQ(t.textAngle, 0);
    EXPECT_EQ(t.textExtra, 0);
    EXPECT_EQ(t.spaceExtra, 0);
    EXPECT_EQ(t.boldExtra, 1);
    EXPECT_EQ(t.penHighlight, 0u);

    // The screen port starts as a copy of the template.
    EXPECT_EQ(std::memcmp(g_Graphics.screenPort, &t, sizeof t), 0);
    // Equal bytes but different addresses: the screen port can be changed without touching the
    // template, yet both still point to the same bitmap, patterns, dash table and font.
    EXPECT_NE(g_Graphics.screenPort, g_Graphics.defaultPort);
    EXPECT_EQ(g_Graphics.protectRect, (Rect{0, 0, 0, 0}));
}

TEST_F(PortsTest, InitGraphicsNeedsTheDisplay) {
    // The failed start must leave no trace: no current port and no rect pool.
    EXPECT_EQ(gwgxInitGraphics(), -1);
    EXPECT_EQ(g_Graphics.currentPort, nullptr);
    EXPECT_EQ(g_Graphics.rectPool, nullptr);

    ASSERT_EQ(gwgxInitDisplay(30, 40, 24, nullptr), 1);
    // Success is 0 here but 1 from gwgxInitDisplay, so the two results can't be tested the same
    // way.
    EXPECT_EQ(gwgxInitGraphics(), 0);
    EXPECT_EQ(g_Graphics.currentPort, g_Graphics.screenPort);
    EXPECT_NE(g_Graphics.rectPool, nullptr);
    EXPECT_EQ(g_Graphics.rectPoolCapacity, 5000);
    EXPECT_NE(g_Graphics.glyphWork, nullptr);
    EXPECT_EQ(g_Graphics.glyphWorkSize, 20012);
    EXPECT_EQ(g_Graphics.glyphTableSize, 256);
    EXPECT_EQ(g_Graphics.widthTableSize, 256);

    // A second start makes the screen port current again.
    GrafPort port;
    // gwgxInitPort also makes the port current, which gives the second start something to change
    // back.
    gwgxInitPort(&port);
    EXPECT_EQ(gwgxInitGraphics(), 0);
    EXPECT_EQ(g_Graphics.currentPort, g_Graphics.screenPort);
}

TEST_F(PortsTest, SetPortWithNullSelectsTheScreenPort) {
    startDisplay(40, 30);
    GrafPort port;
    gwgxInitPort(&port);
    ASSERT_EQ(g_Graphics.currentPort, &port);
    // The result is the port that is now current, not the null that was passed and not the
    // previous port.
    EXPECT_EQ(gwgxSetPort(nullptr), g_Graphics.screenPort);
    EXPECT_EQ(g_Graphics.currentPort, g_Graphics.screenPort);
    EXPECT_NE(g_Graphics.currentPort, g_Graphics.defaultPort);
    EXPECT_EQ(gwgxSetPort(&port), &port);

    GrafPort* got = nullptr;
    // The current port comes back twice, as the result and through the pointer. The pointer is
    // optional, as the null call below shows.
    EXPECT_EQ(gwgxGetPort(&got), &port);
    EXPECT_EQ(got, &port);
    EXPECT_EQ(gwgxGetPort(nullptr), &port);
}

TEST_F(PortsTest, InitPortCopiesTheTemplateAsItIsNow) {
    startDisplay(40, 30);
    // Changing the template after start-up affects the ports initialised from then on, because
    // gwgxInitPort copies its present contents rather than fixed start values.
    g_Graphics.defaultPort->penColor = 0x123456;
    g_Graphics.defaultPort->rasterOp = 7;
    g_Graphics.defaultPort->clipRect = Rect{1, 2, 3, 4};

    GrafPort port;
    // The 0xCD fill exposes each byte the copy would leave unwritten, since the comparison below
    // covers the whole struct.
    std::memset(&port, 0xCD, sizeof port);
    gwgxInitPort(&port);
    EXPECT_EQ(std::memcmp(&port, g_Graphics.defaultPort, sizeof port), 0);
    EXPECT_EQ(port.penColor, 0x123456u);
    EXPECT_EQ(port.clipRect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(g_Graphics.currentPort, &port);

    gwgxInitPort(nullptr);
    EXPECT_EQ(g_Graphics.currentPort, &port) << "a null port changes nothing";
}

TEST_F(PortsTest, PortGeometry) {
    startDisplay(200, 100);
    GrafPort port;
    gwgxInitPort(&port);

    port.portRect = Rect{0, 0, 100, 50};
    // The origin moves portRect as a whole: left and top become the given values and the size of
    // 100 x 50 stays. From (5, 5) to (-10, 20) the right edge goes from 105 to -10 + 100 = 90.
    gwgxSetOrigin(5, 5);
    EXPECT_EQ(port.portRect, (Rect{5, 5, 105, 55}));
    gwgxSetOrigin(-10, 20);
    EXPECT_EQ(port.portRect, (Rect{-10, 20, 90, 70}));

    // The size counts from the present origin, so right becomes -10 + 30 = 20 and bottom 20 + 40 =
    // 60, while left and top stay.
    gwgxPortSize(30, 40);
    EXPECT_EQ(port.portRect, (Rect{-10, 20, 20, 60}));

    // Moving the port sets position, the place of the port on its bitmap.
    gwgxMovePortTo(7, -3);
    EXPECT_EQ(port.position, (Point{7, -3}));

    // The port stores the pointer itself, so the bitmap has to live as long as anything is drawn
    // through the port.
    OwnedBitmap off(4, 4, 8);
    gwgxPortBitmap(&off.bitmap);
    EXPECT_EQ(port.bitmap, &off.bitmap);
}

TEST_F(PortsTest, QueryResSignExtends) {
    startDisplay(40, 30);
    int32_t x = 99, y = 99;
    gwgxQueryRes(&x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    // The field is an unsigned 16-bit value, but the query reads it as signed: 0xFFFF arrives as
    // -1, not as 65535.
    g_Graphics.displayBitmap->xRes = 0xFFFF;
    g_Graphics.displayBitmap->yRes = 72;
    gwgxQueryRes(&x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 72);
    EXPECT_EQ(gwgxQueryError(), 0);
    EXPECT_EQ(gwgxQueryGraphics(), 0);
}

// With portRect {10, 20, 110, 120} at position (0, 0), local (10, 20) is bitmap (0, 0).
TEST_F(PortsTest, LocalPointsMapOntoTheBitmapThroughPositionAndPortRect) {
    startDisplay(200, 200);
    GrafPort port;
    gwgxInitPort(&port);
    port.portRect = Rect{10, 20, 110, 120};
    port.position = Point{0, 0};

    Point p{10, 20};
    // The mapping subtracts the portRect origin and adds the position: 10 - 10 + 0 = 0 and 20 - 20
    // + 0 = 0. The way back does the reverse, so a round trip restores the point.
    gwgxLcl2GblPt(&p);
    EXPECT_EQ(p, (Point{0, 0}));
    gwgxGbl2LclPt(&p);
    EXPECT_EQ(p, (Point{10, 20}));

    // With a position other than zero both terms count: left is 10 - 10 + 50 = 50 and bottom is 30
    // - 20 + 60 = 70. The size of the rect doesn't change.
    port.position = Point{50, 60};
    Rect r{10, 20, 15, 30};
    gwgxLcl2GblRect(&r);
    EXPECT_EQ(r, (Rect{50, 60, 55, 70}));
    gwgxGbl2LclRect(&r);
    EXPECT_EQ(r, (Rect{10, 20, 15, 30}));
}

// One call of gwgxInitBitmap: the fields filled in beforehand, the expected result and, where that
// is 0, the expected bytes per row.
struct InitBitmapCase {
    const char* name;
    uint16_t width, height, bitsPerPixel;
    int32_t result;
    uint16_t rowBytes;
};

TEST_F(PortsTest, InitBitmapCases) {
    const InitBitmapCase cases[] = {
        {"24 bits, width 3: rows are not padded", 3, 2, 24, 0, 9},
        {"16 bits", 5, 3, 16, 0, 10},
        {"8 bits", 7, 1, 8, 0, 7},
        {"height 0", 3, 0, 24, -3, 0},
        {"width 0", 0, 4, 8, -3, 0},
        {"below one byte per pixel", 8, 8, 1, -3, 0},
        {"row bytes beyond 16 bits", 30000, 2, 24, -3, 0},
    };
    for (const InitBitmapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from zeroed fields lets the checks for refused sizes prove that neither rows
        // nor flags were written.
        Bitmap bitmap{};
        bitmap.width = c.width;
        bitmap.height = c.height;
        bitmap.bitsPerPixel = c.bitsPerPixel;
        ASSERT_EQ(gwgxInitBitmap(12345, &bitmap), c.result);
        if (c.result != 0) {
            EXPECT_EQ(bitmap.rows, nullptr) << "nothing allocated";
            EXPECT_EQ(bitmap.flags, 0);
            continue;
        }
        EXPECT_EQ(bitmap.rowBytes, c.rowBytes);
        EXPECT_EQ(bitmap.flags, 48);
        // The rows share one block, each starting right after the one before. For width 3 at 24
        // bits that is every 9 bytes, with no rounding up to a multiple of 4.
        for (int i = 0; i < c.height; ++i) EXPECT_EQ(bitmap.rows[i], bitmap.rows[0] + i * c.rowBytes);
        for (int i = 0; i < c.height * c.rowBytes; ++i) ASSERT_EQ(bitmap.rows[0][i], 0);
        // Closing clears rows, so a closed bitmap can be told from an open one. Refused bitmaps
        // skip this step because they never received rows.
        EXPECT_EQ(gwgxCloseBitmap(&bitmap), 0);
        EXPECT_EQ(bitmap.rows, nullptr);
    }
    EXPECT_EQ(gwgxInitBitmap(0, nullptr), -1);
    EXPECT_EQ(gwgxCloseBitmap(nullptr), 0);
}

// Clip rect {2, 3, 8, 9} on a 10 x 10 display port.
struct ClipCase {
    int32_t x, y;
    int32_t drawable;
};

TEST_F(PortsTest, PtInClipFollowsTheClipRectAndTheBitmap) {
    startDisplay(10, 10);
    // The screen port has its origin and position at (0, 0), so local and bitmap coordinates are
    // the same in this test.
    GrafPort& port = *g_Graphics.screenPort;
    port.clipRect = Rect{2, 3, 8, 9};
    const ClipCase cases[] = {
        {2, 3, 1}, {7, 8, 1}, {5, 5, 1}, {8, 5, 0},  // right edge
        {5, 9, 0},                                   // bottom edge
        {1, 5, 0}, {5, 2, 0},
    };
    // Left and top belong to the clip rect, right and bottom don't: the drawable columns are 2 to
    // 7 and the rows 3 to 8.
    for (const ClipCase& c : cases) EXPECT_EQ(gwgxPtInClip(&port, c.x, c.y), c.drawable) << c.x << "," << c.y;

    // A clip rect larger than the bitmap still stops at the bitmap.
    port.clipRect = Rect{-5, -5, 50, 50};
    EXPECT_EQ(gwgxPtInClip(&port, 9, 9), 1);
    EXPECT_EQ(gwgxPtInClip(&port, 10, 5), 0);
    EXPECT_EQ(gwgxPtInClip(&port, -1, 5), 0);
    EXPECT_EQ(gwgxPtInClip(&port, 5, 10), 0);
    EXPECT_EQ(gwgxPtInClip(nullptr, 5, 5), 0);
}

TEST_F(PortsTest, PtInClipKeepsAMovedPortOnItsBitmap) {
    startDisplay(10, 10);
    GrafPort port;
    gwgxInitPort(&port);
    // The clip rect is tested in local coordinates, the bitmap limit after mapping. Local 3
    // becomes 3 + 6 = 9, the last column, while local 5 is inside the clip rect and still fails.
    port.position = Point{6, 0};
    // Local 5 lands on bitmap 11, beyond the 10-pixel row.
    EXPECT_EQ(gwgxPtInClip(&port, 3, 0), 1);
    EXPECT_EQ(gwgxPtInClip(&port, 5, 0), 0);
}

TEST_F(PortsTest, PtInClipWithRegionFlag) {
    startDisplay(20, 20);
    GrafPort& port = *g_Graphics.screenPort;
    port.flags = kPortClipToRegion;
    port.clipRegion = nullptr;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(gwgxPtInClip(&port, x, y), 0) << "flag 0x200 without a region draws nothing";

    // The rects must lie directly behind the header, because gwgxRegionRects finds them from the
    // header's address.
    struct {
        Region header;
        Rect rects[2];
    } region{};
    region.header.bounds = Rect{2, 2, 12, 12};
    region.header.first = gwgxRegionRects(&region.header);
    // last points to the final rect itself, not one past it. With two rects it is first + 1.
    region.header.last = region.header.first + 1;
    region.rects[0] = Rect{2, 2, 6, 6};
    region.rects[1] = Rect{8, 8, 12, 12};
    port.clipRegion = &region.header;
    EXPECT_EQ(gwgxPtInClip(&port, 2, 2), 1);
    EXPECT_EQ(gwgxPtInClip(&port, 11, 11), 1) << "the last rect counts";
    EXPECT_EQ(gwgxPtInClip(&port, 7, 7), 0) << "inside the bounds, between the rects";
    EXPECT_EQ(gwgxPtInClip(&port, 6, 2), 0);

    // The region is in bitmap coordinates: local (6, 6) of a port at position
    // (5, 5) is bitmap (11, 11), and local (2, 2) is bitmap (7, 7).
    GrafPort moved = port;
    moved.position = Point{5, 5};
    EXPECT_EQ(gwgxPtInClip(&moved, 6, 6), 1);
    EXPECT_EQ(gwgxPtInClip(&moved, 2, 2), 0);

    // The rects still hold (2, 2), so the 0 shows that the bounds decide before any rect is looked
    // at.
    region.header.bounds = Rect{0, 0, 0, 0};
    EXPECT_EQ(gwgxPtInClip(&port, 2, 2), 0) << "a region with empty bounds holds nothing";
    port.flags = 0;
    EXPECT_EQ(gwgxPtInClip(&port, 7, 7), 1) << "without the flag the region is not consulted";
}

TEST_F(PortsTest, OnlyTheDisplayBitmapReportsRects) {
    startDisplay(200, 200);
    GrafPort port;
    gwgxInitPort(&port);
    port.portRect = Rect{10, 20, 110, 120};
    port.position = Point{0, 0};

    // Subtracting the portRect origin (10, 20) turns this into {0, 0, 4, 2}.
    const Rect local{10, 20, 14, 22};
    gwgxReportLocalRect(&local);
    EXPECT_EQ(g_DirtyRect, (DirtyRect{0, 0, 4, 2})) << "reported in bitmap coordinates";

    // Clearing the earlier report makes the check below depend on the off-screen calls alone.
    g_DirtyRect = DirtyRect{0, 0, 0, 0};
    // It has the same 200 x 200 size as the display, so what matters is which bitmap the port has,
    // not its dimensions.
    OwnedBitmap off(200, 200, 24);
    gwgxPortBitmap(&off.bitmap);
    gwgxReportLocalRect(&local);
    const Rect bitmapRect{0, 0, 4, 2};
    gwgxReportRect(&bitmapRect);
    EXPECT_TRUE(dirtyIsEmpty()) << "an off-screen bitmap reports nothing";

    // The screen port draws on the display bitmap, so reports count again from here.
    gwgxSetPort(nullptr);
    const Rect a{5, 6, 7, 8};
    gwgxReportRect(&a);
    const Rect b{30, 1, 40, 3};
    gwgxReportRect(&b);
    // Each edge is the outermost of the two rects: left min(5, 30), top min(6, 1), right max(7,
    // 40), bottom max(8, 3). The empty {0, 0, 0, 0} from before isn't included, or left and top
    // would be 0.
    EXPECT_EQ(g_DirtyRect, (DirtyRect{5, 1, 40, 8})) << "the kernel unions what is reported";
}

TEST_F(PortsTest, ReportedEdgesAreSignExtended) {
    startDisplay(200, 200);
    const Rect r{-3, -4, 5, 6};
    gwgxReportRect(&r);
    // Negative edges arrive as they are, neither read as unsigned (65533 for -3) nor cut to the
    // bitmap.
    EXPECT_EQ(g_DirtyRect, (DirtyRect{-3, -4, 5, 6}));
}

// A pixel value and the bytes it must become in memory, lowest byte first.
struct DepthCase {
    uint16_t bitsPerPixel;
    uint32_t value;
    std::vector<uint8_t> bytes;  // the pixel as stored
};

TEST_F(PortsTest, PixelHelpersAtEachDepth) {
    startDisplay(40, 30);
    const DepthCase cases[] = {
        {8, 0xA5, {0xA5}},
        {16, 0x7C1F, {0x1F, 0x7C}},
        {24, 0x123456, {0x56, 0x34, 0x12}},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.bitsPerPixel);
        OwnedBitmap off(12, 4, c.bitsPerPixel);
        // The helpers take the port as an argument, so this copy of the template works without
        // being made current.
        GrafPort port = *g_Graphics.defaultPort;
        port.bitmap = &off.bitmap;
        const size_t size = c.bytes.size();

        EXPECT_EQ(gwgxPortPixelAddress(&port, 3, 2), off.bitmap.rows[2] + 3 * size);
        gwgxPortSetPixel(&port, 3, 2, c.value);
        EXPECT_EQ(std::memcmp(off.bitmap.rows[2] + 3 * size, c.bytes.data(), size), 0);
        EXPECT_EQ(gwgxPortGetPixel(&port, 3, 2), c.value);
        // The pixels on both sides must stay 0, which catches a store wider than the pixel, such
        // as 4 bytes at 24 bits.
        EXPECT_EQ(gwgxPortGetPixel(&port, 2, 2), 0u);
        EXPECT_EQ(gwgxPortGetPixel(&port, 4, 2), 0u);

        // The runs start at column 2 and mix odd and even lengths. The longest ends at column 10,
        // which leaves column 11 to show an overrun.
        for (int32_t count : {1, 2, 5, 9}) {
            std::memset(off.bitmap.rows[0], 0, off.bitmap.rowBytes * off.bitmap.height);
            gwgxPortFillRun(&port, 2, 1, count, c.value);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 12; ++x) {
                    const bool inRun = y == 1 && x >= 2 && x < 2 + count;
                    ASSERT_EQ(gwgxPortGetPixel(&port, x, y), inRun ? c.value : 0u)
                        << "count " << count << " at " << x << "," << y;
                }
            }
            // The last pixel of the run is at column 2 + count - 1. Comparing its raw bytes checks
            // the tail of the fill without relying on gwgxPortGetPixel.
            EXPECT_EQ(std::memcmp(off.bitmap.rows[1] + (1 + count) * size, c.bytes.data(), size), 0);
        }
    }
}

TEST_F(PortsTest, TwentyFourBitValuesKeepOnlyThreeBytes) {
    startDisplay(4, 1);
    GrafPort& port = *g_Graphics.screenPort;
    // The top byte 0xFF has no place in a 3-byte pixel and is dropped. The four pixels fill the 12
    // bytes of the row with 3, 2, 1 repeated.
    gwgxPortFillRun(&port, 0, 0, 4, 0xFF010203);
    const uint8_t expected[] = {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1};
    EXPECT_EQ(std::memcmp(g_Graphics.displayBitmap->rows[0], expected, sizeof expected), 0);
    EXPECT_EQ(gwgxPortGetPixel(&port, 3, 0), 0x010203u);
}

}  // namespace
