#pragma once
// Runs the kernel's entry in a child process of its own: the kernel owns
// process-wide state and may end the process.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>

#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "tests/frontend/test_app_main.h"

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        platform::test::Reset();
        resetKernelGlobals();
        resetGraphicsState();
        platform::test::SetScreen(1024, 768, 24);
        g_TestAppMain = nullptr;
    }
};

// Set by a case's game when it sees its stop flag: the report then says how
// long the kernel took from there to its end, which a slow (sanitized) start
// of the child process does not lengthen.
inline std::chrono::steady_clock::time_point g_StopFlagSeen{};

// Runs the kernel as the process entry would and reports how it ended.
[[noreturn]] inline void runKernelAndReport(const char* commandLine = "") {
    platform::SetCommandLine(commandLine);
    static char instance;
    const int32_t code = WinMain(&instance, nullptr, commandLine, platform::SW_SHOWNORMAL);
    std::fprintf(stderr, "returned %d, kernel state %d, game thread %s\n", code, g_KernelState.load(),
                 g_GameThread ? "running" : "gone");
    if (g_StopFlagSeen != std::chrono::steady_clock::time_point{}) {
        const auto taken = std::chrono::steady_clock::now() - g_StopFlagSeen;
        std::fprintf(stderr, "ended %lld ms after the stop flag\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(taken).count()));
    }
    std::fflush(stderr);
    _exit(code);
}
