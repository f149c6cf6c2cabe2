#pragma once
// Runs the kernel's entry in a child process of its own: the kernel owns
// process-wide state and may end the process.
#include <gtest/gtest.h>

#include <unistd.h>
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

// Runs the kernel as the process entry would and reports how it ended.
[[noreturn]] inline void runKernelAndReport(const char* commandLine = "") {
    platform::SetCommandLine(commandLine);
    static char instance;
    const int32_t code = WinMain(&instance, nullptr, commandLine, platform::SW_SHOWNORMAL);
    std::fprintf(stderr, "returned %d, kernel state %d, game thread %s\n", code, g_KernelState.load(),
                 g_GameThread ? "running" : "gone");
    std::fflush(stderr);
    _exit(code);
}
