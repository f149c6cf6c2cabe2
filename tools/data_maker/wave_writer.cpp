/*
 * Builds a complete WAVE image in memory, header fields first and then the samples, all through
 * one ByteWriter whose buffer is moved out to the caller.
 */
#include "tools/data_maker/wave_writer.h"

#include "tools/data_maker/byte_writer.h"

namespace datamaker {

namespace {

void tag(ByteWriter& out, const char (&text)[5]) {
    for (int i = 0; i < 4; ++i) out.u8(uint8_t(text[i]));
}

}  // namespace

std::vector<uint8_t> encodeWave(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    const uint16_t blockAlign = uint16_t(channels * 2);
    ByteWriter out;
    tag(out, "RIFF");
    // This size leaves out the tag and itself, 8 bytes: 100 mono samples give 200 data bytes and
    // 236 here.
    out.u32(kWaveHeaderBytes - 8 + dataBytes);
    tag(out, "WAVE");
    tag(out, "fmt ");
    out.u32(16);
    out.u16(1);  // PCM
    out.u16(channels);
    out.u32(rate);
    out.u32(rate * blockAlign);
    out.u16(blockAlign);
    out.u16(16);
    tag(out, "data");
    out.u32(dataBytes);
    for (int16_t sample : samples) out.i16(sample);
    return std::move(out.data());
}

}  // namespace datamaker
