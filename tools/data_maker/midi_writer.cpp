/*
 * Turns a tune's notes into the bytes of a one-track MIDI file. Each note becomes a start and an
 * end event at absolute ticks, the events are sorted by time, and the track then stores only the
 * gap before each one as a variable-length number. The track is built whole before the header
 * because its chunk states its length first.
 */
#include "tools/data_maker/midi_writer.h"

#include <algorithm>
#include <tuple>

namespace datamaker {

namespace {

struct Event {
    uint32_t tick;
    int order;  // ends (0) before starts (1) at one tick
    uint8_t status, data1, data2;
};

void bigEndian(uint32_t value, int bytes, std::vector<uint8_t>& out) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

void appendMidiNumber(uint32_t value, std::vector<uint8_t>& out) {
    value &= 0x0FFFFFFF;  // the format's largest quantity
    // Four groups of seven bits hold the 28 bits kept above. They come out lowest first and are
    // written in reverse: 200 splits into 0x48 and 0x01 and is written as 0x81 0x48.
    uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(uint8_t(groups[--count] | 0x80));
    out.push_back(groups[0]);
}

std::vector<uint8_t> encodeMidi(const MidiTune& tune) {
    std::vector<Event> events;
    uint32_t end = tune.endTick;
    for (const MidiNote& note : tune.notes) {
        if (note.length == 0) continue;
        const uint8_t channel = note.channel & 0x0F;
        // The velocity is at least 1, because MIDI takes a note-on of velocity 0 as a note-off.
        events.push_back({note.start, 1, uint8_t(0x90 | channel), uint8_t(note.key & 0x7F),
                          uint8_t(std::max<uint8_t>(note.velocity & 0x7F, 1))});
        events.push_back({note.start + note.length, 0, uint8_t(0x80 | channel), uint8_t(note.key & 0x7F), 64});
        end = std::max(end, note.start + note.length);
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
    });

    std::vector<uint8_t> track;
    // Tempo, then the instruments, all at tick 0.
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03});
    bigEndian(tune.microsecondsPerQuarter & 0xFFFFFF, 3, track);
    for (size_t channel = 0; channel < tune.programs.size() && channel < 16; ++channel)
        track.insert(track.end(), {0x00, uint8_t(0xC0 | channel), uint8_t(tune.programs[channel] & 0x7F)});
    uint32_t now = 0;
    // The sort matters here: gaps are unsigned, so an event earlier than the last would wrap.
    for (const Event& event : events) {
        appendMidiNumber(event.tick - now, track);
        now = event.tick;
        track.insert(track.end(), {event.status, event.data1, event.data2});
    }
    appendMidiNumber(end - now, track);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    bigEndian(tune.ticksPerQuarter, 2, file);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    bigEndian(uint32_t(track.size()), 4, file);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

}  // namespace datamaker
