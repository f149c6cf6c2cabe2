// The demo set's map pictures read back through the game's own icon cache
// and archive reader, their animations followed through the game's frame
// rule, and the demo set's preferences file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/playarea/animation.h"
#include "game/playarea/lighting.h"
#include "graphics/graphics_types.h"
#include "graphics/raster_ops.h"
#include "tests/support/temp_names.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"
#include "tools/data_maker/demo_preferences.h"
#include "tools/data_maker/game_archives.h"
#include "tools/data_maker/icon_pictures.h"
#include "tools/data_maker/map_pictures.h"

namespace {

using namespace datamaker;

// Fixture that writes a complete archive set into a temporary folder for each test and opens its
// 8-bit and 24-bit files. It changes process-wide globals (toolkit state, g_GameStart,
// g_ArchiveSections), so whatever SetUp or a test alters there has to be put back in TearDown, or
// it leaks into later tests.
class MapPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetToolkitState();
        setToolkitTestClock(1000);
        g_GameStart.legacyArtwork = 0;
        // Both values are saved before the first assertion. A failed ASSERT leaves SetUp early and
        // skips the test body, but TearDown still runs and restores from these members.
        savedTileSize = g_GameStart.tileSize;
        savedSections = g_ArchiveSections;
        folder = processTempPath("map_pictures");
        // Files left at this path by an interrupted run would otherwise mix with the new archives.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        std::string error;
        ASSERT_TRUE(writeGameArchives(folder.string(), &error)) << error;
        game = std::make_unique<GwResourceFile>((folder / kGameArchive8).c_str());
        data24 = std::make_unique<GwResourceFile>((folder / kGameArchive24).c_str());
        ASSERT_TRUE(game->IsOpen() && data24->IsOpen());
        // As the start-up looks the sets up, for the animations.
        for (size_t i = 0; i < kBaseArchiveTags.size(); ++i)
            g_ArchiveSections.base[i] = game->FindSection(kBaseArchiveTags[i]);
    }

    void TearDown() override {
        // The cache goes first because it was built on raw pointers to the two archives. Resetting
        // a pointer that SetUp never filled does nothing.
        cache.reset();
        game.reset();
        data24.reset();
        g_ArchiveSections = savedSections;
        g_GameStart.legacyArtwork = 0;
        g_GameStart.tileSize = savedTileSize;
        resetToolkitState();
        // The error_code overload reports failure without throwing, so a folder that cannot be
        // removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Each call replaces the fixture's cache and destroys the old one, so references to an earlier
    // cache or its entries must not be used afterwards. The third archive slot stays null.
    IconCache& makeCache() {
        cache = std::make_unique<IconCache>(IconArchives{game.get(), data24.get(), nullptr});
        return *cache;
    }

    int32_t section(const char* tag) const { return game->FindSection(tag); }

    std::filesystem::path folder;
    GameArchiveSections savedSections;
    int32_t savedTileSize = 64;
    std::unique_ptr<GwResourceFile> game, data24;
    // Declared after the archives, so that default member destruction, which runs in reverse
    // order, also drops the cache before them.
    std::unique_ptr<IconCache> cache;
};

// The pixel at (u, v) of the picture's square is see-through.
bool seeThroughAt(const ImageBlock* picture, double u, double v) {
    // u and v are fractions from 0 up to but not including 1, and the product is truncated. In a
    // picture 48 wide, 0.02 gives column 0 and 0.95 gives column 45, while 1.0 would give 48, one
    // past the row.
    const int32_t x = int32_t(u * picture->width), y = int32_t(v * picture->height);
    // Rows are stepped by rowBytes rather than by width, since a row can carry padding.
    const uint8_t* p = gwgxImageBits(picture) + size_t(y) * picture->rowBytes;
    // An 8-bit pixel is compared as a palette index. Any other depth is read as three bytes per
    // pixel and compared as a colour, so only 8-bit and 24-bit pictures may be passed.
    if (picture->bitsPerPixel == 8) return p[x] == kIconKeyIndex;
    return Pixel24::load(p + 3 * x) == kIconKeyColour;
}

