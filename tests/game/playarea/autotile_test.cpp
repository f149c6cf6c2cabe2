/*
 * Checks how a 9 by 9 view, held in an 11 by 11 grid with a one-cell border, turns neighbouring
 * tiles into pictures. The tests follow the steps of the calculation: a cell's eight neighbours
 * form a mask, the mask reduces to a blob offset, and for walls the offset becomes a piece that
 * blank floors may change. The compose tests then run whole grids through a recording setter. They
 * also hold the grid's changed flag to its contract: edits raise it, and composing with a setter
 * clears it.
 */
#include "game/playarea/autotile.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace {

// Places a tile at grid (row, column), rows and columns 0..10.
void place(AutotileGrid& grid, int32_t row, int32_t column, uint16_t tile, uint8_t present = 1) {
    // A row or column outside 0..10 becomes cell -1, which setAutotileCell ignores, so a bad
    // position places nothing.
    setAutotileCell(grid, autotileCell(row, column), tile, present);
}

// Grid row and column of view cell (row, column).
void placeInView(AutotileGrid& grid, int32_t row, int32_t column, uint16_t tile, uint8_t present = 1) {
    // The border shifts view positions by one: view (4, 4), hex 40, is grid (5, 5), cell 5 * 11 +
    // 5 = 60.
    place(grid, row + 1, column + 1, tile, present);
}

// Fills the eight grid neighbours of grid (row, column).
void surround(AutotileGrid& grid, int32_t row, int32_t column, uint16_t tile) {
    // The centre is left as it was. Around grid (1, 1), which is hex 0, this also fills border
    // cells in row 0 and column 0.
    for (int32_t dr = -1; dr <= 1; ++dr)
        for (int32_t dc = -1; dc <= 1; ++dc)
            if (dr != 0 || dc != 0) place(grid, row + dr, column + dc, tile);
}

// What the setter received, one picture per view cell.
struct Composed {
    std::vector<std::pair<int32_t, uint16_t>> calls;
    // The setter keeps a pointer to this object, so the object must stay in place for as long as
    // the setter is used.
    AutotileSetter setter() {
        return [this](int32_t hex, uint16_t picture) { calls.emplace_back(hex, picture); };
    }
    // Returns the first picture recorded for the hex, so after a second compose it still gives the
    // result of the first. 0xDEAD marks a hex the setter never received.
    uint16_t at(int32_t hex) const {
        for (const auto& [h, picture] : calls)
            if (h == hex) return picture;
        return 0xDEAD;
    }
};

FloorBlankQuery blankFloors(std::set<int32_t> blank) {
    // The set moves into the query, which can then outlive the caller's argument.
    return [blank = std::move(blank)](int32_t hex) { return blank.count(hex) != 0; };
}

TEST(AutotileCells, ViewCellsMapIntoTheBorderedGrid) {
    struct Case {
        int32_t hex, cell;
    };
    // Cells 20 and 23 for hexes 8 and 9 show the jump over two border cells between view rows. The
    // extreme integers check that the range test comes before any arithmetic that could overflow.
    for (const Case& c : std::vector<Case>{{0, 12},
                                           {8, 20},
                                           {9, 23},
                                           {40, 60},
                                           {72, 100},
                                           {80, 108},
                                           {-1, -1},
                                           {81, -1},
                                           {INT_MIN, -1},
                                           {INT_MAX, -1}})
        EXPECT_EQ(autotileCellOfHex(c.hex), c.cell) << "hex " << c.hex;
    for (int32_t hex = 0; hex < 81; ++hex)
        EXPECT_EQ(autotileCellOfHex(hex), autotileCell(hex / 9 + 1, hex % 9 + 1)) << "hex " << hex;

    EXPECT_EQ(autotileCell(0, 0), 0);
    EXPECT_EQ(autotileCell(10, 10), 120);
    EXPECT_EQ(autotileCell(-1, 0), -1);
    EXPECT_EQ(autotileCell(0, -1), -1);
    EXPECT_EQ(autotileCell(11, 0), -1);
    EXPECT_EQ(autotileCell(0, 11), -1);
}

