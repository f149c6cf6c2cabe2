/*
 * Writes archives to a temporary directory with the data maker's writer and reads them back
 * through the toolkit, so writer and reader check each other. An archive is a pair of files: the
 * .ndx index has a table of tagged sections, each with the root page of a search tree, and the
 * .dat file has the items. A lookup goes from tag to section, down the tree through that section's
 * page cache to an offset, and from there to the item's header and payload. The fixture makes a
 * new archive for each test and keeps its items and the bytes of both files, which tests compare
 * with or alter.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/little_endian.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/archive_writer.h"
#include "tests/support/temp_names.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kOrder = 4;  // three keys a page, so that a few dozen items make three levels

// A file that can't be opened gives an empty result and no error, so a missing file shows up as a
// difference in the comparison that follows.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first: a shortened copy must not keep the tail of the longer file it replaces.
void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Offsets inside an index file of order kOrder.
size_t rootEntry(int section) { return 8 + 8 * size_t(section); }
// After 8 bytes of header each section has an entry of 8 bytes, the root page at its start and the
// tag 4 bytes in. Section 2 thus has its root at 24 and its tag at 28.
size_t tagEntry(int section) { return 12 + 8 * size_t(section); }
size_t pageAt(int page) { return size_t(datamaker::archivePageOffset(kOrder, page)); }
// A page begins with its key count, a 16-bit number.
size_t countAt(int page) { return pageAt(page); }
// A page of order N has room for N - 1 keys of 2 bytes. With order 4 they lie at bytes 2, 4 and 6
// of the page.
size_t keyAt(int page, int i) { return pageAt(page) + 2 + 2 * size_t(i); }
// N child page numbers of 2 bytes follow the keys, at bytes 8 to 15 for order 4. Child 0 leads to
// the keys below key 0.
size_t childAt(int page, int i) { return pageAt(page) + 2 + 2 * (kOrder - 1) + 2 * size_t(i); }
// The values, one for each key, are 4 bytes wide and start at byte 16 for order 4. Each is the
// offset of an item in the data file.
size_t valueAt(int page, int i) { return pageAt(page) + 2 + 2 * (kOrder - 1) + 2 * kOrder + 4 * size_t(i); }

// The text names the id and the stars vary the length, so a mix-up of two items shows in the bytes
// and often in the size: id 9 gives "item 9" and two stars, 8 bytes.
Bytes payloadOf(uint16_t id) {
    const std::string text = "item " + std::to_string(id) + std::string(id % 7, '*');
    return Bytes(text.begin(), text.end());
}

// The fixture archive: several sections, a three-level tree in "TOOL" with
// ids past 0x8000 (keys compare unsigned), an empty item, a section without
// a tree and, after it, two more sections.
class ResourceFileTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The test's name is part of the directory, so two tests never share files.
        dir = processTempPath("archive_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears whatever a run that was cut short left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
        base = (dir / "fixture").string();

        datamaker::ArchiveWriter writer(kOrder);
        for (uint16_t id = 1; id <= 40; ++id) items["TOOL"][id] = payloadOf(id);
        // As signed numbers these ids would sort before 1; a reader that compared keys that way
        // would take the wrong branch.
        for (uint16_t id : {0x8001, 0xFFF0, 0xFFFF}) items["TOOL"][id] = payloadOf(id);
        items["SNDS"][7] = Bytes{};
        items["SNDS"][8] = Bytes(100, 0xAB);
        items["CRDT"][1000] = payloadOf(1000);
        items["LATE"][1] = payloadOf(1);
        // The list fixes the order of the sections, and with it their indices 0 to 4; the map
        // itself would give them alphabetically. Looking up "EMPT" also creates an empty entry in
        // items, so expectAllItems asks for that section too.
        for (const char* tag : {"TOOL", "SNDS", "EMPT", "CRDT", "LATE"}) {
            ASSERT_TRUE(writer.AddSection(tag));
            for (const auto& [id, payload] : items[tag]) ASSERT_TRUE(writer.AddItem(tag, id, payload));
        }
        std::string error;
        ASSERT_TRUE(writer.Write(base, &error)) << error;
        // The bytes as written; tests that damage an archive start from these copies.
        index = readBytes(base + ".ndx");
        data = readBytes(base + ".dat");
    }

    void TearDown() override {
        fs::remove_all(dir);
        ToolkitTest::TearDown();
    }

    // Every item of the fixture reads back as written.
    void expectAllItems(GwResourceFile& archive) {
        for (const auto& [tag, sectionItems] : items) {
            const int32_t section = archive.FindSection(tag.c_str());
            ASSERT_GE(section, 0) << tag;
            for (const auto& [id, payload] : sectionItems) {
                EXPECT_EQ(archive.ItemSize(id, section), payload.size()) << tag << " " << id;
                EXPECT_EQ(archive.ItemSizeByTag(id, tag.c_str()), payload.size()) << tag << " " << id;
                const uint32_t offset = archive.ItemDataOffset(id, section);
                // Rules out a sum that wraps round, which would pass the next check and then index
                // out of range.
                ASSERT_GE(offset + payload.size(), offset);
                ASSERT_LE(offset + payload.size(), data.size()) << tag << " " << id;
                EXPECT_EQ(Bytes(data.begin() + offset, data.begin() + offset + payload.size()), payload);
                // 8 bytes more than needed, so the returned count must be the payload's length and
                // not the buffer's.
                Bytes buffer(payload.size() + 8, 0xEE);
                const uint32_t read = archive.ReadItem(id, buffer.data(), uint32_t(buffer.size()), section);
                EXPECT_EQ(read, payload.size()) << tag << " " << id;
                EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + payload.size()), payload) << tag << " " << id;
            }
        }
    }

    fs::path dir;
    std::string base;
    std::map<std::string, std::map<uint16_t, Bytes>> items;
    Bytes index, data;
};

// Guards the fixture itself: the tests for damaged pages and for the page cache rely on a tree
// with a root, a middle and a leaf page.
TEST_F(ResourceFileTest, FixtureHasAThreeLevelTree) {
    const uint16_t root = u16At(index, rootEntry(0));
    const uint16_t middle = u16At(index, childAt(root, 0));
    ASSERT_NE(middle, datamaker::kArchiveNoPage);
    const uint16_t leaf = u16At(index, childAt(middle, 0));
    ASSERT_NE(leaf, datamaker::kArchiveNoPage);
    EXPECT_EQ(u16At(index, childAt(leaf, 0)), datamaker::kArchiveNoPage);
    EXPECT_EQ(u16At(index, rootEntry(2)), datamaker::kArchiveNoPage);  // "EMPT" has no tree
    // A tag is its four characters as a little-endian number, the first in the lowest byte.
    EXPECT_EQ(u32At(index, tagEntry(0)), uint32_t('T' | 'O' << 8 | 'O' << 16 | 'L' << 24));
    // The writer made five sections, so entry 5 is free, which a tag of 0 marks.
    EXPECT_EQ(u32At(index, tagEntry(5)), 0u);
    EXPECT_EQ(int16_t(u16At(index, 0)), kOrder);
}

TEST_F(ResourceFileTest, ReadsEveryItemBack) {
    GwResourceFile archive(base.c_str());
    ASSERT_TRUE(archive.IsOpen());
    EXPECT_EQ(archive.FindSection("TOOL"), 0);
    EXPECT_EQ(archive.FindSection("SNDS"), 1);
    EXPECT_EQ(archive.FindSection("EMPT"), 2);
    EXPECT_EQ(archive.FindSection("LATE"), 4);
    expectAllItems(archive);

    // The programs name their archives with backslashes.
    std::string windowsName = base;
    // The same archive has to open under this spelling of its path and give the same items.
    std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
    GwResourceFile same(windowsName.c_str());
    ASSERT_TRUE(same.IsOpen());
    expectAllItems(same);
}

TEST_F(ResourceFileTest, AbsentItemsAndSectionsReadNothing) {
    GwResourceFile archive(base.c_str());
    const int32_t tool = archive.FindSection("TOOL");
    const int32_t empty = archive.FindSection("EMPT");

    struct Case {
        const char* what;
        uint16_t id;
        int32_t section;
    };
    // The ids sit just beside stored ones: 41 follows 40, 0x8000 comes before 0x8001 and 0xFFEF
    // before 0xFFF0. The section indices reach just past the used ones, below 0 and past the
    // table.
    const Case cases[] = {
        {"below every key", 0, tool},
        {"between keys", 41, tool},
        {"above 0x7FFF", 0x8000, tool},
        {"between high keys", 0xFFEF, tool},
        {"a section without a tree", 1, empty},
        {"a section index past the used ones", 1, 5},
        {"a negative section index", 1, -1},
        {"a section index past 31", 1, 32},
        {"an id of another section", 1000, tool},
    };
    for (const Case& c : cases) {
        Bytes buffer(16, 0xEE);
        EXPECT_EQ(archive.ItemSize(c.id, c.section), 0u) << c.what;
        EXPECT_EQ(archive.ItemDataOffset(c.id, c.section), 0u) << c.what;
        EXPECT_EQ(archive.ReadItem(c.id, buffer.data(), uint32_t(buffer.size()), c.section), 0u) << c.what;
        // An absent item leaves the caller's buffer as it was.
        EXPECT_EQ(buffer, Bytes(16, 0xEE)) << c.what;
    }

    // A tag the index does not hold never reads from another section.
    EXPECT_EQ(archive.FindSection("NONE"), -1);
    // The failed search for the tag must end the lookup: id 1 exists in "TOOL" and in "LATE", so
    // using some other section would give a size.
    EXPECT_EQ(archive.ItemSizeByTag(1, "NONE"), 0u);
    // 0xCC is 'L' (0x4C) with the top bit set, so the comparison has to use all eight bits of the
    // last character.
    EXPECT_EQ(archive.FindSection("TOO\xCC"), -1);
    EXPECT_EQ(archive.FindSection(nullptr), -1);
}

TEST_F(ResourceFileTest, EmptyItemsAndSmallBuffersReadNothing) {
    GwResourceFile archive(base.c_str());
    const int32_t sounds = archive.FindSection("SNDS");
    Bytes buffer(200, 0xEE);
    EXPECT_EQ(archive.ItemSize(7, sounds), 0u);
    // The size is 0 for an empty item and for an absent one; only the offset tells them apart.
    EXPECT_NE(archive.ItemDataOffset(7, sounds), 0u);  // present, only empty
    EXPECT_EQ(archive.ReadItem(7, buffer.data(), uint32_t(buffer.size()), sounds), 0u);

    // One byte short of the payload: nothing is written at all.
    EXPECT_EQ(archive.ReadItem(8, buffer.data(), 99, sounds), 0u);
    EXPECT_EQ(buffer, Bytes(200, 0xEE));
    EXPECT_EQ(archive.ReadItem(8, buffer.data(), 100, sounds), 100u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 100), Bytes(100, 0xAB));
    // The byte after the payload is untouched when the buffer is larger than the item.
    EXPECT_EQ(buffer[100], 0xEE);
    // A null buffer reads nothing, even though the size given would be enough.
    EXPECT_EQ(archive.ReadItem(8, nullptr, 100, sounds), 0u);
}

TEST_F(ResourceFileTest, RawAccessAndHeaders) {
    GwResourceFile archive(base.c_str());
    ASSERT_EQ(archive.ReadHeader(), 1);
    EXPECT_EQ(archive.dataHeader[0], 65535u);
    EXPECT_EQ(archive.dataHeader[1], 65535u);

    const int32_t credits = archive.FindSection("CRDT");
    const uint32_t offset = archive.ItemDataOffset(1000, credits);
    // The lookup just made also loaded the item's header, whose second field is the payload's
    // length.
    EXPECT_EQ(archive.itemHeader[1], payloadOf(1000).size());
    // The offset is that of the payload, past the item's header, so a raw read from there gives
    // the item's bytes.
    ASSERT_EQ(archive.Seek(int32_t(offset), 0), int32_t(offset));
    Bytes buffer(payloadOf(1000).size());
    EXPECT_EQ(archive.ReadRaw(buffer.data(), uint32_t(buffer.size())), buffer.size());
    EXPECT_EQ(buffer, payloadOf(1000));
    // Standing exactly at the end is a valid position; a read there just returns 0.
    ASSERT_EQ(archive.Seek(int32_t(data.size()), 0), int32_t(data.size()));
    EXPECT_EQ(archive.ReadRaw(buffer.data(), uint32_t(buffer.size())), 0u);
}

TEST_F(ResourceFileTest, SeekCountsFromItsOriginAndAFailedSeekStaysPut) {
    GwResourceFile archive(base.c_str());
    const auto size = int32_t(data.size());
    ASSERT_GT(size, 16);
    struct Case {
        int32_t offset, origin;
        int32_t expected;  // -1: fails
    };
    // Each case starts where the one before it left the file.
    const Case cases[] = {
        {5, 0, 5},
        {3, 1, 8},
        {-8, 1, 0},
        {-1, 1, -1},
        {-4, 2, size - 4},
        {0, 1, size - 4},
        {10, 2, size + 10},  // past the end is allowed
        {-(size + 1), 2, -1},
        {-1, 0, -1},
        {0, 3, -1},
        {-(size + 10), 1, 0},
        {INT32_MAX, 2, -1},  // a position past what the result can hold
    };
    // The position the file should have, carried from case to case; a refused seek leaves it
    // alone.
    int32_t where = 0;
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.offset) + " from " + std::to_string(c.origin);
        EXPECT_EQ(archive.Seek(c.offset, c.origin), c.expected) << what;
        if (c.expected >= 0) where = c.expected;
        // Seeking by 0 from the current position asks where the file stands without moving it.
        EXPECT_EQ(archive.Seek(0, 1), where) << what;
        // The data file really stands there: reading takes the byte at that place.
        uint8_t byte = 0;
        const uint32_t got = archive.ReadRaw(&byte, 1);
        if (where < size) {
            ASSERT_EQ(got, 1u) << what;
            EXPECT_EQ(byte, data[size_t(where)]) << what;
        } else {
            EXPECT_EQ(got, 0u) << what;
        }
        // The byte read above moved the file on by one, which would shift the next case that
        // counts from the current position.
        ASSERT_EQ(archive.Seek(where, 0), where) << what;
    }

    // Reads and item look-ups move the position the current origin counts from.
    uint8_t bytes[4];
    ASSERT_EQ(archive.Seek(2, 0), 2);
    ASSERT_EQ(archive.ReadRaw(bytes, sizeof bytes), sizeof bytes);
    // 2 from the seek and 4 bytes read.
    EXPECT_EQ(archive.Seek(0, 1), 6);
    const uint32_t payload = archive.ItemDataOffset(1000, archive.FindSection("CRDT"));
    ASSERT_NE(payload, 0u);
    // Finding an item leaves the file at its payload, so code that reads in sequence has to seek
    // again after a lookup.
    EXPECT_EQ(archive.Seek(0, 1), int32_t(payload));
    // A header read needs the start found at 0, whatever stood before.
    EXPECT_EQ(archive.ReadHeader(), 1);
    // The header is 16 bytes long and the read stops right behind it.
    EXPECT_EQ(archive.Seek(0, 1), 16);
}

TEST_F(ResourceFileTest, ArchiveGlobalsReadSoundsAndCredits) {
    // With no archive open yet the answer is 0, the same as for an absent item.
    EXPECT_EQ(CreditsDataOffset(), 0u);
    g_Toolkit.gameResources = new GwResourceFile(base.c_str());
    g_Toolkit.resources24 = new GwResourceFile(base.c_str());
    // Item 1000 in section 3, which is "CRDT" in the fixture.
    EXPECT_EQ(CreditsDataOffset(), g_Toolkit.gameResources->ItemDataOffset(1000, 3));
    EXPECT_NE(CreditsDataOffset(), 0u);
    Bytes buffer(100);
    EXPECT_EQ(ReadSoundResource(8, buffer.data(), 100), 100u);
    // A buffer of 50 bytes for an item of 100 gets nothing, not the first half.
    EXPECT_EQ(ReadSoundResource(8, buffer.data(), 50), 0u);
    EXPECT_EQ(ReadSoundResource(9, buffer.data(), 100), 0u);
    // resetToolkitState closes them.
}

TEST_F(ResourceFileTest, MissingFiles) {
    GwResourceFile closed((dir / "nothing").string().c_str());
    EXPECT_FALSE(closed.IsOpen());
    // A closed archive answers 0, which is also the index of a real section, so only IsOpen tells
    // whether there is an archive. Size and offset still come out as 0.
    EXPECT_EQ(closed.FindSection("TOOL"), 0);
    EXPECT_EQ(closed.ItemSize(1, 0), 0u);
    EXPECT_EQ(closed.ItemDataOffset(1, 0), 0u);
    // With no file every seek answers 0, where an open file gives -1 for a position before the
    // start or an unknown origin.
    const std::pair<int32_t, int32_t> closedSeeks[] = {{0, 0}, {5, 0}, {3, 1}, {-1, 1}, {-4, 2}, {0, 7}};
    for (auto [offset, origin] : closedSeeks)
        EXPECT_EQ(closed.Seek(offset, origin), 0) << offset << " " << origin;
    EXPECT_EQ(closed.ReadHeader(), 0);

    fs::remove(base + ".ndx");
    ::testing::internal::CaptureStdout();
    GwResourceFile noIndex(base.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nError opening index file");
    // IsOpen speaks for the data file alone. Without an index the archive is open, but no section
    // is found and no item has a size.
    EXPECT_TRUE(noIndex.IsOpen());
    EXPECT_EQ(noIndex.FindSection("TOOL"), -1);
    EXPECT_EQ(noIndex.ItemSize(1, 0), 0u);
}

TEST_F(ResourceFileTest, TheIndexIsNeverWritten) {
    const fs::path ndx = base + ".ndx";
    // A day in the past, so that any write would change the time visibly, however coarse the file
    // system's clock is.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(ndx, old);
    // Without write permission the index can be opened only by a reader that asks for no more than
    // reading.
    fs::permissions(ndx, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        GwResourceFile archive(base.c_str());
        ASSERT_NE(archive.Index(), nullptr);
        expectAllItems(archive);
    }
    // Checked after the archive is closed, because closing is also a moment at which a header
    // could be written.
    EXPECT_EQ(fs::last_write_time(ndx), old);
    EXPECT_EQ(readBytes(ndx), index);
}

TEST_F(ResourceFileTest, AnArchiveMadeThroughItsHeadersReadsBack) {
    const std::string made = (dir / "made").string();
    const auto tag = [](const char* text) { return uint32_t(grafMapTag(text)); };
    {
        // The second argument makes a new archive with both files open for writing; without it, as
        // further down, they are opened for reading.
        GwResourceFile archive(made.c_str(), true);
        ASSERT_TRUE(archive.IsOpen());
        GrafMapFile* index = archive.Index();
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->Header().order, 450);
        EXPECT_EQ(index->Header().second, 2);
        EXPECT_EQ(index->Header().third, -1);
        // A new index has its sections all free: no tag and no root page.
        for (const GrafMapSection& section : index->Header().sections) {
            EXPECT_EQ(section.tag, 0u);
            EXPECT_EQ(section.rootPage, kGrafMapNoPage);
        }
        ASSERT_EQ(archive.ReadHeader(), 1);
        EXPECT_EQ(std::vector<uint32_t>(archive.dataHeader, archive.dataHeader + 4),
                  (std::vector<uint32_t>{65535, 65535, 0, 0}));
        // Changes one word in memory; WriteHeader then carries the header to the data file.
        archive.dataHeader[2] = 0x01020304;
        EXPECT_EQ(archive.WriteHeader(), 1);

        // EditHeader touches only the copy in memory, so the WriteHeader below is what brings the
        // two tags into the file. Both sections have a name but no tree.
        index->EditHeader().sections[0] = {kGrafMapNoPage, tag("TOOL")};
        index->EditHeader().sections[1] = {kGrafMapNoPage, tag("SNDS")};
        ASSERT_TRUE(index->WriteHeader());
        // Cleared in memory, the sections come back from the file.
        index->ClearSections();
        EXPECT_EQ(archive.FindSection("TOOL"), -1);
        // Reading the header again replaces the cleared copy, which proves that the tags had
        // reached the file.
        ASSERT_TRUE(index->ReadHeader());
        EXPECT_EQ(archive.FindSection("SNDS"), 1);
    }

    // The files are those the data maker writes for the same empty sections.
    const std::string reference = (dir / "reference").string();
    // No order is given, so the writer's default has to match the 450 checked above for the files
    // to be equal.
    datamaker::ArchiveWriter writer;
    ASSERT_TRUE(writer.AddSection("TOOL"));
    ASSERT_TRUE(writer.AddSection("SNDS"));
    std::string error;
    ASSERT_TRUE(writer.Write(reference, &error)) << error;
    EXPECT_EQ(readBytes(made + ".ndx"), readBytes(reference + ".ndx"));
    Bytes expectedData = readBytes(reference + ".dat");
    ASSERT_EQ(expectedData.size(), 16u);
    // The word changed above sits at bytes 8 to 11, lowest byte first: 0x01020304 becomes 4, 3, 2,
    // 1.
    std::copy_n(Bytes{4, 3, 2, 1}.begin(), 4, expectedData.begin() + 8);
    EXPECT_EQ(readBytes(made + ".dat"), expectedData);

    GwResourceFile archive(made.c_str());
    ASSERT_TRUE(archive.IsOpen());
    EXPECT_EQ(archive.FindSection("TOOL"), 0);
    EXPECT_EQ(archive.FindSection("SNDS"), 1);
    EXPECT_EQ(archive.FindSection("CRDT"), -1);
    // The section exists but has no root page, so the item is absent.
    EXPECT_EQ(archive.ItemSizeByTag(1, "TOOL"), 0u);
    ASSERT_EQ(archive.ReadHeader(), 1);
    EXPECT_EQ(archive.dataHeader[2], 0x01020304u);
    // Opened for reading, neither file is written.
    EXPECT_EQ(archive.WriteHeader(), 0);
    EXPECT_FALSE(archive.Index()->WriteHeader());
    EXPECT_EQ(readBytes(made + ".dat"), expectedData);

    // A new index of another order, its sections cleared and written.
    const std::string cleared = (dir / "cleared").string();
    {
        // Giving an order and a second number makes a new index; the name alone, as below, opens
        // an existing one for reading.
        std::unique_ptr<GrafMapFile> index = openGrafMap(cleared.c_str(), kOrder, 7);
        ASSERT_NE(index, nullptr);
        // Root page 0 is a real page number, so clearing must set it to kGrafMapNoPage and not to
        // 0.
        index->EditHeader().sections[0] = {0, tag("LATE")};
        ASSERT_TRUE(index->WriteHeader());
        index->ClearSections();
        ASSERT_TRUE(index->WriteHeader());
    }
    std::unique_ptr<GrafMapFile> reread = openGrafMap(cleared.c_str());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->Header().order, kOrder);
    EXPECT_EQ(reread->Header().second, 7);
    EXPECT_EQ(reread->SectionIndex(tag("LATE")), -1);
    EXPECT_EQ(reread->Header().sections[0].rootPage, kGrafMapNoPage);

    ::testing::internal::CaptureStdout();
    // A page of order 1 would have room for 1 - 1 = 0 keys. The call returns null and prints the
    // message it also gives for a missing file.
    EXPECT_EQ(openGrafMap(cleared.c_str(), 1, 0), nullptr) << "an order no index can have";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nError opening index file");
}

// Closing an index writes its header back as it stands in memory: a writer's
// sections, or none after ClearSections, reach the file without a
// WriteHeader of its own. An index opened for reading keeps its bytes.
TEST_F(ResourceFileTest, ClosingAnIndexWritesItsHeaderBack) {
    const auto tag = [](const char* text) { return uint32_t(grafMapTag(text)); };
    const std::string made = (dir / "made").string();
    {
        std::unique_ptr<GrafMapFile> writer = openGrafMap(made.c_str(), kOrder, 7);
        ASSERT_NE(writer, nullptr);
        // Root page 3 doesn't exist in this index. The header is written as it stands, without a
        // check against the pages.
        writer->EditHeader().sections[0] = {3, tag("TOOL")};
        writer->EditHeader().sections[1] = {kGrafMapNoPage, tag("SNDS")};
    }
    Bytes ndx = readBytes(made + ".ndx");
    // Nothing but the header is in the file; naming a root page adds no pages.
    ASSERT_EQ(ndx.size(), size_t(kGrafMapHeaderSize));
    EXPECT_EQ(u16At(ndx, rootEntry(0)), 3);
    EXPECT_EQ(u32At(ndx, tagEntry(0)), tag("TOOL"));
    EXPECT_EQ(u32At(ndx, tagEntry(1)), tag("SNDS"));

    {
        std::unique_ptr<GrafMapFile> writer = openGrafMap(made.c_str(), kOrder, 7);
        ASSERT_NE(writer, nullptr);
        writer->EditHeader().sections[0] = {3, tag("TOOL")};
        // The sections are now in the file, so the zeros found further down must come from the
        // later Close.
        ASSERT_TRUE(writer->WriteHeader());
        writer->ClearSections();
        writer->Close();
    }
    ndx = readBytes(made + ".ndx");
    ASSERT_EQ(ndx.size(), size_t(kGrafMapHeaderSize));
    EXPECT_EQ(u16At(ndx, 0), kOrder);
    EXPECT_EQ(u16At(ndx, 2), 7);
    for (int s = 0; s < kGrafMapSections; ++s) {
        EXPECT_EQ(u16At(ndx, rootEntry(s)), kGrafMapNoPage) << s;
        EXPECT_EQ(u32At(ndx, tagEntry(s)), 0u) << s;
    }

    {
        std::unique_ptr<GrafMapFile> reader = openGrafMap(base.c_str());
        ASSERT_NE(reader, nullptr);
        // The sections vanish only from the copy in memory; the bytes on disk are compared once
        // the reader is gone.
        reader->ClearSections();
    }
    EXPECT_EQ(readBytes(base + ".ndx"), index);
}

// Corrupted copies of the fixture: every lookup that meets the fault answers
// "absent", and nothing crashes, hangs or reads past a file.
TEST_F(ResourceFileTest, CorruptedArchivesAnswerAbsent) {
    const uint16_t root = u16At(index, rootEntry(0));
    const uint16_t middle = u16At(index, childAt(root, 0));
    // The offset of the item's header in the data file. The header takes 12 bytes with the
    // payload's length at byte 4, and the payload follows it.
    const uint32_t firstValue = u32At(index, valueAt(root, 0));
    // A key in the root is found before any child is visited, so it stays readable when only a
    // child is damaged.
    const uint16_t firstKey = u16At(index, keyAt(root, 0));

    struct Case {
        const char* name;
        std::function<void(Bytes& ndx, Bytes& dat)> corrupt;
        std::vector<uint16_t> absent;   // ids of "TOOL" that must read as absent
        std::vector<uint16_t> present;  // ids of "TOOL" that still read
    };
    // In the two cycles a search for id 1 would go round for ever if nothing stopped it. The
    // largest length that fits is the file's size - firstValue - 12, and one case sets a single
    // byte more. The cut to firstValue + 14 leaves the item's header and 2 bytes of its payload,
    // so the items stored from there on are lost while id 1, stored earlier, still reads.
    const Case cases[] = {
        {"order 0", [](Bytes& n, Bytes&) { setU16(n, 0, 0); }, {1, 20, 40}, {}},
        {"order 1", [](Bytes& n, Bytes&) { setU16(n, 0, 1); }, {1, 20, 40}, {}},
        {"order negative", [](Bytes& n, Bytes&) { setU16(n, 0, uint16_t(-450)); }, {1, 20}, {}},
        {"order too large", [](Bytes& n, Bytes&) { setU16(n, 0, 30000); }, {1, 20}, {}},
        {"index shorter than its header", [](Bytes& n, Bytes&) { n.resize(100); }, {1, 20}, {}},
        {"a child that is its own page", [&](Bytes& n, Bytes&) { setU16(n, childAt(root, 0), root); }, {1}, {firstKey}},
        {"a cycle of two pages", [&](Bytes& n, Bytes&) { setU16(n, childAt(middle, 0), root); }, {1}, {firstKey}},
        {"a child past the end of the file",
         [&](Bytes& n, Bytes&) { setU16(n, childAt(root, 0), 60000); },
         {1},
         {firstKey}},
        {"a root past the end of the file", [](Bytes& n, Bytes&) { setU16(n, rootEntry(0), 5000); }, {1, 20}, {}},
        {"a key count above N - 1", [&](Bytes& n, Bytes&) { setU16(n, countAt(root), kOrder); }, {1, 20}, {}},
        {"a negative key count", [&](Bytes& n, Bytes&) { setU16(n, countAt(root), 0x8000); }, {1, 20}, {}},
        {"index cut inside the pages",
         [&](Bytes& n, Bytes&) { n.resize(pageAt(root) + datamaker::archivePageSize(kOrder) - 1); },
         {1, 20},
         {}},
        {"an item offset past the data file",
         [&](Bytes& n, Bytes& d) { setU32(n, valueAt(root, 0), uint32_t(d.size()) - 4); },
         {firstKey},
         {1}},
        {"a payload length past the data file",
         [&](Bytes&, Bytes& d) { setU32(d, firstValue + 4, 0xFFFFFFF0u); },
         {firstKey},
         {1}},
        {"a payload one byte past the data file",
         [&](Bytes&, Bytes& d) { setU32(d, firstValue + 4, uint32_t(d.size() - firstValue - 12 + 1)); },
         {firstKey},
         {1}},
        {"data file cut short", [&](Bytes&, Bytes& d) { d.resize(firstValue + 14); }, {firstKey, 40, 0xFFF0}, {1}},
    };
    for (const Case& c : cases) {
        // Each case damages fresh copies, so the faults don't add up.
        Bytes ndx = index, dat = data;
        c.corrupt(ndx, dat);
        writeBytes(base + ".ndx", ndx);
        writeBytes(base + ".dat", dat);
        ::testing::internal::CaptureStdout();
        {
            GwResourceFile archive(base.c_str());
            // Not checked, since it depends on the damage; the lookups below have to cope with
            // whatever index comes back.
            const int32_t tool = archive.FindSection("TOOL");
            for (uint16_t id : c.absent) {
                Bytes buffer(64, 0xEE);
                EXPECT_EQ(archive.ItemSize(id, tool), 0u) << c.name << ": " << id;
                EXPECT_EQ(archive.ItemDataOffset(id, tool), 0u) << c.name << ": " << id;
                EXPECT_EQ(archive.ReadItem(id, buffer.data(), uint32_t(buffer.size()), tool), 0u) << c.name;
                // A payload that turns out not to fit the file must be refused before anything is
                // copied.
                EXPECT_EQ(buffer, Bytes(64, 0xEE)) << c.name;
            }
            for (uint16_t id : c.present) {
                EXPECT_EQ(archive.ItemSize(id, tool), items["TOOL"][id].size()) << c.name << ": " << id;
            }
        }
        ::testing::internal::GetCapturedStdout();
    }
}

TEST_F(ResourceFileTest, ASectionAfterAFreeEntryIsNotReached) {
    // A tag of 0 ends the list of sections, so those after it are out of reach by tag.
    setU32(index, tagEntry(2), 0);  // "EMPT" becomes a free entry
    writeBytes(base + ".ndx", index);
    GwResourceFile archive(base.c_str());
    EXPECT_EQ(archive.FindSection("TOOL"), 0);
    EXPECT_EQ(archive.FindSection("CRDT"), -1);
    EXPECT_EQ(archive.FindSection("LATE"), -1);
    EXPECT_EQ(archive.ItemSizeByTag(1000, "CRDT"), 0u);
    // Its entry still names a tree, but the section is past the first free entry.
    EXPECT_NE(u16At(index, rootEntry(3)), datamaker::kArchiveNoPage);
    // Naming section 3 by its index doesn't get round the end of the list either.
    EXPECT_EQ(archive.ItemSize(1000, 3), 0u);
    EXPECT_EQ(archive.ItemSize(1, 0), items["TOOL"][1].size());
}

TEST_F(ResourceFileTest, LookupsGoThroughTheSectionsPageCache) {
    GwResourceFile archive(base.c_str());
    GrafMapFile* map = archive.Index();
    ASSERT_NE(map, nullptr);
    const int32_t tool = archive.FindSection("TOOL");

    EXPECT_EQ(archive.ItemSize(1, tool), items["TOOL"][1].size());
    // PagesRead counts pages taken from the file, so a lookup answered from the cache leaves it
    // unchanged.
    const int32_t afterFirst = map->PagesRead();
    EXPECT_EQ(afterFirst, 3);  // root, middle and leaf
    EXPECT_EQ(archive.ItemSize(1, tool), items["TOOL"][1].size());
    EXPECT_EQ(map->PagesRead(), afterFirst);  // all three from the cache

    // Another section has a cache of its own.
    EXPECT_EQ(archive.ItemSizeByTag(1000, "CRDT"), items["CRDT"][1000].size());
    // "CRDT" has a single item and so a single page to read.
    EXPECT_EQ(map->PagesRead(), afterFirst + 1);
    EXPECT_EQ(archive.ItemSize(1, tool), items["TOOL"][1].size());
    // Reading "CRDT" pushed no page of "TOOL" out.
    EXPECT_EQ(map->PagesRead(), afterFirst + 1);
}

TEST_F(ResourceFileTest, PageCacheFillsTheFirstEmptySlotThenReplacesTheOldestLoad) {
    GwResourceFile archive(base.c_str());
    GrafMapFile* map = archive.Index();
    ASSERT_NE(map, nullptr);
    const uint16_t root = map->RootPage(0);
    std::vector<uint16_t> others;
    // Picks page numbers from 0 up, leaving out the root. The fixture's 43 items in "TOOL", at
    // most three to a page, need at least 15 pages, so these all exist.
    for (uint16_t page = 0; others.size() < 5; ++page) {
        if (page != root) others.push_back(page);
    }

    auto pagesIn = [](const GrafMapPageCache& cache) {
        std::vector<uint16_t> pages;
        for (const GrafMapCachedPage& slot : cache.slots) pages.push_back(slot.pageNumber);
        return pages;
    };

    struct Case {
        const char* name;
        uint32_t stamps[4];  // of root, others[0], others[1], others[2] as loaded
        int replacedSlot;
    };
    // The root is given up only when it is strictly older than the other pages. Stamps are
    // compared in a way that survives a wrap of the 32-bit clock: 0xFFFFFFF0 lies 16 ticks before
    // 0 and is older than 5, though as a plain number it is far larger.
    const Case cases[] = {
        {"the root is strictly the oldest", {10, 20, 30, 40}, 0},
        {"the oldest that is not the root", {40, 10, 20, 30}, 1},
        {"all equal: the last slot that is not the root", {10, 10, 10, 10}, 3},
        {"a tie below the root: the first of them", {30, 20, 20, 40}, 1},
        {"the clock wrapped", {0xFFFFFFF0u, 5, 0xFFFFFFF8u, 7}, 0},
    };
    for (const Case& c : cases) {
        GrafMapPageCache cache(kOrder, 0);
        const uint16_t loads[4] = {root, others[0], others[1], others[2]};
        // Four loads into an empty cache fill the slots from first to last, which the picture of
        // the slots then confirms.
        for (int i = 0; i < 4; ++i) ASSERT_NE(cache.Fetch(*map, loads[i], c.stamps[i]), nullptr);
        EXPECT_EQ(pagesIn(cache), std::vector<uint16_t>(loads, loads + 4)) << c.name;

        // A hit reads nothing and keeps the stamp.
        const int32_t read = map->PagesRead();
        ASSERT_NE(cache.Fetch(*map, others[1], 1000), nullptr);
        EXPECT_EQ(map->PagesRead(), read);
        // The stamp is the time of loading, not of last use, so a page that is asked for often
        // still ages.
        EXPECT_EQ(cache.slots[2].stamp, c.stamps[2]);

        // A fifth page with all four slots taken forces a replacement.
        ASSERT_NE(cache.Fetch(*map, others[3], 1000), nullptr);
        EXPECT_EQ(cache.slots[c.replacedSlot].pageNumber, others[3]) << c.name;
        EXPECT_EQ(cache.slots[c.replacedSlot].stamp, 1000u) << c.name;
    }

    // A page that can't be read leaves its slot empty; the next load fills it.
    GrafMapPageCache cache(kOrder, 0);
    ASSERT_NE(cache.Fetch(*map, root, 1), nullptr);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(cache.Fetch(*map, 60000, 2), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nerror reading page");
    // The slot chosen for the unreadable page is marked empty again and can't be taken for a
    // loaded page.
    EXPECT_EQ(cache.slots[1].pageNumber, kGrafMapNoPage);
    ASSERT_NE(cache.Fetch(*map, others[0], 3), nullptr);
    // Slot 1 is used before slots 2 and 3, because the first empty one is taken.
    EXPECT_EQ(cache.slots[1].pageNumber, others[0]);
}

}  // namespace

namespace {

// Gives back what the shell reports, where 0 means success; the tests look no closer than that.
// The arguments reach the shell unquoted, so a path in them must have no spaces. Error output is
// dropped, because several runs are meant to fail.
int runDataMaker(const std::string& arguments) {
    const std::string command = std::string("\"") + DATA_MAKER + "\" " + arguments + " 2>/dev/null";
    return std::system(command.c_str());
}

TEST_F(ResourceFileTest, ReadsAnArchiveTheDataMakerWroteFromAManifest) {
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    writeBytes(dir / "hello.txt", text);
    const std::string ppm = "P6\n2 2\n255\n";
    Bytes picture(ppm.begin(), ppm.end());
    // Four pixels of three bytes, numbered 0 to 11, so each colour byte can be recognised in the
    // archive.
    for (int i = 0; i < 12; ++i) picture.push_back(uint8_t(i));
    writeBytes(dir / "picture.ppm", picture);
    // The stream is a temporary, so the file is written out and closed before the data maker runs.
    std::ofstream(dir / "manifest.txt") << "# sections in this order\n"
                                           "TOOL 1 raw hello.txt\n"
                                           "TOOL 0xFFF0 raw hello.txt   # a high id\n"
                                           "EMPT\n"
                                           "PICS 5 picture picture.ppm\n";
    const std::string made = (dir / "made").string();
    ASSERT_EQ(runDataMaker("archive " + made + " " + (dir / "manifest.txt").string() + " --order 3"), 0);

    GwResourceFile archive(made.c_str());
    ASSERT_TRUE(archive.IsOpen());
    EXPECT_EQ(archive.FindSection("TOOL"), 0);
    EXPECT_EQ(archive.FindSection("EMPT"), 1);
    EXPECT_EQ(archive.FindSection("PICS"), 2);
    Bytes buffer(64);
    // The manifest gave this id in hexadecimal, and it is past 0x8000.
    EXPECT_EQ(archive.ReadItem(0xFFF0, buffer.data(), 64, 0), 5u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), text);
    EXPECT_EQ(archive.ItemSize(1, 1), 0u);
    // Two leading bytes, the image block's header, then 2 x 2 pixels of blue, green, red.
    ASSERT_EQ(archive.ReadItem(5, buffer.data(), 64, 2), 2u + 12u + 12u);
    EXPECT_EQ(u16At(buffer, 2), 2);
    // A row of 2 pixels at 3 bytes each.
    EXPECT_EQ(u16At(buffer, 8), 6);
    EXPECT_EQ(u16At(buffer, 10), 24);
    // The first pixel was 0, 1, 2 in the picture and is stored in reverse.
    EXPECT_EQ(Bytes(buffer.begin() + 14, buffer.begin() + 17), (Bytes{2, 1, 0}));

    struct Bad {
        const char* name;
        const char* manifest;
    };
    // Each manifest has a single fault and otherwise uses files that exist, so that fault is what
    // makes the run fail. 65536 is the first number too large for a 16-bit id, and "TOOLS" has one
    // letter too many for a tag.
    const Bad bad[] = {
        {"unknown kind", "TOOL 1 text hello.txt\n"},
        {"missing file", "TOOL 1 raw nothing.txt\n"},
        {"id given twice", "TOOL 1 raw hello.txt\nTOOL 1 raw hello.txt\n"},
        {"id too large", "TOOL 65536 raw hello.txt\n"},
        {"bad tag", "TOOLS 1 raw hello.txt\n"},
        {"not a picture", "PICS 1 picture hello.txt\n"},
    };
    for (const Bad& b : bad) {
        std::ofstream(dir / "bad.txt") << b.manifest;
        EXPECT_NE(runDataMaker("archive " + (dir / "bad").string() + " " + (dir / "bad.txt").string()), 0) << b.name;
    }
    // The manifest is the good one from above; only the order is at fault.
    EXPECT_NE(runDataMaker("archive " + made + " " + (dir / "manifest.txt").string() + " --order 1"), 0);
}

}  // namespace
