// The verbs of things in the hands, on the ground and about: "get", "take",
// "inventory", "drop all", "give", "throw", and "open", "close", "use",
// "search" on a cell. Without the items they answer from the world alone.
#include "tools/data_maker/item_pictures.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/wire_bytes.h"
#include "tools/test_server/words.h"
#include "tools/test_server/world_verbs.h"

namespace test_server::verbs {

namespace {

// The coin item stands for a sum of money, so callers word it by a count of coins kept beside it,
// not by the item's own name.
bool isCoins(uint16_t item) { return item == datamaker::kItemGoldCoins; }

// The coins count only when the hand holds the coin item; for anything else they are ignored.
std::string handWords(uint16_t item, int32_t coins) { return isCoins(item) ? coinsWords(coins) : itemName(item); }

// What the hands hold, the right one first: "the sword", "your coins", or
// empty.
std::string heldWords(const WorldLine& line) {
    // Without the items this gives the same empty text as empty hands, so give and throwHeld need
    // no check of their own.
    if (!line.items) return {};
    // The loop returns at the first hand that holds something, so the left hand is named only when
    // the right one is empty.
    const CarriedItems& carried = line.items->carried();
    for (const uint16_t hand : {carried.rightHand, carried.leftHand})
        if (hand != kEmptyItem) return isCoins(hand) ? "your coins" : theItem(hand);
    return {};
}

// What lies here: "Here lie 2 loaves of bread and a key: take them from the
// Ground list."
std::string groundWords(const WorldLine& line) {
    std::vector<std::string> here;
    // Tells "Here lie ... them" from "Here lies ... it". One key keeps it false; one entry of 2
    // loaves or a pile of 30 coins sets it, and so do two single things, by the size check after
    // the loop.
    bool several = false;
    if (line.items)
        for (const ItemPile& pile : line.items->groundHere())
            for (const auto& [item, units] : pile.items) {
                // For coins the number comes from the pile's own count, and the units of the entry
                // are not looked at.
                here.push_back(isCoins(item) ? coinsWords(pile.coins) : itemsName(item, units));
                several = several || (isCoins(item) ? pile.coins != 1 : units != 1);
            }
    several = several || here.size() > 1;
    if (here.empty()) return "There is nothing here to pick up.";
    return (several ? "Here lie " : "Here lies ") + listed(here) + ": take " + (several ? "them" : "it") +
           " from the Ground list.";
}

// What the demo's door, chest and fountain say to the verb.
std::string featureWords(const std::string& verb, MapWorld::Feature feature, const std::string& where) {
    // A feature singles out at most one verb and gives the others a shared answer: at the door,
    // "open", "use" and "search" all hear that it stands open. None leaves the switch for the
    // general answer below. Nothing in the world changes here.
    switch (feature) {
        case MapWorld::Feature::Door:
            return verb == "close" ? "The door " + where + " is stuck open; its hinges have rusted."
                                   : "The door " + where + " stands open already.";
        case MapWorld::Feature::Chest:
            return verb == "search" ? "The chest " + where + " is locked; you find nothing round it."
                                    : "The chest " + where + " is locked fast.";
        case MapWorld::Feature::Fountain:
            return verb == "use" ? std::string("You drink from the fountain; the water is cold and clear.")
                                 : "There is nothing to " + verb + " on the fountain.";
        case MapWorld::Feature::None:
            break;
    }
    return verb == "search" ? "You search " + where + " and find nothing."
                            : "There is nothing " + where + " to " + verb + ".";
}

}  // namespace

// Nothing is picked up here; the answer only points to the Ground list. A name that fits no
// creature, as in "get sword", is an Unknown target and falls to the last branch like a bare
// "get", so it too lists what lies here.
void pickUp(WorldLine& line) {
    if (line.target.kind == Target::Kind::Creature)
        line.say("You can't pick up " + creatureWords(*line.target.creature) + ".");
    else if (line.target.kind == Target::Kind::Cell)
        line.say("You can only reach what lies at your feet.");
    else
        line.say(groundWords(line));
}

void inventory(WorldLine& line) {
    if (!line.items) {
        line.say("You carry nothing.");
        return;
    }
    const CarriedItems& carried = line.items->carried();
    std::vector<std::string> sack;
    // The coin item stands for the sack's coins, told by their count.
    for (const uint16_t item : carried.sack)
        if (item != kEmptyItem && !isCoins(item)) sack.push_back(itemName(item));
    // Added even when the count is 0, so the sack's list is never empty. The hands' list can be,
    // which is why the line below checks it.
    sack.push_back(coinsWords(carried.coins));
    std::vector<std::string> hands;
    if (carried.rightHand != kEmptyItem) hands.push_back(handWords(carried.rightHand, carried.rightCoins));
    if (carried.leftHand != kEmptyItem) hands.push_back(handWords(carried.leftHand, carried.leftCoins));
    line.say("Your sack holds " + listed(sack) + "; your hands hold " + (hands.empty() ? "nothing" : listed(hands)) +
             ".");
}

// Both hands onto the ground, as their moves "*RTG" and "*LTG" put them.
void dropAll(WorldLine& line) {
    ItemResponder* items = line.items;
    // Testing the pointer first makes both flags false without the items, so that case gets the
    // empty-hands answer and the calls below never see a null pointer.
    const bool right = items && items->carried().rightHand != kEmptyItem;
    const bool left = items && items->carried().leftHand != kEmptyItem;
    if (!right && !left) {
        line.say("Your hands hold nothing to drop.");
        return;
    }
    // Each move's bytes are added only if the item responder took the line, right hand before
    // left. The same part serves both calls without being cleared between them, so each call must
    // leave just its own bytes in it. The text follows, and all of it makes one frame.
    std::vector<uint8_t> answer, part;
    if (right && items->answer("*RTG", &part)) answer.insert(answer.end(), part.begin(), part.end());
    if (left && items->answer("*LTG", &part)) answer.insert(answer.end(), part.begin(), part.end());
    putTextLine(answer, "You drop what your hands held.");
    line.frames.push_back(std::move(answer));
}

void give(WorldLine& line) {
    const Target& target = line.target;
    // The whole rest of the line is read as the receiver, so "give sword" looks for somebody
    // called "sword". The target is settled before the hands are looked at, and nothing leaves
    // them: a creature found always declines.
    const std::string held = heldWords(line);
    if (target.kind == Target::Kind::Unknown)
        line.nobody("give anything to");
    else if (target.kind != Target::Kind::Creature)
        line.say("Give to whom? Choose someone in the panel.");
    else if (held.empty())
        line.say("Your hands hold nothing to give.");
    else
        line.say(capitalised(creatureWords(*target.creature)) + " doesn't want " + held + ".");
}

void throwHeld(WorldLine& line) {
    // Empty hands are answered first, whatever the target. With something held, only a missing
    // target matters: a direction, a creature or an unknown name all get the same refusal, and the
    // hands keep what they hold.
    const std::string held = heldWords(line);
    if (held.empty())
        line.say("Your hands hold nothing to throw.");
    else if (line.target.kind == Target::Kind::None)
        line.say("Throw " + held + " where? Name a direction.");
    else
        line.say("You weigh " + held + " in your hand and think better of throwing it.");
}

void actOnCell(WorldLine& line) {
    // One handler serves "open", "close", "use" and "search"; the typed verb goes into the answers
    // and chooses among the feature's replies.
    const Target& target = line.target;
    switch (target.kind) {
        case Target::Kind::None:
            line.say(capitalised(line.verb) + " which way? Name a direction.");
            break;
        case Target::Kind::Creature:
            line.say("You can't " + line.verb + " " + creatureWords(*target.creature) + ".");
            break;
        case Target::Kind::Self:
            line.say("You can't " + line.verb + " yourself.");
            break;
        case Target::Kind::Unknown:
            line.say("There is no " + target.words + " here.");
            break;
        case Target::Kind::Cell:
            // The cell may lie farther off than one step: "open n n" looks at the cell two rows
            // up, and directionPhrase then says "there" in place of a direction.
            line.say(featureWords(line.verb, line.world.featureAt(line.cellX(), line.cellY()),
                                  directionPhrase(target.dx, target.dy)));
            break;
    }
}

}  // namespace test_server::verbs
