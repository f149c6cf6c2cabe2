// Pictures drawn from their runs of drawn pixels against the same pictures
// drawn through the key-colour write, pixel for pixel: every size and shape
// of picture, placed inside, across the bitmap's edges, under a clip rect and
// a clip region; and the cases the runs do not serve.
#include "graphics/image_runs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/images.h"
#include "graphics/raster_ops.h"
#include "graphics/regions.h"
#include "graphics_fixture.h"
#include "surface.h"

namespace {

// Checks that drawing an image from prebuilt runs gives the same pixels as drawing it through the
// key colour. makePicture builds an image from a pixel function, gwgxBuildImageRuns turns it into
// runs in a caller's buffer, and expectSame draws both ways on equal surfaces and compares them.
// The first case crosses shapes, sizes and placements; the second covers settings where the runs
// must give way to the plain drawing and images for which no runs can be built. kKey is the colour
// that is left undrawn.
constexpr uint32_t kKey = 0x010101;

struct Picture {
    std::vector<uint8_t> bytes;
    ImageBlock* block() { return reinterpret_cast<ImageBlock*>(bytes.data()); }
};

// A 24-bit image with rows padded to an even width, as the library makes them.
Picture makePicture(int width, int height, const std::function<uint32_t(int, int)>& value) {
    // Width 5 is padded to 6 pixels, 18 bytes; width 64 stays at 192 bytes.
    const int rowBytes = ((width + 1) & ~1) * 3;
    Picture p;
    // Padding keeps the value 0xEE, so a draw that runs past an odd width puts a wrong colour on
    // the surface.
    p.bytes.assign(12 + size_t(rowBytes) * height, 0xEE);
    *p.block() = ImageBlockHeader{uint16_t(width), uint16_t(height), 0, uint16_t(rowBytes), 24, 1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) Pixel24::store(gwgxImageBits(p.block()) + y * rowBytes + x * 3, value(x, y));
    return p;
}

struct Shape {
    const char* name;
    std::function<uint32_t(int, int)> value;
};

std::vector<Shape> shapes() {
    return {
        {"a disc", [](int x, int y) { return (x - 20) * (x - 20) + (y - 10) * (y - 10) < 150 ? 0x336699u : kKey; }},
        {"stripes", [](int x, int y) { return (x / 3 + y) % 2 ? uint32_t(0x100000 + x) : kKey; }},
        {"noise",
         [](int x, int y) {
             // The unsigned factors make the products wrap, so the pattern is the same on each
             // run. Values divisible by three become the key, which breaks rows into short,
             // irregular runs.
             const uint32_t v = uint32_t(x * 2654435761u ^ y * 40503u);
             return v % 3 == 0 ? kKey : v & 0xFFFFFF;
         }},
        {"all key", [](int, int) { return kKey; }},
        {"no key", [](int x, int y) { return uint32_t(0x010102 + x + 256 * y); }},
    };
}

class ImageRunsTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        startDisplay(16, 16, 24);
    }

    // Draws the picture on two equal surfaces, the plain way and from the
    // runs, under the port set-up; the surfaces' pixels must match.
    void expectSame(ImageBlock* image, const ImageRuns* runs, const Rect& at, int16_t op, uint32_t key, int depth,
                    const std::function<void(GrafPort&)>& setUp) {
        // Both surfaces are made afresh for each comparison, so nothing from an earlier drawing
        // can hide a difference.
        Surface plain(40, 30, uint16_t(depth)), fromRuns(40, 30, uint16_t(depth));
        for (Surface* s : {&plain, &fromRuns}) {
            // The background changes from pixel to pixel, so a key pixel drawn by mistake or a
            // picture shifted by one shows up.
            s->fill([](int x, int y) { return uint32_t(0x0A0B0C + 3 * x + 517 * y); });
            s->port.rasterOp = op;
            s->port.penMask = key;
            if (setUp) setUp(s->port);
        }
        // The surfaces are local, so the earlier port is put back before they go out of scope.
        GrafPort* previous = g_Graphics.currentPort;
        gwgxSetPort(&plain.port);
        gwgxWriteImage(&at, image);
        gwgxSetPort(&fromRuns.port);
        gwgxWriteImageRuns(&at, image, runs);
        gwgxSetPort(previous);
        EXPECT_EQ(fromRuns.pixels(), plain.pixels());
    }
};

