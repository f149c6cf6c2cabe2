/*
 * Drives map commands, written as raw bytes, through the stream interpreter into handlers that
 * change hex records, object lists, the light record and three auto-tile grids. Each table case
 * pairs a byte string with a check; one test runs it byte by byte, then cut in two at each
 * position, and compares text dumps of the state. The other tests call handlers or the view model
 * directly to reach ranges and return values that the byte form hides. Changes are tracked by
 * dirty marks on hexes and changed flags on grids, so tests clear these before the step they
 * measure.
 */
#include "game/playarea/map_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/protocol/interpreter.h"
#include "tests/game/letters.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a command string from pieces: letters, raw bytes and 16-bit values.
struct Stream : gametest::LetterBytes<Stream> {
    // Fills fixed-length blocks such as the 81 cell levels of a light record, and returns the
    // stream so that calls chain.
    Stream& repeat(int count, uint8_t value) {
        bytes.insert(bytes.end(), size_t(count), value);
        return *this;
    }
};

// Hex 0 is sent as 0x21, which leaves byte 0 free to end a list. Hex 80 is 0x71, so 0x72 is the
// first byte past the map.
constexpr int hexByte(int hex) { return hex + 0x21; }
// The 9 by 9 map sits inside an 11 by 11 grid with a border one cell wide. Hex 0 becomes cell 12,
// hex 10 becomes 10 + 2 + 12 = 24, and hex 80 becomes 108.
constexpr int cellOfHex(int hex) { return hex + 2 * (hex / 9) + 12; }
constexpr int cellByte(int cell) { return cell + 0x21; }

// A map wired to the real interpreter, with every grid starting unchanged so
// that a raised flag shows a command raised it.
struct MapRig {
    // Declaration order matters: the map is built on the grids and the interpreter on the
    // handlers, so each must exist before its user. The handlers are filled in only afterwards, in
    // the constructor body.
    AutotileState grids;
    MapViewModel map{grids};
    CommandHandlers handlers;
    StreamInterpreter interpreter{handlers};

    MapRig() {
        installMapCommands(handlers, map);
        grids.walls.changed = grids.objectTiles.changed = grids.effects.changed = 0;
    }
};

// Everything the commands can change, as text, so replays compare whole.
std::string describe(const MapRig& rig) {
    // Byte-sized fields go through int, since a stream would print them as characters. A field
    // that commands can change must be written here, or a split replay that gets it wrong goes
    // unnoticed.
    std::ostringstream out;
    const MapViewModel& map = rig.map;
    for (const HexRecord& r : map.allRecords()) {
        out << int(r.hex) << ':' << int(r.dirty) << ' ' << r.floor << ' ' << r.floor2 << ' ' << r.wall << ' '
            << r.wallBase << ' ' << r.door << ' ' << r.fxTile << ' ' << r.objectTile << ' ' << r.layerA << ' '
            << r.layerG << ' ' << r.layerV << ' ' << int(r.cellFlags) << " [";
        for (uint16_t object : map.objectsAt(r.hex)) out << object << ',';
        out << "]\n";
    }
    for (const AutotileGrid* grid : {&rig.grids.walls, &rig.grids.objectTiles, &rig.grids.effects}) {
        out << "grid " << grid->changed << ':';
        // Empty cells are left out, and the printed index keeps the same tile in two different
        // cells distinguishable.
        for (int32_t c = 0; c < kAutotileCells; ++c)
            if (grid->cells[size_t(c)].tile || grid->cells[size_t(c)].present)
                out << ' ' << c << '=' << grid->cells[size_t(c)].tile << '/' << int(grid->cells[size_t(c)].present);
        out << '\n';
    }
    out << "map " << map.mapChanged << " light " << map.lightChanged << " record";
    for (uint8_t byte : map.currentLightRecord()) out << ' ' << int(byte);
    // The free count exposes a pool node that was lost, which the object lists alone would not
    // show.
    out << " free " << map.objectPool().freeCount();
    return out.str();
}

const HexRecord& at(const MapRig& rig, int hex) { return rig.map.record(hex); }
const AutotileCell& cell(const AutotileGrid& grid, int c) { return grid.cells[size_t(c)]; }

