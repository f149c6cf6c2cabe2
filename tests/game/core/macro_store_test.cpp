// The store's own rules: system macros, discipline macros and their
// enabling, recharge, and the groups.
#include "game/core/macro_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/core/game_state.h"
#include "game/core/character_files.h"
#include "game/macros/macro_targets.h"
#include "tests/game/game_test.h"
#include "tests/game/core/macro_test_support.h"
#include "tests/support/temp_names.h"

namespace {

// One recorded askAdvisor call: the text put to the player and the index of the macro it concerns
// in g_MacroStore.macros.
struct Question {
    std::string text;
    int32_t macro;
};

// Fixture that points the global g_MacroStore at its own palette, game state and question list, so
// each test can read back what the store drew and asked. The callbacks refer to fixture members
// and must not be called once the fixture is gone.
class MacroStoreTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        HalvCharacter& store = g_MacroStore;
        store.palette = &palette;
        store.context.game = &game;
        // Tests count these entries to tell a newly offered macro from one that was merely enabled
        // again.
        store.context.askAdvisor = [this](const std::string& text, int32_t macro) {
            questions.push_back({text, macro});
        };
        store.context.print = [](const std::string&) { return true; };
        // Start with one group whose slots are all empty. Empty is -1 because 0 is a valid macro
        // index.
        store.groupCount = 1;
        store.groups[0].macroIndex.fill(-1);
        store.groups[0].macroPic.fill(MacroGroup::kEmptyPicture);
    }

    // Makes an advanced discipline usable by a test: its record goes into the tables and its id
    // and round into the character's list. The list is handed over whole on each call, so
    // disciplines learned earlier in the test stay listed. The macro stays disabled while
    // currentRound is below availableRound; recharge is the number of rounds a use costs.
    void learnAdvanced(uint32_t id, const char* name, uint32_t flags, uint32_t availableRound, uint32_t recharge = 3) {
        DisciplineRecord record;
        record.id = id;
        record.picture = 2790;
        record.flags = flags;
        record.rechargeRounds = recharge;
        copyTableText(record.name, sizeof record.name, name);
        game.tables.addDiscipline(record);
        advanced.push_back({id, availableRound});
        game.tables.setAdvancedDisciplines(advanced.data(), advanced.size());
    }

    HalvrenGameState game;
    std::vector<AdvancedDiscipline> advanced;
    macrotest::RecordingPalette palette;
    std::vector<Question> questions;
};

TEST_F(MacroStoreTest, SystemMacrosFromTheDataMakersArchive) {
    // The archive gets a directory of its own, so removing base.parent_path() after the load takes
    // everything written there.
    const std::filesystem::path base = processTempPath("macro_store_archive") + "/halvren";
    macrotest::writeSystemMacroArchive(base);
    g_MacroStore.context.archiveName = base.string();
    loadSystemMacros();
    std::filesystem::remove_all(base.parent_path());

    const HalvCharacter& store = g_MacroStore;
    // The count covers the whole table of 600 records, not just the ones the archive filled.
    EXPECT_EQ(store.macroCount, 600);
    EXPECT_EQ(store.selectedMacro, 1);
    EXPECT_EQ(store.groupCount, 1);
    EXPECT_STREQ(store.groups[0].label, "Basics");
    EXPECT_EQ(store.groups[0].macroIndex[0], 0);
    EXPECT_EQ(store.groups[0].macroPic[0], 2501);
    EXPECT_STREQ(store.macros[24].command, "say Well met!");
    // System macros fill records 0 to 26 and may not be edited; record 27, checked after the loop,
    // is the first one left to the player.
    for (int32_t i = 0; i < 27; ++i) {
        const MacroRecord& macro = store.macros[size_t(i)];
        SCOPED_TRACE(macro.name);
        EXPECT_NE(macro.name[0], 0);
        // Macro keys win over typing: only function keys.
        EXPECT_GE(macro.key[0], 1);
        EXPECT_LE(macro.key[0], 12);
        EXPECT_EQ(macro.editable, 0u);
    }
    EXPECT_EQ(store.macros[27].editable, 1u);
}

TEST_F(MacroStoreTest, AMissingArchiveLeavesTheRecords) {
    // Filled in before the load, so a loader that emptied the table before finding the archive
    // absent would fail here.
    macrotest::setMacro(g_MacroStore.macros[3], "Kept", "kept");
    g_MacroStore.context.archiveName = processTempPath("no_such_archive");
    loadSystemMacros();
    EXPECT_STREQ(g_MacroStore.macros[3].name, "Kept");
    EXPECT_EQ(g_MacroStore.macroCount, 600);
}

