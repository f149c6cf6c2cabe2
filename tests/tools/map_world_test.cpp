// The test server's demo world as the game sees it: its frames go through
// the game's own interpreter into a map model, and a walked map must equal
// the map a fresh client is shown at the same place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/protocol/interpreter.h"
#include "game/playarea/map_commands.h"
#include "tests/support/temp_names.h"
#include "tests/tools/pieces_client.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/creature_pictures.h"
#include "tools/data_maker/game_archives.h"
#include "tools/data_maker/map_pictures.h"
#include "tools/test_server/frames.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/script.h"
#include "tools/test_server/world_tour.h"

namespace {

using namespace test_server;
using Bytes = std::vector<uint8_t>;

// What the creature panel and the character record would hold: a plain
// model of the letters' effects, the fields as the interpreter decoded them.
struct PanelRow {
    int32_t hex = -1;
    uint16_t picture = 0;
    int8_t facing = 0;
    int32_t flag = 0, health = 0;
    uint16_t itemA = 0, itemB = 0, itemC = 0;
    uint8_t kind = 0, sex = 0;
    uint16_t flags = 0;
    uint32_t id = 0;
    std::string name;
};

struct CharacterSeen {
    uint16_t picture = 0;
    std::string name;
    std::vector<int32_t> healths;
    int32_t maxHealth = 0, ep = 0, maxEP = 0, level = 0;
    std::vector<double> experiences;
    std::vector<std::string> disciplines;
    std::vector<AdvancedDisciplinePair> advanced;
    std::vector<std::string> known;  // 'F' '.': name, number, flags, discipline
    std::vector<std::string> carried;  // 'O' slots and numbers, 'F' '0'..: kind:slot=item
    std::vector<ActiveEffectFields> effects;
    std::vector<SlotStateFields> slots;
    std::vector<std::string> texts;
    std::vector<std::string> advisorTexts;
    std::vector<std::string> notices;
};

// A map wired to the real interpreter, as the game wires it.
struct MapRig {
    AutotileState grids;
    MapViewModel map{grids};
    CommandHandlers handlers;
    StreamInterpreter interpreter{handlers};
    uint32_t frames = 0;
    std::array<PanelRow, kCreatureRows> rows;
    std::array<PanelRow, kCreatureRows> batchCopy;
    std::array<bool, kCreatureRows> filled{};
    std::vector<CombatResultFields> combats;
    std::vector<bool> combatsOnARow;
    size_t rowTrades = 0;  // batch records that moved a creature to another row
    CharacterSeen character;

    MapRig() {
        installMapCommands(handlers, map);
        handlers.frameEnd = [this](const FrameEndFields&) { ++frames; };
        installCreatureModel();
        installCharacterModel();
    }

    void installCreatureModel() {
        handlers.creature = [this](const CreatureFields& f) {
            rows[size_t(f.slot)] = PanelRow{f.hex,   f.picture, f.facing, f.number1, f.number2, f.itemA, f.itemB,
                                            f.itemC, f.kind,    f.sex,    f.flags,   0,         std::string(f.name)};
        };
        handlers.removeCreature = [this](const CreatureSlotFields& f) { rows[size_t(f.slot)] = PanelRow{}; };
        handlers.creatureBatchBegin = [this] {
            batchCopy = rows;
            filled.fill(false);
        };
        handlers.creatureMove = [this](const CreatureMoveFields& f) {
            PanelRow& to = rows[size_t(f.toRow)];
            if (f.fromRow != f.toRow) {
                ++rowTrades;
                to = batchCopy[size_t(f.fromRow)];
                filled[size_t(f.toRow)] = true;
                if (!filled[size_t(f.fromRow)]) rows[size_t(f.fromRow)] = PanelRow{};
            }
            to.hex = f.hex;
            to.picture = f.picture;
            to.flag = f.number1;
            to.health = f.number2;
            to.facing = f.facing;
        };
        handlers.creatureId = [this](const CreatureIdFields& f) { rows[size_t(f.row)].id = f.id; };
        handlers.combatResult = [this](const CombatResultFields& f) {
            combats.push_back(f);
            // Whether the creature the result shows on then has its row.
            const uint32_t id = f.kind == 1 ? f.idB : f.idA;
            combatsOnARow.push_back(std::any_of(rows.begin(), rows.end(), [id](const PanelRow& row) {
                return row.hex >= 0 && row.id == id;
            }));
        };
    }

