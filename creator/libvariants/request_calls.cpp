#include "creator/libvariants/request_calls.h"

#include <cstring>

#include "frontend/ad_download.h"
#include "frontend/ad_http.h"
#include "platform/platform.h"

using namespace platform;

RequestCallsState g_RequestCalls;

namespace {

constexpr int32_t kCancelled = -1;

void threadEnded() {
    std::lock_guard lock(g_RequestCalls.mutex);
    --g_RequestCalls.runningThreads;
    g_RequestCalls.threadEnded.notify_all();
}

// Counted before it starts, so that a wait never misses a thread about to run.
HANDLE startThread(ThreadBody body, void* argument) {
    {
        std::lock_guard lock(g_RequestCalls.mutex);
        ++g_RequestCalls.runningThreads;
    }
    HANDLE thread = BeginThread(kAdThreadStack, body, argument);
    if (!thread) threadEnded();
    return thread;
}

unsigned downloadThread(void* request) {
    const unsigned status = ZYNGetAdvertisement(request);
    // The record may be freed from here on.
    threadEnded();
    return status;
}

unsigned launchThread(void*) {
    const unsigned result = ZYNLaunchURL(nullptr);
    threadEnded();
    return result;
}

// ZYNFreeAdRequest waits for the worker's last touch before it frees.
unsigned reaperThread(void* request) {
    ZYNFreeAdRequest(static_cast<ZYNAdRequest*>(request));
    threadEnded();
    return 0;
}

// The worker sets finished as the last thing it does with the record.
bool workerEnded(const ZYNAdRequest* request) { return !request->thread || request->finished.load(); }

bool fitsField(const char* text, size_t fieldSize) { return text && std::strlen(text) < fieldSize; }

// The result text when it fits the caller's buffer whole; else an empty text.
bool copyResult(const char* result, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return true;
    const size_t length = strnlen(result, kAdTextSize - 1);
    if (length >= size_t(size)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, result, length);
    buffer[length] = '\0';
    return true;
}

int32_t pollRequest(ZYNAdRequest* request, char* buffer, int32_t size) {
    if (!request) return kCancelled;
    if (!workerEnded(request)) return 0;
    const int32_t status = request->status;
    int32_t answer;
    if (status > 0)
        answer = copyResult(request->result, buffer, size) ? 1 : kAdResponseTooLong;
    else
        // An ended request must never answer 0, which would mean "poll again".
        answer = status < 0 ? status : kCancelled;
    ZYNFreeAdRequest(request);
    return answer;
}

}  // namespace

extern "C" {

ZYNAdRequest* ZYNStartAdRequest(const char* address, const char* data, const char* referrer, int32_t flags) {
    auto* request = new ZYNAdRequest{};
    if (!copyAdText(request->host, address) || !copyAdText(request->data, data ? data : "") ||
        !copyAdText(request->userAgent, referrer ? referrer : "")) {
        delete request;
        return nullptr;
    }
    if (!(flags & kAdUseCache)) flags &= ~kAdKeepInCache;
    request->flags = flags;
    request->thread = startThread(downloadThread, request);
    if (!request->thread) {
        delete request;
        return nullptr;
    }
    return request;
}

int32_t ZYNPollAdRequest(ZYNAdRequest* request, char* buffer, int32_t size) {
    return pollRequest(request, buffer, size);
}

int32_t ZYNPollURLRequest(ZYNAdRequest* request, char* buffer, int32_t size) {
    return pollRequest(request, buffer, size);
}

void ZYNCancelAdvertisement(ZYNAdRequest* request) {
    if (!request) return;
    if (workerEnded(request)) {
        ZYNFreeAdRequest(request);
        return;
    }
    // A worker that has just set its own final status keeps it.
    int32_t running = kAdRunning;
    request->status.compare_exchange_strong(running, kCancelled);
    // Without a reaper the caller's thread waits for the worker instead.
    if (!startThread(reaperThread, request)) ZYNFreeAdRequest(request);
}

int32_t ZYNLaunchBrowserThread(const char* data, const char* url, int32_t flags) {
    if (!fitsField(url, kLaunchAddressSize) || (data && !fitsField(data, kLaunchAddressSize))) return 0;
    {
        std::lock_guard lock(g_RequestCalls.mutex);
        std::memset(g_RequestCalls.launchData, 0, sizeof g_RequestCalls.launchData);
        if (data) std::memcpy(g_RequestCalls.launchData, data, std::strlen(data));
    }
    {
        std::lock_guard lock(g_BrowserLaunch.addressMutex);
        std::memset(g_BrowserLaunch.address, 0, sizeof g_BrowserLaunch.address);
        std::memcpy(g_BrowserLaunch.address, url, std::strlen(url));
        g_BrowserLaunch.options = flags;
    }
    return startThread(launchThread, nullptr) ? 1 : 0;
}

int32_t ZYNSetReferrer(const char* url) {
    const char* address = url ? url : "";
    if (!fitsField(address, kAdTextSize)) return 0;
    for (const char* c = address; *c; ++c)
        if (static_cast<unsigned char>(*c) < ' ' || *c == 0x7F) return 0;
    std::lock_guard lock(g_AdHttp.refererMutex);
    g_AdHttp.referer = address;
    return 1;
}

}  // extern "C"

void waitForRequestThreads() {
    std::unique_lock lock(g_RequestCalls.mutex);
    g_RequestCalls.threadEnded.wait(lock, [] { return g_RequestCalls.runningThreads == 0; });
}

void resetRequestCallsState() {
    waitForRequestThreads();
    std::lock_guard lock(g_RequestCalls.mutex);
    std::memset(g_RequestCalls.launchData, 0, sizeof g_RequestCalls.launchData);
}
