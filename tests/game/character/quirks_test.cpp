// Quirks: the built-in tables and their decoded texts, the price and
// purchase rules, the commands a purchase or a switch sends (recorded at the
// send table), the ability packet through the real interpreter, and the
// secondary abilities window in the running toolkit, driven by real mouse
// messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/app/halvren_app.h"
#include "game/core/character_record.h"
#include "game/core/protocol/advanced_commands.h"
#include "game/core/protocol/handlers.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/server_link.h"
#include "game/core/text_window.h"
#include "game/character/quirk.h"
#include "game/character/quirk_label.h"
#include "game/character/quirk_rules.h"
#include "game/character/secondary_abilities_dialog.h"
#include "tests/game/game_test_support.h"
#include "tests/game/wired_game.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/helpers.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_decorations.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

using gametest::recordByte;
using gametest::recordString;
// What went to the server: strings as sent, single bytes as "#<value>".
std::vector<std::string>& g_Sent = gametest::sent;

// Advanced packet 25: maximum (low byte first), the three pools, then the
// state bytes of ids 0.. as given, the rest 0.
Bytes abilityPacket(uint16_t maximum, uint8_t unspent, uint8_t primal, uint8_t arcane,
                    std::initializer_list<std::pair<int, uint8_t>> states = {}) {
    // The packet is 307 bytes: the two command bytes, a two byte maximum, three one byte pools and
    // 300 states. For a maximum of 300 the maximum is sent as 0x2C then 0x01.
    Bytes bytes{'n', 25, uint8_t(maximum & 0xFF), uint8_t(maximum >> 8), unspent, primal, arcane};
    // One state byte for each id from 0 to 299, so the ids passed in must lie in that range; an id
    // not given is sent as 0, which clears that quirk's state on arrival.
    Bytes levels(300, 0);
    for (auto [id, state] : states) levels[size_t(id)] = state;
    bytes.insert(bytes.end(), levels.begin(), levels.end());
    return bytes;
}

// Builds the string from the stored length, not from a terminator. A null label or one without
// text gives an empty string, so a failed lookup shows up as a text mismatch instead of a crash.
std::string textOf(const GwLabel* label) {
    return label && label->text.data ? std::string(label->text.data, size_t(label->text.length)) : std::string();
}

// Walks a table up to its closing record, the one with id 0, which is not part of the result. A
// table without that record would have no end here.
std::vector<uint32_t> idsOf(const Quirk* table) {
    std::vector<uint32_t> ids;
    for (const Quirk* q = table; q->id != 0; ++q) ids.push_back(q->id);
    return ids;
}

// The name cells in a row column, in order.
std::vector<QuirkLabel*> nameCells(GwRowColumn* rows) {
    // Null rows give an empty list, since a table the character has no right to is not built. The
    // cast picks out the name cells and passes over the header, level, cost and button cells of
    // each row.
    std::vector<QuirkLabel*> cells;
    if (!rows) return cells;
    ForEachChild(rows->children, [&](GwWidget* child) {
        if (auto* label = dynamic_cast<QuirkLabel*>(child)) cells.push_back(label);
    });
    return cells;
}

// Names of the rows in display order, so front() is the first quirk under the header. Null rows
// give an empty list here too.
std::vector<std::string> namesIn(GwRowColumn* rows) {
    std::vector<std::string> names;
    for (QuirkLabel* cell : nameCells(rows)) names.push_back(textOf(cell));
    return names;
}

// --- The tables --------------------------------------------------------------------------

TEST(QuirkTables, Base64RecordsDecodeToTheirNamesAndDescriptions) {
    struct Case {
        uint32_t id;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {1, "Improved Strength", "Increases strength to a max of 18"},
        {2, "Improved Intelligence", "Increases intelligence to a max of 18"},
        {3, "Improved Wisdom", "Increases wisdom to a max of 18"},
        {4, "Improved Agility", "Increases agility to a max of 18"},
        {5, "Improved Constitution", "Increases constitution to a max of 18"},
        {6, "Improved Willpower", "Increases willpower to a max of 18"},
        {7, "Improved Charisma", "Increases charisma to a max of 18"},
        {8, "Improved Luck", "Increases luck to a max of 18"},
        {9, "Slowed Aging", "Slows the aging process, both natural and artificial"},
        {200, "Fervent Resistance", "Increased General Damage Resistance"},
        {201, "Unappealing Morsel", "Death may NOT become you!"},
        {202, "Artifce of Silver", "Your blows can injure those requiring silver to hit"},
        {203, "Artifce of Psionic", "Your blows can injure those requiring psionic glow to hit"},
        {204, "Artifce of Sharpness", "Your blows can injure those requiring honed weapons"},
        {205, "Enduring Detriment", "Your detrimental attacks last longer"},
        {206, "Enduring Benefit", "Your beneficial effects last longer"},
    };
    for (const Case& c : cases) {
        // Adds the id to the message of a failing check, because the loop runs the same lines for
        // each case.
        SCOPED_TRACE(c.id);
        const Quirk* q = findQuirk(c.id);
        // An assertion that stops the test, since the lines below go through the pointer.
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(q->flags & QUIRK_BASE64);
        // Stored encoded: the plain text is nowhere in the record.
        EXPECT_STRNE(q->name, c.name);
        // Wrapped in std::string so that the characters are compared; EXPECT_EQ on two char
        // pointers would compare their addresses.
        EXPECT_EQ(std::string(q->displayName()), c.name);
        EXPECT_EQ(std::string(q->displayDescription()), c.description);
    }
    // Plain records are shown as stored.
    const Quirk* plain = findQuirk(11);
    ASSERT_NE(plain, nullptr);
    // Here the address comparison is wanted: a record without the Base64 flag must hand out its
    // own stored name, not a copy or a decoded buffer.
    EXPECT_EQ(plain->displayName(), plain->name);
}

