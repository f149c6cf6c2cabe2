// The software 3-D layer: triangles read back as pictures of the back
// buffer, the texture pools, and the calls' refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "creator/libvariants/direct3d_device.h"
#include "creator/libvariants/texture_pools.h"
#include "frontend/frame_buffer.h"
#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"

namespace {

// Colours here are written 0xRRGGBB. The background is a grey that differs from black, so a pixel
// wrongly drawn black shows up as changed instead of blending in.
constexpr uint32_t kBackground = 0x101010;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// Positions are already in screen pixels and rhw is 1/w. The colour comes before z in the
// arguments but after rhw in the structure, so check the order when passing more than x and y. The
// default colour is opaque red, which the pictures show as R.
ZYNTLVertex vertex(float x, float y, uint32_t colour = 0xFF000000 | kRed, float z = 0.5f, float u = 0,
                   float v = 0, float rhw = 1) {
    return ZYNTLVertex{x, y, z, rhw, colour, 0, u, v};
}

// Two clockwise triangles covering left..right x top..bottom, texture corners 0..uMax, 0..vMax.
std::vector<ZYNTLVertex> quad(float left, float top, float right, float bottom, float uMax = 1, float vMax = 1,
                              uint32_t colour = 0xFFFFFFFF, float z = 0.5f) {
    // The corners run clockwise from the top left with y pointing down. Both triangles must keep
    // that turn, since a counter-clockwise one is culled, and they share the diagonal a-c.
    const ZYNTLVertex a = vertex(left, top, colour, z, 0, 0), b = vertex(right, top, colour, z, uMax, 0),
                      c = vertex(right, bottom, colour, z, uMax, vMax), d = vertex(left, bottom, colour, z, 0, vMax);
    return {a, b, c, a, c, d};
}

// Gives each test a back buffer in plain memory, with the device set up on it. Tests draw through
// the ZYNDD calls, then read the bytes of screen_ back as colours or letters. The device finds the
// buffer through globals, so the buffer, its size and the device have to change together, which is
// what useScreen does.
class Direct3D : public ::testing::Test {
protected:
    void SetUp() override { useScreen(640, 480); }
    // The device goes down first, then the surfaces the test made itself are deleted. Pool
    // textures must not be put in textures_, because the pools own them and ZYNDDDeleteTexture
    // refuses them. g_DIBBits is cleared because it points into screen_, which dies with the
    // fixture.
    void TearDown() override {
        shutDownDirect3D();
        for (void* texture : textures_) ZYNDDDeleteTexture(texture);
        g_DIBBits = nullptr;
        resetFrameBuffer();
    }

    // Starts over with a clean picture, an empty dirty rect and fresh depth, so table-driven tests
    // call it once per case. The old device is shut down before screen_ is reassigned, since that
    // may move the memory g_DIBBits points to. Rows are packed at width * 3 bytes: 1920, 2400 and
    // 960 for the widths used, all multiples of 4, so no row padding is needed.
    void useScreen(int32_t width, int32_t height) {
        shutDownDirect3D();
        screen_.assign(size_t(width) * height * 3, 0);
        for (size_t i = 0; i < screen_.size(); i += 3) setPixel(i, kBackground);
        g_DIBBits = screen_.data();
        g_ScreenWidth = width;
        g_ScreenHeight = height;
        resetFrameBuffer();
        // ASSERT leaves only this helper, not the test that called it; the same holds for draw and
        // useTexture.
        ASSERT_EQ(ZYNDDSetupDevice(), 1);
    }

    // The offset counts bytes, not pixels. Bytes are stored blue, green, red, so 0xFF0000 becomes
    // 00 00 FF.
    void setPixel(size_t offset, uint32_t rgb) {
        screen_[offset] = uint8_t(rgb);
        screen_[offset + 1] = uint8_t(rgb >> 8);
        screen_[offset + 2] = uint8_t(rgb >> 16);
    }

