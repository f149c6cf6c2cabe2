// Message boxes that give way when the program is asked to stop: a box holds
// the thread that asked for it, and a game thread held by a box would never
// reach its tear-down, so the settings it saves there would be lost.
#include "platform/message_boxes.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/internal.h"

namespace platform {

namespace {

struct BoxesState {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
};

// Never destroyed: a thread may still wait on a box while the process ends.
BoxesState& boxes() {
    static auto* state = new BoxesState;
    return *state;
}

// Set on a thread that shows a box: a process it starts to draw the box
// ends with the program, however the program ends.
thread_local bool showingBox = false;
std::atomic<pid_t> programProcess{0};

// Boxes shown and not yet answered, on any thread.
std::atomic<int32_t> boxesShowing{0};

void onForkInChild() {
    if (!showingBox) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program may have ended before the line above took effect.
    if (getppid() != programProcess.load()) _exit(1);
    // The handlers copied from the program would only queue the request.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

void markBoxThread() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        programProcess = getpid();
        pthread_atfork(nullptr, nullptr, onForkInChild);
    });
    showingBox = true;
}

// What a box shown on a thread of its own has come to; shared with that thread,
// which may outlive the call that started it.
struct ShownBox {
    bool answered = false;
    bool finished = false;
    int32_t answer = 0;
    pid_t thread = 0;
};

// Ends the processes the thread started: a box drawn by a helper process of
// its own goes away with it, and the thread's call returns.
void endChildrenOf(pid_t thread) {
    if (thread <= 0) return;
    std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
    for (pid_t child = 0; children >> child;)
        if (child > 0) kill(child, SIGKILL);  // it shares our handlers, which would keep it
}

void setBoxesClosed(bool closed) {
    BoxesState& state = boxes();
    {
        std::lock_guard lock(state.mutex);
        state.closed = closed;
    }
    state.changed.notify_all();
}

}  // namespace

void CloseMessageBoxes() { setBoxesClosed(true); }

ShowingMessageBox::ShowingMessageBox() { ++boxesShowing; }
ShowingMessageBox::~ShowingMessageBox() { --boxesShowing; }

bool messageBoxShowing() { return boxesShowing.load() > 0; }

int32_t closedBoxAnswer(UINT flags) { return (flags & 0xF) == MB_OK ? IDOK : IDCANCEL; }

std::vector<MessageBoxButton> messageBoxButtons(UINT flags) {
    if ((flags & 0xF) == MB_OKCANCEL) return {{IDOK, "OK", true, false}, {IDCANCEL, "Cancel", false, true}};
    return {{IDOK, "OK", true, true}};
}

bool messageBoxesClosed() {
    BoxesState& state = boxes();
    std::lock_guard lock(state.mutex);
    return state.closed;
}

void waitUntilBoxesClose() {
    BoxesState& state = boxes();
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&state] { return state.closed; });
}

int32_t showClosableBox(const std::function<int32_t()>& show, UINT flags) {
    BoxesState& state = boxes();
    auto box = std::make_shared<ShownBox>();
    std::thread([box, show, &state] {
        markBoxThread();
        {
            std::lock_guard lock(state.mutex);
            box->thread = gettid();
        }
        const int32_t answer = show();
        {
            std::lock_guard lock(state.mutex);
            box->answer = answer;
            box->answered = box->finished = true;
        }
        state.changed.notify_all();
    }).detach();

    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&] { return box->answered || state.closed; });
    if (box->answered) return box->answer;
    // Its thread comes back once the box is gone (asked again for a box still
    // being made); a box drawn by the thread itself stays until the process ends.
    for (int attempt = 0; attempt < 5 && !box->finished; ++attempt) {
        endChildrenOf(box->thread);
        state.changed.wait_for(lock, std::chrono::milliseconds(100), [&box] { return box->finished; });
    }
    return closedBoxAnswer(flags);
}

void resetMessageBoxesClosed() { setBoxesClosed(false); }

}  // namespace platform
