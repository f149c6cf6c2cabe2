/*
 * Turns base tiles into pictures that join their neighbours. A cell's eight neighbours become a
 * mask, the mask becomes one of 47 blob offsets, and the offset is added to the tile; walls fold
 * the offset further into 16 pieces and adjust pieces 1..5 to the blank floors around the cell.
 * Composition covers the whole view, but only while a grid's changed flag is up: storing a
 * different cell or a reset raises it, composing lowers it. View cells and grid cells are numbered
 * differently, so a view cell's number is converted before the grid is read.
 */
#include "game/playarea/autotile.h"

AutotileState g_Autotile;

namespace {

// The map view's 9 x 9 cells, numbered row * 9 + column.
constexpr int32_t kViewSide = 9;
constexpr int32_t kViewCells = kViewSide * kViewSide;

constexpr uint8_t kNW = 1, kN = 2, kNE = 4, kW = 8, kE = 16, kSW = 32, kS = 64, kSE = 128;

// The 47 masks that remain once corners without both edges are dropped, in
// the order of their blob offsets 1..47.
constexpr std::array<uint8_t, 47> kBlobMasks = {
    0,  254, 251, 127, 223, 250, 123, 95,  222, 218, 122, 91, 94, 90, 248, 107, 31, 214, 30, 27, 120, 216, 106, 210,
    86, 75,  88,  74,  26,  82,  208, 104, 11,  22,  80,  72, 10, 18, 64,  8,   2,  16,  66, 24, 126, 219, 255,
};

// A corner joins only when both edges beside it join; otherwise the tile
// would show a notch that no edge leads to.
constexpr uint8_t dropLoneCorners(uint8_t mask) {
    // Mask 3 (NW and N), for example, lacks W, so it loses its NW bit and becomes 2.
    uint8_t kept = mask;
    if ((mask & (kN | kW)) != (kN | kW)) kept &= uint8_t(~kNW);
    if ((mask & (kN | kE)) != (kN | kE)) kept &= uint8_t(~kNE);
    if ((mask & (kS | kW)) != (kS | kW)) kept &= uint8_t(~kSW);
    if ((mask & (kS | kE)) != (kS | kE)) kept &= uint8_t(~kSE);
    return kept;
}

// 0 marks a mask that reduced to none of the 47; the checks below rule it out.
constexpr std::array<uint8_t, 256> makeBlobTable() {
    std::array<uint8_t, 256> table{};
    // Masks that differ only in lone corners share an offset: 2 and 3 both reduce to 2, which
    // stands at index 40 of kBlobMasks and so gets offset 41. The search runs on after a hit, so
    // the later of two equal masks would win.
    for (int32_t mask = 0; mask < 256; ++mask) {
        const uint8_t reduced = dropLoneCorners(uint8_t(mask));
        for (size_t i = 0; i < kBlobMasks.size(); ++i)
            if (kBlobMasks[i] == reduced) table[size_t(mask)] = uint8_t(i + 1);
    }
    return table;
}
constexpr std::array<uint8_t, 256> kBlobTable = makeBlobTable();

constexpr bool everyMaskHasAnOffset() {
    for (uint8_t offset : kBlobTable)
        if (offset == 0) return false;
    // Each listed mask must lead back to its own offset. A duplicate fails because the later entry
    // has overwritten the earlier one's offset, and a mask with a lone corner fails because the
    // table holds the offset of its reduced form.
    for (size_t i = 0; i < kBlobMasks.size(); ++i)
        if (kBlobTable[kBlobMasks[i]] != i + 1) return false;
    return true;
}
static_assert(everyMaskHasAnOffset(), "the 47 blob masks must be distinct and cover every reduced mask");

// Index 0 is unused: blob offsets start at 1.
constexpr std::array<int8_t, 48> kWallPieceOfOffset = {
    -1,                                                 // unused
    0,                                                  // 1: alone
    1,  1,  1,  1,  1,  1,  1, 1, 1, 1, 1, 1, 1,        // 2..14
    2,                                                  // 15
    3,  4,  5,  4,  4,  2,  2, 3, 5, 5, 3, 2, 3, 4, 5,  // 16..30
    6,  7,  8,  9,  6,  7,  8, 9,                       // 31..38
    10, 11, 12, 13, 14, 15,                             // 39..44
    1,  1,  1,                                          // 45..47
};

// Blob offsets for wall pieces 1..5, by the cell's floor mask.
constexpr uint8_t kFloorWallOffsets[5][16] = {
    {14, 15, 16, 32, 17, 44, 33, 44, 18, 31, 43, 43, 34, 44, 43, 14},
    {15, 15, 32, 32, 44, 44, 44, 44, 31, 31, 15, 15, 44, 44, 44, 15},
    {16, 32, 16, 32, 33, 16, 33, 16, 43, 43, 43, 43, 43, 43, 43, 16},
    {17, 44, 33, 44, 17, 44, 33, 44, 34, 44, 17, 44, 34, 44, 17, 17},
    {18, 31, 43, 43, 34, 18, 43, 43, 18, 31, 43, 43, 34, 18, 43, 18},
};

bool tileAt(const AutotileGrid& grid, int32_t row, int32_t column) {
    const int32_t cell = autotileCell(row, column);
    return cell >= 0 && grid.cells[size_t(cell)].tile != 0;
}

// The piece from the neighbours alone, before the floors are looked at.
int32_t maskWallPiece(const AutotileGrid& grid, int32_t cell) {
    return kWallPieceOfOffset[autotileBlobOffset(autotileNeighbourMask(grid, cell))];
}

}  // namespace