// Discipline flags as input, and the three macro fields expected from them.
struct FlagCase {
    int32_t flags;
    uint32_t ret, target, path;
};

TEST_F(MacroStoreTest, DisciplineFlagsGiveTheMacrosFlags) {
    // No flags gives target, 0x01 or 0x40 gives ret, 0x04 gives path, and 0x08 alone gives none of
    // the three. Bits combine: 0x05 is 0x01 with 0x04, so ret and path are both 1 and target is 0.
    const FlagCase cases[] = {
        {0x00, 0, 1, 0}, {0x01, 1, 0, 0}, {0x40, 1, 0, 0}, {0x08, 0, 0, 0},
        {0x04, 0, 0, 1}, {0x05, 1, 0, 1}, {0x0C, 0, 0, 1},
    };
    // Doubles as discipline number and record position. It starts at 1 because number 0 gets no
    // macro, and it differs per case so that each call takes a fresh record, n - 1.
    int32_t n = 1;
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.flags);
        addDisciplineMacro("Ward" + std::to_string(n), 1, c.flags, n);
        const MacroRecord& macro = g_MacroStore.macros[size_t(n - 1)];
        EXPECT_EQ(macro.ret, c.ret);
        EXPECT_EQ(macro.target, c.target);
        EXPECT_EQ(macro.path, c.path);
        ++n;
    }
}

TEST_F(MacroStoreTest, ADisciplineAsksOnceThenOnlyReenables) {
    addDisciplineMacro("Shield", 0, 0, 5);
    const MacroRecord& macro = g_MacroStore.macros[0];
    EXPECT_STREQ(macro.command, "form Shield");
    EXPECT_EQ(macro.icon, 2608u);
    EXPECT_EQ(macro.discid, 5u);
    EXPECT_EQ(macro.editable, 1u);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "You have gained the ability to form Shield. Shall I add it to a group?");
    EXPECT_EQ(questions[0].macro, 0);
    // Both bits of entry 5: byte 1, bits 2 and 3.
    EXPECT_EQ(g_MacroStore.knownDisciplines[1], 0x0C);

    // Put the macro in the state of a lost discipline by hand. Adding the same number again must
    // find record 0 and enable it, so the first free record is still 1.
    g_MacroStore.macros[0].disabled = 1;
    clearKnownDisciplines();
    addDisciplineMacro("Shield", 1, 0, 5);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(g_MacroStore.macros[0].disabled, 0u);
    EXPECT_EQ(g_MacroStore.firstFreeMacro(), 1);
}

TEST_F(MacroStoreTest, OddDisciplineNumbers) {
    addDisciplineMacro("Nothing", 0, 0, -3);
    addDisciplineMacro("Nobody", 1, 0, 0);  // 0 is the key of macros without a discipline
    EXPECT_EQ(g_MacroStore.firstFreeMacro(), 0);
    // Exactly 0x01 shows two things: -3 marked nothing in this byte, and number 0 is marked known
    // although it took no record.
    EXPECT_EQ(g_MacroStore.knownDisciplines[0], 0x01);
    // A number this high still gets a macro, but no known bit: at two bits per number, 200 would
    // belong in byte 50, and the loop finds every byte from 1 on still zero.
    addDisciplineMacro("High", 0, 0, 200);
    EXPECT_EQ(g_MacroStore.macros[0].discid, 200u);
    for (size_t i = 1; i < g_MacroStore.knownDisciplines.size(); ++i) EXPECT_EQ(g_MacroStore.knownDisciplines[i], 0);
}

TEST_F(MacroStoreTest, AFullStoreStillMarksKnownAndReenables) {
    // Leaves no free record, so 7 can only be matched to the record that carries its number and 8
    // has nowhere to go.
    for (MacroRecord& record : g_MacroStore.macros) macrotest::setMacro(record, "Full", "full");
    g_MacroStore.macros[9].discid = 7;
    g_MacroStore.macros[9].disabled = 1;
    addDisciplineMacro("Seven", 0, 0, 7);
    addDisciplineMacro("Eight", 0, 0, 8);
    EXPECT_EQ(g_MacroStore.macros[9].disabled, 0u);
    // Number n owns bits 2n and 2n + 1. For 7 these are 14 and 15, which is 0xC0 in byte 1; for 8
    // they are 16 and 17, which is 0x03 in byte 2. Bit 8 belongs to number 4, which was never
    // added.
    EXPECT_EQ(g_MacroStore.knownDisciplines[1] & 0x01, 0);
    EXPECT_EQ(g_MacroStore.knownDisciplines[1] & 0xC0, 0xC0);
    EXPECT_EQ(g_MacroStore.knownDisciplines[2] & 0x03, 0x03);
    EXPECT_TRUE(questions.empty());
}

