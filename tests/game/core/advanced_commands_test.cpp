// The advanced packets fed as the server's bytes through the interpreter
// with the game's handlers, into the server tables: each type well-formed
// and hostile, whole, a byte at a time and split at every byte, and always
// followed by a ready letter that must still send the one queued line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/core/preferences.h"
#include "game/core/protocol/advanced_commands.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/text_round_commands.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/core/server_sends.h"
#include "tests/game/game_test.h"
#include "tests/game/server_bytes.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/menus.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/scroll_box.h"

namespace {

using gametest::recordString;
using gametest::sent;
using namespace apptest;

using namespace serverbytes;
using Log = std::vector<std::string>;
// A discipline description: id, five values, name.
Bytes discipline(uint32_t id, std::string_view name) {
    // Six little-endian words go before the name, most of them different from each other, so a
    // handler that mixed up two fields would fail the checks. For id 7 they are 7, 8, 2, 3, 4 and
    // 0x8001; the checks read the second as the picture, the fourth as the recharge rounds and the
    // last as the flags.
    return cat({le32(id), le32(id + 1), le32(2), le32(3), le32(4), le32(0x8001), text(name)});
}
// Parentheses matter here: with braces the string would be built from a list of two characters
// instead of a count and a character.
std::string repeated(size_t count, char c) { return std::string(count, c); }

// Everything the tables hold, for comparing runs; the hooks are left out.
std::string snapshot(const ServerTables& t) {
    // The result is raw bytes and not readable text. It is meant for equality between runs, while
    // the check functions look at single values.
    std::string s;
    // Appends the object's bytes as they lie in memory, padding included. It suits plain data such
    // as numbers and fixed arrays; a std::string or vector passed here would add its own internals
    // instead of its contents.
    auto add = [&s](const auto& value) { s.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(t.disciplineList);
    add(t.advancedDisciplines);
    add(t.activeEffects);
    add(t.slotStates);
    // The viewed player goes in member by member, so padding between its members never reaches the
    // comparison. A member added to that type has to be added here too, or differences in it go
    // unnoticed.
    add(t.viewedPlayer.value1);
    add(t.viewedPlayer.value2);
    add(t.viewedPlayer.itemCodes);
    add(t.viewedPlayer.male);
    add(t.viewedPlayer.bodyKind);
    add(t.viewedPlayer.name);
    add(t.abilityLevels);
    // The loop variable is a uint32_t, so each of these values contributes exactly four bytes. The
    // fixed order keeps the snapshots of two runs comparable.
    for (uint32_t v : {t.maxAbilityPoints, t.unspentAbilityPoints, t.primalPoints, t.arcanePoints,
                       t.abilityPointsKnown, t.partyBarValue, t.partyLeaderPoints, t.partyBarMaximum,
                       t.arcaneExperience, t.unspentArcanePoints, t.arcaneExperienceMaximum})
        add(v);
    add(t.partyAbilities);
    add(t.arcaneAbilityLevels);
    add(t.partyName);
    add(t.partyMembers);
    add(t.itemsMenuAdded);
    return s;
}

// One packet or run of packets with the outcome expected from it. The tests fill it by position,
// so the order of members matters: a case that needs table contents beforehand has to give a check
// first.
struct Case {
    const char* name;
    // The complete server bytes of the case, without the ready letter, which run adds after the
    // last chunk.
    Bytes input;
    // What the hooks were told, in order.
    Log calls;
    // Both functions default to ones that do nothing, so a case can stop after its calls and the
    // runner can invoke them without testing for an empty function.
    std::function<void(const ServerTables&)> check = [](const ServerTables&) {};
    // Tables as an earlier packet left them.
    std::function<void(ServerTables&)> before = [](ServerTables&) {};
};

// Runs each case through run several times with the bytes cut differently, and compares the
// results. The run on the whole input is the reference: its tables are checked in detail, the
// others only have to equal it.
class AdvancedCommandsTest : public gametest::GameTest {
protected:
    // The base fixture comes first; then the toolkit clock gets a set value and the pacing state
    // is cleared, so that sending does not depend on real time or on an earlier test.
    void SetUp() override {
        GameTest::SetUp();
        setToolkitTestClock(500000);
        resetSendPacing();
    }
    // The real clock is put back before the base fixture is taken down, so the test clock does not
    // leak into later tests.
    void TearDown() override {
        useRealToolkitClock();
        GameTest::TearDown();
    }

    // What one run leaves behind, all held by value, because the game, handlers and interpreter
    // that produced it are gone once run returns.
    struct Run {
        std::string tables;
        Log calls;
        bool idle = false;
        std::vector<std::string> sent;
    };

    // A fresh game whose hooks write what they are told into `log`.
    static void recordHooks(ServerTables& t, Log& log) {
        // Each hook writes one short line, with its argument where it has one. Comparing the log
        // therefore checks which hooks fired, with what values and in what order.
        ServerTableHooks& h = t.hooks;
        // The lambda holds the log by reference and is copied into each hook. The log has to live
        // as long as any hook that may still be called.
        auto note = [&log](std::string line) { log.push_back(std::move(line)); };
        h.addAdvancedDisciplineMacro = [note](uint32_t id) { note("macro " + std::to_string(id)); };
        h.disableUnlistedAdvancedMacros = [note] { note("disable unlisted"); };
        h.redrawSlot = [note](int32_t slot) { note("slot " + std::to_string(slot)); };
        h.showViewedPlayer = [note] { note("view player"); };
        h.playSound = [note](uint16_t sound) { note("sound " + std::to_string(sound)); };
        h.secondaryAbilitiesChanged = [note] { note("abilities"); };
        h.clearScenarioItems = [note] { note("clear items"); };
        h.addScenarioItem = [note](std::string_view text) { note("item " + std::string(text)); };
        h.addItemsMenu = [note] { note("items menu"); };
        h.partyBarsChanged = [note] { note("party bars"); };
        h.partyAbilityChanged = [note](uint32_t id) { note("party ability " + std::to_string(id)); };
        h.arcaneAbilityChanged = [note](uint32_t id) { note("arcane ability " + std::to_string(id)); };
        h.arcaneExperienceChanged = [note] { note("arcane experience"); };
        h.partyNameChanged = [note] { note("party name"); };
        h.partyMemberChanged = [note](int32_t index) { note("member " + std::to_string(index)); };
        h.partyMembersChanged = [note] { note("members"); };
    }

    // Feeds the chunks and a ready letter, with one line waiting to be sent.
    Run run(const Case& c, const std::vector<Bytes>& chunks, ServerTables* keep = nullptr) {
        // Every run builds its own game, connection, handlers and interpreter, so nothing a packet
        // did can carry over into the next split.
        Run result;
        HalvrenGameState game;
        // Making the connection binds the send table: record after it.
        game.connection = std::make_unique<ServerConnection>();
        // From here a line that goes out is recorded in the shared sent list instead of reaching a
        // server.
        ServerLink.sendString = recordString;
        CommandHandlers handlers;
        installTextAndRoundCommands(handlers, game);
        installAdvancedCommands(handlers, game);
        // The hooks are in place before the case's own setup runs, so a hook set off by that setup
        // would also appear in the log and fail the comparison.
        recordHooks(game.tables, result.calls);
        // The brewery's packets belong to the items: here they only show
        // what the interpreter decoded.
        Log& log = result.calls;
        // Assigned after both installers, so these two handlers stand whatever the installers put
        // there.
        handlers.brewSlot = [&log](const BrewSlotFields& f) {
            log.push_back("brew " + std::to_string(f.slot) + " " + std::to_string(f.itemCode));
        };
        handlers.brewEnable = [&log](const BrewEnableFields& f) { log.push_back(f.allowed ? "brewing on" : "brewing off"); };
        c.before(game.tables);
        // The order matters: pacing is cleared, the server is marked busy, and only then is the
        // command given. The busy mark makes a paced command wait in the queue, which the expected
        // Queued result confirms.
        resetSendPacing();
        g_SendPacing.serverBusy();
        EXPECT_EQ(sendCommand(&game, "look", SendPace::Paced), SendResult::Queued);
        // Empties the shared record, so whatever it holds at the end was sent while the packet
        // bytes or the ready letter were handled.
        sent.clear();

        StreamInterpreter interpreter(handlers);
        // The same interpreter takes all chunks, so a packet cut between two of them has to be
        // continued from the state the first one left.
        for (const Bytes& chunk : chunks) interpreter.interpretBytes(chunk);
        // This letter shows where the packet ended. If the interpreter still waited for body bytes
        // it would swallow the letter and the queued line would stay; if it had left the body too
        // early, leftover bytes would have been taken as commands.
        interpreter.feed('B');
        // Asked after the ready letter, so true means that both the packet and the letter were
        // finished.
        result.idle = interpreter.idle();
        result.sent = sent;
        result.tables = snapshot(game.tables);
        // Only a caller that wants to look at single fields asks for the tables; the other runs
        // are judged by their snapshot alone.
        if (keep) {
            // The hooks write into this run's log: they stay behind.
            *keep = game.tables;
            keep->hooks = {};
        }
        return result;
    }

    // For an input of n bytes this makes one whole run, one bytewise run and n - 1 split runs.
    // Each run replays the input, so the cost grows with the square of its length and cases here
    // should stay short.
    void checkCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ServerTables tables;
            // The reference run. Its calls, idle state and sent lines are checked against fixed
            // expectations, since the later runs are only measured against it.
            const Run whole = run(c, {c.input}, &tables);
            EXPECT_EQ(whole.calls, c.calls);
            EXPECT_TRUE(whole.idle);
            // The queued command leaves exactly once and with a carriage return at its end.
            EXPECT_EQ(whole.sent, std::vector<std::string>({"look\r"}));
            c.check(tables);

            std::vector<Bytes> single;
            // One chunk per byte puts a boundary at every position at once, which finds state lost
            // between calls that a single cut might miss.
            for (uint8_t byte : c.input) single.push_back({byte});
            expectSame(whole, run(c, single), "a byte at a time");
            // Runs from 1 to size - 1, so both parts have at least one byte; the uncut input is
            // already covered by the reference run.
            for (size_t at = 1; at < c.input.size(); ++at) {
                const Bytes head(c.input.begin(), c.input.begin() + std::ptrdiff_t(at));
                const Bytes tail(c.input.begin() + std::ptrdiff_t(at), c.input.end());
                // One failing position is enough. Going on would repeat much the same failure for
                // each later cut, so the first one is reported with its offset and the case ends.
                if (!expectSame(whole, run(c, {head, tail}), "split")) {
                    ADD_FAILURE() << "split at byte " << at;
                    break;
                }
            }
        }
    }

