// Wildcard matching, folder listings, the streams' memory files and the help
// file handed to the desktop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/desktop_opener.h"
#include "platform/file_streams.h"
#include "platform/files.h"
#include "platform/memory_files.h"
#include "platform/platform.h"
#include "platform/shared_library.h"
#include "tests/support/temp_names.h"

using namespace platform;

namespace {

// Case is ignored, "?" stands for exactly one character and "*" for none or more. A trailing ".*"
// also accepts a name without a dot, so "data.*" takes "data" but not "database". An empty pattern
// does not match a name that has characters.
TEST(Wildcards, MatchLikeTheProgramsExpect) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The last row has a star in the name itself, where it is ordinary text. The pattern's "*"
    // must swallow "*b" to leave "a"; a matcher that paired the two stars as equal characters
    // would then stop at "b" against "a".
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
    // This also creates the parent folder, so it comes before the files. The directory's name fits
    // "*.d" as well, to show that directories are listed along with files.
    std::filesystem::create_directories(folder / "sub.d");
    // The temporary stream closes at the end of the statement, so all five bytes are on disk
    // before the listing reads the size. Writing b.d ahead of a.d keeps creation order different
    // from the sorted order expected below.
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
    // A path that ends in a separator has an empty name pattern, which lists nothing even though
    // the folder has entries.
    EXPECT_TRUE(ListMatchingFiles((folder.string() + "/").c_str()).empty());
    std::filesystem::remove_all(folder);
}

// A memory file answers every read, seek and size as the same bytes on disk do,
// and reads whole.
TEST(MemoryFiles, ReadLikeTheSameBytesOnDisk) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("memory-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    const std::string bytes = "0123456789";
    const std::string disk = (folder / "disk.bin").string();
    std::ofstream(disk, std::ios::binary) << bytes;
    // Stored with a backslash and opened below with a slash: both spellings must reach the same
    // memory file.
    test::SetMemoryFile("mem\\ory.bin", bytes.data(), bytes.size());

    struct Step {
        int64_t seek;  // -1: none
        size_t read;
    };
    // The position carries over from step to step: 4 bytes give "0123", asking for 20 gives the
    // remaining "456789", and the next read gives nothing. The later seeks go inside the data,
    // past its end, exactly to its end, to the start and below zero. The disk file's answers serve
    // as the expected ones.
    const Step steps[] = {{-1, 4}, {-1, 20}, {-1, 1}, {3, 2}, {12, 3}, {10, 1}, {0, 10}, {-5, 1}};
    FileStream* files[2] = {FileStreamOpen(disk.c_str(), FileAccess::read),
                            FileStreamOpen("mem/ory.bin", FileAccess::read)};
    ASSERT_TRUE(files[0] && files[1]);
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.seek) + " " + std::to_string(step.read));
        std::string got[2];
        for (int i = 0; i < 2; ++i) {
            // The seek's own result goes into the text too, so a difference shows even if both
            // reads then return the same bytes.
            if (step.seek != -1) got[i] += FileStreamSeek(files[i], step.seek) ? "+" : "-";
            std::string buffer(step.read, '.');
            // Cutting the buffer to the returned count leaves just the bytes delivered: 6
            // characters when 20 are asked for after the first 4.
            buffer.resize(FileStreamRead(files[i], buffer.data(), step.read));
            got[i] += buffer;
        }
        EXPECT_EQ(got[1], got[0]);
    }
    EXPECT_EQ(FileStreamSize(files[1]), FileStreamSize(files[0]));
    char first[2] = {};
    // The steps have already read to the end, yet this read must give '0': asking for the size
    // leaves the stream at its start.
    EXPECT_EQ(FileStreamRead(files[1], first, 1), 1u);
    EXPECT_EQ(first[0], '0');
    // Memory files are only read.
    EXPECT_FALSE(FileStreamWrite(files[1], "x", 1));
    for (FileStream* file : files) EXPECT_TRUE(FileStreamClose(file));

    std::vector<uint8_t> whole;
    EXPECT_EQ(ReadWholeFile("mem/ory.bin", 10, &whole), FileReadStatus::ok);
    EXPECT_EQ(std::string(whole.begin(), whole.end()), bytes);
    // The second argument is an inclusive limit. Ten bytes pass with 10, while 9 makes the whole
    // read fail instead of cutting the contents short.
    EXPECT_EQ(ReadWholeFile("mem/ory.bin", 9, &whole), FileReadStatus::unreadable);

    // No data and a size of zero still make a file that exists: it opens and reports size 0.
    test::SetMemoryFile("empty.bin", nullptr, 0);
    FileStream* empty = FileStreamOpen("empty.bin", FileAccess::read);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(FileStreamSize(empty), 0);
    FileStreamClose(empty);
    test::ClearMemoryFiles();
    EXPECT_EQ(FileStreamOpen("mem/ory.bin", FileAccess::read), nullptr);
    std::filesystem::remove_all(folder);
}

