/*
 * Finds the samples of a WAVE image in memory and lowers sizes that claim more than the image
 * holds. The two public functions work independently and check positions against the given size
 * before reading a chunk there. Numbers are put together byte by byte, lowest first, so neither
 * alignment nor the host's byte order matters.
 */
#include "frontend/wave_image.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr size_t kFormatChunkSize = 16;
constexpr size_t kFirstChunk = 12;
constexpr size_t kCanonicalDataChunk = 36;

uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void write32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

bool isDataTag(const uint8_t* p) {
    return std::tolower(p[0]) == 'd' && std::tolower(p[1]) == 'a' && std::tolower(p[2]) == 't' &&
           std::tolower(p[3]) == 'a';
}

}  // namespace

bool findWaveData(const uint8_t* image, size_t size, WaveLayout* layout) {
    if (!image || size < kWaveHeaderSize || !layout) return false;
    layout->channels = read16(image + 22);
    layout->rate = read32(image + 24);
    layout->blockAlign = read16(image + 32);
    layout->bits = read16(image + 34);
    size_t tag = kCanonicalDataChunk;
    if (read32(image + 16) != kFormatChunkSize || std::memcmp(image + tag, "data", 4) != 0) {
        // The size after the tag must lie inside the image too.
        while (tag + 8 <= size && !isDataTag(image + tag)) ++tag;
        if (tag + 8 > size) return false;
    }
    layout->dataOffset = tag + 8;
    // With the tag at 36, an image of 1044 bytes that claims 5000 sample bytes gives 1000.
    layout->dataSize = uint32_t(std::min<size_t>(read32(image + tag + 4), size - layout->dataOffset));
    return true;
}

void clampWaveSizes(uint8_t* image, size_t size) {
    if (!image || size < 8) return;
    write32(image + 4, uint32_t(std::min<size_t>(read32(image + 4), size - 8)));
    size_t at = kFirstChunk;
    while (at + 8 <= size) {
        const size_t body = at + 8;
        const uint32_t length = read32(image + at + 4);
        if (std::memcmp(image + at, "data", 4) == 0) {
            write32(image + at + 4, uint32_t(std::min<size_t>(length, size - body)));
            return;
        }
        // A chunk before "data" that runs past the end leaves nothing further to find.
        if (length > size - body) return;
        // RIFF chunks are padded to even length: a body of 17 bytes at 20 puts the next chunk at
        // 38.
        at = body + length + (length & 1);
    }
}