// Only the listed cells are dirty.
void expectDirtyOnly(const MapRig& rig, std::vector<int> hexes) {
    // All 81 hexes are visited, so a stray mark fails as surely as a missing one; an empty list
    // demands a fully clean map.
    for (int hex = 0; hex < 81; ++hex) {
        const bool listed = std::find(hexes.begin(), hexes.end(), hex) != hexes.end();
        EXPECT_EQ(at(rig, hex).dirty != 0, listed) << "hex " << hex;
    }
}

// The check gets the rig of the byte-by-byte run; the split runs are only compared with that rig's
// dump.
struct MapCase {
    const char* name;
    Bytes bytes;
    std::function<void(const MapRig&)> check;
};

std::vector<MapCase> mapCases() {
    std::vector<MapCase> cases;

    // After the picture come hex bytes. Here 0xA4 extends hex 5 over the next three hexes, 6 to 8,
    // 0xFF announces a new picture, and 0 ends the command.
    cases.push_back(
        {"T rows, a run and a second picture",
         Stream{}.text("T").word(0x1234).b({hexByte(0), hexByte(5), 0xA4, 0xFF}).word(77).b({hexByte(80), 0}).bytes,
         [](const MapRig& r) {
             EXPECT_TRUE(r.map.mapChanged);
             for (int hex : {0, 5, 6, 7, 8}) EXPECT_EQ(at(r, hex).floor, 0x1234) << hex;
             EXPECT_EQ(at(r, 80).floor, 77);
             EXPECT_EQ(at(r, 1).floor, kStartFloor);
             expectDirtyOnly(r, {0, 5, 6, 7, 8, 80});
         }});
    // Hex 80 is the last one, so the run has nowhere to go and must neither write past the records
    // nor wrap round to hex 0.
    cases.push_back({"T run at hex 80 paints nothing past the map",
                     Stream{}.text("T").word(500).b({hexByte(80), 0xBF, 0}).bytes, [](const MapRig& r) {
                         EXPECT_EQ(at(r, 80).floor, 500);
                         expectDirtyOnly(r, {80});
                     }});
    // There is no closing 0: the run byte itself ends the command. If it did not, the letter A,
    // 0x41, would be read as hex 32 and painted, which the dirty check would catch.
    cases.push_back({"T run before any hex ends the command",
                     Stream{}.text("T").word(500).b({0xA5}).text("A").b({hexByte(3)}).word(15749).bytes,
                     [](const MapRig& r) {
                         EXPECT_TRUE(r.map.mapChanged);
                         EXPECT_EQ(at(r, 0).floor, kStartFloor);
                         EXPECT_EQ(at(r, 3).layerA, 15749);
                         expectDirtyOnly(r, {3});
                     }});
    // The second layer has no runs: 0xA1 is read as hex 128 and skipped, as is 0x72, hex 81. Both
    // picture bytes are 0x21, so reading them as hexes would paint hex 0. This command leaves the
    // map-changed flag alone.
    cases.push_back({"U second layer, hex byte past the map skipped",
                     Stream{}.text("U").word(0x2121).b({hexByte(40), 0x80 + 0x21, 0x72, 0}).bytes, [](const MapRig& r) {
                         EXPECT_FALSE(r.map.mapChanged);
                         EXPECT_EQ(at(r, 40).floor2, 0x2121);
                         EXPECT_EQ(at(r, 0).floor2, kNoSecondLayer);
                         expectDirtyOnly(r, {40});
                     }});
    // Wall bytes name grid cells, not hexes, so the border can hold walls too. Cells 0 and 120
    // change only the grid, while cells 12 and 108 also update the records of hexes 0 and 80. Byte
    // 0x05 and cell 121 are skipped without ending the command.
    cases.push_back(
        {"W inside, on the border, past 120 and below 0x21",
         Stream{}
             .text("W")
             .word(15137)
             .b({cellByte(cellOfHex(0)), cellByte(0), 0x05, cellByte(121), cellByte(120), cellByte(cellOfHex(80)), 0})
             .bytes,
         [](const MapRig& r) {
             EXPECT_EQ(at(r, 0).wallBase, 15137);
             EXPECT_EQ(at(r, 0).door, -1);
             EXPECT_EQ(at(r, 0).wall, 0);  // only composition writes the drawn wall
             EXPECT_EQ(at(r, 80).wallBase, 15137);
             const AutotileGrid& walls = r.grids.walls;
             EXPECT_EQ(walls.changed, 1u);
             for (int c : {cellOfHex(0), 0, 120, cellOfHex(80)}) {
                 EXPECT_EQ(cell(walls, c).tile, 15137) << c;
                 EXPECT_EQ(cell(walls, c).present, 1) << c;
             }
             expectDirtyOnly(r, {0, 80});
         }});
    // The tile is stored either way; the present mark is what tells an auto-tiled picture from a
    // plain one.
    cases.push_back({"W with a picture that is not auto-tiled",
                     Stream{}.text("W").word(1000).b({cellByte(cellOfHex(10)), 0}).bytes, [](const MapRig& r) {
                         EXPECT_EQ(cell(r.grids.walls, cellOfHex(10)).tile, 1000);
                         EXPECT_EQ(cell(r.grids.walls, cellOfHex(10)).present, 0);
                         EXPECT_EQ(at(r, 10).wallBase, 1000);
                     }});
    // Letter o first gives hexes 0 and 1 the values 7 and 9, so there is something to reset. Hex 1
    // has no wall in the grid and must still go back to -1. Byte 0x10 lies below the first cell
    // and is skipped.
    cases.push_back({"w resets wall values, also on an empty grid cell, keeps the base",
                     Stream{}
                         .text("W")
                         .word(256)
                         .b({cellByte(cellOfHex(0)), 0})
                         .text("o")
                         .b({0x20, 7, 0x21, 9, 0})
                         .text("w")
                         .b({cellByte(cellOfHex(0)), cellByte(cellOfHex(1)), 0x10, 0})
                         .bytes,
                     [](const MapRig& r) {
                         EXPECT_EQ(at(r, 0).door, -1);
                         EXPECT_EQ(at(r, 1).door, -1);
                         EXPECT_EQ(at(r, 0).wallBase, 256);
                         EXPECT_EQ(cell(r.grids.walls, cellOfHex(0)).tile, 0);
                         EXPECT_EQ(cell(r.grids.walls, cellOfHex(0)).present, 0);
                     }});
    // The data is pairs of hex and value. Here 0x21 means hex 1, where other letters take it as
    // hex 0. The value 255 must stay 255 and not turn into the -1 that marks a reset.
    cases.push_back({"o: hex bytes count from 0x20, past the map is hex 0",
                     Stream{}.text("o").b({0x20 + 80, 1, 0x21, 255, 0x20 + 81, 5, 0}).bytes, [](const MapRig& r) {
                         EXPECT_EQ(at(r, 80).door, 1);
                         EXPECT_EQ(at(r, 1).door, 255);
                         EXPECT_EQ(at(r, 0).door, 5);
                         EXPECT_EQ(r.grids.walls.changed, 1u);
                         expectDirtyOnly(r, {0, 1, 80});
                     }});
    // Effect bytes index the grid directly, with no border shift: byte 0x71 fills cell 80 and not
    // cell 108. No hex record is marked dirty; only the grid's changed flag reports the work.
    cases.push_back(
        {"X adds and x removes effects",
         Stream{}.text("X").word(3000).b({hexByte(0), hexByte(80), hexByte(40), 0}).text("x").b({hexByte(40), 0}).bytes,
         [](const MapRig& r) {
             const AutotileGrid& fx = r.grids.effects;
             EXPECT_EQ(fx.changed, 1u);
             EXPECT_EQ(cell(fx, 0).tile, 3000);
             EXPECT_EQ(cell(fx, 0).present, 1);
             EXPECT_EQ(cell(fx, 80).tile, 3000);
             EXPECT_EQ(cell(fx, 40).tile, 0);
             EXPECT_EQ(cell(fx, 40).present, 0);
             expectDirtyOnly(r, {});
         }});
    // One hex byte is followed by pictures until a 0. Picture 12064 goes to the object grid, in
    // the cell with the border shift, and stays out of the list, while the pictures around it keep
    // their order. Byte 0xF0 would be hex 207 and lands on hex 0.
    cases.push_back({"I: list objects, a tiled object, a hex past the map",
                     Stream{}
                         .text("I")
                         .b({hexByte(4)})
                         .word(0x1001)
                         .word(12064)
                         .word(0x1002)
                         .b({0})
                         .text("I")
                         .b({0xF0})
                         .word(0x1111)
                         .b({0})
                         .bytes,
                     [](const MapRig& r) {
                         EXPECT_EQ(r.map.objectsAt(4), (std::vector<uint16_t>{0x1001, 0x1002}));
                         EXPECT_EQ(r.map.objectsAt(0), (std::vector<uint16_t>{0x1111}));
                         EXPECT_EQ(cell(r.grids.objectTiles, cellOfHex(4)).tile, 12064);
                         EXPECT_EQ(cell(r.grids.objectTiles, cellOfHex(4)).present, 1);
                         EXPECT_EQ(r.grids.objectTiles.changed, 1u);
                         expectDirtyOnly(r, {0, 4});
                     }});
    // A tiled object takes no pool node and does not dirty its hex, so the full free count and the
    // clean map are both part of the rule.
    cases.push_back({"I with only a tiled object leaves the list alone",
                     Stream{}.text("I").b({hexByte(7)}).word(12064).b({0}).bytes, [](const MapRig& r) {
                         EXPECT_TRUE(r.map.objectsAt(7).empty());
                         EXPECT_EQ(r.map.objectPool().freeCount(), ObjectPool::kNodes);
                         expectDirtyOnly(r, {});
                     }});
    // The data is pairs of hex and picture up to a 0. Of the list 0x1001, 0x1002, 0x1001 only the
    // front entry goes, leaving two nodes in use. Picture 0x3030 is not on hex 2 and hex 9 is
    // empty, so those pairs do nothing.
    cases.push_back({"i removes the first match only, absent objects change nothing",
                     Stream{}
                         .text("I")
                         .b({hexByte(2)})
                         .word(0x1001)
                         .word(0x1002)
                         .word(0x1001)
                         .word(12064)
                         .b({0})
                         .text("i")
                         .b({hexByte(2)})
                         .word(0x1001)
                         .b({hexByte(2)})
                         .word(12064)
                         .b({hexByte(2)})
                         .word(0x3030)
                         .b({hexByte(9)})
                         .word(0x1001)
                         .b({0})
                         .bytes,
                     [](const MapRig& r) {
                         EXPECT_EQ(r.map.objectsAt(2), (std::vector<uint16_t>{0x1002, 0x1001}));
                         EXPECT_TRUE(r.map.objectsAt(9).empty());
                         EXPECT_EQ(cell(r.grids.objectTiles, cellOfHex(2)).tile, 0);
                         EXPECT_EQ(r.map.objectPool().freeCount(), ObjectPool::kNodes - 2);
                     }});
    // The setting letters take exactly one hex and one picture with no closing 0, while the
    // clearing letters take a list of hexes up to a 0. Bytes 0xFF and 0x05 fall on opposite sides
    // of the map range and both resolve to hex 0, so the v undoes the V.
    cases.push_back({"A G V set, a g v clear, past the map is hex 0",
                     Stream{}
                         .text("A")
                         .b({hexByte(9)})
                         .word(15749)
                         .text("G")
                         .b({hexByte(80)})
                         .word(42)
                         .text("V")
                         .b({0xFF})
                         .word(43)
                         .text("a")
                         .b({hexByte(9), hexByte(10), 0})
                         .text("v")
                         .b({0x05, 0})
                         .bytes,
                     [](const MapRig& r) {
                         EXPECT_EQ(at(r, 9).layerA, 0);
                         EXPECT_EQ(at(r, 9).layerAAnim.base, 0);  // restarted with the cleared picture
                         EXPECT_EQ(at(r, 80).layerG, 42);
                         EXPECT_EQ(at(r, 80).layerGAnim.base, 42);
                         EXPECT_EQ(at(r, 0).layerV, 0);
                         expectDirtyOnly(r, {0, 9, 80});  // hex 10 never had a picture
                     }});
    {
        Stream h;
        h.text("h");
        // The block has a fixed length, so its leading 0 must not end the command, and values that
        // match command letters, such as 65 for A, are plain data. The A command that follows
        // works only if exactly 81 bytes were taken.
        for (int i = 0; i < 81; ++i) h.b({i});
        h.text("A").b({hexByte(1)}).word(5);
        cases.push_back({"h stores 81 flag bytes and dirties every cell", h.bytes, [](const MapRig& r) {
                             for (int hex = 0; hex < 81; ++hex) {
                                 EXPECT_EQ(at(r, hex).cellFlags, hex);
                                 EXPECT_EQ(at(r, hex).dirty, 2) << hex;
                             }
                             EXPECT_EQ(at(r, 1).layerA, 5);
                         }});
    }
    // The record carries its own counts and has no end mark: 81 levels and two zero counts make 83
    // bytes. New light raises its own flag and leaves the hexes clean, so only the A command
    // dirties one.
    cases.push_back({"9 with no segments or lights, then a command",
                     Stream{}.text("9").repeat(81, 40).b({0, 0}).text("A").b({hexByte(1)}).word(5).bytes,
                     [](const MapRig& r) {
                         EXPECT_TRUE(r.map.lightChanged);
                         EXPECT_EQ(r.map.currentLightRecord().size(), 83u);
                         EXPECT_EQ(at(r, 1).layerA, 5);
                         expectDirtyOnly(r, {1});
                     }});
    // The length follows from the counts found on the way, 93 bytes here. The zeros inside the
    // light are data, and the o command afterwards shows that reading stopped at the right byte.
    cases.push_back(
        {"9 with a segment and a light",
         Stream{}.text("9").repeat(81, 40).b({1, 1, 2, 3, 4, 1, 50, 60, 0x10, 0, 0, 0}).text("o").b({0x20, 3, 0}).bytes,
         [](const MapRig& r) {
             EXPECT_EQ(r.map.currentLightRecord().size(), 81u + 1 + 4 + 1 + 6);
             EXPECT_EQ(r.map.currentLightRecord().back(), 0);
             EXPECT_EQ(at(r, 0).door, 3);
         }});
    return cases;
}