TEST_F(MacroStoreTest, ALostDisciplineIsGreyedAtTheNextSync) {
    addDisciplineMacro("Shield", 1, 0, 5);
    // The same macro sits in two slots, so a change of its state has to reach the palette twice.
    g_MacroStore.groups[0].macroIndex[4] = 0;
    g_MacroStore.groups[0].macroIndex[7] = 0;
    // The discipline is still known, so this sync changes nothing and must leave the palette
    // alone.
    syncDisciplineMacros();
    EXPECT_EQ(g_MacroStore.macros[0].disabled, 0u);
    EXPECT_TRUE(palette.cleared.empty());

    // Clearing the known bits does not grey anything by itself; the sync that follows compares the
    // macros with them. Adding the discipline again enables the macro at once, without another
    // sync.
    clearKnownDisciplines();
    syncDisciplineMacros();
    EXPECT_EQ(g_MacroStore.macros[0].disabled, 1u);
    EXPECT_EQ(palette.cleared, (std::vector<int32_t>{4, 7}));

    addDisciplineMacro("Shield", 1, 0, 5);
    EXPECT_EQ(g_MacroStore.macros[0].disabled, 0u);
    EXPECT_EQ(palette.restored, (std::vector<int32_t>{4, 7}));
}

TEST_F(MacroStoreTest, AnAdvancedDisciplineRechargesAcrossRounds) {
    game.currentRound = 10;
    learnAdvanced(7, "Firestorm", 0x01, 12);
    addAdvancedDisciplineMacro(7);
    const MacroRecord& macro = g_MacroStore.macros[0];
    EXPECT_STREQ(macro.name, "Firestorm");
    EXPECT_STREQ(macro.command, "xform 7");
    // Advanced disciplines are keyed as 256 plus their id, here 256 + 7, which keeps them apart
    // from the ordinary discipline 7.
    EXPECT_EQ(macro.discid, 263u);
    EXPECT_EQ(macro.icon, 2790u);
    EXPECT_EQ(macro.ret, 1u);
    // Round 10 is before availableRound 12, so the macro starts out disabled. Round 11 is still
    // too early; round 12 itself is enough.
    EXPECT_EQ(macro.disabled, 1u);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "You have gained the ability to use Firestorm. Shall I add it to a group?");

    game.currentRound = 11;
    syncDisciplineMacros();
    EXPECT_EQ(macro.disabled, 1u);
    game.currentRound = 12;
    syncDisciplineMacros();
    EXPECT_EQ(macro.disabled, 0u);

    startDisciplineRecharge(macro);
    // Current round 12 plus the default recharge of 3 gives 15.
    EXPECT_EQ(game.tables.findAdvancedDiscipline(7)->availableRound, 15u);
    syncDisciplineMacros();
    EXPECT_EQ(macro.disabled, 1u);

    // Learned again: the same macro, no question.
    addAdvancedDisciplineMacro(7);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(g_MacroStore.firstFreeMacro(), 1);

    // Round 20 is past the recharge end at 15 and the macro is enabled by hand, so only its
    // absence from the list can disable it.
    game.tables.setAdvancedDisciplines(nullptr, 0);
    game.currentRound = 20;
    g_MacroStore.macros[0].disabled = 0;
    disableUnlistedAdvancedMacros();
    EXPECT_EQ(macro.disabled, 1u);
}

