// Feeds arbitrary frame chunks to the FLI/FLC frame decoder, drawing into a
// buffer of exactly the target's size so that any write outside it is caught.
//
// Input: the target's width and height (u8 each, 1 to 256), the animation's
// place (two i8), its width and height as the file header holds them (two
// little-endian u16), then the frame chunk. The chunk's sub-chunks are also
// read as colour data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "toolkit/flic.h"

namespace {

constexpr size_t kPrefix = 8;

void checkColours(void*, int32_t index, const uint8_t* triples, int32_t count) {
    if (index < 0 || count < 1 || index + count > 256 || !triples) std::abort();
    volatile uint8_t last = triples[size_t(count) * 3 - 1];
    (void)last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kPrefix) return 0;
    const int32_t width = 1 + data[0], height = 1 + data[1];
    FlicAnimation animation;
    animation.x = int8_t(data[2]);
    animation.y = int8_t(data[3]);
    animation.header[8] = data[4];
    animation.header[9] = data[5];
    animation.header[10] = data[6];
    animation.header[11] = data[7];

    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    FlicTarget target;
    if (!FlicTargetInit(target, pixels.data(), width, height)) std::abort();
    // A copy of exactly the chunk's bytes, so that reading past it is caught too.
    const std::vector<uint8_t> frame(data + kPrefix, data + size);
    FlicDecodeFrame(animation, frame, target);

    if (frame.size() > kFlicFrameHeaderSize + kFlicChunkHeaderSize)
        FlicDecodeColor256(std::span(frame).subspan(kFlicFrameHeaderSize + kFlicChunkHeaderSize), nullptr,
                           checkColours);
    return 0;
}
