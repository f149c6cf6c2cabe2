#pragma once
// Writes Standard MIDI Files of format 0: one track that sets the tempo and
// each channel's instrument, then plays notes.
#include <cstdint>
#include <vector>

namespace datamaker {

// A note from `start` for `length` ticks (length 0 is not written).
struct MidiNote {
    uint32_t start = 0;
    uint32_t length = 0;
    uint8_t channel = 0;  // 0..15
    uint8_t key = 60;     // 0..127, 60 = middle C
    uint8_t velocity = 96;
};

struct MidiTune {
    uint16_t ticksPerQuarter = 96;
    uint32_t microsecondsPerQuarter = 500000;
    // The General MIDI instrument (0..127) of channels 0, 1, ...
    std::vector<uint8_t> programs;
    std::vector<MidiNote> notes;
    // The track ends here, or at the last note's end when that is later.
    uint32_t endTick = 0;
};

// A number as MIDI's variable-length quantity: seven bits a byte, most
// significant first, every byte but the last with its top bit set.
void appendMidiNumber(uint32_t value, std::vector<uint8_t>& out);

// The file: the "MThd" header and one "MTrk" chunk. At a tick where notes
// end and others begin, the ends come first, so a repeated key sounds again.
std::vector<uint8_t> encodeMidi(const MidiTune& tune);

}  // namespace datamaker