    void installCharacterModel() {
        CharacterSeen& c = character;
        handlers.playerPicture = [&c](const WordFields& f) { c.picture = f.value; };
        handlers.setName = [&c](const CharacterNameFields& f) { c.name = f.name; };
        handlers.setHealth = [&c](const NumberFields& f) { c.healths.push_back(f.value); };
        handlers.setMaxHealth = [&c](const NumberFields& f) { c.maxHealth = f.value; };
        handlers.setEP = [&c](const NumberFields& f) { c.ep = f.value; };
        handlers.setMaxEP = [&c](const NumberFields& f) { c.maxEP = f.value; };
        handlers.setLevel = [&c](const NumberFields& f) { c.level = f.value; };
        handlers.setExperience = [&c](const ExperienceFields& f) { c.experiences.push_back(f.value); };
        handlers.disciplineDescription = [&c](const DisciplineDescriptionFields& f) {
            c.disciplines.push_back(std::to_string(f.id) + " " + std::string(f.name) + " " +
                                    std::to_string(f.values[2]));
        };
        handlers.discipline = [&c](const DisciplineEntryFields& f) {
            c.known.push_back(std::string(f.name) + " " + std::to_string(f.number) + " " + std::to_string(f.flags) +
                              " " + std::to_string(f.id));
        };
        handlers.containerSlot = [&c](const ContainerSlotFields& f) {
            c.carried.push_back(std::to_string(f.kind) + ":" + std::to_string(f.inventorySlot) + "=" +
                                std::to_string(f.itemCode));
        };
        handlers.containerNumber = [&c](const ContainerNumberFields& f) {
            c.carried.push_back(std::to_string(f.kind) + "=" + std::to_string(f.value));
        };
        handlers.setEquipment = [&c](const EquipmentFields& f) {
            c.carried.push_back("worn:" + std::to_string(f.slot) + "=" + std::to_string(f.itemCode));
        };
        handlers.advancedDisciplines = [&c](const AdvancedDisciplinesFields& f) {
            c.advanced.assign(f.pairs.begin(), f.pairs.end());
        };
        handlers.activeEffect = [&c](const ActiveEffectFields& f) { c.effects.push_back(f); };
        handlers.slotState = [&c](const SlotStateFields& f) { c.slots.push_back(f); };
        handlers.serverText = [&c](const ServerTextFields& f) { c.texts.emplace_back(f.text); };
        handlers.advisorText = [&c](const AdvisorTextFields& f) { c.advisorTexts.emplace_back(f.text); };
        handlers.advisorNotice = [&c](const AdvisorNoticeFields& f) { c.notices.emplace_back(f.text); };
    }

    // The row whose name is `name` (the first), or null.
    const PanelRow* rowNamed(std::string_view name) const {
        for (const PanelRow& row : rows)
            if (row.hex >= 0 && row.name == name) return &row;
        return nullptr;
    }

    void feed(const Bytes& payload) { interpreter.interpretBytes(payload); }

    // What the redraw composes before it draws.
    void compose() {
        const FloorBlankQuery blank = [this](int32_t hex) { return map.record(hex).floor == kBlankPicture; };
        composeWalls(grids.walls, blank, [this](int32_t hex, uint16_t p) { map.setWallIcon(hex, p); });
        composeAutotile(grids.objectTiles, [this](int32_t hex, uint16_t p) { map.setObjectTileIcon(hex, p); });
        composeAutotile(grids.effects, [this](int32_t hex, uint16_t p) { map.setFxIcon(hex, p); });
    }

