// The map's pictures from the icon cache: a 9 x 9 view of 81 cached 64 x 64
// pictures drawn see-through (key-colour copies, as objects and items are
// drawn) into a 24-bit off-screen port the size of the map, against the same
// pictures drawn as plain copies (as terrain is drawn). About half of each
// picture is see-through.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "graphics/ports.h"
#include "headless_toolkit.h"
#include "ratio_reporter.h"
#include "toolkit/resource_file.h"
#include "toolkit/widget.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/pictures.h"

int32_t AppMain(int32_t, char**) { return 0; }

namespace {

constexpr int32_t kCells = 9;
constexpr int32_t kSide = 64;
constexpr uint16_t kFirstIcon = 5000;

// A disc of its own colour on a see-through ground, a different size for each number.
std::vector<uint8_t> discPicture(int32_t n) {
    std::vector<uint8_t> rows;
    const int32_t radius = 20 + n % 12;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            const int32_t dx = x - kSide / 2, dy = y - kSide / 2;
            const bool inside = dx * dx + dy * dy <= radius * radius;
            rows.push_back(inside ? uint8_t(40 + n) : 1);
            rows.push_back(inside ? uint8_t(x * 4) : 1);
            rows.push_back(inside ? uint8_t(y * 4) : 1);
        }
    }
    std::vector<uint8_t> item = datamaker::encodeImageBlock(kSide, kSide, 24, rows.data());
    item.insert(item.begin(), 2, 0);
    return item;
}

struct MapPictures {
    std::filesystem::path folder;
    std::unique_ptr<GwResourceFile> game, data24;
    std::unique_ptr<IconCache> cache;
    Bitmap bitmap{};
    GrafPort port{};
    int32_t set = -1;

    MapPictures() {
        // A folder of this run's own: other builds run the benchmark at the same time.
        folder = std::filesystem::temp_directory_path() / ("icon_bench_" + std::to_string(std::random_device{}()));
        startHeadlessToolkit(folder);

        datamaker::ArchiveWriter base, deep;
        for (const char* tag : kBaseArchiveTags) base.AddSection(tag);
        for (const char* tag : kDataArchive24Tags) deep.AddSection(tag);
        for (int32_t n = 0; n < kCells * kCells; ++n) deep.AddItem("OAN1", uint16_t(kFirstIcon + n), discPicture(n));
        std::string error;
        if (!base.Write((folder / "halvren").string(), &error) || !deep.Write((folder / "halv24").string(), &error))
            std::fprintf(stderr, "archives: %s\n", error.c_str());
        game = std::make_unique<GwResourceFile>((folder / "halvren").c_str());
        data24 = std::make_unique<GwResourceFile>((folder / "halv24").c_str());
        // The cache's clock runs only when the benchmark moves it.
        setToolkitTestClock(1000);
        cache = std::make_unique<IconCache>(IconArchives{game.get(), data24.get(), nullptr});
        set = game->FindSection("OAN1");

        bitmap.width = bitmap.height = kCells * kSide;
        bitmap.bitsPerPixel = 24;
        gwgxInitBitmap(0, &bitmap);
        gwgxInitPort(&port);
        port.bitmap = &bitmap;
        port.portRect = port.clipRect = Rect{0, 0, kCells * kSide, kCells * kSide};
    }

    ~MapPictures() {
        gwgxSetPort(g_Graphics.screenPort);
        gwgxCloseBitmap(&bitmap);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

MapPictures* mapPictures = nullptr;

MapPictures& pictures() {
    if (!mapPictures) mapPictures = new MapPictures();
    return *mapPictures;
}

template <typename Draw>
void drawMap(benchmark::State& state, Draw draw) {
    MapPictures& m = pictures();
    gwgxSetPort(&m.port);
    IconCache& cache = *m.cache;
    // Every picture loaded before timing, a millisecond apart so that each
    // takes an entry of its own: the draws only hit.
    for (int32_t n = 0; n < kCells * kCells; ++n) {
        advanceToolkitTestClock(1);
        cache.getPixels(uint16_t(kFirstIcon + n), m.set);
    }
    const uint32_t misses = cache.statistics().misses;
    for (auto _ : state) {
        for (int32_t n = 0; n < kCells * kCells; ++n)
            draw(cache, uint16_t(kFirstIcon + n), n % kCells * kSide, n / kCells * kSide, m.set);
        benchmark::ClobberMemory();
    }
    if (cache.statistics().misses != misses) state.SkipWithError("a picture was not cached");
    state.SetItemsProcessed(state.iterations() * kCells * kCells);
    state.SetBytesProcessed(state.iterations() * kCells * kCells * kSide * kSide * 3);
}

void Ours_see_through(benchmark::State& state) {
    drawMap(state, [](IconCache& c, uint16_t icon, int32_t x, int32_t y, int32_t set) { c.drawIcon(icon, x, y, set); });
}

void Plain_copies(benchmark::State& state) {
    drawMap(state,
            [](IconCache& c, uint16_t icon, int32_t x, int32_t y, int32_t set) { c.drawTerrainIcon(icon, x, y, set); });
}

BENCHMARK(Ours_see_through)->Name("Ours/81_icons_64x64_24bit")->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_copies)->Name("Plain/81_icons_64x64_24bit")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = runWithRatios(argc, argv, "Plain");
    delete mapPictures;
    return result;
}
