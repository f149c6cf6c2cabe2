#pragma once
// The lines the client builds around the player's own words, answered in
// words as the demo world's server would:
//   '"' words          (Talk)   → 'D' You say, "words"
//   '@' words          (Yell)   → 'D' You yell, "words"
//   "form <name>", "xform <number>" (a discipline's macro), either aimed
//       with " at #id" or " #id"  → 'D' that the character forms it, and
//       at whom
// Lines the player types in command mode are not its own.
#include <cstdint>
#include <string_view>
#include <vector>

namespace test_server {

class MapWorld;

class CommandLineResponder {
public:
    explicit CommandLineResponder(const MapWorld& world) : world_(world) {}

    // True when the line is one of these; *payload then holds the answer.
    bool answer(std::string_view line, std::vector<uint8_t>* payload) const;

private:
    const MapWorld& world_;
};

}  // namespace test_server
