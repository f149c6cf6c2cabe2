#include "tools/test_server/world_commands.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "tools/data_maker/item_pictures.h"
#include "tools/test_server/character_responder.h"
#include "tools/test_server/frames.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/wire_bytes.h"
#include "tools/test_server/words.h"

namespace test_server {

namespace {

using Frames = std::vector<std::vector<uint8_t>>;

struct Direction {
    std::string_view shortWord, longWord, phrase;
    int32_t dx, dy;
};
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

int32_t sign(int32_t value) { return (value > 0) - (value < 0); }

// A line quoted back is cut well inside one frame.
constexpr size_t kMostQuoted = kMaxFramePayload / 2;

const Direction* directionOf(std::string_view word) {
    const std::string w = lowerCase(word);
    for (const Direction& d : kDirections)
        if (w == d.shortWord || w == d.longWord) return &d;
    return nullptr;
}

// The line's words, split at runs of blanks.
std::vector<std::string> wordsIn(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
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

std::string handWords(uint16_t item, int32_t coins) {
    if (item == datamaker::kItemGoldCoins) return coinsWords(coins);
    return itemName(item);
}

std::vector<uint8_t> textLine(std::string_view text) {
    std::vector<uint8_t> out;
    putTextLine(out, text);
    return out;
}

// What a command's words after its verb point at.
struct Target {
    enum class Kind { None, Cell, Creature, Self, Unknown } kind = Kind::None;
    int32_t dx = 0, dy = 0;                   // Cell: from the player
    const WorldCreature* creature = nullptr;  // Creature
    std::string words;                        // Unknown: as the line named it
};

// A creature still about, or a beaten one, whose corpse lines still name it.
bool named(const WorldCreature& c) { return !c.gone || liesBeaten(c); }

const WorldCreature* creatureById(const MapWorld& world, int64_t id) {
    for (const WorldCreature& c : world.creatures())
        if (named(c) && c.id == uint64_t(id)) return &c;
    return nullptr;
}

// A creature in view by its name, or any word of it ("wolf", "merchant":
// the names carry the trade), with "the" before it or not; failing that, by
// the start of its name or of a word of it, as the panel shows a name it
// cuts short ("Shopkeeper Tams", "tams", "Shopkeeper Ta").
const WorldCreature* creatureByName(const MapWorld& world, std::string name) {
    name = lowerCase(name);
    if (name.compare(0, 4, "the ") == 0) name.erase(0, 4);
    if (name.empty()) return nullptr;
    std::vector<const WorldCreature*> inView;
    for (const WorldCreature& c : world.creatures())
        if (named(c) && MapWorld::viewCellOf(c.x, c.y, world.playerX(), world.playerY()) >= 0) inView.push_back(&c);
    for (const WorldCreature* c : inView) {
        const std::string full = lowerCase(c->name);
        if (full == name) return c;
        for (const std::string& word : wordsIn(full))
            if (word == name) return c;
    }
    for (const WorldCreature* c : inView) {
        const std::string full = lowerCase(c->name);
        for (size_t at = 0; at < full.size(); at = full.find(' ', at) + 1) {
            if (full.compare(at, name.size(), name) == 0) return c;
            if (full.find(' ', at) == std::string::npos) break;
        }
    }
    return nullptr;
}

Target targetOf(const MapWorld& world, const std::vector<std::string>& words, size_t from) {
    Target target;
    std::vector<std::string> rest(words.begin() + std::ptrdiff_t(std::min(from, words.size())), words.end());
    if (!rest.empty() && lowerCase(rest.front()) == "at") rest.erase(rest.begin());
    if (rest.empty()) return target;
    // A path of direction words: the cell it ends on.
    if (std::all_of(rest.begin(), rest.end(), [](const std::string& w) { return directionOf(w) != nullptr; })) {
        target.kind = Target::Kind::Cell;
        for (const std::string& w : rest) {
            target.dx += directionOf(w)->dx;
            target.dy += directionOf(w)->dy;
        }
        if (target.dx == 0 && target.dy == 0) target.kind = Target::Kind::None;
        return target;
    }
    std::string id = rest.size() == 1 ? rest.front() : std::string();
    if (!id.empty() && id[0] == '#') id.erase(0, 1);
    int64_t number = 0;
    if (parseNumber(id, &number, 0, 0xFFFFFFFF)) {
        if (uint32_t(number) == kPlayerId) {
            target.kind = Target::Kind::Self;
        } else if ((target.creature = creatureById(world, number))) {
            target.kind = Target::Kind::Creature;
        } else {
            target.kind = Target::Kind::Unknown;
            target.words = "#" + id;
        }
        return target;
    }
    const std::string name = joined(rest, 0);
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

std::string directionPhrase(int32_t dx, int32_t dy) {
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
        for (const Direction& d : kDirections)
            if (d.dx == dx && d.dy == dy) return std::string(d.phrase);
    return "there";
}

}  // namespace

std::vector<std::vector<uint8_t>> WorldCommands::answer(std::string_view line) {
    std::string text(line);
    std::replace(text.begin(), text.end(), '^', ' ');
    const std::vector<std::string> words = wordsIn(text);
    Frames frames;
    const auto say = [&frames](const std::string& words) { frames.push_back(textLine(words)); };
    const auto notUnderstood = [&] {
        say("I do not understand: " + std::string(line.substr(0, kMostQuoted)) + ".");
        return frames;
    };
    if (words.empty()) return notUnderstood();
    const std::string verb = lowerCase(words.front());
    const Target target = targetOf(world_, words, 1);
    const int32_t px = world_.playerX(), py = world_.playerY();
    const auto cellX = [&] { return px + target.dx; };
    const auto cellY = [&] { return py + target.dy; };
    const auto nobody = [&](const std::string& what) {
        say("There is nobody called " + target.words + " here to " + what + ".");
    };
    // Aimed at a beaten foe: every answer says it lies beaten.
    const auto atTheBeaten = [&](const Target& aim) {
        if (aim.kind != Target::Kind::Creature || !liesBeaten(*aim.creature)) return false;
        say(beatenWords(*aim.creature));
        return true;
    };

    // Steps one cell at a time, as a click on the map walks.
    const auto walk = [&](size_t from) {
        for (size_t i = from; i < words.size(); ++i) {
            const Direction* d = directionOf(words[i]);
            if (!d) {
                say("You can't walk " + words[i] + ".");
                return;
            }
            const int32_t beforeX = world_.playerX(), beforeY = world_.playerY();
            switch (world_.stepToward(kViewSide / 2 + d->dx, kViewSide / 2 + d->dy)) {
                case MapWorld::Step::Moved:
                    frames.push_back(world_.nextFrame());
                    break;
                case MapWorld::Step::Blocked:
                    say("There is a wall there.");
                    return;
                case MapWorld::Step::Stayed:
                    return;
            }
            // A creature in the way was struck or greeted: the walk ends there.
            if (world_.playerX() == beforeX && world_.playerY() == beforeY) return;
        }
    };

    if (directionOf(verb)) {
        walk(0);
        return frames;
    }
    if (verb == "walk") {
        if (words.size() == 1)
            say("Walk which way? Name the directions: walk N NE.");
        else
            walk(1);
        return frames;
    }
    if (verb == "up" || verb == "down") {
        say("There are no stairs here.");
        return frames;
    }

    // A party row's bare id, or a creature row's "#id".
    if (words.size() == 1 && target.kind == Target::Kind::None) {
        std::string id = words.front();
        if (id.size() > 1 && id[0] == '#') id.erase(0, 1);
        int64_t number = 0;
        if (parseNumber(id, &number, 0, 0xFFFFFFFF)) {
            const Target named = targetOf(world_, words, 0);
            if (atTheBeaten(named)) return frames;
            if (named.kind == Target::Kind::Self)
                say("That is you.");
            else if (named.kind == Target::Kind::Creature)
                say("You turn to " + creatureWords(*named.creature) + ".");
            else
                say("There is nobody with the id " + id + " here.");
            return frames;
        }
    }

    // A line aimed at a beaten foe hears that it lies beaten (a look and an
    // attack say so in words of their own).
    constexpr std::string_view kAimed[] = {"get", "take", "follow", "give", "open", "close", "use", "search"};
    if (std::find(std::begin(kAimed), std::end(kAimed), verb) != std::end(kAimed) && atTheBeaten(target))
        return frames;

    if (verb == "attack") {
        switch (target.kind) {
            case Target::Kind::None:
                say("Attack whom? Choose a foe in the panel, or name a direction.");
                break;
            case Target::Kind::Self:
                say("You think better of it.");
                break;
            case Target::Kind::Unknown:
                nobody("attack");
                break;
            case Target::Kind::Cell: {
                const WorldCreature* foe = nullptr;
                for (const WorldCreature& c : world_.creatures())
                    if (named(c) && c.x == cellX() && c.y == cellY()) foe = &c;
                if (!foe) {
                    say("There is nothing " + directionPhrase(target.dx, target.dy) + " to attack.");
                    break;
                }
                [[fallthrough]];
            }
            case Target::Kind::Creature: {
                const WorldCreature* foe = target.creature;
                if (!foe)
                    for (const WorldCreature& c : world_.creatures())
                        if (named(c) && c.x == cellX() && c.y == cellY()) foe = &c;
                const int32_t cell = MapWorld::viewCellOf(foe->x, foe->y, px, py);
                if (!foe->hostile) {
                    say(capitalised(creatureWords(*foe)) + " is no foe of yours.");
                } else if (foe->health <= 0) {
                    say(capitalised(creatureWords(*foe)) + " lies beaten already.");
                } else if (cell < 0) {
                    say(capitalised(creatureWords(*foe)) + " is out of sight.");
                } else {
                    // As a click on its cell: a blow when it is beside the player, else a step nearer.
                    const MapWorld::Step step = world_.stepToward(cell % kViewSide, cell / kViewSide);
                    if (step == MapWorld::Step::Moved) frames.push_back(world_.nextFrame());
                    if (step == MapWorld::Step::Blocked) say("There is a wall there.");
                    if (step == MapWorld::Step::Stayed) say("You can't reach " + creatureWords(*foe) + ".");
                }
                break;
            }
        }
        return frames;
    }

    if (verb == "look") {
        if (target.kind == Target::Kind::None) {
            std::vector<std::string> seen;
            for (const WorldCreature& c : world_.creatures())
                if (named(c) && MapWorld::viewCellOf(c.x, c.y, px, py) >= 0)
                    seen.push_back(c.gone ? creatureWords(c) + "'s corpse" : creatureWords(c));
            std::string words = "You stand on " + world_.cellWords(px, py) + ".";
            if (!seen.empty()) words += " Around you: " + listed(seen) + ".";
            say(words);
        } else if (target.kind == Target::Kind::Cell) {
            say(capitalised(directionPhrase(target.dx, target.dy)) + ": " + world_.cellWords(cellX(), cellY()) + ".");
        } else if (target.kind == Target::Kind::Creature && liesBeaten(*target.creature)) {
            const WorldCreature& c = *target.creature;
            const std::string where = c.x == px && c.y == py ? std::string("at your feet")
                                                             : directionPhrase(sign(c.x - px), sign(c.y - py));
            say(capitalised(creatureWords(c)) + " lies beaten " + where + "; only its corpse is left.");
        } else if (target.kind == Target::Kind::Creature) {
            const WorldCreature& c = *target.creature;
            std::string words = "You see " + creatureWords(c) + " " + directionPhrase(sign(c.x - px), sign(c.y - py));
            if (c.hostile) words += c.health < 100 ? ", wounded and snarling" : ", its teeth bared";
            say(words + ".");
        } else if (target.kind == Target::Kind::Self) {
            const WorldCharacter& me = world_.character();
            say("You look yourself over: " + std::to_string(me.health) + " of " + std::to_string(me.maxHealth) +
                " health.");
        } else {
            nobody("look at");
        }
        return frames;
    }

    if (verb == "get" || verb == "take") {
        if (target.kind == Target::Kind::Creature) {
            say("You can't pick up " + creatureWords(*target.creature) + ".");
        } else if (target.kind == Target::Kind::Cell) {
            say("You can only reach what lies at your feet.");
        } else {
            std::vector<std::string> here;
            bool several = false;
            if (items_)
                for (const ItemPile& pile : items_->groundHere())
                    for (const auto& [item, units] : pile.items) {
                        const bool coins = item == datamaker::kItemGoldCoins;
                        here.push_back(coins ? coinsWords(pile.coins) : itemsName(item, units));
                        several = several || (coins ? pile.coins != 1 : units != 1);
                    }
            several = several || here.size() > 1;
            say(here.empty() ? "There is nothing here to pick up."
                             : (several ? "Here lie " : "Here lies ") + listed(here) + ": take " +
                                   (several ? "them" : "it") + " from the Ground list.");
        }
        return frames;
    }

    if (verb == "inventory") {
        if (!items_) {
            say("You carry nothing.");
            return frames;
        }
        const CarriedItems& carried = items_->carried();
        std::vector<std::string> sack;
        // The coin item stands for the sack's coins, told by their count.
        for (const uint16_t item : carried.sack)
            if (item != kEmptyItem && item != datamaker::kItemGoldCoins) sack.push_back(itemName(item));
        sack.push_back(coinsWords(carried.coins));
        std::vector<std::string> hands;
        if (carried.rightHand != kEmptyItem) hands.push_back(handWords(carried.rightHand, carried.rightCoins));
        if (carried.leftHand != kEmptyItem) hands.push_back(handWords(carried.leftHand, carried.leftCoins));
        say("Your sack holds " + listed(sack) + "; your hands hold " + (hands.empty() ? "nothing" : listed(hands)) +
            ".");
        return frames;
    }

    if (verb == "who") {
        std::vector<std::string> players = {world_.character().name + std::string(" (you)")};
        if (creatureById(world_, kPilgrimId)) players.push_back(kPilgrimName);
        say("Walking the village: " + listed(players) + ".");
        return frames;
    }

    if (verb == "rest" || verb == "sleep") {
        if (const WorldCreature* foe = world_.foeBeside()) {
            say("You can't " + verb + " with " + creatureWords(*foe) + " at your side.");
            return frames;
        }
        const std::vector<uint8_t> healed = world_.rest();
        std::vector<uint8_t> answer = healed;
        const std::string words = verb == "rest" ? "You rest a while" : "You doze a while";
        const std::string said = words + (healed.empty() ? "; you were hale already." : " and feel whole again.");
        answer.push_back('D');
        putText(answer, said);
        frames.push_back(std::move(answer));
        return frames;
    }

    if (verb == "help") {
        say("The village understands: the direction words N, NE, E, SE, S, SW, W and NW (the arrow keys and "
            "Enter walk), walk, attack, look, get, use, open, close, give, follow, throw, search, inventory, "
            "who, score, time, map, party, rest, sleep, hide, pray, drop all, say, emote and quit.");
        return frames;
    }

    if (verb == "time") {
        say("It is round " + std::to_string(world_.round()) + " in the village; the torches burn all night.");
        return frames;
    }

    if (verb == "score") {
        const WorldCharacter& me = world_.character();
        say(std::string(me.name) + ": health " + std::to_string(me.health) + " of " + std::to_string(me.maxHealth) +
            ", energy " + std::to_string(me.ep) + " of " + std::to_string(me.maxEP) + ", experience " +
            std::to_string(me.experience) + ".");
        return frames;
    }

    if (verb == "map") {
        say("You stand at column " + std::to_string(px) + ", row " + std::to_string(py) +
            " of the village: the house lies to the north, the fountain in the square, the wolf's meadow to "
            "the south-west and the mist to the east.");
        return frames;
    }

    if (verb == "hide") {
        const WorldCreature* foe = world_.foeBeside();
        say(foe ? capitalised(creatureWords(*foe)) + " has your scent; you can't hide now."
                : "You slip into the shadows, though the villagers still see you.");
        return frames;
    }

    if (verb == "pray") {
        say("You pray; a quiet calm comes over you.");
        return frames;
    }

    if (verb == "drop" && words.size() == 2 && lowerCase(words[1]) == "all") {
        const bool right = items_ && items_->carried().rightHand != kEmptyItem;
        const bool left = items_ && items_->carried().leftHand != kEmptyItem;
        if (!right && !left) {
            say("Your hands hold nothing to drop.");
            return frames;
        }
        std::vector<uint8_t> answer, part;
        if (right && items_->answer("*RTG", &part)) answer.insert(answer.end(), part.begin(), part.end());
        if (left && items_->answer("*LTG", &part)) answer.insert(answer.end(), part.begin(), part.end());
        answer.push_back('D');
        putText(answer, "You drop what your hands held.");
        frames.push_back(std::move(answer));
        return frames;
    }

    if (verb == "party") {
        const std::string name = sheets_ ? sheets_->partyName() : std::string();
        say(name.empty() ? "You are in no party; \"party create <name>\" makes one."
                         : "You lead the party " + name + "; \"party leave\" leaves it.");
        return frames;
    }

    if (verb == "follow") {
        if (target.kind == Target::Kind::Creature)
            say("You fall in behind " + creatureWords(*target.creature) + ".");
        else if (target.kind == Target::Kind::Self)
            say("You can't follow yourself.");
        else if (target.kind == Target::Kind::Unknown)
            nobody("follow");
        else
            say("Follow whom? Choose someone in the panel.");
        return frames;
    }

    // What the hands hold, for give and throw.
    std::string held;
    if (items_) {
        const CarriedItems& carried = items_->carried();
        if (carried.rightHand != kEmptyItem)
            held = carried.rightHand == datamaker::kItemGoldCoins ? "your coins" : theItem(carried.rightHand);
        else if (carried.leftHand != kEmptyItem)
            held = carried.leftHand == datamaker::kItemGoldCoins ? "your coins" : theItem(carried.leftHand);
    }

    if (verb == "give") {
        if (target.kind == Target::Kind::Unknown)
            nobody("give anything to");
        else if (target.kind != Target::Kind::Creature)
            say("Give to whom? Choose someone in the panel.");
        else if (held.empty())
            say("Your hands hold nothing to give.");
        else
            say(capitalised(creatureWords(*target.creature)) + " doesn't want " + held + ".");
        return frames;
    }

    if (verb == "throw") {
        if (held.empty())
            say("Your hands hold nothing to throw.");
        else if (target.kind == Target::Kind::None)
            say("Throw " + held + " where? Name a direction.");
        else
            say("You weigh " + held + " in your hand and think better of throwing it.");
        return frames;
    }

    if (verb == "open" || verb == "close" || verb == "use" || verb == "search") {
        if (target.kind == Target::Kind::None) {
            say(capitalised(verb) + " which way? Name a direction.");
            return frames;
        }
        if (target.kind == Target::Kind::Creature || target.kind == Target::Kind::Self) {
            const std::string whom =
                target.kind == Target::Kind::Self ? std::string("yourself") : creatureWords(*target.creature);
            say("You can't " + verb + " " + whom + ".");
            return frames;
        }
        if (target.kind == Target::Kind::Unknown) {
            say("There is no " + target.words + " here.");
            return frames;
        }
        const std::string where = directionPhrase(target.dx, target.dy);
        switch (world_.featureAt(cellX(), cellY())) {
            case MapWorld::Feature::Door:
                say(verb == "close" ? "The door " + where + " is stuck open; its hinges have rusted."
                                    : "The door " + where + " stands open already.");
                break;
            case MapWorld::Feature::Chest:
                say(verb == "search" ? "The chest " + where + " is locked; you find nothing round it."
                                     : "The chest " + where + " is locked fast.");
                break;
            case MapWorld::Feature::Fountain:
                say(verb == "use" ? std::string("You drink from the fountain; the water is cold and clear.")
                                  : "There is nothing to " + verb + " on the fountain.");
                break;
            case MapWorld::Feature::None:
                say(verb == "search" ? "You search " + where + " and find nothing."
                                     : "There is nothing " + where + " to " + verb + ".");
                break;
        }
        return frames;
    }

    if (verb == "say" && words.size() == 1) {
        say("Say what?");
        return frames;
    }
    if (verb == "emote" && words.size() == 1) {
        say("Emote what? Type what you do, as in: emote waves.");
        return frames;
    }
    if (verb == "say") {
        say("You say, \"" + joined(words, 1) + "\"");
        return frames;
    }
    if (verb == "emote") {
        std::string action = joined(words, 1);
        if (action.back() != '.' && action.back() != '!' && action.back() != '?') action += '.';
        say(std::string(world_.character().name) + " " + action);
        return frames;
    }

    // Words to a creature named first: "Villager, good day" (a row clicked, then typed).
    if (const size_t comma = text.find(','); comma != std::string::npos) {
        std::string name = text.substr(0, comma);
        // "2 Villager": the second of that name.
        if (const size_t blank = name.find(' '); blank != std::string::npos) {
            int64_t count = 0;
            if (parseNumber(name.substr(0, blank), &count, 1, 255)) name.erase(0, blank + 1);
        }
        if (const WorldCreature* c = creatureByName(world_, name); c && liesBeaten(*c)) {
            say(beatenWords(*c));
            return frames;
        } else if (c) {
            const std::string spoken = joined(wordsIn(text.substr(comma + 1)), 0);
            say(spoken.empty() ? capitalised(creatureWords(*c)) + " waits for you to speak."
                               : "You say to " + creatureWords(*c) + ", \"" + spoken + "\"");
            return frames;
        }
    }
    return notUnderstood();
}

}  // namespace test_server
