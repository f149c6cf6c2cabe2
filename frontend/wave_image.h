#pragma once
// RIFF "WAVE" images in memory as the kernel reads them: the canonical
// 44-byte header for the format, and the "data" chunk for the samples.
#include <cstddef>
#include <cstdint>

constexpr size_t kWaveHeaderSize = 44;

struct WaveLayout {
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    size_t dataOffset = 0;  // first sample byte
    uint32_t dataSize = 0;  // held to the bytes the image holds
};

// The format from the canonical header and the samples of the "data" chunk:
// at byte 36 when the format chunk is 16 bytes long and "data" stands there,
// else the first "data" (in any case) from byte 36 on. False for an image
// shorter than the header or without "data".
bool findWaveData(const uint8_t* image, size_t size, WaveLayout* layout);

// For an image cut to size bytes: lowers the RIFF size and the size of the
// "data" chunk to what the image still holds.
void clampWaveSizes(uint8_t* image, size_t size);
