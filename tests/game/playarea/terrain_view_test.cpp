// The map view on a headless display over an archive of plain-coloured
// pictures written by the test: the order of a cell's layers read back pixel
// by pixel, the door pass, when cells reach the screen and in how many
// copies, and the light.
#include "game/playarea/terrain_view.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/character_record.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/icon_descramble.h"
#include "game/core/preferences.h"
#include "graphics/ports.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/gw_port.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/pictures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The 24-bit archive's pictures are 64 x 64 whatever the tile.
constexpr int32_t kPictureSide = 64;
constexpr int32_t kBoardLeft = 3, kBoardTop = 35;
constexpr uint32_t kBackground = 0x123456;
constexpr uint32_t kSeeThrough = 0x010101;

// A 24-bit picture of one colour from column `from` on, see-through left of it.
Bytes picture24(uint32_t colour, int32_t from = 0) {
    Bytes rows;
    for (int32_t y = 0; y < kPictureSide; ++y)
        for (int32_t x = 0; x < kPictureSide; ++x) {
            const uint32_t c = x >= from ? colour : kSeeThrough;
            rows.insert(rows.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        }
    Bytes item = datamaker::encodeImageBlock(kPictureSide, kPictureSide, 24, rows.data());
    item.insert(item.begin(), 2, 0);  // the data word
    return item;
}

// A 24-bit picture whose pixels a function gives.
Bytes shapedPicture24(const std::function<uint32_t(int32_t, int32_t)>& colour) {
    Bytes rows;
    for (int32_t y = 0; y < kPictureSide; ++y)
        for (int32_t x = 0; x < kPictureSide; ++x) {
            const uint32_t c = colour(x, y);
            rows.insert(rows.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        }
    Bytes item = datamaker::encodeImageBlock(kPictureSide, kPictureSide, 24, rows.data());
    item.insert(item.begin(), 2, 0);
    return item;
}

// A mask opaque only in rows 4k .. 4k + 3.
Bytes bandMask(int32_t k) {
    Bytes rows;
    for (int32_t y = 0; y < kPictureSide; ++y)
        for (int32_t x = 0; x < kPictureSide; ++x) {
            const uint32_t c = y / 4 == k ? 0xFFFFFF : kSeeThrough;
            rows.insert(rows.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        }
    Bytes item = datamaker::encodeImageBlock(kPictureSide, kPictureSide, 24, rows.data());
    item.insert(item.begin(), 2, 0);
    return item;
}

// Colours that differ in every channel, so that a wrong layer never matches.
uint32_t colourNumber(int32_t n) { return uint32_t(0x200000 * (n % 7 + 1) + 0x1100 * (n + 1) + 0x0B * (n + 2)); }

class TerrainViewTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(640, 640, 24);
        setToolkitTestClock(1000);
        g_GameStart.legacyArtwork = 0;
        g_Preferences.record.lighting = kLightingNone;
        folder = caseFolder("terrain");
        for (const char* tag : kBaseArchiveTags) game.AddSection(tag);
        for (const char* tag : kDataArchive24Tags) data24.AddSection(tag);
        fillScreen(kBackground);
    }

    void TearDown() override {
        if (terrainView() == view.get()) setTerrainView(nullptr);
        view.reset();
        model.reset();
        destroyIconCaches();
        g_Toolkit.gameResources = nullptr;
        gameArchive.reset();
        data24Archive.reset();
        g_ArchiveSections = GameArchiveSections{};
        g_Preferences.record.lighting = 0;
        g_GameStart.tileSize = 64;
        ToolkitDisplayTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Picture n of the game's set; the 24-bit archive stores them scrambled.
    void addPicture(uint16_t n, uint32_t colour, int32_t from = 0) {
        Bytes item = picture24(colour, from);
        descrambleIconItem(item.data(), uint32_t(item.size()), n);
        data24.AddItem("HV64", n, std::move(item));
    }

    // Writes the archives, opens the caches over them and builds the view at
    // the main window's place, every cell on the floor picture.
    void build(uint16_t floor) {
        g_GameStart.tileSize = tile;
        addPicture(kBlankPicture, 0x000000);
        std::string error;
        ASSERT_TRUE(game.Write((folder / "halvren").string(), &error)) << error;
        ASSERT_TRUE(data24.Write((folder / "halv24").string(), &error)) << error;
        gameArchive = std::make_unique<GwResourceFile>((folder / "halvren").string().c_str());
        data24Archive = std::make_unique<GwResourceFile>((folder / "halv24").string().c_str());
        for (size_t i = 0; i < kBaseArchiveTags.size(); ++i)
            g_ArchiveSections.base[i] = gameArchive->FindSection(kBaseArchiveTags[i]);
        for (size_t i = 0; i < kDataArchive24Tags.size(); ++i)
            g_ArchiveSections.data24[i] = data24Archive->FindSection(kDataArchive24Tags[i]);
        createIconCaches(IconArchives{gameArchive.get(), data24Archive.get(), nullptr});
        g_Toolkit.gameResources = gameArchive.get();  // the target markers come from it

        model = std::make_unique<MapViewModel>(grids);
        model->floorEdgeOf = floorEdges;
        // Only what a test sets goes into the cells: the grids stay composed.
        grids.walls.changed = grids.objectTiles.changed = grids.effects.changed = 0;
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex) model->setFloorIcon(hex, floor);
        view = std::make_unique<HalvTerrain>(*model, tile);
        view->rect.MoveTo(kBoardLeft, kBoardTop);
        view->character = &player;
        player.effectFlags = 0x40;  // no figure unless a test shows it
        setTerrainView(view.get());
    }

    // The screen pixel at (x, y) of a cell.
    uint32_t cellPixel(int32_t hex, int32_t x, int32_t y) const {
        const int32_t shift = view->boardShift();
        return pixel(kBoardLeft + (hex % 9) * tile + x - shift, kBoardTop + (hex / 9) * tile + y - shift);
    }

    int32_t tile = 64;
    std::function<uint16_t(uint16_t)> floorEdges;
    // The same in the lit port, where the rim cells show whole.
    uint32_t litPixel(int32_t hex, int32_t x, int32_t y) const {
        return gwgxPortGetPixel(view->litPort(), (hex % 9) * tile + x, (hex / 9) * tile + y);
    }

    std::filesystem::path folder;
    datamaker::ArchiveWriter game{8}, data24{8};
    std::unique_ptr<GwResourceFile> gameArchive, data24Archive;
    AutotileState grids;
    std::unique_ptr<MapViewModel> model;
    std::unique_ptr<HalvTerrain> view;
    dCharStat player;
};

constexpr uint16_t kFloor = 5000;
constexpr uint32_t kFloorColour = 0x406080;

TEST_F(TerrainViewTest, LayersOfACellLieInDrawingOrder) {
    // Layer k covers the columns from 4k on, so that the colour at column x
    // tells which layer was drawn last there.
    addPicture(kFloor, kFloorColour);
    struct Layer {
        const char* name;
        uint16_t picture;
    };
    const Layer layers[] = {{"floor", 5100},    {"second floor", 5101}, {"wall", 5102},    {"object tile", 5103},
                            {"effect", 5104},   {"layer A", 5105},      {"layer G", 5106}, {"object 1", 5107},
                            {"object 2", 5108}, {"creature", 5109},     {"figure", 5110},  {"target", 3000},
                            {"layer V", 5111}};
    for (int32_t k = 0; k < int32_t(std::size(layers)); ++k) {
        if (layers[k].picture == 3000)  // the target marker's first picture
            game.AddItem("DOBS", 3000, picture24(colourNumber(k), 4 * k));
        else
            addPicture(layers[k].picture, colourNumber(k), 4 * k);
    }
    build(kFloor);
    const int32_t hex = 40;
    MapViewModel& m = *model;
    m.setFloorIcon(hex, 5100);
    m.setSecondLayerIcon(hex, 5101);
    m.setWallIcon(hex, 5102);
    m.setObjectTileIcon(hex, 5103);
    m.setFxIcon(hex, 5104);
    m.setLayerAIcon(hex, 5105);
    m.setLayerGIcon(hex, 5106);
    m.addObjectToHex(hex, 5107);
    m.addObjectToHex(hex, 5108);
    const MapCreature creature{5109, 0, 0};
    m.addCreatureToHex(hex, &creature);
    player.playerPicture = 5030;
    player.statusFrame = 2;  // 5030 + 40 * 2
    player.effectFlags = 0;
    m.setHexTargetMark(hex, 1);
    m.setLayerVIcon(hex, 5111);
    view->redrawTerrain(true);

    for (int32_t k = 0; k < int32_t(std::size(layers)); ++k)
        for (int32_t x : {4 * k, 4 * k + 3})
            EXPECT_EQ(cellPixel(hex, x, 20), colourNumber(k)) << layers[k].name << " at column " << x;
    EXPECT_EQ(cellPixel(hex, 60, 63), colourNumber(int32_t(std::size(layers)) - 1));

    // The figure hides on its flag, and stands on cell 40 only.
    player.effectFlags = 0x40;
    m.markHexDirty(hex, 1);
    view->redrawTerrain(false);
    EXPECT_EQ(cellPixel(hex, 40, 20), colourNumber(9));
    EXPECT_EQ(cellPixel(hex, 44, 20), colourNumber(11));
}

TEST_F(TerrainViewTest, StairsLieAboveObjectsAndOldStairsAreNeverDrawnFromLayersAOrG) {
    addPicture(kFloor, kFloorColour);
    const uint32_t kObject = 0x11AA22, kStairs = 0xCC3344;
    addPicture(5200, kObject, 32);  // the right half
    for (uint16_t stairs : {15749, 15751, 8528, 8530}) addPicture(stairs, kStairs);
    build(kFloor);
    struct Case {
        uint16_t layerA, layerG;
        uint32_t left, right;  // colours of the cell's two halves
    };
    const Case cases[] = {
        {15749, 0, kStairs, kStairs},     {15751, 0, kStairs, kStairs},      {8528, 0, kFloorColour, kObject},
        {8530, 0, kFloorColour, kObject}, {0, 15749, kFloorColour, kObject}, {0, 8530, kFloorColour, kObject},
    };
    int32_t hex = 10;
    for (const Case& c : cases) {
        model->addObjectToHex(hex, 5200);
        model->setLayerAIcon(hex, c.layerA);
        model->setLayerGIcon(hex, c.layerG);
        ++hex;
    }
    view->redrawTerrain(true);
    hex = 10;
    for (const Case& c : cases) {
        EXPECT_EQ(cellPixel(hex, 10, 30), c.left) << "A " << c.layerA << " G " << c.layerG;
        EXPECT_EQ(cellPixel(hex, 50, 30), c.right) << "A " << c.layerA << " G " << c.layerG;
        ++hex;
    }
}

TEST_F(TerrainViewTest, OneCreatureACellTheFirstUnlessAnotherIsChosen) {
    addPicture(kFloor, kFloorColour);
    addPicture(5301, 0x300000);
    addPicture(5302, 0x003000);
    addPicture(5303, 0x000030);
    build(kFloor);
    MapCreature first{5301, 0, 0}, second{5302, 0, 0}, third{5303, 0, 0};
    for (MapCreature* c : {&first, &second, &third}) model->addCreatureToHex(20, c);
    view->redrawTerrain(true);
    EXPECT_EQ(cellPixel(20, 32, 32), 0x300000u);

    third.flags = 0x10;
    model->markHexDirty(20, 1);
    view->redrawTerrain(false);
    // The chosen one is drawn with its outline, which frames a picture
    // without see-through pixels: its inside keeps its own colour.
    EXPECT_EQ(cellPixel(20, 32, 32), 0x000030u);
}

TEST_F(TerrainViewTest, DoorPassGivesEachDoorAndItsNeighboursTheirPictures) {
    build(kFloor);
    constexpr uint16_t w = 1000;
    struct Result {
        int32_t hex;
        uint16_t picture;
    };
    struct Case {
        const char* name;
        int32_t hex;
        int32_t orientation, kind;
        std::vector<std::pair<int32_t, uint16_t>> walls;  // other cells' walls
        std::vector<int32_t> doors;                       // other cells with a door
        std::vector<Result> expected;                     // every non-zero door picture
        int32_t ownedCell;                                // a cell showing the door, -1 none
    };
    const Case cases[] = {
        {"orientation 0 kind 2", 40, 0, 2, {}, {}, {{31, w + 2}, {40, w + 1}}, 31},
        {"orientation 0 kind 2 on the top row", 4, 0, 2, {}, {}, {{4, w + 1}}, -1},
        {"orientation 0 kind 0", 40, 0, 0, {{41, 2000}}, {}, {{31, w + 3}, {40, w + 2}, {41, 2003}}, 31},
        {"orientation 0 kind 0 at the east edge", 44, 0, 0, {}, {}, {{35, w + 3}, {44, w + 2}}, 35},
        {"orientation 0 kind 0 beside a door", 40, 0, 0, {}, {41}, {{31, w + 9}, {40, w + 8}}, 31},
        {"orientation 0 kind 1", 40, 0, 1, {{39, 2000}}, {}, {{31, w + 6}, {39, 2005}, {40, w + 5}}, -1},
        {"orientation 0 kind 1 beside a door", 40, 0, 1, {}, {39}, {{31, w + 10}, {40, w + 9}}, -1},
        {"orientation 1 kind 2", 40, 1, 2, {}, {}, {{40, w + 1}}, -1},
        {"orientation 1 kind 0", 40, 1, 0, {{49, 3000}}, {}, {{40, w + 2}, {49, 3003}}, -1},
        {"orientation 1 kind 0 on the bottom row", 76, 1, 0, {}, {}, {{76, w + 2}}, -1},
        {"orientation 1 kind 1", 40, 1, 1, {{31, 3000}}, {}, {{31, 3005}, {40, w + 5}}, -1},
        {"orientation 1 kind 1 on the top row", 4, 1, 1, {}, {}, {{4, w + 5}}, -1},
        {"kind 3 draws nothing", 40, 0, 3, {}, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->clearTerrain();
        model->setWallIcon(c.hex, w);
        for (const auto& [hex, wall] : c.walls) model->setWallIcon(hex, wall);
        // A door of kind 3 shows nothing of its own.
        for (int32_t hex : c.doors) model->setDoorState(hex, 3);
        model->setDoorState(c.hex, int16_t(c.orientation << 4 | c.kind));
        model->clearDirty();
        view->computeDoorPictures();
        std::map<int32_t, uint16_t> found;
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex) {
            const HexRecord& r = model->record(hex);
            if (r.doorPicture) found[hex] = r.doorPicture;
            EXPECT_EQ(r.dirty, r.doorPicture ? 2 : 0) << "cell " << hex;
        }
        std::map<int32_t, uint16_t> expected;
        for (const Result& r : c.expected) expected[r.hex] = r.picture;
        EXPECT_EQ(found, expected);
        if (c.ownedCell >= 0) {
            EXPECT_EQ(view->doorOwner(c.ownedCell), c.hex);
        }
        // The same doors again change nothing.
        model->clearDirty();
        view->computeDoorPictures();
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex) EXPECT_EQ(model->record(hex).dirty, 0) << "cell " << hex;
    }
    EXPECT_EQ(view->doorOwner(-1), -1);
    EXPECT_EQ(view->doorOwner(81), -1);
}