TEST(AutotileCells, SettingRaisesTheFlagOnlyOnChangeAndIgnoresCellsOutside) {
    AutotileGrid grid;
    // Lowered by hand before each step, since setting a cell can only raise the flag; otherwise an
    // earlier change would hide the result.
    grid.changed = 0;
    setAutotileCell(grid, 60, 0, 0);
    EXPECT_EQ(grid.changed, 0u) << "an unchanged cell";
    setAutotileCell(grid, 60, 500, 0);
    EXPECT_EQ(grid.changed, 1u) << "tile changed";
    grid.changed = 0;
    setAutotileCell(grid, 60, 500, 1);
    EXPECT_EQ(grid.changed, 1u) << "present changed";
    grid.changed = 0;
    setAutotileCell(grid, 60, 500, 1);
    EXPECT_EQ(grid.changed, 0u);

    // A copy taken beforehand shows that a rejected index is not redirected into some other cell.
    // 121 is the first index past the 11 * 11 grid.
    const AutotileGrid before = grid;
    for (int32_t cell : {-1, 121, 1000, INT_MIN, INT_MAX}) setAutotileCell(grid, cell, 7, 1);
    EXPECT_EQ(grid.changed, 0u);
    for (size_t i = 0; i < grid.cells.size(); ++i) EXPECT_EQ(grid.cells[i].tile, before.cells[i].tile) << i;

    clearAutotileGrid(grid);
    EXPECT_EQ(grid.changed, 1u);
    EXPECT_EQ(grid.cells[60].tile, 0);
    EXPECT_EQ(grid.cells[60].present, 0);
}

TEST(AutotileCells, StartUpStateIsEmptyAndChanged) {
    // Dirties the tiles of two grids and lowers the flag of the third, so the reset has both kinds
    // of state to restore.
    place(g_Autotile.walls, 3, 3, 9);
    place(g_Autotile.effects, 5, 5, 9);
    g_Autotile.objectTiles.changed = 0;
    resetAutotileState();
    for (const AutotileGrid* grid : {&g_Autotile.walls, &g_Autotile.objectTiles, &g_Autotile.effects}) {
        EXPECT_EQ(grid->changed, 1u);
        for (const AutotileCell& cell : grid->cells) EXPECT_EQ(cell.tile | cell.present, 0);
    }
}

// The mask bits are 1 NW, 2 N, 4 NE, 8 W, 16 E, 32 SW, 64 S and 128 SE. A corner counts only when
// both edges beside it are set: mask 6 (N and NE) gives 41, just as N alone does, while mask 11
// (NW, N and W) gives 33 instead of the 37 of N and W.
TEST(AutotileBlob, LoneCornersDoNotCount) {
    struct Case {
        uint8_t mask, offset;
    };
    const std::vector<Case> cases = {
        {0, 1},                 // alone
        {255, 47},              // surrounded
        {2, 41},                // N
        {2 | 4, 41},            // N and NE: NE without E is dropped
        {4, 1},                 // NE alone
        {1 | 4 | 32 | 128, 1},  // four corners, no edges
        {2 | 8, 37},            // N and W
        {1 | 2 | 8, 33},        // N, W and the NW corner between them
        {2 | 64, 43},           // N and S
        {8 | 16, 44},           // W and E
        {8 | 16 | 32 | 64 | 128, 15},
        {254, 2},                           // all but NW
        {255 & ~128, 4},                    // all but SE: 127
        {2 | 8 | 16 | 64, 14},              // four edges, no corners
        {2 | 8 | 16 | 64 | 1 | 4 | 32, 4},  // four edges, corners but SE
    };
    for (const Case& c : cases) EXPECT_EQ(autotileBlobOffset(c.mask), c.offset) << "mask " << int(c.mask);

    std::set<uint8_t> offsets;
    for (int32_t mask = 0; mask < 256; ++mask) offsets.insert(autotileBlobOffset(uint8_t(mask)));
    // Dropping lone corners leaves 47 shapes: 1 with no edge, 4 with one, 2 with opposite edges, 8
    // with adjacent edges, 16 with three and 16 with four. With the least at 1 and the greatest at
    // 47, no offset in between is unused.
    EXPECT_EQ(offsets.size(), 47u);
    EXPECT_EQ(*offsets.begin(), 1);
    EXPECT_EQ(*offsets.rbegin(), 47);
}

