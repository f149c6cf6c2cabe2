/*
 * Synthesises the demo samples and composes the four pieces of music in code, so that the set
 * needs no recordings. For a sample, demoSound picks a generator, the generator hands render a
 * function of time, and the 16-bit result is encoded as a wave. For a piece, notes are laid on a
 * tick grid into a MidiTune, which is encoded as MIDI. Samples go into archives the caller is
 * still filling, while the music is written straight to files.
 */
#include "tools/data_maker/demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/midi_writer.h"
#include "tools/data_maker/wave_writer.h"

namespace datamaker {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Renders seconds of sound from a function of the time in seconds (-1..1).
std::vector<int16_t> render(double seconds, const std::function<double(double)>& wave) {
    // The fraction is dropped: 0.03 seconds give 661 samples, not 661.5.
    const size_t count = size_t(seconds * kDemoSoundRate);
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        // The wave is called once per sample in rising time, which the generators with a filter or
        // noise rely on, as they carry state from call to call. The clamp bounds mixes whose parts
        // add up to more than 1, and the scale of 30000 then stays inside 16 bits.
        const double value = std::clamp(wave(double(i) / kDemoSoundRate), -1.0, 1.0);
        samples[i] = int16_t(std::lround(value * 30000));
    }
    return samples;
}

// The same noise on every run: the set must come out byte for byte alike.
class Noise {
public:
    double next() {
        // Unsigned arithmetic wraps at 32 bits, which serves as the modulus of this linear
        // congruential generator.
        state = state * 1664525u + 1013904223u;
        // The low 8 bits, the least random of such a generator, are dropped. The 24 left, divided
        // by 2^23, give 0 up to just under 2, so the result runs from -1 to just under 1.
        return double(state >> 8) / double(1u << 23) - 1.0;
    }

private:
    // Each generator function makes its own Noise from this seed, so a sound does not depend on
    // which others were rendered before it.
    uint32_t state = 12345;
};

double tone(double hertz, double t) { return std::sin(kTwoPi * hertz * t); }
double decay(double rate, double t) { return std::exp(-rate * t); }
// Rises over the first `attack` seconds, so a sample starts without a click.
double rise(double attack, double t) { return std::min(1.0, t / attack); }

std::vector<int16_t> click() {
    // The decay brings the level to about a hundredth by the end (e^-4.5), so the sample can stop
    // there without a fade.
    return render(0.03, [](double t) { return 0.8 * tone(2000, t) * decay(150, t); });
}

std::vector<int16_t> swing() {
    Noise noise;
    double low = 0;
    return render(0.25, [&](double t) {
        // Noise through a one-pole filter that opens as the blade passes.
        const double opening = 0.05 + 0.4 * std::sin(kTwoPi * 2 * t);
        // Moves low a part of the way towards the new noise value; a larger opening follows the
        // noise faster and lets more treble through. The opening goes from 0.05 to 0.45 at the
        // middle and back.
        low += opening * (noise.next() - low);
        // At 2 Hz a quarter of a second is half a period, so the loudness starts and ends at 0 and
        // peaks at 0.125 seconds.
        return 1.6 * low * std::sin(kTwoPi * 2 * t) * rise(0.01, t);
    });
}

std::vector<int16_t> thud() {
    Noise noise;
    return render(0.2, [&](double t) {
        // The pitch falls faster than the factor suggests, because the time multiplies it again:
        // the phase follows 90t - 120t², whose rate is 90 - 240t. The tone therefore slides from
        // 90 Hz to 42 Hz over the 0.2 seconds.
        const double body = tone(90 - 120 * t, t) * decay(18, t);
        return 0.9 * body + 0.3 * noise.next() * decay(60, t);
    });
}

std::vector<int16_t> clang() {
    // Inharmonic partials, as a struck plate has.
    constexpr double kPartials[] = {523, 1307, 1871, 2690};
    return render(0.4, [&](double t) {
        double sum = 0;
        // Higher partials start weaker and die sooner: the first has strength 1 and decay 8, the
        // fourth a quarter and 26. The strengths sum to about 2.08, so the factor 0.6 still allows
        // peaks above 1, which render clamps.
        for (int i = 0; i < 4; ++i) sum += tone(kPartials[i], t) * decay(8 + 6 * i, t) / (i + 1);
        return 0.6 * sum * rise(0.002, t);
    });
}

std::vector<int16_t> whoosh() {
    Noise noise;
    double low = 0;
    return render(0.15, [&](double t) {
        low += 0.15 * (noise.next() - low);
        // The period of 0.3 seconds is twice the sample's length, so this envelope too is a single
        // hump from 0 to 0. A change of one length needs the other changed with it.
        return 2.0 * low * std::sin(kTwoPi * t / 0.3);
    });
}