TEST_F(TerrainViewTest, FewChangedCellsAreCopiedOneByOneManyAsOneBoard) {
    addPicture(kFloor, kFloorColour);
    build(kFloor);
    view->redrawTerrain(true);
    EXPECT_EQ(view->screenCopies(), 1);
    EXPECT_TRUE(view->mapDrawn());
    for (int32_t changed : {1, 9, 10, 81}) {
        for (int32_t hex = 0; hex < changed; ++hex) model->markHexDirty(hex * 8 % 81, hex % 2);
        view->redrawTerrain(false);
        EXPECT_EQ(view->screenCopies(), changed <= 9 ? changed : 1) << changed << " cells";
    }
    view->redrawTerrain(false);
    EXPECT_EQ(view->screenCopies(), 0);
    // Cells off the view are left alone.
    view->drawHex(-1);
    view->drawHex(81);
    view->showCell(-5);
    view->showCell(81);
    EXPECT_EQ(view->moveHex(81), nullptr);
    EXPECT_EQ(view->moveHex(-1), nullptr);
}

TEST_F(TerrainViewTest, AChangedCellReachesTheScreenOnlyWithTheRedraw) {
    addPicture(kFloor, kFloorColour);
    addPicture(5001, 0x884422);
    build(kFloor);
    view->redrawTerrain(true);
    EXPECT_EQ(cellPixel(0, 30, 30), kFloorColour);
    // The board's picture starts boardShift() pixels into the cells.
    EXPECT_EQ(pixel(kBoardLeft - 1, kBoardTop + 10), kBackground);
    EXPECT_EQ(pixel(kBoardLeft, kBoardTop), kFloorColour);

    model->setFloorIcon(80, 5001);
    EXPECT_EQ(cellPixel(80, 20, 20), kFloorColour);
    view->redrawTerrain(false);
    EXPECT_EQ(cellPixel(80, 20, 20), 0x884422u);
    EXPECT_EQ(view->screenCopies(), 1);

    // Exposure copies the lit picture back without drawing anything.
    fillScreen(kBackground);
    view->Draw(nullRect);
    EXPECT_EQ(cellPixel(80, 20, 20), 0x884422u);
    EXPECT_EQ(cellPixel(0, 30, 30), kFloorColour);
    const int32_t side = view->rect.Width();
    EXPECT_EQ(pixel(kBoardLeft + side, kBoardTop + 10), kBackground);
}

