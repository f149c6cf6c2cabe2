/*
 * Keeps the nine by nine board in two offscreen ports, one with the cells as drawn and one with a
 * 24-bit lit copy, and brings changed cells to the screen. A redraw composes the wall, door and
 * tile pictures first, collects the dirty cells, draws those that need it into the first port,
 * then copies each to the second, lights it there and shows it. Because the unlit cells are kept,
 * a cell can be lit anew without drawing its layers again. Either port may be missing, and the
 * steps that need it are then skipped.
 */
#include "game/playarea/terrain_view.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/core/archive_sections.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "graphics/ports.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace {

HalvTerrain* g_terrainView = nullptr;

// Up to this many changed cells are copied to the screen one by one; more
// go as one copy of the board, which is then cheaper.
constexpr int32_t kMostSingleCopies = 9;
// markHexDirty(hex, kClean) leaves the cell clean: level + 1 is 0.
constexpr int32_t kClean = -1;
constexpr int32_t kRedraw = 1;  // dirty 2

// Tile 32 gives 288 - 2 - 16 = 270. The lower bound of 0 keeps a tile size of 0, which would give
// -2, from wrapping to a huge unsigned side.
uint16_t boardSide(int32_t tile) { return uint16_t(std::max(0, 9 * tile - 2 - tile / 2)); }

// Scales count bytes from byte offset on each of the rows by a light level
// through the light map's table.
void scaleBlock(uint8_t* const* rows, int32_t rowCount, int32_t offset, int32_t count, const uint8_t* table) {
    for (int32_t row = 0; row < rowCount; ++row)
        for (uint8_t *bytes = rows[row] + offset, *end = bytes + count; bytes < end; ++bytes) *bytes = table[*bytes];
}

#if defined(__SSE2__)
// The widest cell whose rows are lit sixteen bytes at a time.
constexpr int32_t kWidestVectorCellBytes = 64 * 3;

// One band of a cell's rows under the same eight sample levels, each byte
// with its sample's factor: min(255, round(level x byte / 255)) with the
// same arithmetic the light map's table was made with, for levels above 255
// the byte itself plus the rest of the level's share, saturated.
struct BandFactors {
    alignas(16) std::array<uint16_t, kWidestVectorCellBytes> factor;
    alignas(16) std::array<uint16_t, kWidestVectorCellBytes> addsByte;  // 0xFFFF where the level brightens
};

// False when a level's share would not fit the 16-bit lanes (511).
bool bandFactors(const uint16_t* levels, int32_t step, BandFactors* out) {
    const int32_t sampleBytes = step * 3;
    for (int32_t sample = 0; sample < LightMap::kSamplesPerCell; ++sample) {
        const uint32_t level = levels[sample];
        // At level 510 the factor is 255, and 255 * 255 + 128 + 254 = 65407 still fits a lane. A
        // factor of 256 would reach 65663 and wrap, so such bands are left to the tables.
        if (level > 510) return false;
        const size_t first = size_t(sample * sampleBytes);
        // Level 300 becomes factor 45 plus the byte itself: byte 200 turns into 200 + round(45 *
        // 200 / 255) = 235.
        std::fill_n(&out->factor[first], sampleBytes, uint16_t(level > 255 ? level - 255 : level));
        std::fill_n(&out->addsByte[first], sampleBytes, uint16_t(level > 255 ? 0xFFFF : 0));
    }
    return true;
}

// Lights the first cellBytes bytes of a row from byte offset, sixteen at a
// time; the rest (cells whose rows are no multiple of sixteen bytes) through
// the tables of the row's samples.
void lightRow(uint8_t* bytes, int32_t cellBytes, int32_t step, const BandFactors& f, const uint8_t* const* tables) {
    const __m128i half = _mm_set1_epi16(128), zero = _mm_setzero_si128();
    const auto scaled = [&](__m128i pixel, int32_t at) {
        const __m128i factor = _mm_load_si128(reinterpret_cast<const __m128i*>(&f.factor[size_t(at)]));
        const __m128i adds = _mm_load_si128(reinterpret_cast<const __m128i*>(&f.addsByte[size_t(at)]));
        // round(x / 255) = (x + 128 + ((x + 128) >> 8)) >> 8 for every x below 65536.
        const __m128i x = _mm_add_epi16(_mm_mullo_epi16(pixel, factor), half);
        const __m128i share = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        // The sum can reach 510, which a 16-bit lane holds; the packing in the loop below then
        // cuts it to 255.
        return _mm_add_epi16(share, _mm_and_si128(pixel, adds));
    };
    int32_t i = 0;
    for (; i + 16 <= cellBytes; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i),
                         _mm_packus_epi16(scaled(_mm_unpacklo_epi8(sixteen, zero), i),
                                          scaled(_mm_unpackhi_epi8(sixteen, zero), i + 8)));
    }
    // With eight samples and a step of 5, a row has 120 bytes: seven blocks cover 112 and the last
    // 8 come here, where 112 / 15 = 7 picks the last sample's table.
    for (; i < cellBytes; ++i) bytes[i] = tables[i / (step * 3)][bytes[i]];
}
#endif

