// Feeds arbitrary bytes to the wave file loader as a file's.
//
// The first input byte picks how the rest is read: odd, the rest is the file
// as it is; even, a format header that plays (the next byte picks mono or
// stereo, 8 or 16 bits) comes first and the rest follows from byte 36, so
// that the search for "data" and the size checks are reached quickly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "creator/libvariants/sound_additions.h"
#include "frontend/positioned_sound.h"
#include "platform/memory_files.h"
#include "platform/sound_buffers.h"
#include "tests/support/little_endian.h"

namespace {

constexpr char kInputFile[] = "wave_file_fuzz_input.wav";

std::vector<uint8_t> fileFrom(const uint8_t* data, size_t size) {
    if (size == 0) return {};
    if (data[0] & 1) return std::vector<uint8_t>(data + 1, data + size);
    if (size < 2) return {};
    const uint16_t channels = (data[1] & 1) ? 2 : 1;
    const uint16_t bits = (data[1] & 2) ? 16 : 8;
    const uint16_t blockAlign = uint16_t(channels * bits / 8);
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    put32(out, uint32_t(size + 26));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, 22050);
    put32(out, 22050u * blockAlign);
    put16(out, blockAlign);
    put16(out, bits);
    out.insert(out.end(), data + 2, data + size);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = ZYNInitDirectSound() == 1;
    (void)ready;
    const std::vector<uint8_t> bytes = fileFrom(data, size);
    // The loader reads the file from memory: no file per input.
    platform::test::SetMemoryFile(kInputFile, bytes.data(), bytes.size());
    platform::SoundBuffer* buffer = ZYNLoadWaveFile(kInputFile);
    if (buffer) {
        // What was read must fit the file it came from.
        if (platform::SoundBufferSize(buffer) > bytes.size()) __builtin_trap();
        ZYNSoundBufferPlay(buffer, 1, 1);
        ZYNSoundBufferPlay(buffer, 0, 0);
        platform::ReleaseSoundBuffer(buffer);
    }
    return 0;
}
