#pragma once
// The creator build's additions to the kernel's sound: buffers loaded from
// wave files, positioned sounds played from files into the ten 3-D slots,
// and mp3 music through the kernel's stream player.
#include <cstdint>

#include "platform/sound_buffers.h"

namespace platform {
struct FileStream;
}

extern "C" {

// A buffer holding the samples of the wave file at path; null when the file
// can't be opened, is shorter than a wave header, has no "data" chunk (any
// case) or a format that can't be played. A data size beyond the end of the
// file is cut to what the file holds.
platform::SoundBuffer* ZYNLoadWaveFile(const char* path);
// Fills the whole buffer from the file's current position; 1 ok, 0 when the
// file ends first or the buffer takes no data.
int32_t ReadSoundData(platform::SoundBuffer* buffer, platform::FileStream* file, uint32_t size, uint32_t offset);
// ZYNLoadWaveFile with the 3-D maximum distance set (deferred); the second
// argument is not read.
platform::SoundBuffer* ZYNCreate3DBufferFromFile(const char* path, void* unused);
// Plays the wave file at (x, y, z) once in the first free slot; the slot's
// number 1 to 10, or 0 when nothing could be played.
int32_t ZYNPlay3DSoundFile(const char* path, double x, double y, double z);
// The listener's place and facing, applied at ZYNCommitDeferredSettings.
void ZYNSetListenerPosition(platform::SoundListener* listener, double x, double y, double z);
void ZYNSetListenerOrientation(platform::SoundListener* listener, double frontX, double frontY, double frontZ,
                               double topX, double topY, double topZ);
void ZYNCommitDeferredSettings(platform::SoundListener* listener);
// The buffer's level in hundredths of a decibel (0 full, -10000 silent).
void ZYNSetEmitterVolume(platform::SoundBuffer* buffer, double volume);
// Operation 0 stops the buffer, 1 plays it from where it is, looping unless
// once is set. A null buffer does nothing.
void ZYNSoundBufferPlay(platform::SoundBuffer* buffer, int32_t operation, int32_t once);
void ZYNRestoreSoundBuffers(void);
// Lets go of a buffer the sound calls handed out (the only objects they
// give); null is ignored.
void ZYNReleaseInterface(platform::SoundBuffer* buffer);
int32_t ZYNInitSound(void);
// Names a sound service failure for the kernel log, which this build does
// not keep.
void ZYNLogDSError(int32_t code);
platform::SoundDevice* ZYNGetDirectSound(void);
// With a name: plays "Music/<name>.mp3" over and over, making the stream
// player on first use; 1 when it started. A name holding a folder separator
// or ".." is refused. With null: stops the player; 1 when there was one.
int32_t ZYNPlayMusicStream(const char* name);
// 1 while the stream player plays; 0 without one.
int32_t ZYNAmpIsPlaying(void);
// The stream player's level for the buffers it makes next (0 silent, 255
// full); 0 without a player, else its result.
int32_t ZYNAmpSetVolume(uint8_t volume);

}  // extern "C"