    const HexRecord& at(int32_t hex) const { return map.record(hex); }
};

// What a player sees of the map, as text so that two maps compare whole.
// (A removed wall leaves its cell's base picture behind, so the grids stand
// for the walls the server sent.)
std::string describe(const MapRig& rig) {
    std::ostringstream out;
    for (const HexRecord& r : rig.map.allRecords()) {
        out << int(r.hex) << ": " << r.floor << ' ' << r.wall << ' ' << r.door << ' ' << r.objectTile << ' ' << r.fxTile
            << ' ' << r.layerA << " [";
        for (uint16_t object : rig.map.objectsAt(r.hex)) out << object << ',';
        out << "]\n";
    }
    for (const AutotileGrid* grid : {&rig.grids.walls, &rig.grids.objectTiles, &rig.grids.effects}) {
        out << "grid:";
        for (int32_t c = 0; c < kAutotileCells; ++c) {
            const AutotileCell& cell = grid->cells[size_t(c)];
            if (cell.tile || cell.present) out << ' ' << c << '=' << cell.tile << '/' << int(cell.present);
        }
        out << '\n';
    }
    out << "light";
    for (uint8_t byte : rig.map.currentLightRecord()) out << ' ' << int(byte);
    return out.str();
}

int32_t hexOf(int32_t column, int32_t row) { return row * kViewSide + column; }

TEST(MapWorld, TheFirstFrameShowsTheViewAroundThePlayer) {
    MapWorld world;
    MapRig rig;
    rig.feed(world.nextFrame());
    EXPECT_TRUE(rig.interpreter.idle());
    EXPECT_FALSE(rig.interpreter.frameOpen());
    EXPECT_EQ(rig.frames, 1u);
    rig.compose();

    // The player stands on the path at (8, 11): view column = x - 4, row = y - 7.
    using namespace datamaker;
    EXPECT_EQ(rig.at(kPlayerViewCell).floor, kMapFloorEarth);
    EXPECT_EQ(rig.at(hexOf(0, 4)).floor, kMapFloorGrass);
    EXPECT_EQ(rig.at(hexOf(1, 1)).floor, kMapFloorFlagstones);
    // The house's south wall with its door in row 2: the door joins the run.
    const int32_t door = hexOf(4, 2);
    EXPECT_EQ(rig.at(door).door, kMapDoorValue);
    EXPECT_EQ(rig.at(door).wall, kMapWallBase + 15);
    EXPECT_EQ(rig.at(hexOf(2, 2)).wall, kMapWallBase + 15);
    EXPECT_EQ(rig.at(hexOf(3, 2)).door, kNoDoor);
    // Its west corner, and the west wall going north out of the view.
    EXPECT_EQ(rig.at(hexOf(0, 2)).wall, kMapWallBase + 9);
    EXPECT_EQ(rig.at(hexOf(0, 1)).wall, kMapWallBase + 14);
    // The carpet: three by two cells in view, joined.
    for (int32_t column = 5; column <= 7; ++column)
        for (int32_t row = 0; row <= 1; ++row) EXPECT_GT(rig.at(hexOf(column, row)).objectTile, kMapCarpetTile);
    EXPECT_EQ(rig.at(hexOf(6, 1)).objectTile, kMapCarpetTile + 17) << "joined all round but south";
    EXPECT_EQ(rig.at(hexOf(6, 3)).layerA, kMapTorch);
    EXPECT_EQ(rig.at(hexOf(4, 6)).layerA, kMapFountain);
    EXPECT_EQ(rig.map.objectsAt(hexOf(1, 6)), std::vector<uint16_t>{kMapBoulder});
    // Lit outdoors, darker indoors, with shadowing walls and three lights.
    const auto record = rig.map.currentLightRecord();
    ASSERT_GT(record.size(), size_t(kViewCells + 2));
    EXPECT_EQ(record[kPlayerViewCell], 150);
    EXPECT_EQ(record[hexOf(1, 1)], 90);
    const uint8_t segments = record[kViewCells];
    EXPECT_GT(segments, 0);
    ASSERT_GT(record.size(), size_t(kViewCells + 1 + 4 * segments));
    const uint8_t lights = record[kViewCells + 1 + 4 * segments];
    EXPECT_EQ(lights, 2) << "the torch by the door and the player's lantern";
    EXPECT_EQ(record.size(), size_t(kViewCells + 2 + 4 * segments + 6 * lights));
}

TEST(MapWorld, TheFirstFrameBringsTheCreaturesAndTheCharacter) {
    using namespace datamaker;
    MapWorld world;
    MapRig rig;
    rig.feed(world.nextFrame());
    EXPECT_TRUE(rig.interpreter.idle());
    EXPECT_EQ(rig.frames, 1u);

    // Rows nearest first (ties in world order), on their cells (view column =
    // x - 4, row = y - 7), each with the id 'm' gave it; the wolf alone
    // attackable (status 0x04).
    struct Expected {
        const char* name;
        int32_t hex;
        uint16_t picture;
        int8_t status;
        uint8_t kind, sex;
        uint16_t itemA, itemB;
        int32_t flag;
        uint32_t id;
    };
    const Expected expected[] = {
        {"Trainer Brann", hexOf(2, 5), kCreatureTrainer, 0, 50, 'M', kItemSword, kItemShield, 7, 1002},
        {"Merchant Olva", hexOf(7, 3), kCreatureMerchant, 0x10, 18, 'F', kItemCoins, kItemPotion, 3, 1001},
        {"Villager", hexOf(7, 5), kCreatureGoblin, 0, 0, 'M', 0x2020, 0x2020, 0, 1004},
        {"Grey wolf", hexOf(0, 7), kCreatureWolf, 0x04, 0, 'M', 0x2020, 0x2020, 0, 1003},
        {"Villager", hexOf(8, 6), kCreatureGoblin, 0, 0, 'M', 0x2020, 0x2020, 0, 1005},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const PanelRow& row = rig.rows[i];
        EXPECT_EQ(row.name, e.name) << i;
        EXPECT_EQ(row.hex, e.hex) << e.name;
        EXPECT_EQ(row.picture, e.picture) << e.name;
        EXPECT_EQ(row.facing, e.status) << e.name;
        EXPECT_EQ(row.kind, e.kind) << e.name;
        EXPECT_EQ(row.sex, e.sex) << e.name;
        EXPECT_EQ(row.itemA, e.itemA) << e.name;
        EXPECT_EQ(row.itemB, e.itemB) << e.name;
        EXPECT_EQ(row.flag, e.flag) << e.name;
        EXPECT_EQ(row.health, 100) << e.name;
        EXPECT_EQ(row.id, e.id) << e.name;
    }
    EXPECT_EQ(rig.rows[3].flags, 0x0001);
    EXPECT_EQ(rig.rows[2].itemC, kItemPotion);
    for (size_t i = std::size(expected); i < rig.rows.size(); ++i) EXPECT_EQ(rig.rows[i].hex, -1) << i;

    const CharacterSeen& c = rig.character;
    EXPECT_EQ(c.picture, kPlayerPicture);
    EXPECT_EQ(c.name, "Wanderer");
    EXPECT_EQ(c.healths, std::vector<int32_t>{40});
    EXPECT_EQ(c.maxHealth, 40);
    EXPECT_EQ(c.ep, 12);
    EXPECT_EQ(c.maxEP, 12);
    EXPECT_EQ(c.level, 3);
    EXPECT_EQ(c.experiences, std::vector<double>{1250});
    EXPECT_EQ(c.disciplines, (std::vector<std::string>{"101 Stoneskin 3", "102 Swift feet 5"}));
    EXPECT_TRUE(c.advanced.empty() && c.known.empty()) << "the disciplines are learned a few steps later";
    // Sack (inventory slots 0..), belt (30..) and pouch (35..), the sack's
    // coins, what is worn: boots at the feet (1), the bow on the back (8),
    // the helm on the head (11), the robe on the body (12).
    EXPECT_EQ(c.carried, (std::vector<std::string>{"1:0=4204", "1:1=4209", "1:2=4210", "1:3=4211", "1:4=30770",
                                                   "2:30=4202", "2:31=4207", "3:35=4208", "6=125", "worn:1=4206",
                                                   "worn:8=4212", "worn:11=4205", "worn:12=4213"}));
    ASSERT_EQ(c.effects.size(), 1u);
    EXPECT_EQ(c.effects[0].effectId, 0);
    EXPECT_EQ(c.effects[0].disciplineId, 101u);
    EXPECT_EQ(c.effects[0].duration, 12u);
    ASSERT_EQ(c.slots.size(), 1u);
    EXPECT_EQ(c.slots[0].slot, 11) << "the helm's, lit on the figure";
    EXPECT_EQ(c.slots[0].d, 1);

    // The cell east of the player is free to walk onto (the program tests
    // click it and expect a walk).
    ASSERT_EQ(world.stepToward(5, 4), MapWorld::Step::Moved);
    EXPECT_EQ(world.playerX(), MapWorld::kStartX + 1);
    rig.feed(world.nextFrame());
    EXPECT_TRUE(rig.combats.empty());

    // The advisor's welcome comes after the second step, once; its board
    // would take the keys of a player typing at once.
    EXPECT_TRUE(rig.character.advisorTexts.empty());
    for (int step = 0; step < 3; ++step) {
        ASSERT_EQ(world.stepToward(3, 4), MapWorld::Step::Moved);
        rig.feed(world.nextFrame());
    }
    ASSERT_EQ(rig.character.advisorTexts.size(), 1u);
    EXPECT_EQ(rig.character.advisorTexts[0].rfind("Welcome to the village", 0), 0u);
    // The disciplines learned come with the fourth step (the advisor's
    // questions about them take the keys too).
    EXPECT_EQ(rig.character.known, (std::vector<std::string>{"Mend 1 1 3", "Stonefist 2 0 5"}));
    ASSERT_EQ(rig.character.advanced.size(), 1u);
    EXPECT_EQ(rig.character.advanced[0].disciplineId, 102u);
    EXPECT_EQ(rig.character.advanced[0].availableRound, 5u + 2) << "two rounds after the fifth frame";
    EXPECT_TRUE(rig.interpreter.idle());
}

TEST(MapWorld, ThePanelListsTheCreaturesInViewNearestFirstAsTheViewMoves) {
    MapWorld world;
    MapRig rig;
    rig.feed(world.nextFrame());
    // Round the village: the merchant and the villagers leave the view and
    // come back; the wolf is never reached.
    const std::pair<int32_t, int32_t> clicks[] = {{4, 8}, {4, 8}, {4, 8}, {4, 8}, {8, 4}, {8, 4}, {8, 4},
                                                  {8, 4}, {8, 4}, {4, 0}, {4, 0}, {4, 0}, {0, 4}, {0, 4},
                                                  {0, 4}, {0, 4}, {0, 4}, {4, 0}, {4, 0}, {8, 8}, {8, 8}};
    size_t left = 0, shown = 0;
    for (const auto& [column, row] : clicks) {
        ASSERT_EQ(world.stepToward(column, row), MapWorld::Step::Moved) << column << ", " << row;
        rig.feed(world.nextFrame());
        ASSERT_TRUE(rig.interpreter.idle());
        const auto distance = [&world](const WorldCreature& c) {
            return std::max(std::abs(c.x - world.playerX()), std::abs(c.y - world.playerY()));
        };
        // Rows 0.. hold the creatures in view, each once, nearest first.
        size_t inView = 0;
        for (const WorldCreature& c : world.creatures()) {
            const int32_t hex = MapWorld::viewCellOf(c.x, c.y, world.playerX(), world.playerY());
            const auto named = [&c](const PanelRow& r) { return r.hex >= 0 && r.id == c.id; };
            const auto count = std::count_if(rig.rows.begin(), rig.rows.end(), named);
            if (hex < 0) {
                EXPECT_EQ(count, 0) << c.name;
                ++left;
                continue;
            }
            ++shown;
            ++inView;
            ASSERT_EQ(count, 1) << c.name << " at " << world.playerX() << ", " << world.playerY();
            const PanelRow& r = *std::find_if(rig.rows.begin(), rig.rows.end(), named);
            EXPECT_EQ(r.hex, hex) << c.name;
            EXPECT_EQ(r.name, c.name);
        }
        for (size_t r = 0; r < rig.rows.size(); ++r) EXPECT_EQ(rig.rows[r].hex >= 0, r < inView) << "row " << r;
        for (size_t r = 1; r < inView; ++r) {
            const auto creatureOf = [&](size_t row) {
                return *std::find_if(world.creatures().begin(), world.creatures().end(),
                                     [&](const WorldCreature& c) { return c.id == rig.rows[row].id; });
            };
            EXPECT_LE(distance(creatureOf(r - 1)), distance(creatureOf(r))) << "rows " << r - 1 << ", " << r;
        }
    }
    EXPECT_GT(left, 5u);
    EXPECT_GT(shown, 5u);
    EXPECT_GT(rig.rowTrades, 0u);
    EXPECT_TRUE(rig.combats.empty());
}

TEST(MapWorld, TheWolfBitesThoseWhoComeNearAndFallsAfterThreeBlows) {
    MapWorld world;
    MapRig rig;
    rig.feed(world.nextFrame());
    // South-west twice, past the trainer: not yet next to the wolf.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(world.stepToward(0, 8), MapWorld::Step::Moved);
        rig.feed(world.nextFrame());
    }
    EXPECT_TRUE(rig.combats.empty());
    // One more and it bites: a sound of the combat table, the player's id,
    // the health lower.
    ASSERT_EQ(world.stepToward(0, 8), MapWorld::Step::Moved);
    rig.feed(world.nextFrame());
    ASSERT_EQ(rig.combats.size(), 1u);
    EXPECT_EQ(rig.combats[0].kind, 1);
    EXPECT_EQ(rig.combats[0].sound, 19) << "sample 3000";
    EXPECT_EQ(rig.combats[0].idA, 1003u);
    EXPECT_EQ(rig.combats[0].idB, kPlayerId);
    EXPECT_EQ(rig.character.healths, (std::vector<int32_t>{40, 36}));
    // The first bite, and only that one, brings a notice.
    EXPECT_EQ(rig.character.notices, std::vector<std::string>{"The grey wolf bites you! Walk into it to strike back."});

