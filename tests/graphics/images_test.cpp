/*
 * Checks the calls that size, read, write and translate image blocks, a 12-byte header followed by
 * rows of pixels, together with the palette lookup behind 8-bit images. Tests start a display or
 * aim a port at a small bitmap, let a call fill or draw a byte vector, then compare single bytes
 * and pixels with values worked out by hand. The palette, the dirty rect and the current port are
 * shared global state, so a display must be started before drawing, and the loops over depths
 * reset that state between passes. Buffers prefilled with a marker byte show which bytes a call
 * left alone.
 */
#include "graphics/images.h"

#include <vector>

#include "frontend/graphics_bringup.h"
#include "graphics/palette.h"
#include "graphics/pen.h"
#include "graphics/raster_ops.h"
#include "graphics/regions.h"
#include "graphics_fixture.h"

// Compares the 12 header bytes and nothing after them, so two blocks with different pixels still
// count as equal here.
inline bool operator==(const ImageBlockHeader& a, const ImageBlockHeader& b) { return std::memcmp(&a, &b, 12) == 0; }

namespace {

// Builds displays with known pixels and views plain byte vectors as image blocks, so tests can
// check the same memory as header fields and as raw bytes.
class ImagesTest : public GraphicsTest {
protected:
    // A display whose pixel (x, y) holds a value made from x and y.
    GrafPort* patternedScreen(int32_t width, int32_t height, int32_t depth) {
        // The display has to exist first, since the current port read on the next line belongs to
        // it.
        startDisplay(width, height, depth);
        GrafPort* port = g_Graphics.currentPort;
        // Cuts the made-up value to what a pixel of this depth can hold; at 8 bits just its low
        // byte is left.
        const uint32_t mask = gwgxDepthMask(depth);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) gwgxPortSetPixel(port, x, y, valueAt(x, y) & mask);
        return port;
    }
    // Adding 1 to x keeps pixel (0, 0) away from zero: it holds 0x010203, (1, 0) holds 0x020406
    // and (0, 1) holds 0x050709. The three bytes of these values differ, so a swapped byte order
    // shows up.
    static uint32_t valueAt(int x, int y) { return 0x10203 * uint32_t(x + 1) + 0x40506 * uint32_t(y); }

    // The 0xEE filling marks bytes that a read did not touch.
    std::vector<uint8_t> buffer(size_t bytes) { return std::vector<uint8_t>(bytes, 0xEE); }
    // A view into the vector's own storage, not a copy. The vector must hold at least the 12
    // header bytes, and the pointer is void once the vector reallocates.
    static ImageBlock* image(std::vector<uint8_t>& b) { return reinterpret_cast<ImageBlock*>(b.data()); }
};

TEST_F(ImagesTest, ImageSizes) {
    startDisplay(8, 8, 24);
    const Rect r5x2{0, 0, 5, 2}, r4x3{0, 0, 4, 3}, r5x3{0, 0, 5, 3}, empty{3, 3, 1, 1};
    // Width 5 is padded to 6 pixels of 3 bytes, so 12 + 2 * 18 = 48.
    EXPECT_EQ(gwgxImageSize(&r5x2), 48);
    // Widths 4 and 5 both come to 6 bytes per row here: 12 + 3 * 6 = 30.
    EXPECT_EQ(gwgxImageSize8(&r4x3), 30);
    EXPECT_EQ(gwgxImageSize8(&r5x3), 30);
    // The right and bottom lie before the left and top, so there are no pixels and just the header
    // is counted.
    EXPECT_EQ(gwgxImageSize(&empty), 12);
    EXPECT_EQ(gwgxQueryColors(), 255);
}

