#pragma once
// The character creator's side of the test server. The creator's link
// carries plain bytes, no frames: it sends 'R' (roll), 'S' (send stats),
// 'A' (accept), 'Q' (quit), '*' (keep-alive) and create messages ('C', sex
// letter, class digit, '0', the name, then a 0 byte). The responder answers
// each 'S' with a 17-byte stats record and 'A' or 'Q' with 'Q', after which
// it takes nothing more. Its report has a line for each create message (the
// creator sends one for the first roll and one for every reroll), and one
// for the end: the character kept on 'A', none on 'Q'.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace test_server {

// What the server has rolled: ten single-byte values, one 32-bit value and
// the closing 16-bit value (0: no character yet; other: one exists).
struct CreatorRecord {
    uint8_t values[10] = {};
    uint32_t wide = 0;
    uint16_t closing = 0;
};

// The 17 bytes of a record: 'S', the ten values, the 32-bit and the 16-bit
// value, low byte first.
std::vector<uint8_t> creatorRecordBytes(const CreatorRecord& record);

// The closing value a creator step gives with "existing".
constexpr uint16_t kExistingCharacter = 7;

class CreatorResponder {
public:
    // Create messages longer than this (the creator's own are at most 18
    // characters) are cut; what follows up to the 0 byte is skipped.
    static constexpr size_t kMaxCreateText = 31;

    CreatorResponder(uint16_t closingValue, uint32_t seed);

    // Takes the client's next bytes; appends the answers to *answer and the
    // report's lines to *report: "roll 2: female, class 3, Arwen" for a
    // create message, "kept: female, class 3, Arwen (roll 2)" for 'A',
    // "quit: no character kept" for 'Q'.
    void take(const uint8_t* bytes, size_t count, std::vector<uint8_t>* answer, std::vector<std::string>* report);
    // True once 'A' or 'Q' has been answered.
    bool finished() const { return finished_; }
    // The record the next 'S' is answered with.
    CreatorRecord nextRecord();

private:
    void createMessageEnded(std::vector<std::string>* report);

    std::minstd_rand random_;
    uint16_t closing_;
    bool inCreate_ = false;
    bool finished_ = false;
    std::string create_;
    int32_t rolls_ = 0;      // create messages so far
    std::string character_;  // the last one's character, as the report names it
};

}  // namespace test_server
