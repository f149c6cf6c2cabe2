// The map view's full redraw: all 81 cells drawn with every layer filled
// (floor, second floor, wall, object tile, effect, layers A and G, two
// objects, a creature, the target marker and layer V, the player's figure on
// the centre), copied to the lit port, lit, and copied to the screen as one
// board; against one plain copy of a 576 x 576 24-bit area, the floor under
// which no redraw can go. Then an idle pass of the map's periodic work (no
// step due, nothing changed) against an empty work procedure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/core/character_record.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/icon_descramble.h"
#include "game/core/preferences.h"
#include "game/playarea/combat_back.h"
#include "game/playarea/terrain_view.h"
#include "graphics/copy_blit.h"
#include "graphics/ports.h"
#include "headless_toolkit.h"
#include "ratio_reporter.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/pictures.h"

int32_t AppMain(int32_t, char**) { return 0; }

namespace {

constexpr int32_t kTile = 64;
constexpr int32_t kSide = 9 * kTile;
constexpr uint16_t kFirstPicture = 5000;
constexpr int32_t kLayerPictures = 14;

// A disc of its own colour on a see-through ground; the floor is opaque.
std::vector<uint8_t> layerPicture(int32_t n) {
    std::vector<uint8_t> rows;
    const int32_t radius = n == 0 ? kTile : 12 + n * 2;
    for (int32_t y = 0; y < kTile; ++y) {
        for (int32_t x = 0; x < kTile; ++x) {
            const int32_t dx = x - kTile / 2, dy = y - kTile / 2;
            const bool inside = dx * dx + dy * dy <= radius * radius;
            rows.push_back(inside ? uint8_t(40 + n * 9) : 1);
            rows.push_back(inside ? uint8_t(x * 4) : 1);
            rows.push_back(inside ? uint8_t(y * 4) : 1);
        }
    }
    std::vector<uint8_t> item = datamaker::encodeImageBlock(kTile, kTile, 24, rows.data());
    item.insert(item.begin(), 2, 0);
    return item;
}

struct MapScene {
    std::filesystem::path folder;
    std::unique_ptr<GwResourceFile> game, data24;
    AutotileState grids;
    std::unique_ptr<MapViewModel> model;
    std::unique_ptr<HalvTerrain> view;
    std::vector<MapCreature> creatures = std::vector<MapCreature>(kMapViewHexes);
    dCharStat player;
    Bitmap source{}, target{};
    GrafPort sourcePort{}, targetPort{};

    MapScene() {
        // A folder of this run's own: other builds run the benchmark at the same time.
        folder = std::filesystem::temp_directory_path() / ("map_bench_" + std::to_string(std::random_device{}()));
        startHeadlessToolkit(folder);
        g_GameStart.tileSize = kTile;
        g_GameStart.legacyArtwork = 0;

        datamaker::ArchiveWriter base, deep;
        for (const char* tag : kBaseArchiveTags) base.AddSection(tag);
        for (const char* tag : kDataArchive24Tags) deep.AddSection(tag);
        const auto add = [&](uint16_t id, int32_t n) {
            std::vector<uint8_t> item = layerPicture(n);
            descrambleIconItem(item.data(), uint32_t(item.size()), id);
            deep.AddItem("HV64", id, std::move(item));
        };
        for (int32_t n = 0; n < kLayerPictures; ++n) add(uint16_t(kFirstPicture + n), n);
        add(kBlankPicture, 0);
        base.AddItem("DOBS", 3000, layerPicture(13));  // the target marker
        // The edge overlay of the walls on the rim: with no wall base it is
        // 15649 + the wall picture.
        for (const char* tag : {"MSKN", "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW"})
            deep.AddItem(tag, uint16_t(15649 + kFirstPicture + 2), layerPicture(10));
        std::string error;
        if (!base.Write((folder / "halvren").string(), &error) || !deep.Write((folder / "halv24").string(), &error))
            std::fprintf(stderr, "archives: %s\n", error.c_str());
        game = std::make_unique<GwResourceFile>((folder / "halvren").c_str());
        data24 = std::make_unique<GwResourceFile>((folder / "halv24").c_str());
        for (size_t i = 0; i < kBaseArchiveTags.size(); ++i)
            g_ArchiveSections.base[i] = game->FindSection(kBaseArchiveTags[i]);
        for (size_t i = 0; i < kDataArchive24Tags.size(); ++i)
            g_ArchiveSections.data24[i] = data24->FindSection(kDataArchive24Tags[i]);
        setToolkitTestClock(1000);
        createIconCaches(IconArchives{game.get(), data24.get(), nullptr});
        g_Toolkit.gameResources = game.get();

        model = std::make_unique<MapViewModel>(grids);
        grids.walls.changed = grids.objectTiles.changed = grids.effects.changed = 0;
        MapViewModel& m = *model;
        const auto picture = [](int32_t n) { return uint16_t(kFirstPicture + n); };
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex) {
            m.setFloorIcon(hex, picture(0));
            m.setSecondLayerIcon(hex, picture(1));
            m.setWallIcon(hex, picture(2));
            m.setObjectTileIcon(hex, picture(3));
            m.setFxIcon(hex, picture(4));
            m.setLayerAIcon(hex, picture(5));
            m.setLayerGIcon(hex, picture(6));
            m.addObjectToHex(hex, picture(7));
            m.addObjectToHex(hex, picture(8));
            creatures[size_t(hex)] = MapCreature{picture(9), 0, 0};
            m.addCreatureToHex(hex, &creatures[size_t(hex)]);
            m.setHexTargetMark(hex, 1);
            m.setLayerVIcon(hex, picture(11));
        }
        player.playerPicture = picture(12);
        player.statusFrame = 0;
        LightMap& lights = m.lights();
        lights.fillAmbient();
        g_Preferences.record.lighting = kLightingStatic;

