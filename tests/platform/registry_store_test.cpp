// The settings store and its text file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry.h"

using namespace platform;

namespace {

// Gives each case a store file of its own through MORROWFEN_REGISTRY, and puts the three
// environment variables back afterwards, since they belong to the whole process.
class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        // The case's name and a clock reading keep repeated or parallel runs out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("store-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder);
        // The old values have to be saved before the setenv below replaces the first of them.
        remember("MORROWFEN_REGISTRY", registry);
        remember("XDG_CONFIG_HOME", config);
        remember("HOME", home);
        file = (folder / "settings.txt").string();
        setenv("MORROWFEN_REGISTRY", file.c_str(), 1);
    }
    void TearDown() override {
        restore("MORROWFEN_REGISTRY", registry);
        restore("XDG_CONFIG_HOME", config);
        restore("HOME", home);
        std::filesystem::remove_all(folder);
    }

    // Keeps a variable that was not set apart from one set to an empty string, so that restore can
    // unset the former.
    struct Saved {
        bool set = false;
        std::string value;
    };
    static void remember(const char* name, Saved& saved) {
        const char* value = std::getenv(name);
        // The text is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        saved = Saved{value != nullptr, value ? value : ""};
    }
    static void restore(const char* name, const Saved& saved) {
        if (saved.set)
            setenv(name, saved.value.c_str(), 1);
        else
            unsetenv(name);
    }

    // Binary mode shows the line ends exactly as they were written; a file that can not be opened
    // gives an empty string.
    std::string fileText() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // bytes are there before the store is called next.
    void writeFile(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }

    std::filesystem::path folder;
    std::string file;
    Saved registry, config, home;
};

TEST_F(RegistryStore, ValuesSurviveInTheFileAndCompareWithoutCase) {
    EXPECT_FALSE(RegistryKeyExists("Software\\A"));
    ASSERT_TRUE(RegistryWriteValue("Software\\A", "Path", "/opt/game"));
    // Finds the first entry despite the other case and replaces its value; the file text below
    // keeps the spelling of the first write.
    ASSERT_TRUE(RegistryWriteValue("software\\a", "PATH", "/opt/other"));
    ASSERT_TRUE(RegistryWriteValue("Software\\B", "Path", "b"));
    std::string value;
    ASSERT_TRUE(RegistryReadValue("SOFTWARE\\A", "path", &value));
    EXPECT_EQ(value, "/opt/other");
    EXPECT_FALSE(RegistryReadValue("Software\\A", "Other", &value));
    EXPECT_FALSE(RegistryReadValue("Software\\C", "Path", &value));
    EXPECT_EQ(fileText(),
              "# Morrowfen settings: [key] lines, each followed by its name=value lines.\n"
              "[Software\\A]\nPath=/opt/other\n[Software\\B]\nPath=b\n");
}

TEST_F(RegistryStore, AwkwardCharactersRoundTripOnOneLine) {
    const std::string awkward = "line1\nline2\r=%[x]#\\\t\x7f\xc3\xa9";
    ASSERT_TRUE(RegistryWriteValue("K[1]", "#name=[", awkward));
    std::string value;
    ASSERT_TRUE(RegistryReadValue("K[1]", "#name=[", &value));
    EXPECT_EQ(value, awkward);
    // What is escaped depends on the place: brackets in a key, and #, = and [ in a name, would be
    // mistaken for syntax, but stay plain in a value. There only the percent sign and control
    // characters are escaped, so a newline becomes %0A, while the UTF-8 bytes pass unchanged.
    EXPECT_NE(fileText().find("[K%5B1%5D]\n%23name%3D%5B=line1%0Aline2%0D=%25[x]#\\%09%7F\xc3\xa9\n"),
              std::string::npos)
        << fileText();
}

TEST_F(RegistryStore, KeysExistWithoutValues) {
    ASSERT_TRUE(RegistryCreateKey("Software\\Empty"));
    EXPECT_TRUE(RegistryKeyExists("software\\empty"));
    ASSERT_TRUE(RegistryCreateKey("Software\\Empty"));
    // The first and the last match at the same position mean that the second create added no
    // second header.
    EXPECT_EQ(fileText().find("[Software\\Empty]"), fileText().rfind("[Software\\Empty]"));
}