    // The idle state of the other run must be true outright and is not compared, because the
    // reference's own idle state has its own check. The returned value lets the caller stop early.
    static bool expectSame(const Run& whole, const Run& other, const char* how) {
        const bool same = whole.calls == other.calls && whole.tables == other.tables && other.idle &&
                          other.sent == whole.sent;
        EXPECT_TRUE(same) << how;
        return same;
    }
};

TEST_F(AdvancedCommandsTest, BreweryDisciplinesAndAdvancedDisciplines) {
    // In the first packet the third byte, 3, counts records of three bytes: a slot and an item
    // code, high byte first. 3, 0x12, 0x34 gives slot 3 and 0x1234 = 4660; slot 10 is read and
    // dropped, so the record 9, 0, 7 behind it still lands.
    checkCases({
        {"0 brewery, a slot beyond the ten skipped",
         advanced(0, Bytes{9, 0xAA, 3, 3, 0x12, 0x34, 10, 1, 1, 9, 0, 7}),
         {"brew 3 4660", "brew 9 7"}},
        {"0 without records ends after its count", advanced(0, Bytes{1, 1, 0}), {}},
        {"20 two records, the same id twice takes two",
         advanced(20, cat({discipline(7, "Heal"), discipline(8, ""), discipline(7, "Again"), le32(0)})),
         {},
         [](const ServerTables& t) {
             // A fatal check, because the lines below read through the pointer.
             const DisciplineRecord* heal = t.findDiscipline(7);
             ASSERT_NE(heal, nullptr);
             // The lookup gives the first match: id 7 stands at index 0 as Heal and again at index
             // 2 as Again, and the address shows which of them was found.
             EXPECT_EQ(heal, &t.disciplineList[0]);
             EXPECT_EQ(heal->nameText(), "Heal");
             // The second word of the record, which the helper sets to id + 1.
             EXPECT_EQ(heal->picture, 8u);
             EXPECT_EQ(heal->rechargeRounds, 3u);
             EXPECT_EQ(heal->flags, 0x8001u);
             EXPECT_EQ(t.disciplineList[1].id, 8u);
             EXPECT_EQ(t.disciplineList[2].nameText(), "Again");
             // The three records fill indexes 0 to 2, and the next entry keeps id 0, which marks
             // it as unused.
             EXPECT_EQ(t.disciplineList[3].id, 0u);
             // Unused entries hold id 0, so a plain search for 0 would find one of them. The
             // lookup has to answer null instead.
             EXPECT_EQ(t.findDiscipline(0), nullptr);
             EXPECT_EQ(t.findDiscipline(9), nullptr);
         }},
        {"20 a name of 100 characters keeps 79",
         advanced(20, cat({discipline(1, repeated(100, 'q')), le32(0)})),
         {},
         [](const ServerTables& t) { EXPECT_EQ(t.disciplineList[0].nameText(), repeated(79, 'q')); }},
        {"20 only its terminator adds nothing", advanced(20, le32(0)), {},
         [](const ServerTables& t) { EXPECT_EQ(t.disciplineList[0].id, 0u); }},
        {"21 replaces the table and asks for the macros",
         advanced(21, cat({le32(2), le32(300), le32(10), le32(301), le32(0)})),
         {"macro 300", "macro 301", "disable unlisted"},
         [](const ServerTables& t) {
             // A value the packet does not contain, so the 10 checked below must have been written
             // by the lookup.
             uint32_t round = 99;
             EXPECT_TRUE(t.advancedDisciplineRound(300, round));
             EXPECT_EQ(round, 10u);
             // The packet gives 301 a round of 0, and it still counts as present: presence depends
             // on the id and not on the round.
             EXPECT_TRUE(t.hasAdvancedDiscipline(301));
             // Discipline 5 was placed at index 5, beyond the two entries this packet writes. It
             // is gone only because the whole table is cleared and not just overwritten from the
             // front.
             EXPECT_FALSE(t.hasAdvancedDiscipline(5));
             EXPECT_FALSE(t.advancedDisciplineRound(5, round));
             EXPECT_EQ(t.advancedDisciplines[2].disciplineId, 0u);
         },
         [](ServerTables& t) { t.advancedDisciplines[5] = {5, 40}; }},
        {"21 with N = 0 clears the table", advanced(21, le32(0)), {"disable unlisted"},
         [](const ServerTables& t) { EXPECT_FALSE(t.hasAdvancedDiscipline(5)); },
         [](ServerTables& t) { t.advancedDisciplines[0] = {5, 40}; }},
    });
}