        view = std::make_unique<HalvTerrain>(m, kTile);
        view->rect.MoveTo(3, 35);
        view->character = &player;

        for (Bitmap* b : {&source, &target}) {
            b->width = b->height = kSide;
            b->bitsPerPixel = 24;
            gwgxInitBitmap(0, b);
        }
        for (auto [port, bitmap] : {std::pair{&sourcePort, &source}, std::pair{&targetPort, &target}}) {
            gwgxInitPort(port);
            port->bitmap = bitmap;
            port->portRect = port->clipRect = Rect{0, 0, kSide, kSide};
        }
        gwgxSetPort(g_Graphics.screenPort);
    }

    ~MapScene() {
        gwgxSetPort(g_Graphics.screenPort);
        view.reset();
        model.reset();
        destroyIconCaches();
        g_Toolkit.gameResources = nullptr;
        gwgxCloseBitmap(&source);
        gwgxCloseBitmap(&target);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

MapScene* mapScene = nullptr;

MapScene& scene() {
    if (!mapScene) mapScene = new MapScene();
    return *mapScene;
}

void Ours_forced_redraw(benchmark::State& state) {
    MapScene& s = scene();
    // The first passes load every picture, each into an entry of its own
    // as the clock moves: the timed ones only hit the cache.
    for (int32_t pass = 0; pass < 3; ++pass) {
        advanceToolkitTestClock(1);
        s.view->redrawTerrain(true);
    }
    const uint32_t misses = iconCache()->statistics().misses;
    for (auto _ : state) {
        s.view->redrawTerrain(true);
        benchmark::ClobberMemory();
    }
    if (iconCache()->statistics().misses != misses) state.SkipWithError("a picture was not cached");
    if (s.view->screenCopies() != 1) state.SkipWithError("the board was not copied as one");
    state.SetItemsProcessed(state.iterations() * kMapViewHexes);
}

void Plain_board_copy(benchmark::State& state) {
    MapScene& s = scene();
    const Rect all{0, 0, kSide, kSide};
    for (auto _ : state) {
        gwgxCopyBlitGFX(&s.sourcePort, &s.targetPort, &all, &all);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMapViewHexes);
}

BENCHMARK(Ours_forced_redraw)->Name("Ours/redraw_9x9_64px_lit")->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_board_copy)->Name("Copy/redraw_9x9_64px_lit")->Unit(benchmark::kMicrosecond);

// The periodic work on the drawn map with the clock standing still: every
// step's own clock test says no, and nothing is dirty.
void Ours_idle_periodic_pass(benchmark::State& state) {
    MapScene& s = scene();
    s.view->redrawTerrain(true);
    g_Preferences.record.animations = 1;  // the cells' animations are looked at too
    CombatBack work(nullptr);
    work.view = s.view.get();
    work.character = &s.player;
    work.hooks.windowShown = [] { return true; };
    work.Run();  // the first pass takes every step once
    for (auto _ : state) {
        work.Run();
        benchmark::ClobberMemory();
    }
}

struct EmptyWork : GwWorkCallBack {
    void Run() override { benchmark::ClobberMemory(); }
};

void Empty_work_procedure(benchmark::State& state) {
    EmptyWork work;
    for (auto _ : state) {
        work.Run();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(Ours_idle_periodic_pass)->Name("Ours/idle_periodic_pass")->Unit(benchmark::kNanosecond);
BENCHMARK(Empty_work_procedure)->Name("Empty/idle_periodic_pass")->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = runWithRatios(argc, argv, std::vector<std::string>{"Copy", "Empty"});
    delete mapScene;
    return result;
}
