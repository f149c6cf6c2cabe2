#pragma once
// A walk the demo world's server takes its player on by itself, for runs
// that play without anyone at the keys (scripts/soak.sh): round a loop
// through the house's door, past the fountain and beside the wolf, and back
// to the start, so that cells, creatures and lights come and go; after each
// step one more piece of play in turn: a line of text, a catalogue message,
// a sound, the hands swapped, a power of the hands used (its character
// field), the hands described, the ground looked at. Each step ends with
// the ready letter 'B'.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_server {

class CharacterResponder;
class ItemResponder;
class MapWorld;

class WorldTour {
public:
    WorldTour(MapWorld& world, ItemResponder& items, CharacterResponder& sheets)
        : world_(world), items_(items), sheets_(sheets) {}

    // The frames' payloads of the next step, in the order they go out.
    std::vector<std::vector<uint8_t>> nextStep();

    // Steps until the player stands where the tour began.
    static size_t lapSteps();
    // Steps until both the walk and the pieces of play begin again together.
    static size_t fullCycleSteps();

private:
    MapWorld& world_;
    ItemResponder& items_;
    CharacterResponder& sheets_;
    size_t step_ = 0;
};

}  // namespace test_server
