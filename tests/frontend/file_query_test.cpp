// The folder query and its DOS records.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/file_query.h"

namespace {

// Takes calendar values as people write them; std::tm counts years from 1900 and months from 0.
std::tm localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(DosTime, EncodesLocalTimeAndHoldsItToTheDosRange) {
    struct Case {
        std::tm local;
        uint16_t time, date;
    };
    // The time packs hours, minutes and half seconds into 5, 6 and 5 bits, so 30 and 31 seconds
    // both give 15. The date packs years since 1980, month and day: 2023 gives 43. Times before
    // 1980 become the first moment of that year, times after 2107 the last one that fits. A leap
    // second of 60 would give 30 and is held to 29.
    const Case cases[] = {
        {localTime(2023, 6, 15, 13, 45, 30), 13 << 11 | 45 << 5 | 15, 43 << 9 | 6 << 5 | 15},
        {localTime(2023, 6, 15, 13, 45, 31), 13 << 11 | 45 << 5 | 15, 43 << 9 | 6 << 5 | 15},
        {localTime(1980, 1, 1, 0, 0, 0), 0, 1 << 5 | 1},
        {localTime(2107, 12, 31, 23, 59, 59), 23 << 11 | 59 << 5 | 29, 127 << 9 | 12 << 5 | 31},
        {localTime(1975, 3, 1, 12, 0, 0), 0, 1 << 5 | 1},
        {localTime(2150, 7, 4, 10, 0, 0), 23 << 11 | 59 << 5 | 29, 127 << 9 | 12 << 5 | 31},
        {localTime(2016, 12, 31, 23, 59, 60), 23 << 11 | 59 << 5 | 29, 36 << 9 | 12 << 5 | 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeDosTime(c.local), c.time) << std::asctime(&c.local);
        EXPECT_EQ(encodeDosDate(c.local), c.date) << std::asctime(&c.local);
    }
}

TEST(RecordName, LongNamesGetADeterministicEightThreeAlias) {
    struct Case {
        const char* name;
        const char* record;
    };
    // Names of up to 12 characters stay as they are. Longer ones are put in uppercase, lose spaces
    // and inner dots, and keep six characters before "~1" plus at most three of the last
    // extension: "my.archive.tar.gz" becomes MYARCH~1.GZ. A dot at the start or the very end makes
    // no extension.
    const Case cases[] = {
        {"short.txt", "short.txt"},           {"exactly12.ab", "exactly12.ab"},
        {"seventeen_chars.x", "SEVENT~1.X"},  {"a long file name.text", "ALONGF~1.TEX"},
        {"NoExtensionHere", "NOEXTE~1"},      {".hiddenlongname", "HIDDEN~1"},
        {"my.archive.tar.gz", "MYARCH~1.GZ"}, {"trailingdot12.", "TRAILI~1"},
        {"ab.cdefghijklmnop", "AB~1.CDE"},
    };
    for (const auto& c : cases) {
        char out[14];
        // The filler makes a missing terminator visible, since the comparison would then run on
        // into the '#' characters.
        std::memset(out, '#', sizeof out);
        fileRecordName(c.name, out);
        EXPECT_STREQ(out, c.record) << c.name;
    }
}

// Each test works in a folder of its own, named after the test and a clock value, so parallel or
// repeated runs do not meet. The time zone belongs to the whole process, so it is saved and put
// back.
class FileQuery : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("file-query-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder);
        const char* zone = std::getenv("TZ");
        // An unset TZ and an empty one are different states, so the flag is kept beside the text.
        hadZone = zone != nullptr;
        // The text is copied because the pointer from getenv may no longer be valid once setenv
        // has run.
        previousZone = zone ? zone : "";
        // Central European time: records must carry local time, not UTC.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // Changing the environment is not enough; tzset makes the C library read the zone again.
        tzset();
    }
    void TearDown() override {
        if (hadZone)
            setenv("TZ", previousZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        std::filesystem::remove_all(folder);
    }

    void makeFile(const std::string& name, size_t size, std::time_t modified) {
        const auto path = folder / name;
        // The temporary stream closes at the end of this statement. If it stayed open, a later
        // write to disk would replace the modification time set below.
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        const auto when = std::chrono::system_clock::from_time_t(modified);
        std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when));
    }

    std::string pattern(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
    bool hadZone = false;
    std::string previousZone;
};

constexpr std::time_t kJune2023 = 1686836730;     // 2023-06-15 13:45:30 UTC
constexpr std::time_t kJanuary2023 = 1673790331;  // 2023-01-15 13:45:31 UTC

