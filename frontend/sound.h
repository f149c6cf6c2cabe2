#pragma once
// Sound samples, the ten 3-D sound slots and the area music.
#include <cstdint>

extern "C" {

// Stops every sound and the music and lets go of the sound device.
void ZYNSoundKill();

}  // extern "C"

// The ten 3-D sound slots; cleared before anything else at start.
extern void* g_SoundSlots[10];