    uint32_t pixel(int32_t x, int32_t y) const {
        // Rows run from the top down. On a 640-wide screen the pixel (3, 2) starts at byte (2 *
        // 640 + 3) * 3 = 3849. There is no bounds check, so callers must stay within the current
        // screen.
        const uint8_t* p = &screen_[(size_t(y) * g_ScreenWidth + x) * 3];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    // The back buffer's rect as rows of letters: '.' background, R G B, '?' anything else.
    std::vector<std::string> picture(int32_t left, int32_t top, int32_t width, int32_t height) const {
        const std::map<uint32_t, char> legend{{kBackground, '.'}, {kRed, 'R'}, {kGreen, 'G'}, {kBlue, 'B'}};
        std::vector<std::string> rows;
        for (int32_t y = top; y < top + height; ++y) {
            std::string row;
            for (int32_t x = left; x < left + width; ++x) {
                // The match is exact: a channel off by one reads as '?', so a rounding error in
                // shading or texel widening fails the picture.
                const auto found = legend.find(pixel(x, y));
                row += found == legend.end() ? '?' : found->second;
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Takes three vertices for each triangle; the division drops any left over. The draw call must
    // return 1 even when it skips some or all of the triangles, as the culled and not-a-number
    // cases rely on. The dirty rect is ready to read after the scene ends.
    void draw(const std::vector<ZYNTLVertex>& vertices) {
        ASSERT_EQ(ZYNDDBeginScene(), 1);
        ASSERT_EQ(ZYNDDDrawTriangles(vertices.data(), int32_t(vertices.size() / 3)), 1);
        ASSERT_EQ(ZYNDDEndScene(), 1);
    }

    // A texture of the given 5-5-5 texels, made current.
    void useTexture(int32_t width, int32_t height, const std::vector<uint16_t>& texels) {
        // The texels go row by row and must number width * height, because the call gets only a
        // bare pointer.
        void* texture = nullptr;
        uint32_t handle = 0;
        ASSERT_EQ(ZYNDDCreateTexture(texels.data(), width, height, &texture, &handle, 0), 1);
        // Recorded before the remaining checks, so TearDown deletes the texture even if one of
        // them fails.
        textures_.push_back(texture);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(ZYNDDSetTexture(handle), 1);
    }

    std::vector<uint8_t> screen_;
    std::vector<void*> textures_;
};

struct TriangleCase {
    const char* name;
    std::vector<ZYNTLVertex> vertices;
    std::vector<std::string> picture;  // of the back buffer's top-left 6 x 5
};

// A pixel is sampled at its whole-number coordinates, and points on a top or left edge count as
// inside while those on the other edges do not. For the triangle (0,0), (4,0), (0,4), row 0 and
// column 0 are in and the slope x + y = 4 is out, so row 0 covers x = 0 to 3 and row 3 only x = 0.
TEST_F(Direct3D, UntexturedTrianglesCoverTheirPixelsByTheTopLeftRule) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::string> corner{"RRRR..", "RRR...", "RR....", "R.....", "......"};
    const std::vector<std::string> empty(5, "......");
    // The triangle reaching to -4 has its slope on the same line x + y = 4, so clipping must leave
    // the very same corner. One unusable vertex drops its whole triangle but not the call: the
    // last case holds two triangles, a first with a not-a-number depth that is left out and a red
    // second that is still drawn.
    const TriangleCase cases[] = {
        {"clockwise", {vertex(0, 0), vertex(4, 0), vertex(0, 4)}, corner},
        {"counter-clockwise is culled", {vertex(0, 0), vertex(0, 4), vertex(4, 0)}, empty},
        {"degenerate", {vertex(0, 0), vertex(2, 2), vertex(4, 4)}, empty},
        {"vertices off the top and left", {vertex(-4, -4), vertex(8, -4), vertex(-4, 8)}, corner},
        {"vertices far off screen", {vertex(-1e30f, -1e30f), vertex(3e30f, -1e30f), vertex(-1e30f, 3e30f)},
         std::vector<std::string>(5, "RRRRRR")},
        {"wholly off screen", {vertex(-10, -10), vertex(-2, -10), vertex(-10, -2)}, empty},
        {"infinite x", {vertex(0, 0), vertex(inf, 0), vertex(0, 4)}, empty},
        {"not-a-number z", {vertex(0, 0), vertex(4, 0), vertex(0, 4, 0xFFFF0000, nan)}, empty},
        {"1/w of 0", {vertex(0, 0), vertex(4, 0), vertex(0, 4, 0xFFFF0000, 0.5f, 0, 0, 0)}, empty},
        {"negative 1/w", {vertex(0, 0), vertex(4, 0), vertex(0, 4, 0xFFFF0000, 0.5f, 0, 0, -1)}, empty},
        {"second skipped, third drawn",
         {vertex(0, 0), vertex(4, 0), vertex(0, 4, 0xFF0000FF, nan), vertex(0, 0), vertex(4, 0), vertex(0, 4)},
         corner},
    };
    for (const TriangleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new screen, the red corner of one case would remain in the next, which may
        // expect an empty picture.
        useScreen(640, 480);
        draw(c.vertices);
        EXPECT_EQ(picture(0, 0, 6, 5), c.picture);
    }
}

TEST_F(Direct3D, DrawingStaysInsideTheViewportAndEndSceneReportsWhatItTouched) {
    // The screen is larger than the 640 x 480 viewport, so the huge triangle has room to spill
    // over. The picture straddles the viewport's corner: columns 637 to 639 are painted and 640
    // onwards are not. The rect's right and bottom are exclusive, hence 640 and 480.
    useScreen(800, 600);
    draw({vertex(-1e6f, -1e6f), vertex(1e7f, -1e6f), vertex(-1e6f, 1e7f)});
    EXPECT_EQ(picture(637, 477, 6, 6),
              (std::vector<std::string>{"RRR...", "RRR...", "RRR...", "......", "......", "......"}));
    EXPECT_EQ(g_DirtyRect.left, 0);
    EXPECT_EQ(g_DirtyRect.top, 0);
    EXPECT_EQ(g_DirtyRect.right, 640);
    EXPECT_EQ(g_DirtyRect.bottom, 480);

    // A smaller back buffer cuts the viewport in turn.
    useScreen(320, 200);
    draw({vertex(-1e6f, -1e6f), vertex(1e7f, -1e6f), vertex(-1e6f, 1e7f)});
    EXPECT_EQ(pixel(319, 199), kRed);
    EXPECT_EQ(g_DirtyRect.right, 320);
    EXPECT_EQ(g_DirtyRect.bottom, 200);

    // One small triangle: only its rows and columns are reported.
    useScreen(640, 480);
    // The pixels covered are columns 10 to 13 and rows 20 to 23, so the exclusive bounds are 14
    // and 24.
    draw({vertex(10, 20), vertex(14, 20), vertex(10, 24)});
    EXPECT_EQ(g_DirtyRect.left, 10);
    EXPECT_EQ(g_DirtyRect.top, 20);
    EXPECT_EQ(g_DirtyRect.right, 14);
    EXPECT_EQ(g_DirtyRect.bottom, 24);
}

// The two squares overlap only in pixels 2 and 3 each way. Pixel (3, 3) therefore shows the
// outcome of the depth test, while (1, 1) belongs to the first square alone and (5, 5) to the
// second, proving that both were drawn.
TEST_F(Direct3D, DepthIsTestedLessOrEqualAndWritten) {
    struct Case {
        const char* name;
        float firstZ, secondZ;
        bool clearBetween;
        uint32_t expected;
    };
    const Case cases[] = {
        {"nearer second covers", 0.8f, 0.2f, false, kGreen},
        {"farther second hidden", 0.2f, 0.8f, false, kRed},
        {"equal depth: second wins", 0.5f, 0.5f, false, kGreen},
        {"cleared depth lets the farther draw", 0.2f, 0.8f, true, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useScreen(640, 480);
        draw(quad(0, 0, 4, 4, 1, 1, 0xFF000000 | kRed, c.firstZ));
        if (c.clearBetween) {
            // Clearing works between scenes and resets depth only: the red of the first square
            // stays at (1, 1).
            ASSERT_EQ(ZYNDDClearZ(), 1);
        }
        draw(quad(2, 2, 6, 6, 1, 1, 0xFF000000 | kGreen, c.secondZ));
        EXPECT_EQ(pixel(3, 3), c.expected);
        EXPECT_EQ(pixel(1, 1), kRed);
        EXPECT_EQ(pixel(5, 5), kGreen);
    }
}

// At pixel x the texel column is x * uMax * width / 4, wrapped into the texture. With uMax 2 and
// width 2 that gives 0, 1, 2, 3, which wrap to 0, 1, 0, 1. With uMax -2 it gives 0, -1, -2, -3,
// which must also wrap to 0, 1, 0, 1; a plain remainder would turn negative. White texels leave
// the background showing.
TEST_F(Direct3D, TexelsAreKeyedWrappedAndTimesTheColour) {
    const uint16_t r = rgbTo555(kRed), g = rgbTo555(kGreen), b = rgbTo555(kBlue), w = kWhite555;
    struct Case {
        const char* name;
        int32_t width, height;
        std::vector<uint16_t> texels;
        float uMax, vMax;
        std::vector<std::string> picture;  // of the top-left 5 x 5, the quad being 4 x 4
    };
    const Case cases[] = {
        {"one texel a pixel, white left out", 4, 4, {r, g, b, r, g, w, w, g, b, w, r, b, r, g, b, w}, 1, 1,
         {"RGBR.", "G..G.", "B.RB.", "RGB..", "....."}},
        {"wrapped twice each way", 2, 2, {r, g, b, w}, 2, 2, {"RGRG.", "B.B..", "RGRG.", "B.B..", "....."}},
        {"wrapped from negative coordinates", 2, 1, {r, g}, -2, 0, {"RGRG.", "RGRG.", "RGRG.", "RGRG.", "....."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useScreen(640, 480);
        useTexture(c.width, c.height, c.texels);
        draw(quad(0, 0, 4, 4, c.uMax, c.vMax));
        EXPECT_EQ(picture(0, 0, 5, 5), c.picture);
    }

    // Gouraud colour times texel: half grey halves each channel of a white-ish texel.
    useScreen(640, 480);
    // 0xF8 in every channel would become 31, which is white and would be left out, so the mask
    // clears the lowest bit of each. Widened to eight bits, 30 becomes 240 + 7 = 247.
    useTexture(1, 1, {rgbTo555(0xF8F8F8) & 0x7BDE});  // 30 of 31 in each channel: not the key
    draw(quad(0, 0, 2, 2, 1, 1, 0xFF808080));
    EXPECT_EQ(pixel(0, 0), 0x7C7C7Cu);  // 247 * 128 / 255, rounded
    // Colour alone, after the texture is taken off.
    ASSERT_EQ(ZYNDDSetTexture(0), 1);
    // The depth buffer still holds 0.5 from the grey square, so this one is placed nearer, at 0.1,
    // to pass the depth test.
    draw(quad(0, 0, 2, 2, 1, 1, 0xFF000000 | kBlue, 0.1f));
    EXPECT_EQ(pixel(1, 1), kBlue);
}

// u/w and 1/w run linearly across the screen and are divided at each pixel. With t = x / 8, the
// texel is 2t / (1 - 0.75t): x = 3 gives 0.75 / 0.719 = 1.04, texel 1, and x = 7 gives 1.75 /
// 0.344 = 5.09, texel 5. Linear steps would give texel x instead.
TEST_F(Direct3D, TexelsFollowPerspectiveNotScreenDistance) {
    // Eight texels along a strip whose right end is four times as far: the
    // near half of the screen shows little more than the first quarter.
    const uint32_t colours[8] = {0xF80000, 0x00F800, 0x0000F8, 0xF8F800, 0x00F8F8, 0xF800F8, 0x800000, 0x008000};
    std::vector<uint16_t> texels;
    for (uint32_t colour : colours) texels.push_back(rgbTo555(colour));
    useTexture(8, 1, texels);
    const ZYNTLVertex a = vertex(0, 0, 0xFFFFFFFF, 0.5f, 0, 0, 1), b = vertex(8, 0, 0xFFFFFFFF, 0.5f, 1, 0, 0.25f),
                      c = vertex(8, 1, 0xFFFFFFFF, 0.5f, 1, 0, 0.25f), d = vertex(0, 1, 0xFFFFFFFF, 0.5f, 0, 0, 1);
    draw({a, b, c, a, c, d});
    const int expectedTexel[8] = {0, 0, 0, 1, 1, 2, 3, 5};
    for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(x);
        const uint32_t c8 = colours[expectedTexel[x]];
        // 0xF8 widens to 0xFF, 0x80 to 0x84.
        const auto widen = [](uint32_t channel) { return channel == 0xF8 ? 0xFFu : channel == 0x80 ? 0x84u : 0u; };
        EXPECT_EQ(pixel(x, 0), widen(c8 >> 16) << 16 | widen((c8 >> 8) & 0xFF) << 8 | widen(c8 & 0xFF));
    }
}

// The order matters, since each refusal depends on the state the calls before it left. A refused
// call must not disturb that state: the scene is still open after the second begin and the bad
// draws, so the final end succeeds.
TEST_F(Direct3D, SceneAndDrawCallsRefuseWhatTheyCannotDo) {
    const std::vector<ZYNTLVertex> triangle{vertex(0, 0), vertex(4, 0), vertex(0, 4)};
    EXPECT_EQ(ZYNDDDrawTriangles(triangle.data(), 1), 0) << "outside a scene";
    EXPECT_EQ(ZYNDDEndScene(), 0) << "no scene begun";
    ASSERT_EQ(ZYNDDBeginScene(), 1);
    EXPECT_EQ(ZYNDDBeginScene(), 0) << "scene already begun";
    EXPECT_EQ(ZYNDDDrawTriangles(nullptr, 1), 0);
    EXPECT_EQ(ZYNDDDrawTriangles(triangle.data(), -1), 0);
    // Zero triangles is a valid request that draws nothing, unlike a negative count.
    EXPECT_EQ(ZYNDDDrawTriangles(triangle.data(), 0), 1);
    EXPECT_EQ(ZYNDDSetTexture(0x7FFFFFFF), 0) << "no texture has that handle";
    ASSERT_EQ(ZYNDDEndScene(), 1);
    EXPECT_EQ(g_DirtyRect.right, 0) << "nothing drawn, nothing reported";
    EXPECT_EQ(picture(0, 0, 2, 2), (std::vector<std::string>{"..", ".."}));

    uint32_t format[8] = {};
    EXPECT_EQ(ZYNDDGetPixelFormat(nullptr), 0);
    ASSERT_EQ(ZYNDDGetPixelFormat(format), 1);
    // The first field is the structure's own size, eight 4-byte fields making 32. Field 3 is the
    // bits per pixel, and 4 to 6 are the colour masks, which together cover 15 of those 16 bits.
    EXPECT_EQ(format[0], 32u);
    EXPECT_EQ(format[3], 16u);
    EXPECT_EQ(format[4] | format[5] | format[6], 0x7FFFu) << "5-5-5";

    // The activation state is the low word of the parameter, so 0x20001 must be stored as 1 with
    // the high word dropped.
    ZYNDDWindowProc(nullptr, platform::WM_ACTIVATE, 0x20001, 0);
    EXPECT_EQ(softwareDevice().activation, 1u);

    shutDownDirect3D();
    EXPECT_EQ(ZYNDDBeginScene(), 0) << "no device";
    EXPECT_EQ(ZYNDDClearZ(), 0);
    EXPECT_EQ(ZYNDDSetTexture(0), 0);
}

// Textures need power-of-two sides and stop short of 4096, while plain surfaces take any size from
// 1 up to 4096 a side. That is why 3 x 4 and 4096 x 4 give a surface but no texture. A refused
// texture leaves both a null pointer and a zero handle.
TEST_F(Direct3D, TexturesAndSurfacesRefuseBadSizes) {
    struct Case {
        int32_t width, height;
        bool texture, surface;
    };
    const Case cases[] = {
        {0, 4, false, false},    {4, -1, false, false},   {3, 4, false, true},       {128, 96, false, true},
        {1, 1, true, true},      {256, 256, true, true},  {2048, 2, true, true},     {4096, 4, false, true},
        {4097, 4, false, false}, {4, 1 << 30, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        void* texture = nullptr;
        uint32_t handle = 0;
        EXPECT_EQ(ZYNDDCreateTexture(nullptr, c.width, c.height, &texture, &handle, 1), c.texture ? 1 : 0);
        EXPECT_EQ(texture != nullptr, c.texture);
        EXPECT_EQ(handle != 0, c.texture);
        ZYNDDDeleteTexture(texture);
        void* surface = ZYNDDCreateSurface(c.width, c.height);
        EXPECT_EQ(surface != nullptr, c.surface);
        ZYNDDDeleteTexture(surface);
    }
    // Starts at a value other than 0, so the zero checked below must have been written by a
    // refused call.
    uint32_t handle = 5;
    EXPECT_EQ(ZYNDDCreateTexture(nullptr, 4, 4, nullptr, &handle, 0), 0) << "no place for the surface";
    EXPECT_EQ(ZYNDDGetTextureHandle(nullptr, &handle), 0);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(ZYNDDDeleteTexture(nullptr), 0);
}

// Rects are left, top, right, bottom, with right and bottom exclusive. The source is red in
// columns 0 and 1 and green in 2 and 3, which makes it visible which columns a copy took.
TEST_F(Direct3D, BlitsCopyStretchAndRefuseRectsOutsideTheirSurfaces) {
    auto* source = static_cast<SoftwareSurface*>(ZYNDDCreateSurface(4, 2));
    auto* target = static_cast<SoftwareSurface*>(ZYNDDCreateSurface(8, 4));
    ASSERT_TRUE(source && target);
    textures_ = {source, target};
    ASSERT_EQ(ZYNDDFillRect(source, 0, 0, 2, 2, rgbTo555(kRed)), 1);
    ASSERT_EQ(ZYNDDFillRect(source, 2, 0, 4, 2, rgbTo555(kGreen)), 1);

    // Doubled each way into the target.
    ASSERT_EQ(ZYNDDBlt(source, target, nullptr, nullptr), 1);
    // Reads the target's last row, which comes from the source's last row. Each source column
    // fills two target columns, so the colour changes at x = 4.
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(target->pixels[3 * 8 + x], rgbTo555(x < 4 ? kRed : kGreen)) << x;

    // Onto the primary surface, which is the back buffer, at its own size.
    const int32_t sourceRect[4] = {1, 0, 4, 1}, screenRect[4] = {10, 5, 13, 6};
    // A null target means the screen. Source columns 1 to 3 are red, green, green and land at x =
    // 10 to 12, with the picture starting one pixel earlier to show the untouched edge.
    ASSERT_EQ(ZYNDDBlt(source, nullptr, sourceRect, screenRect), 1);
    EXPECT_EQ(picture(9, 5, 5, 2), (std::vector<std::string>{".RGG.", "....."}));
    EXPECT_EQ(g_DirtyRect.left, 10);
    EXPECT_EQ(g_DirtyRect.bottom, 6);
    // Empties the dirty rect, so that the right edge of 4 below comes from the next blit alone and
    // not from the one that reached 13.
    resetFrameBuffer();
    ASSERT_EQ(ZYNDDBltToPrimary(source), 1);
    EXPECT_EQ(picture(0, 0, 5, 3), (std::vector<std::string>{"RRGG.", "RRGG.", "....."}));
    EXPECT_EQ(g_DirtyRect.right, 4);

    struct Case {
        const char* name;
        std::vector<int32_t> from, to;  // empty: the whole surface
    };
    const Case refused[] = {
        {"source past its right", {0, 0, 5, 2}, {}},
        {"source above its top", {0, -1, 4, 2}, {}},
        {"source turned inside out", {3, 0, 1, 2}, {}},
        {"source empty", {2, 0, 2, 2}, {}},
        {"target past its bottom", {}, {0, 0, 8, 5}},
        {"screen target past the back buffer", {}, {600, 470, 644, 482}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // The table has no column for the destination, so it is told from the rect: one reaching
        // past the target's 8 columns is meant for the screen. {0, 0, 8, 5} stays with the target
        // and fails on its height of 4.
        void* to = c.to.size() == 4 && c.to[2] > 8 ? nullptr : target;
        EXPECT_EQ(ZYNDDBlt(source, to, c.from.empty() ? nullptr : c.from.data(), c.to.empty() ? nullptr : c.to.data()),
                  kDDInvalidRect);
    }
    EXPECT_EQ(ZYNDDBlt(nullptr, target, nullptr, nullptr), kDDInvalidParams);
    EXPECT_EQ(ZYNDDFillRect(target, 0, 0, 9, 4, 0), kDDInvalidRect);
    EXPECT_EQ(ZYNDDFillRect(target, -1, 0, 2, 4, 0), kDDInvalidRect);
    EXPECT_EQ(ZYNDDFillRect(nullptr, 0, 0, 1, 1, 0), kDDInvalidParams);
    // This call reports the same error codes as the other blits, but raised by 1000, so callers
    // cannot compare its result with the plain constants.
    EXPECT_EQ(ZYNDDBltToPrimary(nullptr), kDDInvalidParams + 1000);
    g_DIBBits = nullptr;
    EXPECT_EQ(ZYNDDBltToPrimary(source), kDDGeneric + 1000) << "no back buffer";
}

TEST_F(Direct3D, AMadeSurfaceIsLockedForItsPixelsUntilUnlocked) {
    auto* surface = static_cast<SoftwareSurface*>(ZYNDDCreateSurface(4, 2));
    ASSERT_NE(surface, nullptr);
    textures_ = {surface};
    auto* pixels = static_cast<uint16_t*>(ZYNDDLockSurface(surface));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(ZYNDDLockSurface(surface), nullptr) << "busy while locked";
    // What is written through the lock is the surface's picture.
    for (int32_t i = 0; i < 8; ++i) pixels[i] = rgbTo555(i % 4 < 2 ? kRed : kGreen);
    EXPECT_EQ(ZYNDDUnlockSurface(surface), 1);
    ASSERT_EQ(ZYNDDBltToPrimary(surface), 1);
    EXPECT_EQ(picture(0, 0, 5, 3), (std::vector<std::string>{"RRGG.", "RRGG.", "....."}));

    EXPECT_NE(ZYNDDLockSurface(surface), nullptr) << "free again once unlocked";
    EXPECT_EQ(ZYNDDUnlockSurface(surface), 1);
    EXPECT_EQ(ZYNDDLockSurface(nullptr), nullptr);
    // Unlocking null counts as success, whereas locking null yields no pixels.
    EXPECT_EQ(ZYNDDUnlockSurface(nullptr), 1);

    // A texture made from pixels takes them and is left unlocked.
    const uint16_t green[4] = {rgbTo555(kGreen), rgbTo555(kGreen), rgbTo555(kGreen), rgbTo555(kGreen)};
    void* texture = nullptr;
    ASSERT_EQ(ZYNDDCreateTexture(green, 2, 2, &texture, nullptr, 0), 1);
    textures_.push_back(texture);
    EXPECT_EQ(static_cast<SoftwareSurface*>(texture)->pixels[3], rgbTo555(kGreen));
    EXPECT_NE(ZYNDDLockSurface(texture), nullptr);
    ZYNDDUnlockSurface(texture);
}

// The entry points of one pool, so that the same test body runs on both sizes. The pool is reached
// through a function, letting each check read its current state after a rebuild or release.
struct PoolCalls {
    const char* name;
    int32_t (*allocate)(int32_t);
    int32_t (*markFree)(void*);
    int32_t (*take)(void**, uint32_t*);
    const TexturePool& (*pool)();
    int32_t side;
};

const PoolCalls kPools[] = {
    {"128", ZYNDDAllocateTextures128, ZYNDDMarkTexture128Free, ZYNDDGetTexture128, texturePool128, 128},
    {"256", ZYNDDAllocateTextures256, ZYNDDMarkTexture256Free, ZYNDDGetTexture256, texturePool256, 256},
};

TEST_F(Direct3D, PoolsHandOutTheFirstFreeSlotAndTakeBackOnlyTheirOwn) {
    for (const PoolCalls& p : kPools) {
        SCOPED_TRACE(p.name);
        // The other pool is picked by comparing addresses, so p must stay a reference into kPools;
        // a copy would never match the first entry.
        const PoolCalls& other = &p == &kPools[0] ? kPools[1] : kPools[0];
        ASSERT_EQ(p.allocate(3), 1);
        ASSERT_EQ(other.allocate(1), 1);
        ASSERT_EQ(p.pool().count, 3);
        void* surfaces[3] = {};
        uint32_t handles[3] = {};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(p.take(&surfaces[i], &handles[i]), 1);
            EXPECT_EQ(surfaces[i], p.pool().surfaces[i]);
            EXPECT_NE(handles[i], 0u);
            EXPECT_EQ(textureForHandle(handles[i]), surfaces[i]);
            EXPECT_EQ(static_cast<SoftwareSurface*>(surfaces[i])->width, p.side);
        }
        EXPECT_NE(handles[0], handles[1]);
        void* extra = nullptr;
        // Either output pointer of a take may be null.
        EXPECT_EQ(p.take(&extra, nullptr), 0) << "every slot in use";

        void* othersSurface = nullptr;
        ASSERT_EQ(other.take(&othersSurface, nullptr), 1);
        // A surface is looked up among the pool's own slots, so one from the other pool is refused
        // and frees nothing. The full pool must still refuse a take afterwards.
        EXPECT_EQ(p.markFree(othersSurface), 0);
        EXPECT_EQ(p.markFree(nullptr), 0);
        EXPECT_EQ(p.take(&extra, nullptr), 0) << "nothing was freed";
        EXPECT_EQ(ZYNDDDeleteTexture(surfaces[1]), 0) << "the pool owns its textures";

        EXPECT_EQ(p.markFree(surfaces[1]), 1);
        EXPECT_EQ(p.pool().used[1], 0u);
        uint32_t handle = 0;
        // Slot 1 is the only free one, with 0 and 2 still in use. Taking it again gives back the
        // same surface and handle: freeing only marks the slot and does not rebuild the texture.
        ASSERT_EQ(p.take(&extra, &handle), 1);
        EXPECT_EQ(extra, surfaces[1]);
        EXPECT_EQ(handle, handles[1]);
        shutDownDirect3D();
        ASSERT_EQ(ZYNDDSetupDevice(), 1);
    }
}

// Every allocation first drops the old pool, even when the new count is then refused. A caller
// whose rebuild fails is left with no slots and stale handles, not with the previous pool.
TEST_F(Direct3D, PoolsAreReleasedOnRebuildRefusalAndShutDown) {
    struct Case {
        const char* name;
        int32_t count;
        int32_t result;
    };
    const Case cases[] = {
        {"zero slots", 0, 1},
        {"negative", -1, 0},
        {"more than memory allows", std::numeric_limits<int32_t>::max(), 0},
        {"rebuilt smaller", 1, 1},
    };
    for (const PoolCalls& p : kPools) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << p.name << ": " << c.name);
            ASSERT_EQ(p.allocate(2), 1);
            uint32_t oldHandle = 0;
            ASSERT_EQ(p.take(nullptr, &oldHandle), 1);
            EXPECT_EQ(p.allocate(c.count), c.result);
            EXPECT_EQ(textureForHandle(oldHandle), nullptr) << "the old pool's textures are gone";
            EXPECT_EQ(p.pool().count, c.result ? c.count : 0);
            if (!c.result) {
                EXPECT_EQ(p.pool().surfaces, nullptr);
            }
            void* surface = nullptr;
            // A take succeeds only where slots exist: not after a refusal, nor after a successful
            // build of zero slots.
            EXPECT_EQ(p.take(&surface, nullptr), c.count > 0 && c.result ? 1 : 0);
        }
    }
    ASSERT_EQ(ZYNDDAllocateTextures128(2), 1);
    ASSERT_EQ(ZYNDDAllocateTextures256(2), 1);
    ZYNDDReleaseSurfaces();
    EXPECT_EQ(texturePool256().count, 0) << "the creator's further surfaces are the 256 pool";
    EXPECT_EQ(texturePool128().count, 2);
    ASSERT_EQ(ZYNDDAllocateTextures256(2), 1);
    // Read straight from the slot without a take, since handles are given when the pool is built.
    const uint32_t handle = texturePool256().handles[1];
    // Destroying the window shuts down the whole layer, so both pools and the device go, unlike
    // the surface release above.
    ZYNDDWindowProc(nullptr, platform::WM_DESTROY, 0, 0);
    EXPECT_EQ(texturePool128().count, 0);
    EXPECT_EQ(texturePool256().count, 0);
    EXPECT_EQ(textureForHandle(handle), nullptr);
    EXPECT_FALSE(softwareDevice().ready);
}


TEST_F(Direct3D, WithoutADeviceNoHandleIsGivenAndNoPoolIsBuilt) {
    shutDownDirect3D();
    void* texture = nullptr;
    // Not zero at first, so that the check below shows the failed call cleared it.
    uint32_t handle = 7;
    // The texture itself could be made without a device, but a handle was asked for and cannot be
    // given, so the call fails as a whole and the surface is given up.
    EXPECT_EQ(ZYNDDCreateTexture(nullptr, 8, 8, &texture, &handle, 1), 0);
    EXPECT_EQ(texture, nullptr) << "nothing is left behind";
    EXPECT_EQ(handle, 0u);
    // A texture asked for without a handle is made; its handle waits for the device.
    ASSERT_EQ(ZYNDDCreateTexture(nullptr, 8, 8, &texture, nullptr, 1), 1);
    textures_.push_back(texture);
    EXPECT_EQ(ZYNDDGetTextureHandle(texture, &handle), 0);
    for (const PoolCalls& p : kPools) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.allocate(2), 0);
        EXPECT_EQ(p.pool().count, 0);
        EXPECT_EQ(p.pool().surfaces, nullptr);
        void* surface = nullptr;
        EXPECT_EQ(p.take(&surface, &handle), 0);
        // Only building slots needs the device, so an empty pool succeeds where two slots were
        // refused.
        EXPECT_EQ(p.allocate(0), 1) << "no slot asks for a handle";
    }

    ASSERT_EQ(ZYNDDSetupDevice(), 1);
    // The surface made before the device existed is still good, and only now receives its handle.
    EXPECT_EQ(ZYNDDGetTextureHandle(texture, &handle), 1);
    EXPECT_EQ(textureForHandle(handle), texture);
    EXPECT_EQ(ZYNDDAllocateTextures128(2), 1);
}

}  // namespace