std::vector<int16_t> chime() {
    // C, E and G of the sixth octave, one after another, ringing on.
    constexpr double kNotes[] = {1046.5, 1318.5, 1568.0};
    return render(0.6, [&](double t) {
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            const double start = 0.1 * i;
            // Each note runs on its own clock from its start; at 0.25 seconds the three are 0.25,
            // 0.15 and 0.05 seconds old. Before its start a note must be skipped, since a negative
            // age would make the decay grow instead.
            if (t >= start) sum += tone(kNotes[i], t - start) * decay(7, t - start) * rise(0.003, t - start);
        }
        return 0.4 * sum;
    });
}

// Three seconds are 66150 samples or 132300 bytes, which is what takes this sample past the 100000
// bytes named in the header.
std::vector<int16_t> drone() {
    return render(3.0, [](double t) {
        const double swell = 0.6 + 0.4 * std::sin(kTwoPi * 0.5 * t);
        // Fades in and out over 0.2 seconds, with half the level at 0.1 and at 2.9. The 3.0 here
        // must equal the length given to render, or the end is cut off or turns negative.
        const double fade = std::min({1.0, t / 0.2, (3.0 - t) / 0.2});
        // Dividing by 1.75, the sum of the three strengths, keeps the peak within 0.5. The top
        // tone lies half a hertz off the octave, so its phase drifts slowly against the lowest.
        return 0.5 * swell * fade * (tone(110, t) + 0.5 * tone(165, t) + 0.25 * tone(220.5, t)) / 1.75;
    });
}

std::vector<int16_t> bell() {
    return render(0.5, [](double t) {
        // The upper partial is under both decays, so it falls at a rate of 11 against the main
        // tone's 5.
        return 0.7 * (tone(880, t) + 0.5 * tone(2340, t) * decay(6, t)) * decay(5, t) * rise(0.002, t) / 1.5;
    });
}

// --- Music -------------------------------------------------------------------

constexpr uint32_t kTicksPerQuarter = 96;
constexpr uint32_t kEighth = kTicksPerQuarter / 2;

// A line of notes on one channel: {key, eighths}; key 0 is a rest. Each note
// sounds for seven eighths of its place, so repeated keys are heard apart.
struct Step {
    uint8_t key;
    uint32_t eighths;
};

// Returns the tick after the last place, rests included, which the callers use to find the end of
// the tune.
uint32_t addLine(MidiTune& tune, uint8_t channel, uint8_t velocity, std::initializer_list<Step> steps) {
    uint32_t at = 0;
    for (const Step& step : steps) {
        const uint32_t place = step.eighths * kEighth;
        // A step of 2 eighths takes 96 ticks and sounds for 84. A rest adds no note but still
        // moves the time on.
        if (step.key != 0) tune.notes.push_back({at, place * 7 / 8, channel, step.key, velocity});
        at += place;
    }
    return at;
}

MidiTune tuneAt(uint32_t beatsPerMinute, std::vector<uint8_t> programs) {
    MidiTune tune;
    tune.ticksPerQuarter = kTicksPerQuarter;
    // Whole-number division: 112 beats a minute give 535714 microseconds. The tempo must not be 0.
    tune.microsecondsPerQuarter = 60000000 / beatsPerMinute;
    tune.programs = std::move(programs);
    return tune;
}

// The melodies keep a phrase to a line.
// clang-format off

// C major, an easy walk through the streets: piano over a plucked bass.
MidiTune town() {
    MidiTune tune = tuneAt(112, {0, 32});
    const uint32_t melody = addLine(tune, 0, 90,
                                    {{64, 2}, {67, 2}, {69, 2}, {67, 2}, {64, 2}, {62, 2}, {60, 4},
                                     {64, 2}, {67, 2}, {72, 2}, {71, 2}, {69, 4}, {67, 4},
                                     {65, 2}, {69, 2}, {72, 2}, {69, 2}, {67, 2}, {64, 2}, {60, 4},
                                     {62, 2}, {64, 2}, {65, 2}, {62, 2}, {60, 8}});
    // Both lines come to 64 eighths, so melody and bass end together at tick 3072.
    const uint32_t bass = addLine(tune, 1, 80, {{48, 8}, {43, 8}, {45, 8}, {41, 8}, {41, 8}, {48, 8}, {43, 8}, {48, 8}});
    tune.endTick = std::max(melody, bass);
    return tune;
}

// A minor, slow: strings over a low cello.
MidiTune dungeon() {
    MidiTune tune = tuneAt(70, {48, 42});
    // The rest at the end fills the melody up to the bass's 64 eighths.
    const uint32_t melody = addLine(tune, 0, 80,
                                    {{69, 4}, {72, 4}, {71, 4}, {68, 4}, {69, 6}, {64, 2}, {65, 4}, {64, 4},
                                     {62, 4}, {65, 4}, {64, 4}, {60, 4}, {57, 12}, {0, 4}});
    const uint32_t bass = addLine(tune, 1, 70, {{45, 16}, {40, 16}, {38, 16}, {45, 16}});
    tune.endTick = std::max(melody, bass);
    return tune;
}