TEST_F(ImagesTest, ReadImageByteLayouts) {
    for (int32_t depth : {8, 16, 24}) {
        GrafPort* port = patternedScreen(8, 8, depth);
        const int bytes = depth / 8;
        const Rect rect{1, 2, 4, 4};  // 3 x 2: rows padded to 4 pixels
        std::vector<uint8_t> b = buffer(size_t(gwgxImageSize(&rect)));
        gwgxReadImage(&rect, image(b));
        // The reference looks into b, so it also shows what the second read below writes to the
        // header.
        const ImageBlockHeader& h = *image(b);
        EXPECT_EQ(h.width, 3);
        EXPECT_EQ(h.height, 2);
        EXPECT_EQ(h.reserved, 0);
        EXPECT_EQ(h.rowBytes, 4 * bytes);
        EXPECT_EQ(h.bitsPerPixel, depth);
        EXPECT_EQ(h.planes, 1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // Skips the header, then whole padded rows, then pixels. At 24 bits pixel (2, 1)
                // starts at 12 + 12 + 6 = 30.
                const uint8_t* p = b.data() + 12 + y * h.rowBytes + x * bytes;
                // The rect starts at (1, 2), which is why image pixel (0, 0) is compared with port
                // pixel (1, 2).
                const uint32_t expected = gwgxPortGetPixel(port, 1 + x, 2 + y);
                // 24-bit pixels as blue, green, red bytes; 16-bit as little-endian words.
                uint32_t got = 0;
                // Joins the bytes with the lowest first: 0x03, 0x02, 0x01 become 0x010203.
                for (int i = 0; i < bytes; ++i) got |= uint32_t(p[i]) << (8 * i);
                EXPECT_EQ(got, expected) << depth << " bits at " << x << "," << y;
            }
        // A rect cut by the clip rect keeps the rect's size; its visible
        // pixels lie at their place in it.
        port->clipRect = Rect{2, 0, 8, 3};
        gwgxReadImage(&rect, image(b));
        EXPECT_EQ(h.width, 3);
        EXPECT_EQ(h.height, 2);
        // The clip leaves port pixels (2, 2) and (3, 2) visible. Port pixel (2, 2) is image pixel
        // (1, 0), one pixel after the header. At 24 bits this compares its two low bytes, blue and
        // green.
        EXPECT_EQ(uint32_t(b[12 + bytes]) | (bytes > 1 ? uint32_t(b[13 + bytes]) << 8 : 0u),
                  gwgxPortGetPixel(port, 2, 2) & (bytes > 1 ? 0xFFFF : 0xFF));
        resetGraphicsState();
    }
}

TEST_F(ImagesTest, ReadThenWriteLeavesThePortUnchanged) {
    for (int32_t depth : {8, 16, 24}) {
        GrafPort* port = patternedScreen(9, 7, depth);
        const Rect rect{1, 1, 8, 6};
        std::vector<uint8_t> b = buffer(size_t(gwgxImageSize(&rect)));
        gwgxReadImage(&rect, image(b));
        // Taken after the read and before the write, so a difference can come from the write
        // alone. It treats the rows as one unbroken run from rows[0], 189 bytes at 24 bits.
        const std::vector<uint8_t> before(port->bitmap->rows[0], port->bitmap->rows[0] + 9 * 7 * depth / 8);
        gwgxWriteImage(&rect, image(b));
        EXPECT_EQ(std::vector<uint8_t>(port->bitmap->rows[0], port->bitmap->rows[0] + 9 * 7 * depth / 8), before)
            << depth;
        // The written rect is reported although no pixel changed its value.
        EXPECT_EQ(g_DirtyRect, (DirtyRect{1, 1, 8, 6}));
        resetGraphicsState();
    }
}

// A saved background written back into the rect it was read from, where the
// rect runs past one or more edges of the clip (or of the bitmap).
TEST_F(ImagesTest, ReadThenWriteOfARectPastTheClipLeavesThePortUnchanged) {
    // One saved rect and the clip in force for both the read and the write; the name just labels a
    // failure.
    struct Case {
        const char* name;
        Rect rect;
        Rect clip;
    };
    const Case cases[] = {
        {"past the left", Rect{-3, 1, 5, 6}, Rect{0, 0, 9, 7}},
        {"past the top", Rect{2, -2, 7, 4}, Rect{0, 0, 9, 7}},
        {"past the right", Rect{5, 1, 12, 6}, Rect{0, 0, 9, 7}},
        {"past the bottom", Rect{2, 4, 7, 10}, Rect{0, 0, 9, 7}},
        {"past the top-left corner", Rect{-2, -2, 4, 3}, Rect{0, 0, 9, 7}},
        {"past every edge", Rect{-2, -3, 12, 10}, Rect{0, 0, 9, 7}},
        {"past an inner clip's left and top", Rect{1, 1, 6, 5}, Rect{3, 2, 9, 7}},
        {"past an inner clip on all sides", Rect{0, 0, 9, 7}, Rect{2, 1, 6, 5}},
    };
    for (int32_t depth : {8, 16, 24}) {
        for (const Case& c : cases) {
            GrafPort* port = patternedScreen(9, 7, depth);
            port->clipRect = c.clip;
            // Sized from the whole rect, not its visible part, because the read keeps the rect's
            // full layout. Pixels outside the clip stay 0xEE, and they would show on the port if
            // the write placed the image differently from the read.
            std::vector<uint8_t> b = buffer(size_t(gwgxImageSize(&c.rect)));
            gwgxReadImage(&c.rect, image(b));
            const size_t bytes = size_t(9 * 7 * depth / 8);
            const std::vector<uint8_t> before(port->bitmap->rows[0], port->bitmap->rows[0] + bytes);
            // Op 0 stores the image pixels as they are. An op such as XOR would turn equal pixels
            // into 0 and fail the comparison.
            gwgxRasterOp(0);
            gwgxWriteImage(&c.rect, image(b));
            EXPECT_EQ(std::vector<uint8_t>(port->bitmap->rows[0], port->bitmap->rows[0] + bytes), before)
                << depth << " bits, " << c.name;
            resetGraphicsState();
        }
    }
}

