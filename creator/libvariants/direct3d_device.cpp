/*
 * Draws in software: surfaces and textures hold 16-bit 5-5-5 pixels, and triangles and blits
 * without a target surface land in the 24-bit back buffer at g_DIBBits. Triangles need
 * ZYNDDSetupDevice first and then a ZYNDDBeginScene and ZYNDDEndScene pair around them; g_Device
 * carries the depth buffer, the chosen texture and the touched area between those calls. The
 * touched area is reported to the frame buffer once, at the end of the scene, while a blit to the
 * back buffer reports its own rect at once and needs no device.
 */
#include "creator/libvariants/direct3d_device.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "creator/libvariants/texture_pools.h"
#include "creator/libvariants/triangle_raster.h"
#include "frontend/frame_buffer.h"
#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"

namespace {

SoftwareDeviceState g_Device;

// Added to the error codes of ZYNDDBltToPrimary, which sets them apart from those of ZYNDDBlt.
constexpr int32_t kBltToPrimaryOffset = 1000;

SoftwareSurface* asSurface(void* surface) { return static_cast<SoftwareSurface*>(surface); }

// The back buffer as a blit target: 24-bit blue, green, red rows, top-down.
struct BackBuffer {
    uint8_t* pixels;
    int32_t width, height, rowBytes;
};

bool backBuffer(BackBuffer& out) {
    // Read again on each use, so a back buffer that was replaced or resized is picked up. Rows
    // have no padding: a width of 640 gives 1920 bytes a row.
    if (!g_DIBBits || g_ScreenWidth <= 0 || g_ScreenHeight <= 0) return false;
    out = BackBuffer{g_DIBBits, g_ScreenWidth, g_ScreenHeight, g_ScreenWidth * 3};
    return true;
}

// A rect given as left, top, right, bottom; null is the whole surface. Empty
// or reaching outside is refused.
bool takeRect(const int32_t* rect, int32_t width, int32_t height, int32_t (&out)[4]) {
    if (!rect) {
        out[0] = 0, out[1] = 0, out[2] = width, out[3] = height;
        return true;
    }
    // Right and bottom are exclusive, so they may equal the width and height. Nothing is clipped
    // here; a rect one pixel too wide is refused whole.
    if (rect[0] < 0 || rect[1] < 0 || rect[0] >= rect[2] || rect[1] >= rect[3] || rect[2] > width ||
        rect[3] > height)
        return false;
    std::copy(rect, rect + 4, out);
    return true;
}

// Blue comes from the low five bits and is written first, as the back buffer orders its bytes;
// 0x7C00 sets only the third byte, red.
void write555AsRgb(uint16_t pixel, uint8_t* out) {
    out[0] = widen5(pixel & 31);
    out[1] = widen5((pixel >> 5) & 31);
    out[2] = widen5((pixel >> 10) & 31);
}

// A texture's handle on the device; without a device there is none (0).
uint32_t deviceHandleOf(SoftwareSurface* texture) { return g_Device.ready ? textureHandleOf(texture) : 0; }

void reportToFrameBuffer(const int32_t (&rect)[4]) { ZYNAddDirtyRect(rect); }

// Left equal to right means that nothing was touched, which is what ZYNDDEndScene tests.
void resetTouched() { g_Device.touchedLeft = g_Device.touchedTop = g_Device.touchedRight = g_Device.touchedBottom = 0; }

}  // namespace

const SoftwareDeviceState& softwareDevice() { return g_Device; }

void shutDownDirect3D() {
    releaseTexturePool128();
    releaseTexturePool256();
    delete[] g_Device.zBuffer;
    // Clears ready and the freed depth buffer's pointer together, so scene and triangle calls give
    // 0 until ZYNDDSetupDevice runs again. The activation word is cleared as well.
    g_Device = SoftwareDeviceState{};
}