TEST(MapCommands, EachLetterThroughTheInterpreterAndEverySplit) {
    for (const MapCase& test : mapCases()) {
        SCOPED_TRACE(test.name);
        MapRig whole;
        for (uint8_t byte : test.bytes) whole.interpreter.interpretByte(byte);
        // Idle means the interpreter is not waiting for more bytes, so each case must contain
        // complete commands.
        EXPECT_TRUE(whole.interpreter.idle());
        test.check(whole);
        const std::string expected = describe(whole);
        // Both ends are included, so an empty first or second part is tried as well. Each cut gets
        // a fresh rig, because leftovers from the previous one would alter the dump.
        for (size_t split = 0; split <= test.bytes.size(); ++split) {
            MapRig rig;
            const std::span<const uint8_t> all(test.bytes);
            rig.interpreter.interpretBytes(all.first(split));
            rig.interpreter.interpretBytes(all.subspan(split));
            ASSERT_EQ(describe(rig), expected) << "split at " << split;
        }
    }
}

TEST(MapCommands, RepeatedValuesLeaveCellsClean) {
    MapRig rig;
    const Bytes once = Stream{}
                           .text("T")
                           .word(9)
                           .b({hexByte(3), 0})
                           .text("W")
                           .word(256)
                           .b({cellByte(cellOfHex(3)), 0})
                           .text("A")
                           .b({hexByte(3)})
                           .word(4)
                           .text("o")
                           .b({0x23, 6, 0})
                           .text("X")
                           .word(3000)
                           .b({hexByte(3), 0})
                           .text("I")
                           .b({hexByte(3)})
                           .word(12064)
                           .b({0})
                           .bytes;
    rig.interpreter.interpretBytes(once);
    // Everything the first pass marked is wiped, so whatever shows below was raised by the second
    // pass alone.
    rig.map.clearDirty();
    rig.grids.walls.changed = rig.grids.effects.changed = rig.grids.objectTiles.changed = 0;
    // The W command is left out of the replay, so a raised wall flag can only come from the letter
    // o.
    const Bytes again = Stream{}
                            .text("T")
                            .word(9)
                            .b({hexByte(3), 0})
                            .text("A")
                            .b({hexByte(3)})
                            .word(4)
                            .text("o")
                            .b({0x23, 6, 0})
                            .text("X")
                            .word(3000)
                            .b({hexByte(3), 0})
                            .text("I")
                            .b({hexByte(3)})
                            .word(12064)
                            .b({0})
                            .bytes;
    rig.interpreter.interpretBytes(again);
    expectDirtyOnly(rig, {});
    EXPECT_EQ(rig.grids.walls.changed, 1u);  // the letter o itself raises it
    EXPECT_EQ(rig.grids.effects.changed, 0u);
    EXPECT_EQ(rig.grids.objectTiles.changed, 0u);
}