TEST_F(AdvancedCommandsTest, EffectsSlotsViewedPlayerAndAbilities) {
    // Packet 22 carries an effect byte, a discipline word and a rounds word. Packet 23 repeats a
    // slot byte, three words and two more bytes, hence the 14 filler bytes behind each dropped
    // slot, until a slot byte of 0xFF ends it.
    checkCases({
        {"22 one effect, a duration beyond the largest count kept as it",
         cat({advanced(22, cat({Bytes{5}, le32(40), le32(3)})), advanced(22, cat({Bytes{254}, le32(41), le32(~0u)}))}),
         {},
         [](const ServerTables& t) {
             EXPECT_EQ(t.activeEffects[5].discipline, 40u);
             EXPECT_EQ(t.activeEffects[5].roundsLeft, 3);
             // The packet holds 4294967295, which does not fit the signed count. It is held at
             // 2147483647; a plain conversion would make it -1.
             EXPECT_EQ(t.activeEffects[254].roundsLeft, INT32_MAX);
         }},
        {"22 effect 255 clears them all", advanced(22, cat({Bytes{0xFF}, le32(9), le32(9)})), {},
         [](const ServerTables& t) {
             // Two far apart entries were filled beforehand, and both must be empty. The two words
             // of 9 after the effect byte are part of the packet, but are not stored.
             for (const ActiveEffect& e : t.activeEffects) EXPECT_EQ(e.discipline, 0u);
         },
         [](ServerTables& t) { t.activeEffects[0] = t.activeEffects[200] = {4, 9}; }},
        {"23 slots, those outside 0..18 read and dropped",
         advanced(23, cat({Bytes{2}, le32(1), le32(2), le32(3), Bytes{4, 5}, Bytes{19}, repeat(14, 7), Bytes{0xFE},
                           repeat(14, 7), Bytes{0x80}, repeat(14, 7), Bytes{18}, repeat(14, 0xFF), Bytes{0xFF}})),
         {"slot 2", "slot 18"},
         [](const ServerTables& t) {
             // The values 1 to 5 arrive in the order of these members, so each check also fixes
             // the place of its field in the record.
             const SlotState& s = t.slotStates[2];
             EXPECT_EQ(s.disciplineId, 1u);
             EXPECT_EQ(s.secondValue, 2u);
             EXPECT_EQ(s.availableRound, 3u);
             EXPECT_EQ(s.flags, 4u);
             EXPECT_EQ(s.fifthValue, 5u);
             // This slot's body is fourteen bytes of 0xFF. They have to be taken as data, since
             // 0xFF ends the list only where a slot number is expected.
             EXPECT_EQ(t.slotStates[18].flags, 255u);
             // Neighbours of the two written slots, and the first slot, show that the dropped
             // numbers 19, 0xFE and 0x80 were not folded into the range.
             for (int slot : {0, 1, 3, 17}) EXPECT_EQ(t.slotStates[size_t(slot)].disciplineId, 0u);
         }},
        {"23 only its terminator", advanced(23, Bytes{0xFF}), {}},
        {"24 view player",
         advanced(24, cat({le32(1), le32(2), le32(0x2020), repeat(68, 0), le32(0x1234), Bytes{'M', 0xFE}, text("Sven"),
                           repeat(10, 'x')})),
         {"view player"},
         [](const ServerTables& t) {
             // The body is two words, 19 item codes, a sex letter, a body kind byte and 15 name
             // bytes. In this case one code, 17 zero codes (68 bytes) and one more code make up
             // the 19.
             const ViewedPlayer& p = t.viewedPlayer;
             EXPECT_EQ(p.value1, 1u);
             EXPECT_EQ(p.value2, 2u);
             EXPECT_EQ(p.itemCodes[0], 0x2020u);
             EXPECT_EQ(p.itemCodes[18], 0x1234u);
             EXPECT_TRUE(p.male);
             // The byte 0xFE is read as signed, which gives -2.
             EXPECT_EQ(p.bodyKind, -2);
             // The name and its zero take 5 of the 15 bytes. The ten x bytes after it are read as
             // part of the field, but do not show in the name.
             EXPECT_STREQ(p.name, "Sven");
         }},
        {"24 a name filling its 15 bytes stops there",
         advanced(24, cat({repeat(84, 0), Bytes{'F', 1}, raw(repeated(15, 'k'))})),
         {"view player"},
         [](const ServerTables& t) {
             EXPECT_FALSE(t.viewedPlayer.male);
             // All 15 bytes are used and no zero arrives, so the stored name needs a terminator of
             // its own after them.
             EXPECT_EQ(std::string(t.viewedPlayer.name), repeated(15, 'k'));
         }},
        {"25 the first packet is silent, a later one sounds when a pool grew",
         cat({advanced(25, cat({Bytes{0x34, 0x12, 5, 6, 7, 9}, repeat(298, 0), Bytes{0x83}})),
              advanced(25, cat({Bytes{0x35, 0x12, 5, 6, 7}, repeat(300, 1)})),
              advanced(25, cat({Bytes{0, 0, 4, 7, 2}, repeat(300, 2)}))}),
         {"abilities", "abilities", "sound 4062", "abilities"},
         [](const ServerTables& t) {
             // The tables show the third packet's values. The maximum went from 0x1235 to 0 and is
             // stored as it came, not held at its highest.
             EXPECT_EQ(t.abilityPointsKnown, 1u);
             EXPECT_EQ(t.maxAbilityPoints, 0u);
             EXPECT_EQ(t.unspentAbilityPoints, 4u);
             EXPECT_EQ(t.primalPoints, 7u);
             EXPECT_EQ(t.arcanePoints, 2u);
             EXPECT_EQ(t.quirkStateOf(299), 2);
             // There are 300 quirk states, so index 299 is the last. One past it the lookup
             // answers 0, although every state in the last packet is 2.
             EXPECT_EQ(t.quirkStateOf(300), 0);
         }},
        {"25 a first packet of rising points never sounds",
         advanced(25, cat({Bytes{0, 1, 9, 9, 9, 0x83}, repeat(298, 0), Bytes{0x85}})),
         {"abilities"},
         [](const ServerTables& t) {
             // The maximum is two bytes, low byte first: 0 and 1 give 256.
             EXPECT_EQ(t.maxAbilityPoints, 256u);
             // The state comes back as 131, so its high bit is not taken as a sign.
             EXPECT_EQ(t.quirkStateOf(0), 0x83);
             EXPECT_EQ(t.quirkStateOf(299), 0x85);
         }},
    });
}