    // Walking into it strikes it: the player stays, its gauge drops, it bites back.
    const PanelRow* wolf = rig.rowNamed("Grey wolf");
    ASSERT_NE(wolf, nullptr);
    const int32_t x = world.playerX(), y = world.playerY();
    ASSERT_EQ(wolf->hex, hexOf(3, 4));
    // Its cell, and only its cell, is flagged attackable.
    for (int32_t hex = 0; hex < kViewCells; ++hex)
        EXPECT_EQ(rig.at(hex).cellFlags, hex == hexOf(3, 4) ? 0x60 : 0) << hex;
    ASSERT_EQ(world.stepToward(3, 4), MapWorld::Step::Moved);
    EXPECT_EQ(world.playerX(), x);
    EXPECT_EQ(world.playerY(), y);
    rig.feed(world.nextFrame());
    ASSERT_EQ(rig.combats.size(), 3u);
    EXPECT_EQ(rig.combats[1].sound, 12) << "sample 3003";
    EXPECT_EQ(rig.combats[1].idA, kPlayerId);
    EXPECT_EQ(rig.combats[1].idB, 1003u);
    EXPECT_EQ(rig.combats[2].idA, 1003u);
    EXPECT_EQ(wolf->health, 66);
    EXPECT_EQ(wolf->hex, hexOf(3, 4));
    EXPECT_EQ(rig.character.healths.back(), 32);

