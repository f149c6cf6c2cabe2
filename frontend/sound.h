#pragma once
// Sound samples and the area music. The game thread never talks to the media
// control interface itself: it prepares the command that opens a piece and
// posts the kernel's music messages, and the window procedure sends the
// command strings on the UI thread. Samples play one at a time from a copy
// in the sample buffer; a new one cuts the one before off.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "frontend/positioned_sound.h"

extern "C" {

// Starts sound once (flags: bit 0 music, bit 1 samples); returns the new
// flags, or 0 when sound was already started.
int32_t ZYNSoundInit(int32_t flags);
// Stops every sound and the music, closes the sequencer and frees the
// sample buffer.
void ZYNSoundKill(void);
// Stops the music (bit 0, when a piece is open) and the sample (bit 1).
void ZYNSoundStop(int32_t flags);
// Plays the piece name + ".mid" from the music path on the UI thread,
// stopping an open piece first. 1 when asked for; 0 when the name is null,
// holds a double quote or makes a command too long.
int32_t ZYNSoundPlay(const char* name);
// Copies at most 100000 bytes of a wave image into the sample buffer and
// plays it without waiting. 1 when it plays; 0 without a sample buffer, for
// an image shorter than a wave header, or one that can't be played.
int32_t ZYNSoundPlayBuffer(const void* data, int32_t size);
// The folder prefix of the MIDI files; null empties it. A text that does not
// fit leaves it as it was.
void ZYNSetMusicPath(const char* path);
// The open command of the last piece asked for.
const char* ZYNGetMciCommand(void);

}  // extern "C"

constexpr int32_t kSoundMusic = 1;
constexpr int32_t kSoundSamples = 2;
constexpr size_t kSampleBufferSize = 100000;
constexpr size_t kSoundTextSize = 256;

// The open command of the piece that WM_KERNELMUSICPLAY plays.
extern char g_MciCommand[kSoundTextSize];

struct SoundState {
    // The game thread and the kernel's exit both reach the samples.
    std::mutex mutex;
    int32_t flags = 0;  // kSoundMusic, kSoundSamples; 0: not started
    char musicPath[kSoundTextSize] = {};
    char samplesPath[kSoundTextSize] = {};
    std::unique_ptr<uint8_t[]> sampleBuffer;
};

extern SoundState g_Sound;

// Stops the sample and forgets every sound setting (tests).
void resetSoundState();
