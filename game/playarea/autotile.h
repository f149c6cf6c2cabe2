#pragma once
// Auto-tiling: the server sends one base picture per cell for walls, object
// tiles and effects; the client picks the variant of each that joins its
// neighbours. The grids are 11 x 11 (the 9 x 9 view plus a one-cell border
// the server may also fill) so that edge cells of the view see their outer
// neighbours. Nothing here draws: composition hands each view cell's picture
// to a setter of the map view.
#include <array>
#include <cstdint>
#include <functional>

constexpr int32_t kAutotileSide = 11;
constexpr int32_t kAutotileCells = kAutotileSide * kAutotileSide;  // 121

struct AutotileCell {
    uint16_t tile = 0;    // the server's base picture, 0 none
    uint8_t present = 0;  // non-zero when the server placed something here
    uint8_t spare = 0;
};

struct AutotileGrid {
    uint32_t changed = 1;  // composed again at the next redraw when set
    std::array<AutotileCell, kAutotileCells> cells{};
};

// The three grids the server fills: walls ('W'/'w'), object tiles ('I'/'i')
// and effects ('X'/'x').
struct AutotileState {
    AutotileGrid walls;
    AutotileGrid objectTiles;
    AutotileGrid effects;
};
extern AutotileState g_Autotile;
// Start-up state: all three grids empty and marked changed.
void resetAutotileState();

// Hands the composed picture of view cell `hex` (0..80) to the map view.
using AutotileSetter = std::function<void(int32_t hex, uint16_t picture)>;
// Whether the floor of view cell `hex` (0..80) is the blank picture.
using FloorBlankQuery = std::function<bool(int32_t hex)>;

// Grid cell number of grid (row, column), -1 when either is outside 0..10.
int32_t autotileCell(int32_t row, int32_t column);
// Grid cell of view cell `hex`: hex + 2 * (hex / 9) + 12; -1 outside 0..80.
int32_t autotileCellOfHex(int32_t hex);

// Stores tile and present; raises the changed flag only when either differs.
// Cells outside 0..120 are ignored.
void setAutotileCell(AutotileGrid& grid, int32_t cell, uint16_t tile, uint8_t present);
// Both zero every cell and raise the changed flag.
void resetAutotileGrid(AutotileGrid& grid);
void clearAutotileGrid(AutotileGrid& grid);
// The map's clear: all three grids of g_Autotile.
void clearAutotileGrids();

// Eight neighbour bits in row-major order: 1 NW, 2 N, 4 NE, 8 W, 16 E,
// 32 SW, 64 S, 128 SE. A neighbour counts when its tile is non-zero; one
// beyond the 11 x 11 border never counts. A cell whose own tile is 0 gets 255.
// Cells outside 0..120 give 0.
uint8_t autotileNeighbourMask(const AutotileGrid& grid, int32_t cell);
// The blob variant 1..47 of a mask; corners count only with both edges beside them.
uint8_t autotileBlobOffset(uint8_t mask);
// The wall piece 0..15 of a blob offset 1..47; -1 for any other offset.
int32_t wallPieceOfBlobOffset(int32_t offset);
// Four bits of blank floor around view cell `hex`: 1 N, 2 E, 4 S, 8 W; a side
// on the view's edge counts as blank. A missing query counts no floor as blank.
// 0 for cells outside 0..80.
uint8_t autotileFloorMask(int32_t hex, const FloorBlankQuery& floorIsBlank);
// Pieces 1..5 are refined by the floors around the cell; other pieces are kept.
int32_t wallPieceForFloor(int32_t piece, uint8_t floorMask);

// The picture of one view cell of an object or effect grid: the tile itself
// when the cell is not present, otherwise tile + its blob offset (16-bit sum).
// 0 for cells outside 0..80.
uint16_t autotilePictureAt(const AutotileGrid& grid, int32_t hex);
// The same for the wall grid, with the wall pieces and the floor mask.
uint16_t wallPictureAt(const AutotileGrid& grid, int32_t hex, uint8_t floorMask);

// When the grid changed, hands all 81 view cells to the setter and clears
// the flag. Without a setter nothing happens and the flag stays set.
void composeAutotile(AutotileGrid& grid, const AutotileSetter& setter);
// The same with the wall rule (g_Autotile.walls unless a grid is given).
void composeWalls(AutotileGrid& grid, const FloorBlankQuery& floorIsBlank, const AutotileSetter& setWallIcon);
void composeWalls(const FloorBlankQuery& floorIsBlank, const AutotileSetter& setWallIcon);

// The wall piece of grid (row, column) of g_Autotile.walls, -1 when the cell
// is outside the grid or not present. View cells include the floor step, so
// the piece matches the composed wall picture; border cells have no floors
// of their own and keep the piece of their neighbour mask.
int32_t wallPieceAt(int32_t row, int32_t column, const FloorBlankQuery& floorIsBlank);
int32_t wallPieceAt(const AutotileGrid& grid, int32_t row, int32_t column, const FloorBlankQuery& floorIsBlank);
