// Ending the process from the window's side: closing the window, the
// shutdown message from another process and the cursor request of the game
// thread. Each case runs the kernel in a child process of its own.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>

#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "frontend/window_proc.h"
#include "graphics/ports.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "tests/frontend/test_app_main.h"

using namespace platform;

namespace {

class Shutdown : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        test::Reset();
        resetKernelGlobals();
        resetGraphicsState();
        test::SetScreen(1024, 768, 24);
        g_TestAppMain = nullptr;
    }
};

[[noreturn]] void runKernel() {
    static char instance;
    const int32_t code = WinMain(&instance, nullptr, "", SW_SHOWNORMAL);
    std::fprintf(stderr, "returned %d, game thread %s\n", code, g_GameThread ? "running" : "gone");
    std::fflush(stderr);
    _exit(code);
}

TEST_F(Shutdown, ClosingWithAGameThatStopsEndsCleanly) {
    g_TestAppMain = [](int32_t, char**) {
        KernelApplication application;
        PostMessage(g_MainWindow, WM_CLOSE, 0, 0);
        while (!application.stopFlag) Sleep(5);
        std::fprintf(stderr, "game saved its state\n");
        return 0;
    };
    EXPECT_EXIT(runKernel(), ::testing::ExitedWithCode(0), "game saved its state\n(.|\n)*returned 0, game thread gone");
}

TEST_F(Shutdown, ClosingWithAGameThatDoesNotStopEndsTheProcessAfterTheWait) {
    g_CloseWaitMs = 300;
    g_TestAppMain = [](int32_t, char**) {
        KernelApplication application;
        PostMessage(g_MainWindow, WM_CLOSE, 0, 0);
        for (;;) Sleep(50);  // ignores the stop flag
        return 0;
    };
    EXPECT_EXIT(runKernel(), ::testing::ExitedWithCode(0), "did not stop in time");
}

TEST_F(Shutdown, DestroyingTheWindowWithoutAnApplicationDoesNotWait) {
    g_TestAppMain = [](int32_t, char**) {
        PostMessage(g_MainWindow, WM_DESTROY, 0, 0);
        for (;;) Sleep(50);
        return 0;
    };
    EXPECT_EXIT(runKernel(), ::testing::ExitedWithCode(0), "did not stop in time");
}

// The first shutdown message asks the game to stop; a later one does nothing
// while the application still exists, and ends the game thread once it is gone.
TEST_F(Shutdown, TheShutdownMessageTwice) {
    g_TestAppMain = [](int32_t, char**) {
        auto* application = new KernelApplication;
        SendMessage(g_MainWindow, WM_KERNELSHUTDOWN, 0, 0);
        std::fprintf(stderr, "stop flag %u\n", application->stopFlag.load());
        application->stopFlag = 0;
        SendMessage(g_MainWindow, WM_KERNELSHUTDOWN, 0, 0);
        std::fprintf(stderr, "still running, stop flag %u\n", application->stopFlag.load());
        delete application;
        PostMessage(g_MainWindow, WM_KERNELSHUTDOWN, 0, 0);
        for (;;) Sleep(50);  // stuck after its application is gone
        return 0;
    };
    EXPECT_EXIT(runKernel(), ::testing::ExitedWithCode(0),
                "stop flag 1\nstill running, stop flag 0\n(.|\n)*did not stop in time");
}

TEST_F(Shutdown, TheGameThreadsCursorIsSetOnTheUiThread) {
    g_TestAppMain = [](int32_t, char**) {
        g_CurrentCursor = LoadCursor(nullptr, IDC_HELP);
        SendMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
        std::fprintf(stderr, "help cursor %s\n",
                     test::CurrentCursor() == LoadCursor(nullptr, IDC_HELP) ? "shown" : "missing");
        return 0;
    };
    EXPECT_EXIT(runKernel(), ::testing::ExitedWithCode(0), "help cursor shown\n(.|\n)*returned 0, game thread gone");
}

}  // namespace
