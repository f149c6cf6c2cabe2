// The creator build's registry utilities over a settings file of the test's
// own: cached paths, the home path, the publisher and legacy families and
// the install checks against a scratch install folder.
#include "creator/libvariants/registry_family.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frontend/registry.h"
#include "platform/registry.h"
#include "tests/support/temp_names.h"

namespace fs = std::filesystem;
using platform::RegistryRoot;

namespace {

// The subkey is appended directly, so kRegistryReadKey has to end with its own separator.
const std::string kProductKey = std::string(kRegistryReadKey) + "Product";

// Gives each test an empty settings file in a folder of its own, so keys written by one test are
// not there for the next and the user's own settings stay out of it.
class RegistryFamily : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, which keeps tests of this fixture apart.
        folder = processTempPath(std::string("registry-family-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left, because TearDown() did not get to
        // run then.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const char* old = std::getenv("MORROWFEN_REGISTRY");
        hadPrevious = old != nullptr;
        // Copied at once, since the pointer from getenv() may no longer be valid after setenv().
        previous = old ? old : "";
        setenv("MORROWFEN_REGISTRY", (folder / "settings.txt").c_str(), 1);
        // The resets come after the variable is set, so anything remembered from an earlier
        // settings file is dropped with the new place already in force.
        resetRegistryState();
        resetRegistryFamilyState();
    }
    void TearDown() override {
        // An unset variable and an empty one are different states, so the flag and not the text
        // decides between restoring and removing it.
        if (hadPrevious)
            setenv("MORROWFEN_REGISTRY", previous.c_str(), 1);
        else
            unsetenv("MORROWFEN_REGISTRY");
        resetRegistryState();
        resetRegistryFamilyState();
        fs::remove_all(folder);
    }

    // A file of a few bytes at folder/relative, its folders made.
    fs::path makeFile(const std::string& relative) const {
        const fs::path path = folder / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // when the path is returned.
        std::ofstream(path) << "x";
        return path;
    }

    fs::path folder;
    std::string previous;
    // Tells whether previous holds a value to put back; an empty string alone could not.
    bool hadPrevious = false;
};

// A buffer whose bytes beyond a copy can be checked.
struct Filled {
    // Well beyond the 500 bytes a registry value may take, so there are still fill bytes behind
    // the longest copy.
    char bytes[1200];
    Filled() { std::memset(bytes, '#', sizeof bytes); }
    // The length is given explicitly because an untouched buffer contains no NUL to stop at.
    bool untouched() const { return std::string(bytes, sizeof bytes) == std::string(sizeof bytes, '#'); }
    // The text was copied with its NUL and nothing past it.
    bool holds(const std::string& text) const { return std::string(bytes) == text && bytes[text.size() + 1] == '#'; }
};

TEST_F(RegistryFamily, NoValueNameAnswersWhetherTheKeyExists) {
    // Without a value name, text or number, the call creates just the key.
    ASSERT_EQ(FWSetRegStr("Created", nullptr, nullptr, nullptr), 0);
    // Writing to a nested key creates its parent on the way, which the "Parent" row below relies
    // on.
    ASSERT_EQ(FWSetRegStr("Parent\\Child", "v", "1", nullptr), 0);
    ASSERT_EQ(ZYNOldSetRegStr("MachineOnly", nullptr, nullptr), 0);
    struct Case {
        const char* subkey;
        int32_t publisher;
        int32_t legacy;
    };
    // Keys match without regard to case but only as whole names: "Creat" does not find "Created".
    // Each family sees just its own keys, so "Created" is missing for the legacy calls and
    // "MachineOnly" for the publisher calls.
    const Case cases[] = {
        {"Created", 0, -1},  {"CREATED", 0, -1}, {"Parent", 0, -1},      {"Parent\\Child", 0, -1},
        {"Missing", -1, -1}, {"Creat", -1, -1},  {"MachineOnly", -1, 0}, {"machineonly", -1, 0},
        {nullptr, 0, 0},  // the family's own key exists once anything is below it
    };
    for (const auto& c : cases) {
        const std::string name = c.subkey ? c.subkey : "(none)";
        EXPECT_EQ(FWGetRegStr(c.subkey, nullptr, nullptr, 0, nullptr), c.publisher) << name;
        EXPECT_EQ(ZYNOldGetRegStr(c.subkey, nullptr, nullptr, 0), c.legacy) << name;
    }
    // A value name asks for the value, not the key.
    Filled buffer;
    EXPECT_EQ(FWGetRegStr("Created", "v", buffer.bytes, sizeof buffer.bytes, nullptr), -1);
    EXPECT_TRUE(buffer.untouched());
}

TEST_F(RegistryFamily, PublisherValuesAreTypedStringsAndDwords) {
    // Above 2147483647, so a detour through a signed number would show up.
    const uint32_t version = 3000000000u;
    // When a number is given it decides the type, and the text beside it is not stored.
    ASSERT_EQ(FWSetRegStr("Product", "version", "ignored", &version), 0);
    ASSERT_EQ(FWSetRegStr("Product", "name", "Halvren", nullptr), 0);
    // A value name with neither text nor number is an error, and the read of "broken" further down
    // finds that nothing was stored.
    EXPECT_EQ(FWSetRegStr("Product", "broken", nullptr, nullptr), -1);

    uint32_t number = 1;
    // A number pointer asks for the number and no text buffer is needed; with a null number
    // pointer the call reads text. Key and value names are found in any letter case.
    EXPECT_EQ(FWGetRegStr("product", "VERSION", nullptr, 0, &number), 0);
    EXPECT_EQ(number, version);
    Filled buffer;
    EXPECT_EQ(FWGetRegStr("Product", "name", buffer.bytes, sizeof buffer.bytes, nullptr), 0);
    EXPECT_TRUE(buffer.holds("Halvren"));

    // Each read fails on the other type and leaves its output alone.
    Filled untouched;
    EXPECT_EQ(FWGetRegStr("Product", "version", untouched.bytes, sizeof untouched.bytes, nullptr), -1);
    EXPECT_TRUE(untouched.untouched());
    // Set to a value that is not stored anywhere here, so a failed read that still wrote its
    // output would be caught.
    number = 1;
    EXPECT_EQ(FWGetRegStr("Product", "name", nullptr, 0, &number), -1);
    EXPECT_EQ(number, 1u);
    EXPECT_EQ(FWGetRegStr("Product", "broken", nullptr, 0, &number), -1);

    // The family's key is the publisher key plus the subkey, in the user's root.
    uint32_t stored = 0;
    // Reads the settings through the platform layer and not through the family, which confirms
    // both the full key name and the root.
    EXPECT_TRUE(platform::RegistryReadNumber(kProductKey, "version", &stored));
    EXPECT_EQ(stored, version);
    EXPECT_FALSE(platform::RegistryKeyExists(kProductKey, RegistryRoot::LocalMachine));
}

TEST_F(RegistryFamily, TheLegacyFamilyLivesInTheMachinesRoot) {
    ASSERT_EQ(ZYNOldSetRegStr("Product", "path", "/machine"), 0);
    Filled buffer;
    // The value exists at this point, but only in the machine's root, so the publisher read must
    // miss it.
    EXPECT_EQ(FWGetRegStr("Product", "path", buffer.bytes, sizeof buffer.bytes, nullptr), -1);
    EXPECT_TRUE(buffer.untouched());
    ASSERT_EQ(FWSetRegStr("Product", "path", "/user", nullptr), 0);
    // Both families now hold a "path" under the same subkey. The legacy read must still return its
    // own.
    EXPECT_EQ(ZYNOldGetRegStr("Product", "path", buffer.bytes, sizeof buffer.bytes), 0);
    EXPECT_TRUE(buffer.holds("/machine"));
    std::string value;
    ASSERT_TRUE(platform::RegistryReadValue("Software\\Corvessa\\Product", "path", &value, RegistryRoot::LocalMachine));
    EXPECT_EQ(value, "/machine");
    // The publisher write above did not create this key in the user's root, so the two families
    // differ in key prefix as well as in root.
    EXPECT_FALSE(platform::RegistryKeyExists("Software\\Corvessa\\Product"));
    EXPECT_EQ(ZYNOldSetRegStr("Product", "path", nullptr), -1);
}

TEST_F(RegistryFamily, DeletingTakesTheNamedKeyAndWhatIsBelowIt) {
    // Without any publisher key there is nothing to open.
    EXPECT_EQ(FWDeleteRegKey(nullptr, "Game"), -1);
    for (const char* subkey : {"Game", "Game\\Saves", "Game\\Saves\\Old", "GameTwo", "Other", "Other\\Child"})
        ASSERT_EQ(FWSetRegStr(subkey, "v", subkey, nullptr), 0);
    ASSERT_EQ(ZYNOldSetRegStr("Game", "v", "machine"), 0);

    // The lower-case name still finds "Game", and the whole branch goes with it. "GameTwo" merely
    // begins with the same letters and must stay, and so must the machine's "Game".
    EXPECT_EQ(FWDeleteRegKey(nullptr, "game"), 0);
    for (const char* gone : {"Game", "Game\\Saves", "Game\\Saves\\Old"})
        EXPECT_EQ(FWGetRegStr(gone, nullptr, nullptr, 0, nullptr), -1) << gone;
    EXPECT_EQ(FWGetRegStr("GameTwo", nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(ZYNOldGetRegStr("Game", nullptr, nullptr, 0), 0);

    // The first argument is the key to open and the second the one to delete below it. The opened
    // key itself survives.
    EXPECT_EQ(FWDeleteRegKey("Other", "Child"), 0);
    EXPECT_EQ(FWGetRegStr("Other\\Child", nullptr, nullptr, 0, nullptr), -1);
    EXPECT_EQ(FWGetRegStr("Other", nullptr, nullptr, 0, nullptr), 0);
    // Nothing to delete below an existing key is still a success; no name deletes nothing.
    EXPECT_EQ(FWDeleteRegKey("Other", "Missing"), 0);
    EXPECT_EQ(FWDeleteRegKey("Other", nullptr), 0);
    EXPECT_EQ(FWGetRegStr("Other", nullptr, nullptr, 0, nullptr), 0);
    // A missing key to open is an error, unlike a missing key to delete.
    EXPECT_EQ(FWDeleteRegKey("Missing", "Child"), -1);
}

TEST_F(RegistryFamily, PathCachesFillOnceAndAResetEmptiesThem) {
    // One row for each cached path: where the value is written, the call that copies it out, and a
    // way to read the cached text as a string.
    struct Case {
        const char* what;
        const char* writeSubkey;
        const char* value;
        std::function<int32_t(char*, size_t)> get;
        std::function<std::string()> cached;
    };
    // The value is written under kFrontendSubkey and read through this spelling, so the home row
    // passes only if the subkey is compared without regard to case.
    const std::string mixedCase = "a4f3d912-6C08-11D3-9e27-00a0c95d61c8";
    const Case cases[] = {
        {"net", kNetSubkey, "Path", NetGetPath, NetGetPathCached},
        {"system", kKernelSubkey, "DllPath", KernelGetSystemPath, KernelGetSystemPathCached},
        {"home", kFrontendSubkey, "path",
         [&](char* out, size_t size) { return ZYNGetHomePath(mixedCase.c_str(), out, size); },
         [] {
             char copy[kRegistryValueSize] = "";
             ZYNGetHomePath(kFrontendSubkey, copy, sizeof copy);
             return std::string(copy);
         }},
    };
    for (const auto& c : cases) {
        Filled buffer;
        EXPECT_EQ(c.get(buffer.bytes, sizeof buffer.bytes), -1) << c.what;
        EXPECT_TRUE(buffer.untouched()) << c.what;
        // A failed read is not remembered. It is tried twice here, and the read after the value
        // has been written succeeds.
        EXPECT_EQ(c.cached(), "") << c.what;

        ASSERT_EQ(FWSetRegStr(c.writeSubkey, c.value, "/first", nullptr), 0);
        // A null buffer is allowed and fills the cache without copying anything.
        EXPECT_EQ(c.get(nullptr, 0), 0) << c.what;
        // Changes the stored value after the cache has been filled. Reads keep returning "/first"
        // until resetRegistryFamilyState() makes them look again.
        ASSERT_EQ(FWSetRegStr(c.writeSubkey, c.value, "/second", nullptr), 0);
        EXPECT_EQ(c.get(buffer.bytes, sizeof buffer.bytes), 0) << c.what;
        EXPECT_TRUE(buffer.holds("/first")) << c.what;
        EXPECT_EQ(c.cached(), "/first") << c.what;
    }
    resetRegistryFamilyState();
    for (const auto& c : cases) EXPECT_EQ(c.cached(), "/second") << c.what;
}

TEST_F(RegistryFamily, HomePathsOfOtherSubkeysAreReadAfresh) {
    ASSERT_EQ(FWSetRegStr("Elsewhere", "path", "/one", nullptr), 0);
    Filled buffer;
    EXPECT_EQ(ZYNGetHomePath("Elsewhere", buffer.bytes, sizeof buffer.bytes), 0);
    EXPECT_TRUE(buffer.holds("/one"));
    // Only the home path of kFrontendSubkey is cached, so for another subkey the new value is seen
    // without a reset.
    ASSERT_EQ(FWSetRegStr("Elsewhere", "path", "/two", nullptr), 0);
    EXPECT_EQ(ZYNGetHomePath("Elsewhere", buffer.bytes, sizeof buffer.bytes), 0);
    EXPECT_TRUE(buffer.holds("/two"));
    EXPECT_EQ(ZYNGetHomePath("Nowhere", buffer.bytes, sizeof buffer.bytes), -1);

    // Setting writes "path" under the kernel's writing key, whatever the subkey.
    EXPECT_EQ(ZYNSetHomePath("Elsewhere", "/three"), 0);
    std::string value;
    ASSERT_TRUE(platform::RegistryReadValue(kRegistryWriteKey, "path", &value));
    EXPECT_EQ(value, "/three");
    EXPECT_EQ(ZYNSetHomePath("Elsewhere", nullptr), -1);
}

TEST_F(RegistryFamily, CopiesThatDoNotFitAreRefusedAndLeaveTheBuffer) {
    // The longest text that can be read back, 499 characters with room for the NUL. One character
    // more can still be stored, but reading it fails further down.
    const std::string longest(kRegistryValueSize - 1, 'v');
    ASSERT_EQ(FWSetRegStr("Product", "short", "abc", nullptr), 0);
    ASSERT_EQ(FWSetRegStr("Product", "longest", longest.c_str(), nullptr), 0);
    ASSERT_EQ(FWSetRegStr("Product", "tooLong", (longest + "v").c_str(), nullptr), 0);
    ASSERT_EQ(ZYNOldSetRegStr("Product", "short", "abc"), 0);
    ASSERT_EQ(FWSetRegStr(kNetSubkey, "Path", "/net", nullptr), 0);
    ASSERT_EQ(FWSetRegStr(kKernelSubkey, "DllPath", "/dll", nullptr), 0);
    ASSERT_EQ(FWSetRegStr(kFrontendSubkey, "path", "/home", nullptr), 0);
    ASSERT_EQ(FWSetRegStr("Other", "path", "/other", nullptr), 0);
    // The largest version gives ten digits, the longest text a version can have.
    const uint32_t version = 4294967295u;
    ASSERT_EQ(FWSetRegStr("Product", "version", nullptr, &version), 0);
    ASSERT_EQ(FWSetRegStr("Product", "path", folder.c_str(), nullptr), 0);
    const std::string archive = makeFile("halvgame.24").string();

    struct Case {
        // Names the call in failure messages.
        const char* what;
        std::string text;  // what a big enough buffer receives
        // Answers true if the call reported a full copy of the text into a buffer of the given
        // size.
        std::function<bool(char*, size_t)> copies;
    };
    // The functions report a copy that does not fit in different ways. FWGetInstallVersion() then
    // does not return the version, while FWCheckInstall() still returns 9, which is 1 for the key
    // plus 8 for the archive. That row therefore looks at the buffer as well.
    const Case cases[] = {
        {"FWGetRegStr", "abc",
         [](char* out, size_t size) { return FWGetRegStr("Product", "short", out, size, nullptr) == 0; }},
        {"FWGetRegStr longest", longest,
         [](char* out, size_t size) { return FWGetRegStr("Product", "longest", out, size, nullptr) == 0; }},
        {"ZYNOldGetRegStr", "abc",
         [](char* out, size_t size) { return ZYNOldGetRegStr("Product", "short", out, size) == 0; }},
        {"NetGetPath", "/net", [](char* out, size_t size) { return NetGetPath(out, size) == 0; }},
        {"KernelGetSystemPath", "/dll", [](char* out, size_t size) { return KernelGetSystemPath(out, size) == 0; }},
        {"ZYNGetHomePath cached", "/home",
         [](char* out, size_t size) { return ZYNGetHomePath(kFrontendSubkey, out, size) == 0; }},
        {"ZYNGetHomePath afresh", "/other",
         [](char* out, size_t size) { return ZYNGetHomePath("Other", out, size) == 0; }},
        {"FWGetInstallVersion", "4294967295",
         [](char* out, size_t size) { return FWGetInstallVersion("Product", out, size) == 4294967295u; }},
        {"FWCheckInstall", archive,
         // The flags answer whether the archive is there; only out shows whether the path fit.
         [](char* out, size_t size) { return FWCheckInstall("Product", nullptr, out, size) == 9 && out[0] == '/'; }},
    };
    for (const auto& c : cases) {
        Filled small;
        // A size equal to the text's length is exactly one byte short, as the NUL needs a place
        // too: "abc" is refused at 3 and copied at 4. Nothing is cut to fit.
        EXPECT_FALSE(c.copies(small.bytes, c.text.size())) << c.what;
        EXPECT_TRUE(small.untouched()) << c.what;
        Filled none;
        // The result is not checked for a size of zero, only that no byte is written.
        c.copies(none.bytes, 0);
        EXPECT_TRUE(none.untouched()) << c.what;
        Filled fits;
        EXPECT_TRUE(c.copies(fits.bytes, c.text.size() + 1)) << c.what;
        EXPECT_TRUE(fits.holds(c.text)) << c.what;
    }
    // A value is at most 500 bytes with its NUL, whatever the buffer.
    Filled big;
    EXPECT_EQ(FWGetRegStr("Product", "tooLong", big.bytes, sizeof big.bytes, nullptr), -1);
    EXPECT_TRUE(big.untouched());
    // Asking for text without a buffer fails whatever size is claimed.
    EXPECT_EQ(FWGetRegStr("Product", "short", nullptr, 100, nullptr), -1);
}

TEST_F(RegistryFamily, InstallVersionIsWrittenUnsigned) {
    struct Case {
        const char* subkey;
        bool store;
        uint32_t version;
        uint32_t result;
        const char* text;  // null: the text is left alone
    };
    // 2147483648 is the first value that would print as negative if treated as signed. "Zero" and
    // "Missing" both return 0; only the text tells them apart, "0" against an untouched buffer.
    const Case cases[] = {
        {"Zero", true, 0, 0, "0"},
        {"Seven", true, 7, 7, "7"},
        {"Top", true, 2147483648u, 2147483648u, "2147483648"},
        {"Max", true, 4294967295u, 4294967295u, "4294967295"},
        {"Missing", false, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        if (c.store) {
            ASSERT_EQ(FWSetRegStr(c.subkey, "version", nullptr, &c.version), 0);
        }
        Filled text;
        EXPECT_EQ(FWGetInstallVersion(c.subkey, text.bytes, sizeof text.bytes), c.result) << c.subkey;
        if (c.text)
            EXPECT_TRUE(text.holds(c.text)) << c.subkey;
        else
            EXPECT_TRUE(text.untouched()) << c.subkey;
        // The text buffer is optional: without one the number is still returned.
        EXPECT_EQ(FWGetInstallVersion(c.subkey, nullptr, 0), c.result) << c.subkey;
    }
    // A version kept as a string is not a version.
    ASSERT_EQ(FWSetRegStr("Text", "version", "12", nullptr), 0);
    Filled text;
    EXPECT_EQ(FWGetInstallVersion("Text", text.bytes, sizeof text.bytes), 0u);
    EXPECT_TRUE(text.untouched());
}

TEST_F(RegistryFamily, InstallTextsComeFromTheirValues) {
    ASSERT_EQ(FWSetRegStr("Product", "exe", "/opt/halv/halvren", nullptr), 0);
    ASSERT_EQ(FWSetRegStr("Product", "name", "Halvren", nullptr), 0);
    // Both pointers are fetched before either text is compared. If the two functions shared a
    // buffer, the first pointer would show the second text.
    const char* exe = FWGetInstallExe("Product");
    const char* name = FWGetInstallName("Product");
    // Each function has a buffer of its own.
    EXPECT_STREQ(exe, "/opt/halv/halvren");
    EXPECT_STREQ(name, "Halvren");
    // A missing value gives an empty string and not null, so callers can use the result directly.
    EXPECT_STREQ(FWGetInstallExe("Missing"), "");
    EXPECT_STREQ(FWGetInstallName("Missing"), "");
    EXPECT_STREQ(FWGetInstallPath("Missing", "file"), "");

    // A path of the longest value with a file name one character too long.
    const std::string longPath(kRegistryValueSize - 1, 'p');
    // The path has kRegistryValueSize - 1 characters. With a separator and this file name the
    // result is kInstallTextSize characters long, which leaves no byte for the NUL.
    const std::string tooLongFile(kInstallTextSize - kRegistryValueSize, 'f');
    struct Case {
        std::string path;
        const char* file;
        std::string result;
    };
    // The separator follows the style of the stored path, a backslash after a Windows path, and
    // one that already ends the path is not doubled. An empty path gives the bare file name,
    // without a leading separator. A result that does not fit becomes empty and is not cut.
    const Case cases[] = {
        {"/opt/halv", nullptr, "/opt/halv"},
        {"/opt/halv", "", "/opt/halv"},
        {"/opt/halv", "halvgame.24", "/opt/halv/halvgame.24"},
        {"/opt/halv/", "halvgame.24", "/opt/halv/halvgame.24"},
        {"C:\\Games\\Halv", "halvgame.24", "C:\\Games\\Halv\\halvgame.24"},
        {"C:\\Games\\Halv\\", "halvgame.24", "C:\\Games\\Halv\\halvgame.24"},
        {"", "halvgame.24", "halvgame.24"},
        {longPath, tooLongFile.c_str(), ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(FWSetRegStr("Product", "path", c.path.c_str(), nullptr), 0);
        EXPECT_EQ(std::string(FWGetInstallPath("Product", c.file)), c.result) << c.path.substr(0, 20);
    }
    // One character less fits exactly. This relies on the last row above, which left the long path
    // registered for "Product".
    const std::string almost(tooLongFile.size() - 1, 'f');
    EXPECT_EQ(std::strlen(FWGetInstallPath("Product", almost.c_str())), kInstallTextSize - 1);
}

TEST_F(RegistryFamily, CheckInstallFlagsWhatItFinds) {
    struct Case {
        const char* what;
        bool key;
        const char* exe;  // "@" stands for the case's install folder
        std::vector<std::string> files;
        const char* folderArgument;
        // The sum of what was found: 1 for the key, 2 for the exe, 4 for halvgame.dat and 8 for
        // halvgame.24. The two archives are not reported together; when both exist the result has
        // the 8 and not the 4.
        int32_t flags;
        const char* found;  // relative to the install folder; null: out left alone
        // Has a default so that only the last row, which leaves the path unregistered, needs to
        // name it.
        bool registerPath = true;
    };
    // The search tries halvgame.24 in the given folder and then in the install path before it
    // accepts halvgame.dat in either. The "everything" row adds up to 1 + 2 + 8 = 11. A folder
    // that bears the name of the exe or the archive does not count as found.
    const Case cases[] = {
        {"no key", false, nullptr, {"halvgame.24"}, nullptr, 0, nullptr},
        {"key only", true, nullptr, {}, nullptr, 1, nullptr},
        {"exe absolute", true, "@/game.exe", {"game.exe"}, nullptr, 3, nullptr},
        {"exe relative", true, "game.exe", {"game.exe"}, nullptr, 3, nullptr},
        {"exe missing", true, "@/game.exe", {}, nullptr, 1, nullptr},
        {"exe is a folder", true, "@/bin", {"bin/x"}, nullptr, 1, nullptr},
        {"24", true, nullptr, {"halvgame.24"}, nullptr, 9, "halvgame.24"},
        {"dat", true, nullptr, {"halvgame.dat"}, nullptr, 5, "halvgame.dat"},
        {"24 before dat", true, nullptr, {"halvgame.dat", "halvgame.24"}, nullptr, 9, "halvgame.24"},
        {"in the folder", true, nullptr, {"data/halvgame.24", "halvgame.24"}, "data", 9, "data/halvgame.24"},
        {"folder then path", true, nullptr, {"halvgame.24"}, "data", 9, "halvgame.24"},
        {"24 anywhere before dat", true, nullptr, {"data/halvgame.dat", "halvgame.24"}, "data", 9, "halvgame.24"},
        {"dat in the folder", true, nullptr, {"data/halvgame.dat"}, "data", 5, "data/halvgame.dat"},
        {"name in another case", true, nullptr, {"HalvGame.24"}, nullptr, 9, "HalvGame.24"},
        {"archive is a folder", true, nullptr, {"halvgame.24/x"}, nullptr, 1, nullptr},
        {"everything", true, "game.exe", {"game.exe", "halvgame.24"}, nullptr, 11, "halvgame.24"},
        {"no path", true, nullptr, {"halvgame.24"}, nullptr, 1, nullptr, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        // Each row has its own subkey and install folder, so neither registry values nor files of
        // an earlier row can add flags to a later one.
        const std::string subkey = "Product" + std::to_string(index);
        const fs::path install = folder / ("install" + std::to_string(index++));
        fs::create_directories(install);
        // makeFile() expects a path relative to the test's folder, so the folder is taken off
        // again here.
        for (const auto& file : c.files) makeFile((install / file).lexically_relative(folder).string());
        if (c.key) {
            ASSERT_EQ(FWSetRegStr(subkey.c_str(), nullptr, nullptr, nullptr), 0);
        }
        if (c.key && c.registerPath) {
            ASSERT_EQ(FWSetRegStr(subkey.c_str(), "path", install.c_str(), nullptr), 0);
        }
        // Writing the exe value would create the key by itself, so a row with an exe must also
        // have key set.
        if (c.exe) {
            std::string exe = c.exe;
            if (exe[0] == '@') exe = install.string() + exe.substr(1);
            ASSERT_EQ(FWSetRegStr(subkey.c_str(), "exe", exe.c_str(), nullptr), 0);
        }
        Filled out;
        EXPECT_EQ(FWCheckInstall(subkey.c_str(), c.folderArgument, out.bytes, sizeof out.bytes), c.flags) << c.what;
        if (c.found)
            EXPECT_TRUE(out.holds((install / c.found).string())) << c.what;
        else
            EXPECT_TRUE(out.untouched()) << c.what;
        // The flags must be the same without a buffer, so a caller can check an install without
        // asking where the archive is.
        EXPECT_EQ(FWCheckInstall(subkey.c_str(), c.folderArgument, nullptr, 0), c.flags) << c.what;
    }
}

}  // namespace