// E minor, fast and driving: brass over pulsing eighths.
MidiTune fight() {
    MidiTune tune = tuneAt(150, {61, 33});
    const uint32_t melody = addLine(tune, 0, 100,
                                    {{64, 1}, {64, 1}, {67, 1}, {64, 1}, {69, 2}, {67, 2},
                                     {64, 1}, {64, 1}, {71, 1}, {69, 1}, {67, 2}, {66, 2},
                                     {64, 1}, {64, 1}, {67, 1}, {64, 1}, {72, 2}, {71, 2},
                                     {69, 2}, {67, 2}, {66, 2}, {64, 2}});
    uint32_t bass = 0;
    for (uint8_t root : {40, 36, 38, 35}) {
        for (int i = 0; i < 8; ++i) {
            // Each pulse sounds for 36 of its 48 ticks, and every other one is louder, starting
            // with the first.
            tune.notes.push_back({bass, kEighth * 3 / 4, 1, root, uint8_t(i % 2 ? 80 : 100)});
            bass += kEighth;
        }
    }
    tune.endTick = std::max(melody, bass);
    return tune;
}

// G major pentatonic, among the trees: a flute over a harp's arpeggios.
MidiTune forest() {
    MidiTune tune = tuneAt(90, {73, 46});
    const uint32_t melody = addLine(tune, 0, 85,
                                    {{74, 3}, {76, 1}, {79, 2}, {81, 2}, {79, 4}, {76, 4},
                                     {74, 2}, {71, 2}, {69, 2}, {71, 2}, {74, 8}});
    constexpr uint8_t kChords[4][4] = {{55, 59, 62, 67}, {50, 54, 57, 62}, {52, 55, 59, 64}, {55, 59, 62, 67}};
    uint32_t harp = 0;
    for (const auto& chord : kChords) {
        for (int i = 0; i < 8; ++i) {
            // Notes last two eighths but start one apart, so each rings into the next. The chord's
            // four keys are run through twice, and a key returns after 192 ticks, well after its
            // 96 have ended.
            tune.notes.push_back({harp, kEighth * 2, 1, chord[i % 4], 60});
            harp += kEighth;
        }
    }
    tune.endTick = std::max(melody, harp);
    return tune;
}

// clang-format on

}  // namespace

std::vector<uint8_t> demoSound(uint16_t id) {
    std::vector<int16_t> samples;
    switch (id) {
        case kDemoClickSound:
            samples = click();
            break;
        case kDemoSwingSound:
            samples = swing();
            break;
        case kDemoThudSound:
            samples = thud();
            break;
        case kDemoClangSound:
            samples = clang();
            break;
        case kDemoWhooshSound:
            samples = whoosh();
            break;
        case kDemoChimeSound:
            samples = chime();
            break;
        case kDemoLongSound:
            samples = drone();
            break;
        case kDemoBellSound:
            samples = bell();
            break;
        default:
            return {};
    }
    return encodeWave(samples, kDemoSoundRate);
}

void addDemoSounds(ArchiveWriter& archive8) {
    // The bell is not in this list; it goes into the 24-bit archive alone.
    for (uint16_t id : kDemoSounds8) archive8.AddItem("SNDS", id, demoSound(id));
}

void addDemoSounds24(ArchiveWriter& archive24) { archive24.AddItem("SNDS", kDemoBellSound, demoSound(kDemoBellSound)); }

std::vector<uint8_t> demoPiece(size_t index) {
    switch (index) {
        case 0:
            return encodeMidi(town());
        case 1:
            return encodeMidi(dungeon());
        case 2:
            return encodeMidi(fight());
        case 3:
            return encodeMidi(forest());
        default:
            return {};
    }
}

bool writeDemoMusic(const std::string& folder, std::string* error) {
    const std::filesystem::path music = std::filesystem::path(folder) / kDemoMusicFolder;
    std::error_code failure;
    std::filesystem::create_directories(music, failure);
    if (failure) {
        *error = "can't make " + music.string();
        return false;
    }
    // The index ties a file name to its tune, so kDemoPieces and the cases of demoPiece must keep
    // the same order.
    for (size_t i = 0; i < kDemoPieces.size(); ++i) {
        const std::filesystem::path path = music / (std::string(kDemoPieces[i]) + ".mid");
        const std::vector<uint8_t> bytes = demoPiece(i);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            *error = "can't write " + path.string();
            return false;
        }
    }
    return true;
}

}  // namespace datamaker