TEST_F(ImagesTest, WriteImageIsBoundedByTheImageTheClipAndTheBitmap) {
    startDisplay(16, 16, 24);
    OwnedBitmap small(5, 4, 24);
    GrafPort port;
    // Initialising the port also makes it the current one, so the write calls below, which take no
    // port, land on the small bitmap.
    gwgxInitPort(&port);
    port.bitmap = &small.bitmap;
    port.position = Point{2, -1};  // local (x, y) lies at bitmap (x + 2, y - 1)
    // Far larger than the bitmap, so the clip cannot be what stops the drawing.
    port.clipRect = Rect{-50, -50, 50, 50};
    // A 2 x 2 image of 0x0A0B0C drawn into a far larger rect draws 2 x 2 pixels.
    std::vector<uint8_t> b(12 + 2 * 2 * 3);
    *image(b) = ImageBlockHeader{2, 2, 0, 6, 24, 1};
    // Rows are 6 bytes, exactly two pixels, so one running index reaches the four pixels without
    // skipping padding.
    for (int i = 0; i < 4; ++i) Pixel24::store(&b[12 + i * 3], 0x0A0B0C);
    const Rect big{0, 0, 40, 40};
    gwgxWriteImage(&big, image(b));
    int count = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            if (gwgxPortGetPixel(&port, x, y) != 0) {
                // The coordinates here are bitmap ones. Local row 0 falls at y = -1 and is lost;
                // local row 1 gives the two pixels (2, 0) and (3, 0).
                ++count;
                EXPECT_EQ(gwgxPortGetPixel(&port, x, y), 0x0A0B0Cu);
                EXPECT_GE(x, 2);
                EXPECT_LT(y, 1);
            }
    EXPECT_EQ(count, 2) << "local rows below 0 fall off the bitmap";
    // Rects that reach far past the bitmap on every side write nothing outside it.
    std::vector<uint8_t> wide(12 + 100 * 100 * 3, 0x55);
    *image(wide) = ImageBlockHeader{100, 100, 0, 300, 24, 1};
    // The same 100 x 100 size as the image; shifted by the port position it still covers the whole
    // 5 x 4 bitmap.
    const Rect huge{-40, -40, 60, 60};
    gwgxWriteImage8(&huge, image(wide));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(gwgxPortGetPixel(&port, x, y), 0x555555u);
    EXPECT_TRUE(dirtyIsEmpty()) << "off-screen drawing reports nothing";
    // Rows shorter than the width claim: only whole pixels of the row are drawn.
    std::vector<uint8_t> narrow(12 + 4, 0x11);
    *image(narrow) = ImageBlockHeader{30, 1, 0, 4, 24, 1};
    // The top is 1 so that the image's single row lands on bitmap row 0.
    const Rect row{0, 1, 40, 40};
    gwgxWriteImage(&row, image(narrow));
    // Four bytes hold one whole 3-byte pixel. It is drawn at (2, 0), while (3, 0) keeps the colour
    // of the previous write despite the claimed width of 30.
    EXPECT_EQ(gwgxPortGetPixel(&port, 2, 0), 0x111111u);
    EXPECT_EQ(gwgxPortGetPixel(&port, 3, 0), 0x555555u);
}

TEST_F(ImagesTest, WriteImageUsesTheRasterOpAndTheRegion) {
    GrafPort* port = patternedScreen(8, 8, 8);
    // Replaces the pattern with one flat value over the 8 x 8 one-byte pixels, so the XOR result
    // is the same wherever it is drawn.
    std::fill(port->bitmap->rows[0], port->bitmap->rows[0] + 64, 0x0F);
    std::vector<uint8_t> b(12 + 8 * 8, 0xFF);
    *image(b) = ImageBlockHeader{8, 8, 0, 8, 8, 1};
    const Rect rects[2] = {Rect{0, 0, 2, 8}, Rect{6, 0, 8, 2}};
    Region* region = gwgxRectListToRegion(2, rects);
    port->clipRegion = region;
    port->flags |= kPortClipToRegion;
    port->rasterOp = 2;  // XOR
    const Rect all{0, 0, 8, 8};
    gwgxWriteImage(&all, image(b));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x < 2 || (x >= 6 && y < 2);
            // 0x0F XOR 0xFF is 0xF0 inside the region's rects; elsewhere the old value stays.
            EXPECT_EQ(gwgxPortGetPixel(port, x, y), inside ? 0xF0u : 0x0Fu) << x << "," << y;
        }
    // A single rect spans both region rects, so it also takes in pixels that were not painted.
    EXPECT_EQ(g_DirtyRect, (DirtyRect{0, 0, 8, 8}));
    graphicsFree(region);
}

