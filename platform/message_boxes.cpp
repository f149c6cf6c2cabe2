// Message boxes that give way when the program is asked to stop: a box holds
// the thread that asked for it, and a game thread held by a box would never
// reach its tear-down, so the settings it saves there would be lost.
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

std::mutex boxesMutex;
std::condition_variable boxesChanged;
bool boxesClosed = false;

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
    {
        std::lock_guard lock(boxesMutex);
        boxesClosed = closed;
    }
    boxesChanged.notify_all();
}

}  // namespace

void CloseMessageBoxes() { setBoxesClosed(true); }

int32_t closedBoxAnswer(UINT flags) { return (flags & 0xF) == MB_OK ? IDOK : IDCANCEL; }

bool messageBoxesClosed() {
    std::lock_guard lock(boxesMutex);
    return boxesClosed;
}

void waitUntilBoxesClose() {
    std::unique_lock lock(boxesMutex);
    boxesChanged.wait(lock, [] { return boxesClosed; });
}

int32_t showClosableBox(const std::function<int32_t()>& show, UINT flags) {
    auto box = std::make_shared<ShownBox>();
    std::thread([box, show] {
        {
            std::lock_guard lock(boxesMutex);
            box->thread = gettid();
        }
        const int32_t answer = show();
        {
            std::lock_guard lock(boxesMutex);
            box->answer = answer;
            box->answered = box->finished = true;
        }
        boxesChanged.notify_all();
    }).detach();

    std::unique_lock lock(boxesMutex);
    boxesChanged.wait(lock, [&box] { return box->answered || boxesClosed; });
    if (box->answered) return box->answer;
    // Its thread comes back once the box is gone (asked again for a box still
    // being made); a box drawn by the thread itself stays until the process ends.
    for (int attempt = 0; attempt < 5 && !box->finished; ++attempt) {
        endChildrenOf(box->thread);
        boxesChanged.wait_for(lock, std::chrono::milliseconds(100), [&box] { return box->finished; });
    }
    return closedBoxAnswer(flags);
}

void resetMessageBoxesClosed() { setBoxesClosed(false); }

}  // namespace platform
