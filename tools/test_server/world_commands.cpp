#include "tools/test_server/world_commands.h"

#include <utility>

#include "tools/test_server/words.h"
#include "tools/test_server/world_verbs.h"

namespace test_server {

namespace {

struct Verb {
    std::string_view words;  // in lower case; a verb of several words is the whole line
    void (*answer)(WorldLine&);
    // Aimed at a beaten foe, the line hears only that it lies beaten (a look
    // and an attack say so in words of their own).
    bool aimed = false;
};
constexpr bool kAimed = true;

// The verbs the world knows, by family. A line's first word in any case
// finds its verb; so does any direction word, which walks (verbOf).
constexpr Verb kVerbs[] = {
    // Moving (world_moving.cpp).
    {"walk", verbs::walk},
    {"up", verbs::noStairs},
    {"down", verbs::noStairs},
    {"follow", verbs::follow, kAimed},
    // Fighting and resting (world_fighting.cpp).
    {"attack", verbs::attack},
    {"hide", verbs::hide},
    {"rest", verbs::rest},
    {"sleep", verbs::rest},
    {"pray", verbs::pray},
    // Talking (world_talking.cpp).
    {"say", verbs::say},
    {"emote", verbs::emote},
    // The party and the other players (world_party.cpp).
    {"party", verbs::party},
    {"who", verbs::who},
    // Looking about (world_looking.cpp).
    {"look", verbs::look},
    {"map", verbs::showMap},
    {"time", verbs::tellTime},
    {"score", verbs::score},
    {"help", verbs::help},
    // Things in the hands, on the ground and about (world_items.cpp).
    {"get", verbs::pickUp, kAimed},
    {"take", verbs::pickUp, kAimed},
    {"inventory", verbs::inventory},
    {"drop all", verbs::dropAll},
    {"give", verbs::give, kAimed},
    {"throw", verbs::throwHeld},
    {"open", verbs::actOnCell, kAimed},
    {"close", verbs::actOnCell, kAimed},
    {"use", verbs::actOnCell, kAimed},
    {"search", verbs::actOnCell, kAimed},
};
constexpr Verb kPath = {"", verbs::walkPath};

}  // namespace

std::vector<std::string_view> verbs::verbWords() {
    std::vector<std::string_view> words;
    for (const Verb& verb : kVerbs) words.push_back(verb.words);
    return words;
}

namespace {

const Verb* verbOf(const WorldLine& line) {
    if (directionOf(line.verb)) return &kPath;
    const std::string whole = lowerCase(joined(line.words, 0));
    for (const Verb& verb : kVerbs) {
        const bool severalWords = verb.words.find(' ') != std::string_view::npos;
        if ((severalWords ? whole : line.verb) == verb.words) return &verb;
    }
    return nullptr;
}

}  // namespace

std::vector<std::vector<uint8_t>> WorldCommands::answer(std::string_view text) {
    WorldLine line(world_, items_, sheets_, text);
    if (const Verb* verb = verbOf(line)) {
        if (!verb->aimed || !line.saidBeaten(line.target)) verb->answer(line);
    } else if (!verbs::turnTo(line) && !verbs::speakTo(line)) {
        line.notUnderstood();
    }
    return std::move(line.frames);
}

}  // namespace test_server
