// Auto-reset events over a mutex and a condition variable.
#include "platform/events.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

// A flag under a mutex, with a condition variable to wake waiters. SetEvent raises the flag and
// wakes one thread; WaitForEvent sleeps until it is up and lowers it before letting go of the
// mutex, so one set releases one waiter. A set with nobody waiting stays until a wait or a reset
// takes it, and several sets before that count as one.
struct Event {
    std::mutex mutex;
    std::condition_variable wake;
    bool signalled = false;
};

HEVENT CreateAutoResetEvent(bool initiallySet) {
    auto* event = new Event;
    event->signalled = initiallySet;
    return event;
}

BOOL SetEvent(HEVENT event) {
    if (!event) return 0;
    {
        std::lock_guard lock(event->mutex);
        event->signalled = true;
    }
    // Auto-reset: only one waiter may take the signal.
    event->wake.notify_one();
    return 1;
}

BOOL ResetEvent(HEVENT event) {
    if (!event) return 0;
    std::lock_guard lock(event->mutex);
    event->signalled = false;
    return 1;
}

DWORD WaitForEvent(HEVENT event, DWORD timeoutMs) {
    if (!event) return WAIT_FAILED;
    std::unique_lock lock(event->mutex);
    // Checked before sleeping and after each wake, so an earlier set is not missed and a wake
    // without a signal goes back to waiting.
    const auto isSet = [event] { return event->signalled; };
    if (timeoutMs == INFINITE) {
        event->wake.wait(lock, isSet);
    } else if (!event->wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet)) {
        // wait_for returns the flag's state at the end, so a signal that arrives right at the
        // deadline still counts.
        return WAIT_TIMEOUT;
    }
    event->signalled = false;
    return WAIT_OBJECT_0;
}

BOOL CloseEvent(HEVENT event) {
    if (!event) return 0;
    delete event;
    return 1;
}

}  // namespace platform
