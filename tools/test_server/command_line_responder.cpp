/*
 * Answers the lines that carry the player's own words with one line of text. answer() tells speech
 * from a discipline's macro by the start of the line, splits a macro into discipline and target,
 * and asks targetName() whom the target names. The world is read, not changed, so the reply is the
 * whole effect of a line.
 */
#include "tools/test_server/command_line_responder.h"

#include <string>

#include "tools/test_server/map_world.h"
#include "tools/test_server/wire_bytes.h"
#include "tools/test_server/world_line.h"

namespace test_server {

namespace {

// Whom "#id" names: the player, a creature of the world, or nobody known;
// *beaten is set for a foe that lies beaten.
std::string targetName(const MapWorld& world, std::string_view id, const WorldCreature** beaten) {
    // An empty result means nobody known, which answer() turns into its own sentence. *beaten is
    // set but not cleared here, so the caller has to start it at null.
    int64_t number = 0;
    if (!parseNumber(id, &number, 0, 0xFFFFFFFF)) return {};
    if (uint32_t(number) == kPlayerId) return "yourself";
    const WorldCreature* c = creatureById(world, number);
    if (!c) return {};
    if (liesBeaten(*c)) *beaten = c;
    return creatureWords(*c);
}

}  // namespace

bool CommandLineResponder::answer(std::string_view line, std::vector<uint8_t>* payload) const {
    payload->clear();
    if (line.empty()) return false;
    std::string said;
    if (line[0] == '"' || line[0] == '@') {
        const std::string_view words = line.substr(1);
        said = words.empty() ? "You keep silent."
                             : std::string(line[0] == '"' ? "You say, \"" : "You yell, \"") + std::string(words) + "\"";
    } else {
        const bool advanced = line.substr(0, 6) == "xform ";
        if (!advanced && line.substr(0, 5) != "form ") return false;
        std::string_view what = line.substr(advanced ? 6 : 5);
        // Aimed at a creature (or a party member): " at #id" or " #id" at the end.
        std::string_view id;
        // The last " #" is the one that counts. "form Haste at #7" gives the id "7" and leaves
        // "Haste at", from which the three characters " at" are then cut.
        if (const size_t hash = what.rfind(" #"); hash != std::string_view::npos) {
            id = what.substr(hash + 2);
            what = what.substr(0, hash);
            if (what.size() >= 3 && what.substr(what.size() - 3) == " at") what.remove_suffix(3);
        }
        if (what.empty()) return false;
        std::string discipline(what);
        if (advanced) {
            int64_t number = 0;
            const char* name = parseNumber(what, &number, 0, 0xFFFFFFFF) ? disciplineName(uint32_t(number)) : nullptr;
            if (!name) {
                said = "You know no such discipline.";
                discipline.clear();
            } else {
                discipline = name;
            }
        }
        // An empty discipline means the number was unknown and the reply is already written.
        if (!discipline.empty()) {
            if (id.empty()) {
                said = "You form " + discipline + ".";
            } else {
                const WorldCreature* beaten = nullptr;
                const std::string target = targetName(world_, id, &beaten);
                said = beaten           ? beatenWords(*beaten)
                       : target.empty() ? "There is nobody there to form " + discipline + " at."
                                        : "You form " + discipline + " at " + target + ".";
            }
        }
    }
    putTextLine(*payload, said);
    return true;
}

}  // namespace test_server