TEST_F(ImagesTest, EightBitImagesOnTrueColourTakeThePaletteColours) {
    startDisplay(4, 4, 24);
    // Three words per entry in the order red, green, blue, of which the high byte counts: entry 1
    // becomes 0x123456.
    const uint16_t colours[] = {0, 0, 0, 0x1200, 0x3400, 0x5600};
    gwgxWritePalette(0, 0, 1, colours);
    // Both pixel bytes are 1, the index of that entry; the header assigned next overwrites the
    // first 12 bytes.
    std::vector<uint8_t> b(12 + 2, 1);
    *image(b) = ImageBlockHeader{2, 1, 0, 2, 8, 1};
    const Rect rect{1, 1, 3, 2};
    gwgxWriteImage(&rect, image(b));
    EXPECT_EQ(gwgxPortGetPixel(g_Graphics.currentPort, 1, 1), 0x123456u);
    EXPECT_EQ(gwgxPortGetPixel(g_Graphics.currentPort, 2, 1), 0x123456u);
}

TEST_F(ImagesTest, ReadImage8GivesPaletteIndices) {
    startDisplay(6, 4, 24);
    GrafPort* port = g_Graphics.currentPort;
    const uint16_t colours[] = {0, 0, 0, 0x1200, 0x3400, 0x5600};
    gwgxWritePalette(0, 0, 1, colours);
    gwgxPortSetPixel(port, 0, 0, 0x123456);
    gwgxPortSetPixel(port, 1, 0, 0x123457);  // not in the palette
    const Rect rect{0, -1, 3, 2};            // the first row lies above the bitmap
    std::vector<uint8_t> b(size_t(gwgxImageSize8(&rect)), 0xEE);
    gwgxReadImage8(&rect, image(b));
    EXPECT_EQ(*image(b), (ImageBlockHeader{3, 3, 0, 4, 8, 1}));
    EXPECT_EQ(b[12], 0xEE) << "rows off the bitmap stay as they were";
    // Image row 1 is port row 0, and its first pixel matches entry 1 exactly.
    EXPECT_EQ(b[12 + 4], 1);
    // A colour one step off gives index 0, not the closest entry.
    EXPECT_EQ(b[12 + 5], 0);
    EXPECT_EQ(b[12 + 6], 0);
}

TEST_F(ImagesTest, PaletteIndex) {
    startDisplay(4, 4, 8);
    EXPECT_EQ(gwgxNearestIndex(0x000000), 0) << "an empty palette";
    // Entries 1 and 3 share a colour; the lowest entry wins.
    const uint16_t colours[] = {0x0100, 0x0200, 0x0300, 0xAA00, 0xBB00, 0xCC00, 0x1000, 0x2000,
                                0x3000, 0xAA00, 0xBB00, 0xCC00, 0xFF00, 0x0000, 0x0000};
    // Takes the first and last entry, both included, so 0 and 4 load five colours.
    gwgxWritePalette(0, 0, 4, colours);
    EXPECT_EQ(g_PaletteIndex.count, 4) << "one less than the five entries";
    EXPECT_EQ(gwgxNearestIndex(0xAABBCC), 1);
    EXPECT_EQ(gwgxNearestIndex(0xAABBCC), 1) << "from the cache";
    // The last entry is found too, so the search has to include the index held in count.
    EXPECT_EQ(gwgxNearestIndex(0xFF0000), 4);
    EXPECT_EQ(gwgxNearestIndex(0x010203), 0);
    EXPECT_EQ(gwgxNearestIndex(0x102030), 2);
    // No entry has this exact colour, so the answer is 0 although entry 2 is close. A miss
    // therefore looks the same as a match on entry 0.
    EXPECT_EQ(gwgxNearestIndex(0x123456), 0);
    // A new palette drops the cached answer.
    const uint16_t moved[] = {0, 0, 0, 0, 0, 0, 0xAA00, 0xBB00, 0xCC00};
    // The colour moves from entry 1 to entry 2, so a kept answer of 1 would now be wrong.
    gwgxWritePalette(0, 0, 2, moved);
    EXPECT_EQ(gwgxNearestIndex(0xAABBCC), 2);
    // Ranges are clamped to 0..255; the colours still start at first.
    std::vector<uint16_t> many(300 * 3, 0);
    many[(7 + 5) * 3] = 0x7700;  // entry 7 when first is -5
    gwgxWritePalette(0, -5, 299, many.data());
    // The table keeps red last, at index 2, the reverse of the order passed in.
    EXPECT_EQ(g_PaletteColorTable[7][2], 0x77);
    EXPECT_EQ(gwgxNearestIndex(0x770000), 7);
    // The first entry lies after the last, which leaves a count of 0, and the colour found above
    // is no longer matched.
    gwgxWritePalette(0, 10, 5, many.data());
    EXPECT_EQ(g_PaletteIndex.count, 0);
    EXPECT_EQ(gwgxNearestIndex(0x770000), 0);
}