TEST(MapCommands, HandlersSkipCellsOutsideTheirRanges) {
    MapRig rig;
    // Calling the handlers directly skips the byte decoding. Here hex 81 is dropped, whereas a
    // byte past the map reached hex 0, so that fallback happens before a handler is called. The
    // dump also holds the changed flags, so not even those may move.
    const std::string before = describe(rig);
    rig.handlers.addWall(WallFields{-1, -1, 256});
    rig.handlers.addWall(WallFields{121, -1, 256});
    rig.handlers.removeWall(WallFields{-5, 3, 0});
    rig.handlers.addEffect(EffectFields{-1, 9});
    rig.handlers.addEffect(EffectFields{121, 9});
    rig.handlers.addObject(HexPictureFields{-1, 5});
    rig.handlers.addObject(HexPictureFields{81, 12064});
    rig.handlers.removeObject(HexPictureFields{-3, 5});
    rig.handlers.setFirstAnimation(HexPictureFields{81, 5});
    rig.handlers.clearThirdAnimation(HexFields{-1});
    rig.handlers.wallValue(WallValueFields{-1, 4});
    rig.handlers.floorIcon(HexPictureFields{-1, 4});
    rig.handlers.secondLayerIcon(HexPictureFields{200, 4});
    EXPECT_EQ(describe(rig), before);
    // Effects take grid cells: the border is reachable.
    rig.handlers.addEffect(EffectFields{120, 9});
    EXPECT_EQ(cell(rig.grids.effects, 120).tile, 9);
}

