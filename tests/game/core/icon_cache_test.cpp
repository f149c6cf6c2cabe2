// The picture caches over archives written by the test: which archive a
// picture comes from, hits and the least-recently-used choice, the pixels of
// every kind of draw, pictures the cache refuses, the scrambling stream, and
// the demo set's pictures read back through the cache.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/app/cursor_pictures.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/icon_descramble.h"
#include "graphics/pen.h"
#include "platform/platform.h"
#include "graphics/shapes.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/resource_file.h"
#include "toolkit/widget.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/game_archives.h"
#include "tools/data_maker/icon_pictures.h"
#include "tools/data_maker/pictures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// --- Items ----------------------------------------------------------------------

Bytes withDataWord(Bytes block, uint16_t word) {
    // The word is stored low byte first, so 0x4321 goes in as 21 43. The block is taken by value,
    // so the insertion changes this function's own copy and the caller's bytes stay as they were.
    block.insert(block.begin(), {uint8_t(word), uint8_t(word >> 8)});
    return block;
}

// The encoder gets a bare pointer with no length, so indices must hold width * height entries, row
// after row without padding. The word defaults to 0 for tests that do not look at it.
Bytes item8(int32_t width, int32_t height, const Bytes& indices, uint16_t word = 0) {
    return withDataWord(datamaker::encodeImageBlock(width, height, 8, indices.data()), word);
}

// Colours as 0x00RRGGBB, stored blue, green, red.
Bytes item24(int32_t width, int32_t height, const std::vector<uint32_t>& colours, uint16_t word = 0) {
    // Each colour gives three bytes, lowest first: 0xAA0000 becomes 00 00 AA. The vector must hold
    // width * height colours, because the encoder receives no count of its own.
    Bytes rows;
    for (uint32_t c : colours) rows.insert(rows.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    return withDataWord(datamaker::encodeImageBlock(width, height, 24, rows.data()), word);
}

Bytes solid24(int32_t width, int32_t height, uint32_t colour, uint16_t word = 0) {
    return item24(width, height, std::vector<uint32_t>(size_t(width) * height, colour), word);
}

Bytes solid8(int32_t width, int32_t height, uint8_t index) {
    return item8(width, height, Bytes(size_t(width) * height, index));
}

// The descrambling routine also does the scrambling, since applying it twice gives back the input;
// the stream test further down checks this. The key has to be the number the item is stored under,
// and the stream runs over the whole item, data word included.
Bytes scrambled(Bytes item, uint16_t key) {
    descrambleIconItem(item.data(), uint32_t(item.size()), key);
    return item;
}

// Colours that tell where a pixel came from: red the column, green the row.
uint32_t where(int32_t x, int32_t y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x80; }

// With the colours from where(), source pixel (3, 5) is 0x030580, so a pixel read off the screen
// names its own source. Column and row get eight bits each, which is ample for the 48 and 64 pixel
// pictures built here. The constant low byte 0x80 keeps these colours apart from the background,
// whose low byte is 0x56.
Bytes mapped24(int32_t width, int32_t height) {
    std::vector<uint32_t> colours;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) colours.push_back(where(x, y));
    return item24(width, height, colours);
}

// --- The fixture ------------------------------------------------------------------

constexpr uint32_t kBackground = 0x123456;
// Colour of picture 9763, which SetUp stores. It differs from the background, so a test can tell a
// drawn blank picture from a screen nobody touched.
constexpr uint32_t kBlankColour = 0x203040;
// Outline colours the tests expect: yellow for kind 0 and for the frame used in place of an
// outline, red for kind 1.
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kRed = 0xFF0000;

// The three archives, each with the sections the game looks up, in its order.
struct ArchiveSet {
    datamaker::ArchiveWriter game{8}, data24{8}, user24{8};
    // A section is added for each tag whether or not a test puts an item in it, so the section
    // numbers depend on the tag lists and not on what a test happens to store.
    ArchiveSet() {
        for (const char* tag : kBaseArchiveTags) game.AddSection(tag);
        for (const char* tag : kDataArchive24Tags) data24.AddSection(tag);
        for (const char* tag : kUserArchive24Tags) user24.AddSection(tag);
    }
};

// A test first adds its items to the writers in set, then calls makeCache or makeSmallCache, which
// write the archives to disk and open them. Items added after that do not reach the opened files.
// Draws go to a 320 x 200 screen at 24 bits and are read back pixel by pixel.
class IconCacheTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(320, 200, 24);
        // The tests on last-use times count from this value: a draw one tick later is expected at
        // 1001, and a cache emptied after five ticks at 1005.
        setToolkitTestClock(1000);
        // The picture mode is a global that some tests switch to 1, so it is put back here and
        // again in TearDown; otherwise the order of tests could change which archive is asked
        // first.
        g_GameStart.legacyArtwork = 0;
        folder = caseFolder("icons");
        // The blank picture, stored scrambled as the game's archives have it.
        set.data24.AddItem("HV64", 9763, scrambled(solid24(64, 64, kBlankColour), 9763));
        fillScreen(kBackground);
    }

    // The caches were handed plain pointers to the archives, so they go first and the archives
    // after them. The folder is removed last, once the files in it are closed, and a failure to
    // remove it is ignored so that it cannot fail a test.
    void TearDown() override {
        cache.reset();
        small.reset();
        destroyIconCaches();
        game.reset();
        data24.reset();
        user24.reset();
        g_GameStart.legacyArtwork = 0;
        ToolkitDisplayTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Writes the archives (the user archive only when asked) and opens them.
    IconArchives openArchives(bool withUser = false) {
        std::string error;
        // A failed write is reported but does not stop the helper, which still returns a reader
        // for that base name. Later failures in the same test may therefore be only a consequence
        // of the first one.
        const auto open = [&](datamaker::ArchiveWriter& writer, const char* name) {
            const std::string base = (folder / name).string();
            EXPECT_TRUE(writer.Write(base, &error)) << error;
            return std::make_unique<GwResourceFile>(base.c_str());
        };
        game = open(set.game, "halvren");
        data24 = open(set.data24, "halv24");
        if (withUser) user24 = open(set.user24, "user24");
        // The returned struct holds plain pointers and the fixture keeps the ownership. Without
        // withUser the user pointer is null, which is how the caches are told that there is no
        // user archive.
        return IconArchives{game.get(), data24.get(), user24.get()};
    }

    // Meant to be called once per test: another call would replace the archive objects that the
    // cache already made was given pointers to.
    IconCache& makeCache(bool withUser = false) {
        cache = std::make_unique<IconCache>(openArchives(withUser));
        return *cache;
    }

    SmallIconCache& makeSmallCache(bool withUser = false) {
        small = std::make_unique<SmallIconCache>(openArchives(withUser));
        return *small;
    }

    // A set number is the section's index in the game archive, even for pictures that end up
    // coming from another archive. The game archive must be open before this is called, because
    // the pointer is used without a check.
    int32_t section(const char* tag) const { return game->FindSection(tag); }

    // Rows of the screen area, one character per pixel by the legend; the
    // background is ' ', anything else '?'.
    std::vector<std::string> screen(int32_t left, int32_t top, int32_t width, int32_t height,
                                    std::map<uint32_t, char> legend) {
        // The legend is a copy, so adding the background does not touch the caller's map. emplace
        // leaves an existing key alone, so a legend that names the background colour itself keeps
        // its own letter.
        legend.emplace(kBackground, ' ');
        std::vector<std::string> rows = picture(left, top, width, height, legend);
        // Pixels whose colour the legend lacks come back as '.', and are turned into '?' here. A
        // legend should therefore not use '.' as a letter, since it would be turned into '?' too.
        for (std::string& row : rows)
            for (char& c : row)
                if (c == '.') c = '?';
        return rows;
    }

    ArchiveSet set;
    std::filesystem::path folder;
    // Declared ahead of the caches, so that members destroyed in reverse order also drop the
    // caches before the archives they read from.
    std::unique_ptr<GwResourceFile> game, data24, user24;
    std::unique_ptr<IconCache> cache;
    std::unique_ptr<SmallIconCache> small;
};

