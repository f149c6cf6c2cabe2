#pragma once
// A wake-up for one sleeping thread: any thread, or a signal handler, raises
// it; the sleeper waits for it, for sockets to become readable, or for its
// time to run out, whichever comes first. An idle thread sleeps here instead
// of looking round every few milliseconds.
#include <atomic>
#include <cstdint>
#include <span>

#include "platform/sockets.h"

namespace platform {

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Safe from any thread and from a signal handler.
    void Raise();
    // Forgets a raise that the sleeper has already acted on.
    void Clear();
    // Sleeps until a raise, one of the sockets is readable (or closed), or
    // timeoutMs pass; a negative timeout never runs out. A raise before the
    // call ends the wait at once; the wait clears it.
    void Wait(int32_t timeoutMs, std::span<const Socket> readable = {});

private:
    void post();
    void drain();

    int fd = -1;
    std::atomic<bool> raised{false};
};

// The game thread's sleep between idle passes of the event loops: the input
// queue, a stop request and the pointer's moves raise it.
WakeSignal& IdleWake();

}  // namespace platform
