#pragma once
// One frame of an FLI/FLC animation drawn into an 8-bit pixel buffer. The
// movie player reads the file, keeps its header and place, and hands each
// frame chunk over as a span of bytes; the decoder reads nothing outside it.
//
// Every sub-chunk is read within its own bytes: a sub-chunk whose size is
// below its 6-byte header or runs past the frame chunk, or whose data ends
// before a count, packet, skip or row it announces, ends the frame there.
// What was drawn before stays. Spans are cut to the target; data of the
// parts outside it is still read past.
#include <cstddef>
#include <cstdint>
#include <span>

// The buffer a frame is drawn into: pixel (x, y) is pixels[y x width + x].
struct FlicTarget {
    uint8_t* pixels = nullptr;
    int32_t width = 0;  // also the row stride in bytes
    int32_t height = 0;
    uint32_t reserved0 = 0;
    uint32_t reserved1 = 1;
};

constexpr int32_t kFlicScreenWidth = 320;
constexpr int32_t kFlicScreenHeight = 200;
constexpr size_t kFlicHeaderSize = 128;
constexpr size_t kFlicFrameHeaderSize = 16;
constexpr size_t kFlicChunkHeaderSize = 6;

// Sub-chunk types.
constexpr uint16_t kFlicColor256 = 4;
constexpr uint16_t kFlicDeltaFlc = 7;
constexpr uint16_t kFlicColor64 = 11;
constexpr uint16_t kFlicDeltaFli = 12;
constexpr uint16_t kFlicBlack = 13;
constexpr uint16_t kFlicByteRun = 15;
constexpr uint16_t kFlicCopy = 16;

// What the movie player keeps of an animation: the file's header as stored
// (width at offset 8, height at offset 10, little-endian), three words of its
// own, and where the animation's top-left corner lies in the target.
struct FlicAnimation {
    uint8_t header[kFlicHeaderSize] = {};
    uint32_t playerWords[3] = {};
    int32_t x = 0;
    int32_t y = 0;
};

int32_t FlicAnimationWidth(const FlicAnimation& animation);
int32_t FlicAnimationHeight(const FlicAnimation& animation);

// A target over a buffer of width x height bytes. False, and an empty target
// that draws nothing, without pixels or with a size below 1.
bool FlicTargetInit(FlicTarget& target, uint8_t* pixels, int32_t width, int32_t height);
// The 320 x 200 target of the movie player's screen buffer; false, and an
// empty target, when the buffer holds fewer than 64000 bytes.
bool FlicTargetInit(FlicTarget& target, uint8_t* pixels, size_t bufferBytes);

// Draws the frame chunk's understood sub-chunks (the two deltas, black,
// byte runs and raw copies) in order; colour chunks and unknown types are
// passed over. The chunk is the span, or less when its own size says so.
// Returns 0.
int32_t FlicDecodeFrame(const FlicAnimation& animation, std::span<const uint8_t> frame, const FlicTarget& target);

// Receives each packet of a colour chunk: `count` RGB triples for the
// palette entries from `index` on. index + count never passes 256.
using FlicColourCallback = void (*)(void* context, int32_t index, const uint8_t* triples, int32_t count);
// Hands every packet of a 256-level colour chunk's data to the callback.
// Entries past the palette's 256 are dropped.
void FlicDecodeColor256(std::span<const uint8_t> data, void* context, FlicColourCallback callback);

// The black and raw-copy chunks by themselves, over the animation's area;
// `data` is the copy chunk's data. Both return 0.
int32_t FlicClearFrame(const FlicAnimation& animation, const FlicTarget& target);
int32_t FlicDecodeCopy(const FlicAnimation& animation, std::span<const uint8_t> data, const FlicTarget& target);

// One pixel, ignored outside the target.
void FlicPutPixel(const FlicTarget& target, int32_t x, int32_t y, uint8_t value);
// Cuts a span of `length` pixels at (x, y) to the target, moving x and
// shortening length; 0 when nothing is left.
int32_t FlicClipSpan(const FlicTarget& target, int32_t* x, int32_t y, int32_t* length);
// Spans cut to the target: bytes copied from source (which holds length
// bytes), a byte repeated, and a 16-bit word repeated count times (2 x count
// pixels, its low byte first).
void FlicCopySpan(const FlicTarget& target, int32_t x, int32_t y, const uint8_t* source, int32_t length);
void FlicFillSpan(const FlicTarget& target, int32_t x, int32_t y, uint8_t value, int32_t length);
void FlicFillWordSpan(const FlicTarget& target, int32_t x, int32_t y, uint16_t word, int32_t count);
int32_t FlicTargetWidth(const FlicTarget& target);
int32_t FlicTargetHeight(const FlicTarget& target);
