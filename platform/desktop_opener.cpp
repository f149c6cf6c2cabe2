// The opener runs as a child process; a detached thread waits for it so that
// it leaves no zombie behind.
#include "platform/desktop_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Hands an address to an external program, or records it when a test asked for that. The settings
// and the record share one mutex, and RunDesktopOpener decides under it but starts the program
// after letting go.
extern char** environ;

namespace platform {
namespace {

std::mutex openerMutex;
std::string openerOverride;
bool keepOpenings = false;
std::vector<std::string> keptOpenings;

}  // namespace

void resetDesktopOpenings() {
    std::lock_guard lock(openerMutex);
    keepOpenings = false;
    keptOpenings.clear();
}

bool RunDesktopOpener(const char* address) {
    if (!address) return false;
    std::string program;
    {
        std::lock_guard lock(openerMutex);
        // Tested and recorded under one lock, so a call running beside KeepDesktopOpenings is
        // either kept or started, not both.
        if (keepOpenings) {
            keptOpenings.emplace_back(address);
            return true;
        }
        program = openerOverride.empty() ? "xdg-open" : openerOverride;
    }
    std::string argument = address;
    // The argument list needs writable, null-terminated strings, hence the local copies; they stay
    // alive until the spawn call returns.
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // Searches PATH for a bare name, and returns an error number instead of setting errno.
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The process id is captured by value because the thread outlives this call.
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait before the child ends, so only that error repeats it.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

namespace test {

void SetDesktopOpener(const std::string& program) {
    std::lock_guard lock(openerMutex);
    openerOverride = program;
}

void KeepDesktopOpenings(bool keep) {
    std::lock_guard lock(openerMutex);
    keepOpenings = keep;
}

std::vector<std::string> TakeDesktopOpenings() {
    std::lock_guard lock(openerMutex);
    return std::exchange(keptOpenings, {});
}

}  // namespace test

}  // namespace platform
