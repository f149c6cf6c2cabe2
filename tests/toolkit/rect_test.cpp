/*
 * Checks the arithmetic of rects whose corners are inclusive, their conversion between screen and
 * port coordinates, and the memory that images of them take. The plain value tests need no
 * display. The others start one first, because conversion goes through the current port and image
 * sizes depend on the depth of the display. One rule runs through the results: a rect whose right
 * equals its left has width 0 and counts as empty, yet it still covers a column of pixels.
 */
#include <cstring>
#include <ostream>

#include "tests/graphics/graphics_fixture.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/gw_rect.h"
#include "toolkit/image_buffer.h"

namespace {

// Width is right - left + 1 when right is beyond left and otherwise 0, so the columns 5 to 6 give
// 2 while 5 to 5 and 9 to 2 give 0. Height follows the same rule.
TEST(GwRectTest, ConstructionAndSize) {
    struct Case {
        GwRect rect;
        GwRect expected;
        int32_t width, height;
    };
    auto origin = [](int x, int y, int w, int h) {
        GwRect r;
        r.SetOriginSize(x, y, w, h);
        return r;
    };
    // A size of w puts the right edge at x + w - 1: x 3 with width 5 gives 7. A size of 0 leaves
    // right equal to left instead of one less, so (3, 4, 0, 2) ends at column 3.
    const Case cases[] = {
        {GwRect(), GwRect(0, 0, 0, 0), 0, 0},
        {GwRect(10, 5), GwRect(0, 0, 9, 4), 10, 5},
        {GwRect(0, 5), GwRect(0, 0, 0, 4), 0, 5},
        {GwRect(1, 1), GwRect(0, 0, 0, 0), 0, 0},  // one pixel counts 0 wide
        {origin(3, 4, 5, 6), GwRect(3, 4, 7, 9), 5, 6},
        {origin(3, 4, 0, 2), GwRect(3, 4, 3, 5), 0, 2},
        {GwRect(5, 5, 5, 5), GwRect(5, 5, 5, 5), 0, 0},
        {GwRect(5, 5, 6, 5), GwRect(5, 5, 6, 5), 2, 0},
        {GwRect(9, 9, 2, 2), GwRect(9, 9, 2, 2), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect, c.expected);
        EXPECT_EQ(c.rect.Width(), c.width) << c.rect;
        EXPECT_EQ(c.rect.Height(), c.height) << c.rect;
    }
    GwRect sized(1, 2, 3, 4);
    // SetSize also moves the origin back to (0, 0); the old corner (1, 2) is lost.
    sized.SetSize(4, 0);
    EXPECT_EQ(sized, GwRect(0, 0, 3, 0));
}

TEST(GwRectTest, MovingAndGrowing) {
    GwRect r(1, 2, 10, 20);
    r.Offset(5, -2);
    EXPECT_EQ(r, GwRect(6, 0, 15, 18));
    // Moving keeps the extent: columns 6 to 15 become 0 to 9.
    r.MoveTo(0, 0);
    EXPECT_EQ(r, GwRect(0, 0, 9, 18));
    r.Outset(2, 1);
    EXPECT_EQ(r, GwRect(-2, -1, 11, 19));
    // The arguments go left, top, right, bottom, and each pushes its own edge outwards: -2 - 1 =
    // -3, -1 - 2 = -3, 11 + 3 = 14, 19 + 4 = 23.
    r.Grow(1, 2, 3, 4);
    EXPECT_EQ(r, GwRect(-3, -3, 14, 23));
    // Corners in the wrong order are stored as given, not swapped.
    r.Set(4, 3, 2, 1);
    EXPECT_EQ(r, GwRect(4, 3, 2, 1));
}

TEST(GwRectTest, IntersectUnionAndContains) {
    struct Case {
        GwRect a, b;
        GwRect intersection;
        GwRect unionRect;
        GwRect overlap;  // nullRect: none
    };
    const Case cases[] = {
        {{0, 0, 9, 9}, {10, 0, 19, 9}, nullRect, {0, 0, 19, 9}, nullRect},
        {{0, 0, 9, 9}, {5, 5, 20, 20}, {5, 5, 9, 9}, {0, 0, 20, 20}, {5, 5, 9, 9}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}},
        // The rects meet as they are: a shared edge column is no intersection,
        // but both hold its pixels.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, nullRect, {0, 0, 20, 10}, {10, 0, 10, 10}},
        {{40, 30, 406, 400}, {0, 0, 409, 30}, nullRect, {0, 0, 409, 400}, {40, 30, 406, 30}},
        {{-5, -5, 5, 5}, {-20, -20, -10, -10}, nullRect, {-20, -20, 5, 5}, nullRect},
    };
    for (const Case& c : cases) {
        // Not the null rect, so a call that finds nothing must be seen to write nullRect into it.
        GwRect out(1, 1, 1, 1);
        EXPECT_EQ(c.a.Overlap(out, c.b), c.overlap != nullRect) << c.a << " and " << c.b;
        EXPECT_EQ(out, c.overlap) << c.a << " and " << c.b;
        c.a.Intersect(out, c.b);
        EXPECT_EQ(out, c.intersection) << c.a << " and " << c.b;
        GwRect grown = c.a;
        // Union changes the rect it is called on and writes the same result to out, hence the copy
        // of c.a.
        grown.Union(out, c.b);
        EXPECT_EQ(grown, c.unionRect) << c.a << " and " << c.b;
        EXPECT_EQ(out, c.unionRect);
    }

