// Feeds arbitrary picture items through the icon caches: each item goes into
// an archive at a place the caches look, and every kind of draw then runs on
// a 24-, an 8- and a 16-bit port at places the input chooses, partly off the
// bitmaps.
//
// Input: a flags byte (bit 0: 8-bit picture mode; bit 1: a user archive;
// bit 2: the scrambled sets' items are stored scrambled, so that the caches
// see the input's own bytes after revealing them), four bytes of draw
// positions, then up to eight items. An item starts with a mode byte:
// - bit 0 clear, raw: a 16-bit little-endian length (at most 16383), a byte
//   count n and n bytes repeated to that length;
// - bit 0 set, a picture: width and height bytes (0 to 71), a depth byte
//   (8, 24, 16, 32, 1, 8, 24, 24 by its low three bits), a row slack (the
//   row bytes beyond width x depth, -1 to 2), a length slack (the item's
//   bytes beyond header and rows, -2 to 2), then n and n pixel bytes
//   repeated; the mode's upper bits are the data word.
// Short inputs so make whole pictures of every size near the limits. The
// items land in: "HV64" 3001 (24-bit archive), "HV48" 3002 and "MSKN" 40
// (game archive), "MSKS" 40, "OAN1" 7 and "HV24" 5 (24-bit archive), "HV64"
// 3001 (user archive) and the blank picture 9763 of the 24-bit archive's
// first section; places past the last item take the first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_ports.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/icon_descramble.h"
#include "graphics/palette.h"
#include "platform/memory_files.h"
#include "toolkit/resource_file.h"
#include "toolkit/widget.h"
#include "tools/data_maker/archive_writer.h"

