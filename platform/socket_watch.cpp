// Socket readiness as window messages: one thread polls every watched socket
// and posts to the windows; receives and blocked sends re-arm the notices.
#include "platform/socket_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/internal.h"

namespace platform {
namespace {

// A window may be destroyed without the watcher hearing of it, so it looks
// again at least this often.
constexpr int kLivenessCheckMs = 100;

struct Watch {
    Socket socket = kNoSocket;
    HWND window = nullptr;
    UINT message = 0;
    bool readArmed = true;
    bool writeArmed = true;
};

struct Notice {
    HWND window;
    UINT message;
    Socket socket;
    LPARAM event;
};

struct Watcher {
    std::mutex mutex;
    std::vector<Watch> watches;
    bool running = false;
    int wakeFd = -1;
};

// Never destroyed: the polling thread may still be finishing while the
// process's statics go away.
Watcher& watcher() {
    static Watcher* instance = new Watcher;
    return *instance;
}

void wakeWatcher(Watcher& w) {
    if (w.wakeFd < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(w.wakeFd, &one, sizeof one);
}

Watch* findWatch(Watcher& w, Socket socket) {
    for (auto& watch : w.watches)
        if (watch.socket == socket) return &watch;
    return nullptr;
}

void dropWatch(Watcher& w, Socket socket) {
    std::erase_if(w.watches, [socket](const Watch& watch) { return watch.socket == socket; });
}

// Builds the poll set; false when nothing is left to watch, which ends the thread.
bool pollSet(Watcher& w, std::vector<pollfd>& entries) {
    std::lock_guard lock(w.mutex);
    std::erase_if(w.watches, [](const Watch& watch) { return !IsWindow(watch.window); });
    if (w.watches.empty()) {
        w.running = false;
        return false;
    }
    entries.clear();
    entries.push_back(pollfd{w.wakeFd, POLLIN, 0});
    for (const auto& watch : w.watches) {
        const short events = short((watch.readArmed ? POLLIN : 0) | (watch.writeArmed ? POLLOUT : 0));
        // A socket with nothing armed would still report a hang-up on every pass.
        entries.push_back(pollfd{events ? watch.socket : -1, events, 0});
    }
    return true;
}

std::vector<Notice> takeNotices(Watcher& w, const std::vector<pollfd>& entries) {
    std::vector<Notice> notices;
    std::lock_guard lock(w.mutex);
    for (size_t i = 1; i < entries.size(); ++i) {
        const pollfd& entry = entries[i];
        if (entry.fd < 0 || entry.revents == 0) continue;
        Watch* watch = findWatch(w, entry.fd);
        if (!watch) continue;
        if (entry.revents & POLLNVAL) {
            dropWatch(w, entry.fd);
            continue;
        }
        const bool failed = entry.revents & (POLLHUP | POLLERR);
        if (watch->readArmed && (entry.events & POLLIN) && ((entry.revents & POLLIN) || failed)) {
            watch->readArmed = false;
            notices.push_back(Notice{watch->window, watch->message, watch->socket, FD_READ});
        }
        if (watch->writeArmed && (entry.events & POLLOUT) && ((entry.revents & POLLOUT) || failed)) {
            watch->writeArmed = false;
            notices.push_back(Notice{watch->window, watch->message, watch->socket, FD_WRITE});
        }
    }
    return notices;
}

unsigned watchSockets(void*) {
    Watcher& w = watcher();
    std::vector<pollfd> entries;
    while (pollSet(w, entries)) {
        int ready;
        do {
            ready = poll(entries.data(), nfds_t(entries.size()), kLivenessCheckMs);
        } while (ready < 0 && errno == EINTR);
        if (ready <= 0) continue;
        if (entries[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] const ssize_t taken = read(w.wakeFd, &count, sizeof count);
        }
        for (const Notice& notice : takeNotices(w, entries))
            PostMessage(notice.window, notice.message, WPARAM(notice.socket), notice.event);
    }
    return 0;
}

// Changes a watch and lets the polling thread see the change at once.
template <typename Change>
void changeWatch(Socket socket, Change change) {
    Watcher& w = watcher();
    std::lock_guard lock(w.mutex);
    if (Watch* watch = findWatch(w, socket)) {
        change(*watch);
        wakeWatcher(w);
    }
}

}  // namespace

bool WatchSocket(Socket socket, HWND window, UINT message) {
    if (socket < 0 || !IsWindow(window)) return false;
    Watcher& w = watcher();
    std::lock_guard lock(w.mutex);
    if (w.wakeFd < 0) {
        w.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (w.wakeFd < 0) return false;
    }
    dropWatch(w, socket);
    w.watches.push_back(Watch{socket, window, message});
    if (!w.running) {
        w.running = BeginThread(0, watchSockets, nullptr) != nullptr;
        if (!w.running) {
            dropWatch(w, socket);
            return false;
        }
    }
    wakeWatcher(w);
    return true;
}

void UnwatchSocket(Socket socket) {
    Watcher& w = watcher();
    std::lock_guard lock(w.mutex);
    dropWatch(w, socket);
    wakeWatcher(w);
}

void socketReceived(Socket socket) {
    changeWatch(socket, [](Watch& watch) { watch.readArmed = true; });
}

void socketSendBlocked(Socket socket) {
    changeWatch(socket, [](Watch& watch) { watch.writeArmed = true; });
}

void socketClosing(Socket socket) { UnwatchSocket(socket); }

namespace test {

int32_t WatchedSocketCount() {
    Watcher& w = watcher();
    std::lock_guard lock(w.mutex);
    return int32_t(w.watches.size());
}

}  // namespace test

}  // namespace platform
