// The verbs that move the player: direction words, "walk", "up", "down",
// "follow".
#include "tools/test_server/map_world.h"
#include "tools/test_server/world_verbs.h"

namespace test_server::verbs {

namespace {

// Steps one cell a word from `from` on, as a click on the map walks; a word
// that is no direction, a wall or a creature in the way ends the walk.
void walkWords(WorldLine& line, size_t from) {
    MapWorld& world = line.world;
    for (size_t i = from; i < line.words.size(); ++i) {
        const Direction* d = directionOf(line.words[i]);
        if (!d) {
            line.say("You can't walk " + line.words[i] + ".");
            return;
        }
        const int32_t beforeX = world.playerX(), beforeY = world.playerY();
        switch (world.stepToward(kViewSide / 2 + d->dx, kViewSide / 2 + d->dy)) {
            case MapWorld::Step::Moved:
                line.frames.push_back(world.nextFrame());
                break;
            case MapWorld::Step::Blocked:
                line.say("There is a wall there.");
                return;
            case MapWorld::Step::Stayed:
                return;
        }
        // A creature in the way was struck or greeted: the walk ends there.
        if (world.playerX() == beforeX && world.playerY() == beforeY) return;
    }
}

}  // namespace

void walkPath(WorldLine& line) { walkWords(line, 0); }

void walk(WorldLine& line) {
    if (line.words.size() == 1)
        line.say("Walk which way? Name the directions: walk N NE.");
    else
        walkWords(line, 1);
}

void noStairs(WorldLine& line) { line.say("There are no stairs here."); }

void follow(WorldLine& line) {
    const Target& target = line.target;
    if (target.kind == Target::Kind::Creature)
        line.say("You fall in behind " + creatureWords(*target.creature) + ".");
    else if (target.kind == Target::Kind::Self)
        line.say("You can't follow yourself.");
    else if (target.kind == Target::Kind::Unknown)
        line.nobody("follow");
    else
        line.say("Follow whom? Choose someone in the panel.");
}

}  // namespace test_server::verbs
