#pragma once
// A pixel buffer in one image block, for saving and restoring screen areas
// and for holding pictures.
#include <cstdint>

#include "graphics/graphics_types.h"

class GwImageBuffer {
public:
    GwImageBuffer() = default;
    // A zeroed block of width x height pixels at `depth` bits, with room for
    // the current port's depth when that is deeper. A size that does not fit
    // the block's 16-bit fields leaves the buffer empty.
    GwImageBuffer(int32_t width, int32_t height, int32_t depth);
    // Holds a block that someone else owns (a picture inside a loaded item).
    explicit GwImageBuffer(ImageBlock* borrowed) : image(borrowed) {}
    ~GwImageBuffer() { Free(); }
    GwImageBuffer(const GwImageBuffer&) = delete;
    GwImageBuffer& operator=(const GwImageBuffer&) = delete;

    // Releases an owned block; the buffer is empty afterwards.
    void Free();
    // The first byte of pixel (x, y); the caller keeps x and y inside the image.
    uint8_t* PixelAddress(int32_t x, int32_t y) const;
    // rowBytes x height; 0 without a block.
    int32_t Size() const;
    int32_t Width() const { return image ? image->width : 0; }
    int32_t Height() const { return image ? image->height : 0; }
    // Bytes allocated after the header; 0 for a borrowed block.
    int32_t Capacity() const { return capacity; }

    ImageBlock* image = nullptr;

private:
    uint8_t* owned = nullptr;
    int32_t capacity = 0;
};
