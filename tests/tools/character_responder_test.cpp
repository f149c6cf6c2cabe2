// The test server's character sheets as the game sees them: every answer
// goes through the game's own interpreter into what the letters set.
#include <gtest/gtest.h>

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
        // As the client keeps them: a row changes only when a record names it.
        handlers.partyMember = [this](const PartyMemberFields& f) {
            const auto index = size_t(f.index);
            if (members.size() <= index) members.resize(index + 1);
            members[index] = std::string(f.name) + " " + std::to_string(f.level);
        };
        handlers.activeEffect = [this](const ActiveEffectFields& f) {
            values["effect" + std::to_string(f.effectId)] = f.disciplineId;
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
        {"1000", -1, 0, "You carry only 125 coins."},
        {"10", -1, 0, "A point of that costs 25 coins."},
        {"50", 75, 2, "You stand at 4 now."},
        {"30", 50, 3, "Keep the other 5 coins."},
        {"50", 0, 5, "You stand at 7 now."},
        {"1", -1, 5, "You carry only 0 coins."},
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

TEST(CharacterResponder, HandsAndEffectsAnswer) {
    Demo demo;
    ASSERT_TRUE(demo.send("*UTX 3"));
    EXPECT_EQ(demo.rig.values["ep"], demo.sheets.energy());
    ASSERT_TRUE(demo.send("*XEXPIRE 101"));
    EXPECT_EQ(demo.rig.values["effect0"], 0);
    // The hands' descriptions and the items are the item responder's.
    EXPECT_FALSE(demo.send("*DESCRIBE R"));
    EXPECT_FALSE(demo.send("*look g"));
}

}  // namespace
