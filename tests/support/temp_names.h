#pragma once
// Scratch names under the test temporary folder that no other test process
// on the machine shares, also when two checkouts run their tests at once.
#include <random>
#include <string>

#include <gtest/gtest.h>

// The test temporary folder followed by `name` and a token of this process.
inline std::string processTempPath(const std::string& name) {
    static const std::string token = std::to_string(std::random_device{}());
    return ::testing::TempDir() + name + "_" + token;
}