// Rectangles that merely touch count as empty and give all zeros, so a caller can test right <=
// left.
Rect intersection(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return Rect{0, 0, 0, 0};
    return r;
}

}  // namespace

HalvTerrain* terrainView() { return g_terrainView; }
void setTerrainView(HalvTerrain* view) { g_terrainView = view; }

HalvTerrain::HalvTerrain(MapViewModel& model, int32_t tileSize)
    : GwBulletinBoard(boardSide(tileSize), boardSide(tileSize), 0), map(model), tile(tileSize) {
    // Done before the early return below, so the markers are loaded even when the ports cannot be
    // made.
    useMarkerSet(0);
    const int32_t side = 9 * tile;
    if (tile <= 0 || !g_Graphics.defaultPort || !GwBitmap::CanHold(side, side)) return;
    cellsPort = std::make_unique<GwPort>();
    cellsBitmap = std::make_unique<GwBitmap>(side, side, displayDepth());
    GwPort::InitOffscreen(cellsPort.get(), cellsBitmap.get());

    // The lit copy is always 24-bit: lighting scales colour channels.
    auto lit = std::make_unique<Bitmap>();
    *lit = Bitmap{};
    lit->width = uint16_t(side);
    lit->height = uint16_t(side);
    lit->bitsPerPixel = 24;
    lit->planes = 1;
    if (const Bitmap* model = g_Graphics.displayBitmap) {
        lit->xRes = model->xRes;
        lit->yRes = model->yRes;
    }
    // A result of 0 is success. Otherwise litBitmap and lightPort stay empty, and the cells can
    // still be drawn into their own port but do not reach the screen.
    if (gwgxInitBitmap(0, lit.get()) == 0) {
        litBitmap = std::move(lit);
        lightPort = std::make_unique<GwPort>();
        GwPort::InitOffscreen(lightPort.get(), litBitmap.get());
    }
}

void HalvTerrain::useMarkerSet(int32_t set) {
    if (set == loadedMarkerSet) return;
    loadedMarkerSet = set;
    for (auto& marker : markers) marker.reset();
    GwResourceFile* archive = g_Toolkit.gameResources;
    const int32_t section = GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "DOBS");
    if (!archive || !archive->IsOpen() || section < 0 || set < 0) return;
    for (int32_t i = 0; i < kMarkerPictures; ++i) {
        // Sets lie one after another, set 0 starting at 125 * kMarkerPictures. Picture numbers
        // have 16 bits, so the loop stops before the cast would wrap, and the remaining markers
        // stay empty.
        const int32_t picture = (set + 125) * kMarkerPictures + i;
        if (picture > 0xFFFF) break;
        markers[size_t(i)] = std::make_unique<PixMapWithMask>(archive, section, uint16_t(picture));
    }
}

HalvTerrain::~HalvTerrain() {
    if (g_terrainView == this) g_terrainView = nullptr;
    // No port may stay current once it is gone.
    GwPort::Retire(cellsPort.get());
    GwPort::Retire(lightPort.get());
    // Each port goes before the bitmap it draws into, and gwgxCloseBitmap must run while the
    // Bitmap structure still exists.
    lightPort.reset();
    if (litBitmap) gwgxCloseBitmap(litBitmap.get());
    litBitmap.reset();
    cellsPort.reset();
    cellsBitmap.reset();
}

MoveHex* HalvTerrain::moveHex(int32_t hex) {
    if (!MapViewModel::validHex(hex)) return nullptr;
    return hexWidgets[size_t(hex)];
}

void HalvTerrain::setMoveHex(int32_t hex, MoveHex* widget) {
    if (MapViewModel::validHex(hex)) hexWidgets[size_t(hex)] = widget;
}

