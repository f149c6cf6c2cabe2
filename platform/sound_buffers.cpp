// Sound buffers and their mix: every playing buffer is resampled to the
// output rate and added with its left and right gains.
#include "platform/sound_buffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/audio_output.h"

namespace platform {

// Keeps the list of live sound buffers and adds the playing ones to the output's mix. Setters
// store placement, volume and listener factors and recompute the affected fixed-point gains, so
// that the mixer only has to multiply. Deferred settings wait in pending fields until
// CommitDeferredSettings. The public calls change this state under the audio mutex. Primary
// buffers are never in the list: they only carry the listener.
struct SoundDevice {};

struct SoundListener {
    float distanceFactor = 1.0f;
    float rolloffFactor = 1.0f;
    bool pending = false;
    float pendingDistanceFactor = 1.0f;
    float pendingRolloffFactor = 1.0f;
    // Where the listener stands and which way it faces (front, then top).
    float position[3] = {0, 0, 0};
    // Facing +z with +y up puts the listener's right at +x: top x front is (0, 1, 0) x (0, 0, 1) =
    // (1, 0, 0).
    float orientation[6] = {0, 0, 1, 0, 1, 0};
    bool pendingPlace = false;
    float pendingPosition[3] = {0, 0, 0};
    float pendingOrientation[6] = {0, 0, 1, 0, 1, 0};
};

struct SoundBuffer {
    bool primary = false;
    SoundListener* listener = nullptr;  // primary buffers only

    PcmFormat format;
    std::vector<uint8_t> data;
    uint32_t frames = 0;
    // The whole frame is in the high half and the fraction in the low one, so frame 1.5 is
    // 0x180000000.
    uint64_t position = 0;  // frames, 32.32 fixed point
    uint64_t step = 0;      // source frames per output frame, 32.32
    bool playing = false;
    bool looping = false;

    float x = 0, y = 0, z = 0;
    float maxDistance = 1e9f;
    bool pendingPosition = false;
    float pendingX = 0, pendingY = 0, pendingZ = 0;
    bool pendingMaxDistance = false;
    float pendingMax = 0;
    int32_t volume = 0;          // hundredths of a decibel, 0 full
    int32_t gainLeft = 1 << 12;  // 4.12 fixed point
    int32_t gainRight = 1 << 12;

    std::vector<uint32_t> notifyPositions;
    bool notifyAtStop = false;
    SoundNotify notify = nullptr;
    void* notifyContext = nullptr;
};

namespace {

constexpr int32_t kGainOne = 1 << 12;
constexpr int32_t kQuietestVolume = -10000;
constexpr uint32_t kLowestRate = 1000;
constexpr uint32_t kHighestRate = 200000;

class SoundSystem final : public AudioSource {
public:
    std::vector<SoundBuffer*> buffers;
    SoundListener* listener = nullptr;
    bool registered = false;