TEST(MapObjectPool, AFullPoolDropsObjectsAndKeepsListsWhole) {
    MapRig rig;
    // Spreading by i % 81 gives each hex several entries in known order: i = 5, 86 and 167 all
    // land on hex 5, hence 1005, 1086 and 1167 there.
    for (int i = 0; i < ObjectPool::kNodes; ++i) ASSERT_TRUE(rig.map.addObjectToHex(i % 81, uint16_t(1000 + i)));
    EXPECT_EQ(rig.map.objectPool().freeCount(), 0);
    // The handler has no result to report a full pool, so the picture is simply dropped; the
    // model's own call returns false. Both lists must come through unchanged.
    rig.handlers.addObject(HexPictureFields{5, 7});
    EXPECT_FALSE(rig.map.addObjectToHex(6, 8));
    EXPECT_EQ(rig.map.objectsAt(5), (std::vector<uint16_t>{1005, 1086, 1167}));
    EXPECT_EQ(rig.map.objectsAt(6), (std::vector<uint16_t>{1006, 1087, 1168}));
    // A node given back is handed out again, and only once.
    EXPECT_TRUE(rig.map.removeObjectFromHex(5, 1086));
    EXPECT_TRUE(rig.map.addObjectToHex(6, 9));
    EXPECT_FALSE(rig.map.addObjectToHex(6, 10));
    EXPECT_EQ(rig.map.objectsAt(5), (std::vector<uint16_t>{1005, 1167}));
    EXPECT_EQ(rig.map.objectsAt(6), (std::vector<uint16_t>{1006, 1087, 1168, 9}));
    // Removing the tail and the head keeps the circle.
    EXPECT_TRUE(rig.map.removeObjectFromHex(6, 9));
    EXPECT_TRUE(rig.map.removeObjectFromHex(6, 1006));
    EXPECT_TRUE(rig.map.addObjectToHex(6, 11));
    EXPECT_EQ(rig.map.objectsAt(6), (std::vector<uint16_t>{1087, 1168, 11}));
}

