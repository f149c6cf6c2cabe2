// The creature letters through the real interpreter into the panel and the
// map cells: full records, removals, batches that move and swap rows, ids
// and combat results, hostile values read to their end, every string also
// split at every byte.
#include "game/playarea/creature_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/protocol/interpreter.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/map_view_model.h"
#include "tests/game/letters.h"
#include "tests/game/game_test.h"
#include "toolkit/shell.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Cells travel offset by 0x21, so cell 0 is 0x21 and cell 40 is 0x49. Byte 0 therefore can't be a
// cell and is free to mean an empty row.
constexpr int hexByte(int hex) { return hex + 0x21; }
// `C` and `M` send rows with this offset: the last row, 25, is 0x3A, and 0x3B is the first one out
// of range. The `m` letter sends its row numbers plain.
constexpr int rowByte(int row) { return row + 0x21; }
// The facing byte that carries these status bits.
constexpr int statusByte(int bits) { return (bits + 64) & 0xFF; }

// Builds wire bytes by chaining: each method appends and returns the stream, and the test takes
// `bytes` at the end. Numbers out of range pass through unchecked, which the hostile cases rely
// on.
struct Stream : gametest::LetterBytes<Stream> {
    // The id goes low byte first, so 0x12345678 is sent as 78 56 34 12.
    Stream& id(uint32_t v) { return b({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); }
    // A whole `C` record; the name field is 34 bytes, then the closing byte.
    Stream& creature(int slotByte, int hex, uint16_t picture, std::string name, int facing = 0x20, int flag = 0,
                     int health = 50, uint16_t itemA = 0x2020, uint16_t itemB = 0x2020, uint16_t itemC = 0x2020,
                     int kind = 0, int sex = 'M', int flagsHigh = 0, int flagsLow = 0) {
        // Flag index and health are offset by 0x20, so the default health 50 goes out as 82. The
        // facing byte is written as given; callers wrap status bits in statusByte themselves.
        text("C").b({slotByte, hexByte(hex)}).word(picture).b({facing, flag + 0x20, health + 0x20});
        word(itemB).word(itemA).word(itemC).b({kind, sex, flagsHigh, flagsLow});
        // Resizing pads a short name with zeros and cuts a long one, so the record has one fixed
        // length whatever the name. A zero inside the name is kept, along with what follows it.
        name.resize(34, '\0');
        return text(name).b({0x7E});
    }
    // `M` records {from, to, hex, picture, n1, n2, facing}, ended by a byte 0x20.
    Stream& move(std::initializer_list<std::array<int, 7>> records) {
        text("M");
        // Only the hex and the two numbers are offset here. Both row bytes are written raw, so
        // callers pass rowByte values, or a byte such as 0x7F to name a row that doesn't exist.
        for (const auto& r : records)
            b({r[0], r[1], hexByte(r[2])}).word(uint16_t(r[3])).b({r[4] + 0x20, r[5] + 0x20, r[6]});
        // Row bytes start at 0x21, so 0x20 in the place of the next `from` byte can only be the
        // end of the batch.
        return b({0x20});
    }
    // The sentinel: row 25 gets id 777 only when everything before ended where it should.
    Stream& sentinel() {
        text("m").b({25}).id(777);
        return b({0xFF});
    }
};

// A panel and a map wired to the real interpreter.
struct Rig {
    // Members are built in this order and depend on it: the map takes the grids, and the
    // interpreter takes the handlers, which the constructor body fills afterwards.
    AutotileState grids;
    MapViewModel map{grids};
    creatureTable table{64};
    CommandHandlers handlers;
    std::unique_ptr<StreamInterpreter> interpreter = std::make_unique<StreamInterpreter>(handlers);
    std::vector<uint16_t> samples;