// The order of ids matters as well as their presence, because the tests below reach records by
// index, such as fighterQuirkTable[2] for id 22.
TEST(QuirkTables, TablesHoldTheirIdsInOrderAndSharedIdsResolveToTheFirstTable) {
    struct Table {
        const char* name;
        const Quirk* records;
        std::vector<uint32_t> ids;
    };
    const Table tables[] = {
        {"basic", basicQuirkTable, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"combat", combatQuirkTable, {11, 12, 13, 14, 15, 16, 17}},
        {"primal", primalFocusTable, {170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186}},
        {"arcane", arcaneFocusTable, {200, 201, 202, 203, 204, 205, 206}},
        {"fighter", fighterQuirkTable, {20, 21, 22, 23, 24}},
        {"martial artist", martialArtistQuirkTable, {20, 21, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70}},
        {"paladin", paladinQuirkTable, {20, 21, 22, 23, 24, 40, 41, 42, 43, 44, 45, 46}},
        {"mentalist", mentalistQuirkTable, {81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92}},
        {"healer", healerQuirkTable, {22, 81, 82, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {"thief", thiefQuirkTable, {20, 21, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130}},
        {"barbarian", barbarianQuirkTable, {20, 21, 23, 24, 141, 142, 143, 144, 145, 146, 147, 148}},
        {"dual class", dualClassQuirkTable, {20, 21, 81, 82, 24, 87, 88, 89, 161, 162, 163, 164}},
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        // Compares the whole sequence, so a missing, added or swapped record fails. The ids need
        // not rise: the dual class table has 82 followed by 24.
        EXPECT_EQ(idsOf(t.records), t.ids);
        // The closing record has an empty name.
        EXPECT_EQ(t.records[t.ids.size()].name[0], 0);
    }

    // A shared id is found in the first table searched; the other tables'
    // records keep their own descriptions.
    struct Shared {
        uint32_t id;
        const Quirk* expected;
        const char* description;
    };
    // Ids 20, 22 and 24 resolve to the fighter table, while 81, 82 and 89 resolve to the dual
    // class table although the mentalist table holds them too.
    const Shared shared[] = {
        {20, &fighterQuirkTable[0], "Further increases your ability to avoid melee attacks"},
        {22, &fighterQuirkTable[2], "Decreases the damage your armor takes from attacks and effects"},
        {24, &fighterQuirkTable[4], "Increases your chance of an excellent attack"},
        {81, &dualClassQuirkTable[2], "Increases your maximum energy pool"},
        {82, &dualClassQuirkTable[3], "Increases your energy regain rate"},
        {89, &dualClassQuirkTable[7], "Increases the maximum damage of your energy attacks."},
    };
    for (const Shared& s : shared) {
        SCOPED_TRACE(s.id);
        // Compares record addresses, which tells which table answered. Comparing ids would prove
        // nothing, as the tables share them.
        EXPECT_EQ(findQuirk(s.id), s.expected);
        EXPECT_STREQ(findQuirk(s.id)->displayDescription(), s.description);
    }
    // These texts tell the tables apart: the paladin record of id 22 and the mentalist record of
    // id 82 end in a full stop, while the records findQuirk returns for those ids do not.
    EXPECT_STREQ(paladinQuirkTable[2].description, "Decreases the damage your armor takes from attacks and effects.");
    EXPECT_STREQ(barbarianQuirkTable[2].description, "Weapons important, You sharpen.");
    EXPECT_STREQ(mentalistQuirkTable[1].description, "Increases your energy regain rate.");
    // Three kinds of id that must find nothing: 0, which marks the end of a table, 10, which lies
    // in the gap between the basic and combat tables, and 300, one past the last id the ability
    // packet carries.
    EXPECT_EQ(findQuirk(0), nullptr);
    EXPECT_EQ(findQuirk(10), nullptr);
    EXPECT_EQ(findQuirk(300), nullptr);
}

TEST(QuirkTables, PriceStepsFromTheLevelHeld) {
    struct Case {
        uint32_t id;
        int32_t level;
        int32_t price;
    };
    // A price is the base cost times 1, 2, 4 or 10, according to the highest step reached. With
    // base 5 and steps 5/10/15 that gives 5, 10, 20 and 50. An unused step is passed over:
    // Friendly Smile goes from 20 straight to 80. Each pair of levels stands on either side of a
    // step, which fixes that a step counts from its own level on.
    const Case cases[] = {
        // Improved Reflexes, steps 5/10/15.
        {11, 0, 5}, {11, 4, 5}, {11, 5, 10}, {11, 9, 10}, {11, 10, 20}, {11, 14, 20}, {11, 15, 50}, {11, 30, 50},
        // Slowed Aging, 20/25 and no third step.
        {9, 19, 20}, {9, 20, 40}, {9, 24, 40}, {9, 25, 80}, {9, 30, 80},
        // Friendly Smile: only the second step; no doubling stage.
        {176, 0, 20}, {176, 19, 20}, {176, 20, 80},
        // Fire Dancing, 0/5/10: an unused first step does not double from level 0.
        {13, 0, 5}, {13, 4, 5}, {13, 5, 20}, {13, 10, 50},
        // No steps at all.
        {22, 0, 10}, {22, 19, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.level);
        // The level is an argument, so the price can be asked for without changing the record or
        // setting up a game.
        EXPECT_EQ(findQuirk(c.id)->costAt(c.level), c.price);
    }
}

// --- The rules over a game state -------------------------------------------------------------

// Public: the tables of cases set the game up through the fixture.
class QuirkRulesTest : public gametest::GameTest {
public:
    // The quirk tables are global and the tests write levels into them, so they are reset before
    // use and again in TearDown. The send table entry is replaced by the recorder, and the record
    // is cleared last so that a test starts with nothing sent.
    void SetUp() override {
        GameTest::SetUp();
        resetQuirks();
        connectQuirks(game);
        ServerLink.sendString = recordString;
        g_Sent.clear();
    }
    // Drops the connection and resets the global tables while the game state still exists, then
    // lets the base fixture finish.
    void TearDown() override {
        game.connection.reset();
        resetQuirks();
        GameTest::TearDown();
    }
    // Kept out of SetUp because the offline cases need a game without a connection.
    void online() { goOnline(game); }
    ServerTables& tables() { return game.tables; }
    // Writes the raw state byte: the level in the low bits and 0x80 as the enabled mark. It leaves
    // Quirk::level alone, so a case in which both matter has to set both.
    void state(uint32_t id, uint8_t value) { game.tables.abilityLevels[id] = value; }

    HalvrenGameState game;
};

TEST_F(QuirkRulesTest, PurchaseRuleRefusesEachFailure) {
    // Every hidden focus of the tables is granted only as well: this one
    // shows the hidden rule alone.
    static Quirk heldOnly;
    // The record is static so that the lambdas in the table, which capture nothing, can still
    // change it.
    heldOnly.id = 250;
    heldOnly.flags = QUIRK_HIDDEN_UNTIL_HELD;
    heldOnly.maxLevel = 5;
    heldOnly.baseCost = 1;
    struct Case {
        const char* name;
        uint32_t id;
        std::function<void(QuirkRulesTest&)> setUp;
        bool allowed;
    };
    // Each case gives the character more than enough of whatever it does not test, so that a
    // refusal can be put down to the one rule it names.
    const Case cases[] = {
        {"the pool holds the price", 1, [](QuirkRulesTest& t) { t.tables().unspentAbilityPoints = 5; }, true},
        {"a point short of the price", 1, [](QuirkRulesTest& t) { t.tables().unspentAbilityPoints = 4; }, false},
        {"granted only, whatever the points", 181,
         [](QuirkRulesTest& t) {
             // Level 90 and 200 primal points would cover level and price, and the quirk is even
             // held, so what refuses the purchase is that it can be granted but not bought.
             t.game.character->level = 90;
             t.tables().primalPoints = 200;
             t.state(181, 1);
         },
         false},
        {"hidden until held and not held", 250, [](QuirkRulesTest& t) { t.tables().unspentAbilityPoints = 5; }, false},
        {"hidden until held and held", 250,
         [](QuirkRulesTest& t) {
             t.tables().unspentAbilityPoints = 5;
             t.state(250, 1);
             // Level 1 of 5 leaves room for another purchase, so the highest level rule does not
             // get in the way here.
             heldOnly.level = 1;
         },
         true},
        {"granted and hidden: never bought, even when held", 179,
         [](QuirkRulesTest& t) {
             t.game.character->level = 90;
             t.tables().primalPoints = 200;
             t.state(179, 1);
         },
         false},
        {"at its highest level", 178,
         [](QuirkRulesTest& t) {
             t.game.character->level = 90;
             t.tables().primalPoints = 200;
             // This focus has a single level, so level 1 is already its highest and no number of
             // points helps.
             findQuirk(178)->level = 1;
         },
         false},
        {"primal foci are paid from the primal pool only", 178,
         [](QuirkRulesTest& t) {
             t.game.character->level = 90;
             // The primal pool stays at 0 while the general pool holds 200, which shows that the
             // general pool is not used to make up the difference.
             t.tables().unspentAbilityPoints = 200;
         },
         false},
        {"character level below the one needed", 15,
         [](QuirkRulesTest& t) {
             t.game.character->level = 9;
             t.tables().unspentAbilityPoints = 50;
         },
         false},
        {"character level reached", 15,
         [](QuirkRulesTest& t) {
             t.game.character->level = 10;
             t.tables().unspentAbilityPoints = 50;
         },
         true},
        {"needed quirk a level short", 177,
         [](QuirkRulesTest& t) {
             t.game.character->level = 70;
             t.tables().primalPoints = 50;
             // Quirk 177 needs quirk 9 at level 20. Level 19 here and level 20 in the next case
             // stand on either side of that limit, with the character level and the points the
             // same.
             t.state(9, 19);
         },
         false},
        {"needed quirk at its level", 177,
         [](QuirkRulesTest& t) {
             t.game.character->level = 70;
             t.tables().primalPoints = 50;
             t.state(9, 20);
         },
         true},
        {"needed quirk held but character level 69", 177,
         [](QuirkRulesTest& t) {
             t.game.character->level = 69;
             t.tables().primalPoints = 50;
             t.state(9, 20);
         },
         false},
        {"a quirk that cannot be switched reads the needed quirk's whole byte", 20,
         [](QuirkRulesTest& t) {
             t.game.character->level = 10;
             t.tables().unspentAbilityPoints = 50;
             // Quirk 20 needs quirk 11 at level 5. The byte 0x84 is the enabled mark with level 4,
             // and compared whole it counts as 132, so the purchase is allowed. A change that
             // masks the mark off before the comparison would turn this case into a refusal.
             t.state(11, 0x84);
         },
         true},
        {"arcane foci are paid from the arcane pool", 200,
         [](QuirkRulesTest& t) {
             t.game.character->level = 96;
             // The price is 40. One point short is refused even though the general pool holds 200,
             // and the next case adds the missing point.
             t.tables().arcanePoints = 39;
             t.tables().unspentAbilityPoints = 200;
         },
         false},
        {"arcane pool holds the price", 200,
         [](QuirkRulesTest& t) {
             t.game.character->level = 96;
             t.tables().arcanePoints = 40;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases must not see each other's levels, so the tables and the game state start afresh
        // for each. The game is assigned to in place, which keeps the object the same one
        // throughout the test.
        resetQuirks();
        connectQuirks(game);
        game = HalvrenGameState();
        // resetQuirks deals with the tables, and heldOnly is in none of them, so its level has to
        // be put back by hand.
        heldOnly.level = 0;
        c.setUp(*this);
        // heldOnly cannot be looked up by id, so it is passed directly. A table quirk goes in by
        // reference and is the same record the case's setup changed.
        const Quirk& quirk = c.id == heldOnly.id ? heldOnly : *findQuirk(c.id);
        EXPECT_EQ(canPurchaseQuirk(quirk), c.allowed);
    }
}

TEST_F(QuirkRulesTest, RequirementTexts) {
    struct Case {
        const char* name;
        uint32_t id;
        uint8_t state;
        const char* text;
    };
    // The switch part follows only for quirks that can be switched, and depends on the 0x80 mark:
    // state 3 reads as disabled, 0x83 as enabled. Quirk 20 has no such part.
    const Case cases[] = {
        {"none", 1, 0, "No Requirements"},
        {"a level", 15, 0, "Requires Level: 10"},
        {"a level and a quirk", 20, 0, "Requires Level: 10, Improved Reflexes at level 5"},
        {"a quirk shown by its decoded name", 177, 0, "Requires Level: 70, Slowed Aging at level 20"},
        {"switched off", 123, 3, "No Requirements -> DISABLED - Click to ENABLE <- "},
        {"switched on", 40, 0x83, "Requires Level: 15 -> ENABLED - Click to DISABLE <- "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is written before the text is asked for, since the text is put together from
        // the current state on each call.
        state(c.id, c.state);
        char text[Quirk::kRequirementSize];
        // Filled with a letter so that a missing terminator or a buffer left untouched cannot pass
        // as the right text.
        std::memset(text, 'x', sizeof text);
        findQuirk(c.id)->requirementText(text);
        EXPECT_STREQ(text, c.text);
    }

    // A quirk no table holds leaves its part empty; a long text is cut at 79.
    Quirk unknown;
    // The level part and its separator are written before the needed quirk is looked up, so an
    // unknown id leaves the text ending in a comma and a space.
    unknown.requiredLevel = 5;
    unknown.requiredQuirk = 299;
    char text[Quirk::kRequirementSize];
    unknown.requirementText(text);
    EXPECT_STREQ(text, "Requires Level: 5, ");

    Quirk long_;
    long_.id = 298;
    long_.flags = QUIRK_TOGGLEABLE;
    // Seven digit levels bring the full text to 88 characters, past the 79 that fit beside the
    // terminator.
    long_.requiredLevel = 1234567;
    long_.requiredQuirk = 17;
    long_.requiredQuirkLevel = 7654321;
    // The eight spare bytes behind the real size act as a guard area that the text must not reach.
    char buffer[Quirk::kRequirementSize + 8];
    std::memset(buffer, 'x', sizeof buffer);
    long_.requirementText(buffer);
    const std::string whole =
        "Requires Level: 1234567, Innate Armor at level 7654321 -> DISABLED - Click to ENABLE <- ";
    EXPECT_EQ(std::string(buffer), whole.substr(0, 79));
    // With 79 characters the terminator sits at index 79, so index 80 is the first guard byte and
    // must still hold its filler.
    EXPECT_EQ(buffer[80], 'x');
}

TEST_F(QuirkRulesTest, BuyAndToggleSendTheirCommandsAndChangeTheStateAtOnce) {
    struct Case {
        const char* name;
        bool isOnline;
        std::function<void(QuirkRulesTest&)> setUp;
        uint32_t id;
        bool toggle;
        Texts sent;
        uint32_t unspentAfter;
        uint8_t stateAfter;
    };
    // Each case lists the commands expected, then the unspent points and the raw state byte
    // afterwards. For a purchase of Improved Strength from 12 points that is 12 - 5 = 7 points and
    // state 1.
    const Case cases[] = {
        {"a purchase", true, [](QuirkRulesTest& t) { t.tables().unspentAbilityPoints = 12; }, 1, false,
         {"*QUIRK 1\r"}, 7, 1},
        {"a purchase across a cost step pays the price before it", true,
         [](QuirkRulesTest& t) {
             t.tables().unspentAbilityPoints = 12;
             // The record's level and the state byte are stored apart, so both are set to 4. The
             // price is taken at level 4, which is 5, although the purchase itself brings the
             // level to 5, where the price is 10.
             findQuirk(11)->level = 4;
             t.state(11, 4);
         },
         11, false, {"*QUIRK 11\r"}, 7, 5},
        {"offline: nothing sent, the purchase still counts", false,
         [](QuirkRulesTest& t) { t.tables().unspentAbilityPoints = 12; }, 1, false, {}, 7, 1},
        {"refused at the highest level", true,
         [](QuirkRulesTest& t) {
             t.tables().unspentAbilityPoints = 12;
             findQuirk(1)->level = 18;
             t.state(1, 18);
         },
         1, false, {}, 12, 18},
        {"refused a point short", true, [](QuirkRulesTest& t) { t.tables().unspentAbilityPoints = 4; }, 1, false, {},
         4, 0},
        {"a purchase keeps the enabled mark", true,
         [](QuirkRulesTest& t) {
             // Resist Evil needs level 15, so a character of level 20 passes. At a price of 10 the
             // 30 points fall to 20, and 0x82 becomes 0x83: the level rises by one and the mark
             // stays.
             t.game.character->level = 20;
             t.tables().unspentAbilityPoints = 30;
             findQuirk(40)->level = 2;
             t.state(40, 0x82);
         },
         40, false, {"*QUIRK 40\r"}, 20, 0x83},
        {"switching on", true, [](QuirkRulesTest& t) { t.state(40, 2); }, 40, true, {"*QUIRK 40 ENABLE\r"}, 0, 0x82},
        {"switching off", true, [](QuirkRulesTest& t) { t.state(91, 0x81); }, 91, true, {"*QUIRK 91 DISABLE\r"}, 0,
         1},
        {"switching offline changes the mark only", false, [](QuirkRulesTest& t) { t.state(91, 0x81); }, 91, true,
         {}, 0, 1},
        {"a quirk that cannot be switched", true, [](QuirkRulesTest& t) { t.state(20, 3); }, 20, true, {}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetQuirks();
        // The new state has no connection, so a case is offline unless it asks otherwise. The
        // quirks are connected to the game again after the assignment, before anything uses them.
        game = HalvrenGameState();
        connectQuirks(game);
        if (c.isOnline) online();
        // Cleared after going online, so that whatever is recorded during that step is not counted
        // as the quirk's command.
        g_Sent.clear();
        c.setUp(*this);
        Quirk* q = findQuirk(c.id);
        if (c.toggle)
            q->toggle();
        else
            q->buy();
        // An empty list is a real expectation here: a refused purchase and an offline one both
        // send nothing, and the two checks below tell them apart.
        EXPECT_EQ(g_Sent, c.sent);
        EXPECT_EQ(tables().unspentAbilityPoints, c.unspentAfter);
        // Checks the game's own table right after the call, with no server answer fed in, so the
        // change must come from buy or toggle itself.
        EXPECT_EQ(tables().abilityLevels[c.id], c.stateAfter);
    }
    // A price that crossed the step is the higher one next time.
    EXPECT_EQ(findQuirk(11)->costAt(5), 10);
}

TEST_F(QuirkRulesTest, AbilityPacketSoundsOnlyWhenAPoolGrowsAfterTheFirst) {
    CommandHandlers handlers;
    installAdvancedCommands(handlers, game);
    connectQuirks(game);
    std::vector<uint16_t> sounds;
    // Collects the sounds instead of playing them. The hook refers to a local vector, so it is
    // good for this test body alone.
    game.tables.hooks.playSound = [&](uint16_t sound) { sounds.push_back(sound); };
    StreamInterpreter interpreter(handlers);

    struct Step {
        const char* name;
        Bytes packet;
        bool sounds;
    };
    // The steps build on each other, since each packet is compared with the pools the one before
    // it left. The first one raises the pools from 0 to 10 and still must be silent. The arcane
    // step then goes from 10 to 12, and the maximum changes on its own afterwards.
    const Step steps[] = {
        {"the first packet never sounds", abilityPacket(300, 10, 10, 10, {{1, 4}, {299, 7}}), false},
        {"more unspent points", abilityPacket(300, 11, 10, 10), true},
        {"more primal points", abilityPacket(300, 11, 11, 10), true},
        {"more arcane points", abilityPacket(300, 11, 11, 12), true},
        {"a new maximum alone", abilityPacket(0x1234, 11, 11, 12), false},
        {"every pool lower", abilityPacket(0x1234, 1, 1, 1), false},
        {"the same again", abilityPacket(0x1234, 1, 1, 1), false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Emptied before each packet, so that a sound is charged to the step that caused it.
        sounds.clear();
        interpreter.interpretBytes(std::span<const uint8_t>(s.packet));
        // Compares the whole list, so a packet must cause exactly one sound or none.
        EXPECT_EQ(sounds, s.sounds ? std::vector<uint16_t>{4062} : std::vector<uint16_t>{});
    }
    // The bytes of 0x1234 differ, so a reader that swapped low and high would store 0x3412 and
    // fail here.
    EXPECT_EQ(tables().maxAbilityPoints, 0x1234u);
    EXPECT_EQ(tables().unspentAbilityPoints, 1u);
    // The first packet set this state to 4 and the later ones carried 0 for it, so each packet
    // replaces the states and does not add to them.
    EXPECT_EQ(quirkStateOf(1), 0);
    // The temporary packet lives until the end of this statement, which is long enough for the
    // span that looks into it.
    interpreter.interpretBytes(std::span<const uint8_t>(abilityPacket(1, 1, 1, 1, {{1, 4}, {299, 7}})));
    EXPECT_EQ(quirkStateOf(1), 4);
    EXPECT_EQ(quirkStateOf(299), 7);
    // Id 300 is one past the last state and reads as 0, so callers may ask for an id outside the
    // table.
    EXPECT_EQ(quirkStateOf(300), 0);
}

// --- The window --------------------------------------------------------------------------------

class SecondaryAbilitiesTest : public gametest::GameTest {
protected:
    // Sets up what the window draws on: the global quirk tables, the open archive as its source of
    // pictures, an online game and a text window for the lines a switch prints. The interpreter
    // comes last, once the handlers are installed.
    void SetUp() override {
        GameTest::SetUp();
        resetQuirks();
        archive = new GwResourceFile(kBaseArchive);
        ASSERT_TRUE(archive->IsOpen());
        g_Toolkit.gameResources = archive;
        goOnline(game);
        g_Sent.clear();
        resetTextWindowState();
        game.textWindow = new dispScroll(nullptr);
        installAdvancedCommands(handlers, game);
        connectQuirks(game);
        game.tables.hooks.playSound = [this](uint16_t sound) { sounds.push_back(sound); };
        interpreter = std::make_unique<StreamInterpreter>(handlers);
    }
    void TearDown() override {
        // Destroyed first, while the archive, the text window and the game still exist.
        destroySecondaryAbilities();
        // Widgets can be waiting for deletion at the end of a pass. No further pass runs here, so
        // the queue is emptied by hand, provided there is an event manager.
        if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();
        interpreter.reset();
        delete game.textWindow;
        game.textWindow = nullptr;
        resetTextWindowState();
        game.connection.reset();
        resetQuirks();
        // The toolkit's pointer is cleared before the archive it refers to is deleted.
        g_Toolkit.gameResources = nullptr;
        delete archive;
        GameTest::TearDown();
    }

    SecondaryAbilitiesDialog* open(int32_t level, uint32_t classMask = 1) {
        // Level and class are set before the window opens, because they decide which tabs and
        // tables it gets. The pass that follows lets it draw once, so the caller receives a dialog
        // that is ready to click, or null if none is open.
        game.character->level = level;
        game.character->classMask = classMask;
        openSecondaryAbilities(game);
        runApplicationPasses(1);
        return secondaryAbilitiesDialog();
    }
    // Interprets the bytes and then runs one pass, so that a change in the window can take effect
    // before the caller looks at it.
    void feed(const Bytes& bytes) {
        interpreter->interpretBytes(std::span<const uint8_t>(bytes));
        runApplicationPasses(1);
    }
    GwPoint centreOf(GwWidget* widget) {
        // The port is selected first because LocalToGlobal takes no argument and works from the
        // current port. The rect is copied, so the conversion leaves the widget's own one as it
        // was.
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        return GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    void click(GwWidget* widget, int32_t button = 0) {
        // The centre is worked out once, before the press, so the release lands on the same spot
        // even if the press changes the layout. A pass after each half lets the toolkit handle
        // press and release as separate messages. Button 0 is the left one and 1 the right one.
        const GwPoint at = centreOf(widget);
        moveMouse(at.x, at.y);
        pressMouse(at.x, at.y, button);
        runApplicationPasses(1);
        releaseMouse(at.x, at.y, button);
        runApplicationPasses(1);
    }
    // The board's one table.
    GwWidget* shownTable(SecondaryAbilitiesDialog* dialog) {
        // Gives null for an empty board and also for one holding several tables, so a comparison
        // with the expected table fails if an old one was left behind.
        return dialog->tableBoard->ChildCount() == 1 ? static_cast<GwWidget*>(dialog->tableBoard->children.First())
                                                     : nullptr;
    }
    std::vector<std::string> tabTexts(SecondaryAbilitiesDialog* dialog) {
        std::vector<std::string> texts;
        // The cast is unchecked and relies on the tab row holding nothing but property buttons.
        ForEachChild(dialog->tabRow->children,
                     [&](GwWidget* tab) { texts.push_back(textOf(&static_cast<PropertyButton*>(tab)->label)); });
        return texts;
    }
    std::string newestLine() const { return gametest::lineText(game.textWindow->scrollback.newest); }

    GwResourceFile* archive = nullptr;
    HalvrenGameState game;
    CommandHandlers handlers;
    std::unique_ptr<StreamInterpreter> interpreter;
    std::vector<uint16_t> sounds;
};

TEST_F(SecondaryAbilitiesTest, TabsFollowTheLevelAndTheClassTabTheClassValue) {
    struct Case {
        int32_t level;
        uint32_t classMask;
        std::vector<std::string> tabs;
        // A pointer to the dialog member that should hold the class table, so that one loop can
        // check a different member for each class value.
        GwRowColumn* SecondaryAbilitiesDialog::*classRows;
        const char* firstClassQuirk;
    };
    using D = SecondaryAbilitiesDialog;
    // The levels stand on either side of the limits 70 for Primal and 95 for Arcane. Class values
    // 0 and 5 show the fighter table just as 1 does, while the combined values 3 and 33 have
    // tables of their own, dual class and paladin.
    const Case cases[] = {
        {69, 1, {"Basic", "Combat", "Class"}, &D::fighterRows, "Melee Avoidance"},
        {70, 0, {"Basic", "Combat", "Class", "Primal"}, &D::fighterRows, "Melee Avoidance"},
        {94, 5, {"Basic", "Combat", "Class", "Primal"}, &D::fighterRows, "Melee Avoidance"},
        {95, 33, {"Basic", "Combat", "Class", "Primal", "Arcane"}, &D::paladinRows, "Melee Avoidance"},
        {10, 3, {"Basic", "Combat", "Class"}, &D::dualClassRows, "Melee Avoidance"},
        {10, 2, {"Basic", "Combat", "Class"}, &D::mentalistRows, "Innate Energy"},
        {10, 4, {"Basic", "Combat", "Class"}, &D::martialArtistRows, "Melee Avoidance"},
        {10, 8, {"Basic", "Combat", "Class"}, &D::healerRows, "Armor Care"},
        {10, 16, {"Basic", "Combat", "Class"}, &D::thiefRows, "Melee Avoidance"},
        {10, 64, {"Basic", "Combat", "Class"}, &D::barbarianRows, "Melee Avoidance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " class " << c.classMask);
        SecondaryAbilitiesDialog* dialog = open(c.level, c.classMask);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsShown());
        EXPECT_EQ(tabTexts(dialog), c.tabs);
        // Below the needed level the table is not built at all, which is more than leaving out its
        // tab.
        EXPECT_EQ(dialog->primalRows != nullptr, c.level >= 70);
        EXPECT_EQ(dialog->arcaneRows != nullptr, c.level >= 95);
        // The first Draw leaves the Basic table alone on the board.
        EXPECT_EQ(shownTable(dialog), dialog->basicRows);

        click(dialog->classTab);
        EXPECT_EQ(dialog->tabMode, SecondaryAbilitiesDialog::kClass);
        // Must stop the test if the table is missing, because the front() call below needs at
        // least one name.
        ASSERT_NE(dialog->*c.classRows, nullptr);
        EXPECT_EQ(shownTable(dialog), dialog->*c.classRows);
        EXPECT_EQ(namesIn(dialog->*c.classRows).front(), c.firstClassQuirk);

        click(dialog->combatTab);
        EXPECT_EQ(shownTable(dialog), dialog->combatRows);
        // Five cells a row in the combat table: header and seven quirks.
        EXPECT_EQ(dialog->combatRows->ChildCount(), 8 * 5);
        // Opening again while a dialog exists keeps the existing one, so without this the next
        // case would see the tabs of the previous level.
        destroySecondaryAbilities();
    }
}

TEST_F(SecondaryAbilitiesTest, FociGrantedByTheServerShowOnceHeld) {
    // Level 99 is past both limits, so the primal and the arcane table are both built.
    SecondaryAbilitiesDialog* dialog = open(99);
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::string> hidden = {"Wackaflexes", "Bear None", "Dark Knowledge"};
    std::vector<std::string> names = namesIn(dialog->primalRows);
    // The primal table has 17 records, ids 170 to 186, and three of them are hidden until held.
    EXPECT_EQ(names.size(), 17u - 3u);
    for (const std::string& name : hidden) EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    EXPECT_EQ(std::count(names.begin(), names.end(), "Tree Hugger"), 1);
    // Four cells a row here, and 15 rows: the header and the 14 foci shown. A hidden focus must
    // not leave an empty row behind.
    EXPECT_EQ(dialog->primalRows->ChildCount(), 4 * 15);
    EXPECT_EQ(dialog->primalRows->lineCount, 15);
    EXPECT_FALSE(findQuirk(180)->hasRows());
    // No arcane focus is held back.
    EXPECT_EQ(namesIn(dialog->arcaneRows).size(), 7u);

    click(dialog->primalTab);
    EXPECT_EQ(shownTable(dialog), dialog->primalRows);

    // Held now: marked at once, shown by the next window.
    feed(abilityPacket(10, 0, 0, 0, {{180, 1}}));
    // The packet changes what the quirk reports at once, but the rows were built when the window
    // opened, so the open table keeps its 14 names.
    EXPECT_TRUE(findQuirk(180)->hasRows());
    EXPECT_EQ(namesIn(dialog->primalRows).size(), 14u);
    destroySecondaryAbilities();
    // A new window builds its rows from the current states, which is when the fifteenth name
    // appears.
    dialog = open(99);
    names = namesIn(dialog->primalRows);
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Bear None"), 1);
}

TEST_F(SecondaryAbilitiesTest, BuyClickUpdatesCellsButtonsAndPoints) {
    // The first packet, sent before the window opens: it fills the pools and makes no sound, which
    // matters for the last check of this test.
    feed(abilityPacket(30, 25, 0, 0));
    SecondaryAbilitiesDialog* dialog = open(20);
    ASSERT_NE(dialog, nullptr);
    // References into the global tables. Their button and label pointers are filled in while the
    // window is open, so they are read afresh after each click.
    Quirk& strength = basicQuirkTable[0];
    Quirk& charisma = basicQuirkTable[6];
    ASSERT_NE(strength.buyButton, nullptr);
    EXPECT_TRUE(strength.buyButton->IsSensitive());
    EXPECT_TRUE(charisma.buyButton->IsSensitive());

    // 25 points less a price of 5 leave 20, which is still exactly enough for Improved Charisma at
    // 20. Its button must therefore stay sensitive after this first click.
    click(strength.buyButton);
    EXPECT_EQ(g_Sent, Texts{"*QUIRK 1\r"});
    EXPECT_EQ(textOf(strength.levelLabel), " 01/18");
    EXPECT_EQ(textOf(strength.costLabel), " 05");
    EXPECT_EQ(textOf(dialog->pointsLabel), "Unspent: 20 / Max: 30");
    EXPECT_TRUE(charisma.buyButton->IsSensitive());

    click(strength.buyButton);
    EXPECT_EQ(textOf(strength.levelLabel), " 02/18");
    EXPECT_EQ(textOf(dialog->pointsLabel), "Unspent: 15 / Max: 30");
    // 15 points left: the 20-point quirks are out of reach.
    EXPECT_FALSE(charisma.buyButton->IsSensitive());
    // Improved Strength costs 5 at level 2, so the 15 points left still cover it.
    EXPECT_TRUE(strength.buyButton->IsSensitive());

    // An insensitive button sends nothing.
    g_Sent.clear();
    click(charisma.buyButton);
    EXPECT_TRUE(g_Sent.empty());

    // The server's answer replaces levels and pools.
    feed(abilityPacket(30, 40, 0, 0, {{1, 5}, {7, 2}}));
    EXPECT_EQ(textOf(strength.levelLabel), " 05/18");
    EXPECT_EQ(textOf(charisma.levelLabel), " 02/18");
    EXPECT_EQ(textOf(dialog->pointsLabel), "Unspent: 40 / Max: 30");
    EXPECT_TRUE(charisma.buyButton->IsSensitive());
    // The list covers the whole test: the first packet is silent, the purchases make no sound, and
    // the growth from 15 to 40 gives the single one.
    EXPECT_EQ(sounds, std::vector<uint16_t>{4062});
}

TEST_F(SecondaryAbilitiesTest, PointsLabelByLevelAndLeaderMode) {
    // The three pools hold different values, so a label that mixed them up would show the wrong
    // number.
    feed(abilityPacket(30, 25, 7, 3));
    game.tables.partyLeaderPoints = 12;
    struct Case {
        int32_t level;
        const char* text;
    };
    // From level 70 on the primal points take the place of the maximum, and from 95 the arcane
    // points are added behind them.
    const Case cases[] = {
        {69, "Unspent: 25 / Max: 30"},
        {70, "Unspent: 25 / Primal: 7"},
        {94, "Unspent: 25 / Primal: 7"},
        {95, "Unspent: 25 / Primal: 7 / Arcane: 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SecondaryAbilitiesDialog* dialog = open(c.level);
        // Clicking the tab shown only updates the label.
        click(dialog->basicTab);
        EXPECT_EQ(shownTable(dialog), dialog->basicRows);
        EXPECT_EQ(textOf(dialog->pointsLabel), c.text);
        // Sets the mode directly and asks for the label, so the leader text is checked on its own.
        // It replaces the pool text at whichever level the window was opened.
        dialog->tabMode = SecondaryAbilitiesDialog::kLeaderPoints;
        dialog->updateAbilityPointsLabel();
        EXPECT_EQ(textOf(dialog->pointsLabel), "Party Leader Points: 12");
        // Drawing in this mode takes the table off the board and puts none in its place.
        dialog->Draw(nullRect);
        EXPECT_EQ(dialog->tableBoard->ChildCount(), 0);
        destroySecondaryAbilities();
    }
}

TEST_F(SecondaryAbilitiesTest, RightClickOnANameSwitchesOnceAndRecolours) {
    // The label stores its colour as one byte, so the nearest colour found is cut to the same
    // width before the comparison.
    const uint8_t red = uint8_t(NearestColor(0xFF0000));
    const uint8_t blue = uint8_t(NearestColor(0x0000FF));
    struct Case {
        const char* name;
        uint32_t classMask;
        uint32_t id;
        uint8_t state;
        Texts sent;
        const char* line;
        uint8_t colour;
    };
    // Red is expected after switching on and blue after switching off. A quirk that cannot be
    // switched stays red, sends nothing and prints no line, which the null stands for.
    const Case cases[] = {
        {"switching on", 33, 40, 2, {"*QUIRK 40 ENABLE\r"}, "Resist Evil enabled.", red},
        {"switching off", 2, 91, 0x81, {"*QUIRK 91 DISABLE\r"}, "Specter's Blanket disabled.", blue},
        {"a quirk that cannot be switched", 1, 20, 3, {}, nullptr, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the state of the previous case, then sets the one byte this case is about before
        // the window opens and builds its cells from it.
        game.tables.abilityLevels.fill(0);
        game.tables.abilityLevels[c.id] = c.state;
        SecondaryAbilitiesDialog* dialog = open(60, c.classMask);
        click(dialog->classTab);
        QuirkLabel* cell = nullptr;
        for (QuirkLabel* each : nameCells(dialog->classQuirkRows()))
            if (each->quirkId == c.id) cell = each;
        ASSERT_NE(cell, nullptr);
        // Kept for the case without a line of its own, where the newest line must be the same one
        // as before the click.
        const std::string before = newestLine();
        g_Sent.clear();
        click(cell, 1);
        EXPECT_EQ(g_Sent, c.sent);
        EXPECT_EQ(newestLine(), c.line ? c.line : before);
        EXPECT_EQ(cell->foreColor, c.colour);
        // A left click switches nothing.
        g_Sent.clear();
        click(cell, 0);
        EXPECT_TRUE(g_Sent.empty());
        destroySecondaryAbilities();
    }
}

TEST_F(SecondaryAbilitiesTest, NameOfAnUnknownQuirkIsReported) {
    // Id 298 is in none of the tables, and the label stands alone without a window, so the press
    // is handed to it directly.
    QuirkLabel label("Nobody", 298);
    GwEvent press;
    press.type = kEventPressed;
    press.buttons = 0x02;
    // With no button down before, the right button in the event counts as newly pressed.
    g_Toolkit.previousButtons = 0;
    // The result 1 says the event was handled, even though there was no quirk to switch.
    EXPECT_EQ(label.HandleEvent(&press), 1);
    const auto boxes = platform::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Quirk not found");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_TRUE(g_Sent.empty());
}

TEST_F(SecondaryAbilitiesTest, WithoutThePictureTheDialogStaysEmptyAndHarmless) {
    // Taken away before the window opens, since that is when the picture is looked for.
    g_Toolkit.gameResources = nullptr;
    SecondaryAbilitiesDialog* dialog = open(99, 33);
    ASSERT_NE(dialog, nullptr);
    // The dialog object exists but has neither window nor rows, so code that uses it has to check
    // for the board first.
    EXPECT_FALSE(dialog->hasBoard());
    EXPECT_EQ(dialog->window, nullptr);
    EXPECT_EQ(dialog->basicRows, nullptr);
    // Refreshes build rows that are never shown; tabs and drawing leave the
    // missing board alone.
    feed(abilityPacket(10, 5, 5, 5, {{1, 2}}));
    EXPECT_NE(dialog->basicRows, nullptr);
    dialog->showClassTab();
    dialog->showPrimalTab();
    // The tab mode still changes without a board, so the mode alone does not mean that a table is
    // on show.
    EXPECT_EQ(dialog->tabMode, SecondaryAbilitiesDialog::kPrimal);
    openSecondaryAbilities(game);
    // Opening a second time returns the same object, even though it has no window to bring up.
    EXPECT_EQ(secondaryAbilitiesDialog(), dialog);
    // Whatever was built is freed with the dialog (the leak check sees it).
    destroySecondaryAbilities();
    EXPECT_EQ(secondaryAbilitiesDialog(), nullptr);
    g_Toolkit.gameResources = archive;
}

TEST_F(SecondaryAbilitiesTest, CloseBoxFreesTheDialogAfterThePassAndTheNextOpenBuildsAfresh) {
    SecondaryAbilitiesDialog* dialog = open(99);
    ASSERT_NE(dialog, nullptr);
    GwWidget* closeBox = nullptr;
    // A std::function because the search calls itself. Widgets without children return a null
    // list, which ends that branch.
    std::function<void(GwWidget*)> find = [&](GwWidget* w) {
        if (dynamic_cast<GwWinCloseButton*>(w)) closeBox = w;
        if (GwPtrList* list = w->GetChildList()) ForEachChild(*list, find);
    };
    find(dialog->window);
    ASSERT_NE(closeBox, nullptr);
    click(closeBox);
    // The click ran its passes, so the dialog has closed and the accessor no longer returns it.
    // The old pointer must not be used from here on.
    EXPECT_EQ(secondaryAbilitiesDialog(), nullptr);
    // Nothing keeps the old dialog's widgets.
    EXPECT_EQ(basicQuirkTable[0].buyButton, nullptr);
    // A packet that arrives with no window open. It refreshes the quirks, and any widget pointer
    // left over from the closed dialog would be followed here.
    feed(abilityPacket(10, 5, 5, 5));

    SecondaryAbilitiesDialog* again = open(99);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsShown());
    EXPECT_NE(basicQuirkTable[0].buyButton, nullptr);
}

// --- The window in the running game, as the Show menu opens it ---------------------

class QuirksWindowTest : public gametest::GameScreenTest {
protected:
    void TearDown() override {
        // The running game goes first, and the global quirk tables are reset once it no longer
        // uses them.
        GameScreenTest::TearDown();
        resetQuirks();
    }
    // A character of that level and class (a Fighter unless told) with these
    // points and quirk states, its window opened.
    SecondaryAbilitiesDialog* openAt(int32_t level, const Bytes& packet, uint32_t classMask = 1) {
        start();
        // The level goes in as a server message, through the same path as in play, while the class
        // is written to the record. Both, and the ability packet, come before the opening because
        // the tabs, rows and footer depend on them.
        feed(gametest::Letters().number("+", level));
        game->character->classMask = classMask;
        game->interpreter->interpretBytes(packet);
        openSecondaryAbilities(*game);
        runApplicationPasses(1);
        return secondaryAbilitiesDialog();
    }
    void clickOn(GwWidget* widget) { click(screenCentre(widget)); }
    // The tip the player reads after resting the pointer on the widget.
    std::string restedTip(GwWidget* widget) {
        // Moves the pointer off the widget first, so that a tip already showing goes away and the
        // rest starts anew. Otherwise a second call could read the old tip.
        moveMouse(1, 1);
        runApplicationPasses(1);
        const GwPoint at = screenCentre(widget);
        moveMouse(at.x, at.y);
        runApplicationPasses(1);
        // Moves the test's clock far enough for the tip to appear, without a real wait.
        advance(1001);
        GwShell* tip = g_Toolkit.toolTipShell;
        // A readable marker instead of an empty string, so a failure says that no tip came up.
        if (!tip || !tip->IsShowing()) return "(no tip shown)";
        const auto* label =
            static_cast<GwLabel*>(apptest::findWidget(tip, [](GwWidget* w) { return dynamic_cast<GwLabel*>(w); }));
        return textOf(label);
    }
    // The whole text lies inside the label's text rect.
    static bool fits(const GwLabel* label) { return label->text.Width() <= label->TextRect().Width(); }
};

TEST_F(QuirksWindowTest, TheFooterShowsThePointsFromTheFirstShow) {
    struct Case {
        int32_t level;
        const char* text;
    };
    const Case cases[] = {{20, "Unspent: 25 / Max: 30"}, {97, "Unspent: 25 / Primal: 7 / Arcane: 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SecondaryAbilitiesDialog* dialog = openAt(c.level, abilityPacket(30, 25, 7, 3));
        ASSERT_NE(dialog, nullptr);
        // Checked before anything is clicked, since the points must be there without a first
        // refresh by the user.
        ASSERT_TRUE(dialog->pointsLabel->IsShowing());
        EXPECT_EQ(textOf(dialog->pointsLabel), c.text);
        EXPECT_TRUE(fits(dialog->pointsLabel));
        // Each case starts a whole game in openAt, so the running one must be stopped before the
        // next.
        stop();
    }
}

TEST_F(QuirksWindowTest, ALevelPastNinetyNineKeepsItsWholeCell) {
    // Innate Armor (17, at most 250, 10 points a level below 100).
    SecondaryAbilitiesDialog* dialog = openAt(97, abilityPacket(30, 50, 0, 0, {{17, 99}}));
    ASSERT_NE(dialog, nullptr);
    Quirk* armor = nullptr;
    // Searches the combat table itself, so the record found is the one whose cells belong to the
    // tab clicked below.
    for (Quirk* q = combatQuirkTable; q->id != 0; ++q)
        if (q->id == 17) armor = q;
    ASSERT_NE(armor, nullptr);
    clickOn(dialog->combatTab);
    ASSERT_TRUE(armor->buyButton->IsShowing());
    EXPECT_EQ(textOf(armor->levelLabel), " 99/250");
    // At level 99 the price is still 10 and the pool holds 50, so the purchase goes through and
    // the level reaches three figures.
    clickOn(armor->buyButton);
    EXPECT_EQ(gametest::sent, Texts{"*QUIRK 17\r"});
    EXPECT_EQ(textOf(armor->levelLabel), " 100/250");
    EXPECT_TRUE(fits(armor->levelLabel));
    // And the cost cell beside it keeps its own room, past a step that
    // brings its price to three figures too.
    EXPECT_LT(armor->levelLabel->rect.right, armor->costLabel->rect.left);
    // Level 220 is past the last step, where the price is ten times the base of 10, which makes
    // the cost cell three figures wide as well.
    game->interpreter->interpretBytes(abilityPacket(30, 50, 0, 0, {{17, 220}}));
    runApplicationPasses(1);
    EXPECT_EQ(textOf(armor->costLabel), " 100");
    EXPECT_TRUE(fits(armor->costLabel));
    EXPECT_LT(armor->costLabel->rect.right, armor->buyButton->rect.left);
}

TEST_F(QuirksWindowTest, ASwitchedQuirksTipTellsWhatTheNextClickOnItsNameDoes) {
    // Resist Evil (40) of the Paladin's table, held at level 2 and off.
    SecondaryAbilitiesDialog* dialog = openAt(60, abilityPacket(30, 25, 0, 0, {{40, 2}}), 33);
    ASSERT_NE(dialog, nullptr);
    clickOn(dialog->classTab);
    Quirk* resist = nullptr;
    for (Quirk* q = paladinQuirkTable; q->id != 0; ++q)
        if (q->id == 40) resist = q;
    ASSERT_NE(resist, nullptr);
    ASSERT_TRUE(resist->nameLabel->IsShowing());
    // The tip is the description followed by the requirement text in brackets. The two endings
    // below differ only in the switch part, which names the effect of the next click and not the
    // last one.
    const std::string tip =
        "Your very presence hampers the efforts of evil creatures attacking you.. (Requires Level: 15";
    const std::string off = tip + " -> DISABLED - Click to ENABLE <- )";
    const std::string on = tip + " -> ENABLED - Click to DISABLE <- )";
    EXPECT_EQ(restedTip(resist->nameLabel), off);

    struct Step {
        Texts sent;
        // Refers to the strings above and does not copy them, so they must outlive the steps.
        const std::string& tip;
    };
    // The second step starts from the state the first one left: the quirk is switched on, then off
    // again.
    const Step steps[] = {{{"*QUIRK 40 ENABLE\r"}, on}, {{"*QUIRK 40 DISABLE\r"}, off}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.sent.front());
        gametest::sent.clear();
        // The right button on the name does the switching. The tip is read again afterwards and
        // must already show the new state, with no packet from the server in between.
        click(screenCentre(resist->nameLabel), 1);
        EXPECT_EQ(gametest::sent, s.sent);
        EXPECT_EQ(restedTip(resist->nameLabel), s.tip);
    }
}

}  // namespace
