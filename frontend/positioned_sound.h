#pragma once
// Sound buffers and the ten 3-D sound slots: positioned sounds played from
// wave images, heard from a listener whose distance and roll-off factors
// set how they fade and where they sit between left and right. Calls run on
// the calling thread.
#include <cstdint>

#include "platform/sound_buffers.h"

class ZYNAmp;

extern "C" {

// Opens the sound device and its primary buffer and starts it; 1 ok, 0 failure.
int32_t ZYNInitDirectSound(void);
// The primary buffer's listener with the kernel's distance and roll-off
// factors, kept in the state; null without a primary buffer.
platform::SoundListener* ZYNInit3DListener(void);
// A silent buffer of size bytes of PCM (2 channels when stereo), also stored
// in *out; null on failure.
platform::SoundBuffer* ZYNCreateSoundBuffer(platform::SoundBuffer** out, uint32_t size, uint32_t rate, uint16_t bits,
                                            uint16_t blockAlign, int32_t stereo);
// A buffer holding the samples of a RIFF wave image of size bytes; null for
// an image shorter than a wave header, without "data", or of a format that
// can't be played.
platform::SoundBuffer* ZYNLoadSoundBuffer(const void* image, uint32_t size);
// Copies size bytes into the buffer at its write position (the offset is not
// used); 1 ok, 0 when they do not fit.
int32_t ZYNFillSoundBuffer(platform::SoundBuffer* buffer, const void* data, uint32_t size, uint32_t offset);
// ZYNLoadSoundBuffer with the 3-D maximum distance set (deferred).
platform::SoundBuffer* ZYNCreate3DSoundBuffer(const void* image, uint32_t size);
void ZYNSetSoundPosition(platform::SoundBuffer* buffer, float x, float y, float z);
// 1 while the buffer plays, and for a null buffer.
int32_t ZYNIsSoundPlaying(platform::SoundBuffer* buffer);
void ZYNRestoreSoundBuffer(platform::SoundBuffer* buffer);
void ZYNRestoreSoundSlots(void);
void ZYNStartSoundBuffer(platform::SoundBuffer* buffer);
void ZYNReleaseSoundBuffer(platform::SoundBuffer* buffer);
void ZYNReleaseListener(void);
void ZYNCommitSound3D(void);
// Plays a wave image at (x, y, 20) in the first free slot; the slot's number
// 1 to 10, or 0 when nothing could be played.
int32_t ZYNPlay3DSound(const void* image, uint32_t size, int32_t x, int32_t y);
// Forgets the ten slots without releasing their buffers.
void ZYNClearSoundSlots(void);
// Releases every slot and the listener; 0 without a device and primary buffer.
int32_t ZYNReleaseSoundBuffers(void);
// The same, after each playing slot has finished (checked every second).
int32_t ZYNAAPlayCleanupWait(void);
// Deletes the stream player, then releases the primary buffer and the device.
void ZYNDSShutdown(void);

}  // extern "C"

constexpr int32_t kSoundSlotCount = 10;
constexpr float kListenerDistanceFactor = 0.0208f;
constexpr float kListenerRolloffFactor = 0.0125f;
constexpr float kSoundMaxDistance = 100000.0f;
constexpr float kSoundHeight = 20.0f;

// The ten 3-D sound slots (null: free); cleared before anything else at start.
extern platform::SoundBuffer* g_SoundSlots[kSoundSlotCount];

struct PositionedSoundState {
    platform::SoundDevice* directSound = nullptr;
    platform::SoundBuffer* primaryBuffer = nullptr;
    platform::SoundListener* listener = nullptr;
    // The compressed-audio stream player, when one was made.
    ZYNAmp* streamPlayer = nullptr;
};

extern PositionedSoundState g_PositionedSound;

// Releases everything and forgets it (tests).
void resetPositionedSoundState();