void resetAutotileState() {
    resetAutotileGrid(g_Autotile.walls);
    resetAutotileGrid(g_Autotile.objectTiles);
    resetAutotileGrid(g_Autotile.effects);
}

int32_t autotileCell(int32_t row, int32_t column) {
    // Row and column are tested apart: row 0, column 11 would otherwise pass as cell 11, the start
    // of row 1.
    if (row < 0 || row >= kAutotileSide || column < 0 || column >= kAutotileSide) return -1;
    return row * kAutotileSide + column;
}

int32_t autotileCellOfHex(int32_t hex) {
    if (hex < 0 || hex >= kViewCells) return -1;
    // The 12 skips the border row of 11 cells and the first border column; each further view row
    // skips two more border cells. Hex 0 gives 12, hex 9 gives 23 and the middle hex 40 gives 40 +
    // 8 + 12 = 60.
    return hex + 2 * (hex / kViewSide) + 12;
}

void setAutotileCell(AutotileGrid& grid, int32_t cell, uint16_t tile, uint8_t present) {
    if (cell < 0 || cell >= kAutotileCells) return;
    AutotileCell& target = grid.cells[size_t(cell)];
    if (target.tile == tile && target.present == present) return;
    target.tile = tile;
    target.present = present;
    grid.changed = 1;
}

void resetAutotileGrid(AutotileGrid& grid) {
    grid.cells.fill(AutotileCell{});
    grid.changed = 1;
}

void clearAutotileGrid(AutotileGrid& grid) { resetAutotileGrid(grid); }

void clearAutotileGrids() { resetAutotileState(); }

uint8_t autotileNeighbourMask(const AutotileGrid& grid, int32_t cell) {
    if (cell < 0 || cell >= kAutotileCells) return 0;
    if (grid.cells[size_t(cell)].tile == 0) return 255;
    const int32_t row = cell / kAutotileSide;
    const int32_t column = cell % kAutotileSide;
    uint8_t mask = 0;
    uint8_t bit = 1;
    for (int32_t dr = -1; dr <= 1; ++dr) {
        for (int32_t dc = -1; dc <= 1; ++dc) {
            // The centre is skipped before the shift, so it uses up no bit: W takes 8 and E the
            // next one, 16.
            if (dr == 0 && dc == 0) continue;
            if (tileAt(grid, row + dr, column + dc)) mask |= bit;
            bit = uint8_t(bit << 1);
        }
    }
    return mask;
}

uint8_t autotileBlobOffset(uint8_t mask) { return kBlobTable[mask]; }

int32_t wallPieceOfBlobOffset(int32_t offset) {
    if (offset < 1 || offset > 47) return -1;
    return kWallPieceOfOffset[size_t(offset)];
}