namespace {

struct Place {
    const char* archive;  // "game", "data24" or "user24"
    const char* tag;
    uint16_t id;
    bool scrambled;
};
constexpr Place kPlaces[] = {
    {"data24", "HV64", 3001, true},  {"game", "HV48", 3002, false},  {"game", "MSKN", 40, false},
    {"data24", "MSKS", 40, false},   {"data24", "OAN1", 7, false},   {"data24", "HV24", 5, false},
    {"user24", "HV64", 3001, false}, {"data24", "HV64", 9763, true},
};

FuzzTarget g_targets[3];

bool startOnce() {
    startFuzzPorts(g_targets, 200, 150, Point{90, 90}, Point{90, 90});
    std::vector<uint16_t> colours;
    for (int32_t i = 0; i < 256; ++i) {
        const uint8_t rgb[3] = {uint8_t(i), uint8_t(i * 7), uint8_t(255 - i)};
        for (int32_t c = 0; c < 3; ++c) {
            g_PaletteColorTable[i][2 - c] = rgb[c];
            colours.push_back(uint16_t(rgb[c] << 8));
        }
    }
    gwgxWritePalette(0, 0, 255, colours.data());
    return true;
}

struct Archives {
    datamaker::ArchiveWriter game{8}, data24{8}, user24{8};
    Archives() {
        for (const char* tag : kBaseArchiveTags) game.AddSection(tag);
        for (const char* tag : kDataArchive24Tags) data24.AddSection(tag);
        for (const char* tag : kUserArchive24Tags) user24.AddSection(tag);
    }
    datamaker::ArchiveWriter& named(const std::string& name) {
        return name == "game" ? game : name == "data24" ? data24 : user24;
    }
};

// Bytes `given` long at `pattern`, repeated to `length`.
std::vector<uint8_t> repeated(const uint8_t* pattern, size_t given, size_t length) {
    std::vector<uint8_t> out(length, 0);
    for (size_t i = 0; given > 0 && i < length; ++i) out[i] = pattern[i % given];
    return out;
}

// The next item of the input at `at`, which moves past it.
std::vector<uint8_t> takeItem(const uint8_t* data, size_t size, size_t& at) {
    const uint8_t mode = data[at++];
    const auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    const auto pattern = [&](size_t length) {
        const size_t given = std::min<size_t>(next(), size - at);
        std::vector<uint8_t> bytes = repeated(data + at, given, length);
        at += given;
        return bytes;
    };
    if (!(mode & 1)) {
        const size_t length = (next() | next() << 8) & 0x3FFF;
        return pattern(length);
    }
    constexpr int32_t kDepths[8] = {8, 24, 16, 32, 1, 8, 24, 24};
    const int32_t width = next() % 72, height = next() % 72, bits = kDepths[next() & 7];
    const int32_t rowBytes = std::max(0, width * bits / 8 + next() % 4 - 1);
    const int32_t lengthSlack = next() % 5 - 2;
    const uint16_t word = mode >> 1;
    const std::vector<uint8_t> rows = pattern(size_t(rowBytes) * height);
    std::vector<uint8_t> item = {uint8_t(word),
                                 uint8_t(word >> 8),
                                 uint8_t(width),
                                 0,
                                 uint8_t(height),
                                 0,
                                 0,
                                 0,
                                 uint8_t(rowBytes),
                                 uint8_t(rowBytes >> 8),
                                 uint8_t(bits),
                                 0,
                                 1,
                                 0};
    item.insert(item.end(), rows.begin(), rows.end());
    item.resize(size_t(std::max<int64_t>(0, int64_t(item.size()) + lengthSlack)), 0x5A);
    return item;
}

void drawEverything(IconCache& icons, SmallIconCache& smallIcons, const GwResourceFile& game, const uint8_t* at) {
    const int32_t hv48 = game.FindSection("HV48"), oan1 = game.FindSection("OAN1");
    const int32_t mskn = game.FindSection("MSKN"), msks = game.FindSection("MSKS");
    const int32_t hv24 = game.FindSection("HV24");
    // Positions from -64 to 191: off every edge of the 90-pixel bitmaps too.
    const int32_t x = at[0] - 64, y = at[1] - 64, x2 = at[2] - 64, y2 = at[3] - 64;
    for (uint16_t icon : {uint16_t(3001), uint16_t(3002), uint16_t(4000)}) {
        icons.drawTerrainIcon(icon, x, y, hv48);
        icons.drawIcon(icon, x2, y2, hv48);
        icons.drawIcon(icon, x, y2, hv48, true, 0);
        icons.drawIcon(icon, x2, y, hv48, true, 1);
        icons.drawIcon48(icon, x, y, hv48);
        icons.drawIconHalf(icon, x2, y2, hv48);
        icons.drawIconEdgeMasked(icon, x, y2, 40, mskn, msks);
        icons.drawIconEdgeMasked(icon, x2, y, 40, msks, mskn);
    }
    icons.drawIcon(7, x, y, oan1, true, 0);
    icons.drawIcon48(7, x2, y2, oan1);
    smallIcons.draw(5, x, y, hv24, at[0]);
    smallIcons.draw(0x2020, x2, y2, hv24, at[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = startOnce();
    (void)started;
    if (size < 5) return 0;
    const uint8_t flags = data[0];
    const uint8_t* positions = data + 1;
    size_t at = 5;

    std::vector<std::vector<uint8_t>> items;
    while (at < size && items.size() < std::size(kPlaces)) items.push_back(takeItem(data, size, at));
    Archives writers;
    for (size_t i = 0; !items.empty() && i < std::size(kPlaces); ++i) {
        const Place& place = kPlaces[i];
        std::vector<uint8_t> item = items[i < items.size() ? i : 0];
        if (place.scrambled && (flags & 4)) descrambleIconItem(item.data(), uint32_t(item.size()), place.id);
        writers.named(place.archive).AddItem(place.tag, place.id, std::move(item));
    }
    // The caches are made once (their pools are large) over archives that
    // are opened anew at the same addresses for every input, and emptied.
    // The archives are read from memory: no file is written per input.
    static std::optional<GwResourceFile> game, data24, user24;
    static std::vector<uint8_t> files[6];
    const std::pair<datamaker::ArchiveWriter*, const char*> archives[3] = {
        {&writers.game, "icon_fuzz_game"}, {&writers.data24, "icon_fuzz_24"}, {&writers.user24, "icon_fuzz_user"}};
    game.reset();
    data24.reset();
    user24.reset();
    std::string error;
    for (int32_t i = 0; i < 3; ++i) {
        std::vector<uint8_t>& indexFile = files[2 * i];
        std::vector<uint8_t>& dataFile = files[2 * i + 1];
        if (!archives[i].first->Encode(&indexFile, &dataFile, &error)) std::abort();
        const std::string base = archives[i].second;
        platform::test::SetMemoryFile((base + ".ndx").c_str(), indexFile.data(), indexFile.size());
        platform::test::SetMemoryFile((base + ".dat").c_str(), dataFile.data(), dataFile.size());
    }
    game.emplace("icon_fuzz_game");
    data24.emplace("icon_fuzz_24");
    user24.emplace("icon_fuzz_user");
    static IconCache icons(IconArchives{&*game, &*data24, &*user24});
    static IconCache iconsWithoutUser(IconArchives{&*game, &*data24, nullptr});
    static SmallIconCache smallIcons(IconArchives{&*game, &*data24, &*user24});
    IconCache& cache = flags & 2 ? icons : iconsWithoutUser;
    cache.empty();
    smallIcons.empty();
    g_GameStart.legacyArtwork = flags & 1;

    for (FuzzTarget& target : g_targets) {
        gwgxSetPort(&target.port);
        drawEverything(cache, smallIcons, *game, positions);
    }
    gwgxSetPort(g_Graphics.screenPort);
    return 0;
}
