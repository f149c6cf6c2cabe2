#pragma once
// The machine's audio output: one stream of 44100 Hz stereo 16-bit frames
// mixed from everything that sounds (samples, sound buffers, MIDI music).
// With the SDL back end it goes to SDL's audio device. Headless, with
// MORROWFEN_AUDIO=silent, or when SDL finds no device, a silent device takes
// the frames at the same pace instead, so pieces end and notify on time.
#include <cstdint>
#include <vector>

namespace platform {

constexpr int32_t kAudioRate = 44100;

// Opens the output when it is not open yet; false when none can be opened.
bool OpenAudioOutput();

namespace test {

// With a manual clock the silent device stands still: frames are mixed only
// by AdvanceAudio, and kept for TakeAudioOutput. Turning it off closes the
// output; the next use opens it again.
void SetManualAudioClock(bool manual);
// Mixes the next frames now, on the calling thread (manual clock only), and
// then posts the window messages the mix produced.
void AdvanceAudio(int32_t frames);
// The frames mixed by AdvanceAudio since the last call, left and right
// interleaved; at most the latest 30 seconds are kept.
std::vector<int16_t> TakeAudioOutput();

}  // namespace test

}  // namespace platform