TEST_F(AdvancedCommandsTest, BrewingScenarioItemsMenuAndTheTypesWithoutTables) {
    // In packet 26 a 7 means on, so any such nonzero byte need not be exactly 1. In packet 28 the
    // rows end at an empty text, and the clearing comes before them, which is why a packet with no
    // rows still reports it.
    checkCases({
        {"26", cat({advanced(26, Bytes{7}), advanced(26, Bytes{0})}), {"brewing on", "brewing off"}},
        {"27 ends at once", advanced(27), {}},
        {"28 rows, a long one cut to 255",
         advanced(28, cat({text("Sword"), text(repeated(300, 's')), Bytes{0}})),
         {"clear items", "item Sword", "item " + repeated(255, 's')}},
        {"28 empty", advanced(28, Bytes{0}), {"clear items"}},
        {"29 twice adds the entry once", cat({advanced(29), advanced(29)}), {"items menu"},
         [](const ServerTables& t) { EXPECT_TRUE(t.itemsMenuAdded); }},
        {"33 read and dropped", advanced(33, text("BBB")), {}},
        {"unknown types end at once", cat({advanced(5), advanced(30), advanced(99), advanced(255)}), {}},
    });
}

TEST_F(AdvancedCommandsTest, PartyAndArcaneValues) {
    // Packets 32 and 35 are lists that end at an id of 0xFFFFFFFF. The id 0xFFFFFFFE is just
    // another one outside the table: its values must be read and dropped, or what follows would be
    // read out of step.
    checkCases({
        {"31", advanced(31, cat({le32(1), le32(2), le32(3)})), {"party bars"},
         [](const ServerTables& t) {
             EXPECT_EQ(t.partyBarValue, 1u);
             EXPECT_EQ(t.partyLeaderPoints, 2u);
             EXPECT_EQ(t.partyBarMaximum, 3u);
         }},
        {"32 ids looked up, those outside the table dropped",
         advanced(32, cat({le32(4), le32(2), le32(9), le32(20), le32(5), le32(5), le32(0xFFFFFFFE), le32(1), le32(1),
                           le32(19), le32(7), le32(6), le32(0xFFFFFFFF)})),
         {"party ability 4", "party ability 19"},
         [](const ServerTables& t) {
             // Each record is an id, a level and an active level. The ids 4 and 19 are stored; 20
             // lies one past the end and is dropped, and the record for 19 behind it still lands.
             EXPECT_EQ(t.partyAbilities[4].level, 2u);
             EXPECT_EQ(t.partyAbilities[4].activeLevel, 9u);
             EXPECT_EQ(t.partyAbilities[19].level, 7u);
             EXPECT_EQ(t.partyAbilities[0].level, 0u);
         }},
        {"32 only its terminator", advanced(32, le32(0xFFFFFFFF)), {}},
        {"35 ids looked up, those outside the table dropped",
         advanced(35, cat({le32(100), le32(3), le32(122), le32(30), le32(99), le32(1), le32(123), le32(1),
                           le32(0xFFFFFFFE), le32(1), le32(0xFFFFFFFF)})),
         {"arcane ability 100", "arcane ability 122"},
         [](const ServerTables& t) {
             // Ids start at 100, so the index is id - 100: 100 goes to entry 0 and 122 to entry
             // 22, the last. The ids 99 and 123 lie just outside on both sides.
             EXPECT_EQ(t.arcaneAbilityLevels[0], 3u);
             EXPECT_EQ(t.arcaneAbilityLevels[22], 30u);
             EXPECT_EQ(t.arcaneAbilityLevels[1], 0u);
         }},
        {"36", advanced(36, cat({le32(100), le32(2), le32(500)})), {"arcane experience"},
         [](const ServerTables& t) {
             EXPECT_EQ(t.arcaneExperience, 100u);
             EXPECT_EQ(t.unspentArcanePoints, 2u);
             EXPECT_EQ(t.arcaneExperienceMaximum, 500u);
         }},
        {"100 flags 0 is one byte", advanced(100, Bytes{0}), {}},
        {"100 name cut to 19, members with all fields and with none",
         advanced(100, cat({Bytes{1, 2}, text("Heroes of the long road"), Bytes{0, 0x3F}, le32(9), text("Ann"),
                            Bytes{4, 50, 90, 80}, Bytes{1, 0, 0x77}})),
         {"party name", "member 0", "member 1", "members"},
         [](const ServerTables& t) {
             // The name keeps its first 19 characters, and the 19th here is the space after the
             // word long. The first body byte, 1, announces a name, and the second, 2, counts the
             // members.
             EXPECT_EQ(t.partyNameText(), "Heroes of the long ");
             // The mask 0x3F selects all six fields, sent in the order id, name, class mask,
             // level, health and energy. A mask of 0 is followed by a single byte, 0x77 here, that
             // is read and dropped.
             const PartyMember& ann = t.partyMembers[0];
             EXPECT_EQ(ann.id, 9u);
             EXPECT_STREQ(ann.name, "Ann");
             EXPECT_EQ(ann.classMask, 4);
             EXPECT_EQ(ann.level, 50);
             EXPECT_EQ(ann.health, 90);
             EXPECT_EQ(ann.energy, 80);
             // No fields: the member keeps what it had.
             EXPECT_STREQ(t.partyMembers[1].name, "Bo");
         },
         [](ServerTables& t) { copyTableText(t.partyMembers[1].name, 32, "Bo"); }},
        {"100 an empty name leaves the party", advanced(100, cat({Bytes{1, 0}, text("")})), {"party name"},
         [](const ServerTables& t) { EXPECT_EQ(t.partyNameText(), ""); },
         [](ServerTables& t) { t.setPartyName("Old"); }},
        {"100 count read again; only the masked fields change",
         advanced(100, Bytes{2, 0, 2, 5, 0x08, 30, 6, 0x30, 1, 2}),
         {"member 5", "member 6", "members"},
         [](const ServerTables& t) {
             // After the flags byte 2 a count of 0 means that another count follows, here 2.
             // Member 5 has mask 0x08, the level alone; member 6 has 0x30, health and energy.
             EXPECT_EQ(t.partyMembers[5].level, 30);
             // Set before the packet and not selected by its mask, so it has to survive.
             EXPECT_EQ(t.partyMembers[5].health, 11);
             EXPECT_EQ(t.partyMembers[6].health, 1);
             EXPECT_EQ(t.partyMembers[6].energy, 2);
         },
         [](ServerTables& t) { t.partyMembers[5].health = 11; }},
        {"100 count read again as 0", advanced(100, Bytes{2, 0, 0}), {}},
        {"100 a member beyond the twenty read and dropped, unknown mask bits carry nothing",
         advanced(100, cat({Bytes{2, 3, 20, 0x3F}, le32(1), text(repeated(40, 'm')), Bytes{1, 2, 3, 4},
                            Bytes{255, 0}, Bytes{0x55}, Bytes{3, 0xC2}, text(repeated(40, 'n'))})),
         {"member 3", "members"},
         [](const ServerTables& t) {
             // The stored name has room for 31 characters and a terminator, so 9 of the 40 are
             // dropped. The mask 0xC2 is the name bit with two high bits that bring no bytes of
             // their own.
             EXPECT_EQ(std::string(t.partyMembers[3].name), repeated(31, 'n'));
             // The long name sent for member 20 and the record for member 255 must not show up
             // under any other index.
             for (size_t i = 0; i < t.partyMembers.size(); ++i) {
                 if (i == 3) continue;
                 EXPECT_EQ(t.partyMembers[i].name[0], 0) << i;
             }
         }},
    });
}

