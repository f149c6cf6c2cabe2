// The verbs of a fight and of the rest after it: "attack", "hide", "rest",
// "sleep", "pray".
#include "tools/test_server/map_world.h"
#include "tools/test_server/wire_bytes.h"
#include "tools/test_server/words.h"
#include "tools/test_server/world_verbs.h"

namespace test_server::verbs {

namespace {

// The creature on the target cell, the last of several.
const WorldCreature* creatureOnCell(const WorldLine& line) {
    const WorldCreature* found = nullptr;
    // Creatures already beaten but still lying there pass named() as well, so an attack on their
    // cell reaches strike and hears that they lie beaten, not that the cell has nothing to attack.
    for (const WorldCreature& c : line.world.creatures())
        if (named(c) && c.x == line.cellX() && c.y == line.cellY()) found = &c;
    return found;
}

// As a click on the foe's cell: a blow when it is beside the player, else a
// step nearer.
void strike(WorldLine& line, const WorldCreature& foe) {
    MapWorld& world = line.world;
    const std::string whom = creatureWords(foe);
    // A negative cell means the foe lies outside the player's view. That has to be ruled out
    // before the index is split below, since a negative index has no column or row.
    const int32_t cell = MapWorld::viewCellOf(foe.x, foe.y, world.playerX(), world.playerY());
    if (!foe.hostile) {
        line.say(capitalised(whom) + " is no foe of yours.");
    } else if (foe.health <= 0) {
        line.say(capitalised(whom) + " lies beaten already.");
    } else if (cell < 0) {
        line.say(capitalised(whom) + " is out of sight.");
    } else {
        // The cell index counts row by row, so the remainder is the column and the quotient the
        // row: were kViewSide 5, cell 13 would be column 3 of row 2.
        const MapWorld::Step step = world.stepToward(cell % kViewSide, cell / kViewSide);
        if (step == MapWorld::Step::Moved) line.frames.push_back(world.nextFrame());
        if (step == MapWorld::Step::Blocked) line.say("There is a wall there.");
        if (step == MapWorld::Step::Stayed) line.say("You can't reach " + whom + ".");
    }
}

}  // namespace

void attack(WorldLine& line) {
    const Target& target = line.target;
    // A name or id arrives as a Creature and a direction as a Cell; both end in strike, which
    // turns away the friendly, the beaten and the unseen. The verb table leaves this verb unaimed,
    // so beaten foes do get here.
    switch (target.kind) {
        case Target::Kind::None:
            line.say("Attack whom? Choose a foe in the panel, or name a direction.");
            break;
        case Target::Kind::Self:
            line.say("You think better of it.");
            break;
        case Target::Kind::Unknown:
            line.nobody("attack");
            break;
        case Target::Kind::Cell:
            if (const WorldCreature* foe = creatureOnCell(line))
                strike(line, *foe);
            else
                line.say("There is nothing " + directionPhrase(target.dx, target.dy) + " to attack.");
            break;
        case Target::Kind::Creature:
            strike(line, *target.creature);
            break;
    }
}

void hide(WorldLine& line) {
    const WorldCreature* foe = line.world.foeBeside();
    line.say(foe ? capitalised(creatureWords(*foe)) + " has your scent; you can't hide now."
                 : "You slip into the shadows, though the villagers still see you.");
}

// Rest heals ('F' '!'), but not with a foe beside the player.
void rest(WorldLine& line) {
    if (const WorldCreature* foe = line.world.foeBeside()) {
        line.say("You can't " + line.verb + " with " + creatureWords(*foe) + " at your side.");
        return;
    }
    std::vector<uint8_t> answer = line.world.rest();
    // Read before the text is added: an empty answer means there was nothing to heal, and after
    // putTextLine it is never empty.
    const bool healed = !answer.empty();
    // "sleep" shares this handler, so the verb as typed picks the wording.
    const std::string words = line.verb == "rest" ? "You rest a while" : "You doze a while";
    putTextLine(answer, words + (healed ? " and feel whole again." : "; you were hale already."));
    // The healing bytes and the line of text go out as one frame, the healing first.
    line.frames.push_back(std::move(answer));
}

void pray(WorldLine& line) { line.say("You pray; a quiet calm comes over you."); }

}  // namespace test_server::verbs
