// Threads, time and the process.
#include "platform/internal.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace platform {

struct Thread {
    ThreadBody body = nullptr;
    void* argument = nullptr;
};

namespace {

std::atomic<int> runningThreads{0};

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define THREAD_SANITIZER_BUILD 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(THREAD_SANITIZER_BUILD)
// ThreadSanitizer keeps its state for each thread in thread-local storage,
// which glibc takes from the top of the thread's stack (about 770 KiB): a
// thread gets that much more, so that its body has the stack it has without.
constexpr size_t kSanitizerThreadState = 1u << 20;
#else
constexpr size_t kSanitizerThreadState = 0;
#endif

// Unwinds a thread that ends itself from deep inside its body.
struct ThreadExit {
    unsigned code;
};

void* threadMain(void* raw) {
    auto* thread = static_cast<Thread*>(raw);
    try {
        thread->body(thread->argument);
    } catch (const ThreadExit&) {
    }
    delete thread;
    runningThreads.fetch_sub(1);
    return nullptr;
}

}  // namespace

HANDLE BeginThread(unsigned stackSize, ThreadBody body, void* argument) {
    if (!body) return nullptr;
    // Windows treats the size as a commit hint; a Linux thread really gets only
    // what it asks for, so never hand out less than a comfortable stack.
    constexpr size_t minimumStack = 1u << 20;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, std::max<size_t>(stackSize, minimumStack) + kSanitizerThreadState);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    auto* thread = new Thread{body, argument};
    runningThreads.fetch_add(1);
    pthread_t id;
    const int failed = pthread_create(&id, &attributes, threadMain, thread);
    pthread_attr_destroy(&attributes);
    if (failed) {
        runningThreads.fetch_sub(1);
        delete thread;
        return nullptr;
    }
    // The handle only names the thread (it is compared and cleared, never
    // followed); the thread owns its record and frees it when it ends.
    return reinterpret_cast<HANDLE>(uintptr_t(id));
}

BOOL CloseHandle(HANDLE thread) { return thread != nullptr; }

void EndThread(unsigned code) { throw ThreadExit{code}; }

int runningThreadCount() { return runningThreads.load(); }

void AbandonThreadAndExit(int code) {
    std::fprintf(stderr, "a thread did not stop in time; ending the process\n");
    ExitProcessNow(code);
}

void ExitProcessNow(int code) {
    writeCapture();
    std::fflush(nullptr);
    _exit(code);
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

DWORD tickCount() {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD GetTickCount() { return tickCount(); }

uint64_t AvailablePhysicalMemory() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

int32_t CoInitialize(void*) { return 0; }
void CoUninitialize() {}
int32_t WSAStartup(WORD, void*) { return 0; }
int32_t WSACleanup() { return 0; }
void OutputDebugString(const char*) {}

}  // namespace platform