TEST_F(RegistryStore, AHandWrittenFileIsReadAndItsJunkIgnored) {
    // Covers Windows line ends, a value before any key, a line without =, a value that holds =
    // itself (split at the first, so B is "x=y") and broken escapes, which stay as literal text.
    writeFile(
        "# comment\r\nstray=before any key\r\n[Software\\K]\r\nnot a value line\r\n\r\nA=1\r\nB=x=y\r\n"
        "Bad=%zz%4\r\n");
    std::string value;
    ASSERT_TRUE(RegistryReadValue("Software\\K", "A", &value));
    EXPECT_EQ(value, "1");
    ASSERT_TRUE(RegistryReadValue("Software\\K", "B", &value));
    EXPECT_EQ(value, "x=y");
    ASSERT_TRUE(RegistryReadValue("Software\\K", "Bad", &value));
    EXPECT_EQ(value, "%zz%4");
    EXPECT_FALSE(RegistryReadValue("Software\\K", "stray", &value));
}

TEST_F(RegistryStore, DwordsAreTypedValues) {
    // 4294967295 is the largest 32-bit value, so a signed conversion on the way to the file or
    // back would show.
    ASSERT_TRUE(RegistryWriteNumber("Software\\K", "version", 4294967295u));
    ASSERT_TRUE(RegistryWriteValue("Software\\K", "name", "text"));
    // Values that no successful read here would give, to prove that a failed read leaves them
    // alone.
    uint32_t number = 7;
    std::string text = "keep";
    ASSERT_TRUE(RegistryReadNumber("software\\k", "VERSION", &number));
    EXPECT_EQ(number, 4294967295u);
    // A read of the other type fails as the registry's does, and leaves the out value.
    EXPECT_FALSE(RegistryReadValue("Software\\K", "version", &text));
    EXPECT_EQ(text, "keep");
    number = 7;
    EXPECT_FALSE(RegistryReadNumber("Software\\K", "name", &number));
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(fileText(),
              "# Morrowfen settings: [key] lines, each followed by its name=value lines.\n"
              "[Software\\K]\n[dword]version=4294967295\nname=text\n");

    // Writing either type replaces the value of that name.
    ASSERT_TRUE(RegistryWriteValue("Software\\K", "Version", "2.1"));
    EXPECT_FALSE(RegistryReadNumber("Software\\K", "version", &number));
    ASSERT_TRUE(RegistryReadValue("Software\\K", "version", &text));
    EXPECT_EQ(text, "2.1");
    ASSERT_TRUE(RegistryWriteNumber("Software\\K", "name", 0));
    ASSERT_TRUE(RegistryReadNumber("Software\\K", "name", &number));
    EXPECT_EQ(number, 0u);
    EXPECT_FALSE(RegistryReadValue("Software\\K", "name", &text));
}

TEST_F(RegistryStore, DwordLinesThatAreNotNumbersAreIgnored) {
    // Only a and the last line are valid: b and f carry a sign, c is 2^32 and so one too large, d
    // is empty and e has a trailing letter. The name %5Bg decodes to "[g".
    writeFile(
        "[K]\n[dword]a=12\n[dword]b=-1\n[dword]c=4294967296\n[dword]d=\n[dword]e=1x\n[dword]f=+3\n"
        "[dword]%5Bg=5\n");
    uint32_t number = 0;
    ASSERT_TRUE(RegistryReadNumber("K", "a", &number));
    EXPECT_EQ(number, 12u);
    for (const char* name : {"b", "c", "d", "e", "f"}) {
        EXPECT_FALSE(RegistryReadNumber("K", name, &number)) << name;
        // A bad number line does not fall back to being a string either. The null pointer asks
        // only whether the value exists.
        EXPECT_FALSE(RegistryReadValue("K", name, nullptr)) << name;
    }
    ASSERT_TRUE(RegistryReadNumber("K", "[g", &number));
    EXPECT_EQ(number, 5u);
}