    ASSERT_EQ(world.stepToward(3, 4), MapWorld::Step::Moved);
    rig.feed(world.nextFrame());
    EXPECT_EQ(wolf->health, 32);
    const size_t before = rig.combats.size();
    ASSERT_EQ(world.stepToward(3, 4), MapWorld::Step::Moved);
    rig.feed(world.nextFrame());
    // The last blow: its fall shown on its row (result 7) while it still has
    // it, experience gained; the same frame takes it off the panel and the
    // map, and its cell is attackable no more.
    ASSERT_EQ(rig.combats.size(), before + 2) << "the blow and the fall";
    EXPECT_EQ(rig.combats[before].idB, 1003u);
    EXPECT_TRUE(rig.combatsOnARow[before]);
    EXPECT_TRUE(rig.combatsOnARow[before + 1]);
    EXPECT_EQ(rig.combats.back().kind, 0);
    EXPECT_EQ(rig.combats.back().idA, 1003u);
    EXPECT_EQ(rig.combats.back().result, 7);
    EXPECT_EQ(rig.rowNamed("Grey wolf"), nullptr);
    for (const PanelRow& row : rig.rows) EXPECT_NE(row.id, 1003u) << "no row keeps it";
    EXPECT_EQ(rig.at(hexOf(3, 4)).cellFlags, 0);
    EXPECT_EQ(rig.character.experiences, (std::vector<double>{1250, 1325}));
    EXPECT_EQ(rig.character.texts, std::vector<std::string>{"The grey wolf falls."});
    EXPECT_EQ(rig.character.healths.back(), 28);
    EXPECT_EQ(rig.character.notices.size(), 1u);

