// The back buffer's picture in a window of another size: where it lies,
// which buffer pixel a click lands on, and what the window pixels show.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/internal.h"
#include "platform/window_scaling.h"

using namespace platform;

namespace {

TEST(WindowScaling, ThePictureIsWholeMultiplesWhenLargerAndKeepsItsProportionsWhenSmaller) {
    struct Case {
        int32_t windowWidth, windowHeight;
        Placement expected;  // x, y, width, height
    };
    const std::vector<Case> cases = {
        {1024, 768, {0, 0, 1024, 768}},
        // Larger, short of twice: 1:1 in the middle.
        {1280, 1024, {128, 128, 1024, 768}},
        {2048, 1536, {0, 0, 2048, 1536}},
        // Twice fits, three times does not in height.
        {3100, 2000, {526, 232, 2048, 1536}},
        {512, 384, {0, 0, 512, 384}},
        {1000, 750, {0, 0, 1000, 750}},
        // Too narrow for the height: bars above and below.
        {640, 700, {0, 110, 640, 480}},
        {1280, 700, {173, 0, 933, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
        const Placement p = Placement::of(c.windowWidth, c.windowHeight, 1024, 768);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
    }
}

TEST(WindowScaling, AWindowPixelLandsOnTheBufferPixelItShows) {
    struct Case {
        int32_t windowWidth, windowHeight;
        POINT window, buffer;
    };
    const std::vector<Case> cases = {
        {1024, 768, {337, 306}, {337, 306}},
        {1280, 1024, {128 + 337, 128 + 306}, {337, 306}},
        {2048, 1536, {675, 613}, {337, 306}},
        {512, 384, {168, 153}, {336, 306}},
        // In the border: outside the buffer, never wrapped onto it.
        {1280, 1024, {100, 100}, {-28, -28}},
        {1280, 1024, {1200, 1000}, {1072, 872}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight << " at " << c.window.x << ","
                                        << c.window.y);
        const POINT p = Placement::of(c.windowWidth, c.windowHeight, 1024, 768).toBuffer(c.window.x, c.window.y);
        EXPECT_EQ(p.x, c.buffer.x);
        EXPECT_EQ(p.y, c.buffer.y);
    }
}

// A small buffer of BGR pixels and what a window of some size shows of it.
struct Picture {
    int32_t width, height;
    std::vector<uint8_t> bgr;
    Picture(int32_t w, int32_t h, uint8_t grey = 0) : width(w), height(h), bgr(size_t(w) * size_t(h) * 3, grey) {}
    void set(int32_t x, int32_t y, uint8_t grey) {
        for (int k = 0; k < 3; ++k) bgr[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(k)] = grey;
    }
    // The window pixels that `changed` (buffer pixels) touches, as greys, row by row over the window.
    std::vector<int> shown(int32_t windowWidth, int32_t windowHeight, RECT changed) const {
        const Placement place = Placement::of(windowWidth, windowHeight, width, height);
        const RECT area = place.windowArea(changed);
        const int32_t w = area.right - area.left, h = area.bottom - area.top;
        std::vector<uint8_t> out(size_t(w) * size_t(h) * 3, 0);
        PictureScaler scaler;
        scaler.scale(bgr.data(), place, area, out.data(), size_t(w) * 3);
        std::vector<int> window(size_t(windowWidth) * size_t(windowHeight), -1);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t* p = &out[(size_t(y) * size_t(w) + size_t(x)) * 3];
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "a grey stays grey";
                window[size_t(area.top + y) * size_t(windowWidth) + size_t(area.left + x)] = p[0];
            }
        return window;
    }
    std::vector<int> shownWhole(int32_t windowWidth, int32_t windowHeight) const {
        return shown(windowWidth, windowHeight, RECT{0, 0, width, height});
    }
};

int at(const std::vector<int>& window, int32_t windowWidth, int32_t x, int32_t y) {
    return window[size_t(y) * size_t(windowWidth) + size_t(x)];
}

TEST(WindowScaling, AHalfSizeWindowKeepsATwoPixelLineVisibleWhereverItLies) {
    for (int32_t row = 6; row <= 7; ++row) {
        SCOPED_TRACE(testing::Message() << "line at rows " << row << " and " << row + 1);
        Picture picture(16, 16, 255);
        for (int32_t x = 0; x < 16; ++x) {
            picture.set(x, row, 0);
            picture.set(x, row + 1, 0);
        }
        const std::vector<int> window = picture.shownWhole(8, 8);
        // Every column shows the line: whole on one window row, or half on two.
        for (int32_t x = 0; x < 8; ++x) {
            int darkest = 255, darkness = 0;
            for (int32_t y = 0; y < 8; ++y) {
                darkest = std::min(darkest, at(window, 8, x, y));
                darkness += 255 - at(window, 8, x, y);
            }
            EXPECT_LE(darkest, 128) << "column " << x;
            EXPECT_NEAR(darkness, 255, 2) << "the line's ink is all there, column " << x;
        }
        EXPECT_EQ(at(window, 8, 0, 0), 255);
    }
}

TEST(WindowScaling, ASmallerWindowAveragesFinePatternsInsteadOfDroppingRows) {
    // One-pixel stripes, as the strokes of small text are.
    Picture picture(40, 30, 255);
    for (int32_t y = 0; y < 30; y += 2)
        for (int32_t x = 0; x < 40; ++x) picture.set(x, y, 0);
    for (const auto& [width, height] : {std::pair{20, 15}, std::pair{30, 22}, std::pair{25, 18}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const std::vector<int> window = picture.shownWhole(width, height);
        for (int32_t y = 1; y + 1 < height; ++y) EXPECT_NEAR(at(window, width, width / 2, y), 128, 64) << "row " << y;
    }
}

TEST(WindowScaling, ALargerWindowRepeatsEachPixelAndAChangeRedrawsOnlyItsPart) {
    Picture picture(8, 6, 200);
    picture.set(3, 2, 10);
    // Three times in width fits, twice in height: twice, with a border.
    const std::vector<int> window = picture.shownWhole(26, 13);
    const Placement place = Placement::of(26, 13, 8, 6);
    ASSERT_EQ(place.width, 16);
    ASSERT_EQ(place.x, 5);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(at(window, 26, place.x + x, y), x / 2 == 3 && y / 2 == 2 ? 10 : 200) << x << "," << y;
    EXPECT_EQ(at(window, 26, 0, 0), -1) << "the border is not the picture's";

    // A change of one buffer pixel draws its window pixels and no others.
    const std::vector<int> part = picture.shown(26, 13, RECT{3, 2, 4, 3});
    int drawn = 0;
    for (int v : part) drawn += v >= 0;
    EXPECT_EQ(drawn, 4);
    EXPECT_EQ(at(part, 26, place.x + 6, 4), 10);
}

TEST(ScreenSetting, ASizeWithOrWithoutADepthIsTakenAndAnythingElseLeftAlone) {
    struct Case {
        const char* text;
        bool taken;
        ScreenSize expected;
    };
    const std::vector<Case> cases = {
        {"1024x768", true, {1024, 768, 16}},   {"800x600x24", true, {800, 600, 24}},
        {"640x480x8", true, {640, 480, 8}},    {"1024", false, {1, 2, 16}},
        {"1024x768x", false, {1, 2, 16}},      {"1024x768x24x1", false, {1, 2, 16}},
        {"1024x768 ", false, {1, 2, 16}},      {"0x600", false, {1, 2, 16}},
        {"-800x600", false, {1, 2, 16}},       {"100000x600", false, {1, 2, 16}},
        {"800x600x0", false, {1, 2, 16}},      {"800x600x64", false, {1, 2, 16}},
        {"wide", false, {1, 2, 16}},           {"", false, {1, 2, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScreenSize size{1, 2, 16};
        EXPECT_EQ(parseScreenSetting(c.text, &size), c.taken);
        EXPECT_EQ(size.width, c.expected.width);
        EXPECT_EQ(size.height, c.expected.height);
        EXPECT_EQ(size.bitsPerPixel, c.expected.bitsPerPixel);
    }
}

}  // namespace
