#include "frontend/sound.h"

void* g_SoundSlots[10] = {};

extern "C" {

void ZYNSoundKill() {
    // No sample or piece is ever started yet, so there is nothing to stop.
}

}  // extern "C"