    // Its cell is free: a click there walks onto its corpse.
    const size_t combats = rig.combats.size();
    ASSERT_EQ(world.stepToward(3, 4), MapWorld::Step::Moved);
    EXPECT_EQ(world.playerX(), x - 1);
    rig.feed(world.nextFrame());
    EXPECT_EQ(rig.combats.size(), combats);
    EXPECT_EQ(rig.rowNamed("Grey wolf"), nullptr);
    EXPECT_TRUE(rig.interpreter.idle());
}

// What the world names, the demo set holds: creature and player pictures at
// both depths (the player in every pose the map draws), the items, the
// combat samples.
TEST(MapWorld, EveryPictureAndSoundItNamesIsInTheDemoSet) {
    using namespace datamaker;
    const std::filesystem::path folder = processTempPath("map_world_set");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "data");
    std::string error;
    ASSERT_TRUE(writeGameArchives(folder.string(), &error)) << error;
    {
        GwResourceFile game((folder / kGameArchive8).c_str()), data24((folder / kGameArchive24).c_str());
        ASSERT_TRUE(game.IsOpen() && data24.IsOpen());
        std::vector<uint16_t> pictures;
        MapWorld world;
        for (const WorldCreature& c : world.creatures()) {
            pictures.push_back(c.picture);
            for (const uint16_t item : {c.itemA, c.itemB, c.itemC}) {
                if (item == 0x2020) continue;
                EXPECT_GT(game.ItemSizeByTag(item, "HV24"), 0u) << c.name << ' ' << item;
            }
        }
        for (const int32_t pose : kPlayerPoses) pictures.push_back(uint16_t(kPlayerFigure + 40 * pose));
        for (const uint16_t picture : pictures) {
            EXPECT_GT(game.ItemSizeByTag(picture, "HV48"), 0u) << picture;
            EXPECT_GT(data24.ItemSizeByTag(picture, "HV64"), 0u) << picture;
        }
        for (const uint16_t sample : {3000, 3003}) EXPECT_GT(game.ItemSizeByTag(sample, "SNDS"), 0u) << sample;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST(MapWorld, AWalkedMapIsTheMapShownAfreshAtEveryStep) {
    MapWorld world;
    MapRig walked;
    walked.feed(world.nextFrame());
    // North through the door into the house, round it, out again, then off to
    // the world's south-east corner past the mist; walls and the edge stop it.
    const std::vector<std::pair<int32_t, int32_t>> clicks = {
        {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 0}, {8, 0}, {8, 4},
        {8, 4}, {8, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 8}, {4, 8}, {4, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8},
        {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 4}, {8, 4}, {8, 4}, {4, 8}, {4, 4}, {9, 4}, {-1, 4},
    };
    size_t moved = 0, blocked = 0;
    for (const auto& [column, row] : clicks) {
        const int32_t x = world.playerX(), y = world.playerY();
        const MapWorld::Step step = world.stepToward(column, row);
        const int32_t dx = column < 4 ? -1 : column > 4, dy = row < 4 ? -1 : row > 4;
        const bool onView = column >= 0 && column < 9 && row >= 0 && row < 9;
        if (!onView || (dx == 0 && dy == 0)) {
            EXPECT_EQ(step, MapWorld::Step::Stayed);
        } else if (world.blocked(x + dx, y + dy)) {
            EXPECT_EQ(step, MapWorld::Step::Blocked);
            ++blocked;
        } else {
            ASSERT_EQ(step, MapWorld::Step::Moved);
            EXPECT_EQ(world.playerX(), x + dx);
            EXPECT_EQ(world.playerY(), y + dy);
            ++moved;
        }
        if (step != MapWorld::Step::Moved) continue;

        walked.feed(world.nextFrame());
        walked.compose();
        MapRig fresh;
        fresh.feed(mapFrame(1, nullptr, world.viewAt(world.playerX(), world.playerY())));
        fresh.compose();
        ASSERT_EQ(describe(walked), describe(fresh)) << "at " << world.playerX() << ", " << world.playerY();
        EXPECT_TRUE(walked.interpreter.idle());
    }
    EXPECT_GE(moved, 20u);
    EXPECT_GE(blocked, 3u);
    EXPECT_EQ(world.playerX(), MapWorld::kSide - 1);
    EXPECT_EQ(world.playerY(), MapWorld::kSide - 1);
}

TEST(MapWorld, AStepSendsOnlyWhatChanged) {
    MapWorld world;
    const Bytes first = world.nextFrame();
    ASSERT_EQ(world.stepToward(4, 3), MapWorld::Step::Moved);
    const Bytes step = world.nextFrame();
    EXPECT_LT(step.size(), first.size());
    // A view that did not change: the round, the door again (cheap, and
    // right after any wall that cleared it), the light record and the end.
    const MapView view = world.viewAt(world.playerX(), world.playerY());
    const Bytes same = mapFrame(7, &view, view);
    Bytes expected = {'R', 7, 0, 0, 0, 'o', uint8_t(hexOf(4, 3) + 0x20), datamaker::kMapDoorValue, 0, '9'};
    expected.insert(expected.end(), view.light.begin(), view.light.end());
    expected.push_back('r');
    EXPECT_EQ(same, expected);
}

// The game closes its Ground list when the floor of the player's cell
// comes: every step sends it, onto the same ground too; a frame without a
// step (a blow) leaves it be.
TEST(MapWorld, EveryStepSendsThePlayersCellFloor) {
    MapWorld world;
    MapRig rig;
    std::vector<int32_t> painted;
    const auto floorIcon = rig.handlers.floorIcon.takeOver();
    rig.handlers.floorIcon = [&](const HexPictureFields& f) {
        painted.push_back(f.hex);
        floorIcon(f);
    };
    StreamInterpreter interpreter(rig.handlers);
    interpreter.interpretBytes(world.nextFrame());
    const struct {
        int32_t column, row;  // the click
        uint16_t floor;       // the ground stepped on
    } steps[] = {{4, 3, datamaker::kMapFloorEarth},
                 {5, 4, datamaker::kMapFloorGrass},
                 {5, 4, datamaker::kMapFloorGrass},
                 {3, 4, datamaker::kMapFloorGrass}};
    for (const auto& step : steps) {
        painted.clear();
        ASSERT_EQ(world.stepToward(step.column, step.row), MapWorld::Step::Moved);
        interpreter.interpretBytes(world.nextFrame());
        EXPECT_EQ(std::count(painted.begin(), painted.end(), kPlayerViewCell), 1) << world.playerX();
        EXPECT_EQ(rig.at(kPlayerViewCell).floor, step.floor);
    }
    // Back onto the path, then earth to earth along it into the square.
    for (const auto& [column, row] : {std::pair{3, 5}, std::pair{4, 5}}) {
        painted.clear();
        ASSERT_EQ(world.stepToward(column, row), MapWorld::Step::Moved);
        interpreter.interpretBytes(world.nextFrame());
        EXPECT_EQ(std::count(painted.begin(), painted.end(), kPlayerViewCell), 1);
        EXPECT_EQ(rig.at(kPlayerViewCell).floor, datamaker::kMapFloorEarth);
    }
    // Nothing stepped: the frame of a view that did not change paints no floor.
    painted.clear();
    interpreter.interpretBytes(world.nextFrame());
    EXPECT_TRUE(painted.empty());
}

TEST(MapWorld, WalkLinesParseOnlyInTheirShape) {
    struct Case {
        const char* line;
        bool ok;
        int32_t column, row;
    };
    const std::vector<Case> cases = {
        {"*M 4 3", true, 4, 3},   {"*M 0 8", true, 0, 8},    {"*M 12 -1", true, 12, -1},
        {"*M 4", false, 0, 0},    {"*M 4 3 0", false, 0, 0}, {"*A 4 3 0", true, 4, 3},
        {"*A 4 3", false, 0, 0},  {"*A 4 3 0 1", false, 0, 0}, {"*A 4 3 x", false, 0, 0},
        {"*M  4 3", false, 0, 0}, {"*M x 3", false, 0, 0},   {"*M 4 ", false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t column = 0, row = 0;
        EXPECT_EQ(parseMoveLine(c.line, &column, &row), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(column, c.column) << c.line;
        EXPECT_EQ(row, c.row) << c.line;
    }
}

TEST(MapWorldStep, AnswersWalkLinesWithFramesTheGameReadsAndTheRestInWords) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript("map-world\n", &steps, &error)) << error;
    PiecesClient client({"*M 4 3\r", "hello\r*M 3 3\r", "*M 4 4\r*\r", "quit\r", "late\r"});
    EXPECT_FALSE(playScript(steps, client));

    // Each answer's letter, and after how many of the client's pieces it went.
    std::vector<std::string> answers;
    MapRig rig;
    for (size_t i = 0; i < client.sent.size(); ++i) {
        const Bytes payload = payloadOf(client.sent[i].bytes);
        ASSERT_FALSE(payload.empty());
        answers.push_back(std::string(1, char(payload[0])) + std::to_string(client.sent[i].piecesBefore));
        if (payload[0] == 'D') answers.back() += std::string(payload.begin() + 1, payload.end() - 1);
        rig.feed(payload);
        if (i == 0) {
            EXPECT_EQ(rig.at(kPlayerViewCell).floor, datamaker::kMapFloorEarth);
            EXPECT_EQ(rig.at(hexOf(4, 2)).door, datamaker::kMapDoorValue);
        }
        if (i == 2) {
            // One step north: the door is a row nearer, the torch a row lower.
            EXPECT_EQ(rig.at(hexOf(4, 3)).door, datamaker::kMapDoorValue);
            EXPECT_EQ(rig.at(hexOf(4, 2)).door, kNoDoor);
            EXPECT_EQ(rig.at(hexOf(6, 4)).layerA, datamaker::kMapTorch);
            EXPECT_EQ(rig.at(hexOf(6, 3)).layerA, 0);
        }
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"R0", "B0", "R1", "B1", "D2I do not understand: hello.", "B2",
                                                 "D2There is a wall there.", "B2", "B3", "B3", "e4"}));
    EXPECT_EQ(rig.frames, 2u);
    EXPECT_TRUE(rig.interpreter.idle());
}

