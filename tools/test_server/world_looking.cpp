// The verbs that look about: "look", "map", "time", "score", "help".
#include "tools/test_server/map_world.h"
#include "tools/test_server/words.h"
#include "tools/test_server/world_verbs.h"

namespace test_server::verbs {

namespace {

// Gives -1, 0 or 1; the two comparisons avoid a division, so zero needs no special case.
int32_t sign(int32_t value) { return (value > 0) - (value < 0); }

// "to the north-east" of the player, or "there" further off.
std::string whereIs(const WorldLine& line, const WorldCreature& c) {
    // Each offset is cut to its sign, so a creature three columns east and two rows north gives
    // (1, -1) and is worded like one on the adjacent diagonal cell.
    return directionPhrase(sign(c.x - line.world.playerX()), sign(c.y - line.world.playerY()));
}

// The player's cell and who is in view.
void lookAround(WorldLine& line) {
    const MapWorld& world = line.world;
    const int32_t px = world.playerX(), py = world.playerY();
    std::vector<std::string> seen;
    // named() lets beaten creatures through as long as their corpse lines name them, and a
    // negative view cell means out of view. The list keeps the order of the world's creatures.
    for (const WorldCreature& c : world.creatures())
        if (named(c) && MapWorld::viewCellOf(c.x, c.y, px, py) >= 0)
            seen.push_back(c.gone ? creatureWords(c) + "'s corpse" : creatureWords(c));
    std::string words = "You stand on " + world.cellWords(px, py) + ".";
    if (!seen.empty()) words += " Around you: " + listed(seen) + ".";
    line.say(words);
}

// The beaten check comes first and returns, so a corpse is never described as snarling or baring
// its teeth.
void lookAt(WorldLine& line, const WorldCreature& c) {
    if (liesBeaten(c)) {
        // On the player's own cell both offsets are zero, which is no direction, so that case gets
        // its own words.
        const bool here = c.x == line.world.playerX() && c.y == line.world.playerY();
        const std::string where = here ? std::string("at your feet") : whereIs(line, c);
        line.say(capitalised(creatureWords(c)) + " lies beaten " + where + "; only its corpse is left.");
        return;
    }
    std::string words = "You see " + creatureWords(c) + " " + whereIs(line, c);
    // Only hostile creatures get an ending about their mood: health 99 reads as wounded, 100 as
    // teeth bared.
    if (c.hostile) words += c.health < 100 ? ", wounded and snarling" : ", its teeth bared";
    line.say(words + ".");
}

}  // namespace

// Answers by the kind of target already read from the words after the verb. The creature pointer
// is followed only for Kind::Creature, as it is null by default.
void look(WorldLine& line) {
    const Target& target = line.target;
    switch (target.kind) {
        case Target::Kind::None:
            lookAround(line);
            break;
        case Target::Kind::Cell:
            // The phrase takes the offset from the player, but cellWords() takes a world cell,
            // hence cellX() and cellY(). The offset is not cut to its sign here, so a cell two
            // steps off reads "There: ...".
            line.say(capitalised(directionPhrase(target.dx, target.dy)) + ": " +
                     line.world.cellWords(line.cellX(), line.cellY()) + ".");
            break;
        case Target::Kind::Creature:
            lookAt(line, *target.creature);
            break;
        case Target::Kind::Self: {
            const WorldCharacter& me = line.world.character();
            line.say("You look yourself over: " + std::to_string(me.health) + " of " + std::to_string(me.maxHealth) +
                     " health.");
            break;
        }
        case Target::Kind::Unknown:
            line.nobody("look at");
            break;
    }
}

// Only the column and row come from the world. The landmarks are fixed text and must be kept in
// step with the map by hand.
void showMap(WorldLine& line) {
    line.say("You stand at column " + std::to_string(line.world.playerX()) + ", row " +
             std::to_string(line.world.playerY()) +
             " of the village: the house lies to the north, the fountain in the square, the wolf's meadow to "
             "the south-west and the mist to the east.");
}

void tellTime(WorldLine& line) {
    line.say("It is round " + std::to_string(line.world.round()) + " in the village; the torches burn all night.");
}

void score(WorldLine& line) {
    const WorldCharacter& me = line.world.character();
    line.say(std::string(me.name) + ": health " + std::to_string(me.health) + " of " + std::to_string(me.maxHealth) +
             ", energy " + std::to_string(me.ep) + " of " + std::to_string(me.maxEP) + ", experience " +
             std::to_string(me.experience) + ".");
}

// Read from the verb table, so it lists every verb there is.
void help(WorldLine& line) {
    std::vector<std::string> verbs;
    for (const std::string_view verb : verbWords()) verbs.emplace_back(verb);
    // Added by hand after the table's words, so it is listed last.
    verbs.emplace_back("quit");
    line.say("The village understands: the direction words N, NE, E, SE, S, SW, W and NW (the arrow keys and "
             "Enter walk), " +
             listed(verbs) + ".");
}

}  // namespace test_server::verbs
