/*
 * Opens the sound device and plays wave images through ten slots, placed relative to one listener.
 * ZYNInitDirectSound has to set up the device and primary buffer before a slot can play;
 * ZYNPlay3DSound fetches the listener when none is kept. Distance and position changes to buffers
 * are deferred until a commit. Slots have to be released before ZYNDSShutdown, because
 * ZYNReleaseSoundBuffers does nothing once the device is gone.
 */
#include "frontend/positioned_sound.h"

#include "frontend/amp_player.h"
#include "frontend/wave_image.h"
#include "platform/platform.h"

using namespace platform;

SoundBuffer* g_SoundSlots[kSoundSlotCount] = {};
PositionedSoundState g_PositionedSound;

namespace {

constexpr DWORD kCleanupPollMs = 1000;

bool deviceReady() { return g_PositionedSound.directSound && g_PositionedSound.primaryBuffer; }

void releaseSlots(bool waitForEach) {
    for (SoundBuffer*& slot : g_SoundSlots) {
        if (!slot) continue;
        // Blocks the calling thread: a sound with 2.5 seconds left is polled at about 0, 1, 2 and
        // 3 seconds and released after the last poll.
        if (waitForEach)
            while (IsSoundBufferPlaying(slot)) Sleep(kCleanupPollMs);
        ReleaseSoundBuffer(slot);
        slot = nullptr;
    }
    ZYNReleaseListener();
}

}  // namespace