TEST(MapViewModel, ClearTerrainEmptiesEverything) {
    MapRig rig;
    MapCreature creature;
    // Each store gets content before the clear: an object list, the object grid, a wall on border
    // cell 0, an effect and a wall value. The border wall matters because a clear that visits only
    // the 81 hexes would leave it behind.
    rig.interpreter.interpretBytes(Stream{}
                                       .text("I")
                                       .b({hexByte(4)})
                                       .word(0x1001)
                                       .word(12064)
                                       .b({0})
                                       .text("W")
                                       .word(256)
                                       .b({cellByte(0), 0})
                                       .text("X")
                                       .word(7)
                                       .b({hexByte(2), 0})
                                       .text("o")
                                       .b({0x24, 3, 0})
                                       .bytes);
    rig.map.addCreatureToHex(4, &creature);
    rig.map.clearTerrain();
    EXPECT_EQ(rig.map.objectPool().freeCount(), ObjectPool::kNodes);
    for (int hex = 0; hex < 81; ++hex) {
        const HexRecord& r = at(rig, hex);
        EXPECT_EQ(r.dirty, 2);
        // A cleared map shows the blank picture, unlike a new one, which begins with the start
        // floor.
        EXPECT_EQ(r.floor, kBlankPicture);
        EXPECT_EQ(r.floor2, kBlankPicture);
        EXPECT_EQ(r.door, -1);
        EXPECT_TRUE(r.creatures.empty());
        EXPECT_TRUE(rig.map.objectsAt(hex).empty());
    }
    // The flags were 0 when the rig was built, and clearing must leave all three grids marked for
    // a new composition.
    for (const AutotileGrid* grid : {&rig.grids.walls, &rig.grids.objectTiles, &rig.grids.effects}) {
        EXPECT_EQ(grid->changed, 1u);
        for (const AutotileCell& c : grid->cells) EXPECT_EQ(c.tile, 0);
    }
}

