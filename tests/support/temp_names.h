#pragma once
// Scratch names under the test temporary folder that no other test process
// on the machine shares, also when two checkouts run their tests at once.
// Whatever lies at a name handed out is removed when the process that asked
// for it ends normally.
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace temp_names_detail {

struct HandedOut {
    std::mutex lock;
    std::set<std::string> paths;
    pid_t owner = getpid();

    // Not in a forked child (a death test): the files are its parent's.
    ~HandedOut() {
        if (getpid() != owner) return;
        std::error_code ignored;
        for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
    }
};

inline HandedOut& handedOut() {
    static HandedOut names;
    return names;
}

}  // namespace temp_names_detail

// The test temporary folder followed by `name` and a token of this process.
inline std::string processTempPath(const std::string& name) {
    static const std::string token = std::to_string(std::random_device{}());
    std::string path = ::testing::TempDir() + name + "_" + token;
    temp_names_detail::HandedOut& names = temp_names_detail::handedOut();
    const std::lock_guard<std::mutex> hold(names.lock);
    names.paths.insert(path);
    return path;
}