TEST_F(TerrainViewTest, TheLightingPreferenceDecidesWhetherCellsAreLitAndAChangeRedrawsAll) {
    addPicture(kFloor, kFloorColour);
    build(kFloor);
    // Cell 40 at half light, the rest at full; sample (2, 5) of it darker still.
    LightMap& lights = model->lights();
    ASSERT_TRUE(lights.valid());
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex) lights.setCellLevel(hex / 9, hex % 9, 255);
    lights.setCellLevel(4, 4, 128);
    const int32_t sampleRow = (4 + LightMap::kBorderCells) * 8 + 2, sampleColumn = (4 + LightMap::kBorderCells) * 8 + 5;
    lights.samples->levelAt(sampleRow, sampleColumn) = 40 << 8;
    const auto scaled = [&](uint32_t colour, uint32_t level) {
        return uint32_t(lights.scaled(uint8_t(colour >> 16), level)) << 16 |
               uint32_t(lights.scaled(uint8_t(colour >> 8), level)) << 8 | lights.scaled(uint8_t(colour), level);
    };

    view->redrawTerrain(true);
    EXPECT_EQ(cellPixel(40, 0, 0), kFloorColour);  // None: never lit

    g_Preferences.record.lighting = kLightingStatic;
    view->redrawTerrain(false);
    EXPECT_EQ(view->screenCopies(), 1);  // all 81 again, though none was dirty
    EXPECT_EQ(cellPixel(40, 0, 0), scaled(kFloorColour, 128));
    EXPECT_EQ(cellPixel(40, 63, 63), scaled(kFloorColour, 128));
    EXPECT_EQ(cellPixel(40, 5 * 8, 2 * 8 + 7), scaled(kFloorColour, 40));
    EXPECT_EQ(cellPixel(40, 5 * 8 - 1, 2 * 8), scaled(kFloorColour, 128));
    EXPECT_EQ(cellPixel(41, 0, 0), kFloorColour);

    // Relighting starts from the unlit drawing, not from the lit copy.
    model->markHexDirty(40, 0);
    view->redrawTerrain(false);
    EXPECT_EQ(view->screenCopies(), 1);
    EXPECT_EQ(cellPixel(40, 0, 0), scaled(kFloorColour, 128));

    view->redrawTerrain(false);
    EXPECT_EQ(view->screenCopies(), 0);
    g_Preferences.record.lighting = kLightingNone;
    view->redrawTerrain(false);
    EXPECT_EQ(cellPixel(40, 0, 0), kFloorColour);
}

