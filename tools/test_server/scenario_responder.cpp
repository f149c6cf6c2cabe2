#include "tools/test_server/scenario_responder.h"

#include <algorithm>

#include "tools/test_server/wire_bytes.h"

namespace test_server {

namespace {

constexpr uint8_t kScenarioItemsPacket = 28, kItemsMenuPacket = 29;
constexpr std::string_view kCreate = "create";
// A refusal names at most this much of what was asked for, so that it
// always fits one frame.
constexpr size_t kNamedInRefusal = 64;

}  // namespace

// The menu entry first, so that the list can be shown as soon as it is filled.
void ScenarioResponder::firstCommands(std::vector<uint8_t>& out) const {
    out.insert(out.end(), {'n', kItemsMenuPacket});
    out.insert(out.end(), {'n', kScenarioItemsPacket});
    for (const std::string_view item : kScenarioItems) putText(out, item);
    out.push_back(0);
}

bool ScenarioResponder::answer(std::string_view line, std::vector<uint8_t>* payload) {
    if (line.substr(0, kCreate.size()) != kCreate) return false;
    line.remove_prefix(kCreate.size());
    if (!line.empty() && line.front() != ' ') return false;
    if (!line.empty()) line.remove_prefix(1);
    payload->push_back('D');
    if (std::find(kScenarioItems.begin(), kScenarioItems.end(), line) == kScenarioItems.end()) {
        putText(*payload, "Nothing called \"" + std::string(line.substr(0, kNamedInRefusal)) + "\" can be created here.");
        return true;
    }
    created_.emplace_back(line);
    putText(*payload, "You create a " + std::string(line) + ".");
    return true;
}

}  // namespace test_server