// --- Where pictures come from ------------------------------------------------------

TEST_F(IconCacheTest, PicturesComeFromTheUserArchiveThenThe24BitOneThenTheGameArchive) {
    // Picture 3001 of "HV48" in every archive, 3002 only in the 24-bit and game ones, 3003 only in the game archive.
    set.user24.AddItem("HV64", 3001, solid24(2, 2, 0x0000AA));
    // Set "HV48" of the game archive corresponds to section "HV64" in the two 24-bit archives. The
    // copy in the 24-bit data archive is stored scrambled with its number, while the user
    // archive's copy is plain. Each archive has its own colour, so one pixel tells which of them
    // served the picture.
    set.data24.AddItem("HV64", 3001, scrambled(solid24(2, 2, 0x00AA00), 3001));
    set.game.AddItem("HV48", 3001, solid8(2, 2, 30));
    set.data24.AddItem("HV64", 3002, scrambled(solid24(2, 2, 0x00AA00), 3002));
    set.game.AddItem("HV48", 3002, solid8(2, 2, 30));
    set.game.AddItem("HV48", 3003, solid8(2, 2, 30));
    // "OAN1" is stored plain.
    set.data24.AddItem("OAN1", 3001, solid24(2, 2, 0xAA0000));
    IconCache& c = makeCache(true);
    const int32_t hv48 = section("HV48"), oan1 = section("OAN1");

    const struct {
        uint16_t icon;
        int32_t set;
        uint32_t colour;
    } cases[] = {
        {3001, hv48, 0x0000AA},
        {3002, hv48, 0x00AA00},
        {3003, hv48, colourOf(30)},
        {3001, oan1, 0xAA0000},
    };
    // The pictures are 2 pixels wide and 4 apart, so no draw covers an earlier one.
    int32_t x = 0;
    for (const auto& k : cases) {
        c.drawTerrainIcon(k.icon, x, 0, k.set);
        EXPECT_EQ(pixel(x, 0), k.colour) << k.icon << " in set " << k.set;
        EXPECT_EQ(c.lookup(k.icon, k.set).found, 1);
        x += 4;
    }
}

TEST_F(IconCacheTest, InEightBitPictureModeTheGameArchiveComesFirstAndCountsAsFound) {
    set.data24.AddItem("HV64", 3001, scrambled(solid24(2, 2, 0x00AA00), 3001));
    set.game.AddItem("HV48", 3001, solid8(2, 2, 30));
    set.data24.AddItem("HV64", 3002, scrambled(solid24(2, 2, 0x00AA00), 3002));
    g_GameStart.legacyArtwork = 1;
    IconCache& c = makeCache();

    c.drawIcon(3001, 0, 0, section("HV48"));
    EXPECT_EQ(pixel(0, 0), colourOf(30));
    // Not in the game archive: the 24-bit picture still serves.
    c.drawIcon(3002, 4, 0, section("HV48"));
    EXPECT_EQ(pixel(4, 0), 0x00AA00u);
}

TEST_F(IconCacheTest, APictureInNoArchiveShowsOnlyAsTheBlankPictureWithItsNumberOver) {
    IconCache& c = makeCache();
    const int32_t hv48 = section("HV48");

    c.drawIcon(4242, 0, 0, hv48);
    c.drawIcon48(4242, 0, 0, hv48);
    c.drawIconHalf(4242, 0, 0, hv48);
    c.drawIcon(4242, 0, 0, hv48, true, 1);
    EXPECT_EQ(screen(0, 0, 64, 64, {}), std::vector<std::string>(64, std::string(64, ' ')));
    // A failed load still fills an entry: found is 0, yet the picture is the 64 pixel wide blank
    // one. The four draws above put nothing on the screen, while drawTerrainIcon shows the entry's
    // picture whatever found says.
    const IconCacheEntry& e = c.lookup(4242, hv48);
    EXPECT_EQ(e.found, 0);
    EXPECT_EQ(e.picture->width, 64);

    c.drawTerrainIcon(4242, 0, 0, hv48);
    EXPECT_EQ(pixel(63, 63), kBlankColour);
    // The number: palette entry 0 on entry 7 in the top left corner.
    int32_t ink = 0, paper = 0;
    // Counting pixels of both colours in the 40 x 20 corner, with a low bar of more than 10 each,
    // proves that the number was drawn without tying the test to the shapes of the font.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            ink += pixel(x, y) == colourOf(0);
            paper += pixel(x, y) == colourOf(7);
        }
    EXPECT_GT(ink, 10);
    EXPECT_GT(paper, 10);
}

// --- Hits and the least-recently-used choice ----------------------------------------

TEST_F(IconCacheTest, DrawingAPictureAgainIsAHitAndOneNumberInTwoSetsTakesTwoEntries) {
    set.data24.AddItem("OAN1", 5, solid24(2, 2, 0xAA0000));
    set.game.AddItem("DOBS", 5, solid8(2, 2, 30));
    IconCache& c = makeCache();
    const int32_t oan1 = section("OAN1"), dobs = section("DOBS");

    c.drawIcon(5, 0, 0, oan1);
    // Moving the clock between the draws separates creation from use: the entry was made at 1000
    // and the hit must stamp it 1001, as checked below.
    advanceToolkitTestClock(1);
    c.drawIcon(5, 4, 0, oan1);
    EXPECT_EQ(c.statistics().lookups, 2u);
    EXPECT_EQ(c.statistics().hits, 1u);
    EXPECT_EQ(c.statistics().misses, 1u);
    EXPECT_EQ(c.entry(0).lastUse, 1001u);

    // The same number in another set must miss, as an entry is identified by number and set
    // together. If the number alone decided, this draw would show the 0xAA0000 picture instead of
    // palette entry 30.
    advanceToolkitTestClock(1);
    c.drawIcon(5, 8, 0, dobs);
    EXPECT_EQ(c.statistics().misses, 2u);
    EXPECT_EQ(c.entry(0).set, oan1);
    EXPECT_EQ(c.entry(1).set, dobs);
    EXPECT_EQ(pixel(4, 0), 0xAA0000u);
    EXPECT_EQ(pixel(8, 0), colourOf(30));
    EXPECT_EQ(c.statistics().entries, 600u);
}

