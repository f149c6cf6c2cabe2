#include "game/playarea/terrain_view.h"

#include <algorithm>
#include <array>

#include "game/core/archive_sections.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "graphics/ports.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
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

uint16_t boardSide(int32_t tile) { return uint16_t(std::max(0, 9 * tile - 2 - tile / 2)); }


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
    useMarkerSet(0);
    const int32_t side = 9 * tile;
    if (tile <= 0 || !g_Graphics.defaultPort || !GwBitmap::CanHold(side, side)) return;
    GrafPort* const previous = g_Graphics.currentPort;
    cellsPort = std::make_unique<GwPort>();
    GwPort::Init(cellsPort.get());
    cellsBitmap = std::make_unique<GwBitmap>(side, side, displayDepth());
    GwPort::AttachBitmap(cellsPort.get(), cellsBitmap.get());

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
    if (gwgxInitBitmap(0, lit.get()) == 0) {
        litBitmap = std::move(lit);
        lightPort = std::make_unique<GwPort>();
        GwPort::Init(lightPort.get());
        GwPort::AttachBitmap(lightPort.get(), litBitmap.get());
    }
    GwPort::SetCurrent(previous);
}

void HalvTerrain::useMarkerSet(int32_t set) {
    if (set == loadedMarkerSet) return;
    loadedMarkerSet = set;
    for (auto& marker : markers) marker.reset();
    GwResourceFile* archive = g_Toolkit.gameResources;
    const int32_t section = GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "DOBS");
    if (!archive || !archive->IsOpen() || section < 0 || set < 0) return;
    for (int32_t i = 0; i < kMarkerPictures; ++i) {
        const int32_t picture = (set + 125) * kMarkerPictures + i;
        if (picture > 0xFFFF) break;
        markers[size_t(i)] = std::make_unique<PixMapWithMask>(archive, section, uint16_t(picture));
    }
}

HalvTerrain::~HalvTerrain() {
    if (g_terrainView == this) g_terrainView = nullptr;
    // No port may stay current once it is gone.
    if (g_Graphics.currentPort &&
        (g_Graphics.currentPort == cellsPort.get() || g_Graphics.currentPort == lightPort.get()))
        GwPort::SetCurrent(g_Toolkit.displayPort);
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

const dCharStat* HalvTerrain::figureOwner() const {
    if (character) return character;
    const HalvrenGameState* app = runningGame();
    return app ? app->character.get() : nullptr;
}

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

void HalvTerrain::lightCell(int32_t hex) {
    if (!litBitmap || !litBitmap->rows || !MapViewModel::validHex(hex)) return;
    const int32_t mode = g_Preferences.record.lightingMode();
    LightMap& lights = map.lights();
    const std::optional<CellLightLevels> levels = lights.cellLevels(hex / 9, hex % 9, uint8_t(mode));
    if (!levels) return;
    const Rect cell = cellRect(hex);
    const int32_t step = tile / LightMap::kSamplesPerCell;
    if (step <= 0) return;
    for (int32_t sampleRow = 0; sampleRow < LightMap::kSamplesPerCell; ++sampleRow) {
        for (int32_t sampleColumn = 0; sampleColumn < LightMap::kSamplesPerCell; ++sampleColumn) {
            const uint32_t level = (*levels)[size_t(sampleRow * LightMap::kSamplesPerCell + sampleColumn)];
            // Level 255 leaves pixels as they are.
            if (level == 255) continue;
            const uint8_t* scale = lights.scaleRow(level);
            const int32_t x = cell.left + sampleColumn * step;
            for (int32_t y = cell.top + sampleRow * step, end = y + step; y < end; ++y) {
                uint8_t* p = litBitmap->rows[y] + x * 3;
                for (int32_t i = 0; i < step * 3; ++i) p[i] = scale[p[i]];
            }
        }
    }
}

void HalvTerrain::copyToScreen(const Rect& area) {
    if (!lightPort) return;
    const int32_t shift = boardShift();
    const int32_t side = rect.Width();
    const Rect board{int16_t(shift), int16_t(shift), int16_t(shift + side), int16_t(shift + side)};
    const Rect from = intersection(area, board);
    if (from.right <= from.left) return;
    const Rect to{int16_t(rect.left + from.left - shift), int16_t(rect.top + from.top - shift),
                  int16_t(rect.left + from.right - shift), int16_t(rect.top + from.bottom - shift)};
    aroundDraggedPicture(
        [&] { GwPort::CopyRect(lightPort.get(), screenPort(), GwRect::FromRect(from), GwRect::FromRect(to)); });
}

void HalvTerrain::showCell(int32_t hex) {
    if (!MapViewModel::validHex(hex) || !cellsPort || !lightPort) return;
    const GwRect cell = GwRect::FromRect(cellRect(hex));
    GwPort::CopyRect(cellsPort.get(), lightPort.get(), cell, cell);
    lightCell(hex);
    copyToScreen(cellRect(hex));
}

void HalvTerrain::redrawTerrain(bool force) {
    const int32_t lighting = g_Preferences.record.lightingMode();
    if (rememberedLighting < 0) {
        rememberedLighting = lighting;
    } else if (lighting != rememberedLighting) {
        rememberedLighting = lighting;
        force = true;
    }
    if (force)
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex) map.markHexDirty(hex, kRedraw);

    GrafPort* const previous = g_Graphics.currentPort;
    composeTiles();

    std::array<int32_t, kMapViewHexes> changed{};
    int32_t count = 0;
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex)
        if (map.record(hex).dirty != 0) changed[size_t(count++)] = hex;
    if (cellsPort) GwPort::SetCurrent(cellsPort.get());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t hex = changed[size_t(i)];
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
    GwPort::SetCurrent(previous);

    if (afterRedraw) aroundDraggedPicture([&] { afterRedraw(); });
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
            const Rect from{int16_t(shown.left - rect.left + shift), int16_t(shown.top - rect.top + shift),
                            int16_t(shown.right - rect.left + shift), int16_t(shown.bottom - rect.top + shift)};
            GwPort::CopyRect(lightPort.get(), screenPort(), GwRect::FromRect(from), wanted);
        }
    }
    GwBulletinBoard::Draw(area);
}