// Right and bottom are exclusive and equal the next cell's left and top: hex 40 with tile 32 is
// 128, 128, 160, 160. A hex off the view gives an empty rectangle.
Rect HalvTerrain::cellRect(int32_t hex) const {
    if (!MapViewModel::validHex(hex)) return Rect{0, 0, 0, 0};
    const int32_t left = (hex % 9) * tile, top = (hex / 9) * tile;
    return Rect{int16_t(left), int16_t(top), int16_t(left + tile), int16_t(top + tile)};
}

int32_t HalvTerrain::doorOwner(int32_t hex) const { return MapViewModel::validHex(hex) ? map.record(hex).doorOwner : -1; }

GrafPort* HalvTerrain::screenPort() {
    if (GwShell* holder = GetShell()) return &holder->port;
    return g_Toolkit.displayPort;
}

// The view's own character takes precedence over the running game's. The result can be null when
// neither exists, so callers must test it.
const dCharStat* HalvTerrain::figureOwner() const {
    if (character) return character;
    const HalvrenGameState* app = runningGame();
    return app ? app->character.get() : nullptr;
}

// Must run before redrawTerrain collects the dirty cells, since the setters called from here can
// add to them.
void HalvTerrain::composeTiles() {
    AutotileState& grids = map.autotile();
    const auto floorIsBlank = [this](int32_t hex) {
        return MapViewModel::validHex(hex) && map.record(hex).floor == kBlankPicture;
    };
    composeWalls(grids.walls, floorIsBlank, [this](int32_t hex, uint16_t picture) { map.setWallIcon(hex, picture); });
    // Doors take their pictures from the walls just composed.
    computeDoorPictures();
    composeAutotile(grids.objectTiles, [this](int32_t hex, uint16_t picture) { map.setObjectTileIcon(hex, picture); });
    composeAutotile(grids.effects, [this](int32_t hex, uint16_t picture) { map.setFxIcon(hex, picture); });
}

// Scales the lit bitmap in place, so the cell must have been copied afresh from the cells port
// just before; a second call on the same pixels would apply the light twice.
void HalvTerrain::lightCell(int32_t hex) {
    if (!litBitmap || !litBitmap->rows || !MapViewModel::validHex(hex)) return;
    const int32_t mode = g_Preferences.record.lightingMode();
    LightMap& lights = map.lights();
    const std::optional<CellLightLevels> levels = lights.cellLevels(hex / 9, hex % 9, uint8_t(mode));
    if (!levels) return;
    const Rect cell = cellRect(hex);
    const int32_t step = tile / LightMap::kSamplesPerCell;
    if (step <= 0) return;
    const int32_t cellBytes = step * LightMap::kSamplesPerCell * 3;
    for (int32_t sampleRow = 0; sampleRow < LightMap::kSamplesPerCell; ++sampleRow) {
        const uint16_t* bandLevels = &(*levels)[size_t(sampleRow * LightMap::kSamplesPerCell)];
        uint8_t* const* rows = litBitmap->rows + cell.top + sampleRow * step;
        // Level 255 leaves pixels as they are.
        if (std::all_of(bandLevels, bandLevels + LightMap::kSamplesPerCell, [](uint16_t l) { return l == 255; }))
            continue;
        std::array<const uint8_t*, LightMap::kSamplesPerCell> tables;
        for (int32_t i = 0; i < LightMap::kSamplesPerCell; ++i) tables[size_t(i)] = lights.scaleRow(bandLevels[i]);
#if defined(__SSE2__)
        BandFactors factors;
        // Cells too wide for the arrays and bands with a level above 510 fall through to the table
        // loop, which goes sample by sample.
        if (cellBytes <= kWidestVectorCellBytes && bandFactors(bandLevels, step, &factors)) {
            for (int32_t y = 0; y < step; ++y) lightRow(rows[y] + cell.left * 3, cellBytes, step, factors, tables.data());
            continue;
        }
#endif
        for (int32_t sampleColumn = 0; sampleColumn < LightMap::kSamplesPerCell; ++sampleColumn) {
            if (bandLevels[sampleColumn] == 255) continue;
            scaleBlock(rows, step, (cell.left + sampleColumn * step) * 3, step * 3, tables[size_t(sampleColumn)]);
        }
    }
}

