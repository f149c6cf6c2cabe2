// The system beep: a short soft tone of our own, played on a sound buffer of
// its own so that it mixes over a sample the simple player is playing
// instead of cutting it off.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/audio_output.h"
#include "platform/internal.h"
#include "platform/sound_buffers.h"

namespace platform {
namespace {

constexpr int32_t kBeepFrames = kAudioRate * 120 / 1000;
constexpr double kBeepHertz = 880.0;
constexpr double kBeepLevel = 0.25 * 32767;
// Ramps at both ends, so the tone starts and stops without a click.
constexpr int32_t kFadeFrames = kAudioRate * 5 / 1000;

struct BeepState {
    std::mutex mutex;
    std::vector<UINT> calls;
    SoundDevice* device = nullptr;
    SoundBuffer* tone = nullptr;  // made at the first beep, kept for the process
};

BeepState& beeps() {
    static auto* state = new BeepState;
    return *state;
}

std::vector<uint8_t> makeTone() {
    std::vector<uint8_t> bytes(size_t(kBeepFrames) * 2);
    for (int32_t i = 0; i < kBeepFrames; ++i) {
        const int32_t fromEdge = std::min(i, kBeepFrames - 1 - i);
        const double fade = fromEdge < kFadeFrames ? double(fromEdge) / kFadeFrames : 1.0;
        const double phase = 2 * std::numbers::pi * kBeepHertz * i / kAudioRate;
        const auto sample = int16_t(std::lround(kBeepLevel * fade * std::sin(phase)));
        bytes[size_t(i) * 2] = uint8_t(uint16_t(sample) & 0xFF);
        bytes[size_t(i) * 2 + 1] = uint8_t(uint16_t(sample) >> 8);
    }
    return bytes;
}

bool makeToneLocked(BeepState& state) {
    if (state.tone) return true;
    if (!state.device) state.device = CreateSoundDevice();
    const PcmFormat format{uint32_t(kAudioRate), 1, 16, 2};
    const std::vector<uint8_t> bytes = makeTone();
    SoundBuffer* tone = CreateSoundBuffer(state.device, format, uint32_t(bytes.size()));
    if (!tone) return false;
    if (!WriteSoundBuffer(tone, 0, bytes.data(), uint32_t(bytes.size()))) {
        ReleaseSoundBuffer(tone);
        return false;
    }
    state.tone = tone;
    return true;
}

}  // namespace

// Every type sounds the same beep; a beep during a beep starts it again.
BOOL MessageBeep(UINT type) {
    BeepState& state = beeps();
    std::lock_guard lock(state.mutex);
    state.calls.push_back(type);
    if (!makeToneLocked(state)) return 0;
    StopSoundBuffer(state.tone);
    SetSoundBufferPosition(state.tone, 0);
    return PlaySoundBuffer(state.tone, false) ? 1 : 0;
}

void resetBeeps() {
    BeepState& state = beeps();
    std::lock_guard lock(state.mutex);
    state.calls.clear();
    // A beep left playing would sound into the next test's output.
    if (state.tone) StopSoundBuffer(state.tone);
}

namespace test {

std::vector<UINT> Beeps() {
    BeepState& state = beeps();
    std::lock_guard lock(state.mutex);
    return state.calls;
}

}  // namespace test

}  // namespace platform