TEST_F(MapPicturesTest, FloorsNameTheirEdgesAndEveryMapPictureReadsBackAtBothDepths) {
    std::vector<std::pair<const char*, uint16_t>> pictures = {{"HV48", kIconBlank}};
    for (uint16_t floor : {kMapFloorEarth, kMapFloorGrass, kMapFloorFlagstones}) pictures.emplace_back("HV48", floor);
    for (int32_t piece = 0; piece < kMapWallPieces; ++piece) {
        pictures.emplace_back("HV48", uint16_t(kMapWallBase + piece));
        // The mask sets reuse the wall pieces' ids, so the same icon number is looked up once in
        // HV48 and once in each mask set. Only the section tells these pictures apart.
        for (const char* mask : kEdgeMaskSets) pictures.emplace_back(mask, uint16_t(kMapWallBase + piece));
    }
    for (int32_t door = 0; door < kMapDoorPictures; ++door)
        pictures.emplace_back("HV48", uint16_t(kMapDoorFirst + door));
    // Variants count from 1, so the bare carpet and mist ids are not in the list.
    for (int32_t offset = 1; offset <= kMapBlobVariants; ++offset) {
        pictures.emplace_back("HV48", uint16_t(kMapCarpetTile + offset));
        pictures.emplace_back("HV48", uint16_t(kMapMistEffect + offset));
    }

    // The 24-bit archive first, then the 8-bit one only ("Legacy Artwork"),
    // with the small tiles that keep 8-bit pictures as they are.
    g_GameStart.tileSize = 48;
    for (const uint32_t legacy : {0u, 1u}) {
        g_GameStart.legacyArtwork = legacy;
        // A new cache for each pass, made after the flag is set, keeps pictures loaded at one
        // depth from answering the lookups of the other.
        IconCache& c = makeCache();
        for (const auto& [tag, icon] : pictures) {
            const IconCacheEntry& e = c.lookup(icon, section(tag));
            EXPECT_EQ(e.found, 1) << tag << " " << icon << " legacy " << legacy;
            // The depth shows which archive supplied the picture, so a 24-bit picture missing from
            // its archive cannot pass by way of the 8-bit one.
            EXPECT_EQ(e.picture->bitsPerPixel, legacy ? 8 : 24) << tag << " " << icon;
        }
        for (uint16_t floor : {kMapFloorEarth, kMapFloorGrass, kMapFloorFlagstones}) {
            const IconCacheEntry& e = c.lookup(floor, section("HV48"));
            EXPECT_EQ(e.dataWord, floor) << "each floor is its own edge";
            EXPECT_FALSE(seeThroughAt(e.picture, 0.5, 0.5)) << floor;
        }
        EXPECT_EQ(c.lookup(kIconBlank, section("HV48")).dataWord, 0);
        EXPECT_EQ(c.lookup(kMapWallBase, section("HV48")).dataWord, 0);
    }
}

