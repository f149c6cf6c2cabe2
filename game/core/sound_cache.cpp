/*
 * Plays numbered samples from memory, reading each from an archive when it is first asked for. A
 * request passes the flags and soundVolume gates in play, then findOrLoad returns a filled slot,
 * whose bytes go to the kernel. Restarting the kernel's sound through init opens those gates: it
 * sets soundVolume, and flags once the sample player has started.
 */
#include "game/core/sound_cache.h"

#include <algorithm>
#include <cstdlib>

#include "frontend/sound.h"
#include "game/core/preferences.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace {

// Reads item id of section into the slot; false (the slot left free) when
// the archive lacks it or it is empty.
bool loadInto(SoundSlot& slot, GwResourceFile* archive, uint16_t id, int32_t section, int32_t slotSection) {
    if (!archive || !archive->IsOpen() || section < 0) return false;
    const uint32_t size = archive->ItemSize(id, section);
    if (size == 0) return false;
    auto data = std::make_unique_for_overwrite<uint8_t[]>(size);
    // The bytes go into a local buffer first, so a short read leaves the slot as it was.
    if (archive->ReadItem(id, data.get(), size, section) != size) return false;
    slot = SoundSlot{std::move(data), slotSection, id, size};
    return true;
}

}  // namespace

SoundCache::SoundCache(int32_t mode) {
    init(mode);
    music = kSoundOn;
}

SoundCache::~SoundCache() {
    for (SoundSlot& slot : slots) slot = SoundSlot{};
    ZYNSoundKill();
}

void SoundCache::init(int32_t mode) {
    soundVolume = kSoundOn;
    ZYNSoundKill();
    // Music is started in either mode: it plays whether or not sound effects do.
    const int32_t started = ZYNSoundInit(kSoundMusic | ((mode & 1) ? kSoundSamples : 0));
    musicOutput = (started & kSoundMusic) != 0;
    ZYNSetMusicPath(kMusicDirectory);
    if ((mode & 1) && (started & kSoundSamples)) flags = kSystemSoundPlayer;
}

// Slots are matched by section and id alone; the archive is no part of the key. The pointer
// returned holds only until a later call gives that slot up.
const SoundSlot* SoundCache::findOrLoad(GwResourceFile* archive, uint16_t id, int32_t section) {
    for (const SoundSlot& slot : slots)
        if (!slot.isFree() && slot.section == section && slot.id == id) return &slot;

    auto free = std::find_if(slots.begin(), slots.end(), [](const SoundSlot& slot) { return slot.isFree(); });
    if (free == slots.end()) {
        // The remainder picks a slot from 0 to 99. It is emptied before the read, so it stays free
        // if both archives fail.
        free = slots.begin() + std::rand() % int(kSlotCount);
        *free = SoundSlot{};
    }
    if (loadInto(*free, archive, id, section, section)) return &*free;
    // The item is read from the 24-bit archive's own section but filed under the caller's, so the
    // next request with the same numbers finds it in memory.
    GwResourceFile* archive24 = g_Toolkit.resources24;
    if (archive24 && archive24->IsOpen() && loadInto(*free, archive24, id, archive24->FindSection("SNDS"), section))
        return &*free;
    return nullptr;
}

void SoundCache::play(uint16_t id, int32_t section, int32_t /*pan*/, int32_t /*volume*/) {
    if (flags == 0 || soundVolume == 0) return;
    const SoundSlot* slot = findOrLoad(g_Toolkit.gameResources, id, section);
    if (!slot) return;
    // The kernel plays at most its buffer's worth; the rest is cut off.
    ZYNSoundPlayBuffer(slot->data.get(), int32_t(std::min<uint32_t>(slot->size, kSampleBufferSize)));
}

// Switching off leaves flags alone and closes play through soundVolume; switching on runs init,
// which also gives a cache made without the sample player a chance to start it.
void SoundCache::setSoundEnabled(bool on) {
    LocalPreferences& preferences = g_Preferences.record;
    preferences.positionalSound = 0;
    if (!on) {
        preferences.soundVolume = 0;
        ZYNSoundStop(kSoundSamples);
        soundVolume = 0;
        return;
    }
    preferences.soundVolume = int16_t(kSoundOn);
    init(1);
}
