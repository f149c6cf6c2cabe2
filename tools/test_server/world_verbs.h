#pragma once
// The handlers of WorldCommands' verb table (world_commands.cpp), one file
// a family. Each answers a line its verb starts, into the line's frames.
#include "tools/test_server/world_line.h"

namespace test_server::verbs {

// Moving (world_moving.cpp).
void walkPath(WorldLine& line);  // "N NE": the line is the path
void walk(WorldLine& line);      // "walk N NE"
void noStairs(WorldLine& line);  // "up", "down"
void follow(WorldLine& line);

// Fighting and resting (world_fighting.cpp).
void attack(WorldLine& line);
void hide(WorldLine& line);
void rest(WorldLine& line);  // "rest", "sleep"
void pray(WorldLine& line);

// Talking (world_talking.cpp).
void say(WorldLine& line);
void emote(WorldLine& line);
// The fallbacks for a line no verb takes; false when it is not theirs.
bool turnTo(WorldLine& line);   // a party row's bare id, a creature row's "#id"
bool speakTo(WorldLine& line);  // "Villager, good day"

// The party and the other players (world_party.cpp).
void party(WorldLine& line);
void who(WorldLine& line);

// Looking about (world_looking.cpp).
void look(WorldLine& line);
void showMap(WorldLine& line);
void tellTime(WorldLine& line);
void score(WorldLine& line);
void help(WorldLine& line);
// The verb table's words, in its order.
std::vector<std::string_view> verbWords();

// Things in the hands, on the ground and about (world_items.cpp).
void pickUp(WorldLine& line);  // "get", "take"
void inventory(WorldLine& line);
void dropAll(WorldLine& line);
void give(WorldLine& line);
void throwHeld(WorldLine& line);
void actOnCell(WorldLine& line);  // "open", "close", "use", "search"

}  // namespace test_server::verbs
