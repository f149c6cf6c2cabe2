// The simple sample player over one sound buffer.
#include "platform/play_sound.h"

#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/sound_buffers.h"

namespace platform {
namespace {

// Plays one wave image from memory through a shared player. A play request takes the player's
// mutex, releases the current sound, parses the image, then creates, fills and starts a new
// buffer. The output device is opened at the first image that parses and kept for later calls. The
// playing query takes the same mutex, so it can't test a buffer while another call releases it.
struct PlaySoundState {
    std::mutex mutex;
    SoundDevice* device = nullptr;
    SoundBuffer* sound = nullptr;
};

PlaySoundState& player() {
    // Never deleted, so calls made during program exit still find a live mutex.
    static auto* state = new PlaySoundState;
    return *state;
}

uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

struct WaveData {
    PcmFormat format;
    const uint8_t* samples = nullptr;
    uint32_t bytes = 0;
};

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Walks the RIFF chunks; every size is held to the bytes that exist.
bool parseWave(const uint8_t* image, size_t size, WaveData* wave) {
    if (size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return false;
    // The sum is 64-bit, so a declared size near the 32-bit limit can't wrap to a small end.
    const uint64_t end = std::min<uint64_t>(size, uint64_t(read32(image + 4)) + 8);
    bool haveFormat = false;
    uint64_t at = 12;
    while (at + 8 <= end) {
        const uint8_t* chunk = image + at;
        const uint64_t length = read32(chunk + 4);
        const uint64_t body = at + 8;
        const uint64_t available = std::min(length, end - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            const uint16_t tag = read16(chunk + 8);
            if (tag != kFormatPcm && tag != kFormatExtensible) return false;
            wave->format.channels = read16(chunk + 10);
            wave->format.rate = read32(chunk + 12);
            wave->format.blockAlign = read16(chunk + 20);
            wave->format.bits = read16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || wave->format.blockAlign == 0) return false;
            wave->samples = image + body;
            // Keeps whole sample frames only: 10 available bytes with a blockAlign of 4 give 8.
            wave->bytes = uint32_t(available - available % wave->format.blockAlign);
            return wave->bytes > 0;
        }
        // Chunks are padded to even length: a 17-byte body at 20 puts the next chunk at 38.
        at = body + length + (length & 1);
    }
    return false;
}

void stopLocked(PlaySoundState& state) {
    ReleaseSoundBuffer(state.sound);
    state.sound = nullptr;
}

}  // namespace

BOOL PlaySoundMemory(const void* image, size_t size, DWORD flags) {
    PlaySoundState& state = player();
    std::lock_guard lock(state.mutex);
    // Comes before the checks, so even a call that then fails has stopped the old sound.
    stopLocked(state);
    if (!image || (flags & SND_PURGE)) return 1;
    if (!(flags & SND_MEMORY)) return 0;
    WaveData wave;
    if (!parseWave(static_cast<const uint8_t*>(image), size, &wave)) return 0;
    if (!state.device) state.device = CreateSoundDevice();
    SoundBuffer* sound = CreateSoundBuffer(state.device, wave.format, wave.bytes);
    if (!sound) return 0;
    if (!WriteSoundBuffer(sound, 0, wave.samples, wave.bytes) || !PlaySoundBuffer(sound, false)) {
        ReleaseSoundBuffer(sound);
        return 0;
    }
    // Stored only once playing; on the failure path above, the buffer is released and the state
    // stays empty.
    state.sound = sound;
    return 1;
}

bool IsPlaySoundPlaying() {
    PlaySoundState& state = player();
    std::lock_guard lock(state.mutex);
    return state.sound && IsSoundBufferPlaying(state.sound);
}

}  // namespace platform
