// The area music of the sound manager: a MIDI piece for each kind of area,
// opened and looped by the UI thread on the game thread's posted requests.
#include <cstdio>

#include "frontend/music_messages.h"
#include "frontend/sound.h"
#include "game/core/preferences.h"
#include "game/core/sound_cache.h"

const char* SoundCache::areaPiece(uint16_t area) {
    static constexpr const char* kPieces[] = {"town", "dungeon", "fight", "forest"};
    return area >= 1 && area <= 4 ? kPieces[area - 1] : nullptr;
}

void SoundCache::playAreaMusic(bool on, uint16_t area) {
    LocalPreferences& preferences = g_Preferences.record;
    if (!on) {
        music = 0;
        ZYNSoundStop(kSoundMusic);
        preferences.musicVolume = 0;
        return;
    }
    music = kSoundOn;
    preferences.musicVolume = int16_t(kSoundOn);
    startPiece(area);
}

void SoundCache::startAreaMusic(uint16_t area) { startPiece(area); }

void SoundCache::stopAll() {
    ZYNSoundStop(kSoundMusic);
    if (flags != 0) ZYNSoundStop(kSoundSamples);
}

void SoundCache::startPiece(uint16_t area) {
    const char* piece = areaPiece(area);
    if (!piece || music == 0 || !musicOutput) return;
    // A stop is posted only while the kernel reports a piece open, and it
    // still does until the UI thread has taken the first stop: then a second
    // one follows, which finds nothing left to stop.
    ZYNSoundStop(kSoundMusic);
    ZYNSoundStop(kSoundMusic);
    char command[kSoundTextSize];
    std::snprintf(command, sizeof command, "open \"%s%s.mid\" alias mus", kMusicDirectory, piece);
    // The loop travels with the play request, behind any stop posted above.
    ZYNPostMusicPlay(command, true);
}
