#pragma once
// RIFF wave images of 16-bit samples for the sound tests, with the header's
// fields and chunks shaped as a case needs.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/audio_output.h"
#include "tests/support/little_endian.h"

struct WaveShape {
    uint32_t formatChunkSize = 16;
    uint16_t channels = 1;
    uint32_t rate = platform::kAudioRate;
    uint16_t bits = 16;
    const char* extraChunk = nullptr;  // an empty chunk before the data's
    const char* dataTag = "data";
    std::optional<uint32_t> declaredDataSize;  // default: the real size
};

// The samples (interleaved when stereo) under a header of the given shape.
inline std::vector<uint8_t> waveImage(const std::vector<int16_t>& samples, const WaveShape& shape = {}) {
    std::vector<uint8_t> data;
    for (int16_t s : samples) put16(data, uint16_t(s));
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    put32(out, uint32_t(4 + 8 + shape.formatChunkSize + 8 + data.size()));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, shape.formatChunkSize);
    const uint16_t blockAlign = uint16_t(shape.channels * shape.bits / 8);
    put16(out, 1);
    put16(out, shape.channels);
    put32(out, shape.rate);
    put32(out, shape.rate * blockAlign);
    put16(out, blockAlign);
    put16(out, shape.bits);
    out.resize(out.size() + shape.formatChunkSize - 16, 0);
    if (shape.extraChunk) {
        putTag(out, shape.extraChunk);
        put32(out, 0);
    }
    putTag(out, shape.dataTag);
    put32(out, shape.declaredDataSize.value_or(uint32_t(data.size())));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