// The help's contents go to the desktop's opener as one absolute path: a bare
// name found where the program runs, else beside its file; a name with a
// folder as it stands. A file that isn't there is named in a message box.
TEST(HelpFile, TheContentsGoToTheOpenerOrAMessageNamesWhatIsMissing) {
    namespace fs = std::filesystem;
    test::Reset();
    const fs::path root = processTempPath("help");
    const fs::path running = root / "run", program = root / "program";
    fs::create_directories(running / "docs");
    // A directory named like a help file must count as missing.
    fs::create_directories(running / "folder.chm");
    fs::create_directories(program);
    // both.chm lies in both folders to show that the running folder wins; roller.chm lies only
    // beside the program, so it needs the fallback.
    for (const fs::path& file : {running / "halvren.chm", running / "both.chm", program / "both.chm",
                                 program / "roller.chm", running / "docs" / "guide.chm"})
        std::ofstream(file, std::ios::binary) << "help";
    // The working folder belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const fs::path before = fs::current_path();
    fs::current_path(running);
    test::SetProgramFolder(program.string());
    test::KeepDesktopOpenings(true);

    struct Case {
        const char* name;
        fs::path opened;  // empty: a message box instead
    };
    // "program/roller.chm" would be found if the fallback used only the last part of the name;
    // since it names a folder, it is looked up from the running folder alone and is missing.
    const Case cases[] = {
        {"halvren.chm", running / "halvren.chm"},     {"roller.chm", program / "roller.chm"},
        {"both.chm", running / "both.chm"},           {"docs/guide.chm", running / "docs" / "guide.chm"},
        {"gone.chm", {}},                             {"folder.chm", {}},
        {"program/roller.chm", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded boxes add up over the cases, so each case compares with the count before
        // its own call.
        const size_t boxes = test::MessageBoxes().size();
        const BOOL shown = WinHelp(nullptr, c.name, HELP_FINDER, 0);
        const std::vector<std::string> opened = test::TakeDesktopOpenings();
        if (c.opened.empty()) {
            EXPECT_EQ(shown, 0);
            EXPECT_TRUE(opened.empty());
            ASSERT_EQ(test::MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(test::MessageBoxes().back().text, "Cannot find the help file \"" + std::string(c.name) + "\".");
            EXPECT_EQ(test::MessageBoxes().back().caption, "Help");
        } else {
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(opened, std::vector<std::string>{c.opened.string()});
            EXPECT_EQ(test::MessageBoxes().size(), boxes);
        }
    }

    // Closing and topics by number show nothing, whether the file is there or not.
    for (const UINT command : {HELP_QUIT, HELP_CONTEXT, HELP_CONTEXTPOPUP})
        for (const char* name : {"halvren.chm", "gone.chm"})
            EXPECT_EQ(WinHelp(nullptr, name, command, 1017), command == HELP_QUIT ? 1 : 0) << command << name;
    // An empty or null name returns 0 without a message box, which the count of three below
    // confirms.
    EXPECT_EQ(WinHelp(nullptr, "", HELP_FINDER, 0), 0);
    EXPECT_EQ(WinHelp(nullptr, nullptr, HELP_FINDER, 0), 0);
    EXPECT_TRUE(test::TakeDesktopOpenings().empty());
    EXPECT_EQ(test::MessageBoxes().size(), 3u) << "only the three missing files were told";

    // An opener that can't be started: the player is told that too.
    test::KeepDesktopOpenings(false);
    // Nothing creates this path, so starting it fails. The help file itself exists, which makes
    // the message speak of the opener and not of a missing file.
    test::SetDesktopOpener((root / "no-opener").string());
    EXPECT_EQ(WinHelp(nullptr, "halvren.chm", HELP_FINDER, 0), 0);
    ASSERT_FALSE(test::MessageBoxes().empty());
    EXPECT_EQ(test::MessageBoxes().back().text,
              "Cannot open the help file \"halvren.chm\": the desktop has no program to show it.");

    test::SetDesktopOpener("");
    test::SetProgramFolder("");
    fs::current_path(before);
    test::Reset();
}

}  // namespace