TEST_F(ImageRunsTest, RunsDrawWhatTheKeyColourWriteDraws) {
    // The two rectangles leave columns 12 to 19 closed, so a run crossing them has to be split.
    // The region is shared by the placements that use it and freed after the loops.
    const Rect pieces[] = {{0, 0, 12, 30}, {20, 4, 40, 9}};
    Region* region = gwgxRectListToRegion(2, pieces);
    struct Placement {
        const char* name;
        int16_t x, y;
        std::function<void(GrafPort&)> setUp;
    };
    const std::vector<Placement> placements = {
        {"inside", 2, 3, {}},
        {"across the top left", -5, -4, {}},
        {"across the bottom right", 30, 24, {}},
        {"under a clip rect", 1, 1,
         [](GrafPort& p) {
             p.clipRect = Rect{3, 2, 17, 11};
         }},
        {"under a clip region", 0, 0,
         [region](GrafPort& p) {
             p.clipRegion = region;
             // The region is set together with its flag in the port.
             p.flags |= kPortClipToRegion;
         }},
        {"moved by the port's origin", 4, 2,
         [](GrafPort& p) {
             p.portRect = Rect{2, 1, 42, 31};
         }},
    };
    // Five shapes, six sizes and six placements give 180 comparisons. The 1 x 1 picture at (-5,
    // -4) lies wholly outside the surface, and width 255 is the widest that runs can describe.
    for (const Shape& shape : shapes())
        for (const auto& [width, height] :
             std::vector<std::pair<int, int>>{{1, 1}, {5, 3}, {16, 4}, {33, 7}, {64, 20}, {255, 2}})
            for (const Placement& place : placements) {
                SCOPED_TRACE(std::string(shape.name) + " " + std::to_string(width) + "x" + std::to_string(height) +
                             " " + place.name);
                Picture picture = makePicture(width, height, shape.value);
                // 64-bit elements keep the buffer aligned for the ImageRuns read from it. The size
                // is passed in bytes, 2048 * 8 = 16384.
                std::vector<uint64_t> room(2048);
                ASSERT_TRUE(gwgxBuildImageRuns(picture.block(), kKey, room.data(), room.size() * 8));
                const auto* runs = reinterpret_cast<const ImageRuns*>(room.data());
                // Right and bottom are exclusive: a 5 x 3 picture at (2, 3) gives 2, 3, 7, 6.
                const Rect at{place.x, place.y, int16_t(place.x + width), int16_t(place.y + height)};
                expectSame(picture.block(), runs, at, 32, kKey, 24, place.setUp);
            }
    graphicsFree(region);
}

TEST_F(ImageRunsTest, WhatTheRunsDoNotServeIsDrawnThePlainWay) {
    Picture picture = makePicture(20, 6, shapes()[0].value);
    std::vector<uint64_t> room(512);
    ASSERT_TRUE(gwgxBuildImageRuns(picture.block(), kKey, room.data(), room.size() * 8));
    const auto* runs = reinterpret_cast<const ImageRuns*>(room.data());
    const Rect at{3, 3, 23, 9};
    // Each of these calls departs in one respect from the combination the runs serve, which is
    // operation 32, the key they were built with and 24 bits: first the operation, then the key,
    // another operation, the depth, and last no runs at all.
    expectSame(picture.block(), runs, at, 0, kKey, 24, {});
    expectSame(picture.block(), runs, at, 32, 0x336699, 24, {});
    expectSame(picture.block(), runs, at, 34, kKey, 24, {});
    expectSame(picture.block(), runs, at, 32, kKey, 8, {});
    expectSame(picture.block(), nullptr, at, 32, kKey, 24, {});

    // No runs: past 255 pixels a row, at another depth, or without the room.
    Picture wide = makePicture(256, 1, shapes()[0].value);
    // 256 is one pixel past the widest row. The build reuses room, so runs now shows the outcome
    // of this attempt.
    EXPECT_FALSE(gwgxBuildImageRuns(wide.block(), kKey, room.data(), room.size() * 8));
    // A failed build leaves rows at 0 and does not keep the earlier picture's runs, which would no
    // longer fit the image.
    EXPECT_EQ(runs->rows, 0);
    Picture many = makePicture(64, 64, shapes()[2].value);
    // Only 1024 of the buffer's 4096 bytes are offered, too few for 64 rows of noise.
    EXPECT_FALSE(gwgxBuildImageRuns(many.block(), kKey, room.data(), 1024));
    EXPECT_EQ(runs->rows, 0);
    // Runs with no rows can still be passed to the draw call, which then matches the plain
    // drawing. The 64 x 64 picture also overhangs the 40 x 30 surface.
    expectSame(many.block(), runs, Rect{0, 0, 64, 64}, 32, kKey, 24, {});
}

}  // namespace