TEST_F(RegistryStore, TheMachineRootIsSeparateFromTheUsers) {
    ASSERT_TRUE(RegistryWriteValue("Software\\K", "A", "user"));
    ASSERT_TRUE(RegistryWriteValue("Software\\K", "A", "machine", RegistryRoot::LocalMachine));
    ASSERT_TRUE(RegistryCreateKey("Software\\OnlyMachine", RegistryRoot::LocalMachine));
    std::string value;
    ASSERT_TRUE(RegistryReadValue("Software\\K", "A", &value));
    EXPECT_EQ(value, "user");
    ASSERT_TRUE(RegistryReadValue("software\\k", "a", &value, RegistryRoot::LocalMachine));
    EXPECT_EQ(value, "machine");
    EXPECT_FALSE(RegistryKeyExists("Software\\OnlyMachine"));
    EXPECT_TRUE(RegistryKeyExists("Software\\OnlyMachine", RegistryRoot::LocalMachine));
    // Keys of the user's root have bare headers, and those of the machine root carry a [machine]
    // prefix, which is how one file holds both.
    EXPECT_EQ(fileText(),
              "# Morrowfen settings: [key] lines, each followed by its name=value lines.\n"
              "[Software\\K]\nA=user\n[machine][Software\\K]\nA=machine\n[machine][Software\\OnlyMachine]\n");
}

TEST_F(RegistryStore, AFileFromBeforeRootsAndDwordsReadsAsTheUsersStrings) {
    // Lines an older writer could have made that resemble the new forms.
    writeFile("[machine]\nA=1\n[machine%5D%5BX]\nB=2\n[K]\nC=[dword]3\n%5Bdword%5DD=4\n");
    std::string value;
    ASSERT_TRUE(RegistryReadValue("machine", "A", &value));
    EXPECT_EQ(value, "1");
    // The escaped brackets make this a single user key named "machine][X"; read as the new form it
    // would be key X of the machine root, which is ruled out below.
    ASSERT_TRUE(RegistryReadValue("machine][X", "B", &value));
    EXPECT_EQ(value, "2");
    ASSERT_TRUE(RegistryReadValue("K", "C", &value));
    EXPECT_EQ(value, "[dword]3");
    ASSERT_TRUE(RegistryReadValue("K", "[dword]D", &value));
    EXPECT_EQ(value, "4");
    EXPECT_FALSE(RegistryKeyExists("X", RegistryRoot::LocalMachine));
    // Rewriting keeps them as they were.
    ASSERT_TRUE(RegistryWriteValue("K", "E", "5"));
    // The name [dword]D returns with only its opening bracket escaped, which is enough to keep it
    // from reading as a number line.
    EXPECT_EQ(fileText(),
              "# Morrowfen settings: [key] lines, each followed by its name=value lines.\n"
              "[machine]\nA=1\n[machine%5D%5BX]\nB=2\n[K]\nC=[dword]3\n%5Bdword]D=4\nE=5\n");
}

TEST_F(RegistryStore, DeletingAKeyTakesEverythingBelowIt) {
    // "Software\\AB" shares its first letters with the deleted key but is a sibling, and
    // "Software" is its parent; both must survive.
    const char* keys[] = {"Software\\A", "Software\\A\\B", "Software\\A\\B\\C", "Software\\AB", "Software"};
    for (const char* key : keys) ASSERT_TRUE(RegistryWriteValue(key, "v", key));
    ASSERT_TRUE(RegistryWriteValue("Software\\A", "v", "machine", RegistryRoot::LocalMachine));

    ASSERT_TRUE(RegistryDeleteKey("software\\a"));
    for (const char* key : {"Software\\A", "Software\\A\\B", "Software\\A\\B\\C"})
        EXPECT_FALSE(RegistryKeyExists(key)) << key;
    EXPECT_TRUE(RegistryReadValue("Software\\AB", "v", nullptr));
    EXPECT_TRUE(RegistryReadValue("Software", "v", nullptr));
    EXPECT_TRUE(RegistryReadValue("Software\\A", "v", nullptr, RegistryRoot::LocalMachine));
    // Nothing is left under that name for the user, so a second delete reports failure, although
    // the machine root still has the key.
    EXPECT_FALSE(RegistryDeleteKey("Software\\A"));

    // A key with a trailing separator names the same subtree.
    ASSERT_TRUE(RegistryWriteValue("Software\\D\\E", "v", "1"));
    ASSERT_TRUE(RegistryDeleteKey("Software\\D\\"));
    // D was never written itself and existed only through E, so it goes with it.
    EXPECT_FALSE(RegistryKeyExists("Software\\D"));
}

