#pragma once
// Sound buffers in the manner of the positioned-sound service the kernel was
// written against: a device object, a primary buffer with its 3-D listener,
// and secondary buffers of PCM that play once or looping, with a play
// cursor, position notifications and a 3-D position. The listener's distance
// and roll-off factors turn a position into attenuation and pan. Every call
// may come from any thread.
#include <cstdint>

namespace platform {

struct SoundDevice;
struct SoundBuffer;
struct SoundListener;

struct PcmFormat {
    uint32_t rate = 0;
    uint16_t channels = 0;    // 1 or 2
    uint16_t bits = 0;        // 8 (unsigned) or 16 (signed)
    uint16_t blockAlign = 0;  // channels x bits / 8
};

// The largest buffer the service makes, in bytes.
constexpr uint32_t kLargestSoundBuffer = 0x0FFFFFFF;

// Opens the audio output; null when there is none.
SoundDevice* CreateSoundDevice();
void ReleaseSoundDevice(SoundDevice* device);

// The device's primary buffer: it stands for the output itself and owns the
// listener; it holds no data of its own.
SoundBuffer* CreatePrimarySoundBuffer(SoundDevice* device);
// A silent buffer of bytes of PCM; null for a format other than 8- or
// 16-bit PCM of one or two channels at 1000 to 200000 Hz, or a size of 0 or
// above kLargestSoundBuffer.
SoundBuffer* CreateSoundBuffer(SoundDevice* device, const PcmFormat& format, uint32_t bytes);
// Stops and frees the buffer (a primary buffer also frees its listener).
void ReleaseSoundBuffer(SoundBuffer* buffer);

uint32_t SoundBufferSize(SoundBuffer* buffer);
// Copies bytes into the buffer from offset on, wrapping at its end; false
// when the offset or the count is larger than the buffer.
bool WriteSoundBuffer(SoundBuffer* buffer, uint32_t offset, const void* data, uint32_t bytes);
// Plays from the current position, once or looping. A buffer that played to
// its end by itself stops with its position back at 0.
bool PlaySoundBuffer(SoundBuffer* buffer, bool looping);
void StopSoundBuffer(SoundBuffer* buffer);
bool IsSoundBufferPlaying(SoundBuffer* buffer);
// The play position in bytes; data may be written anywhere else.
bool GetSoundBufferPosition(SoundBuffer* buffer, uint32_t* playByte);
bool SetSoundBufferPosition(SoundBuffer* buffer, uint32_t playByte);

// Calls notify(context) on the audio thread whenever playing passes one of
// the byte positions, and, for kNotifyAtStop, whenever the buffer stops. The
// call must be short and must not use these services.
using SoundNotify = void (*)(void* context);
constexpr uint32_t kNotifyAtStop = 0xFFFFFFFF;
bool SetSoundBufferNotifications(SoundBuffer* buffer, const uint32_t* positions, int32_t count, SoundNotify notify,
                                 void* context);

// 3-D placement: the listener sits at the origin facing +z with +y up, +x
// on its right. Distances are multiplied by the distance factor (metres per
// unit); each doubling of the distance beyond one metre lowers the level by
// 6 dB times the roll-off factor; distances beyond a buffer's maximum count
// as the maximum. Deferred settings take effect at CommitDeferredSettings.
SoundListener* GetSoundListener(SoundBuffer* primary);
void SetListenerFactors(SoundListener* listener, float distanceFactor, float rolloffFactor, bool deferred);
void SetSoundBuffer3DPosition(SoundBuffer* buffer, float x, float y, float z, bool deferred);
void SetSoundBufferMaxDistance(SoundBuffer* buffer, float distance, bool deferred);
void CommitDeferredSettings(SoundListener* listener);
// Moves and turns the listener (null leaves that part as it is); the
// orientation is the front vector, then the top vector. The right ear is on
// top x front; a degenerate pair keeps +x on the right.
void SetListenerPlacement(SoundListener* listener, const float position[3], const float orientation[6],
                          bool deferred);
// A buffer's level in hundredths of a decibel: 0 full, -10000 silent
// (values outside are held to that range).
void SetSoundBufferVolume(SoundBuffer* buffer, int32_t volume);

// The gains a buffer plays with now, 1.0 for full level.
void GetSoundBufferGains(SoundBuffer* buffer, float* left, float* right);

}  // namespace platform