    const GwRect r(0, 0, 9, 9);
    EXPECT_TRUE(r.Contains(GwPoint{0, 0}));
    EXPECT_TRUE(r.Contains(GwPoint{9, 9}));
    EXPECT_FALSE(r.Contains(GwPoint{10, 9}));
    EXPECT_FALSE(r.Contains(GwPoint{-1, 0}));
    EXPECT_TRUE(GwRect(5, 5, 5, 9).IsEmpty());
    EXPECT_FALSE(GwRect(5, 5, 6, 9).IsEmpty());
    EXPECT_TRUE(r != GwRect(0, 0, 9, 8));
    EXPECT_FALSE(r != GwRect(0, 0, 9, 9));

    // The graphics Rect has exclusive right and bottom edges, one more than the inclusive ones: 4
    // and 5 become 5 and 6.
    const Rect graphics = GwRect(2, 3, 4, 5).ToRect();
    EXPECT_EQ(graphics, (Rect{2, 3, 5, 6}));
    EXPECT_EQ(GwRect::FromRect(graphics), GwRect(2, 3, 4, 5));
}

class GwRectPortTest : public GraphicsTest {};

TEST_F(GwRectPortTest, ConvertsBetweenScreenAndPortCoordinates) {
    startDisplay(320, 200);
    GrafPort port;
    gwgxInitPort(&port);
    // Local = screen - position + the corner of portRect, so x 110 becomes 110 - 100 + 10 = 20 and
    // y 60 becomes 60 - 50 + 20 = 30.
    port.portRect = Rect{10, 20, 110, 120};
    port.position = Point{100, 50};
    GrafPort* previous = gwgxSetPort(&port);

    GwRect r(110, 60, 120, 70);
    r.GlobalToLocal();
    EXPECT_EQ(r, GwRect(20, 30, 30, 40));
    r.LocalToGlobal();
    EXPECT_EQ(r, GwRect(110, 60, 120, 70));

    GwPoint p{100, 50};
    p.GlobalToLocal();
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    p.LocalToGlobal();
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
    // The port is a local variable, so it must not stay current once the test returns.
    gwgxSetPort(previous);
}

TEST_F(GwRectPortTest, ImageSizeCoversEveryPixelARectReads) {
    startDisplay(320, 200, 24);
    // A header of 12 bytes, then the pixels at 3 bytes each: 3 columns rounded up to 4, times 2
    // rows. Inverted corners, as in the last check, leave the header alone.
    EXPECT_EQ(GwRect(0, 0, 2, 1).ImageSize(), 12 + 2 * 4 * 3);
    // A one-pixel rect still reads one pixel, though its Width is 0.
    EXPECT_EQ(GwRect(5, 5, 5, 5).ImageSize(), 12 + 1 * 2 * 3);
    EXPECT_EQ(GwRect(5, 5, 4, 4).ImageSize(), 12);
}

TEST_F(GwRectPortTest, ImageBufferSizesItsBlockForThePortDepth) {
    startDisplay(320, 200, 24);
    struct Case {
        int32_t width, height, depth;
        bool made;
        int32_t rowBytes, size, capacity;
    };
    // Size counts the bytes of the image itself, 3 x 2 at its own depth. Capacity is larger here,
    // because it is reckoned for the display's 24 bits with 3 columns rounded up to 4.
    const Case cases[] = {
        {3, 2, 8, true, 3, 6, 2 * 4 * 3},    // room for the port's 24 bits
        {3, 2, 24, true, 9, 18, 2 * 4 * 3},  // the width rounded up to even
        {0, 0, 24, true, 0, 0, 0},          {-1, 2, 24, false, 0, 0, 0},
        {3, 2, 7, false, 0, 0, 0},          {40000, 1, 24, false, 0, 0, 0},  // rowBytes would not fit 16 bits
    };
    for (const Case& c : cases) {
        GwImageBuffer buffer(c.width, c.height, c.depth);
        ASSERT_EQ(buffer.image != nullptr, c.made) << c.width << "x" << c.height << "x" << c.depth;
        EXPECT_EQ(buffer.Size(), c.size);
        EXPECT_EQ(buffer.Capacity(), c.capacity);
        // Without an image the accessors above still answer 0, but the checks below read through
        // the pointer.
        if (!c.made) continue;
        EXPECT_EQ(buffer.Width(), c.width);
        EXPECT_EQ(buffer.Height(), c.height);
        EXPECT_EQ(buffer.image->rowBytes, c.rowBytes);
        EXPECT_EQ(buffer.image->bitsPerPixel, c.depth);
        EXPECT_EQ(buffer.image->planes, 1);
        const uint8_t* bits = gwgxImageBits(buffer.image);
        // The whole capacity starts as zeros, also the part past Size.
        for (int32_t i = 0; i < c.capacity; ++i) ASSERT_EQ(bits[i], 0);
    }

    GwImageBuffer buffer(3, 2, 24);
    // Row 1 starts after 9 bytes, and column 2 lies 2 * 3 = 6 bytes into it.
    EXPECT_EQ(buffer.PixelAddress(2, 1), gwgxImageBits(buffer.image) + 9 + 6);
    buffer.Free();
    EXPECT_EQ(buffer.image, nullptr);
    EXPECT_EQ(buffer.Width(), 0);
    EXPECT_EQ(buffer.Size(), 0);
}

TEST_F(GwRectPortTest, ImageBufferOfADeeperImageThanThePort) {
    startDisplay(320, 200, 8);
    GwImageBuffer buffer(3, 2, 24);
    ASSERT_NE(buffer.image, nullptr);
    EXPECT_EQ(buffer.image->rowBytes, 9);
    // At the port's 8 bits the rounded block would be only 4 * 2 = 8 bytes, so the image's own 9 *
    // 2 decides.
    EXPECT_EQ(buffer.Capacity(), 18);
}

}  // namespace