// Between the client's lines the world keeps rounds of its own: a 'B' once
// a round of its clock has passed since the last, so that a quiet client
// still gets its ready letter; the keep-alive and a step get theirs at once
// and start the round anew.
TEST(MapWorldStep, SendsTheReadyLetterOnItsOwnRoundWithNoLineFromTheClient) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript("map-world items sheets\n", &steps, &error)) << error;
    // Each wait lets 300 ms pass.
    PiecesClient client({"", "", "", "", "*\r", "", "*M 4 3\r", "", "", "", "quit\r"}, 300);
    EXPECT_FALSE(playScript(steps, client));
    std::string log;
    for (const auto& sent : client.sent) {
        const Bytes payload = payloadOf(sent.bytes);
        ASSERT_FALSE(payload.empty());
        log += (log.empty() ? "" : " ") + std::string(1, char(payload[0])) + "@" + std::to_string(sent.at);
    }
    EXPECT_EQ(log, "R@0 B@0 B@1200 B@1500 R@2100 B@2100 B@3300 e@3300");
    static_assert(kReadyRoundMs == 1000);
}

// On its tour the server plays by itself, a step each time it has waited
// for the client: a lap brings the player home, every piece of play on the
// way, and the client's lines are still answered.
TEST(MapWorldStep, OnItsTourTheServerWalksALapByItselfAndStillAnswers) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript("map-world items sheets tour\n", &steps, &error)) << error;
    std::vector<std::string> pieces(WorldTour::lapSteps() - 1, "");
    pieces.back() = "hello\r";
    pieces.push_back("quit\r");
    PiecesClient client(pieces);
    EXPECT_FALSE(playScript(steps, client));

    MapRig rig;
    std::string letters;
    bool groundListed = false;
    for (const auto& sent : client.sent) {
        const Bytes payload = payloadOf(sent.bytes);
        ASSERT_FALSE(payload.empty());
        letters += char(payload[0]);
        groundListed = groundListed || (payload.size() > 2 && payload[0] == 'O' && payload[1] == 5);
        rig.feed(payload);
        if (payload[0] == 'D' && std::string(payload.begin(), payload.end()).find("hello") != std::string::npos)
            EXPECT_EQ(sent.piecesBefore, pieces.size() - 1) << "the line is answered when it arrives";
    }
    EXPECT_TRUE(rig.interpreter.idle());
    EXPECT_EQ(rig.frames, 1 + WorldTour::lapSteps()) << "the first view, then a frame for every step";
    EXPECT_EQ(std::count(letters.begin(), letters.end(), 'B'), std::ptrdiff_t(2 + WorldTour::lapSteps()));
    for (const char piece : std::string("DdSfF")) EXPECT_NE(letters.find(piece), std::string::npos) << piece;
    EXPECT_TRUE(groundListed) << "the ground list, its coins first";
    EXPECT_EQ(letters.back(), 'e');
    // Home again: the door two rows up, as at the start.
    EXPECT_EQ(rig.at(hexOf(4, 2)).door, datamaker::kMapDoorValue);
    EXPECT_EQ(rig.at(kPlayerViewCell).floor, datamaker::kMapFloorEarth);
    ASSERT_FALSE(rig.character.healths.empty());
    EXPECT_LT(rig.character.healths.back(), rig.character.maxHealth) << "the wolf bit on the way";
}

TEST(MapWorldStep, IsTheLastStepAndNotRepeated) {
    const std::pair<const char*, const char*> cases[] = {
        {"map-world now\n", "line 1: map-world takes nothing, \"items\", \"items sheets\" or \"items sheets tour\""},
        {"map-world tour\n", "line 1: map-world takes nothing, \"items\", \"items sheets\" or \"items sheets tour\""},
        {"map-world\nready\n", "line 2: nothing may follow map-world"},
        {"repeat 2\nmap-world\nend\n", "line 2: map-world can't be repeated"},
        {"echo\nmap-world\n", "line 2: nothing may follow echo"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(parseScript(text, &steps, &error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

}  // namespace