TEST_F(ImagesTest, XlateImage) {
    startDisplay(4, 4, 24);
    // A 3 x 2 8-bit image.
    std::vector<uint8_t> source(12, 0);
    // Two rows of three indices, each followed by one padding byte.
    source.insert(source.end(), {1, 2, 3, 0, 3, 2, 1, 0});
    *image(source) = ImageBlockHeader{3, 2, 0, 4, 8, 1};
    const uint32_t table[4] = {0, 0x112233, 0, 0x445566};
    // With no destination the call just returns the size needed, 36 bytes, so a caller can
    // allocate before the real run.
    EXPECT_EQ(gwgxXlateImage(image(source), nullptr, 24, 0, table), 12 + 2 * 4 * 3);
    std::vector<uint8_t> rgb(12 + 2 * 4 * 3, 0xEE);
    EXPECT_EQ(gwgxXlateImage(image(source), image(rgb), 24, 0, table), 36);
    EXPECT_EQ(*image(rgb), (ImageBlockHeader{3, 2, 0, 12, 24, 1}));
    // The first row holds indices 1, 2 and 3, written as blue, green, red, and then a padding
    // pixel of zeros.
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 12, rgb.begin() + 24),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, 0, 0, 0, 0x66, 0x55, 0x44, 0, 0, 0}));
    std::vector<uint8_t> indices(12 + 2 * 4, 0xEE);
    gwgxXlateImage(image(source), image(indices), 8, 0, table);
    // An 8-bit result takes the low byte of the table entry: 0x112233 gives 0x33.
    EXPECT_EQ(indices[12 + 0], 0x33);
    EXPECT_EQ(indices[12 + 2], 0x66);
    // Without a table the indices pass through unchanged.
    gwgxXlateImage(image(source), image(indices), 8, 0, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(indices.begin() + 12, indices.end()),
              (std::vector<uint8_t>{1, 2, 3, 0, 3, 2, 1, 0}));
    // One bit per pixel: whole 16-bit words per row, bit 0 first.
    for (int width : {3, 16, 17}) {
        std::vector<uint8_t> wide(12 + size_t(width + 1) / 2 * 2, 0);
        *image(wide) = ImageBlockHeader{uint16_t(width), 1, 0, uint16_t((width + 1) / 2 * 2), 8, 1};
        for (int x = 0; x < width; ++x) wide[12 + x] = uint8_t(x % 2 ? 1 : 0);
        // Rounds up to whole words: widths 3 and 16 need 2 bytes, 17 needs 4.
        const int32_t rowBytes = (width + 15) / 16 * 2;
        const int32_t count = gwgxXlateImage(image(wide), nullptr, 1, 0, table);
        // A wrong count must stop the test, since it sizes the buffer that the next call fills.
        ASSERT_EQ(count, 12 + rowBytes) << width;
        std::vector<uint8_t> bits(size_t(count), 0xEE);
        gwgxXlateImage(image(wide), image(bits), 1, 0, table);
        EXPECT_EQ(image(bits)->rowBytes, rowBytes);
        // Odd pixels are set, giving 0xAA. Bits past the width are clear: width 3 leaves 0xAA & 7
        // = 0x02.
        EXPECT_EQ(bits[12], 0xAA & ((1 << std::min(width, 8)) - 1)) << width;
        if (width == 17) {
            EXPECT_EQ(bits[14], 0) << "pixel 16 is 0";
        }
    }
    // A 16-bit result is refused with a size of 0.
    EXPECT_EQ(gwgxXlateImage(image(source), nullptr, 16, 0, table), 0);
}

}  // namespace