TEST_F(TerrainViewTest, WallEdgesAreCutTowardsBlankFloorsAndTheViewsRim) {
    // The mask set of each side cuts the blank picture into its own band of
    // rows, so that the black bands tell which sides were cut.
    const char* const sides[] = {"MSKN", "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW"};
    addPicture(kFloor, kFloorColour);
    struct Case {
        const char* name;
        int32_t hex;
        uint16_t wall;
        int32_t blankNeighbour;  // a neighbour on the blank floor, -1 none
        std::vector<int> cut;    // directions 0 N .. 7 NW
    };
    const Case cases[] = {
        {"inner cell", 40, 0x1401, 41, {2}},
        {"top-left corner", 0, 0x1401, -1, {0, 1, 5, 6, 7}},
        {"north-west left out for low byte 38", 5, 0x1426, -1, {0, 1}},
        {"walls of low byte 113 have no edges", 8, 0x1471, -1, {}},
    };
    const uint16_t wallBase = 0x1400;
    for (const Case& c : cases) {
        addPicture(c.wall, 0, kPictureSide);  // see-through: only the cuts show
        for (int32_t k = 0; k < 8; ++k) data24.AddItem(sides[k], uint16_t(15649 + c.wall - wallBase), bandMask(k));
    }
    build(kFloor);
    for (const Case& c : cases) {
        model->setWallIcon(c.hex, c.wall);
        model->setWallBase(c.hex, wallBase);
        if (c.blankNeighbour >= 0) model->setFloorIcon(c.blankNeighbour, kBlankPicture);
    }
    view->redrawTerrain(true);
    for (const Case& c : cases) {
        std::vector<int> cut;
        for (int32_t k = 0; k < 8; ++k)
            if (litPixel(c.hex, 40, 4 * k + 1) == 0) cut.push_back(k);
        EXPECT_EQ(cut, c.cut) << c.name;
    }
}

