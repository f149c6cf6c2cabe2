// The verbs of the party and the other players: "party", "who".
#include "tools/test_server/character_responder.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/words.h"
#include "tools/test_server/world_verbs.h"

namespace test_server::verbs {

// The sheets answer "party create" and "party leave"; the rest is told here.
void party(WorldLine& line) {
    const std::string name = line.sheets ? line.sheets->partyName() : std::string();
    line.say(name.empty() ? "You are in no party; \"party create <name>\" makes one."
                          : "You lead the party " + name + "; \"party leave\" leaves it.");
}

void who(WorldLine& line) {
    std::vector<std::string> players = {line.world.character().name + std::string(" (you)")};
    if (creatureById(line.world, kPilgrimId)) players.push_back(kPilgrimName);
    line.say("Walking the village: " + listed(players) + ".");
}

}  // namespace test_server::verbs