// Lists too long to split at every byte: the tables keep what fits.
TEST_F(AdvancedCommandsTest, FullTablesKeepWhatFits) {
    // Ids run from 1 to 513, one more than the table holds, and 0 is avoided because it would end
    // the list.
    Bytes descriptions;
    for (uint32_t id = 1; id <= 513; ++id) descriptions = cat({descriptions, discipline(id, "d")});
    Bytes pairs = le32(513);
    // Each pair has its own id and round: i = 511 gives id 512 and round 1511, the last pair that
    // fits.
    for (uint32_t i = 0; i < 513; ++i) pairs = cat({pairs, le32(i + 1), le32(1000 + i)});
    const Case cases[] = {
        {"20 beyond 512 records", advanced(20, cat({descriptions, le32(0)})), {},
         [](const ServerTables& t) {
             // Entry 511 is the last one and holds id 512. The record for 513 is dropped but still
             // read to its end, or the interpreter would not be idle afterwards.
             EXPECT_EQ(t.disciplineList[511].id, 512u);
             EXPECT_EQ(t.findDiscipline(513), nullptr);
         }},
        {"21 N = 513", advanced(21, pairs), {},
         [](const ServerTables& t) {
             EXPECT_EQ(t.advancedDisciplines[511].disciplineId, 512u);
             EXPECT_EQ(t.advancedDisciplines[511].availableRound, 1511u);
             EXPECT_FALSE(t.hasAdvancedDiscipline(513));
         }},
    };
    // These inputs run to thousands of bytes, so just the whole and the bytewise run are made. The
    // hook calls of the two runs are compared with each other instead of with a written list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerTables tables;
        const Run whole = run(c, {c.input}, &tables);
        EXPECT_TRUE(whole.idle);
        EXPECT_EQ(whole.sent, std::vector<std::string>({"look\r"}));
        c.check(tables);
        std::vector<Bytes> single;
        for (uint8_t byte : c.input) single.push_back({byte});
        const Run bytewise = run(c, single);
        EXPECT_EQ(bytewise.tables, whole.tables);
        EXPECT_EQ(bytewise.calls, whole.calls);
    }
}

