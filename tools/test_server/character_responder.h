#pragma once
// The demo character's sheets, as a server keeps them: its attribute and
// skill bytes, class (Fighter) and level (97, so every quirk tab shows),
// effects, quirk states and points, arcane abilities and experience, party
// abilities and leadership, the party, and the trainer's lessons. Its first
// commands go into the world's first frame, which carries the character's
// experience itself (map_world.h); then it answers the client's lines:
//   "*TRAIN n 0 0"  (a click on the trainer)  → '2' the skills taught, '3'
//                                              each value, 'D' the greeting
//   "*ASSESS n s", "*TRAIN n s amount", "*TRAIN n 0 50",
//       "<trainer's name>,dedicate"           → 'D' the trainer's words; a
//       lesson takes its price from the sack's coins (item_responder.h),
//       'O' 6 the coins left and '3' the new value first
//   "*QUIRK q", "*QUIRK q DISABLE|ENABLE"     → packet 25
//   "*PAAB id" / "*PLAB id" (ended by a line feed) → packets 35/36, 32/31
//   "party create name", "party leave"        → packet 100; while in the
//       party, followPlayer tells the player's health and energy again as
//       they change
//   "*XEXPIRE id"  → packet 22 without that discipline's effect, or a line
//                    when no effect of that id is on the player; "*UTX 3|4"
//                    → EP ('F' '*')
// A refusal is a line of text ('D').
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_server {

class ItemResponder;
class MapWorld;

constexpr uint8_t kTrainerKind = 50;
constexpr uint16_t kFighterClass = 1;
constexpr int32_t kDemoLevel = 97;
constexpr size_t kQuirkStates = 300;
constexpr size_t kFlagBytes = 100;
constexpr size_t kArcaneAbilities = 23;
constexpr uint32_t kFirstArcaneAbility = 100;
constexpr size_t kPartyAbilities = 20;

class CharacterResponder {
public:
    // The trainer is paid from `purse`'s coins.
    CharacterResponder(MapWorld& world, ItemResponder& purse);

    // The sheets' commands for the world's first frame.
    void firstCommands(std::vector<uint8_t>& out) const;
    // True when the line is one of the sheets' lines; *payload then holds the
    // commands of the answer.
    bool answer(std::string_view line, std::vector<uint8_t>* payload);

    uint8_t quirkState(size_t id) const { return id < quirks_.size() ? quirks_[id] : 0; }
    int32_t unspentQuirkPoints() const { return quirkPoints_; }
    int32_t arcaneLevel(uint32_t id) const;
    int32_t arcanePoints() const { return arcanePoints_; }
    int32_t partyLevel(uint32_t id) const { return id < partyLevels_.size() ? partyLevels_[id] : 0; }
    int32_t leadershipPoints() const { return leadershipPoints_; }
    const std::string& partyName() const { return partyName_; }
    int8_t skill(size_t index) const { return index < flags_.size() ? flags_[index] : 0; }
    int32_t energy() const { return energy_; }
    // While in a party: the player's record of packet 100 with its health and
    // energy in percent, when they changed since the party was last told;
    // else *payload stays empty.
    void followPlayer(std::vector<uint8_t>* payload);

private:
    struct PlayerBars {
        uint8_t health = 0, energy = 0;  // percent
        bool operator==(const PlayerBars&) const = default;
    };
    PlayerBars playerBars() const;
    void quirkPacket(std::vector<uint8_t>& out) const;
    void arcanePackets(std::vector<uint8_t>& out, uint32_t id) const;
    void partyAbilityPackets(std::vector<uint8_t>& out, uint32_t id) const;
    void partyPacket(std::vector<uint8_t>& out);
    bool answerTraining(const std::vector<std::string_view>& words, std::vector<uint8_t>& out,
                        std::string* refusal);
    // The trainer in the line's panel row, or null.
    bool isTrainerRow(std::string_view number) const;

    MapWorld& world_;
    ItemResponder& purse_;
    std::array<int8_t, kFlagBytes> flags_{};
    std::array<uint8_t, kQuirkStates> quirks_{};
    int32_t quirkPoints_ = 40, primalPoints_ = 30, arcaneQuirkPoints_ = 50, maxQuirkPoints_ = 120;
    std::array<int32_t, kArcaneAbilities> arcaneLevels_{};
    int32_t arcanePoints_ = 40, arcaneExperience_ = 4200, arcaneMaximum_ = 10000;
    std::array<int32_t, kPartyAbilities> partyLevels_{};
    int32_t leadershipPoints_ = 25, leaderExperience_ = 350, leaderNextPoint_ = 1000;
    std::string partyName_;
    int32_t energy_ = 30;
    PlayerBars shownBars_;  // what the party was last told of the player
};

}  // namespace test_server