TEST_F(MacroStoreTest, AddMacroToGroup) {
    macrotest::setMacro(g_MacroStore.macros[5], "Five", "five");
    g_MacroStore.macros[5].icon = 2600;
    // Any index other than -1 takes up a slot, which leaves slot 3 as the only place to go.
    g_MacroStore.groups[0].macroIndex.fill(1);
    g_MacroStore.groups[0].macroIndex[3] = -1;
    addMacroToGroup(5);
    EXPECT_EQ(g_MacroStore.groups[0].macroIndex[3], 5);
    EXPECT_EQ(g_MacroStore.groups[0].macroPic[3], 2600);
    EXPECT_EQ(palette.showed.size(), 1u);

    // No empty slot: a new group.
    addMacroToGroup(5);
    EXPECT_EQ(g_MacroStore.groupCount, 2);
    // The label uses the new group's zero-based index, so the second group is "Group 1".
    EXPECT_STREQ(g_MacroStore.groups[1].label, "Group 1");
    EXPECT_EQ(g_MacroStore.groups[1].macroIndex[0], 5);
    EXPECT_EQ(g_MacroStore.groups[1].macroIndex[1], -1);
    EXPECT_EQ(g_MacroStore.groups[1].macroPic[11], 2521);
    EXPECT_EQ(palette.entries, (std::vector<std::string>{"Group 1"}));

    // Out of range and free records go nowhere.
    for (const int32_t macro : {-1, 600, 6}) addMacroToGroup(macro);
    EXPECT_EQ(g_MacroStore.groups[1].macroIndex[1], -1);

    // Thirty full groups: nowhere.
    for (MacroGroup& group : g_MacroStore.groups) group.macroIndex.fill(1);
    // Thirty is the limit on groups: with all of them full, the call must add neither a group nor
    // a palette entry.
    g_MacroStore.groupCount = 30;
    addMacroToGroup(5);
    EXPECT_EQ(g_MacroStore.groupCount, 30);
    EXPECT_EQ(palette.entries.size(), 1u);
}

TEST_F(MacroStoreTest, AnAdvancedMacroJoinsNoGroupTwice) {
    game.currentRound = 5;
    learnAdvanced(9, "Blink", 0x08, 1);
    addAdvancedDisciplineMacro(9);
    g_MacroStore.groups[0].macroIndex[0] = 0;
    // A different record with the same discid as macro 0. The refusal therefore goes by
    // discipline, not by macro index; an ordinary macro may be placed more than once, as
    // AddMacroToGroup does with macro 5.
    macrotest::setMacro(g_MacroStore.macros[1], "Blink copy", "xform 9");
    g_MacroStore.macros[1].discid = 256 + 9;
    addMacroToGroup(1);
    EXPECT_EQ(g_MacroStore.groups[0].macroIndex[1], -1);
}

TEST_F(MacroStoreTest, GroupsStepAndDelete) {
    HalvCharacter& store = g_MacroStore;
    store.groupCount = 3;
    for (int g = 0; g < 3; ++g) std::snprintf(store.groups[size_t(g)].label, 32, "G%d", g);
    // Stepping starts from the group the palette shows. With three groups, next from 2 wraps to 0
    // and previous from 0 wraps to 2.
    palette.shown = 2;
    store.nextGroup();
    EXPECT_EQ(store.currentGroup, 0);
    EXPECT_EQ(palette.shown, 0);
    EXPECT_EQ(palette.chosen, 0);
    store.prevGroup();
    EXPECT_EQ(store.currentGroup, 2);
    EXPECT_EQ(palette.releases, 1);
    EXPECT_EQ(palette.showed.back(), "G2");
    palette.shown = 7;  // beyond the count
    store.nextGroup();
    EXPECT_EQ(store.currentGroup, 0);

    // Valid indexes are 0 to groupCount - 1, so both calls are ignored.
    store.deleteGroup(3);
    store.deleteGroup(-1);
    EXPECT_EQ(store.groupCount, 3);
    // Deleting group 0 moves the later ones down and blanks the freed last place. currentGroup
    // drops from 2 to 1 and so still means G2.
    store.currentGroup = 2;
    store.deleteGroup(0);
    EXPECT_EQ(store.groupCount, 2);
    EXPECT_STREQ(store.groups[0].label, "G1");
    EXPECT_STREQ(store.groups[1].label, "G2");
    EXPECT_STREQ(store.groups[2].label, "");
    EXPECT_EQ(store.currentGroup, 1);
    // Two groups are left: the first call removes G1, the second is refused because the last group
    // has to stay.
    store.deleteGroup(0);
    store.deleteGroup(0);
    EXPECT_EQ(store.groupCount, 1);
    EXPECT_STREQ(store.groups[0].label, "G2");

    // With no groups there is nothing to wrap around to, so both steps must return without
    // touching the count.
    store.groupCount = 0;
    store.nextGroup();
    store.prevGroup();
    EXPECT_EQ(store.groupCount, 0);
}

