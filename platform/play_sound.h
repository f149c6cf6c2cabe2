#pragma once
// The system's simple sample player: one wave sound at a time, played from a
// RIFF "WAVE" image in memory. A new sound cuts the one before off.
#include <cstddef>

#include "platform/platform.h"

namespace platform {

constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_PURGE = 0x0040;

// With SND_MEMORY, plays the image of size bytes (which is copied, so it may
// change at once); the call never waits for the sound to end. A null image
// or SND_PURGE stops the sound that plays. False when the image is not an
// 8- or 16-bit PCM wave of one or two channels, or no output can be opened.
BOOL PlaySoundMemory(const void* image, size_t size, DWORD flags);
// True while a sound started by PlaySoundMemory still plays.
bool IsPlaySoundPlaying();

}  // namespace platform
