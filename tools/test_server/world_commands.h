#pragma once
// The words of the client's own keys and macros, answered as the demo
// world's server would, and every line no other responder took:
//   direction words "N" .. "NW" (any case; the arrow keys build "N N E"),
//       "walk" followed by them          → a step each, one update frame a
//       step, as a click on the map walks; a wall stops the walk with a line
//       ("There is a wall there."), a creature in the way is struck or greets
//       and ends it; "up"/"down" a line
//   "attack #id", "attack <direction>"   → the foe is struck as walking into
//       it strikes it (one step nearer when it is not beside the player)
//   "look", "get", "inventory", "who", "rest", "help", "time", "score",
//       "map", "hide", "pray", "sleep", "throw", "use", "give", "follow",
//       "open", "close", "party", "drop all", "search <direction>", each
//       with a target or none ("#id", a bare id, direction words, a name)
//                                        → a line of text; rest also heals
//       ('F' '!'), drop all empties the hands onto the ground
//   "say words", "emote waves", "<name>, words" → said back; a bare "say"
//       or "emote" asks what
//   a bare id (a party row's) or "#id" (a creature row's) → a line naming
//       whom it is
// A creature is named by its name or any word of it ("merchant", "olva"),
// or by the start of either, as the creature panel cuts a long name short
// ("Shopkeeper Tams", "tams").
//   any other line                        → "I do not understand: <line>."
// '^' stands for a blank, as in the macros' stored commands. The verbs are a
// table (world_commands.cpp) of handlers, one file a family (world_verbs.h).
#include <cstdint>
#include <string_view>
#include <vector>

namespace test_server {

class CharacterResponder;
class ItemResponder;
class MapWorld;

class WorldCommands {
public:
    // The items and the sheets are optional: without them inventory, give,
    // drop all and party answer from what the world alone knows.
    WorldCommands(MapWorld& world, ItemResponder* items, const CharacterResponder* sheets)
        : world_(world), items_(items), sheets_(sheets) {}

    // Answers any line: the payloads of its frames, in order, at least one.
    std::vector<std::vector<uint8_t>> answer(std::string_view line);

private:
    MapWorld& world_;
    ItemResponder* items_;
    const CharacterResponder* sheets_;
};

}  // namespace test_server