    void mix(int32_t* mix, int32_t count) override;
};

// Mixed until the process ends, so it is never destroyed.
SoundSystem& sounds() {
    static auto* system = new SoundSystem;
    return *system;
}

uint32_t playByte(const SoundBuffer& b) { return uint32_t(b.position >> 32) * b.format.blockAlign; }

// Must run after a change to the buffer's place, volume or listener, with the audio mutex held,
// because the mixer reads the stored gains only. Without a listener a buffer is heard from the
// origin with both factors 1.
void updateGains(SoundBuffer& b, const SoundListener* listener) {
    const double distanceFactor = listener ? listener->distanceFactor : 1.0;
    const double rolloffFactor = listener ? listener->rolloffFactor : 1.0;
    const float* at = listener ? listener->position : nullptr;
    const double dx = double(b.x) - (at ? at[0] : 0.0);
    const double dy = double(b.y) - (at ? at[1] : 0.0);
    const double dz = double(b.z) - (at ? at[2] : 0.0);
    // The listener's right is top x front; a degenerate orientation keeps +x.
    double rx = 1, ry = 0, rz = 0;
    if (listener) {
        const float* f = listener->orientation;
        const float* t = listener->orientation + 3;
        const double cx = double(t[1]) * f[2] - double(t[2]) * f[1];
        const double cy = double(t[2]) * f[0] - double(t[0]) * f[2];
        const double cz = double(t[0]) * f[1] - double(t[1]) * f[0];
        const double length = std::sqrt(cx * cx + cy * cy + cz * cz);
        if (std::isfinite(length) && length > 0) rx = cx / length, ry = cy / length, rz = cz / length;
    }
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double metres = std::min(distance, double(b.maxDistance)) * distanceFactor;
    // Hundredths of a decibel to amplitude: -600 gives 10^-0.3, about 0.5. The quietest, -10000,
    // gives 0.00001, which rounds to a stored gain of 0.
    const double level = std::pow(10.0, std::clamp(b.volume, kQuietestVolume, 0) / 2000.0);
    // Full level within one metre, then (1 / metres)^rolloff: at 4 metres a factor of 1 gives 0.25
    // and 2 gives 0.0625. A factor of 0 or below means no fading.
    double gain = (metres > 1.0 ? std::pow(1.0 / metres, std::max(0.0, rolloffFactor)) : 1.0) * level;
    // The cosine between the sound's direction and the listener's right: 1 at the right, -1 at the
    // left. A sound at the listener itself is centred.
    double pan = distance > 0 ? (dx * rx + dy * ry + dz * rz) / distance : 0.0;
    if (!std::isfinite(gain)) gain = 0.0;
    if (!std::isfinite(pan)) pan = 0.0;
    // Only the far side is turned down: at gain 1 and pan 0.5 the left is stored as 2048 and the
    // right stays at 4096.
    b.gainLeft = int32_t(std::lround(gain * std::min(1.0, 1.0 - pan) * kGainOne));
    b.gainRight = int32_t(std::lround(gain * std::min(1.0, 1.0 + pan) * kGainOne));
}

// Notifies only if the buffer was playing, so a second stop is silent. The position is left alone,
// and a later play goes on from there.
void stopBuffer(SoundBuffer& b) {
    const bool wasPlaying = b.playing;
    b.playing = false;
    if (wasPlaying && b.notifyAtStop && b.notify) b.notify(b.notifyContext);
}

inline int32_t sampleAt(const uint8_t* data, uint32_t index, std::integral_constant<int, 8>) {
    // Unsigned samples centre on 128 and are brought to the 16-bit scale: 0 becomes -32768, 128
    // becomes 0 and 255 becomes 32512.
    return (int32_t(data[index]) - 128) << 8;
}

inline int32_t sampleAt(const uint8_t* data, uint32_t index, std::integral_constant<int, 16>) {
    return int16_t(uint16_t(data[index * 2]) | uint16_t(data[index * 2 + 1]) << 8);
}

// The sample a fraction (of 65536) of the way from a to b.
inline int32_t between(int32_t a, int32_t b, int32_t fraction) {
    // The product needs 64 bits, as both the difference and the fraction can reach 65535.
    // Half-way, 32768, from 0 to 100 gives 50.
    return a + int32_t((int64_t(b - a) * fraction) >> 16);
}

// Adds count output frames of one buffer; returns how many frames it played
// before reaching the end of a buffer that does not loop.
template <int Bits, int Channels>
int32_t mixBuffer(SoundBuffer& b, int32_t* mix, int32_t count) {
    const std::integral_constant<int, Bits> bits;
    const uint8_t* data = b.data.data();
    const uint64_t end = uint64_t(b.frames) << 32;
    const uint64_t step = b.step;
    const int32_t gainLeft = b.gainLeft, gainRight = b.gainRight;
    // Needs at least one frame: with none, this would wrap round and the modulo below would divide
    // by zero. SoundSystem::mix skips such a buffer.
    const uint32_t last = b.frames - 1;
    uint64_t position = b.position;
    int32_t i = 0;
    for (; i < count; ++i) {
        if (position >= end) {
            if (!b.looping) break;
            // A modulo, as one step can be longer than a very short buffer; it also keeps the
            // fraction, so the loop stays in time.
            position %= end;
        }
        const uint32_t index = uint32_t(position >> 32);
        // At the last frame a loop blends into frame 0; otherwise the last frame is repeated
        // rather than reading past the data.
        const uint32_t next = index < last ? index + 1 : (b.looping ? 0 : index);
        const int32_t fraction = int32_t((position >> 16) & 0xFFFF);
        int32_t left, right;
        if constexpr (Channels == 1) {
            const int32_t a = sampleAt(data, index, bits), c = sampleAt(data, next, bits);
            left = right = between(a, c, fraction);
        } else {
            const int32_t a0 = sampleAt(data, index * 2, bits), c0 = sampleAt(data, next * 2, bits);
            const int32_t a1 = sampleAt(data, index * 2 + 1, bits), c1 = sampleAt(data, next * 2 + 1, bits);
            left = between(a0, c0, fraction);
            right = between(a1, c1, fraction);
        }
        // Added to what earlier buffers left, without clipping, so the sum can go beyond 16 bits.
        mix[2 * i] += (left * gainLeft) >> 12;
        mix[2 * i + 1] += (right * gainRight) >> 12;
        position += step;
    }
    b.position = position;
    return i;
}

using MixFunction = int32_t (*)(SoundBuffer&, int32_t*, int32_t);

// Relies on validFormat: bits other than 8 are taken as 16, and channels other than 1 as 2.
MixFunction mixFunctionFor(const PcmFormat& format) {
    if (format.bits == 8) return format.channels == 1 ? mixBuffer<8, 1> : mixBuffer<8, 2>;
    return format.channels == 1 ? mixBuffer<16, 1> : mixBuffer<16, 2>;
}

// True when moving forward by advanced bytes from before reaches target.
bool passes(uint32_t before, uint64_t advanced, uint32_t target, uint32_t size) {
    if (advanced == 0) return false;
    // The way forward round the ring: with size 100, from 90 to 10 is 20 bytes. A target at the
    // starting point counts only after a full turn.
    const uint64_t distance = (uint64_t(target) + size - before) % size;
    return distance == 0 ? advanced >= size : distance <= advanced;
}

// Callbacks run inside the walk over the list, so they must not create or release buffers: a
// changed vector would invalidate the loop.
void SoundSystem::mix(int32_t* mix, int32_t count) {
    for (SoundBuffer* b : buffers) {
        if (!b->playing || b->frames == 0) continue;
        const uint32_t size = b->frames * b->format.blockAlign;
        const uint32_t before = playByte(*b);
        const int32_t played = mixFunctionFor(b->format)(*b, mix, count);
        const uint64_t advancedFrames = (uint64_t(played) * b->step) >> 32;
        // Capped at one turn, which already passes every target, so a listed position is reported
        // once per mix however often a short loop went round.
        const uint64_t advanced = std::min<uint64_t>(advancedFrames * b->format.blockAlign, size);
        // Falling short means that a buffer without looping ran out. One that ends exactly on the
        // last frame asked for is stopped at the next mix.
        if (played < count) {
            // Played to the end: the buffer stops and rewinds.
            b->position = 0;
            if (b->notify)
                for (uint32_t target : b->notifyPositions)
                    if (passes(before, uint64_t(size) - before, target, size)) b->notify(b->notifyContext);
            stopBuffer(*b);
            continue;
        }
        if (b->looping) b->position %= uint64_t(b->frames) << 32;
        if (!b->notify) continue;
        for (uint32_t target : b->notifyPositions)
            if (passes(before, advanced, target, size)) b->notify(b->notifyContext);
    }
}

bool validFormat(const PcmFormat& f) {
    // blockAlign has to agree with the other fields, 2 x 16 / 8 = 4 for 16-bit stereo, because
    // mixBuffer indexes without it.
    return (f.bits == 8 || f.bits == 16) && (f.channels == 1 || f.channels == 2) &&
           f.blockAlign == f.channels * f.bits / 8 && f.rate >= kLowestRate && f.rate <= kHighestRate;
}

// Compares pointers without reading through them; null and primary buffers give false. The caller
// holds the audio mutex, which guards the list.
bool isLive(const SoundBuffer* buffer) {
    const auto& all = sounds().buffers;
    return buffer && std::find(all.begin(), all.end(), buffer) != all.end();
}

}  // namespace

SoundDevice* CreateSoundDevice() {
    if (!OpenAudioOutput()) return nullptr;
    return new SoundDevice;
}

void ReleaseSoundDevice(SoundDevice* device) { delete device; }

SoundBuffer* CreatePrimarySoundBuffer(SoundDevice* device) {
    if (!device) return nullptr;
    auto* buffer = new SoundBuffer;
    buffer->primary = true;
    return buffer;
}

SoundBuffer* CreateSoundBuffer(SoundDevice* device, const PcmFormat& format, uint32_t bytes) {
    if (!device || !validFormat(format) || bytes == 0 || bytes > kLargestSoundBuffer) return nullptr;
    // A trailing part of a frame is dropped: 10 bytes of 4-byte frames make 2 frames, and the
    // buffer's size is then 8.
    const uint32_t frames = bytes / format.blockAlign;
    if (frames == 0) return nullptr;
    auto* buffer = new SoundBuffer;
    buffer->format = format;
    buffer->frames = frames;
    // Silence: 8-bit samples are unsigned.
    buffer->data.assign(size_t(frames) * format.blockAlign, format.bits == 8 ? 0x80 : 0);
    buffer->step = (uint64_t(format.rate) << 32) / uint64_t(kAudioRate);
    std::lock_guard lock(audioMutex());
    SoundSystem& system = sounds();
    updateGains(*buffer, system.listener);
    system.buffers.push_back(buffer);
    if (!system.registered) {
        addAudioSource(&system);
        system.registered = true;
    }
    return buffer;
}

void ReleaseSoundBuffer(SoundBuffer* buffer) {
    if (!buffer) return;
    std::lock_guard lock(audioMutex());
    SoundSystem& system = sounds();
    if (buffer->primary) {
        // The primary buffer owns its listener, so the system must forget it before it is deleted;
        // updateGains would otherwise read freed memory.
        if (system.listener == buffer->listener) system.listener = nullptr;
        delete buffer->listener;
        delete buffer;
        return;
    }
    if (!isLive(buffer)) return;
    // Stopped before it is removed, so a playing buffer still sends its stop notice.
    stopBuffer(*buffer);
    system.buffers.erase(std::remove(system.buffers.begin(), system.buffers.end(), buffer), system.buffers.end());
    delete buffer;
}

uint32_t SoundBufferSize(SoundBuffer* buffer) {
    std::lock_guard lock(audioMutex());
    return isLive(buffer) ? uint32_t(buffer->data.size()) : 0;
}

bool WriteSoundBuffer(SoundBuffer* buffer, uint32_t offset, const void* data, uint32_t bytes) {
    std::lock_guard lock(audioMutex());
    if (!isLive(buffer) || (!data && bytes > 0)) return false;
    const uint32_t size = uint32_t(buffer->data.size());
    if (offset >= size || bytes > size) return false;
    // A write that reaches the end goes on at the start: 30 bytes at offset 80 of 100 put 20 at
    // the end and 10 at the front.
    const uint32_t first = std::min(bytes, size - offset);
    std::memcpy(buffer->data.data() + offset, data, first);
    std::memcpy(buffer->data.data(), static_cast<const uint8_t*>(data) + first, bytes - first);
    return true;
}

bool PlaySoundBuffer(SoundBuffer* buffer, bool looping) {
    std::lock_guard lock(audioMutex());
    if (buffer && buffer->primary) return true;
    if (!isLive(buffer)) return false;
    // The position is kept, so this resumes after a stop and starts at 0 after the end; on a
    // playing buffer it only changes looping.
    buffer->looping = looping;
    buffer->playing = true;
    return true;
}

void StopSoundBuffer(SoundBuffer* buffer) {
    std::lock_guard lock(audioMutex());
    if (isLive(buffer)) stopBuffer(*buffer);
}

bool IsSoundBufferPlaying(SoundBuffer* buffer) {
    std::lock_guard lock(audioMutex());
    return isLive(buffer) && buffer->playing;
}

bool GetSoundBufferPosition(SoundBuffer* buffer, uint32_t* position) {
    std::lock_guard lock(audioMutex());
    if (!isLive(buffer) || !position) return false;
    *position = playByte(*buffer);
    return true;
}

bool SetSoundBufferPosition(SoundBuffer* buffer, uint32_t position) {
    std::lock_guard lock(audioMutex());
    if (!isLive(buffer) || position >= buffer->data.size()) return false;
    // Rounds down to a whole frame: byte 7 of 4-byte frames gives frame 1, which is byte 4.
    buffer->position = uint64_t(position / buffer->format.blockAlign) << 32;
    return true;
}

bool SetSoundBufferNotifications(SoundBuffer* buffer, const uint32_t* positions, int32_t count, SoundNotify notify,
                                 void* context) {
    std::lock_guard lock(audioMutex());
    if (!isLive(buffer) || count < 0 || (count > 0 && !positions)) return false;
    buffer->notifyPositions.clear();
    buffer->notifyAtStop = false;
    for (int32_t i = 0; i < count; ++i) {
        if (positions[i] == kNotifyAtStop)
            buffer->notifyAtStop = true;
        else if (positions[i] < buffer->data.size())
            buffer->notifyPositions.push_back(positions[i]);
        else
            return false;
    }
    buffer->notify = notify;
    buffer->notifyContext = context;
    return true;
}

SoundListener* GetSoundListener(SoundBuffer* primary) {
    if (!primary || !primary->primary) return nullptr;
    std::lock_guard lock(audioMutex());
    if (!primary->listener) primary->listener = new SoundListener;
    sounds().listener = primary->listener;
    return primary->listener;
}

void SetListenerFactors(SoundListener* listener, float distanceFactor, float rolloffFactor, bool deferred) {
    if (!listener) return;
    std::lock_guard lock(audioMutex());
    // Written for an immediate call too, which so replaces a deferred pair still waiting.
    listener->pendingDistanceFactor = distanceFactor;
    listener->pendingRolloffFactor = rolloffFactor;
    listener->pending = true;
    if (deferred) return;
    listener->distanceFactor = distanceFactor;
    listener->rolloffFactor = rolloffFactor;
    listener->pending = false;
    SoundSystem& system = sounds();
    // The factors touch every buffer; the gains follow the system's listener, which need not be
    // the one just changed.
    for (SoundBuffer* b : system.buffers) updateGains(*b, system.listener);
}

void SetSoundBuffer3DPosition(SoundBuffer* buffer, float x, float y, float z, bool deferred) {
    std::lock_guard lock(audioMutex());
    if (!isLive(buffer)) return;
    if (deferred) {
        buffer->pendingPosition = true;
        buffer->pendingX = x, buffer->pendingY = y, buffer->pendingZ = z;
        return;
    }
    buffer->x = x, buffer->y = y, buffer->z = z;
    updateGains(*buffer, sounds().listener);
}

void SetSoundBufferMaxDistance(SoundBuffer* buffer, float distance, bool deferred) {
    std::lock_guard lock(audioMutex());
    if (!isLive(buffer)) return;
    if (deferred) {
        buffer->pendingMaxDistance = true;
        buffer->pendingMax = distance;
        return;
    }
    buffer->maxDistance = distance;
    updateGains(*buffer, sounds().listener);
}

void CommitDeferredSettings(SoundListener* listener) {
    if (!listener) return;
    std::lock_guard lock(audioMutex());
    if (listener->pending) {
        listener->distanceFactor = listener->pendingDistanceFactor;
        listener->rolloffFactor = listener->pendingRolloffFactor;
        listener->pending = false;
    }
    if (listener->pendingPlace) {
        std::copy(std::begin(listener->pendingPosition), std::end(listener->pendingPosition), listener->position);
        std::copy(std::begin(listener->pendingOrientation), std::end(listener->pendingOrientation),
                  listener->orientation);
        listener->pendingPlace = false;
    }
    SoundSystem& system = sounds();
    // Takes up the deferred changes of every buffer, whichever listener was passed, and recomputes
    // all gains, as the listener may have moved.
    for (SoundBuffer* b : system.buffers) {
        if (b->pendingPosition) b->x = b->pendingX, b->y = b->pendingY, b->z = b->pendingZ;
        if (b->pendingMaxDistance) b->maxDistance = b->pendingMax;
        b->pendingPosition = b->pendingMaxDistance = false;
        updateGains(*b, system.listener);
    }
}

void SetListenerPlacement(SoundListener* listener, const float position[3], const float orientation[6],
                          bool deferred) {
    if (!listener) return;
    std::lock_guard lock(audioMutex());
    // A null leaves that half as last given, so an immediate call also applies the other half if
    // it was deferred.
    if (position) std::copy(position, position + 3, listener->pendingPosition);
    if (orientation) std::copy(orientation, orientation + 6, listener->pendingOrientation);
    listener->pendingPlace = true;
    if (deferred) return;
    std::copy(std::begin(listener->pendingPosition), std::end(listener->pendingPosition), listener->position);
    std::copy(std::begin(listener->pendingOrientation), std::end(listener->pendingOrientation), listener->orientation);
    listener->pendingPlace = false;
    SoundSystem& system = sounds();
    for (SoundBuffer* b : system.buffers) updateGains(*b, system.listener);
}

void SetSoundBufferVolume(SoundBuffer* buffer, int32_t volume) {
    std::lock_guard lock(audioMutex());
    if (!isLive(buffer)) return;
    buffer->volume = std::clamp(volume, kQuietestVolume, 0);
    updateGains(*buffer, sounds().listener);
}

void GetSoundBufferGains(SoundBuffer* buffer, float* left, float* right) {
    std::lock_guard lock(audioMutex());
    const bool live = isLive(buffer);
    // A stored 2048 reads as 0.5; a buffer that isn't live reads as silent.
    if (left) *left = live ? float(buffer->gainLeft) / kGainOne : 0.0f;
    if (right) *right = live ? float(buffer->gainRight) / kGainOne : 0.0f;
}

}  // namespace platform