TEST_F(TerrainViewTest, AFloorSplitByAWallBlendsIntoTheFirstNeighbourWithAnotherEdge) {
    // Floor n has the edge picture n + 100. Wall low byte 153 splits north
    // and south; the floor is drawn through the mask of the side away from
    // the neighbour whose edge lies under it.
    floorEdges = [](uint16_t floor) { return uint16_t(floor + 100); };
    constexpr uint16_t kOwn = 5401, kNorth = 5402, kSouth = 5403;
    constexpr uint16_t kWall = 0x1499;
    constexpr uint16_t kMask = 15616 + 0x99;
    const uint32_t own = 0x4444AA, northEdge = 0xAA4444, southEdge = 0x44AA44;
    addPicture(kFloor, kFloorColour);
    addPicture(kFloor + 100, kFloorColour);
    addPicture(kOwn, own);
    for (uint16_t floor : {kNorth, kSouth}) addPicture(floor, 0x777777);
    addPicture(kNorth + 100, northEdge);
    addPicture(kSouth + 100, southEdge);
    addPicture(kWall, 0, kPictureSide);
    Bytes top, bottom;
    for (int32_t half : {0, 1}) {
        Bytes rows;
        for (int32_t y = 0; y < kPictureSide; ++y)
            for (int32_t x = 0; x < kPictureSide; ++x) {
                const uint32_t c = (y >= 32) == (half == 1) ? 0xFFFFFF : kSeeThrough;
                rows.insert(rows.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            }
        Bytes item = datamaker::encodeImageBlock(kPictureSide, kPictureSide, 24, rows.data());
        item.insert(item.begin(), 2, 0);
        (half ? bottom : top) = std::move(item);
    }
    data24.AddItem("MSKN", kMask, top);
    data24.AddItem("MSKS", kMask, bottom);
    build(kFloor);
    struct Case {
        int32_t hex;
        uint16_t north, south;
        uint32_t upper, lower;
    };
    const Case cases[] = {
        {20, kNorth, kSouth, northEdge, own},
        {40, kOwn, kSouth, own, southEdge},
        {60, kOwn, kOwn, own, own},
    };
    for (const Case& c : cases) {
        model->setFloorIcon(c.hex, kOwn);
        model->setWallIcon(c.hex, kWall);
        model->setFloorIcon(c.hex - 9, c.north);
        model->setFloorIcon(c.hex + 9, c.south);
    }
    view->redrawTerrain(true);
    for (const Case& c : cases) {
        EXPECT_EQ(cellPixel(c.hex, 30, 10), c.upper) << "cell " << c.hex;
        EXPECT_EQ(cellPixel(c.hex, 30, 50), c.lower) << "cell " << c.hex;
    }
}

TEST_F(TerrainViewTest, FortyEightPixelTilesScaleTheBoardTheCellsAndTheLight) {
    tile = 48;
    addPicture(kFloor, kFloorColour);
    addPicture(5001, 0x884422);
    addPicture(5002, 0x2288CC, 32);  // a see-through left half
    build(kFloor);
    EXPECT_EQ(view->rect.Width(), 9 * 48 - 2 - 24);
    EXPECT_EQ(view->boardShift(), 13);
    model->setFloorIcon(41, 5001);
    model->setLayerGIcon(41, 5002);
    LightMap& lights = model->lights();
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex) lights.setCellLevel(hex / 9, hex % 9, 255);
    lights.samples->levelAt((4 + LightMap::kBorderCells) * 8 + 1, (5 + LightMap::kBorderCells) * 8 + 1) = 0;
    g_Preferences.record.lighting = kLightingStatic;
    view->redrawTerrain(true);

    // 64-pixel pictures are reduced to the cell: 5001 ends at the cell's
    // edge and the right half of 5002 starts at column 24.
    EXPECT_EQ(cellPixel(40, 47, 47), kFloorColour);
    EXPECT_EQ(cellPixel(41, 0, 0), 0x884422u);
    EXPECT_EQ(cellPixel(41, 23, 30), 0x884422u);
    EXPECT_EQ(cellPixel(41, 24, 30), 0x2288CCu);
    EXPECT_EQ(cellPixel(41, 47, 47), 0x2288CCu);
    EXPECT_EQ(cellPixel(42, 0, 0), kFloorColour);
    // One light sample covers 6 x 6 pixels.
    EXPECT_EQ(cellPixel(41, 6, 6), 0u);
    EXPECT_EQ(cellPixel(41, 11, 11), 0u);
    EXPECT_EQ(cellPixel(41, 5, 6), 0x884422u);
    EXPECT_EQ(cellPixel(41, 12, 11), 0x884422u);
}

