#pragma once
// One triangle of transformed and lit vertices into a 24-bit back buffer
// with a float z-buffer: nearest texels fetched perspective-correct with
// wrapping, Gouraud colour times texel, key texels left out, z tested less
// or equal and written, counter-clockwise and degenerate triangles culled.
#include <cstdint>

#include "creator/libvariants/direct3d_device.h"

struct RasterTarget {
    uint8_t* pixels = nullptr;   // blue, green, red
    int32_t rowBytes = 0;
    int32_t width = 0;           // drawing is clipped to width x height
    int32_t height = 0;
    float* zBuffer = nullptr;    // zRowFloats a row, at least width x height
    int32_t zRowFloats = 0;
    const SoftwareSurface* texture = nullptr;  // null: colour alone
};

// Right and bottom exclusive; empty while left >= right.
struct TouchedRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    void add(int32_t l, int32_t t, int32_t r, int32_t b);
};

// False when the triangle was skipped (non-finite, 1/w not above 0, culled or
// empty); pixels it may have written widen touched.
bool rasterTriangle(const RasterTarget& target, const ZYNTLVertex* triangle, TouchedRect& touched);
