// The MIDI sequencer over FluidSynth: one synthesizer rendered by the audio
// output's mixer, one player per open piece, timed by the frames rendered so
// that a piece ends exactly when its last frame has been mixed.
#include "platform/midi_sequencer.h"

#include <fluidsynth.h>

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/audio_mixer.h"
#include "platform/audio_output.h"
#include "platform/mci.h"

namespace platform {

struct MidiPiece {
    std::vector<uint8_t> file;
    fluid_player_t* player = nullptr;
    bool playing = false;
    HWND notifyWindow = nullptr;
    LPARAM device = 0;
};

namespace {

// Small General MIDI fonts first: they load fast.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

// At its last event. The player itself reports being done only some time
// later, so its position is what tells.
bool playedToEnd(const MidiPiece* piece) {
    fluid_player_t* player = piece->player;
    if (fluid_player_get_status(player) == FLUID_PLAYER_DONE) return true;
    const int total = fluid_player_get_total_ticks(player);
    return total > 0 && fluid_player_get_current_tick(player) >= total;
}

class Sequencer final : public AudioSource {
public:
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::vector<MidiPiece*> pieces;
    std::vector<int16_t> rendered;

    bool start() {
        const char* font = nullptr;
        for (const char* candidate : kSoundFonts)
            if (access(candidate, R_OK) == 0) {
                font = candidate;
                break;
            }
        if (!font || !OpenAudioOutput()) return false;
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
        settings = new_fluid_settings();
        if (!settings) return false;
        fluid_settings_setnum(settings, "synth.sample-rate", kAudioRate);
        fluid_settings_setnum(settings, "synth.gain", 0.5);
        // Players advance with the frames the mixer renders, not the wall clock.
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        // The effect units run over every rendered frame, sounding or not, and
        // cost about a third of the synthesizer's work; the pieces are heard dry.
        fluid_settings_setint(settings, "synth.reverb.active", 0);
        fluid_settings_setint(settings, "synth.chorus.active", 0);
        synth = new_fluid_synth(settings);
        if (!synth || fluid_synth_sfload(synth, font, 1) == FLUID_FAILED) {
            if (synth) delete_fluid_synth(synth);
            delete_fluid_settings(settings);
            synth = nullptr;
            settings = nullptr;
            return false;
        }
        std::lock_guard lock(audioMutex());
        addAudioSource(this);
        return true;
    }

    bool anyPlaying() const {
        return std::any_of(pieces.begin(), pieces.end(), [](const MidiPiece* p) { return p->playing; });
    }

    void mix(int32_t* mix, int32_t count) override {
        // Notes still dying away after a piece ended are heard out.
        if (!anyPlaying() && fluid_synth_get_active_voice_count(synth) == 0) return;
        rendered.resize(size_t(count) * 2);
        fluid_synth_write_s16(synth, count, rendered.data(), 0, 2, rendered.data(), 1, 2);
        for (size_t i = 0; i < rendered.size(); ++i) mix[i] += rendered[i];
        for (MidiPiece* piece : pieces) {
            if (!piece->playing || !playedToEnd(piece)) continue;
            piece->playing = false;
            if (piece->notifyWindow)
                postAfterMix(piece->notifyWindow, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, piece->device);
        }
    }

    // A fresh player at the piece's start; the caller holds audioMutex().
    bool load(MidiPiece* piece) {
        if (piece->player) delete_fluid_player(piece->player);
        piece->player = new_fluid_player(synth);
        if (!piece->player) return false;
        if (fluid_player_add_mem(piece->player, piece->file.data(), piece->file.size()) != FLUID_OK) {
            delete_fluid_player(piece->player);
            piece->player = nullptr;
            return false;
        }
        return true;
    }
};

std::mutex startMutex;
bool startTried = false;

// Lives as long as the process: the output mixes it until the end.
Sequencer* sequencer() {
    static auto* instance = new Sequencer;
    std::lock_guard lock(startMutex);
    if (!startTried) {
        startTried = true;
        if (!instance->start()) return nullptr;
    }
    return instance->synth ? instance : nullptr;
}

bool isMidiFile(const std::vector<uint8_t>& file) {
    return file.size() >= 14 && std::memcmp(file.data(), "MThd", 4) == 0;
}

}  // namespace

bool MidiSequencerAvailable() { return sequencer() != nullptr; }

MidiPiece* OpenMidiPiece(const std::vector<uint8_t>& file) {
    Sequencer* s = sequencer();
    if (!s || !isMidiFile(file)) return nullptr;
    auto* piece = new MidiPiece;
    piece->file = file;
    std::lock_guard lock(audioMutex());
    if (!s->load(piece)) {
        delete piece;
        return nullptr;
    }
    s->pieces.push_back(piece);
    return piece;
}

void CloseMidiPiece(MidiPiece* piece) {
    Sequencer* s = sequencer();
    if (!s || !piece) return;
    std::lock_guard lock(audioMutex());
    auto it = std::find(s->pieces.begin(), s->pieces.end(), piece);
    if (it == s->pieces.end()) return;
    s->pieces.erase(it);
    if (piece->playing) fluid_synth_all_sounds_off(s->synth, -1);
    if (piece->player) delete_fluid_player(piece->player);
    delete piece;
}

void PlayMidiPiece(MidiPiece* piece, HWND notifyWindow, LPARAM device) {
    Sequencer* s = sequencer();
    if (!s || !piece) return;
    std::lock_guard lock(audioMutex());
    if (!piece->player || playedToEnd(piece)) {
        if (!s->load(piece)) return;
    }
    piece->notifyWindow = notifyWindow;
    piece->device = device;
    if (fluid_player_play(piece->player) == FLUID_OK) piece->playing = true;
}

void StopMidiPiece(MidiPiece* piece) {
    Sequencer* s = sequencer();
    if (!s || !piece || !piece->player) return;
    std::lock_guard lock(audioMutex());
    fluid_player_stop(piece->player);
    if (piece->playing) fluid_synth_all_sounds_off(s->synth, -1);
    piece->playing = false;
}

void RewindMidiPiece(MidiPiece* piece) {
    Sequencer* s = sequencer();
    if (!s || !piece) return;
    std::lock_guard lock(audioMutex());
    if (piece->playing) fluid_synth_all_sounds_off(s->synth, -1);
    piece->playing = false;
    s->load(piece);
}

}  // namespace platform