TEST(MapViewModel, CreaturesOnlyOnTheMap) {
    AutotileState grids;
    MapViewModel map{grids};
    MapCreature a, b, stranger;
    // The hex is checked before use and the result reports failure. The record keeps plain
    // pointers, so a creature must outlive its entry on the map.
    EXPECT_FALSE(map.addCreatureToHex(-1, &a));
    EXPECT_FALSE(map.addCreatureToHex(81, &a));
    EXPECT_FALSE(map.removeCreatureFromHex(-1, &a));
    EXPECT_FALSE(map.removeCreatureFromHex(81, &a));
    EXPECT_TRUE(map.addCreatureToHex(40, &a));
    EXPECT_TRUE(map.addCreatureToHex(40, &b));
    map.clearDirty();
    // The creature is matched by address, so a different object of the same type does not count as
    // present.
    EXPECT_FALSE(map.removeCreatureFromHex(40, &stranger));
    EXPECT_EQ(map.record(40).dirty, 2);  // a missing creature still redraws the cell
    EXPECT_TRUE(map.removeCreatureFromHex(40, &a));
    EXPECT_EQ(map.record(40).creatures, (std::vector<const MapCreature*>{&b}));
}

TEST(MapViewModel, FloorChangesToAndFromBlankDirtyTheNeighbours) {
    AutotileState grids;
    MapViewModel map{grids};
    // Hex 0 is a corner with just three neighbours, 1, 9 and 10. Hex 2 is two steps away and stays
    // clean.
    map.setFloorIcon(0, kBlankPicture);
    for (int hex : {0, 1, 9, 10}) EXPECT_EQ(map.record(hex).dirty, 2) << hex;
    EXPECT_EQ(map.record(2).dirty, 0);
    map.clearDirty();
    map.setFloorIcon(0, kBlankPicture);
    // Going from the start floor to 500 involves no blank on either side, so only hex 40 itself is
    // redrawn. The repeated blank on hex 0 just above is no change at all.
    map.setFloorIcon(40, 500);
    for (int hex : {0, 31, 41}) EXPECT_EQ(map.record(hex).dirty, hex == 40 ? 2 : 0) << hex;
    EXPECT_EQ(map.record(40).dirty, 2);
}