TEST_F(RegistryStore, AKeyWithKeysBelowItExists) {
    ASSERT_TRUE(RegistryWriteValue("Software\\P\\Q\\R", "v", "1"));
    // Only the deepest key is written; its ancestors exist because of it. A match has to end at a
    // separator, so "Soft" and "Software\\PQ" do not count.
    for (const char* key : {"Software\\P\\Q\\R", "Software\\P\\Q", "software\\p", "Software"})
        EXPECT_TRUE(RegistryKeyExists(key)) << key;
    for (const char* key : {"Software\\P\\Q\\R\\S", "Software\\PQ", "Soft"})
        EXPECT_FALSE(RegistryKeyExists(key)) << key;
    EXPECT_FALSE(RegistryKeyExists("Software\\P", RegistryRoot::LocalMachine));
}

TEST_F(RegistryStore, AWriteThatWouldMakeTheFileTooBigToReadIsRefused) {
    ASSERT_TRUE(RegistryWriteValue("K", "A", "1"));
    const std::string before = fileText();
    // The value alone is 1 << 20 = 1,048,576 characters. The refusal must come before the file is
    // touched, so both its text and the earlier value stay.
    EXPECT_FALSE(RegistryWriteValue("K", "Huge", std::string(1 << 20, 'x')));
    EXPECT_EQ(fileText(), before);
    std::string value;
    ASSERT_TRUE(RegistryReadValue("K", "A", &value));
    EXPECT_EQ(value, "1");
}

TEST_F(RegistryStore, AFileThatCanNotBeReadIsNeverOverwritten) {
    // 2 << 20 is 2,097,152 bytes. Treating the unreadable file as an empty store would let the
    // next write destroy its contents.
    const std::string huge(2 << 20, 'x');
    writeFile(huge);
    EXPECT_FALSE(RegistryWriteValue("K", "A", "1"));
    EXPECT_FALSE(RegistryCreateKey("K"));
    EXPECT_EQ(fileText().size(), huge.size());

    std::filesystem::remove(file);
    // A folder at the file's path is another way for reading to fail, and it must not be replaced
    // by a new file.
    std::filesystem::create_directory(file);
    EXPECT_FALSE(RegistryWriteValue("K", "A", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(RegistryStore, TheDefaultFileLivesInTheUsersConfigurationFolder) {
    // The fixture's own setting takes precedence over the default path, so it has to go first;
    // TearDown brings back the outer value.
    unsetenv("MORROWFEN_REGISTRY");
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    EXPECT_EQ(RegistryFilePath(), (folder / "morrowfen" / "registry.txt").string());
    ASSERT_TRUE(RegistryWriteValue("K", "A", "1"));
    // The morrowfen folder was not there before, so the write had to create it.
    EXPECT_TRUE(std::filesystem::exists(folder / "morrowfen" / "registry.txt"));

    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (folder / "home").c_str(), 1);
    EXPECT_EQ(RegistryFilePath(), (folder / "home" / ".config" / "morrowfen" / "registry.txt").string());
    // A relative XDG_CONFIG_HOME is passed over as if it were unset, and the path under HOME is
    // used again.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(RegistryFilePath(), (folder / "home" / ".config" / "morrowfen" / "registry.txt").string());
}

}  // namespace
