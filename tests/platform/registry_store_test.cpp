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

class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("store-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder);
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

    struct Saved {
        bool set = false;
        std::string value;
    };
    static void remember(const char* name, Saved& saved) {
        const char* value = std::getenv(name);
        saved = Saved{value != nullptr, value ? value : ""};
    }
    static void restore(const char* name, const Saved& saved) {
        if (saved.set)
            setenv(name, saved.value.c_str(), 1);
        else
            unsetenv(name);
    }

    std::string fileText() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeFile(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }

    std::filesystem::path folder;
    std::string file;
    Saved registry, config, home;
};

TEST_F(RegistryStore, ValuesSurviveInTheFileAndCompareWithoutCase) {
    EXPECT_FALSE(RegistryKeyExists("Software\\A"));
    ASSERT_TRUE(RegistryWriteValue("Software\\A", "Path", "/opt/game"));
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
    EXPECT_NE(fileText().find("[K%5B1%5D]\n%23name%3D%5B=line1%0Aline2%0D=%25[x]#\\%09%7F\xc3\xa9\n"),
              std::string::npos)
        << fileText();
}

TEST_F(RegistryStore, KeysExistWithoutValues) {
    ASSERT_TRUE(RegistryCreateKey("Software\\Empty"));
    EXPECT_TRUE(RegistryKeyExists("software\\empty"));
    ASSERT_TRUE(RegistryCreateKey("Software\\Empty"));
    EXPECT_EQ(fileText().find("[Software\\Empty]"), fileText().rfind("[Software\\Empty]"));
}

TEST_F(RegistryStore, AHandWrittenFileIsReadAndItsJunkIgnored) {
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

TEST_F(RegistryStore, AFileThatCanNotBeReadIsNeverOverwritten) {
    const std::string huge(2 << 20, 'x');
    writeFile(huge);
    EXPECT_FALSE(RegistryWriteValue("K", "A", "1"));
    EXPECT_FALSE(RegistryCreateKey("K"));
    EXPECT_EQ(fileText().size(), huge.size());

    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_FALSE(RegistryWriteValue("K", "A", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(RegistryStore, TheDefaultFileLivesInTheUsersConfigurationFolder) {
    unsetenv("MORROWFEN_REGISTRY");
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    EXPECT_EQ(RegistryFilePath(), (folder / "morrowfen" / "registry.txt").string());
    ASSERT_TRUE(RegistryWriteValue("K", "A", "1"));
    EXPECT_TRUE(std::filesystem::exists(folder / "morrowfen" / "registry.txt"));

    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (folder / "home").c_str(), 1);
    EXPECT_EQ(RegistryFilePath(), (folder / "home" / ".config" / "morrowfen" / "registry.txt").string());
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(RegistryFilePath(), (folder / "home" / ".config" / "morrowfen" / "registry.txt").string());
}

}  // namespace