TEST(MapViewModel, TheFirstFloorIsShownBeforeTheServerSendsAny) {
    AutotileState grids;
    MapViewModel map{grids};
    // The animation must already hold this picture, because setting an equal floor returns without
    // marking anything and so cannot be what starts it.
    map.setFloorIcon(40, kStartFloor);  // the same floor: no change
    EXPECT_EQ(map.record(40).floorAnim.shown().picture, kStartFloor);
    EXPECT_EQ(map.record(40).dirty, 0);
}

TEST(MapViewModel, NeighboursAndEdgeClassesFollowTheRim) {
    struct Case {
        int hex, direction, expected;
    };
    // Directions run clockwise from 0, up: from hex 40, 0 gives 31, 3 gives 50 and 6 gives 39.
    // Steps over the rim give -1 instead of wrapping, so hex 8 to the right is not 9. A direction
    // or hex out of range also gives -1.
    for (const Case& c : {Case{0, 0, -1}, Case{0, 7, -1}, Case{40, 3, 50}, Case{8, 2, -1}, Case{72, 4, -1},
                          Case{72, 7, -1}, Case{40, 0, 31}, Case{40, 6, 39}, Case{10, 7, 0}, Case{40, 8, -1},
                          Case{40, -1, -1}, Case{81, 0, -1}, Case{-1, 4, -1}})
        EXPECT_EQ(hexNeighbour(c.hex, c.direction), c.expected) << c.hex << " " << c.direction;
    // Class 1 is the inside, 2 to 5 are the corners clockwise from the top left, and 6 to 9 are
    // the sides clockwise from the top.
    const std::pair<int, int> classes[] = {{0, 2}, {4, 6}, {8, 3}, {17, 7}, {80, 4}, {75, 8}, {72, 5}, {36, 9}, {40, 1}};
    for (const auto& [hex, edge] : classes) EXPECT_EQ(hexEdgeClass(hex), edge) << hex;
}

TEST(MapViewModel, FloorEdgesDirtyWalledNeighboursAndFlagsMarkOnlyChanges) {
    AutotileState grids;
    MapViewModel map{grids};
    // The lookup is supplied by the owner of the map. A result of 0 means no edge picture and is
    // stored as the blank picture.
    map.floorEdgeOf = [](uint16_t floor) -> uint16_t { return floor == 500 ? 600 : 0; };
    map.setWallIcon(41, 15649);
    map.setFloorIcon(40, 501);  // edge 0 counts as blank: unchanged
    EXPECT_EQ(map.record(40).floorEdge, kBlankPicture);
    map.clearDirty();
    // The edge goes from blank to 600, which affects hex 41 because of its wall; hex 39 has none
    // and stays clean. Neither floor is blank, so the blank rule cannot be what marks hex 41.
    map.setFloorIcon(40, 500);
    EXPECT_EQ(map.record(40).floorEdge, 600);
    EXPECT_EQ(map.record(41).dirty, 2);  // walled neighbour blends anew
    EXPECT_EQ(map.record(39).dirty, 0);
    map.clearDirty();
    // The result says whether the flag changed, so setting it again returns false, just as a hex
    // past the map does.
    EXPECT_TRUE(map.setHexFlag(40, 4, true));
    EXPECT_FALSE(map.setHexFlag(40, 4, true));
    EXPECT_FALSE(map.setHexFlag(81, 4, true));
    EXPECT_EQ(map.record(40).flags, 4u);
    // Up from hex 0 leads off the map, and a missing neighbour counts as blank. Hex 41 still has
    // its start floor, so it does not.
    EXPECT_TRUE(map.isNeighbourFloorBlank(0, 0));
    EXPECT_FALSE(map.isNeighbourFloorBlank(40, 2));
}

}  // namespace
