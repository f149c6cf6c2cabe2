#pragma once
// Writes RIFF "WAVE" images of 16-bit PCM, the form the system's sample
// player takes from memory: a 44-byte header (the "fmt " chunk of 16 bytes,
// then the "data" chunk) followed by the samples, low byte first.
#include <cstdint>
#include <vector>

namespace datamaker {

constexpr uint32_t kWaveHeaderBytes = 44;

// samples: interleaved when channels is 2. An image of 0 samples is still a
// whole header.
std::vector<uint8_t> encodeWave(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels = 1);

}  // namespace datamaker
