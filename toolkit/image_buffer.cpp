/*
 * Allocates a zeroed header and its pixels as one block, finds pixels in it and frees it. A
 * refused size leaves image null, which the accessors answer with null or 0.
 */
#include "toolkit/image_buffer.h"

#include "graphics/ports.h"

GwImageBuffer::GwImageBuffer(int32_t width, int32_t height, int32_t depth) {
    if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF) return;
    if (depth != 8 && depth != 16 && depth != 24) return;
    const int64_t rowBytes = int64_t(width) * depth / 8;
    if (rowBytes > 0xFFFF) return;

    // Room is made for the deeper depth, but rowBytes keeps the requested one: 3 x 2 at 8 bits
    // under a 16-bit port gets 2 * 4 * 2 = 16 bytes, while Size() is 6.
    const GrafPort* port = g_Graphics.currentPort;
    const int32_t portDepth = port && port->bitmap ? port->bitmap->bitsPerPixel : depth;
    const int64_t pixels =
        depth > portDepth ? rowBytes * height : int64_t(height) * ((width + 1) & ~1) * (portDepth / 8);
    capacity = int32_t(pixels);
    owned = new uint8_t[sizeof(ImageBlockHeader) + size_t(pixels)]();
    image = reinterpret_cast<ImageBlock*>(owned);
    image->width = uint16_t(width);
    image->height = uint16_t(height);
    image->reserved = 0;
    image->rowBytes = uint16_t(rowBytes);
    image->bitsPerPixel = uint16_t(depth);
    image->planes = 1;
}

void GwImageBuffer::Free() {
    // For a borrowed block owned is null, so the delete does nothing.
    delete[] owned;
    owned = nullptr;
    image = nullptr;
    capacity = 0;
}

uint8_t* GwImageBuffer::PixelAddress(int32_t x, int32_t y) const {
    if (!image) return nullptr;
    return gwgxImageBits(image) + y * image->rowBytes + x * image->bitsPerPixel / 8;
}

int32_t GwImageBuffer::Size() const { return image ? image->rowBytes * image->height : 0; }