TEST_F(MacroStoreTest, RemoveMacroFromGroupsEmptiesEverySlot) {
    g_MacroStore.groups[0].macroIndex[2] = 4;
    // Group 17 lies beyond groupCount, yet its slots are emptied too, so no stale index can
    // reappear if the group comes into use.
    g_MacroStore.groups[17].macroIndex[11] = 4;
    g_MacroStore.groups[17].macroPic[11] = 2600;
    g_MacroStore.removeMacroFromGroups(4);
    EXPECT_EQ(g_MacroStore.groups[0].macroIndex[2], -1);
    EXPECT_EQ(g_MacroStore.groups[17].macroIndex[11], -1);
    EXPECT_EQ(g_MacroStore.groups[17].macroPic[11], 2521);
    // Only slot 2 is cleared on the palette, since group 17 is not the one on show.
    EXPECT_EQ(palette.cleared, (std::vector<int32_t>{2}));
    EXPECT_EQ(palette.showed.size(), 1u);
}

TEST_F(MacroStoreTest, RecordHelpers) {
    MacroRecord from;
    macrotest::setMacro(from, "Name", "cmd");
    // Two characters are set, but only the first is copied; the copy reads back as "k".
    from.key[0] = 'k';
    from.key[1] = 'x';
    from.icon = 9;
    from.discid = 3;
    from.path = 1;
    MacroRecord to;
    copyMacroRecord(to, from);
    EXPECT_STREQ(to.name, "Name");
    EXPECT_STREQ(to.command, "cmd");
    EXPECT_EQ(std::string(to.key), "k");
    EXPECT_EQ(to.icon, 9u);
    EXPECT_EQ(to.discid, 3u);
    EXPECT_EQ(to.path, 1u);
    clearMacroRecord(to);
    EXPECT_EQ(to.name[0], 0);
    EXPECT_EQ(to.icon, 0u);
}

}  // namespace

// A creature clicked while a macro waits for a target: the armed macro, or
// a selected advanced one on a foe, goes to the server aimed at it and
// recharges; anything else is the command line's.
TEST_F(MacroStoreTest, AMacroWaitingForATargetIsSentAtACreature) {
    game.connection = std::make_unique<ServerConnection>();  // it binds the table
    // Set after the connection is made, because making it binds the table and would replace the
    // recorder.
    ServerLink.sendString = gametest::recordString;
    gametest::sent.clear();
    game.currentRound = 4;
    learnAdvanced(7, "Firestorm", 0x08, 4);
    addAdvancedDisciplineMacro(7);
    HalvCharacter& store = g_MacroStore;
    macrotest::setMacro(store.macros[1], "Attack", "attack");
    store.macros[1].icon = 2501;

    store.selectedMacro = 1;
    store.armedMacro = -1;
    EXPECT_STREQ(selectedMacroCommand(), "attack");
    EXPECT_STREQ(macroTargetCursor(), "target");
    EXPECT_FALSE(sendMacroAtCreature(1003, true)) << "an ordinary macro is the command line's";
    store.selectedMacro = 0;
    EXPECT_STREQ(macroTargetCursor(), "atkspell") << "its picture 2790 is a spell's";
    EXPECT_FALSE(sendMacroAtCreature(1003, false)) << "a selected one goes only at a foe";
    EXPECT_TRUE(gametest::sent.empty());
    EXPECT_TRUE(sendMacroAtCreature(1003, true));
    EXPECT_EQ(gametest::sent, std::vector<std::string>{"xform 7 at #1003\r"});
    EXPECT_EQ(store.macros[0].disabled, 1u);
    // Sent in round 4 with a recharge of 3, so it is usable again in round 7.
    EXPECT_EQ(game.tables.findAdvancedDiscipline(7)->availableRound, 7u);

    // Armed: sent at whatever row was clicked, then no longer armed.
    gametest::sent.clear();
    store.selectedMacro = -1;
    store.armedMacro = 0;
    EXPECT_STREQ(macroTargetCursor(), "touch");
    EXPECT_TRUE(sendMacroAtCreature(2000000001u, false));
    EXPECT_EQ(gametest::sent, std::vector<std::string>{"xform 7 at #2000000001\r"});
    EXPECT_EQ(store.armedMacro, -1);
    EXPECT_EQ(selectedMacroCommand(), nullptr);

    // Offline nothing is sent, but the macro still recharges; numbers out of
    // range are no macro.
    gametest::sent.clear();
    game.connection.reset();
    store.armedMacro = 0;
    EXPECT_TRUE(sendMacroAtCreature(5, false));
    EXPECT_TRUE(gametest::sent.empty());
    // One past the last record and one below zero: neither may be used to index the table, so
    // nothing is sent and there is no command.
    store.armedMacro = 600;
    store.selectedMacro = -7;
    EXPECT_FALSE(sendMacroAtCreature(5, true));
    EXPECT_EQ(selectedMacroCommand(), nullptr);
}