// The result is the number of matches, not of records written: five files match while two records
// are filled. A caller can therefore ask with no room first and learn how much it needs.
TEST_F(FileQuery, FillsAtMostTheMaximumAndCountsEveryMatch) {
    for (const char* name : {"a.dat", "b.dat", "c.dat", "d.dat", "e.dat", "skip.txt"}) makeFile(name, 3, kJune2023);
    ZYNFileRecord records[3];
    // The pattern shows any write past the permitted two records.
    std::memset(records, 0xAB, sizeof records);
    EXPECT_EQ(ZYNQueryFiles(pattern("*.dat").c_str(), records, 2), 5);
    EXPECT_STREQ(records[0].name, "a.dat");
    EXPECT_STREQ(records[1].name, "b.dat");
    const auto* untouched = reinterpret_cast<const uint8_t*>(&records[2]);
    for (size_t i = 0; i < sizeof records[2]; ++i) ASSERT_EQ(untouched[i], 0xAB) << "byte " << i;

    for (const int32_t maximum : {0, -1}) {
        std::memset(records, 0xAB, sizeof records);
        EXPECT_EQ(ZYNQueryFiles(pattern("*.dat").c_str(), records, maximum), 5);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(records)[0], 0xAB);
    }
    // Null records turn the query into a pure count, even with a positive maximum.
    EXPECT_EQ(ZYNQueryFiles(pattern("*.dat").c_str(), nullptr, 10), 5);
    // Matching ignores case, so the uppercase pattern finds the same five files.
    EXPECT_EQ(ZYNFileQuery(pattern("*.DAT").c_str(), records, 3), 5);
}

// The files cover a size beyond 16 bits, an empty read-only file, a name that needs an alias and a
// folder. Both times are 13:45 UTC, so they become 15:45 in June and 14:45 in January; the January
// second, 31, halves down to 15 like the June 30.
TEST_F(FileQuery, RecordsCarryLocalDosTimeSizeAttributesAndName) {
    makeFile("summer.bin", 70000, kJune2023);
    makeFile("winter.bin", 0, kJanuary2023);
    makeFile("a_rather_long_name.bin", 1, kJune2023);
    std::filesystem::create_directory(folder / "sub.bin");
    std::filesystem::permissions(folder / "winter.bin", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);

    ZYNFileRecord records[4]{};
    ASSERT_EQ(ZYNQueryFiles(pattern("*.bin").c_str(), records, 4), 4);
    struct Expected {
        const char* name;
        uint32_t size;
        uint8_t attributes;
        uint16_t time, date;
    };
    // Summer time is UTC+2, winter time UTC+1.
    const Expected expected[] = {
        {"A_RATH~1.BIN", 1, kFileArchive, 15 << 11 | 45 << 5 | 15, 43 << 9 | 6 << 5 | 15},
        {"sub.bin", 0, kFileDirectory, 0, 0},
        {"summer.bin", 70000, kFileArchive, 15 << 11 | 45 << 5 | 15, 43 << 9 | 6 << 5 | 15},
        {"winter.bin", 0, kFileArchive | kFileReadOnly, 14 << 11 | 45 << 5 | 15, 43 << 9 | 1 << 5 | 15},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(records[i].name, expected[i].name);
        EXPECT_EQ(records[i].attributes, expected[i].attributes) << expected[i].name;
        // The folder's time is the moment the test made it, so the zeros in its row are not
        // compared.
        if (expected[i].attributes & kFileDirectory) continue;
        EXPECT_EQ(records[i].size, expected[i].size) << expected[i].name;
        EXPECT_EQ(records[i].dosTime, expected[i].time) << expected[i].name;
        EXPECT_EQ(records[i].dosDate, expected[i].date) << expected[i].name;
    }
}

// The five names are ".", "..", ".hidden", "Readme" and "halvren.PCX", in that order, which puts
// the hidden file at index 2. A leading dot sets the hidden attribute.
TEST_F(FileQuery, WindowsStylePatternsWork) {
    makeFile("Readme", 1, kJune2023);
    makeFile("halvren.PCX", 1, kJune2023);
    makeFile(".hidden", 1, kJune2023);
    ZYNFileRecord records[8]{};
    std::string backslashed = folder.string() + "\\*.*";
    // "*.*" matches every name, with or without a dot, including "." and "..".
    EXPECT_EQ(ZYNQueryFiles(backslashed.c_str(), records, 8), 5);
    EXPECT_STREQ(records[0].name, ".");
    EXPECT_STREQ(records[2].name, ".hidden");
    EXPECT_EQ(records[2].attributes, kFileArchive | kFileHidden);
    // The pattern's case is ignored, but the record keeps the name as it is on disk.
    EXPECT_EQ(ZYNQueryFiles(pattern("HALVREN.pcx").c_str(), records, 8), 1);
    EXPECT_STREQ(records[0].name, "halvren.PCX");
    EXPECT_EQ(ZYNQueryFiles(pattern("nothing*").c_str(), records, 8), 0);
    // A missing folder and a null pattern both count as no match rather than as an error.
    EXPECT_EQ(ZYNQueryFiles((folder / "missing" / "*").string().c_str(), records, 8), 0);
    EXPECT_EQ(ZYNQueryFiles(nullptr, records, 8), 0);
}

}  // namespace