TEST_F(IconCacheTest, AMissTakesTheEntryDrawnLeastRecentlyAndOnATieTheLowerIndex) {
    for (uint16_t n = 1; n <= 604; ++n) set.data24.AddItem("OAN1", n, solid24(1, 1, n));
    IconCache& c = makeCache();
    const int32_t oan1 = section("OAN1");
    const auto draw = [&](uint16_t n) { c.drawIcon(n, 0, 0, oan1); };

    // Empty entries carry the creation time (1000), so 1 and 2, both drawn
    // at 1001, fill entries 0 and 1; the rest fill in order a millisecond apart.
    advanceToolkitTestClock(1);
    draw(1);
    draw(2);
    for (uint16_t n = 3; n <= 600; ++n) {
        advanceToolkitTestClock(1);
        draw(n);
    }
    // An assertion that stops the test, since the steps below name entries by index and mean
    // nothing unless picture n sits in entry n - 1.
    for (int32_t i = 0; i < 600; ++i) ASSERT_EQ(c.entry(i).icon, i + 1) << i;

    // The steps build on each other and must stay in this order. After the filling, entries 0 and
    // 1 carry 1001, entry 2 carries 1002, entry 3 carries 1003 and so on. Drawing 3 again
    // refreshes entry 2, so 603 passes over it and takes entry 3, and the returning picture 1
    // takes entry 4.
    const struct {
        uint16_t drawn;
        int32_t entry;
        const char* why;
    } steps[] = {
        {601, 0, "entries 0 and 1 tie as least recent: the lower index goes"},
        {602, 1, "entry 1 is now the least recent"},
        {3, 2, "a hit: picture 3 stays in entry 2, now the most recent"},
        {603, 3, "entry 2 was drawn just now, so entry 3 goes"},
        {1, 4, "picture 1 was replaced: it comes back into the least recent entry"},
    };
    for (const auto& s : steps) {
        advanceToolkitTestClock(1);
        draw(s.drawn);
        EXPECT_EQ(c.entry(s.entry).icon, s.drawn) << s.why;
    }
    EXPECT_EQ(c.statistics().hits, 1u);
    // The misses are the 600 draws that filled the cache plus 601, 602, 603 and the returning 1.
    // The one hit is the second draw of picture 3.
    EXPECT_EQ(c.statistics().misses, 604u);
}

TEST_F(IconCacheTest, WhileTheClockStandsStillMissesFillTheEmptyEntriesAndEachPictureIsReadOnce) {
    // As when a redraw follows at once on the caches being made or emptied:
    // the pictures loaded share the time the empty entries carry.
    for (uint16_t n = 1; n <= 3; ++n) {
        set.data24.AddItem("OAN1", n, solid24(1, 1, n));
        set.data24.AddItem("HV24", n, solid24(1, 1, n));
    }
    // Both caches share one opening of the archives. Calling makeCache and then makeSmallCache
    // would reopen them and destroy the objects the first cache had been given.
    const IconArchives archives = openArchives();
    cache = std::make_unique<IconCache>(archives);
    small = std::make_unique<SmallIconCache>(archives);
    std::map<std::pair<int32_t, uint16_t>, int32_t> payloadReads;
    // Reads that do not fetch an item's pixels are left out of the count, so the test limits how
    // often a picture is loaded and not how often its presence is looked up. The callback refers
    // to a local map, so the archive must not be read once the test body has ended.
    data24->WatchItemReads([&](int32_t section, uint16_t id, bool payload) {
        if (payload) ++payloadReads[{section, id}];
    });

    // The clock stays at 1000, so loaded and empty entries all carry the same time. If a miss went
    // by time and index alone, each picture would land in entry 0 and push out the one before, and
    // the second round would read everything again. With empty entries taken first, the second
    // round is three hits per cache.
    for (int32_t round = 0; round < 2; ++round)
        for (uint16_t n = 1; n <= 3; ++n) {
            cache->drawIcon(n, 0, 0, section("OAN1"));
            small->draw(n, 30, 0, section("HV24"), 0);
        }
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cache->entry(i).icon, i + 1) << i;
        EXPECT_EQ(small->entry(i).icon, i + 1) << i;
    }
    // The two caches mark an empty entry differently: the large one by set -1, the small one by
    // picture number 0.
    EXPECT_EQ(cache->entry(3).set, -1);
    EXPECT_EQ(small->entry(3).icon, 0);
    EXPECT_EQ(cache->statistics().hits, 3u);
    EXPECT_EQ(payloadReads.size(), 6u);
    for (const auto& [item, reads] : payloadReads) EXPECT_EQ(reads, 1) << item.first << " " << item.second;
}

TEST_F(IconCacheTest, EmptyingForgetsEveryPictureAndClearsThePools) {
    set.data24.AddItem("OAN1", 1, solid24(2, 2, 0x111111));
    IconCache& c = makeCache();
    // Drawn with an outline so that the entry has an outline picture too, which emptying must also
    // bring back to width 0.
    c.drawIcon(1, 0, 0, section("OAN1"), true, 0);
    advanceToolkitTestClock(5);
    c.empty();
    EXPECT_EQ(c.entry(0).set, -1);
    // Emptied entries take the current time, 1000 + 5, and not zero.
    EXPECT_EQ(c.entry(0).lastUse, 1005u);
    EXPECT_EQ(c.entry(0).picture->width, 0);
    EXPECT_EQ(c.entry(0).outlines[0]->width, 0);
    c.drawIcon(1, 0, 0, section("OAN1"));
    // Emptying does not reset the statistics: the first load and the reload add up to 2.
    EXPECT_EQ(c.statistics().misses, 2u);
}

// --- Drawing ------------------------------------------------------------------------

