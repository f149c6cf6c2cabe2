// The test server's character sheets as the game sees them: every answer
// goes through the game's own interpreter into what the letters set.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/core/protocol/interpreter.h"
#include "tools/test_server/character_responder.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"

namespace {

using namespace test_server;
using Bytes = std::vector<uint8_t>;

struct SheetRig {
    CommandHandlers handlers;
    StreamInterpreter interpreter{handlers};
    std::map<std::string, int64_t> values;
    std::vector<uint8_t> flagBytes, quirkStates;
    std::map<int, float> trainingValues;
    std::vector<std::string> texts, members;
    std::string party = "(none)";
    std::vector<PartyMemberFields> rows;
    std::map<size_t, std::string> names;
    std::vector<std::string> bars;  // each member record's health and energy, as the row then shows them

    SheetRig() {
        handlers.setFlagBytes = [this](const CharacterBytesFields& f) {
            flagBytes.assign(f.bytes.begin(), f.bytes.end());
        };
        handlers.setTrainingField = [this](const WordFields& f) { values["class"] = f.value; };
        handlers.setLevel = [this](const NumberFields& f) { values["level"] = f.value; };
        handlers.setEP = [this](const NumberFields& f) { values["ep"] = f.value; };
        handlers.secondaryAbilities = [this](const SecondaryAbilitiesFields& f) {
            values["quirkPoints"] = f.unspentPoints;
            values["primalPoints"] = f.primalPoints;
            values["arcaneQuirkPoints"] = f.arcanePoints;
            quirkStates.assign(f.levels.begin(), f.levels.end());
        };
        handlers.arcaneAbility = [this](const ArcaneAbilityFields& f) {
            values["arcane" + std::to_string(f.id)] = f.level;
        };
        handlers.arcaneExperience = [this](const ArcaneExperienceFields& f) {
            values["arcanePoints"] = f.unspentPoints;
            values["arcaneMaximum"] = f.maximum;
        };
        handlers.partyAbility = [this](const PartyAbilityFields& f) {
            values["party" + std::to_string(f.id)] = f.level;
        };
        handlers.partyBars = [this](const PartyBarsFields& f) { values["leadership"] = f.leaderPoints; };
        handlers.partyName = [this](const PartyNameFields& f) { party = std::string(f.name); };
        // As the client keeps them: a row changes only when a record names
        // it, and only in the fields its mask names.
        handlers.partyMember = [this](const PartyMemberFields& f) {
            const auto index = size_t(f.index);
            if (rows.size() <= index) rows.resize(index + 1);
            PartyMemberFields& row = rows[index];
            if (f.mask & PartyMemberFields::kName) names[index] = std::string(f.name);
            if (f.mask & PartyMemberFields::kLevel) row.level = f.level;
            if (f.mask & PartyMemberFields::kHealth) row.health = f.health;
            if (f.mask & PartyMemberFields::kEnergy) row.energy = f.energy;
            members.resize(rows.size());
            members[index] = names[index] + " " + std::to_string(row.level);
            bars.push_back(std::to_string(index) + ": " + std::to_string(row.health) + "% " +
                           std::to_string(row.energy) + "%");
        };
        handlers.activeEffect = [this](const ActiveEffectFields& f) {
            values["effect" + std::to_string(f.effectId)] = f.disciplineId;
            ++values["effectPackets"];
        };
        handlers.training = [this](const TrainingFields& f) {
            values["trainingMask"] = f.value;
            trainingValues.clear();
        };
        handlers.trainingValue = [this](const TrainingValueFields& f) { trainingValues[f.row] = f.value; };
        handlers.serverText = [this](const ServerTextFields& f) { texts.emplace_back(f.text); };
        handlers.containerNumber = [this](const ContainerNumberFields& f) {
            if (f.kind == 6) values["coins"] = f.value;
        };
    }

    void feed(const Bytes& payload) {
        texts.clear();
        for (const uint8_t byte : payload) interpreter.interpretByte(byte);
        EXPECT_TRUE(interpreter.idle());
    }
};

struct Demo {
    MapWorld world;
    ItemResponder items{world};
    CharacterResponder sheets{world, items};
    SheetRig rig;

