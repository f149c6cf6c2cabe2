#pragma once
// The creator's 3-D layer, drawn in software. The device is always the
// software one and draws into the top-left 640 x 480 pixels of the kernel's
// back buffer, with a z-buffer of its own. Surfaces and textures are
// `SoftwareSurface`s (passed as void*), handles are the device's non-zero
// numbers for textures. Nothing here can be lost or busy, so every call
// either succeeds or fails at once.
#include <cstdint>

#include "creator/libvariants/software_surface.h"
#include "platform/platform.h"

// A transformed and lit vertex, as the triangle calls take it.
struct ZYNTLVertex {
    float x, y;          // screen pixels
    float z;             // depth, 0 near to 1 far
    float rhw;           // 1 / w
    uint32_t colour;     // 0xAARRGGBB, Gouraud-shaded
    uint32_t specular;   // not drawn: specular light is off
    float u, v;          // texture coordinates, wrapped
};
static_assert(sizeof(ZYNTLVertex) == 32);

// The viewport and the z-buffer's size.
constexpr int32_t kViewportWidth = 640;
constexpr int32_t kViewportHeight = 480;

// Results of the DirectDraw-style calls that pass them on.
constexpr int32_t kDDInvalidParams = int32_t(0x80070057u);
constexpr int32_t kDDInvalidRect = int32_t(0x88760096u);
constexpr int32_t kDDGeneric = int32_t(0x80004005u);

// Render states the device keeps, as the set-up leaves them.
struct Direct3DRenderStates {
    int32_t textureAddress, zFunction, fillMode, shadeMode, cullMode, textureMag;
    bool antialias, texturePerspective, colourKeyEnable, wrapU, wrapV, zEnable, monoEnable, zWriteEnable,
        ditherEnable, specularEnable, zVisible, subpixel;
};

// The software device's state between set-up and shut-down.
struct SoftwareDeviceState {
    bool ready = false;
    bool inScene = false;
    Direct3DRenderStates states{};
    uint32_t textureHandle = 0;  // 0: no texture, colour alone
    float* zBuffer = nullptr;    // kViewportWidth * kViewportHeight
    // Pixels written since the scene began; right and bottom exclusive, empty when left >= right.
    int32_t touchedLeft = 0, touchedTop = 0, touchedRight = 0, touchedBottom = 0;
    // The low word of the last activation message the 3-D window procedure saw.
    uint32_t activation = 0;
};

const SoftwareDeviceState& softwareDevice();

// DirectDraw's shut-down in the creator's build: releases both texture pools
// and the device (its z-buffer and handles). Also the tests' reset.
void shutDownDirect3D();

extern "C" {

int32_t ZYNDDCreateTexture(const void* sourcePixels, int32_t width, int32_t height, void** surfaceOut,
                           uint32_t* handleOut, int32_t videoMemory);
int32_t ZYNDDGetTextureHandle(void* texture, uint32_t* handleOut);
void* ZYNDDCreateSurface(int32_t width, int32_t height);
int32_t ZYNDDDeleteTexture(void* texture);
// Locking hands out the surface's pixels (null for no surface, or one that
// is locked already); unlocking (null-safe) gives it back. Always 1.
int32_t ZYNDDUnlockSurface(void* surface);
// Copies the 32-byte pixel-format record of the 16-bit surfaces into format; 1, or 0 for null.
int32_t ZYNDDGetPixelFormat(void* format);

int32_t ZYNDDSetupDevice();
int32_t ZYNDDBeginScene();
// Ends the scene and reports the pixels it touched to the frame buffer.
int32_t ZYNDDEndScene();
int32_t ZYNDDClearZ();
int32_t ZYNDDSetTexture(uint32_t handle);
int32_t ZYNDDDrawTriangles(const ZYNTLVertex* vertices, int32_t count);

// A null target is the primary surface, which is the back buffer; null rects take the whole surface.
int32_t ZYNDDBlt(void* source, void* target, const int32_t* sourceRect, const int32_t* targetRect);
int32_t ZYNDDFillRect(void* surface, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);
int32_t ZYNDDBltToPrimary(void* source);

// On WM_DESTROY shuts DirectDraw down and posts the quit message; on
// WM_ACTIVATE remembers the activation word; then the default procedure.
platform::LRESULT ZYNDDWindowProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                  platform::LPARAM lParam);

}  // extern "C"