TEST_F(IconCacheTest, SeeThroughPixelsLeaveThePortAloneAndTheRasterOpAndKeyAreRestored) {
    set.game.AddItem("OAN1", 1, item8(4, 2, {5, 228, 6, 228, 228, 7, 228, 8}));
    set.data24.AddItem("OAN1", 2, item24(3, 2, {0xAA0000, 0x010101, 0x00AA00, 0x010101, 0x0000AA, 0x010101}));
    IconCache& c = makeCache();
    GrafPort* port = g_Graphics.currentPort;
    // Values the drawing calls have to put back; both are compared again after the see-through
    // draws, and the raster operation once more after the opaque ones.
    gwgxRasterOp(3);
    gwgxPenMask(0x445566);

    c.drawIcon(1, 0, 0, section("OAN1"));
    c.drawIcon(2, 10, 0, section("OAN1"));
    const std::map<uint32_t, char> legend = {{colourOf(5), '5'}, {colourOf(6), '6'}, {colourOf(7), '7'},
                                             {colourOf(8), '8'}, {0xAA0000, 'r'},    {0x00AA00, 'g'},
                                             {0x0000AA, 'b'}};
    EXPECT_EQ(screen(0, 0, 4, 3, legend), (std::vector<std::string>{"5 6 ", " 7 8", "    "}));
    EXPECT_EQ(screen(10, 0, 4, 3, legend), (std::vector<std::string>{"r g ", " b  ", "    "}));
    EXPECT_EQ(port->rasterOp, 3);
    EXPECT_EQ(port->penMask, 0x445566u);

    // Opaque, the key colours are drawn like any other.
    c.drawTerrainIcon(1, 20, 0, section("OAN1"));
    c.drawTerrainIcon(2, 30, 0, section("OAN1"));
    EXPECT_EQ(pixel(21, 0), colourOf(228));
    EXPECT_EQ(pixel(31, 0), 0x010101u);
    EXPECT_EQ(port->rasterOp, 3);

    // On an 8-bit port the key is the index 228 itself.
    OwnedBitmap bitmap(8, 4, 8);
    GrafPort port8{};
    // No gwgxSetPort follows, so the draw below relies on this call making port8 the current port.
    gwgxInitPort(&port8);
    port8.bitmap = &bitmap.bitmap;
    // Filled with 99 so that skipped pixels can be seen in the bytes. The comparison below takes
    // five bytes a row for a picture four wide, so writing one pixel too far would show as well.
    for (int32_t y = 0; y < 4; ++y) std::memset(bitmap.bitmap.rows[y], 99, 8);
    c.drawIcon(1, 0, 0, section("OAN1"));
    EXPECT_EQ(Bytes(bitmap.bitmap.rows[0], bitmap.bitmap.rows[0] + 5), (Bytes{5, 99, 6, 99, 99}));
    EXPECT_EQ(Bytes(bitmap.bitmap.rows[1], bitmap.bitmap.rows[1] + 5), (Bytes{99, 7, 99, 8, 99}));
    // port8 and its bitmap are locals, so the current port has to go back to the screen before
    // they disappear.
    gwgxSetPort(g_Graphics.screenPort);
}

TEST_F(IconCacheTest, OutlinesRingTheOpaquePixelsOrFrameAPictureThatLeavesTooFewPixels) {
    const uint32_t G = 0x208020, K = 0x010101;
    std::vector<uint32_t> dot(144, K);
    for (int32_t y : {3, 4})
        for (int32_t x : {3, 4}) dot[size_t(y * 12 + x)] = G;
    set.data24.AddItem("OAN1", 1, item24(12, 12, dot));
    // 24 of the 25 pixels are opaque and the see-through one sits in the corner, which leaves too
    // little room for a ring around the shape.
    std::vector<uint32_t> full(25, G);
    full[0] = K;
    set.data24.AddItem("OAN1", 2, item24(5, 5, full));
    set.game.AddItem("OAN2", 3, item8(2, 1, {5, 228}));
    IconCache& c = makeCache();
    const int32_t oan1 = section("OAN1");
    const std::map<uint32_t, char> legend = {{G, 'G'}, {kYellow, 'Y'}, {kRed, 'R'}, {colourOf(5), '5'}};

    // Kind 0 reaches 2 pixels out, kind 1 4 pixels.
    c.drawIcon(1, 0, 0, oan1, true, 0);
    // The dot covers columns and rows 3 and 4, so a reach of 2 paints 1 to 6 in both directions,
    // with the dot itself left as it is.
    EXPECT_EQ(screen(0, 0, 12, 8, legend),
              (std::vector<std::string>{"            ", " YYYYYY     ", " YYYYYY     ", " YYGGYY     ", " YYGGYY     ",
                                        " YYYYYY     ", " YYYYYY     ", "            "}));
    // A reach of 4 around 3 and 4 would run from -1 to 8. The picture's edge cuts it at 0, which
    // leaves nine columns and nine rows of red.
    c.drawIcon(1, 20, 0, oan1, true, 1);
    EXPECT_EQ(
        screen(20, 0, 12, 10, legend),
        (std::vector<std::string>{"RRRRRRRRR   ", "RRRRRRRRR   ", "RRRRRRRRR   ", "RRRGGRRRR   ", "RRRGGRRRR   ",
                                  "RRRRRRRRR   ", "RRRRRRRRR   ", "RRRRRRRRR   ", "RRRRRRRRR   ", "            "}));
    // One see-through pixel near the picture: the edge is framed instead, in yellow for both kinds.
    c.drawIcon(2, 40, 0, oan1, true, 1);
    // The frame replaces the picture's own outermost pixels instead of growing outside them, so 3
    // x 3 of the 5 x 5 remain.
    EXPECT_EQ(screen(40, 0, 5, 5, legend), (std::vector<std::string>{"YYYYY", "YGGGY", "YGGGY", "YGGGY", "YYYYY"}));
    // Without the flag the plain picture; an 8-bit picture has no outline and is drawn plain.
    c.drawIcon(1, 50, 0, oan1);
    // The entry already holds its outlines from the draws above, so this shows that the flag
    // decides and that the plain picture was not altered by making them. The window read is one
    // pixel larger than the dot on each side.
    EXPECT_EQ(screen(52, 2, 4, 4, legend), (std::vector<std::string>{"    ", " GG ", " GG ", "    "}));
    c.drawIcon(3, 70, 0, section("OAN2"), true, 0);
    EXPECT_EQ(screen(70, 0, 3, 1, legend), (std::vector<std::string>{"5  "}));
}

TEST_F(IconCacheTest, AReducedPictureKeepsItsOutlineOnFortyEightPixelCells) {
    const uint32_t G = 0x208020, K = 0x010101;
    std::vector<uint32_t> dot(64 * 64, K);
    // An 8 x 8 block in the middle. Reducing 64 to 48 leaves out columns and rows 2, 6, ... 62,
    // here 30 and 34, so 6 x 6 of it stays.
    for (int32_t y = 28; y < 36; ++y)
        for (int32_t x = 28; x < 36; ++x) dot[size_t(y * 64 + x)] = G;
    set.data24.AddItem("OAN1", 1, item24(64, 64, dot));
    IconCache& c = makeCache();
    const std::map<uint32_t, char> legend = {{G, 'G'}, {kYellow, 'Y'}};
    const auto count = [](const std::vector<std::string>& rows, char what) {
        size_t n = 0;
        for (const std::string& row : rows) n += size_t(std::count(row.begin(), row.end(), what));
        return n;
    };

    c.drawIcon48(1, 0, 0, section("OAN1"));
    const std::vector<std::string> plain = screen(0, 0, 48, 48, legend);
    c.drawIcon48(1, 60, 0, section("OAN1"), true, 0);
    const std::vector<std::string> marked = screen(60, 0, 48, 48, legend);
    EXPECT_EQ(count(plain, 'Y'), 0u);
    // An equal count of picture pixels with and without the outline means that the ring lies
    // around the shape and covers none of it.
    EXPECT_EQ(count(marked, 'G'), count(plain, 'G'));
    EXPECT_GT(count(marked, 'Y'), 0u);
    EXPECT_EQ(screen(108, 0, 1, 48, legend), std::vector<std::string>(48, " ")) << "drawn 48 wide";
}