// Every layer of every cell, with walls cut towards the rim, drawn from the
// pictures' runs and lit eight bytes at a time, against the same drawn by
// the key-colour test pixel by pixel and lit byte by byte through the light
// map's table: at both tile sizes, at light levels from dark to brightened.
class PlainDrawingTest : public TerrainViewTest {
protected:
    void checkEveryLayerAndLightLevel();
};

void PlainDrawingTest::checkEveryLayerAndLightLevel() {
    {
        // Shapes of every kind: a disc, stripes, noise, a ring; each layer its own colours.
        const auto shape = [](int32_t n) {
            return [n](int32_t x, int32_t y) -> uint32_t {
                const int32_t dx = x - 32 + n, dy = y - 30;
                const uint32_t colour = colourNumber(n) + uint32_t(x + 7 * y);
                switch (n % 4) {
                    case 0:
                        return dx * dx + dy * dy < 200 + 40 * n ? colour : kSeeThrough;
                    case 1:
                        return (x / (n % 5 + 1) + y) % 3 ? colour : kSeeThrough;
                    case 2:
                        return (uint32_t(x * 2654435761u ^ y * 40503u) >> 7) % 3 ? colour : kSeeThrough;
                    default:
                        return dx * dx + dy * dy > 300 && dx * dx + dy * dy < 700 ? colour : kSeeThrough;
                }
            };
        };
        addPicture(kFloor, kFloorColour);
        for (int32_t n = 0; n < 12; ++n) {
            Bytes item = shapedPicture24(shape(n));
            descrambleIconItem(item.data(), uint32_t(item.size()), uint16_t(5600 + n));
            data24.AddItem("HV64", uint16_t(5600 + n), std::move(item));
        }
        game.AddItem("DOBS", 3000, shapedPicture24(shape(12)));
        const char* const sides[] = {"MSKN", "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW"};
        constexpr uint16_t kWall = 0x1401, kWallBase = 0x1400;
        for (int32_t k = 0; k < 8; ++k) data24.AddItem(sides[k], uint16_t(15649 + kWall - kWallBase), bandMask(k));
        build(kFloor);

        MapViewModel& m = *model;
        std::vector<MapCreature> creatures(kMapViewHexes);
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex) {
            const auto picture = [&](int32_t layer) { return uint16_t(5600 + (hex + layer) % 12); };
            m.setSecondLayerIcon(hex, picture(0));
            m.setWallIcon(hex, kWall);
            m.setWallBase(hex, kWallBase);
            m.setObjectTileIcon(hex, picture(1));
            m.setFxIcon(hex, picture(2));
            m.setLayerAIcon(hex, picture(3));
            m.setLayerGIcon(hex, picture(4));
            m.addObjectToHex(hex, picture(5));
            creatures[size_t(hex)] = MapCreature{picture(6), uint8_t(hex % 5 == 0 ? 0x10 : 0), 0};
            m.addCreatureToHex(hex, &creatures[size_t(hex)]);
            if (hex % 3 == 0) m.setHexTargetMark(hex, 1);
            m.setLayerVIcon(hex, picture(7));
        }
        m.setFloorIcon(30, kBlankPicture);  // its neighbours' walls are cut towards it
        player.playerPicture = 5602;
        player.statusFrame = 0;
        player.effectFlags = 0;

        // Every cell its own level, and a few samples at the edges of the range.
        LightMap& lights = m.lights();
        const uint32_t levels[] = {0, 1, 40, 128, 200, 254, 255, 256, 300, 511};
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex)
            lights.setCellLevel(hex / 9, hex % 9, levels[size_t(hex) % std::size(levels)]);
        for (int32_t i = 0; i < 8; ++i)
            lights.samples->levelAt((4 + LightMap::kBorderCells) * 8 + i, (4 + LightMap::kBorderCells) * 8 + i) =
                int32_t(levels[size_t(i)] << 8);

        for (const uint8_t mode : {kLightingStatic, kLightingDynamicHigh, kLightingNone}) {
            SCOPED_TRACE("lighting " + std::to_string(mode));
            g_Preferences.record.lighting = mode;
            view->redrawTerrain(true);
            const int32_t board = 9 * tile;
            std::vector<uint32_t> drawn, lit;
            for (int32_t y = 0; y < board; ++y)
                for (int32_t x = 0; x < board; ++x) {
                    drawn.push_back(gwgxPortGetPixel(view->drawPort(), x, y));
                    lit.push_back(gwgxPortGetPixel(view->litPort(), x, y));
                }
            // The plain way: no runs, and the table byte by byte.
            for (int32_t i = 0; i < IconCache::kEntries; ++i) gwgxClearImageRuns(iconCache()->entry(i).runs);
            view->redrawTerrain(true);
            std::vector<uint32_t> plain, plainLit;
            for (int32_t y = 0; y < board; ++y)
                for (int32_t x = 0; x < board; ++x) {
                    const uint32_t colour = gwgxPortGetPixel(view->drawPort(), x, y);
                    plain.push_back(colour);
                    const std::optional<CellLightLevels> cell = lights.cellLevels(y / tile, x / tile, mode);
                    if (!cell) {
                        plainLit.push_back(colour);
                        continue;
                    }
                    const uint32_t level = (*cell)[size_t((y % tile) / (tile / 8) * 8 + (x % tile) / (tile / 8))];
                    plainLit.push_back(uint32_t(lights.scaled(uint8_t(colour >> 16), level)) << 16 |
                                       uint32_t(lights.scaled(uint8_t(colour >> 8), level)) << 8 |
                                       lights.scaled(uint8_t(colour), level));
                }
            EXPECT_EQ(drawn, plain);
            EXPECT_EQ(lit, plainLit);
            // The runs come back with the pictures' next loading.
            iconCache()->empty();
        }
    }
}

TEST_F(PlainDrawingTest, EveryLayerAndLightLevelMatchesThePlainDrawingOnSixtyFourPixelTiles) {
    checkEveryLayerAndLightLevel();
}

TEST_F(PlainDrawingTest, EveryLayerAndLightLevelMatchesThePlainDrawingOnFortyEightPixelTiles) {
    tile = 48;
    checkEveryLayerAndLightLevel();
}

}  // namespace
