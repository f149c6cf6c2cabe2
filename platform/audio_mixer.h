#pragma once
// The mixer behind the audio output, as the layer's sound services see it;
// not seen above platform/.
#include <cstdint>
#include <mutex>

#include "platform/platform.h"

namespace platform {

// Something that sounds: adds its next frames into the mix.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Adds count stereo frames (left, right interleaved) into mix. Called
    // with audioMutex() held, on the thread that runs the output.
    virtual void mix(int32_t* mix, int32_t count) = 0;
};

// Held while a mix is in progress: hold it to change anything a source reads.
std::mutex& audioMutex();

// Sources stay registered until removed; the caller holds audioMutex().
void addAudioSource(AudioSource* source);
void removeAudioSource(AudioSource* source);

// Posts a window message once the current mix is done and audioMutex() is
// released, so a source never waits on a window's queue while mixing. The
// caller holds audioMutex().
void postAfterMix(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