    Demo() {
        Bytes first;
        sheets.firstCommands(first);
        world.addToNextFrame(first);
        rig.feed(world.nextFrame());
    }
    bool send(const std::string& line) {
        Bytes payload;
        if (!sheets.answer(line, &payload)) return false;
        rig.feed(payload);
        return true;
    }
    int32_t trainerRow() const {
        for (int32_t row = 0; row < 26; ++row)
            if (const WorldCreature* c = world.creatureInRow(row); c && c->kind == kTrainerKind) return row;
        return -1;
    }
};

TEST(CharacterResponder, TheFirstFrameMakesALevel97FighterWithItsTables) {
    Demo demo;
    EXPECT_EQ(demo.rig.values["class"], kFighterClass);
    EXPECT_EQ(demo.rig.values["level"], kDemoLevel);
    ASSERT_EQ(demo.rig.flagBytes.size(), kFlagBytes);
    EXPECT_EQ(demo.rig.flagBytes[47], 2) << "the age";
    ASSERT_EQ(demo.rig.quirkStates.size(), kQuirkStates);
    EXPECT_EQ(demo.rig.quirkStates[173], 0x81);
    EXPECT_EQ(demo.rig.values["quirkPoints"], demo.sheets.unspentQuirkPoints());
    EXPECT_EQ(demo.rig.values["arcane100"], 3);
    EXPECT_EQ(demo.rig.values["arcanePoints"], demo.sheets.arcanePoints());
    EXPECT_EQ(demo.rig.values["leadership"], demo.sheets.leadershipPoints());
}

TEST(CharacterResponder, PurchasesAnswerWithTheNewLevelsAndPoints) {
    Demo demo;
    const int32_t quirkPoints = demo.sheets.unspentQuirkPoints();
    ASSERT_TRUE(demo.send("*QUIRK 1"));
    EXPECT_EQ(demo.rig.quirkStates[1], 3);
    EXPECT_EQ(demo.rig.values["quirkPoints"], quirkPoints - 5);
    // Switching keeps the level.
    ASSERT_TRUE(demo.send("*QUIRK 173 DISABLE"));
    EXPECT_EQ(demo.rig.quirkStates[173], 0x01);
    ASSERT_TRUE(demo.send("*QUIRK 173"));
    EXPECT_EQ(demo.rig.quirkStates[173], 0x02);
    ASSERT_TRUE(demo.send("*QUIRK 173 ENABLE"));
    EXPECT_EQ(demo.rig.quirkStates[173], 0x82);

    const int32_t arcanePoints = demo.sheets.arcanePoints();
    ASSERT_TRUE(demo.send("*PAAB 100"));
    EXPECT_EQ(demo.rig.values["arcane100"], 4);
    EXPECT_EQ(demo.rig.values["arcanePoints"], arcanePoints - 5);
    ASSERT_TRUE(demo.send("*PLAB 2"));
    EXPECT_EQ(demo.rig.values["party2"], 3);
    EXPECT_EQ(demo.rig.values["leadership"], demo.sheets.leadershipPoints());

    // Out of range: refused with a line, nothing changed.
    for (const char* line : {"*QUIRK 300", "*PAAB 99", "*PAAB 123", "*PLAB 20", "*QUIRK x"}) {
        ASSERT_TRUE(demo.send(line)) << line;
        EXPECT_EQ(demo.rig.texts.size(), 1u) << line;
    }
}

// Each purchase is charged the price of the level held before it, by the
// quirk's base and its cost steps, from the pool of its tab.
TEST(CharacterResponder, AQuirkCostsItsPriceAtTheLevelHeld) {
    Demo demo;
    const struct {
        const char* line;
        size_t id;
        const char* pool;
        int32_t price;
        uint8_t stateAfter;
    } cases[] = {
        {"*QUIRK 1", 1, "quirkPoints", 5, 3},     // Basic: base 5
        {"*QUIRK 7", 7, "quirkPoints", 20, 1},    // Basic: base 20
        {"*QUIRK 20", 20, "quirkPoints", 10, 4},  // the class tab: base 10 below level 10
        {"*QUIRK 170", 170, "primalPoints", 20, 1},
        {"*QUIRK 201", 201, "arcaneQuirkPoints", 40, 0x82},  // switched on, stays on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const int64_t before = demo.rig.values[c.pool];
        ASSERT_TRUE(demo.send(c.line));
        EXPECT_EQ(demo.rig.values[c.pool], before - c.price);
        EXPECT_EQ(demo.rig.quirkStates[c.id], c.stateAfter);
    }

    // Combat: Improved Reflexes costs 5 up to level 4 and 10 from level 5 on;
    // the purchase from 4 to 5 is still charged 5.
    Demo combat;
    ASSERT_EQ(combat.rig.quirkStates[11], 1);
    std::vector<int64_t> charged;
    for (int i = 0; i < 5; ++i) {
        const int64_t before = combat.rig.values["quirkPoints"];
        ASSERT_TRUE(combat.send("*QUIRK 11"));
        charged.push_back(before - combat.rig.values["quirkPoints"]);
    }
    EXPECT_EQ(charged, (std::vector<int64_t>{5, 5, 5, 5, 10}));
    EXPECT_EQ(combat.rig.quirkStates[11], 6);

    // Refused with a line and nothing charged: a granted quirk, one at its
    // highest level, one the pool can't pay, an id no quirk has.
    Demo refused;
    ASSERT_TRUE(refused.send("*QUIRK 178"));  // Primal Form: one level only
    for (const char* line : {"*QUIRK 179", "*QUIRK 178", "*QUIRK 10", "*QUIRK 202", "*QUIRK 202"}) {
        SCOPED_TRACE(line);
        const int64_t arcane = refused.rig.values["arcaneQuirkPoints"];
        ASSERT_TRUE(refused.send(line));
        if (std::string(line) == "*QUIRK 202" && arcane >= 40) continue;  // the first is paid
        ASSERT_EQ(refused.rig.texts.size(), 1u);
        EXPECT_EQ(refused.rig.values["arcaneQuirkPoints"], arcane);
    }
    EXPECT_EQ(refused.rig.texts, std::vector<std::string>{"You have not enough points for that."});
    EXPECT_EQ(refused.rig.quirkStates[202], 1);
}

// Arcane and party abilities by their own base, step and highest level.
TEST(CharacterResponder, AnAbilityCostsItsOwnPrice) {
    Demo demo;
    const struct {
        const char* line;
        const char* level;
        const char* pool;
        int32_t price;  // -1: refused, more than the points left
        int64_t levelAfter;
    } cases[] = {
        {"*PAAB 106", "arcane106", "arcanePoints", 10, 2},  // Improved Health at 1: base 10, step 20
        {"*PAAB 103", "arcane103", "arcanePoints", 20, 1},  // Shield Bonus: base 20, a step a level
        {"*PAAB 103", "arcane103", "arcanePoints", -1, 1},  // 40 now, 10 points left
        {"*PLAB 3", "party3", "leadership", 20, 1},
        {"*PLAB 0", "party0", "leadership", 5, 2},  // Party Defense at 1: base 5, step 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const int64_t before = demo.rig.values[c.pool];
        ASSERT_TRUE(demo.send(c.line));
        EXPECT_EQ(demo.rig.values[c.pool], before - std::max(c.price, 0));
        if (c.price >= 0) EXPECT_EQ(demo.rig.values[c.level], c.levelAfter);
        EXPECT_EQ(demo.rig.texts.size(), c.price < 0 ? 1u : 0u);
    }
}

TEST(CharacterResponder, TheTrainerOpensTeachesAndAssesses) {
    Demo demo;
    const int32_t row = demo.trainerRow();
    ASSERT_GE(row, 0);
    const std::string n = std::to_string(row);
    ASSERT_TRUE(demo.send("*TRAIN " + n + " 0 0"));
    const auto mask = uint32_t(demo.rig.values["trainingMask"]);
    for (int skill = 1; skill <= 18; ++skill) {
        const bool taught = skill != 10 && skill != 13 && skill != 17;
        EXPECT_EQ((mask >> (31 - skill)) & 1u, taught ? 1u : 0u) << skill;
        EXPECT_EQ(demo.rig.trainingValues.count(skill), taught ? 1u : 0u) << skill;
    }
    ASSERT_EQ(demo.rig.texts.size(), 1u);

    // He names his price, and an assessment names it too.
    EXPECT_NE(demo.rig.texts[0].find("25 coins a point"), std::string::npos) << demo.rig.texts[0];
    ASSERT_TRUE(demo.send("*ASSESS " + n + " 4"));
    ASSERT_EQ(demo.rig.texts.size(), 1u);
    EXPECT_NE(demo.rig.texts[0].find("stand at 2.00. A point more costs 25 coins"), std::string::npos)
        << demo.rig.texts[0];
    ASSERT_TRUE(demo.send("Trainer Brann,dedicate"));
    EXPECT_EQ(demo.rig.texts.size(), 1u);
    // Not the trainer's row.
    ASSERT_TRUE(demo.send("*TRAIN 25 0 0"));
    EXPECT_EQ(demo.rig.texts, std::vector<std::string>{"There is no trainer there."});
}

// Lessons are paid from the sack's coins, the one purse of the demo world:
// whole points at 25 coins each, the coins left sent before the new value.
TEST(CharacterResponder, TheTrainerTakesHisPriceFromTheSack) {
    Demo demo;
    const std::string n = std::to_string(demo.trainerRow());
    ASSERT_TRUE(demo.send("*TRAIN " + n + " 0 0"));
    const int32_t start = demo.items.carried().coins;
    ASSERT_EQ(start, 125);
    const float before = demo.rig.trainingValues[4];

    const struct {
        const char* amount;
        int64_t coinsAfter;  // -1: no coin count sent
        float gained;
        const char* said;
    } cases[] = {
        {"1000", -1, 0, "You carry only 125 coins."}, {"10", -1, 0, "A point of that costs 25 coins."},
        {"50", 75, 2, "You stand at 4 now."},         {"30", 50, 3, "Keep the other 5 coins."},
        {"50", 0, 5, "You stand at 7 now."},          {"1", -1, 5, "You carry only 0 coins."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        demo.rig.values.erase("coins");
        ASSERT_TRUE(demo.send("*TRAIN " + n + " 4 " + c.amount));
        if (c.coinsAfter < 0)
            EXPECT_EQ(demo.rig.values.count("coins"), 0u);
        else
            EXPECT_EQ(demo.rig.values["coins"], c.coinsAfter);
        EXPECT_EQ(demo.items.carried().coins, c.coinsAfter < 0 ? demo.items.carried().coins : c.coinsAfter);
        EXPECT_FLOAT_EQ(demo.rig.trainingValues[4], before + c.gained);
        ASSERT_EQ(demo.rig.texts.size(), 1u);
        EXPECT_NE(demo.rig.texts[0].find(c.said), std::string::npos) << demo.rig.texts[0];
    }

    // A skill never learnt stands at 0 and shows its first point.
    Demo fresh;
    ASSERT_TRUE(fresh.send("*TRAIN " + n + " 0 0"));
    EXPECT_FLOAT_EQ(fresh.rig.trainingValues[3], 0);
    ASSERT_TRUE(fresh.send("*TRAIN " + n + " 3 25"));
    EXPECT_FLOAT_EQ(fresh.rig.trainingValues[3], 1);
    EXPECT_EQ(fresh.rig.values["coins"], 100);
}

// A click on an effect ends the discipline it names and no other; a flag
// effect or an empty field (both name none) and a discipline not in force
// are answered in a line, and nothing changes.
TEST(CharacterResponder, AClickedEffectEndsOnlyTheDisciplineItNames) {
    Demo demo;
    ASSERT_EQ(demo.rig.values["effect0"], 101) << "Stoneskin, from the first frame";
    const struct {
        const char* line;
        int64_t effect0;
        bool packet;
        const char* said;
    } cases[] = {
        {"*XEXPIRE 0", 101, false, "There is no discipline of yours there to end."},
        {"*XEXPIRE 102", 101, false, "Swift feet is not on you."},
        {"*XEXPIRE 4000", 101, false, "There is no discipline of yours there to end."},
        {"*XEXPIRE 101", 0, true, "Stoneskin fades from you."},
        {"*XEXPIRE 101", 0, false, "Stoneskin is not on you."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const int64_t packets = demo.rig.values["effectPackets"];
        ASSERT_TRUE(demo.send(c.line));
        EXPECT_EQ(demo.rig.values["effect0"], c.effect0);
        EXPECT_EQ(demo.rig.values["effectPackets"], packets + (c.packet ? 1 : 0));
        EXPECT_EQ(demo.rig.texts, std::vector<std::string>{c.said});
    }
}

TEST(CharacterResponder, APartyIsMadeAndLeft) {
    Demo demo;
    ASSERT_TRUE(demo.send("party leave"));
    EXPECT_EQ(demo.rig.party, "(none)") << "no party to leave";
    ASSERT_TRUE(demo.send("party create The Long Road Wanderers Guild"));
    EXPECT_EQ(demo.rig.party, "The Long Road Wande") << "19 characters at most";
    EXPECT_EQ(demo.rig.members, (std::vector<std::string>{"Wanderer 97", std::string(kPilgrimName) + " 41"}));
    ASSERT_TRUE(demo.send("party leave"));
    EXPECT_EQ(demo.rig.party, "");
    EXPECT_EQ(demo.rig.members, (std::vector<std::string>{" 0", " 0"})) << "every row emptied";
}

// The party's record of the player carries its own health and energy, and
// is told again as they change (a bite, rest, a hand's power), only while
// in a party and only when they changed.
TEST(CharacterResponder, ThePartysRecordOfThePlayerFollowsItsHealth) {
    Demo demo;
    const auto follow = [&demo] {
        Bytes payload;
        demo.sheets.followPlayer(&payload);
        demo.rig.feed(payload);
        return !payload.empty();
    };
    const auto step = [&demo](int32_t column, int32_t row) {
        ASSERT_EQ(demo.world.stepToward(column, row), MapWorld::Step::Moved);
        demo.rig.feed(demo.world.nextFrame());
    };
    // Out of a party nothing is told.
    for (int i = 0; i < 3; ++i) step(0, 8);
    EXPECT_EQ(demo.world.character().health, 36);
    EXPECT_FALSE(follow());
    ASSERT_TRUE(demo.send("party create Wayfarers"));
    EXPECT_EQ(demo.rig.bars, (std::vector<std::string>{"0: 90% 100%", "1: 65% 90%"}));
    EXPECT_FALSE(follow()) << "nothing changed";
    // Two blows at the wolf, each bitten back: 28 of 40.
    step(3, 4);
    step(3, 4);
    EXPECT_EQ(demo.world.character().health, 28);
    EXPECT_TRUE(follow());
    EXPECT_EQ(demo.rig.bars.back(), "0: 70% 100%");
    EXPECT_EQ(demo.rig.members, (std::vector<std::string>{"Wanderer 97", std::string(kPilgrimName) + " 41"}))
        << "the rest of the rows as they were";
    ASSERT_TRUE(demo.send("*UTX 3"));
    EXPECT_TRUE(follow());
    EXPECT_EQ(demo.rig.bars.back(), "0: 70% 90%");
    ASSERT_TRUE(demo.send("party leave"));
    demo.world.rest();
    EXPECT_FALSE(follow()) << "no party any more";
}

TEST(CharacterResponder, HandsAndEffectsAnswer) {
    Demo demo;
    ASSERT_TRUE(demo.send("*UTX 3"));
    EXPECT_EQ(demo.rig.values["ep"], demo.sheets.energy());
    // The hands' descriptions and the items are the item responder's.
    EXPECT_FALSE(demo.send("*DESCRIBE R"));
    EXPECT_FALSE(demo.send("*look g"));
}

}  // namespace
