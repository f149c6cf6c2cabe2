// The verbs of talk: "say", "emote", words to a creature named first, and a
// row's id, which turns to whom it names.
#include "tools/test_server/map_world.h"
#include "tools/test_server/wire_bytes.h"
#include "tools/test_server/words.h"
#include "tools/test_server/world_verbs.h"

namespace test_server::verbs {

void say(WorldLine& line) {
    if (line.words.size() == 1)
        line.say("Say what?");
    else
        line.say("You say, \"" + joined(line.words, 1) + "\"");
}

void emote(WorldLine& line) {
    if (line.words.size() == 1) {
        line.say("Emote what? Type what you do, as in: emote waves.");
        return;
    }
    std::string action = joined(line.words, 1);
    if (action.back() != '.' && action.back() != '!' && action.back() != '?') action += '.';
    line.say(std::string(line.world.character().name) + " " + action);
}

bool turnTo(WorldLine& line) {
    if (line.words.size() != 1) return false;
    Target whom;
    if (!idTarget(line.world, line.words.front(), &whom)) return false;
    if (line.saidBeaten(whom)) return true;
    if (whom.kind == Target::Kind::Self)
        line.say("That is you.");
    else if (whom.kind == Target::Kind::Creature)
        line.say("You turn to " + creatureWords(*whom.creature) + ".");
    else
        line.say("There is nobody with the id " + whom.words.substr(1) + " here.");
    return true;
}

// A row clicked, then typed: "Villager, good day", or "2 Villager, good day"
// for a name the panel shows twice; the count is read past, since those who
// share a name answer alike.
bool speakTo(WorldLine& line) {
    const size_t comma = line.text.find(',');
    if (comma == std::string::npos) return false;
    std::string name = line.text.substr(0, comma);
    if (const size_t blank = name.find(' '); blank != std::string::npos) {
        int64_t count = 0;
        if (parseNumber(name.substr(0, blank), &count, 1, 255)) name.erase(0, blank + 1);
    }
    const WorldCreature* c = creatureByName(line.world, name);
    if (!c) return false;
    if (liesBeaten(*c)) {
        line.say(beatenWords(*c));
        return true;
    }
    const std::string spoken = joined(wordsIn(line.text.substr(comma + 1)), 0);
    line.say(spoken.empty() ? capitalised(creatureWords(*c)) + " waits for you to speak."
                            : "You say to " + creatureWords(*c) + ", \"" + spoken + "\"");
    return true;
}

}  // namespace test_server::verbs
