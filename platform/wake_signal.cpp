#include "platform/wake_signal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {

namespace {

// The most sockets one wait watches besides the signal itself.
constexpr size_t kMostSockets = 8;

}  // namespace

WakeSignal::WakeSignal() : fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
    if (fd >= 0) close(fd);
}

void WakeSignal::Raise() {
    // Only the first raise since the last clear needs the system.
    if (fd < 0 || raised.exchange(true)) return;
    post();
}

void WakeSignal::Clear() {
    if (raised.exchange(false)) drain();
}

void WakeSignal::post() {
    const uint64_t one = 1;
    // A full counter is raised already: the write's result does not matter.
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

void WakeSignal::drain() {
    if (fd < 0) return;
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = read(fd, &count, sizeof count);
    // A raise that came while this emptied the counter may have had its
    // write taken with the old ones: it is posted again.
    if (raised.load()) post();
}

void WakeSignal::Wait(int32_t timeoutMs, std::span<const Socket> readable) {
    pollfd entries[kMostSockets + 1];
    nfds_t count = 0;
    entries[count++] = pollfd{fd, POLLIN, 0};
    for (const Socket socket : readable.first(std::min(readable.size(), kMostSockets)))
        if (socket >= 0) entries[count++] = pollfd{socket, POLLIN, 0};
    const int timeout = timeoutMs < 0 ? -1 : timeoutMs;
    int ready;
    do {
        ready = poll(entries, count, timeout);
    } while (ready < 0 && errno == EINTR && timeout < 0);
    // A raise whose write came after a clear had looked leaves the counter
    // set with the flag down: it is emptied here all the same.
    if (entries[0].revents & POLLIN) {
        raised = false;
        drain();
    }
}

WakeSignal& IdleWake() {
    // Never destroyed: other threads may raise it while the process's statics go.
    static WakeSignal* wake = new WakeSignal;
    return *wake;
}

}  // namespace platform
