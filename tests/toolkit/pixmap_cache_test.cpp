// The picture cache: what a lookup loads or finds, the oldest of 22 going,
// equal ids of two archives kept apart, and the cache's own clean-up.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/pixmap.h"
#include "toolkit/pixmap_cache.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/pictures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 23;

class PixMapCacheTest : public ToolkitDisplayTest {
protected:
    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(40, 20);
        dir = caseFolder("pixmap_cache");
        // Items 1..23 of both archives are 1 x 1 pictures: colour id in the
        // first, 100 + id in the second.
        for (int which = 0; which < 2; ++which) {
            datamaker::ArchiveWriter writer(4);
            ASSERT_TRUE(writer.AddSection("PICT"));
            for (int id = 1; id <= kItems; ++id) {
                const uint8_t colour = uint8_t(which * 100 + id);
                std::vector<uint8_t> item = datamaker::encodeImageBlock(1, 1, 8, &colour);
                item.insert(item.begin(), 2, 0);
                ASSERT_TRUE(writer.AddItem("PICT", uint16_t(id), item));
            }
            const std::string base = (dir / (which ? "second" : "first")).string();
            std::string error;
            ASSERT_TRUE(writer.Write(base, &error)) << error;
            archives[which] = std::make_unique<GwResourceFile>(base.c_str());
            ASSERT_TRUE(archives[which]->IsOpen());
        }
        section = archives[0]->FindSection("PICT");
        ASSERT_EQ(archives[1]->FindSection("PICT"), section);
    }

    void TearDown() override {
        ClearPixMapCache();
        for (auto& archive : archives) archive.reset();
        ToolkitDisplayTest::TearDown();
        fs::remove_all(dir);
    }

    // (archive number, id) of every entry, newest first.
    std::vector<std::pair<int, int>> entries() const {
        std::vector<std::pair<int, int>> out;
        for (const PixMapCacheEntry* e = g_Toolkit.pixMapCache; e; e = e->next)
            out.emplace_back(e->archive == archives[1].get() ? 1 : 0, e->id);
        return out;
    }

    static std::vector<std::pair<int, int>> ids(int which, int newest, int oldest) {
        std::vector<std::pair<int, int>> out;
        for (int id = newest; id >= oldest; --id) out.emplace_back(which, id);
        return out;
    }

    // The colour the cached picture draws, at the screen's corner.
    uint32_t drawn(PixMap* picture) const {
        fillScreen(0x123456);
        DrawCachedPixMap(3, 2, &picture);
        return pixel(3, 2);
    }

    PixMap* find(int which, int id) { return FindCachedPixMap(nullptr, archives[which].get(), section, uint16_t(id)); }

    fs::path dir;
    std::unique_ptr<GwResourceFile> archives[2];
    int32_t section = -1;
};

TEST_F(PixMapCacheTest, TheTwentySecondPictureEvictsTheFirstLoadedEvenAfterAHit) {
    PixMap* held = nullptr;
    PixMap* first = FindCachedPixMap(&held, archives[0].get(), section, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(held, first);
    EXPECT_EQ(drawn(first), colourOf(1));
    for (int id = 2; id <= 21; ++id) find(0, id);
    EXPECT_EQ(CachedPixMapCount(), kPixMapCacheSize);

    // A hit hands out the same picture and does not move its entry.
    EXPECT_EQ(find(0, 1), first);
    EXPECT_EQ(entries(), ids(0, 21, 1));

    PixMap* last = find(0, 22);
    EXPECT_EQ(drawn(last), colourOf(22));
    EXPECT_EQ(entries(), ids(0, 22, 2));

    // The first is loaded afresh, and the oldest left (2) goes for it.
    EXPECT_EQ(drawn(find(0, 1)), colourOf(1));
    std::vector<std::pair<int, int>> expected = {{0, 1}};
    for (const auto& entry : ids(0, 22, 3)) expected.push_back(entry);
    EXPECT_EQ(entries(), expected);
}

TEST_F(PixMapCacheTest, EqualIdsInTwoArchivesStayApart) {
    PixMap* fromFirst = find(0, 5);
    PixMap* fromSecond = find(1, 5);
    EXPECT_NE(fromFirst, fromSecond);
    EXPECT_EQ(drawn(fromFirst), colourOf(5));
    EXPECT_EQ(drawn(fromSecond), colourOf(105));
    EXPECT_EQ(find(0, 5), fromFirst);
    EXPECT_EQ(find(1, 5), fromSecond);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{1, 5}, {0, 5}}));

    // Closing one archive forgets only its pictures.
    find(0, 6);
    ForgetCachedPixMapsOf(archives[0].get());
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{1, 5}}));
}

TEST_F(PixMapCacheTest, MissingItemsAreCachedEmptyAndTheCacheEmptiesItself) {
    PixMap* missing = find(0, 900);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Width(), 0);
    EXPECT_EQ(drawn(missing), 0x123456u);
    EXPECT_EQ(find(0, 900), missing);

    // Nothing held draws nothing.
    PixMap* none = nullptr;
    DrawCachedPixMap(0, 0, &none);
    DrawCachedPixMap(0, 0, nullptr);

    find(0, 1);
    find(0, 2);
    EvictOldestPixMap();
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{0, 2}, {0, 1}}));
    ClearPixMapCache();
    EXPECT_EQ(CachedPixMapCount(), 0);
    EvictOldestPixMap();  // empty: nothing

    // The toolkit's reset takes the pictures with it.
    find(0, 3);
    find(1, 3);
    resetToolkitState();
    EXPECT_EQ(g_Toolkit.pixMapCache, nullptr);
}

}  // namespace
