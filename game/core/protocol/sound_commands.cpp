#include "game/core/protocol/sound_commands.h"

#include "game/core/archive_sections.h"
#include "game/core/preferences.h"
#include "game/core/sound_cache.h"

namespace {

// Where a sound effect comes from, as a side (negative: left) and a
// loudness, from its position; both 0 unless positional sound is on.
struct SoundPlacement {
    int32_t pan = 0;
    int32_t volume = 0;
};

SoundPlacement placeSound(const SoundFields& fields, bool positional) {
    if (!positional) return {};
    return {(fields.y - 7) * 5, (7 - fields.z) * 4};
}

void playSoundEffect(SoundCache& sounds, const SoundFields& fields) {
    const LocalPreferences& preferences = g_Preferences.record;
    if (preferences.soundVolume == 0) return;
    const SoundPlacement placement = placeSound(fields, preferences.positionalSound & 1);
    const int32_t section = GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "SNDS");
    sounds.play(fields.id, section, placement.pan, placement.volume);
}

}  // namespace

void installSoundCommands(CommandHandlers& handlers, HalvrenGameState& game, SoundCache& sounds) {
    HalvrenGameState* const g = &game;
    SoundCache* const s = &sounds;
    handlers.sound = [g, s](const SoundFields& fields) {
        if (fields.kind == 0) {
            playSoundEffect(*s, fields);
            return;
        }
        // The area is kept even while music is off, for when it is turned on.
        g->areaMusic = fields.id;
        if (g_Preferences.record.musicVolume != 0) s->startAreaMusic(fields.id);
    };
    g->hooks.stopSound = [s] { s->stopAll(); };
}
