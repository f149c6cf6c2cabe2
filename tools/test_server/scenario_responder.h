#pragma once
// The demo world's scenario items: the things a player may create here. Its
// first commands, which go into the world's first frame, add the "Items"
// entry to the client's Show menu (packet 29) and fill its list (packet 28);
// then it answers the list's Create button:
//   "create <item>"  → 'D' a line that the item was made, or that nothing
//                      of that name can be made here
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_server {

constexpr std::array<std::string_view, 4> kScenarioItems = {"Lantern", "Rope", "Waterskin", "Torch"};

class ScenarioResponder {
public:
    // Packets 29 and 28 for the world's first frame.
    void firstCommands(std::vector<uint8_t>& out) const;
    // True when the line is a create line; *payload then holds the answer.
    bool answer(std::string_view line, std::vector<uint8_t>* payload);

    // The items made so far, in order.
    const std::vector<std::string>& created() const { return created_; }

private:
    std::vector<std::string> created_;
};

}  // namespace test_server