    Rig() {
        table.context.map = &map;
        setCreatureList(&table);
        // The callback keeps `this`, so a Rig has to stay at its address for as long as its
        // handlers can run.
        installCreatureCommands(handlers, [this](uint16_t sample) { samples.push_back(sample); });
    }
    // This body runs before the members are destroyed, so the global list pointer is dropped while
    // the table still exists.
    ~Rig() { setCreatureList(nullptr); }
    // Back to the state of a new panel and interpreter; building 26 rows
    // for every split would read their backgrounds every time.
    void restart() {
        for (int i = 0; i < kCreatureRows; ++i) {
            creature& r = table.row(i);
            // The cell is found through the live hex, so the row must leave the map before its
            // state is reset. In the other order the hex would be lost and the cell would keep a
            // pointer to this row.
            map.removeCreatureFromHex(r.live.hex, &r.mapCreature);
            r.live = CreatureState{};
            // The map's own copy of picture, flags and number has to follow the emptied state, or
            // the last run's values would stay in it.
            r.syncMapCreature();
        }
        table.refresh();
        samples.clear();
        // A new interpreter makes sure that no parse state carries over from one split to the
        // next.
        interpreter = std::make_unique<StreamInterpreter>(handlers);
    }
    // The bytes may end in the middle of a letter; the next call carries on from there.
    void run(std::span<const uint8_t> bytes) { interpreter->interpretBytes(bytes); }
    const CreatureState& row(int i) const { return table.row(i).live; }
    // Which rows stand on the cell, in order.
    std::vector<int> rowsAt(int hex) const {
        // Creatures are matched to rows by address, in the order of the cell's own list. One that
        // belongs to no row is left out, and describe finds strays by that difference in count.
        std::vector<int> found;
        for (const MapCreature* c : map.record(hex).creatures)
            for (int i = 0; i < kCreatureRows; ++i)
                if (c == &table.row(i).mapCreature) found.push_back(i);
        return found;
    }
};

// Puts rows, cells and the number of samples into one text, so two runs can be compared with a
// single string and a mismatch shows where they part. Status, kind and sex are cast to int to
// print as numbers, not characters.
std::string describe(const Rig& rig) {
    std::ostringstream out;
    for (int i = 0; i < kCreatureRows; ++i) {
        const CreatureState& s = rig.row(i);
        out << i << ": " << s.hex << ' ' << s.picture << ' ' << s.id << ' ' << s.flagIndex << ' ' << s.health << ' '
            << s.flags << ' ' << int(s.status) << ' ' << s.itemA << ' ' << s.itemB << ' ' << s.itemC << ' '
            << int(s.kind) << ' ' << int(s.sex) << " '" << s.name.data() << "' " << rig.table.changedMark(i) << '\n';
    }
    for (int hex = 0; hex < kMapViewHexes; ++hex) {
        const auto rows = rig.rowsAt(hex);
        if (rows.size() != rig.map.record(hex).creatures.size()) out << "stray creature at " << hex << '\n';
        if (rows.empty()) continue;
        out << "hex " << hex << ':';
        for (int r : rows) out << ' ' << r;
        out << '\n';
    }
    out << "samples " << rig.samples.size();
    return out.str();
}

class CreatureCommandsTest : public gametest::GameTest {};

TEST_F(CreatureCommandsTest, LettersFillMoveAndNumberRowsEvenSplitAtEveryByte) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(const Rig&)> check;
    };
    const std::vector<Case> cases = {
        {"a full record, its fields in wire order",
         Stream{}
             .creature(rowByte(2), 40, 1234, "Longernamethanfifteen", statusByte(0x14), 7, 80, 11, 22, 33, 10, 'F',
                       0xC1, 0x05)
             .sentinel()
             .bytes,
         [](const Rig& r) {
             const CreatureState& s = r.row(2);
             EXPECT_EQ(s.hex, 40);
             EXPECT_EQ(s.picture, 1234u);
             // Status 0x14 travels as 0x54; the reader takes the 64 off again.
             EXPECT_EQ(s.status, 0x14);
             EXPECT_EQ(s.flagIndex, 7u);
             EXPECT_EQ(s.health, 80);
             // The wire sends B before A.
             EXPECT_EQ(s.itemA, 11u);
             EXPECT_EQ(s.itemB, 22u);
             EXPECT_EQ(s.itemC, 33u);
             EXPECT_EQ(s.kind, 10);
             EXPECT_EQ(s.sex, 'F');
             // The top bit of the high byte is dropped: 0xC1 and 0x05 give 0x4105, not 0xC105.
             EXPECT_EQ(s.flags, 0x4105);
             // The field on the wire has 34 bytes but the row keeps 15 characters, and the name is
             // still ended by a zero.
             EXPECT_STREQ(s.name.data(), "Longernamethanf");
             EXPECT_EQ(r.rowsAt(40), std::vector<int>{2});
             EXPECT_EQ(r.table.row(2).mapCreature.picture, 1234);
             EXPECT_EQ(r.table.row(2).mapCreature.flags, 0x14);
             EXPECT_EQ(r.table.row(2).mapCreature.number, 7);
             EXPECT_TRUE(r.table.changedMark(2));
         }},
        {"a short name stops at its 0; a space facing is 0; a refill moves the row's cell",
         Stream{}
             .creature(rowByte(0), 3, 10, std::string("Rat\0junk", 8))
             .creature(rowByte(0), 4, 11, "Rat")
             .sentinel()
             .bytes,
         [](const Rig& r) {
             EXPECT_STREQ(r.row(0).name.data(), "Rat");
             EXPECT_EQ(r.row(0).status, 0);
             // The second record for the same row must take the creature out of cell 3 before it
             // enters cell 4, or it would stand on both.
             EXPECT_TRUE(r.rowsAt(3).empty());
             EXPECT_EQ(r.rowsAt(4), std::vector<int>{0});
         }},
        {"hex byte 0 empties the row in two bytes",
         Stream{}.creature(rowByte(1), 10, 5, "Bat").text("C").b({rowByte(1), 0}).sentinel().bytes,
         [](const Rig& r) {
             // A hex of -1 marks a row as empty.
             EXPECT_EQ(r.row(1).hex, -1);
             EXPECT_STREQ(r.row(1).name.data(), "");
             EXPECT_TRUE(r.rowsAt(10).empty());
         }},
        {"a slot beyond 25 is read to its end and dropped, full or empty",
         Stream{}
             .creature(rowByte(26), 10, 5, "Ghost")
             .creature(0xFF, 11, 5, "Ghost")
             .text("C")
             .b({rowByte(40), 0})
             .sentinel()
             .bytes,
         [](const Rig& r) {
             for (int i = 0; i < kCreatureRows; ++i) EXPECT_EQ(r.row(i).hex, -1) << i;
             EXPECT_TRUE(r.rowsAt(10).empty());
         }},
        {"M swaps rows 3 and 5 and keeps both creatures",
         Stream{}
             .creature(rowByte(3), 20, 300, "Three", 0x20, 0, 30, 1, 2, 3, 50)
             .creature(rowByte(5), 21, 500, "Five", 0x20, 0, 50, 4, 5, 6, 18)
             .text("m")
             .b({3})
             .id(33)
             .b({5})
             .id(55)
             .b({0xFF})
             .move({{rowByte(3), rowByte(5), 30, 301, 2, 31, statusByte(4)},
                    {rowByte(5), rowByte(3), 31, 501, 0, 51, 0x20}})
             .sentinel()
             .bytes,
         [](const Rig& r) {
             // Each row took the other's whole server state from the copy.
             EXPECT_STREQ(r.row(5).name.data(), "Three");
             EXPECT_EQ(r.row(5).id, 33u);
             EXPECT_EQ(r.row(5).kind, 50);
             EXPECT_EQ(r.row(5).itemA, 1u);
             EXPECT_EQ(r.row(5).hex, 30);
             EXPECT_EQ(r.row(5).picture, 301u);
             EXPECT_EQ(r.row(5).flagIndex, 2u);
             EXPECT_EQ(r.row(5).health, 31);
             EXPECT_EQ(r.row(5).status, 4);
             // Row 5 already holds Three when the second record is applied. Read from the live
             // rows instead of the copy, that record would move Three back and Five would be lost.
             EXPECT_STREQ(r.row(3).name.data(), "Five");
             EXPECT_EQ(r.row(3).id, 55u);
             EXPECT_EQ(r.row(3).kind, 18);
             EXPECT_EQ(r.row(3).hex, 31);
             EXPECT_TRUE(r.rowsAt(20).empty());
             EXPECT_TRUE(r.rowsAt(21).empty());
             EXPECT_EQ(r.rowsAt(30), std::vector<int>{5});
             EXPECT_EQ(r.rowsAt(31), std::vector<int>{3});
         }},
        {"M with a = b updates in place; a move to an emptied row resets the row left",
         Stream{}
             .creature(rowByte(0), 1, 100, "Stay", 0x20, 0, 10, 7, 8, 9, 15, 'F', 0x01, 0x02)
             .creature(rowByte(1), 2, 200, "Go")
             .move(
                 {{rowByte(0), rowByte(0), 9, 101, 3, 99, statusByte(1)}, {rowByte(1), rowByte(6), 8, 201, 0, 5, 0x20}})
             .sentinel()
             .bytes,
         [](const Rig& r) {
             EXPECT_STREQ(r.row(0).name.data(), "Stay");
             // An `M` record carries no kind, flags, items or name, so with `from` equal to `to`
             // these must survive the update.
             EXPECT_EQ(r.row(0).kind, 15);
             EXPECT_EQ(r.row(0).flags, 0x0102);
             EXPECT_EQ(r.row(0).itemB, 8u);
             EXPECT_EQ(r.row(0).hex, 9);
             EXPECT_EQ(r.row(0).picture, 101u);
             EXPECT_EQ(r.row(0).health, 99);
             // No record of the batch fills row 1, so it ends empty. In the swap above, both rows
             // left were filled again and kept their new creatures.
             EXPECT_EQ(r.row(1).hex, -1);
             EXPECT_STREQ(r.row(1).name.data(), "");
             EXPECT_STREQ(r.row(6).name.data(), "Go");
             EXPECT_EQ(r.rowsAt(9), std::vector<int>{0});
             EXPECT_EQ(r.rowsAt(8), std::vector<int>{6});
             EXPECT_TRUE(r.rowsAt(1).empty());
             EXPECT_TRUE(r.rowsAt(2).empty());
         }},
        {"an M record whose row after is beyond 25 is consumed and ignored; the batch goes on",
         Stream{}
             .creature(rowByte(2), 5, 100, "Kept")
             .move({{rowByte(2), 0x7F, 6, 999, 0, 0, 0x20}, {rowByte(2), rowByte(2), 7, 102, 0, 1, 0x20}})
             .sentinel()
             .bytes,
         [](const Rig& r) {
             // 0x7F means row 94. The record names row 2 as its source, yet row 2 must not be
             // emptied when the target is refused.
             EXPECT_STREQ(r.row(2).name.data(), "Kept");
             EXPECT_EQ(r.row(2).hex, 7);
             EXPECT_EQ(r.row(2).picture, 102u);
             EXPECT_EQ(r.rowsAt(7), std::vector<int>{2});
             EXPECT_TRUE(r.rowsAt(6).empty());
         }},
        {"m ids; a row beyond 25 is ignored",
         Stream{}.text("m").b({0}).id(0x12345678).b({26}).id(1).b({200}).id(2).b({0xFF}).sentinel().bytes,
         [](const Rig& r) {
             EXPECT_EQ(r.row(0).id, 0x12345678u);
             // The ids sent for rows 26 and 200 still take their four bytes, or the next row byte
             // would be read from inside an id. Row 25 is left out because the sentinel sets it.
             for (int i = 1; i < 25; ++i) EXPECT_EQ(r.row(i).id, 0u) << i;
         }},
        {"c with kind 1: the fourth sound byte wins",
         Stream{}.text("c").b({1, 90, 0, 0, 3}).id(1).id(2).b({0, 0, 4}).sentinel().bytes,
         [](const Rig& r) { EXPECT_EQ(r.samples, std::vector<uint16_t>{3023}); }},
        {"c sound bytes that play nothing: 30400, above 104, empty entries",
         Stream{}
             .text("c")
             .b({1, 3, 0, 0, 90})
             .id(1)
             .id(2)
             .b({0, 0, 4})
             .text("c")
             .b({1, 3, 0, 0, 105})
             .id(1)
             .id(2)
             .b({0, 0, 4})
             .text("c")
             .b({1, 0, 0, 0, 255})
             .id(1)
             .id(2)
             .b({0, 0, 4})
             .text("c")
             .b({2})
             .id(1)
             .b({5})
             .sentinel()
             .bytes,
         [](const Rig& r) { EXPECT_TRUE(r.samples.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.run(c.bytes);
        EXPECT_TRUE(rig.interpreter->idle());
        EXPECT_EQ(rig.row(25).id, 777u) << "the sentinel was swallowed";
        // The checks come before the splits, because restart wipes the rig they look at.
        c.check(rig);
        const std::string expected = describe(rig);
        // Both parts hold at least one byte. The `m` case has 24 bytes with its sentinel, which
        // makes 23 splits.
        for (size_t split = 1; split < c.bytes.size(); ++split) {
            rig.restart();
            const std::span<const uint8_t> all(c.bytes);
            rig.run(all.first(split));
            rig.run(all.subspan(split));
            // ASSERT leaves the whole test at the first split that differs, so one broken letter
            // doesn't report a failure for each of its bytes.
            ASSERT_EQ(describe(rig), expected) << "split at " << split;
        }
    }
}

TEST(CreatureSounds, TableEntriesAndItsEdges) {
    struct Case {
        int byte;
        uint16_t sample;
    };
    // 0 stands for no sound. The values sit on both sides of the edges: 89 and 92 around the
    // silent 90 and 91, then 104 as the last entry, with 105 and 255 beyond it.
    const Case cases[] = {{0, 0},     {3, 3023},  {19, 3000},  {38, 3039},  {89, 3020}, {90, 0}, {91, 0},
                          {92, 3006}, {95, 3033}, {103, 3033}, {104, 3019}, {105, 0},   {255, 0}};
    for (const Case& c : cases) EXPECT_EQ(combatSoundSample(uint8_t(c.byte)), c.sample) << c.byte;
}

// Result animations need the row on a shown board.
class CreatureResultTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        g_Preferences.record.animations = 1;
        shell = std::make_unique<GwPlainShell>();
        // The shell takes the table over in AddChild, so the fixture keeps a plain pointer and
        // doesn't delete it.
        table = new creatureTable(64);
        table->context.map = &map;
        shell->AddChild(table);
        shell->Popup(0, 0);
        setCreatureList(table);
        installCreatureCommands(handlers, {});
        run(Stream{}.creature(rowByte(0), 40, 1, "Orc").text("m").b({0}).id(42).b({0xFF}).bytes);
        // The record only fills the row; the refresh puts it on the board, where a result can
        // animate.
        table->refresh();
        runApplicationPasses(1);
    }
    void TearDown() override {
        // The global pointer goes first, since resetting the shell destroys the table it points
        // to.
        setCreatureList(nullptr);
        shell.reset();
        GameTest::TearDown();
    }
    void run(const Bytes& bytes) { interpreter.interpretBytes(bytes); }
    // Moving the clock alone draws nothing; the pass after it lets the due timers run. One
    // animation step takes 250 milliseconds.
    void wait(uint32_t milliseconds) {
        advanceToolkitTestClock(milliseconds);
        runApplicationPasses(1);
    }
    Bytes result(uint32_t id, int kind) { return Stream{}.text("c").b({2}).id(id).b({kind}).bytes; }

    AutotileState grids;
    MapViewModel map{grids};
    std::unique_ptr<GwPlainShell> shell;
    creatureTable* table = nullptr;
    CommandHandlers handlers;
    StreamInterpreter interpreter{handlers};
};