extern "C" {

int32_t ZYNInitDirectSound(void) {
    if (deviceReady()) return 1;
    SoundDevice* device = CreateSoundDevice();
    if (!device) return 0;
    SoundBuffer* primary = CreatePrimarySoundBuffer(device);
    if (!primary) {
        ReleaseSoundDevice(device);
        return 0;
    }
    // Stored only once both exist, so a failed creation leaves the state empty and the call can be
    // repeated.
    g_PositionedSound.directSound = device;
    g_PositionedSound.primaryBuffer = primary;
    return PlaySoundBuffer(primary, true) ? 1 : 0;
}

SoundListener* ZYNInit3DListener(void) {
    SoundListener* listener = GetSoundListener(g_PositionedSound.primaryBuffer);
    if (listener) SetListenerFactors(listener, kListenerDistanceFactor, kListenerRolloffFactor, false);
    g_PositionedSound.listener = listener;
    return listener;
}

SoundBuffer* ZYNCreateSoundBuffer(SoundBuffer** out, uint32_t size, uint32_t rate, uint16_t bits, uint16_t blockAlign,
                                  int32_t stereo) {
    PcmFormat format;
    format.rate = rate;
    format.channels = stereo ? 2 : 1;
    format.bits = bits;
    format.blockAlign = blockAlign;
    SoundBuffer* buffer = CreateSoundBuffer(g_PositionedSound.directSound, format, size);
    if (out) *out = buffer;
    return buffer;
}

SoundBuffer* ZYNLoadSoundBuffer(const void* image, uint32_t size) {
    WaveLayout wave;
    if (!findWaveData(static_cast<const uint8_t*>(image), size, &wave) || wave.dataSize == 0) return nullptr;
    SoundBuffer* buffer = nullptr;
    // A bit depth of 0 is taken as 8, and any channel count above 1 is passed on as stereo.
    if (!ZYNCreateSoundBuffer(&buffer, wave.dataSize, wave.rate, wave.bits ? wave.bits : 8, wave.blockAlign,
                              wave.channels > 1))
        return nullptr;
    const auto* samples = static_cast<const uint8_t*>(image) + wave.dataOffset;
    if (!WriteSoundBuffer(buffer, 0, samples, wave.dataSize)) {
        // The caller has not been given the buffer yet, so it would leak if it were not released
        // here.
        ReleaseSoundBuffer(buffer);
        return nullptr;
    }
    return buffer;
}

int32_t ZYNFillSoundBuffer(SoundBuffer* buffer, const void* data, uint32_t size, uint32_t) {
    uint32_t position = 0;
    if (!GetSoundBufferPosition(buffer, &position)) return 0;
    return WriteSoundBuffer(buffer, position, data, size) ? 1 : 0;
}

SoundBuffer* ZYNCreate3DSoundBuffer(const void* image, uint32_t size) {
    SoundBuffer* buffer = ZYNLoadSoundBuffer(image, size);
    // The distance waits for ZYNCommitSound3D or for the commit inside the next ZYNPlay3DSound.
    if (buffer) SetSoundBufferMaxDistance(buffer, kSoundMaxDistance, true);
    return buffer;
}

void ZYNSetSoundPosition(SoundBuffer* buffer, float x, float y, float z) {
    SetSoundBuffer3DPosition(buffer, x, y, z, true);
}

// Null counts as playing, so this can't tell whether a slot is free; ZYNPlay3DSound tests the
// pointer first.
int32_t ZYNIsSoundPlaying(SoundBuffer* buffer) { return !buffer || IsSoundBufferPlaying(buffer) ? 1 : 0; }

// Buffers of the mixer are never lost, so there is nothing to restore.
void ZYNRestoreSoundBuffer(SoundBuffer*) {}

void ZYNRestoreSoundSlots(void) {
    for (SoundBuffer* slot : g_SoundSlots)
        if (slot) ZYNRestoreSoundBuffer(slot);
}

void ZYNStartSoundBuffer(SoundBuffer* buffer) { PlaySoundBuffer(buffer, false); }

// Leaves g_SoundSlots as it is, so a buffer held in a slot must go through ZYNReleaseSoundBuffers
// instead, or the slot would keep a dead pointer.
void ZYNReleaseSoundBuffer(SoundBuffer* buffer) { ReleaseSoundBuffer(buffer); }

// The listener belongs to the primary buffer, which frees it.
void ZYNReleaseListener(void) { g_PositionedSound.listener = nullptr; }

void ZYNCommitSound3D(void) { CommitDeferredSettings(g_PositionedSound.listener); }

int32_t ZYNPlay3DSound(const void* image, uint32_t size, int32_t x, int32_t y) {
    if (!deviceReady()) return 0;
    if (!g_PositionedSound.listener && !ZYNInit3DListener()) return 0;
    int32_t slot = 0;
    while (slot < kSoundSlotCount && g_SoundSlots[slot] && IsSoundBufferPlaying(g_SoundSlots[slot])) ++slot;
    // With all ten slots still playing the new sound is refused; none is cut short to make room.
    if (slot == kSoundSlotCount) return 0;
    // An ended sound keeps its buffer until its slot is reused or released. If slots 0 and 1 play
    // and slot 2 has ended, slot 2's buffer is replaced and 3 is returned.
    ReleaseSoundBuffer(g_SoundSlots[slot]);
    // Stored before the null check, so a failed load leaves the slot empty rather than pointing at
    // the buffer just released.
    g_SoundSlots[slot] = ZYNLoadSoundBuffer(image, size);
    SoundBuffer* buffer = g_SoundSlots[slot];
    if (!buffer) return 0;
    SetSoundBufferMaxDistance(buffer, kSoundMaxDistance, true);
    SetSoundBuffer3DPosition(buffer, float(x), float(y), kSoundHeight, true);
    // Committed before the start, so the sound is in its place from the beginning.
    CommitDeferredSettings(g_PositionedSound.listener);
    PlaySoundBuffer(buffer, false);
    return slot + 1;
}

void ZYNClearSoundSlots(void) {
    for (SoundBuffer*& slot : g_SoundSlots) slot = nullptr;
}

int32_t ZYNReleaseSoundBuffers(void) {
    if (!deviceReady()) return 0;
    releaseSlots(false);
    return 1;
}

int32_t ZYNAAPlayCleanupWait(void) {
    if (!deviceReady()) return 0;
    releaseSlots(true);
    return 1;
}

void ZYNDSShutdown(void) {
    delete g_PositionedSound.streamPlayer;
    g_PositionedSound.streamPlayer = nullptr;
    // The primary buffer was created from the device, so it is released first.
    ReleaseSoundBuffer(g_PositionedSound.primaryBuffer);
    ReleaseSoundDevice(g_PositionedSound.directSound);
    g_PositionedSound.primaryBuffer = nullptr;
    g_PositionedSound.directSound = nullptr;
    g_PositionedSound.listener = nullptr;
}

}  // extern "C"

void resetPositionedSoundState() {
    // Unlike ZYNReleaseSoundBuffers this works without an open device, and it has to come before
    // the shutdown below, which does not touch the slots.
    for (SoundBuffer*& slot : g_SoundSlots) {
        ReleaseSoundBuffer(slot);
        slot = nullptr;
    }
    ZYNDSShutdown();
}
