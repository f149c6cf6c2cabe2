// Wildcard matching and folder listings.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"

using namespace platform;

namespace {

TEST(Wildcards, MatchLikeTheProgramsExpect) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", "", true},
        {"*.dat", "halvren.dat", true},
        {"*.dat", "halvren.ndx", false},
        {"*.DAT", "Halvren.dat", true},
        {"c_?.txt", "c_x.txt", true},
        {"c_?.txt", "c_xy.txt", false},
        {"cap*.pcx", "cap12.pcx", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"data.*", "data", true},
        {"data.*", "database", false},
        {"exact", "exact", true},
        {"exact", "exactly", false},
        {"**x", "abcx", true},
        {"", "a", false},
        {"*a", "*ba", true},
    };
    for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(Listing, ReturnsMatchesSortedWithTheirDetails) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("listing-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder / "sub.d");
    std::ofstream(folder / "b.d", std::ios::binary) << "12345";
    std::ofstream(folder / "a.d", std::ios::binary) << "";
    std::ofstream(folder / "c.txt", std::ios::binary) << "x";

    const auto entries = ListMatchingFiles((folder.string() + "\\*.d").c_str());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.d");
    EXPECT_EQ(entries[1].name, "b.d");
    EXPECT_EQ(entries[1].size, 5u);
    EXPECT_FALSE(entries[1].isDirectory);
    EXPECT_EQ(entries[2].name, "sub.d");
    EXPECT_TRUE(entries[2].isDirectory);
    EXPECT_TRUE(ListMatchingFiles((folder.string() + "/").c_str()).empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
