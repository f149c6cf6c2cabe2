// The back end without a display: the screen is whatever the test says, the
// window's contents live in memory, message boxes answer as the test chose.
#include "platform/internal.h"

#include "platform/wake_signal.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace platform {
namespace {

std::atomic<int32_t> screenWidth{1024}, screenHeight{768}, screenDepth{24};
bool screenSetByTest = false;

// What the next message boxes answer, as a test chose.
std::mutex answersMutex;
std::deque<int32_t> answers;
// What the test does while each box is up, on the thread that shows it.
std::function<void()> whileShowing;

volatile std::sig_atomic_t captureRequested = 0;
volatile std::sig_atomic_t closeRequested = 0;

// Wakes the UI thread's pump for messages and for the signals' requests.
WakeSignal& uiWake() {
    static WakeSignal* wake = new WakeSignal;
    return *wake;
}

extern "C" void onCaptureSignal(int) {
    captureRequested = 1;
    uiWake().Raise();
}
extern "C" void onCloseSignal(int) {
    closeRequested = 1;
    uiWake().Raise();
}

void readScreenFromEnvironment() {
    ScreenSize size{screenWidth, screenHeight, screenDepth};
    if (!screenFromEnvironment(&size)) return;
    screenWidth = size.width;
    screenHeight = size.height;
    screenDepth = size.bitsPerPixel;
}

class HeadlessBackend final : public BackendImpl {
public:
    HeadlessBackend() {
        if (!screenSetByTest) readScreenFromEnvironment();
        // Made before a handler can run, which then only raises it.
        uiWake();
        std::signal(SIGUSR1, onCaptureSignal);
        std::signal(SIGTERM, onCloseSignal);
        std::signal(SIGINT, onCloseSignal);
    }

    void screen(int32_t* width, int32_t* height, int32_t* bitsPerPixel) override {
        *width = screenWidth;
        *height = screenHeight;
        *bitsPerPixel = screenDepth;
    }

    void windowCreated(HWND) override {}
    void windowDestroyed(HWND) override {}
    void shown(HWND) override {}
    void contentsChanged(HWND, const RECT&) override {}

    void titleChanged(HWND window) override {
        std::fprintf(stderr, "window title: %s\n", GetWindowText(window).c_str());
    }

    void pump(ThreadQueue& queue, int timeoutMs) override {
        if (captureRequested) {
            captureRequested = 0;
            writeCapture();
        }
        if (closeRequested) {
            closeRequested = 0;
            // Asked from outside to end: close the main window as a user would.
            if (HWND window = firstWindow(); IsWindow(window)) PostMessage(window, WM_CLOSE, 0, 0);
        }
        if (timeoutMs <= 0) return;
        {
            std::lock_guard lock(queue.mutex);
            if (!queue.posted.empty() || !queue.sent.empty()) return;
        }
        // The wake is not cleared here: a paint asked for since the caller
        // looked has raised it, and the wait ends at once and takes it down.
        // A raise for work already done costs one more look.
        if (!captureRequested && !closeRequested) uiWake().Wait(timeoutMs);
    }

    void wakeUi() override { uiWake().Raise(); }

    int32_t messageBox(const std::string& text, const std::string& caption, UINT flags) override {
        std::function<void()> meanwhile;
        {
            std::lock_guard lock(answersMutex);
            meanwhile = whileShowing;
        }
        if (meanwhile) meanwhile();
        int32_t answer = IDOK;
        {
            std::lock_guard lock(answersMutex);
            if (answers.empty()) return IDOK;
            answer = answers.front();
            answers.pop_front();
        }
        if (answer != test::kBoxStaysOpen) return answer;
        waitUntilBoxesClose();
        return closedBoxAnswer(flags);
    }
};

}  // namespace

std::unique_ptr<BackendImpl> makeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

void resetMessageBoxAnswers() {
    std::lock_guard lock(answersMutex);
    answers.clear();
    whileShowing = nullptr;
}

namespace test {

void SetScreen(int32_t width, int32_t height, int32_t bitsPerPixel) {
    screenSetByTest = true;
    screenWidth = width;
    screenHeight = height;
    screenDepth = bitsPerPixel;
}

void SetMessageBoxAnswers(const std::vector<int32_t>& chosen) {
    std::lock_guard lock(answersMutex);
    answers.assign(chosen.begin(), chosen.end());
}

void WhileMessageBoxShows(std::function<void()> action) {
    std::lock_guard lock(answersMutex);
    whileShowing = std::move(action);
}

}  // namespace test

}  // namespace platform
