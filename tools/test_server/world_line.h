#pragma once
// What the verb families of WorldCommands (world_verbs.h) share: the line
// being answered and what its words point at, and how the world reads
// direction words and creatures' names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_server {

class CharacterResponder;
class ItemResponder;
class MapWorld;
struct WorldCreature;

struct Direction {
    std::string_view shortWord, longWord, phrase;
    int32_t dx, dy;
};
// "n" or "north" in any case; null for any other word.
const Direction* directionOf(std::string_view word);
// "to the north-east" for a cell beside the player, "there" for any other.
std::string directionPhrase(int32_t dx, int32_t dy);

// The line's words, split at runs of blanks.
std::vector<std::string> wordsIn(std::string_view line);
// The words from `from` on, a blank between each two.
std::string joined(const std::vector<std::string>& words, size_t from);

// A creature still about, or a beaten one, whose corpse lines still name it.
bool named(const WorldCreature& creature);
const WorldCreature* creatureById(const MapWorld& world, int64_t id);
// A creature in view by its name, or any word of it ("wolf", "merchant":
// the names carry the trade), with "the" before it or not; failing that, by
// the start of its name or of a word of it, as the panel shows a name it
// cuts short ("Shopkeeper Tams", "tams", "Shopkeeper Ta").
const WorldCreature* creatureByName(const MapWorld& world, std::string name);

// What a command's words after its verb point at.
struct Target {
    enum class Kind { None, Cell, Creature, Self, Unknown } kind = Kind::None;
    int32_t dx = 0, dy = 0;                   // Cell: from the player
    const WorldCreature* creature = nullptr;  // Creature
    std::string words;                        // Unknown: as the line named it
};
// The words from `from` on ("at" before them or not): a path of direction
// words, "#id" or a bare id, "me", or a creature's name.
Target targetOf(const MapWorld& world, const std::vector<std::string>& words, size_t from);
// "#id" or a bare id; false when the word is no number.
bool idTarget(const MapWorld& world, std::string id, Target* target);

// One line being answered: what a verb's handler reads of it, and the
// frames it answers with.
struct WorldLine {
    WorldLine(MapWorld& world, ItemResponder* items, const CharacterResponder* sheets, std::string_view line);

    MapWorld& world;
    ItemResponder* items;              // null without the items
    const CharacterResponder* sheets;  // null without the sheets
    std::string_view line;             // as the client sent it
    std::string text;                  // '^' read as a blank, as in the macros' stored commands
    std::vector<std::string> words;    // of the text
    std::string verb;                  // the first word in lower case, empty for none
    Target target;                     // of the words after the verb
    std::vector<std::vector<uint8_t>> frames;

    // A line of text, in a frame of its own.
    void say(const std::string& words);
    // "There is nobody called <target's words> here to <what>."
    void nobody(const std::string& what);
    // "I do not understand: <line>."
    void notUnderstood();
    // Aimed at a beaten foe: says that it lies beaten, and true.
    bool saidBeaten(const Target& aim);
    // The world cell of a Cell target.
    int32_t cellX() const;
    int32_t cellY() const;
};

}  // namespace test_server
