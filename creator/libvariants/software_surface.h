#pragma once
// The surfaces and textures of the creator's 3-D layer: blocks of 16-bit
// 5-5-5 pixels (x1r5g5b5) in ordinary memory. There is no video memory, so
// the flag that asks for it is only recorded.
#include <cstddef>
#include <cstdint>

struct SoftwareSurface {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t* pixels = nullptr;  // width * height, rows top-down, no padding
    bool texture = false;
    bool videoMemoryAsked = false;
    bool colourKeyed = false;  // texels equal to the key are never drawn
    uint16_t colourKey = 0;    // 15 colour bits
    uint32_t handle = 0;       // the device's number for a texture; 0 before one is asked for
    bool pooled = false;       // owned by a texture pool, released only with it
    bool locked = false;       // between ZYNDDLockSurface and ZYNDDUnlockSurface
};

// 24-bit white as the surfaces hold it.
constexpr uint16_t kWhite555 = 0x7FFF;

// 0x00RRGGBB to 5-5-5, keeping the top bits of each channel.
constexpr uint16_t rgbTo555(uint32_t rgb) {
    return uint16_t(((rgb >> 9) & 0x7C00) | ((rgb >> 6) & 0x03E0) | ((rgb >> 3) & 0x001F));
}

// Widens a 5-bit channel to 8 bits so that 31 becomes 255.
constexpr uint8_t widen5(uint32_t channel) { return uint8_t((channel << 3) | (channel >> 2)); }

// Largest side of any surface; keeps every pixel count far inside 32 bits.
constexpr int32_t kMaxSurfaceSide = 4096;
// Largest side of a texture; texture sides are powers of two so that wrapping is a mask.
constexpr int32_t kMaxTextureSide = 2048;

// A new surface of zeroed pixels, or null when the size is refused or memory runs out.
SoftwareSurface* createSoftwareSurface(int32_t width, int32_t height, bool texture, bool videoMemoryAsked);
// Frees the surface and drops its device handle; null-safe.
void destroySoftwareSurface(SoftwareSurface* surface);

// The texture's device number, given on first request; 0 for null or a plain surface.
uint32_t textureHandleOf(SoftwareSurface* texture);
// The texture a device number names, or null.
SoftwareSurface* textureForHandle(uint32_t handle);