extern "C" {

// The source, when given, must hold width * height 16-bit pixels with no gaps between rows. A
// caller that passes no handleOut can create a texture before the device is set up; asking for the
// handle makes a missing device a failure. surfaceOut is written only on success.
int32_t ZYNDDCreateTexture(const void* sourcePixels, int32_t width, int32_t height, void** surfaceOut,
                           uint32_t* handleOut, int32_t videoMemory) {
    if (!surfaceOut) return 0;
    SoftwareSurface* texture = createSoftwareSurface(width, height, true, videoMemory != 0);
    if (!texture) return 0;
    texture->colourKeyed = true;
    // White is the key colour of each texture made here.
    texture->colourKey = rgbTo555(0xFFFFFF);
    if (sourcePixels) {
        std::memcpy(ZYNDDLockSurface(texture), sourcePixels, size_t(width) * size_t(height) * 2);
        ZYNDDUnlockSurface(texture);
    }
    if (handleOut) {
        *handleOut = deviceHandleOf(texture);
        if (*handleOut == 0) {
            // A failed call leaves no surface behind.
            destroySoftwareSurface(texture);
            return 0;
        }
    }
    *surfaceOut = texture;
    return 1;
}

// The handle is written on failure too, as 0, so an old value does not remain in the caller's
// variable.
int32_t ZYNDDGetTextureHandle(void* texture, uint32_t* handleOut) {
    if (!handleOut) return 0;
    *handleOut = deviceHandleOf(asSurface(texture));
    return *handleOut != 0;
}

void* ZYNDDCreateSurface(int32_t width, int32_t height) { return createSoftwareSurface(width, height, false, true); }

int32_t ZYNDDDeleteTexture(void* texture) {
    SoftwareSurface* surface = asSurface(texture);
    // A pool's texture stays until its pool goes, so the pool never holds a freed one.
    if (!surface || surface->pooled) return 0;
    destroySoftwareSurface(surface);
    return 1;
}

// Gives the pixels themselves, not a copy, in rows of exactly the surface's width. A second lock
// before the unlock gives null.
void* ZYNDDLockSurface(void* surface) {
    SoftwareSurface* locking = asSurface(surface);
    // A locked surface is busy until it is unlocked.
    if (!locking || locking->locked) return nullptr;
    locking->locked = true;
    return locking->pixels;
}

int32_t ZYNDDUnlockSurface(void* surface) {
    if (SoftwareSurface* unlocking = asSurface(surface)) unlocking->locked = false;
    return 1;
}

int32_t ZYNDDGetPixelFormat(void* format) {
    if (!format) return 0;
    // The record's own size in bytes comes first, then the RGB flag, the 16 bits a pixel and the
    // masks of red, green and blue, the same layout write555AsRgb takes apart.
    const uint32_t record[8] = {32, 0x40 /* RGB */, 0, 16, 0x7C00, 0x03E0, 0x001F, 0};
    std::memcpy(format, record, sizeof record);
    return 1;
}

// A second call keeps the running device, its depths and its texture as they are. The depth buffer
// is allocated before g_Device is touched, so a failed allocation changes nothing.
int32_t ZYNDDSetupDevice() {
    if (g_Device.ready) return 1;
    float* zBuffer = new (std::nothrow) float[size_t(kViewportWidth) * kViewportHeight];
    if (!zBuffer) return 0;
    std::fill_n(zBuffer, size_t(kViewportWidth) * kViewportHeight, 1.0f);
    // ZYNDDWindowProc may have stored the activation word before setup, so it is carried over the
    // reset.
    const uint32_t activation = g_Device.activation;
    g_Device = SoftwareDeviceState{};
    g_Device.activation = activation;
    g_Device.zBuffer = zBuffer;
    g_Device.states = Direct3DRenderStates{
        .textureAddress = 1, .zFunction = 4, .fillMode = 3, .shadeMode = 2, .cullMode = 3, .textureMag = 1,
        .antialias = false, .texturePerspective = true, .colourKeyEnable = true, .wrapU = false, .wrapV = false,
        .zEnable = true, .monoEnable = true, .zWriteEnable = true, .ditherEnable = false, .specularEnable = false,
        .zVisible = false, .subpixel = true};
    g_Device.ready = true;
    return 1;
}

// Scenes do not nest: a second begin gives 0 and keeps the area gathered so far. Depths are not
// cleared here; that takes ZYNDDClearZ.
int32_t ZYNDDBeginScene() {
    if (!g_Device.ready || g_Device.inScene) return 0;
    g_Device.inScene = true;
    resetTouched();
    return 1;
}

int32_t ZYNDDEndScene() {
    // There is no need to test ready, as shutDownDirect3D clears inScene with the rest.
    if (!g_Device.inScene) return 0;
    g_Device.inScene = false;
    if (g_Device.touchedLeft < g_Device.touchedRight) {
        const int32_t rect[4] = {g_Device.touchedLeft, g_Device.touchedTop, g_Device.touchedRight,
                                 g_Device.touchedBottom};
        reportToFrameBuffer(rect);
    }
    return 1;
}

int32_t ZYNDDClearZ() {
    if (!g_Device.ready) return 0;
    std::fill_n(g_Device.zBuffer, size_t(kViewportWidth) * kViewportHeight, 1.0f);
    return 1;
}

// Handle 0 chooses drawing without a texture. An unknown handle gives 0 and leaves the earlier
// choice in place. The handle is kept rather than the pointer, so ZYNDDDrawTriangles can look it
// up again and notice a texture that has gone.
int32_t ZYNDDSetTexture(uint32_t handle) {
    if (!g_Device.ready || (handle && !textureForHandle(handle))) return 0;
    g_Device.textureHandle = handle;
    return 1;
}

// Takes three vertices for each triangle with none shared, so a count of 2 reads 6 vertices. A
// count of 0 succeeds within a scene if there is a back buffer and the chosen texture still
// exists.
int32_t ZYNDDDrawTriangles(const ZYNTLVertex* vertices, int32_t count) {
    if (!vertices || count < 0 || !g_Device.ready || !g_Device.inScene) return 0;
    BackBuffer screen{};
    if (!backBuffer(screen)) return 0;
    RasterTarget target;
    target.pixels = screen.pixels;
    target.rowBytes = screen.rowBytes;
    // The smaller of viewport and back buffer, so the drawing area lies inside both the pixels and
    // the depth buffer.
    target.width = std::min(kViewportWidth, screen.width);
    target.height = std::min(kViewportHeight, screen.height);
    target.zBuffer = g_Device.zBuffer;
    // Depth rows keep the full viewport width even when the back buffer is narrower.
    target.zRowFloats = kViewportWidth;
    if (g_Device.textureHandle) {
        target.texture = textureForHandle(g_Device.textureHandle);
        if (!target.texture) return 0;  // deleted since it was set
    }
    // Starts from the area of earlier calls in this scene, so it grows over several calls before
    // it is reported.
    TouchedRect touched{g_Device.touchedLeft, g_Device.touchedTop, g_Device.touchedRight, g_Device.touchedBottom};
    for (int32_t i = 0; i < count; ++i) rasterTriangle(target, vertices + size_t(i) * 3, touched);
    g_Device.touchedLeft = touched.left;
    g_Device.touchedTop = touched.top;
    g_Device.touchedRight = touched.right;
    g_Device.touchedBottom = touched.bottom;
    return 1;
}

// A null target means the back buffer. Both rects are checked before anything is written, so a
// refused blit leaves the target unchanged. The colour key is not applied: pixels of the key
// colour are copied like the others.
int32_t ZYNDDBlt(void* source, void* target, const int32_t* sourceRect, const int32_t* targetRect) {
    const SoftwareSurface* from = asSurface(source);
    SoftwareSurface* to = asSurface(target);
    if (!from) return kDDInvalidParams;
    BackBuffer screen{};
    if (!to && !backBuffer(screen)) return kDDGeneric;
    const int32_t targetWidth = to ? to->width : screen.width, targetHeight = to ? to->height : screen.height;
    int32_t src[4], dst[4];
    if (!takeRect(sourceRect, from->width, from->height, src) || !takeRect(targetRect, targetWidth, targetHeight, dst))
        return kDDInvalidRect;
    const int32_t sourceWidth = src[2] - src[0], sourceHeight = src[3] - src[1];
    const int32_t width = dst[2] - dst[0], height = dst[3] - dst[1];
    // Taken first, so a blit within one surface reads nothing it has already written.
    std::vector<uint16_t> copy(size_t(sourceWidth) * size_t(sourceHeight));
    for (int32_t y = 0; y < sourceHeight; ++y)
        std::memcpy(&copy[size_t(y) * sourceWidth], from->pixels + size_t(src[1] + y) * from->width + src[0],
                    size_t(sourceWidth) * 2);
    // Nearest source pixel for each target pixel: a plain copy when the sizes agree.
    std::vector<int32_t> columns(size_t(width), 0);
    // Going from 2 pixels to 4 takes columns 0, 0, 1, 1, and from 4 to 2 takes 0 and 2. x stays
    // below width, so the column stays inside the source; the 64-bit product can't overflow.
    for (int32_t x = 0; x < width; ++x) columns[size_t(x)] = int32_t(int64_t(x) * sourceWidth / width);
    for (int32_t y = 0; y < height; ++y) {
        const uint16_t* row = &copy[size_t(int64_t(y) * sourceHeight / height) * sourceWidth];
        if (to) {
            uint16_t* out = to->pixels + size_t(dst[1] + y) * to->width + dst[0];
            for (int32_t x = 0; x < width; ++x) out[x] = row[columns[size_t(x)]];
        } else {
            uint8_t* out = screen.pixels + size_t(dst[1] + y) * screen.rowBytes + size_t(dst[0]) * 3;
            for (int32_t x = 0; x < width; ++x, out += 3) write555AsRgb(row[columns[size_t(x)]], out);
        }
    }
    // Only the back buffer is reported; a surface target is not on the screen.
    if (!to) reportToFrameBuffer(dst);
    return 1;
}

// The colour is a ready 16-bit pixel, not a 24-bit colour, and its upper half is dropped. Unlike
// in ZYNDDBlt, a null surface is an error here and does not stand for the back buffer.
int32_t ZYNDDFillRect(void* surface, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
    SoftwareSurface* target = asSurface(surface);
    if (!target) return kDDInvalidParams;
    const int32_t asked[4] = {left, top, right, bottom};
    int32_t rect[4];
    if (!takeRect(asked, target->width, target->height, rect)) return kDDInvalidRect;
    for (int32_t y = top; y < bottom; ++y)
        std::fill_n(target->pixels + size_t(y) * target->width + left, right - left, uint16_t(colour & 0xFFFF));
    return 1;
}

int32_t ZYNDDBltToPrimary(void* source) {
    // Nothing here is ever lost or still drawing, so one try settles it.
    const SoftwareSurface* from = asSurface(source);
    if (!from) return kDDInvalidParams + kBltToPrimaryOffset;
    BackBuffer screen{};
    if (!backBuffer(screen)) return kDDGeneric + kBltToPrimaryOffset;
    // The source lands at the top-left, unscaled, cut to the back buffer.
    const int32_t rect[4] = {0, 0, std::min(from->width, screen.width), std::min(from->height, screen.height)};
    // The same rect on both sides keeps the scale at one to one: an 800-wide source on a 640-wide
    // screen shows its first 640 columns.
    const int32_t result = ZYNDDBlt(source, nullptr, rect, rect);
    return result == 1 ? 1 : result + kBltToPrimaryOffset;
}

platform::LRESULT ZYNDDWindowProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                  platform::LPARAM lParam) {
    if (message == platform::WM_DESTROY) {
        // The device goes down before ZYNDDShutdown runs and the message loop is told to quit.
        shutDownDirect3D();
        ZYNDDShutdown();
        platform::PostQuitMessage(0);
    } else if (message == platform::WM_ACTIVATE) {
        // The low word tells whether the window is active; the high word, its minimized state, is
        // dropped.
        g_Device.activation = uint32_t(wParam & 0xFFFF);
    }
    // Messages handled above still get the default handling.
    return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // extern "C"