TEST_F(MapPicturesTest, PiecesMasksAndBlobVariantsHaveTheirShapes) {
    IconCache& c = makeCache();
    const int32_t main = section("HV48");
    // Returns true where the picture is drawn, the opposite of seeThroughAt, so it compares
    // directly with the table's opaque column.
    const auto at = [&](uint16_t icon, int32_t set, double u, double v) {
        return !seeThroughAt(c.lookup(icon, set).picture, u, v);
    };
    struct Case {
        const char* what;
        uint16_t icon;
        const char* set;
        double u, v;
        bool opaque;
    };
    // The offsets 15, 14 and 0 from the wall base select the three pieces sampled below. The mask
    // sets are probed with these same ids.
    const uint16_t westEast = kMapWallBase + 15, northSouth = kMapWallBase + 14, pillar = kMapWallBase;
    const std::vector<Case> cases = {
        {"west-east wall, middle", westEast, "HV48", 0.5, 0.5, true},
        {"west-east wall, west end", westEast, "HV48", 0.02, 0.5, true},
        {"west-east wall, north", westEast, "HV48", 0.5, 0.05, false},
        {"north-south wall, north end", northSouth, "HV48", 0.5, 0.02, true},
        {"north-south wall, west", northSouth, "HV48", 0.05, 0.5, false},
        {"pillar, middle", pillar, "HV48", 0.5, 0.5, true},
        {"pillar, east", pillar, "HV48", 0.95, 0.5, false},
        {"north mask, north", westEast, "MSKN", 0.5, 0.1, true},
        {"north mask, south", westEast, "MSKN", 0.5, 0.9, false},
        {"east mask, east", northSouth, "MSKE", 0.9, 0.5, true},
        {"east mask, west", northSouth, "MSKE", 0.1, 0.5, false},
        {"south-west mask, its corner", pillar, "MKSW", 0.05, 0.95, true},
        {"south-west mask, the middle", pillar, "MKSW", 0.5, 0.5, false},
        // Variant 1 stands alone, 47 is joined all round.
        {"lone carpet, corner", kMapCarpetTile + 1, "HV48", 0.01, 0.01, false},
        {"lone carpet, middle", kMapCarpetTile + 1, "HV48", 0.5, 0.5, true},
        {"carpet joined all round, corner", kMapCarpetTile + 47, "HV48", 0.01, 0.01, true},
        {"lone mist, edge", kMapMistEffect + 1, "HV48", 0.01, 0.5, false},
        {"door, leaf", kMapDoorFirst, "HV48", 0.5, 0.5, true},
        {"door, beside the wall", kMapDoorFirst, "HV48", 0.5, 0.05, false},
    };
    for (const Case& k : cases) EXPECT_EQ(at(k.icon, section(k.set), k.u, k.v), k.opaque) << k.what;
    // A carpet open only to the north has a border there and none south.
    const uint16_t southOnly = uint16_t(kMapCarpetTile + 39);  // mask S
    // Both probes sit in the middle column, so they test the top and bottom edges rather than the
    // corners.
    EXPECT_FALSE(at(southOnly, main, 0.5, 0.01));
    EXPECT_TRUE(at(southOnly, main, 0.5, 0.99));
}

TEST_F(MapPicturesTest, TheTorchAndTheFountainAnimateThroughFramesThatExist) {
    IconCache& c = makeCache();
    const int32_t main = section("HV48");
    // A constant random source makes the animations run the same way every time. The empty
    // function set at the end of the test takes it out again, as it is global.
    setAnimationRandom([] { return 0u; });
    struct Case {
        uint16_t picture;
        uint8_t kind;
        int32_t frames;
    };
    for (const Case& k : {Case{kMapTorch, 6, 3}, Case{kMapFountain, 4, 4}}) {
        IconAnimation animation;
        animation.initAnimation(k.picture, main);
        EXPECT_EQ(animation.kind, k.kind) << k.picture;
        std::vector<int32_t> sets;
        for (int32_t frame = 0; frame < k.frames; ++frame) {
            // The picture is read before the animation advances, so the first pass checks the
            // state initAnimation left. The advance in the last pass is not checked.
            const AnimationPicture shown = animation.shown();
            const IconCacheEntry& e = c.lookup(shown.picture, shown.set);
            EXPECT_EQ(e.found, 1) << k.picture << " frame " << frame;
            sets.push_back(shown.set);
            animation.advanceAnimFrame();
            animation.currentAnimPicture();
        }
        // std::unique only drops neighbouring duplicates, hence the sort. Sets 7, 9, 7 become 7,
        // 7, 9, and unique then returns an iterator before the end, which fails the check.
        std::sort(sets.begin(), sets.end());
        EXPECT_EQ(std::unique(sets.begin(), sets.end()), sets.end()) << "each frame from its own set";
    }
    setAnimationRandom({});
}