void HalvTerrain::copyToScreen(const Rect& area) {
    if (!lightPort) return;
    const int32_t shift = boardShift();
    const int32_t side = rect.Width();
    const Rect board{int16_t(shift), int16_t(shift), int16_t(shift + side), int16_t(shift + side)};
    // The area is in board coordinates and is cut to the part that shows, which starts at the
    // shift. With shift 9, tile 32 and rect.left 100, cell 0 keeps columns 9 to 32 and lands at
    // 100 to 123.
    const Rect from = intersection(area, board);
    if (from.right <= from.left) return;
    const Rect to{int16_t(rect.left + from.left - shift), int16_t(rect.top + from.top - shift),
                  int16_t(rect.left + from.right - shift), int16_t(rect.top + from.bottom - shift)};
    GwPort::CopyRect(lightPort.get(), screenPort(), GwRect::FromRect(from), GwRect::FromRect(to));
}

void HalvTerrain::showCell(int32_t hex) {
    if (!MapViewModel::validHex(hex) || !cellsPort || !lightPort) return;
    const GwRect cell = GwRect::FromRect(cellRect(hex));
    GwPort::CopyRect(cellsPort.get(), lightPort.get(), cell, cell);
    lightCell(hex);
    const OverlayGuard guard(this);
    copyToScreen(cellRect(hex));
}

void HalvTerrain::redrawTerrain(bool force) {
    const int32_t lighting = g_Preferences.record.lightingMode();
    // A negative value means no mode was noted yet, so the first call just records it. A later
    // change affects cells whose pictures stayed the same, hence the forced redraw.
    if (rememberedLighting < 0) {
        rememberedLighting = lighting;
    } else if (lighting != rememberedLighting) {
        rememberedLighting = lighting;
        force = true;
    }
    if (force)
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex) map.markHexDirty(hex, kRedraw);

    // The cells copied and what is drawn over the map after them go under
    // what the pointer carries over the map.
    const OverlayGuard guard(this);
    {
        PortScope scope;
        composeTiles();

        // The list is fixed before any drawing because the next loop cleans each cell, and the
        // dirty values would be gone when the copies are made.
        std::array<int32_t, kMapViewHexes> changed{};
        int32_t count = 0;
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex)
            if (map.record(hex).dirty != 0) changed[size_t(count++)] = hex;
        if (cellsPort) scope.Select(cellsPort.get());
        for (int32_t i = 0; i < count; ++i) {
            const int32_t hex = changed[size_t(i)];
            // Dirty 2 calls for the layers to be drawn again; another nonzero value means the
            // picture still holds and the cell is just lit and copied anew.
            if (map.record(hex).dirty == 2 && cellsPort) drawHex(hex);
            map.markHexDirty(hex, kClean);
        }

        lastScreenCopies = 0;
        if (count > 0 && cellsPort && lightPort) {
            for (int32_t i = 0; i < count; ++i) {
                const int32_t hex = changed[size_t(i)];
                const GwRect cell = GwRect::FromRect(cellRect(hex));
                GwPort::CopyRect(cellsPort.get(), lightPort.get(), cell, cell);
                lightCell(hex);
                if (count <= kMostSingleCopies) {
                    copyToScreen(cellRect(hex));
                    ++lastScreenCopies;
                }
            }
            if (count > kMostSingleCopies) {
                const int16_t side = int16_t(9 * tile);
                copyToScreen(Rect{0, 0, side, side});
                ++lastScreenCopies;
            }
        }
    }

    // The port scope has closed by now, while the overlay guard is still in force for whatever
    // this callback draws.
    if (afterRedraw) afterRedraw();
    if (force) {
        drawn = true;
        if (HalvrenGameState* app = runningGame()) app->mapReady = 1;
    }
}

void HalvTerrain::Draw(GwRect area) {
    if (lightPort) {
        GwRect wanted = rect;
        if (area != nullRect) rect.Intersect(wanted, area);
        if (wanted != nullRect) {
            const int32_t shift = boardShift();
            const Rect shown = wanted.ToRect();
            // The reverse of copyToScreen's shift, from screen to board: with rect.left 100 and
            // shift 9, screen column 123 is board column 32. Nothing is composed or lit here; the
            // lit port already holds the result.
            const Rect from{int16_t(shown.left - rect.left + shift), int16_t(shown.top - rect.top + shift),
                            int16_t(shown.right - rect.left + shift), int16_t(shown.bottom - rect.top + shift)};
            GwPort::CopyRect(lightPort.get(), screenPort(), GwRect::FromRect(from), wanted);
        }
    }
    GwBulletinBoard::Draw(area);
}
