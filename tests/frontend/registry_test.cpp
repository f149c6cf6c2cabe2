// The kernel's registry values over the settings file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "frontend/registry.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "tests/support/temp_names.h"

namespace {

// Reads join a subkey to this fixed prefix, so the cases store their values under the same joined
// key.
const std::string kPathKey = std::string(kRegistryReadKey) + kKernelSubkey;
const std::string kVersionKey = std::string(kRegistryReadKey) + kFrontendSubkey;

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder for each test name keeps the settings of one case away from another's;
        // leftovers of an earlier run are removed first.
        folder = processTempPath(std::string("registry-test-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const char* old = std::getenv("MORROWFEN_REGISTRY");
        previous = old ? old : "";
        file = (folder / "settings.txt").string();
        setenv("MORROWFEN_REGISTRY", file.c_str(), 1);
        // Drops the cached install path and version, which would otherwise carry over from the
        // case before.
        resetRegistryState();
    }
    void TearDown() override {
        setenv("MORROWFEN_REGISTRY", previous.c_str(), 1);
        resetRegistryState();
        std::filesystem::remove_all(folder);
    }

    // The raw settings file, for checking the layout on disk and not just what the read calls
    // return.
    std::string fileText() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    std::string file;
    std::string previous;
};

TEST_F(Registry, ReadsAStringValueUnderTheReadingKey) {
    ASSERT_TRUE(platform::RegistryWriteValue(kPathKey, "Path", "/opt/morrowfen"));
    char buffer[kRegistryValueSize];
    EXPECT_EQ(ZYNGetRegStr(kKernelSubkey, "Path", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "/opt/morrowfen");
    // Names compare without regard to case.
    EXPECT_EQ(ZYNGetRegStr("5b1e0c47-7a2d-11D3-8c41-00a0c93e27b5", "PATH", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "/opt/morrowfen");
}

TEST_F(Registry, FailuresLeaveTheBufferAsItWas) {
    ASSERT_TRUE(platform::RegistryWriteValue(kPathKey, "Short", "abc"));
    // 499 characters and the terminator make exactly 500 bytes, the largest value that can be
    // read. One character more fails even with a 600-byte buffer, so the limit does not depend on
    // the caller's size.
    ASSERT_TRUE(platform::RegistryWriteValue(kPathKey, "Fits", std::string(499, 'f')));
    ASSERT_TRUE(platform::RegistryWriteValue(kPathKey, "TooLong", std::string(500, 'l')));
    struct Case {
        const char* subkey;
        const char* name;
        size_t size;
        int32_t result;
    };
    // "abc" needs four bytes, so size 4 succeeds and size 3 fails: a value that does not fit is
    // refused whole, never cut.
    const Case cases[] = {
        {kKernelSubkey, "Short", 4, 0},     {kKernelSubkey, "Short", 3, -1}, {kKernelSubkey, "Missing", 500, -1},
        {"NoSuchSubkey", "Short", 500, -1}, {kKernelSubkey, "Fits", 500, 0}, {kKernelSubkey, "TooLong", 600, -1},
        {kKernelSubkey, "Short", 0, -1},
    };
    for (const auto& c : cases) {
        char buffer[600];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ZYNGetRegStr(c.subkey, c.name, buffer, c.size), c.result) << c.name << " size " << c.size;
        if (c.result != 0) {
            // Compares all 600 bytes, so even a partial write before the failure would be seen.
            EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#')) << c.name;
        } else {
            EXPECT_LE(std::strlen(buffer) + 1, c.size);
            // The byte after the terminator still has its filling, so the rest of the buffer is
            // not cleared either.
            EXPECT_EQ(buffer[std::strlen(buffer) + 1], '#') << "nothing written past the NUL";
        }
    }
}

TEST_F(Registry, ANullNameOnlyTestsTheKey) {
    // With no name there is nothing to copy, so a null buffer of size 0 is accepted and the result
    // tells only whether the key exists.
    EXPECT_EQ(ZYNGetRegStr(kKernelSubkey, nullptr, nullptr, 0), -1);
    ASSERT_TRUE(platform::RegistryCreateKey(kPathKey));
    EXPECT_EQ(ZYNGetRegStr(kKernelSubkey, nullptr, nullptr, 0), 0);
}

TEST_F(Registry, WritesGoUnderTheFixedWritingKey) {
    // The subkey argument makes no difference: this call and those passing null write to the same
    // key.
    EXPECT_EQ(ZYNSetRegStr("ignored", "Cache Limit", "10"), 0);
    EXPECT_EQ(ZYNSetRegStr(nullptr, "Cache Expiration", "30"), 0);
    EXPECT_EQ(ZYNSetRegStr(nullptr, "Cache Limit", "12"), 0);
    std::string value;
    ASSERT_TRUE(platform::RegistryReadValue(kRegistryWriteKey, "Cache Limit", &value));
    EXPECT_EQ(value, "12");
    ASSERT_TRUE(platform::RegistryReadValue(kRegistryWriteKey, "Cache Expiration", &value));
    EXPECT_EQ(value, "30");
    // The writing key is not where reads look.
    char buffer[kRegistryValueSize];
    EXPECT_EQ(ZYNGetRegStr(kKernelSubkey, "Cache Limit", buffer, sizeof buffer), -1);
    // A name without a value is an error, unlike the call with neither, which creates the key.
    EXPECT_EQ(ZYNSetRegStr(nullptr, "Broken", nullptr), -1);
    // "Cache Limit" was written again after "Cache Expiration" and still comes first: a rewrite
    // replaces the value in its place instead of appending a second line.
    EXPECT_NE(fileText().find("[Software\\Ferrowind\\Ferrowlink\\5B1E0C47-7A2D-11d3-8C41-00A0C93E27B5]\n"
                              "Cache Limit=12\nCache Expiration=30\n"),
              std::string::npos)
        << fileText();
}

TEST_F(Registry, ANullNameOnlyCreatesTheWritingKey) {
    EXPECT_EQ(ZYNSetRegStr(nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(platform::RegistryKeyExists(kRegistryWriteKey));
}

TEST_F(Registry, TheInstallPathIsReadOnceThenServedFromTheCache) {
    char buffer[kRegistryValueSize] = "untouched";
    // This failure must not be remembered, as the same call has to succeed below once the value
    // exists.
    EXPECT_EQ(KernelGetPath(buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_STREQ(ZYNGetKernelPathCached(), "");

    ASSERT_TRUE(platform::RegistryWriteValue(kPathKey, "Path", "/srv/first"));
    // A null buffer is allowed and still fills the cache, so the later change to "/srv/second" is
    // not seen.
    EXPECT_EQ(KernelGetPath(nullptr, 0), 0);
    ASSERT_TRUE(platform::RegistryWriteValue(kPathKey, "Path", "/srv/second"));
    EXPECT_EQ(KernelGetPath(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "/srv/first");
    EXPECT_STREQ(ZYNGetKernelPathCached(), "/srv/first");

    char small[5] = "keep";
    // "/srv/first" needs 11 bytes. The cached path follows the same rule as a direct read: too
    // small a buffer fails and stays unchanged.
    EXPECT_EQ(KernelGetPath(small, sizeof small), -1);
    EXPECT_STREQ(small, "keep");
}

TEST_F(Registry, TheFrontendVersionIsCachedLikeThePath) {
    char buffer[16] = "none";
    EXPECT_EQ(ZYNGetFrontendVersion(nullptr, buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "none");
    ASSERT_TRUE(platform::RegistryWriteValue(kVersionKey, "version", "2.4.1"));
    // The first argument does not affect the result; null and "ignored" are both accepted.
    EXPECT_EQ(ZYNGetFrontendVersion("ignored", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "2.4.1");
    // With the settings file gone, the version can only come from memory.
    std::filesystem::remove(file);
    EXPECT_EQ(ZYNGetFrontendVersion(nullptr, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "2.4.1");
}

TEST_F(Registry, AReadWaitsWhileAnotherReadHoldsTheBusyWord) {
    ASSERT_TRUE(platform::RegistryWriteValue(kPathKey, "Path", "/p"));
    // Set by hand to stand for a read in progress, which holds up the reader thread until the word
    // is cleared below.
    g_Registry.readBusy = 1;
    std::atomic<bool> finished{false};
    std::thread reader([&] {
        char buffer[kRegistryValueSize];
        ZYNGetRegStr(kKernelSubkey, "Path", buffer, sizeof buffer);
        finished = true;
    });
    // Gives the reader time to reach the wait. A thread that starts late cannot make the next
    // check fail wrongly; it only makes the check weaker.
    platform::Sleep(30);
    EXPECT_FALSE(finished) << "a read ran while the word was held";
    // A write is not held up by a read.
    EXPECT_EQ(ZYNSetRegStr(nullptr, "Other", "1"), 0);
    g_Registry.readBusy = 0;
    // The thread uses locals of this case by reference, so it must end before they go out of
    // scope.
    reader.join();
    EXPECT_TRUE(finished);
    // The reader took the word for itself after the wait and must have given it back.
    EXPECT_EQ(g_Registry.readBusy, 0);
}

}  // namespace