TEST_F(IconCacheTest, AnEightBit48PixelPictureIsEnlargedTo64WithTheRowsAndColumnsBetweenBlended) {
    // The picture is see-through except for a few pixels in the top left corner and one in the
    // bottom right, so blending with see-through neighbours can be checked on both axes and at the
    // far end.
    Bytes source(48 * 48, 228);
    const uint8_t top[3][5] = {{10, 20, 30, 40, 228}, {50, 60, 228, 70, 228}, {228, 228, 228, 80, 228}};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) source[size_t(y * 48 + x)] = top[y][x];
    source[47 * 48 + 47] = 90;
    set.game.AddItem("HV48", 1, item8(48, 48, source));
    IconCache& c = makeCache();
    const int32_t hv48 = section("HV48");

    // The enlargement also turns palette indices into 24-bit colours. Index 228 then has no
    // meaning, and see-through pixels become the key colour 0x010101 instead.
    const ImageBlock* enlarged = c.getPixels(1, hv48);
    ASSERT_EQ(enlarged->width, 64);
    ASSERT_EQ(enlarged->height, 64);
    ASSERT_EQ(enlarged->bitsPerPixel, 24);
    c.drawTerrainIcon(1, 0, 0, hv48);

    // Palette entry i is (i, 7i mod 256, 255 - i); columns and rows 2, 6, ... lie between.
    const uint32_t K = 0x010101;
    // Three source pixels a, b, c become a, b, (b+c)/2, c. Entries 20 and 30 are (20, 140, 235)
    // and (30, 210, 225), whose mean is 0x19AFE6. Across a row a see-through neighbour counts as
    // black, so 60 beside one gives half its colour, 0x1E5261. Between rows it does not darken: 50
    // above a see-through pixel stays 0x325ECD, while 70 above 80 blends to 0x4B8DB4.
    const uint32_t expected[5][7] = {
        {0x0A46F5, 0x148CEB, 0x19AFE6, 0x1ED2E1, 0x2818D7, K, K},  // 10 20 (20+30)/2 30 40 . .
        {0x325ECD, 0x3CA4C3, 0x1E5261, K, 0x46EAB9, K, K},         // 50 60 60/2 . 70 . .
        {0x325ECD, 0x3CA4C3, 0x1E5261, K, 0x4B8DB4, K, K},         // below see-through: above; else blended
        {K, K, K, K, 0x5030AF, K, K},                              // . . . . 80 . .
        {K, K, K, K, K, K, K},
    };
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(pixel(x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(pixel(63, 63), colourOf(90));
    // Column 62 lies between source columns 46 and 47. Entry 90 is (90, 118, 165), and half of it
    // is (45, 59, 82).
    EXPECT_EQ(pixel(62, 63), 0x2D3B52u) << "half of entry 90 beside a see-through pixel";
}

TEST_F(IconCacheTest, OnlyEightBit48By48PicturesAreEnlarged) {
    set.data24.AddItem("OAN1", 1, solid24(48, 48, 0x00AA00));
    set.game.AddItem("OAN2", 2, solid8(48, 40, 30));
    IconCache& c = makeCache();
    // Each case fails one condition: the first has the right size but 24 bits, the second has 8
    // bits but is 40 high. Both must come back with the size and depth they were stored with.
    for (const auto& [icon, tag, height, bits] : {std::tuple{1, "OAN1", 48, 24}, std::tuple{2, "OAN2", 40, 8}}) {
        const ImageBlock* p = c.getPixels(uint16_t(icon), section(tag));
        EXPECT_EQ(p->width, 48) << icon;
        EXPECT_EQ(p->height, height) << icon;
        EXPECT_EQ(p->bitsPerPixel, bits) << icon;
    }
}

TEST_F(IconCacheTest, SmallerDrawsKeepTheirRowsAndColumns) {
    set.data24.AddItem("OAN1", 1, mapped24(64, 64));
    set.data24.AddItem("OAN1", 2, mapped24(48, 48));
    IconCache& c = makeCache();
    const int32_t oan1 = section("OAN1");

    const struct {
        const char* draw;
        uint16_t icon;
        int32_t size;
        // From 64 to 48, each group of four keeps its pixels 0, 1 and 3: drawn 5 is the third of
        // group 1, so source 4 + 3 = 7. From 48 to 32, each group of three keeps 0 and 1: drawn 31
        // is the second of group 15, so source 45 + 1 = 46. From 64 to 32, drawn d comes from row
        // 2d and column 2d + 1.
        std::vector<std::pair<int32_t, int32_t>> rows, columns;  // drawn index, source index
    } cases[] = {
        // 64 to 48 leaves out rows and columns 2, 6, ... 62.
        {"48 from 64", 1, 48, {{0, 0}, {1, 1}, {2, 3}, {5, 7}, {46, 61}, {47, 63}}, {{0, 0}, {2, 3}, {3, 4}, {47, 63}}},
        {"48 from 48", 2, 48, {{0, 0}, {2, 2}, {47, 47}}, {{0, 0}, {2, 2}, {47, 47}}},
        // 64 to 32 keeps the even rows and the odd columns.
        {"32 from 64", 1, 32, {{0, 0}, {1, 2}, {31, 62}}, {{0, 1}, {1, 3}, {31, 63}}},
        // 48 to 32 leaves out every third row and column.
        {"32 from 48", 2, 32, {{0, 0}, {1, 1}, {2, 3}, {31, 46}}, {{0, 0}, {2, 3}, {31, 46}}},
    };
    for (const auto& k : cases) {
        fillScreen(kBackground);
        if (k.size == 48)
            c.drawIcon48(k.icon, 10, 10, oan1);
        else
            c.drawIconHalf(k.icon, 10, 10, oan1);
        // Each listed row is combined with each listed column, and since the expected colour
        // encodes both, a mix-up of the two axes shows up.
        for (const auto& [drawnY, sourceY] : k.rows)
            for (const auto& [drawnX, sourceX] : k.columns)
                EXPECT_EQ(pixel(10 + drawnX, 10 + drawnY), where(sourceX, sourceY))
                    << k.draw << " at " << drawnX << "," << drawnY;
        // The first pixel past the drawn size, to the right and below, must still be background.
        EXPECT_EQ(pixel(10 + k.size, 10), kBackground) << k.draw;
        EXPECT_EQ(pixel(10, 10 + k.size), kBackground) << k.draw;
    }
}

TEST_F(IconCacheTest, EdgeMaskedDrawsWriteThePictureWhereTheMaskIsNotSeeThrough) {
    const uint32_t P = 0x30A030, K = 0x010101;
    set.data24.AddItem("HV64", 3001, scrambled(solid24(4, 4, P), 3001));
    // The north mask: its top half; 3 x 3 only.
    set.game.AddItem("MSKN", 40, item8(3, 3, {0, 0, 0, 228, 0, 228, 228, 228, 228}));
    // A mask see-through everywhere sends the draw to the second set, read inverted.
    set.data24.AddItem("MSKS", 41, solid24(4, 4, K));
    // See-through in columns 0 and 3. Read inverted, the picture is written just there, which
    // gives the "P  P" rows below.
    set.data24.AddItem("MSKE", 41, item24(4, 4, {K, 0, 0, K, K, 0, 0, K, K, 0, 0, K, K, 0, 0, K}));
    // An 8-bit picture through a 24-bit mask goes through the palette.
    set.game.AddItem("HV48", 2, solid8(2, 2, 30));
    set.data24.AddItem("MSKW", 42, item24(2, 2, {0x222222, K, K, 0x222222}));
    IconCache& c = makeCache();
    const std::map<uint32_t, char> legend = {{P, 'P'}, {colourOf(30), '3'}};

    // The picture is 4 x 4 and the mask 3 x 3: where the mask has no pixels nothing is written, so
    // the fourth column and row stay background.
    c.drawIconEdgeMasked(3001, 0, 0, 40, section("MSKN"), section("MSKS"));
    EXPECT_EQ(screen(0, 0, 5, 5, legend), (std::vector<std::string>{"PPP  ", " P   ", "     ", "     ", "     "}));
    c.drawIconEdgeMasked(3001, 10, 0, 41, section("MSKS"), section("MSKE"));
    EXPECT_EQ(screen(10, 0, 4, 4, legend), (std::vector<std::string>{"P  P", "P  P", "P  P", "P  P"}));
    c.drawIconEdgeMasked(2, 20, 0, 42, section("MSKW"), section("MSKW"));
    EXPECT_EQ(screen(20, 0, 2, 2, legend), (std::vector<std::string>{"3 ", " 3"}));

    // Off the bitmap's edges only the part on it is written.
    c.drawIconEdgeMasked(3001, -2, 198, 40, section("MSKN"), section("MSKS"));
    // With the draw starting at x = -2, screen column 0 shows column 2 of picture and mask. The
    // mask is open there in row 0 and see-through in row 1. Rows 200 and up fall below the bitmap.
    EXPECT_EQ(screen(0, 198, 2, 2, legend), (std::vector<std::string>{"P ", "  "}));
    c.drawIconEdgeMasked(3001, 318, 10, 40, section("MSKN"), section("MSKS"));
    EXPECT_EQ(screen(318, 10, 2, 2, legend), (std::vector<std::string>{"PP", " P"}));

    // Nothing without the picture, or without a mask in either set.
    fillScreen(kBackground);
    // Three ways to end up with nothing: no picture 9, no mask 43 in either set, and mask 41
    // see-through throughout in the first set with no mask 41 in the second.
    c.drawIconEdgeMasked(9, 0, 0, 40, section("MSKN"), section("MSKS"));
    c.drawIconEdgeMasked(3001, 0, 0, 43, section("MSKN"), section("MSKS"));
    c.drawIconEdgeMasked(3001, 0, 0, 41, section("MSKS"), section("MKNW"));
    EXPECT_EQ(screen(0, 0, 64, 64, legend), std::vector<std::string>(64, std::string(64, ' ')));
}

TEST_F(IconCacheTest, EdgeMaskedDrawsOnFortyEightPixelCellsReducePictureAndMaskAlike) {
    const uint32_t P = 0x30A030, K = 0x010101;
    set.data24.AddItem("HV64", 3001, scrambled(solid24(64, 64, P), 3001));
    // The mask's left half: 32 of 64 columns, of which 24 stay at 48.
    std::vector<uint32_t> half(64 * 64);
    for (size_t i = 0; i < half.size(); ++i) half[i] = i % 64 < 32 ? 0 : K;
    set.data24.AddItem("MSKW", 44, item24(64, 64, half));
    IconCache& c = makeCache();
    const std::map<uint32_t, char> legend = {{P, 'P'}};
    c.drawIconEdgeMasked(3001, 0, 0, 44, section("MSKW"), section("MSKE"), 48);
    const std::vector<std::string> rows = screen(0, 0, 64, 64, legend);
    const std::string drawn = std::string(24, 'P') + std::string(40, ' ');
    // The mask keeps columns 0 to 31. The reduction drops 2, 6, ... 30 of them, eight in all,
    // which leaves 24. Had the picture or the mask alone been reduced, the edge would fall
    // elsewhere.
    for (int32_t y = 0; y < 64; ++y) EXPECT_EQ(rows[size_t(y)], y < 48 ? drawn : std::string(64, ' ')) << y;
}

// --- Items the cache refuses ----------------------------------------------------------

TEST_F(IconCacheTest, PicturesTooLargeOfAnotherDepthOrCutShortAreNotFound) {
    // Writes 14 header bytes, data word included, with the fields low byte first, then as many
    // pixel bytes as asked for. The pixel count is separate from the dimensions, so an item can
    // claim more than it holds.
    const auto header = [](uint16_t width, uint16_t height, uint16_t rowBytes, uint16_t bits, size_t pixels) {
        Bytes item = {0, 0, uint8_t(width),    uint8_t(width >> 8),    uint8_t(height), uint8_t(height >> 8),
                      0, 0, uint8_t(rowBytes), uint8_t(rowBytes >> 8), uint8_t(bits),   0,
                      1, 0};
        item.resize(item.size() + pixels, 0x40);
        return item;
    };
    // Near misses sit beside valid items: 4 x 2 needs 8 bytes and gets 7, while 3 x 2 with rows of
    // 4 is fine with 8. In the last case 65535 * 65535 is 4294836225, which a signed 32-bit
    // product would turn into -131071, so a length check done that way would let it through.
    const struct {
        const char* what;
        Bytes item;
        bool found;
    } cases[] = {
        {"64 x 64 at 24 bits", solid24(64, 64, 0x111111), true},
        {"rows padded past the width", header(3, 2, 4, 8, 8), true},
        {"65 wide", solid24(65, 1, 0x111111), false},
        {"65 high", solid8(1, 65, 5), false},
        {"16 bits", header(2, 2, 4, 16, 8), false},
        {"32 bits", header(2, 2, 8, 32, 16), false},
        {"1 bit", header(16, 2, 2, 1, 4), false},
        {"no width", header(0, 2, 0, 8, 0), false},
        {"rows narrower than the width", header(4, 2, 3, 8, 8), false},
        {"one byte short of its pixels", header(4, 2, 4, 8, 7), false},
        {"shorter than its header", Bytes{0, 0, 4, 0, 2, 0, 0, 0, 4}, false},
        {"65535 x 65535", header(65535, 65535, 65535, 8, 100), false},
    };
    // A case's place in the table is also its picture number. The third case is expected to be
    // served by the game archive, so new cases belong at the end, or the number 3 used twice below
    // has to follow.
    uint16_t n = 1;
    for (const auto& k : cases) set.data24.AddItem("OAN1", n++, k.item);
    // A picture refused in one archive is looked for in the next.
    set.game.AddItem("OAN1", 3, solid8(2, 2, 30));
    IconCache& c = makeCache();
    n = 1;
    for (const auto& k : cases) {
        fillScreen(kBackground);
        c.drawIcon(n, 0, 0, section("OAN1"));
        const IconCacheEntry& e = c.lookup(n, section("OAN1"));
        if (n == 3) {
            EXPECT_EQ(e.found, 1) << k.what;
            EXPECT_EQ(pixel(0, 0), colourOf(30)) << k.what;
        } else {
            EXPECT_EQ(e.found, k.found ? 1 : 0) << k.what;
            EXPECT_EQ(pixel(0, 0) != kBackground, k.found) << k.what;
        }
        ++n;
    }
}

TEST_F(IconCacheTest, ScrambledSetsAreReadThroughTheStreamAndPlainOnesAsTheyAre) {
    // The same plain item in a scrambled set reads as a broken header.
    set.data24.AddItem("HV64", 5000, solid24(2, 2, 0x00AA00, 0x1234));
    // Reading 0x4321 back shows two things: the stream covers the data word along with the image,
    // and the cache keeps that word in the entry.
    set.data24.AddItem("OAN2", 5000, scrambled(solid24(2, 2, 0x0000AA, 0x4321), 5000));
    set.data24.AddItem("OAN3", 6000, scrambled(solid24(2, 2, 0xAA00AA), 6000));
    set.data24.AddItem("MKNE", 7, solid24(2, 2, 0xAAAA00));
    IconCache& c = makeCache();

    // The item was stored plain in a section that is read through the stream, so descrambling it
    // garbles a good header and the picture is refused.
    EXPECT_EQ(c.lookup(5000, section("HV48")).found, 0);
    const IconCacheEntry& oan2 = c.lookup(5000, section("OAN2"));
    EXPECT_EQ(oan2.found, 1);
    EXPECT_EQ(oan2.dataWord, 0x4321);
    c.drawIcon(6000, 0, 0, section("OAN3"));
    c.drawIcon(7, 4, 0, section("MKNE"));
    EXPECT_EQ(pixel(0, 0), 0xAA00AAu);
    EXPECT_EQ(pixel(4, 0), 0xAAAA00u);
}

TEST_F(IconCacheTest, WithoutABlankPictureAMissingOneDrawsOnlyItsNumber) {
    // SetUp has already put the blank picture into set, so the whole set is swapped for a fresh
    // one. This has to come before makeCache, which writes the files.
    ArchiveSet plain;
    set = std::move(plain);
    IconCache& c = makeCache();
    c.drawTerrainIcon(77, 0, 0, section("HV48"));
    EXPECT_EQ(c.lookup(77, section("HV48")).picture->width, 0);
    // Within the 64 x 64 cell but away from the number in its corner, so a backdrop of any kind
    // would show here.
    EXPECT_EQ(pixel(40, 40), kBackground);
    EXPECT_NE(screen(0, 0, 20, 20, {}), std::vector<std::string>(20, std::string(20, ' ')));
}

// --- The small-icon cache ----------------------------------------------------------------

TEST_F(IconCacheTest, SmallIconsEraseTheirCellAndComeFromTheirOwnSets) {
    // Picture 1 is in two archives and must show the user archive's colour. Unlike "HV64", this
    // section is stored plain in the 24-bit data archive.
    set.user24.AddItem("HV24", 1, solid24(2, 2, 0x0000AA));
    set.data24.AddItem("HV24", 1, solid24(2, 2, 0x00AA00));
    set.data24.AddItem("HV24", 2, item24(2, 1, {0x00AA00, 0x010101}));
    set.game.AddItem("HV24", 3, solid8(2, 2, 30));
    set.data24.AddItem("O241", 4, solid24(2, 2, 0xAA0000));
    set.data24.AddItem("O242", 5, solid24(25, 24, 0xAA0000));
    set.game.AddItem("O242", 5, solid8(2, 2, 31));
    SmallIconCache& c = makeSmallCache(true);
    // A cell is erased in the window's background, never in the port's back colour.
    constexpr uint8_t kWindowBack = 60;
    // Shown as 'p' in the legend, so a cell erased in the port's back colour would stand out. The
    // loop also checks that the port still has this value after each draw.
    gwgxBackColor(0x445566);
    const std::map<uint32_t, char> legend = {{0x0000AA, 'b'},     {0x00AA00, 'g'},     {0xAA0000, 'r'},
                                             {colourOf(30), '3'}, {colourOf(31), '4'}, {colourOf(kWindowBack), '_'},
                                             {colourOf(99), 'e'},  {0x445566, 'p'}};

    const struct {
        uint16_t icon;
        const char* tag;
        std::vector<std::string> cell;  // its top left 3 x 3
    } cases[] = {
        {1, "HV24", {"bb_", "bb_", "___"}},
        {2, "HV24", {"g__", "___", "___"}},
        {3, "HV24", {"33_", "33_", "___"}},
        {4, "O241", {"rr_", "rr_", "___"}},
        {5, "O242", {"44_", "44_", "___"}},  // 25 wide in the 24-bit archive: not found there
        {6, "O243", {"___", "___", "___"}},
        {0, "HV24", {"eee", "eee", "eee"}},
        {kEmptyItemCode, "HV24", {"eee", "eee", "eee"}},
    };
    for (const auto& k : cases) {
        fillScreen(kBackground);
        c.draw(k.icon, 10, 10, section(k.tag), kWindowBack);
        EXPECT_EQ(screen(10, 10, 3, 3, legend), k.cell) << k.icon;
        EXPECT_EQ(g_Graphics.currentPort->backColor, 0x445566u) << k.icon;
        // The area starts one pixel above and left of the cell, so its row 25 is screen row 34,
        // the first one below a cell that covers 10 to 33.
        EXPECT_EQ(screen(9, 9, 26, 26, legend)[25], std::string(26, ' ')) << k.icon;
        EXPECT_NE(pixel(33, 33), kBackground) << "the whole 24 x 24 cell: " << k.icon;
    }
    // Nothing found leaves the entry empty, so the next draw looks again.
    EXPECT_EQ(c.lookup(6, section("O243")).icon, 0);

    // In 8-bit picture mode only the game archive counts.
    g_GameStart.legacyArtwork = 1;
    // Entries loaded before the switch would otherwise still serve pictures from the 24-bit
    // archives.
    c.empty();
    c.draw(1, 10, 10, section("HV24"), kWindowBack);
    // Picture 1 exists in the user and 24-bit archives but not in the game archive, so in this
    // mode it must not be found.
    EXPECT_EQ(c.lookup(1, section("HV24")).icon, 0);
    c.draw(3, 10, 10, section("HV24"), kWindowBack);
    EXPECT_EQ(pixel(10, 10), colourOf(30));
}

TEST_F(IconCacheTest, TheGamesCachesLiveBetweenTheirCreationAndDestruction) {
    set.game.AddItem("HV24", 3, solid8(2, 2, 30));
    const IconArchives archives = openArchives();
    // Before the caches are made the call must draw nothing, not even erase the cell, and must not
    // fail.
    drawSmallIcon(3, 0, 0, section("HV24"), 60);
    EXPECT_EQ(pixel(0, 0), kBackground);
    EXPECT_EQ(iconCache(), nullptr);

    createIconCaches(archives);
    ASSERT_NE(iconCache(), nullptr);
    drawSmallIcon(3, 0, 0, section("HV24"), 60);
    EXPECT_EQ(pixel(0, 0), colourOf(30));
    // Destroyed while the archives are still open. TearDown calls this once more, so a second call
    // has to be harmless.
    destroyIconCaches();
    EXPECT_EQ(iconCache(), nullptr);
}

// --- The stream ---------------------------------------------------------------------

TEST(IconScrambleTest, TheStreamMatchesItsBytesAndUndoesItself) {
    const struct {
        uint16_t key;
        uint32_t length;
        Bytes first;
    } cases[] = {
        {9763, 16, {0xab, 0x09, 0x63, 0x75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Negative steps and then values past 32 bits, which give 0.
        {65535, 12, {0xa1, 0x18, 0x38, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2001, 12302, {0xc0, 0xd3, 0xc6, 0x99, 0x5e, 0x2a, 0x0c, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 8, Bytes(8, 0)},
        {0, 4, Bytes(4, 0)},
    };
    for (const auto& k : cases) {
        Bytes stream(k.length, 0);
        // Run over zeros, the routine leaves the bare stream in the buffer, which can then be
        // compared with the expected bytes.
        descrambleIconItem(stream.data(), k.length, k.key);
        EXPECT_EQ(Bytes(stream.begin(), stream.begin() + std::ptrdiff_t(k.first.size())), k.first) << k.key;
        // A second pass must cancel the first over the full length. This covers the bytes that the
        // 16 listed for the 12302 byte case do not reach.
        Bytes twice = stream;
        descrambleIconItem(twice.data(), k.length, k.key);
        EXPECT_EQ(twice, Bytes(k.length, 0)) << k.key;
    }
}

TEST(IconScrambleTest, ConversionsOutsideThe32BitRangeGiveItsLowestValue) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut toward zero, so -37871.5 gives -37871. The range is judged after the cut:
    // 2147483647.9 still fits, while 2147483648.0 is the first value too large. A plain C++ cast
    // is undefined for values outside the range, so the function has to settle them itself.
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {0.9, 0},
        {-0.9, 0},
        {939.4, 939},
        {-37871.5, -37871},
        {2147483647.9, INT32_MAX},
        {-2147483648.9, INT32_MIN},
        {2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {4.1e11, INT32_MIN},
        {inf, INT32_MIN},
        {-inf, INT32_MIN},
        {std::nan(""), INT32_MIN},
    };
    for (const auto& k : cases) EXPECT_EQ(truncateToInt32(k.value), k.expected) << k.value;
}

// --- The demo set through the cache -------------------------------------------------------

TEST_F(IconCacheTest, TheDemoSetGivesEveryNamedCursorItsPicture) {
    std::filesystem::create_directories(folder / "data");
    std::string error;
    ASSERT_TRUE(datamaker::writeGameArchives(folder.string(), &error)) << error;
    GwResourceFile without((folder / datamaker::kGameArchive8).c_str());
    EXPECT_EQ(loadCursorPictures(&without), 0) << "no cursor section there";
    // A null archive must give a count of 0 as well, just like one without the section.
    EXPECT_EQ(loadCursorPictures(nullptr), 0);

    GwResourceFile archive24((folder / datamaker::kGameArchive24).c_str());
    EXPECT_EQ(loadCursorPictures(&archive24), int32_t(kCursorNames.size()));
    for (const char* name : kCursorNames) EXPECT_TRUE(platform::test::CursorHasPicture(platform::LoadCursor(nullptr, name))) << name;
    // Clears the platform's test state, so the cursors loaded here do not carry over into later
    // tests.
    platform::test::Reset();
}

TEST_F(IconCacheTest, EveryDemoPictureReadsBackThroughTheCache) {
    using namespace datamaker;
    std::filesystem::create_directories(folder / "data");
    std::string error;
    ASSERT_TRUE(writeGameArchives(folder.string(), &error)) << error;
    // The demo files already exist, so they are opened directly instead of through openArchives.
    // They still go into the fixture's members, because section() reads game.
    game = std::make_unique<GwResourceFile>((folder / kGameArchive8).c_str());
    data24 = std::make_unique<GwResourceFile>((folder / kGameArchive24).c_str());

    std::vector<std::pair<const char*, uint16_t>> pictures = {
        {"HV48", kIconGrass}, {"HV48", kIconFlagstones}, {"HV48", kIconWater}, {"HV48", kIconSand},
        {"HV48", kIconTree},  {"HV48", kIconBoulder},    {"HV48", kIconChest}, {"HV48", kIconWall},
        {"HV48", kIconBlank}, {"HV48", kIconMushrooms},
    };
    for (int32_t f = 0; f < kIconFrames; ++f)
        for (const auto& [tag, first] : {std::pair{"OAN1", kIconTorchFirst}, std::pair{"OAN2", kIconFountainFirst},
                                         std::pair{"OAN3", kIconBannerFirst}})
            pictures.emplace_back(tag, uint16_t(first + f));
    for (const char* mask : kEdgeMaskSets) pictures.emplace_back(mask, kIconWall);

    // Both modes expect 64 x 64 at 24 bits, since an 8-bit 48 x 48 picture is enlarged to that on
    // loading. Small icons are not enlarged, so their depth shows the archive they came from: 8
    // bits in the 8-bit mode, 24 otherwise.
    for (const uint32_t legacy : {0u, 1u}) {
        g_GameStart.legacyArtwork = legacy;
        // Made anew for each mode, so that no picture loaded in the first pass can answer in the
        // second.
        IconCache c(IconArchives{game.get(), data24.get(), nullptr});
        for (const auto& [tag, icon] : pictures) {
            const IconCacheEntry& e = c.lookup(icon, section(tag));
            EXPECT_EQ(e.found, 1) << tag << " " << icon;
            EXPECT_EQ(e.picture->width, 64) << tag << " " << icon;
            EXPECT_EQ(e.picture->bitsPerPixel, 24) << tag << " " << icon;
        }
        SmallIconCache s(IconArchives{game.get(), data24.get(), nullptr});
        for (const auto& [tag, icon] :
             {std::pair{"HV24", kIconRat}, std::pair{"HV24", kIconGoblin}, std::pair{"O241", kIconPotion},
              std::pair{"O242", kIconSword}, std::pair{"O243", kIconShield}}) {
            const SmallIconEntry& e = s.lookup(icon, section(tag));
            EXPECT_EQ(e.icon, icon) << tag;
            EXPECT_EQ(e.picture->width, 24) << tag;
            EXPECT_EQ(e.picture->bitsPerPixel, legacy ? 8 : 24) << tag;
        }
    }
}

}  // namespace