TEST(AutotileBlob, WallPiecesOfOffsets) {
    struct Case {
        int32_t offset, piece;
    };
    const std::vector<Case> cases = {
        {1, 0},   {2, 1},   {14, 1},  {45, 1},  {47, 1},  {15, 2}, {21, 2},  {22, 2},  {27, 2}, {16, 3},
        {23, 3},  {26, 3},  {28, 3},  {17, 4},  {19, 4},  {20, 4}, {29, 4},  {18, 5},  {24, 5}, {25, 5},
        {30, 5},  {31, 6},  {35, 6},  {32, 7},  {36, 7},  {33, 8}, {37, 8},  {34, 9},  {38, 9}, {39, 10},
        {40, 11}, {41, 12}, {42, 13}, {43, 14}, {44, 15}, {0, -1}, {48, -1}, {-5, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(wallPieceOfBlobOffset(c.offset), c.piece) << "offset " << c.offset;
}

// The floor mask uses its own bits: 1 N, 2 E, 4 S, 8 W. A side on the view's edge counts as blank
// without asking the query. Hex 76 is in the bottom row, which gives 4, and its blank W neighbour
// 75 adds 8, making 12.
TEST(AutotileFloor, MaskCountsViewEdgesAndBlankNeighbours) {
    struct Case {
        int32_t hex;
        std::set<int32_t> blank;
        uint8_t mask;
    };
    const std::vector<Case> cases = {
        {40, {}, 0},
        {40, {31}, 1},              // N
        {40, {41}, 2},              // E
        {40, {49}, 4},              // S
        {40, {39}, 8},              // W
        {40, {30, 32, 48, 50}, 0},  // diagonals do not count
        {40, {31, 41, 49, 39}, 15},
        {0, {}, 1 | 8},  // top-left corner
        {8, {}, 1 | 2},
        {80, {}, 2 | 4},
        {76, {75}, 4 | 8},
        {-1, {}, 0},
        {81, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> asked;
        const FloorBlankQuery blank = blankFloors(c.blank);
        // Wraps the query to record each hex asked about, since a caller's query may index an
        // array of 81 floors and must not be handed a position outside the view.
        const FloorBlankQuery query = [&](int32_t hex) {
            asked.push_back(hex);
            return blank(hex);
        };
        EXPECT_EQ(autotileFloorMask(c.hex, query), c.mask) << "hex " << c.hex;
        for (int32_t hex : asked) EXPECT_TRUE(hex >= 0 && hex < 81) << "asked about " << hex;
    }
    // A null query means no floor is blank, so only the view's edges count.
    EXPECT_EQ(autotileFloorMask(0, nullptr), 1 | 8);
    EXPECT_EQ(autotileFloorMask(40, nullptr), 0);
}

// Blank floor beside a wall makes it look open on that side. Piece 1 with floor mask 5 (N and S)
// becomes 15, the piece for W and E neighbours; mask 10 becomes 14, the one for N and S. Some
// masks leave the piece alone, such as 15 on piece 1, and pieces outside 1..5 pass through
// unchanged.
TEST(AutotileFloor, PiecesOneToFiveFollowTheFloor) {
    struct Case {
        int32_t piece;
        uint8_t floorMask;
        int32_t result;
    };
    const std::vector<Case> cases = {
        {1, 0, 1}, {1, 15, 1}, {1, 1, 2},  {1, 5, 15},  {1, 10, 14},  {2, 3, 7},  {2, 8, 6},
        {3, 1, 7}, {3, 4, 8},  {3, 9, 14}, {4, 1, 15},  {4, 8, 9},    {5, 2, 14}, {5, 12, 9},
        {5, 5, 5}, {0, 15, 0}, {6, 0, 6},  {12, 3, 12}, {15, 15, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wallPieceForFloor(c.piece, c.floorMask), c.result)
            << "piece " << c.piece << " floor " << int(c.floorMask);
}

class AutotileCompose : public ::testing::Test {
protected:
    AutotileGrid grid;
    Composed out;
};

TEST_F(AutotileCompose, ObjectTilesPickTheirBlobVariant) {
    placeInView(grid, 4, 4, 1000);  // hex 40, alone
    placeInView(grid, 1, 1, 2000);  // hex 10, surrounded
    // surround takes grid positions, so (2, 2) here is the same cell as view (1, 1) above.
    surround(grid, 2, 2, 50);
    placeInView(grid, 7, 1, 0);       // hex 64: present with no tile of its own
    placeInView(grid, 7, 4, 700, 0);  // hex 67: placed but not present
    placeInView(grid, 7, 7, 0xFFFF);  // hex 70: alone, sum wraps

    composeAutotile(grid, out.setter());
    ASSERT_EQ(out.calls.size(), 81u);
    // The setter is called once for each view cell, in hex order, empty cells included.
    for (int32_t hex = 0; hex < 81; ++hex) EXPECT_EQ(out.calls[size_t(hex)].first, hex);
    EXPECT_EQ(grid.changed, 0u);
    EXPECT_EQ(out.at(40), 1001);
    EXPECT_EQ(out.at(10), 2047);
    // Hex 0 has tile 50 and three neighbours, 16 + 64 + 128 = 208, which gives offset 31 and
    // picture 81.
    EXPECT_EQ(out.at(0), 50 + 31) << "E, S and SE";
    // A present cell with tile 0 gets 47 although nothing surrounds it; the offset of a lone tile
    // would be 1.
    EXPECT_EQ(out.at(64), 47);
    // A cell that is not present passes its tile on with no offset added.
    EXPECT_EQ(out.at(67), 700);
    // 0xFFFF plus offset 1 wraps to 0 in sixteen bits.
    EXPECT_EQ(out.at(70), 0);
    EXPECT_EQ(out.at(44), 0);
}

TEST_F(AutotileCompose, NeighboursCountByTileNotPresence) {
    placeInView(grid, 4, 4, 1000);
    placeInView(grid, 3, 4, 600, 0);  // N: a tile but not present, still counts
    placeInView(grid, 3, 5, 600);     // NE: without E it does not count
    composeAutotile(grid, out.setter());
    EXPECT_EQ(out.at(40), 1000 + 41);
}

TEST_F(AutotileCompose, BorderCellsShapeTheViewEdge) {
    placeInView(grid, 0, 0, 100);  // hex 0
    // Grid row 0 is never drawn, yet its tile changes hex 0 from offset 1 to 41.
    place(grid, 0, 1, 9);          // its N, on the border
    composeAutotile(grid, out.setter());
    EXPECT_EQ(out.at(0), 100 + 41);
}

TEST_F(AutotileCompose, UnchangedGridIsNotComposedAgain) {
    placeInView(grid, 4, 4, 1000);
    composeAutotile(grid, out.setter());
    ASSERT_EQ(out.calls.size(), 81u);

    placeInView(grid, 4, 4, 1000);  // same value: no change
    composeAutotile(grid, out.setter());
    EXPECT_EQ(out.calls.size(), 81u);

    placeInView(grid, 4, 5, 1000);
    composeAutotile(grid, out.setter());
    ASSERT_EQ(out.calls.size(), 162u);
    // Reads the second pass by position, because at(40) would return the picture of the first. The
    // new E neighbour turns offset 1 into 42.
    EXPECT_EQ(out.calls[81 + 40].second, 1000 + 42);

    // Without a setter nothing is lost: the grid waits for the next redraw.
    placeInView(grid, 4, 5, 0);
    composeAutotile(grid, nullptr);
    EXPECT_EQ(grid.changed, 1u);
}

// The picture is the wall's tile plus its piece. A surrounded wall starts as piece 1; blank floor
// to the N makes it 2, and to the N and E makes it 7. With only W and E neighbours the piece is
// already 15, outside the range the floor can change, so blank floors at 31 and 49 have no effect.
TEST_F(AutotileCompose, WallsChoosePiecesByNeighboursAndFloor) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> neighbours;  // view (row, column) offsets from (4, 4)
        std::set<int32_t> blankFloors;
        uint16_t picture;
    };
    const std::vector<Case> cases = {
        {"alone", {}, {}, 3000},
        {"surrounded, no blank floor: offset 14",
         {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
         {},
         3001},
        {"surrounded, blank floor to the N: offset 15",
         {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
         {31},
         3002},
        {"surrounded, blank floor N and E: offset 32",
         {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}},
         {31, 41},
         3007},
        {"W, E and all below, blank floor S: offset 44", {{0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}, {49}, 3015},
        {"W, E and all below: piece 2 kept", {{0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}, {}, 3002},
        {"W and E: the floor is not looked at", {{0, -1}, {0, 1}}, {31, 49}, 3015},
        {"N and S", {{-1, 0}, {1, 0}}, {}, 3014},
        {"E only", {{0, 1}}, {41}, 3013},
        {"NE corner alone", {{-1, 1}}, {}, 3000},
    };
    for (const Case& c : cases) {
        AutotileGrid walls;
        placeInView(walls, 4, 4, 3000);
        // The neighbours carry another tile, 3100, to show that a different tile still joins.
        for (const auto& [dr, dc] : c.neighbours) placeInView(walls, 4 + dr, 4 + dc, 3100);
        Composed composed;
        const FloorBlankQuery floors = blankFloors(c.blankFloors);
        composeWalls(walls, floors, composed.setter());
        EXPECT_EQ(composed.at(40), c.picture) << c.name;
        // wallPieceAt takes grid positions, so (5, 5) is hex 40; it must agree with the composed
        // picture even after the flag has been cleared.
        EXPECT_EQ(wallPieceAt(walls, 5, 5, floors), c.picture - 3000) << c.name;
        EXPECT_EQ(walls.changed, 0u) << c.name;
    }
}

TEST_F(AutotileCompose, WallOnTheViewEdgeSeesTheEdgeAsBlankFloor) {
    surround(grid, 1, 1, 3100);  // around hex 0, border cells included
    placeInView(grid, 0, 0, 3000);
    // No floor is reported blank, so whatever alters the piece here comes from the view's edges
    // alone.
    const FloorBlankQuery noBlank = blankFloors({});
    composeWalls(grid, noBlank, out.setter());
    // Surrounded (offset 47, piece 1); the view's edges make floor mask N + W (9): offset 31, piece 6.
    EXPECT_EQ(out.at(0), 3006);
    EXPECT_EQ(wallPieceAt(grid, 1, 1, noBlank), 6);
}

TEST_F(AutotileCompose, WallPieceAtRejectsCellsOutsideOrAbsent) {
    place(grid, 0, 0, 3000);           // border corner, alone
    place(grid, 10, 5, 3000);          // bottom border
    place(grid, 10, 6, 3000);          // its E neighbour
    placeInView(grid, 4, 4, 3000, 0);  // a tile, not present
    const FloorBlankQuery noBlank = blankFloors({});
    struct Case {
        int32_t row, column, piece;
    };
    // Piece 0 is a real answer, a wall standing alone, so a cell with no wall must give -1
    // instead. Cell (5, 5) has a tile but is not present, and (3, 3) is empty; both are rejected
    // like positions outside the grid.
    for (const Case& c : std::vector<Case>{{0, 0, 0},
                                           {10, 5, 13},  // E only; border cells have no floor step
                                           {5, 5, -1},
                                           {3, 3, -1},
                                           {-1, 0, -1},
                                           {0, -1, -1},
                                           {11, 0, -1},
                                           {0, 11, -1},
                                           {INT_MIN, INT_MAX, -1}})
        EXPECT_EQ(wallPieceAt(grid, c.row, c.column, noBlank), c.piece) << c.row << "," << c.column;

    // The limits differ by function: the neighbour mask takes a grid cell, with 121 the first one
    // outside, while the picture functions take a view hex, with 81 the first one outside.
    EXPECT_EQ(autotileNeighbourMask(grid, -1), 0);
    EXPECT_EQ(autotileNeighbourMask(grid, 121), 0);
    EXPECT_EQ(autotilePictureAt(grid, -1), 0);
    EXPECT_EQ(autotilePictureAt(grid, 81), 0);
    EXPECT_EQ(wallPictureAt(grid, 81, 0), 0);
}

TEST_F(AutotileCompose, GlobalWallGridComposesOnce) {
    // The overloads without a grid argument work on g_Autotile.walls, which outlives the test, so
    // it is reset before and after use.
    resetAutotileState();
    setAutotileCell(g_Autotile.walls, autotileCellOfHex(40), 3000, 1);
    composeWalls(blankFloors({}), out.setter());
    EXPECT_EQ(out.at(40), 3000);
    EXPECT_EQ(wallPieceAt(5, 5, nullptr), 0);
    composeWalls(blankFloors({}), out.setter());
    // Still 81 calls: the first compose cleared the flag, so the second sends nothing.
    EXPECT_EQ(out.calls.size(), 81u);
    resetAutotileState();
}

}  // namespace
