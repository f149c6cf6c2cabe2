// The kernel's start-up and both ways of ending, each run in a child process
// of its own: the kernel owns process-wide state and may end the process.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <string>

#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "frontend/window_proc.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "tests/frontend/kernel_child.h"

using namespace platform;

namespace {

using Startup = KernelTest;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(Startup, ASmallScreenIsRefusedWithTheMessage) {
    test::SetScreen(1024, 768, 8);
    bool appCalled = false;
    g_TestAppMain = [&](int32_t, char**) {
        appCalled = true;
        return 0;
    };
    static char instance;
    EXPECT_EQ(WinMain(&instance, nullptr, "", SW_SHOWNORMAL), 0);
    const auto boxes = test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Glowmesh");
    EXPECT_EQ(boxes[0].text,
              "Your screen resolution is currently set to 1024x768x8 bit.\nIn order for this program to run properly "
              "you will need to change it to at least 800x600x16 bit!");
    EXPECT_EQ(boxes[0].flags, 0x10010u);
    EXPECT_FALSE(appCalled);
    EXPECT_EQ(g_GameThread.load(), nullptr);
}

TEST_F(Startup, TheGameEndingByItselfEndsTheProcess) {
    g_TestAppMain = [](int32_t argc, char** argv) {
        std::fprintf(stderr, "argc %d, port argument %s, title %s\n", argc, argc > 1 ? argv[1] : "-",
                     GetWindowText(g_MainWindow).c_str());
        return 0;
    };
    EXPECT_EXIT(
        runKernelAndReport("halvren PORT=25042"), ::testing::ExitedWithCode(0),
        "argc 2, port argument PORT=25042, title Loading...\n(.|\n)*returned 0, kernel state 2, game thread gone");
}

TEST_F(Startup, ClosingOrAShutdownMessageStopsTheGameAndEndsTheProcess) {
    for (UINT message : {WM_CLOSE, WM_KERNELSHUTDOWN}) {
        static UINT sent;
        sent = message;
        g_TestAppMain = [](int32_t, char**) {
            KernelApplication application;
            PostMessage(g_MainWindow, sent, 0, 0);
            while (!application.stopFlag) Sleep(5);
            g_StopFlagSeen = std::chrono::steady_clock::now();
            std::fprintf(stderr, "stop flag seen\n");
            return 0;
        };
        // The game stopping ends the process at once, not after one of the
        // kernel's waits (5000 ms after the quit message, 15 s after a close):
        // under 5000 ms from the stop flag to the end.
        EXPECT_EXIT(runKernelAndReport(), ::testing::ExitedWithCode(0),
                    "stop flag seen\n(.|\n)*returned 0, kernel state 2, game thread gone\n"
                    "ended ([0-9]{1,3}|[0-4][0-9]{3}) ms after the stop flag")
            << "message " << message;
    }
}

TEST_F(Startup, AfterTheQuitMessageAGameThreadThatStopsInTimeIsNotCutOff) {
    g_TestAppMain = [](int32_t, char**) {
        KernelApplication application;
        PostMessage(g_MainWindow, WM_QUIT, 0, 0);
        while (!application.stopFlag) Sleep(5);
        Sleep(1500);  // slower than one poll, well inside the time-out
        std::fprintf(stderr, "game finished\n");
        return 0;
    };
    EXPECT_EXIT(runKernelAndReport(), ::testing::ExitedWithCode(0),
                "game finished\n(.|\n)*returned 0, kernel state 2, game thread gone");
}

TEST_F(Startup, AfterTheQuitMessageAGameThreadThatDoesNotStopEndsTheProcessCleanly) {
    // A closed window's wait made far longer than the quit's, so that taking
    // the wrong one shows however slow the machine is.
    g_CloseWaitMs = 240000;
    g_TestAppMain = [](int32_t, char**) {
        KernelApplication application;
        PostMessage(g_MainWindow, WM_QUIT, 0, 0);
        for (;;) Sleep(50);  // ignores the stop flag
        return 0;
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(runKernelAndReport(), ::testing::ExitedWithCode(0), "did not stop in time");
    const double elapsed = secondsSince(start);
    // Five or six one-second polls, then the end: far before a closed
    // window's wait, also in a slow sanitized build on a loaded machine.
    EXPECT_GE(elapsed, 4.9);
    EXPECT_LT(elapsed, 120.0);
}

TEST(GraphicsBringUp, WorkMemoryAndStartUp) {
    EXPECT_EQ(gwgxGrafAlloc(0), nullptr);
    auto* block = static_cast<uint8_t*>(gwgxGrafAlloc(16));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0);
    gwgxGrafFree(block);
    // Display switching is never enabled: both switches return at once.
    EXPECT_EQ(ZYNSwitchToDirectDraw(), 0);
    EXPECT_EQ(ZYNSwitchToDIBSection(), 0);
}

}  // namespace
