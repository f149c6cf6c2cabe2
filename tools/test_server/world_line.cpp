/*
 * Turns one line from the client into what the verb handlers work with: its words, its verb in
 * lower case and the target the remaining words point at. The constructor does all of this before
 * a handler runs, and targetOf tries direction words first, then an id, then a name. A target
 * found is either a creature of the world or an offset from the player, and one not found keeps
 * its words for the answer. Handlers reply through say, which adds a frame for each call, so the
 * order of calls is the order the client reads.
 */
#include "tools/test_server/world_line.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "tools/test_server/frames.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/wire_bytes.h"
#include "tools/test_server/words.h"

namespace test_server {

namespace {

// Rows grow southwards, so north is dy -1. The words must stay in lower case, because directionOf
// lowers only the word it is given.
constexpr std::array<Direction, 8> kDirections = {{
    {"n", "north", "to the north", 0, -1},
    {"ne", "northeast", "to the north-east", 1, -1},
    {"e", "east", "to the east", 1, 0},
    {"se", "southeast", "to the south-east", 1, 1},
    {"s", "south", "to the south", 0, 1},
    {"sw", "southwest", "to the south-west", -1, 1},
    {"w", "west", "to the west", -1, 0},
    {"nw", "northwest", "to the north-west", -1, -1},
}};

// Only direction words: the cell the path ends on, none when it comes back.
Target pathTarget(const std::vector<std::string>& path) {
    Target target;
    target.kind = Target::Kind::Cell;
    for (const std::string& w : path) {
        // directionOf is used unchecked, so the caller must have made sure that each word is a
        // direction. "n n e" adds up to dx 1, dy -2.
        target.dx += directionOf(w)->dx;
        target.dy += directionOf(w)->dy;
    }
    if (target.dx == 0 && target.dy == 0) target.kind = Target::Kind::None;
    return target;
}

}  // namespace

// True means the word was a number in range, even if no creature bears it; the target is then
// Unknown. False leaves the word to be tried as a name.
bool idTarget(const MapWorld& world, std::string id, Target* target) {
    if (!id.empty() && id[0] == '#') id.erase(0, 1);
    int64_t number = 0;
    if (!parseNumber(id, &number, 0, 0xFFFFFFFF)) return false;
    if (uint32_t(number) == kPlayerId) {
        target->kind = Target::Kind::Self;
    } else if ((target->creature = creatureById(world, number))) {
        target->kind = Target::Kind::Creature;
    } else {
        target->kind = Target::Kind::Unknown;
        // The mark was stripped above, so "7" and "#7" are both quoted as "#7".
        target->words = "#" + id;
    }
    return true;
}

namespace {

Target nameTarget(const MapWorld& world, const std::string& name) {
    Target target;
    const std::string lowered = lowerCase(name);
    if (lowered == "me" || lowered == "myself" || lowered == "self") {
        target.kind = Target::Kind::Self;
    } else if ((target.creature = creatureByName(world, name))) {
        target.kind = Target::Kind::Creature;
    } else {
        target.kind = Target::Kind::Unknown;
        target.words = name;
    }
    return target;
}

}  // namespace

const Direction* directionOf(std::string_view word) {
    const std::string w = lowerCase(word);
    for (const Direction& d : kDirections)
        if (w == d.shortWord || w == d.longWord) return &d;
    return nullptr;
}

std::string directionPhrase(int32_t dx, int32_t dy) {
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
        for (const Direction& d : kDirections)
            if (d.dx == dx && d.dy == dy) return std::string(d.phrase);
    // Reached for cells more than a step away and for the player's own cell, which has no row in
    // the table.
    return "there";
}

std::vector<std::string> wordsIn(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        // The last word has no blank after it; find then gives npos, which min turns into the
        // line's end.
        const size_t end = std::min(line.find(' ', start), line.size());
        words.emplace_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

std::string joined(const std::vector<std::string>& words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) text += (i == from ? "" : " ") + words[i];
    return text;
}

// A creature that is gone can still be named while it lies beaten, so that verbs aimed at it can
// say so.
bool named(const WorldCreature& creature) { return !creature.gone || liesBeaten(creature); }

const WorldCreature* creatureById(const MapWorld& world, int64_t id) {
    for (const WorldCreature& c : world.creatures())
        if (named(c) && c.id == uint64_t(id)) return &c;
    return nullptr;
}

const WorldCreature* creatureByName(const MapWorld& world, std::string name) {
    name = lowerCase(name);
    if (name.compare(0, 4, "the ") == 0) name.erase(0, 4);
    // An empty name would count as the start of any name and pick the first creature in view.
    if (name.empty()) return nullptr;
    std::vector<const WorldCreature*> inView;
    for (const WorldCreature& c : world.creatures())
        if (named(c) && MapWorld::viewCellOf(c.x, c.y, world.playerX(), world.playerY()) >= 0) inView.push_back(&c);
    // Full names and whole words are tried on everyone in view before any beginnings, so a
    // creature matched exactly wins over an earlier one whose name merely starts that way.
    for (const WorldCreature* c : inView) {
        const std::string full = lowerCase(c->name);
        if (full == name) return c;
        for (const std::string& word : wordsIn(full))
            if (word == name) return c;
    }
    for (const WorldCreature* c : inView) {
        const std::string full = lowerCase(c->name);
        // Tries the name at the start of each word: for "shopkeeper tams" at 0 and, past the blank
        // at 10, at 11, so "ta" finds it.
        for (size_t at = 0; at < full.size(); at = full.find(' ', at) + 1) {
            if (full.compare(at, name.size(), name) == 0) return c;
            // Leaves at the last word; otherwise npos + 1 would wrap to 0 and the search would
            // start over without end.
            if (full.find(' ', at) == std::string::npos) break;
        }
    }
    return nullptr;
}

Target targetOf(const MapWorld& world, const std::vector<std::string>& words, size_t from) {
    // The clamp lets a line with no words after its verb give an empty list, and so no target.
    std::vector<std::string> rest(words.begin() + std::ptrdiff_t(std::min(from, words.size())), words.end());
    if (!rest.empty() && lowerCase(rest.front()) == "at") rest.erase(rest.begin());
    if (rest.empty()) return {};
    // Every word must be a direction; a mixture such as "n tams" is looked up as a name.
    if (std::all_of(rest.begin(), rest.end(), [](const std::string& w) { return directionOf(w) != nullptr; }))
        return pathTarget(rest);
    Target target;
    if (rest.size() == 1 && idTarget(world, rest.front(), &target)) return target;
    return nameTarget(world, joined(rest, 0));
}

WorldLine::WorldLine(MapWorld& world, ItemResponder* items, const CharacterResponder* sheets, std::string_view line)
    : world(world), items(items), sheets(sheets), line(line), text(line) {
    // Only the copy is changed; notUnderstood quotes the line with its '^' as sent.
    std::replace(text.begin(), text.end(), '^', ' ');
    words = wordsIn(text);
    if (!words.empty()) verb = lowerCase(words.front());
    target = targetOf(world, words, 1);
}

void WorldLine::say(const std::string& words) {
    std::vector<uint8_t> frame;
    putTextLine(frame, words);
    frames.push_back(std::move(frame));
}

void WorldLine::nobody(const std::string& what) {
    say("There is nobody called " + target.words + " here to " + what + ".");
}

void WorldLine::notUnderstood() { say("I do not understand: " + std::string(line) + "."); }

bool WorldLine::saidBeaten(const Target& aim) {
    // The kind is checked first, since the creature pointer is set only for a Creature target.
    if (aim.kind != Target::Kind::Creature || !liesBeaten(*aim.creature)) return false;
    say(beatenWords(*aim.creature));
    return true;
}

// Counted from where the player stands at the call, so after a step the same target means another
// cell.
int32_t WorldLine::cellX() const { return world.playerX() + target.dx; }
int32_t WorldLine::cellY() const { return world.playerY() + target.dy; }

}  // namespace test_server