TEST_F(CreatureResultTest, FramesFollowTheKindAndEndAfterThreeSteps) {
    struct Case {
        int kind;
        bool animates;
        int frame;
    };
    // Kinds above 10 count 3 lower; 16 bases fill the 48 frames.
    const Case cases[] = {{0, true, 0},   {5, true, 15},  {10, true, 30}, {11, true, 24},
                          {18, true, 45}, {19, false, 0}, {255, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        run(result(42, c.kind));
        creature& row = table->row(0);
        ASSERT_EQ(row.animating(), c.animates);
        if (!c.animates) continue;
        EXPECT_EQ(row.resultFrame, c.frame);
        wait(250);
        EXPECT_EQ(row.resultFrame, c.frame + 1);
        wait(250);
        EXPECT_EQ(row.resultFrame, c.frame + 2);
        // The third step ends the animation instead of showing frame + 3, which is already the
        // start of the next base. The row is then still again for the next case.
        wait(250);
        EXPECT_FALSE(row.animating());
    }
    // No row with the id, or animations off: nothing runs.
    run(result(43, 1));
    EXPECT_FALSE(table->row(0).animating());
    g_Preferences.record.animations = 0;
    run(result(42, 1));
    EXPECT_FALSE(table->row(0).animating());
}

TEST_F(CreatureResultTest, ASecondResultRestartsAndARefreshWaitsForTheEnd) {
    run(result(42, 2));
    wait(250);
    // Kind 2 started at frame 6 and stands at 7 by now. The new result starts over at its own
    // base, 4 * 3 = 12, and gets its full three steps.
    run(result(42, 4));
    creature& row = table->row(0);
    EXPECT_EQ(row.resultFrame, 12);
    // The row leaves while its result shows: it stays drawn as it was.
    run(Stream{}.text("C").b({rowByte(0), 0}).bytes);
    table->refresh();
    EXPECT_TRUE(table->rowOnBoard(0));
    // The live hex is already -1 here; the shown state still holds the cell from before the
    // removal.
    EXPECT_EQ(row.shownState().hex, 40);
    wait(250);
    wait(250);
    EXPECT_TRUE(row.animating());
    wait(250);
    EXPECT_FALSE(row.animating());
    // The refresh that was held back takes effect when the animation ends, without another call
    // from the test.
    EXPECT_FALSE(table->rowOnBoard(0));
}

}  // namespace
