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
#include "tests/frontend/kernel_child.h"

using namespace platform;

namespace {

using Shutdown = KernelTest;

TEST_F(Shutdown, ClosingWithAGameThatStopsEndsCleanly) {
    g_TestAppMain = [](int32_t, char**) {
        KernelApplication application;
        PostMessage(g_MainWindow, WM_CLOSE, 0, 0);
        while (!application.stopFlag) Sleep(5);
        std::fprintf(stderr, "game saved its state\n");
        return 0;
    };
    EXPECT_EXIT(runKernelAndReport(), ::testing::ExitedWithCode(0),
                "game saved its state\n(.|\n)*returned 0, kernel state 2, game thread gone");
}

// While the window's side waits for the game to stop, it still answers what
// the game thread sends to the window on its way out (the tear-down sets the
// cursor), and a message box the game thread has open closes: neither may
// hold the game short of saving until the wait runs out.
TEST_F(Shutdown, ClosingAnswersTheGamesSendsAndClosesItsMessageBox) {
    g_TestAppMain = [](int32_t, char**) {
        KernelApplication application;
        test::SetMessageBoxAnswers({test::kBoxStaysOpen});
        PostMessage(g_MainWindow, WM_CLOSE, 0, 0);
        // Open until the close reaches it.
        const int32_t answer = MessageBox(nullptr, "Advanced Packet: 99", "ADVANCED", MB_OK);
        std::fprintf(stderr, "box answered %d, stop flag %u\n", answer, application.stopFlag.load());
        SendMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
        std::fprintf(stderr, "game saved its state\n");
        return 0;
    };
    EXPECT_EXIT(runKernelAndReport(), ::testing::ExitedWithCode(0),
                "box answered 1, stop flag 1\ngame saved its state\n(.|\n)*returned 0, kernel state 2, game thread gone");
}

TEST_F(Shutdown, ClosingWithAGameThatDoesNotStopEndsTheProcessAfterTheWait) {
    g_CloseWaitMs = 300;
    g_TestAppMain = [](int32_t, char**) {
        KernelApplication application;
        PostMessage(g_MainWindow, WM_CLOSE, 0, 0);
        for (;;) Sleep(50);  // ignores the stop flag
        return 0;
    };
    EXPECT_EXIT(runKernelAndReport(), ::testing::ExitedWithCode(0), "did not stop in time");
}

TEST_F(Shutdown, DestroyingTheWindowWithoutAnApplicationDoesNotWait) {
    g_TestAppMain = [](int32_t, char**) {
        PostMessage(g_MainWindow, WM_DESTROY, 0, 0);
        for (;;) Sleep(50);
        return 0;
    };
    EXPECT_EXIT(runKernelAndReport(), ::testing::ExitedWithCode(0), "did not stop in time");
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
    EXPECT_EXIT(runKernelAndReport(), ::testing::ExitedWithCode(0),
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
    EXPECT_EXIT(runKernelAndReport(), ::testing::ExitedWithCode(0),
                "help cursor shown\n(.|\n)*returned 0, kernel state 2, game thread gone");
}

}  // namespace