uint8_t autotileFloorMask(int32_t hex, const FloorBlankQuery& floorIsBlank) {
    if (hex < 0 || hex >= kViewCells) return 0;
    const int32_t row = hex / kViewSide;
    const int32_t column = hex % kViewSide;
    // The edge test short-circuits, so the query is not asked about a number outside the view or
    // one that has run into the next row, such as 8 + 1 = 9. Hex 0 lies on two edges and gets at
    // least 1 + 8 = 9.
    auto blank = [&](bool onEdge, int32_t neighbour) { return onEdge || (floorIsBlank && floorIsBlank(neighbour)); };
    uint8_t mask = 0;
    if (blank(row == 0, hex - kViewSide)) mask |= 1;
    if (blank(column == kViewSide - 1, hex + 1)) mask |= 2;
    if (blank(row == kViewSide - 1, hex + kViewSide)) mask |= 4;
    if (blank(column == 0, hex - 1)) mask |= 8;
    return mask;
}

int32_t wallPieceForFloor(int32_t piece, uint8_t floorMask) {
    // Only pieces 1..5 have a row in kFloorWallOffsets. That table holds blob offsets, so its
    // result goes through kWallPieceOfOffset again: piece 2 with blank floor to the south (mask 4)
    // reads offset 44 and becomes piece 15.
    if (piece < 1 || piece > 5) return piece;
    return kWallPieceOfOffset[kFloorWallOffsets[piece - 1][floorMask & 15]];
}

uint16_t autotilePictureAt(const AutotileGrid& grid, int32_t hex) {
    const int32_t cell = autotileCellOfHex(hex);
    if (cell < 0) return 0;
    const AutotileCell& own = grid.cells[size_t(cell)];
    // A tile without the present mark is shown as it is. A present tile 100 gives 101 when it
    // stands alone and 147 with all eight neighbours.
    if (!own.present) return own.tile;
    return uint16_t(own.tile + autotileBlobOffset(autotileNeighbourMask(grid, cell)));
}

uint16_t wallPictureAt(const AutotileGrid& grid, int32_t hex, uint8_t floorMask) {
    const int32_t cell = autotileCellOfHex(hex);
    if (cell < 0) return 0;
    const AutotileCell& own = grid.cells[size_t(cell)];
    if (!own.present) return own.tile;
    const int32_t piece = wallPieceForFloor(maskWallPiece(grid, cell), floorMask);
    return uint16_t(own.tile + piece);
}

void composeAutotile(AutotileGrid& grid, const AutotileSetter& setter) {
    if (!grid.changed || !setter) return;
    for (int32_t hex = 0; hex < kViewCells; ++hex) setter(hex, autotilePictureAt(grid, hex));
    grid.changed = 0;
}

void composeWalls(AutotileGrid& grid, const FloorBlankQuery& floorIsBlank, const AutotileSetter& setWallIcon) {
    // The flag tells of wall cells only; a floor that changes by itself brings no new composition
    // unless the grid is marked too.
    if (!grid.changed || !setWallIcon) return;
    for (int32_t hex = 0; hex < kViewCells; ++hex)
        setWallIcon(hex, wallPictureAt(grid, hex, autotileFloorMask(hex, floorIsBlank)));
    grid.changed = 0;
}

void composeWalls(const FloorBlankQuery& floorIsBlank, const AutotileSetter& setWallIcon) {
    composeWalls(g_Autotile.walls, floorIsBlank, setWallIcon);
}

int32_t wallPieceAt(const AutotileGrid& grid, int32_t row, int32_t column, const FloorBlankQuery& floorIsBlank) {
    const int32_t cell = autotileCell(row, column);
    if (cell < 0 || !grid.cells[size_t(cell)].present) return -1;
    const int32_t piece = maskWallPiece(grid, cell);
    // View cells sit at grid rows and columns 1..9, so 1 is taken off each: grid (5, 5) becomes
    // hex 4 * 9 + 4 = 40.
    const bool inView = row >= 1 && row <= kViewSide && column >= 1 && column <= kViewSide;
    if (!inView) return piece;
    const int32_t hex = (row - 1) * kViewSide + (column - 1);
    return wallPieceForFloor(piece, autotileFloorMask(hex, floorIsBlank));
}

int32_t wallPieceAt(int32_t row, int32_t column, const FloorBlankQuery& floorIsBlank) {
    return wallPieceAt(g_Autotile.walls, row, column, floorIsBlank);
}
