#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_boxes.h"
#include "platform/platform.h"

using namespace platform;

namespace {

std::vector<UINT> received;
std::thread::id procedureThread;

bool isButtonOrWheel(UINT message) { return message >= WM_LBUTTONDOWN && message <= WM_MOUSEWHEEL; }

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER || isButtonOrWheel(message)) {
        received.push_back(message);
        procedureThread = std::this_thread::get_id();
        return LRESULT(wParam * 2);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        received.clear();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = recordingProc;
        windowClass.lpszClassName = "TestClass";
        ASSERT_NE(RegisterClass(&windowClass), 0);
        window = CreateWindowEx(0, "TestClass", "title", 0, 0, 0, 64, 32, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { test::Reset(); }

    // Dispatches what the queue holds until WM_QUIT.
    void runLoop() {
        MSG message;
        while (GetMessage(&message, nullptr, 0, 0)) DispatchMessage(&message);
    }

    HWND window = nullptr;
};

TEST_F(Messages, PostedMessagesArriveInOrderAndQuitEndsTheLoop) {
    PostMessage(window, WM_USER + 1, 0, 0);
    PostMessage(window, WM_USER + 2, 0, 0);
    PostQuitMessage(0);
    PostMessage(window, WM_USER + 3, 0, 0);
    runLoop();
    EXPECT_EQ(received, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(Messages, SendFromAnotherThreadRunsOnTheOwnerAndReturnsItsResult) {
    std::atomic<LRESULT> result{0};
    std::thread sender([&] {
        result = SendMessage(window, WM_USER + 5, 21, 0);
        PostMessage(window, WM_QUIT, 0, 0);
    });
    runLoop();
    sender.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(procedureThread, std::this_thread::get_id());
}

TEST_F(Messages, SendToAWindowDestroyedMeanwhileGivesUp) {
    std::atomic<LRESULT> result{-1};
    std::atomic<bool> sending{false};
    std::thread sender([&] {
        sending = true;
        result = SendMessage(window, WM_USER + 5, 21, 0);
    });
    // The owner never pumps; destroying the window must release the sender
    // (one that has not sent yet finds the window gone and gets 0 as well).
    while (!sending) std::this_thread::yield();
    DestroyWindow(window);
    sender.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Messages, CloseDestroysTheWindowThroughTheDefaultProcedure) {
    SetWindowText(window, "Loading...");
    EXPECT_EQ(GetWindowText(window), "Loading...");
    SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(PostMessage(window, WM_USER, 0, 0), 0);
}

// A box open on another thread holds it until the boxes are closed; then it
// answers as its close control would, and later boxes answer at once,
// shown to nobody, until the next reset.
TEST_F(Messages, ClosingMessageBoxesReleasesAnOpenOneAndAnswersLaterOnesAtOnce) {
    const struct {
        UINT flags;
        int32_t closedAnswer;
    } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        test::Reset();
        test::SetMessageBoxAnswers({test::kBoxStaysOpen});
        auto answer = std::async(std::launch::async, [&c] { return MessageBox(nullptr, "text", "open", c.flags); });
        // The box is recorded as it opens; it stays until the close.
        while (test::MessageBoxes().empty()) std::this_thread::yield();
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        CloseMessageBoxes();
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(answer.get(), c.closedAnswer);

        test::SetMessageBoxAnswers({IDOK, IDOK});
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBox(nullptr, "Cannot write halvren.prm", "later", c.flags), c.closedAnswer);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "message box \"later\": Cannot write halvren.prm\n")
            << "the later box is still told";
        EXPECT_EQ(test::MessageBoxes().size(), 2u) << "the later box is still recorded";
    }
    test::Reset();
    test::SetMessageBoxAnswers({IDCANCEL});
    EXPECT_EQ(MessageBox(nullptr, "text", "after a reset", MB_OKCANCEL), IDCANCEL) << "answered as chosen again";
}

// A box shown on another thread (the game's) stands over the windows as a
// modal one: what the window's thread takes from the desktop meanwhile,
// presses, wheel turns and their releases, is dropped, not kept for later.
// A release of a press from before the box still comes, and once the box is
// answered, clicks come again.
TEST_F(Messages, PressesAndReleasesWhileAMessageBoxIsUpAreDropped) {
    auto post = [this](std::initializer_list<UINT> messages) {
        for (UINT message : messages) PostMessage(window, message, 0, 0);
        PostQuitMessage(0);
        runLoop();
    };
    post({WM_LBUTTONDOWN});
    test::SetMessageBoxAnswers({test::kBoxStaysOpen});
    auto answer = std::async(std::launch::async, [] { return MessageBox(nullptr, "Cannot find", "Help", MB_OK); });
    while (test::MessageBoxes().empty()) std::this_thread::yield();
    post({WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MOUSEWHEEL, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_USER + 1});
    CloseMessageBoxes();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    post({WM_RBUTTONUP, WM_LBUTTONUP, WM_USER + 2, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL});
    EXPECT_EQ(received, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_USER + 1, WM_USER + 2, WM_LBUTTONDOWN,
                                           WM_LBUTTONUP, WM_MOUSEWHEEL}));
}

// Enter answers the default button and Escape the cancel one, whose answer
// is the one a box gives when it is closed without a choice.
TEST_F(Messages, EnterAnswersTheDefaultButtonAndEscapeTheCancelButton) {
    const struct {
        UINT flags;
        std::vector<std::string> labels;
        int32_t onEnter, onEscape;
    } cases[] = {
        {MB_OK | MB_ICONHAND, {"OK"}, IDOK, IDOK},
        {MB_OKCANCEL, {"OK", "Cancel"}, IDOK, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        std::vector<std::string> labels;
        std::vector<int32_t> onEnter, onEscape;
        for (const MessageBoxButton& button : messageBoxButtons(c.flags)) {
            labels.push_back(button.label);
            if (button.onEnter) onEnter.push_back(button.answer);
            if (button.onEscape) onEscape.push_back(button.answer);
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(onEnter, std::vector<int32_t>{c.onEnter});
        EXPECT_EQ(onEscape, std::vector<int32_t>{c.onEscape});
        test::Reset();
        CloseMessageBoxes();
        EXPECT_EQ(MessageBox(nullptr, "text", "closed", c.flags), c.onEscape);
    }
}

TEST(Time, TickCountIsMonotonicMilliseconds) {
    // The count never goes back, and its next step comes within a few milliseconds.
    const DWORD start = GetTickCount();
    DWORD now = start;
    while (now == start) {
        now = GetTickCount();
        ASSERT_GE(now, start);
    }
    EXPECT_LT(now - start, 1000u);
}

TEST(Threads, BeginThreadRunsTheBodyOnADeepEnoughStack) {
    static std::promise<void> ran;
    // Far more than the 32 KiB the caller asks for.
    HANDLE thread = BeginThread(
        32768,
        [](void*) -> unsigned {
            volatile char big[512 * 1024];
            big[0] = 1;
            big[sizeof big - 1] = big[0];
            ran.set_value();
            return 0;
        },
        nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    CloseHandle(thread);
}

}  // namespace