// Every target mode's set that the map loads, and the current cell's marker.
TEST_F(MapPicturesTest, MarkersAreSeeThroughPicturesOfTheGameArchive) {
    const int32_t dobs = section("DOBS");
    std::vector<uint16_t> markers;
    for (int32_t mode = 0; mode < kMapTargetModes; ++mode)
        for (int32_t i = 0; mode != kMapDoorTargetMode && i < kMapTargetMarkerFrames; ++i)
            markers.push_back(mapTargetMarker(mode, i));
    // These two checks fix the ends of the target markers' id range and must come before the hex
    // markers are appended, which changes back().
    ASSERT_EQ(markers.front(), 3000);
    ASSERT_EQ(markers.back(), 3407) << "the direction keys' set";
    for (int32_t i = 0; i < kMapHexMarkerFrames; ++i) markers.push_back(uint16_t(kMapHexMarkerFirst + i));
    std::vector<uint8_t> previous;
    for (const uint16_t id : markers) {
        const uint32_t length = game->ItemSize(id, dobs);
        std::vector<uint8_t> item(length);
        // A zero size stops the test here, before an empty buffer is read into and searched for a
        // picture.
        ASSERT_GT(length, 0u) << id;
        ASSERT_EQ(game->ReadItem(id, item.data(), length, dobs), length);
        const ImageBlock* block = pictureInItem(item.data(), length);
        ASSERT_NE(block, nullptr) << id;
        EXPECT_EQ(block->width, 48);
        EXPECT_EQ(block->height, 48);
        EXPECT_EQ(block->bitsPerPixel, 8);
        // Copies the square as one run of 48 * 48 bytes, which relies on the size and depth
        // checked above and on rows of exactly 48 bytes.
        const std::vector<uint8_t> pixels(gwgxImageBits(block), gwgxImageBits(block) + 48 * 48);
        const auto keyed = std::count(pixels.begin(), pixels.end(), kIconKeyIndex);
        // Of the 2304 pixels more than 1152 must be see-through, so the cell stays visible under
        // the marker, yet at least one must be drawn.
        EXPECT_GT(keyed, 48 * 48 / 2) << id;
        EXPECT_LT(keyed, 48 * 48) << id;
        // Compares neighbours in the list, including across the step from one set to the next. The
        // first marker is compared with an empty vector and so passes.
        EXPECT_NE(pixels, previous) << "frame " << id << " moves";
        previous = pixels;
    }
}

TEST(DemoPreferences, LightTheMapKeepTheCommandLineOpenAndLeaveAPlayersFileAlone) {
    const std::filesystem::path folder = processTempPath("demo_preferences");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / kPreferencesFileName;
    // Reads the file afresh on each call. The stream-buffer iterators skip no whitespace bytes, so
    // the result is the exact file image.
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };

    std::string error;
    // The open command line stands under the large layout's board, whichever layout the file is written in.
    ::unsetenv("MORROWFEN_TILE");
    // The null entry means the variable stays unset. The cast gives both entries one type, without
    // which the list's element type could not be deduced.
    for (const char* tile : {"48", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(tile ? tile : "large");
        if (tile) ::setenv("MORROWFEN_TILE", tile, 1);
        // The writer leaves an existing file alone, so without this removal the second pass would
        // only read back the first pass's file.
        std::filesystem::remove(file);
        // The result is kept rather than asserted at once, so that the variable is cleared even
        // when the write fails and the test stops.
        const bool made = writeDemoPreferences(folder.string(), &error);
        ::unsetenv("MORROWFEN_TILE");
        ASSERT_TRUE(made) << error;
        LocalPreferences read;
        const std::vector<uint8_t> image = bytes();
        ASSERT_EQ(image.size(), kPreferencesFileSize);
        readPreferences(read, image.data(), image.size());
        EXPECT_TRUE(read.hasCurrentVersion());
        EXPECT_EQ(read.lightingMode(), kLightingDynamicLow);
        EXPECT_EQ(read.commandLineAlwaysOpen, 1);
        EXPECT_EQ(read.commandWindow.x, 15);
        EXPECT_EQ(read.commandWindow.y, 624);
        // The expected file is the game's defaults with three changes. Comparing both as written
        // images catches a difference in any stored field, not just those checked above.
        LocalPreferences defaults;
        applyPreferenceDefaults(defaults);
        defaults.lighting = kLightingDynamicLow;
        defaults.commandLineAlwaysOpen = 1;
        defaults.commandWindow = {15, 624};
        EXPECT_EQ(writePreferences(defaults), writePreferences(read)) << "otherwise the game's defaults";
    }

    std::vector<uint8_t> written = bytes();
    // The byte gets a lighting value other than the demo's, so that a rewrite by the next call
    // would show in the comparison.
    written[34] = kLightingNone;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the writer looks at the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(written.data()), std::streamsize(written.size()));
    // Finding a file already there counts as success, so the byte comparison below is what shows
    // that it was kept.
    ASSERT_TRUE(writeDemoPreferences(folder.string(), &error)) << error;
    EXPECT_EQ(bytes(), written);
    std::filesystem::remove_all(folder);
}

}  // namespace