// A count the server made up: 8·N + 4 bytes counted without wrapping, so the
// body is not taken to have ended early and its bytes as commands.
TEST_F(AdvancedCommandsTest, AHugeDisciplineCountKeepsReadingItsBody) {
    // With 32-bit arithmetic 8 * 0x20000000 is 2^32 and wraps to 0, leaving a body of 4 bytes: the
    // count alone. The four B bytes would then be ready letters and send the waiting line.
    const Case c{"21 N = 2^29", cat({advanced(21, le32(0x20000000)), raw("BBBB")}), {}};
    const Run result = run(c, {c.input});
    // The interpreter still waits for the rest of 4294967300 body bytes, so unlike in the other
    // tests, being busy is the right outcome here.
    EXPECT_FALSE(result.idle);
    // The B bytes of the input and the one run adds were all taken as body, so the queued line has
    // not left.
    EXPECT_TRUE(result.sent.empty());
    EXPECT_TRUE(result.calls.empty());
}

TEST_F(AdvancedCommandsTest, ScenarioItemsFillTheListWindowAndTheShowMenuOnce) {
    // This test uses real widgets in place of recording hooks, to show that the packets reach the
    // list and the menu.
    HalvrenGameState game;
    CommandHandlers handlers;
    installAdvancedCommands(handlers, game);
    GwScrollBox list(3, 0, 0);
    GwMenuBar bar;
    GwPulldownMenu* show = bar.AddCascade("Show");
    // An entry that is there from the start, so the count of 2 below means one old and one added
    // entry.
    show->AddItem("Locker", nullptr);
    connectAdvancedCommandServices(game, {nullptr, &list, show});
    StreamInterpreter interpreter(handlers);

    interpreter.interpretBytes(cat({advanced(29), advanced(29)}));
    // Fatal on failure, because the cast below relies on the last child being the newly added
    // button and not the Locker entry.
    ASSERT_EQ(show->children.Count(), 2);
    auto* items = static_cast<GwCascadeButton*>(show->children.Last());
    ASSERT_NE(items->callback, nullptr);

    interpreter.interpretBytes(advanced(28, cat({text("lantern"), text("rope"), text("key"), text("map"), Bytes{0}})));
    ASSERT_EQ(list.items.Count(), 4);
    // The current item is an untyped pointer to the row's text, so it has to be cast before it can
    // be compared as a string.
    EXPECT_STREQ(static_cast<const char*>(list.Current()), "lantern");
    // Four rows less the three the list was made with leave a maximum of 1. If there is no scroll
    // bar, -1 makes the check fail without reading through a null pointer.
    EXPECT_EQ(list.verticalBar ? list.verticalBar->maximum : -1, 1);

    // A new list replaces the rows; the first of it becomes current.
    interpreter.interpretBytes(advanced(28, cat({text("torch"), Bytes{0}})));
    ASSERT_EQ(list.items.Count(), 1);
    EXPECT_STREQ(static_cast<const char*>(list.Current()), "torch");
    interpreter.interpretBytes(advanced(28, Bytes{0}));
    // A packet with only its terminator empties the window, and no row stays current, so the
    // current item does not point at a removed row.
    EXPECT_EQ(list.items.Count(), 0);
    EXPECT_EQ(list.Current(), nullptr);
}

}  // namespace
