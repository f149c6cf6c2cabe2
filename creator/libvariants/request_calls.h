#pragma once
// The creator build's way into the kernel's advertisement requests: start a
// download and poll it to its end or cancel it, poll a link resolution, open
// the browser from a thread of its own, and choose the referrer the requests
// send.
//
// Who frees a request: the poll that sees its worker ended, or the cancel. A
// cancel of a request whose worker still runs marks it cancelled and hands it
// to a reaper thread, which waits for the worker to let go of it and then
// frees it; so every request is freed exactly once, and never under its
// worker.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "frontend/ad_request.h"
#include "frontend/browser_launch.h"

extern "C" {

// A new request for http://address + data with a download thread working on
// it. The third text is the request's own User-Agent line (null or empty: the
// default line). Keep-in-cache (flag 2) counts only with use-cache (flag 1).
// Null when a text does not fit the record (nothing is cut short) or the
// thread can't be started.
ZYNAdRequest* ZYNStartAdRequest(const char* address, const char* data, const char* referrer, int32_t flags);
// 0 while the request's worker runs. Once it has ended the request is freed
// and the answer is 1 with its result text copied into buffer (size bytes
// with the NUL), or its negative status. A text that does not fit is not
// copied in part: the buffer gets an empty text and the answer is
// kAdResponseTooLong. A null buffer or a size up to 0 takes no text.
int32_t ZYNPollAdRequest(ZYNAdRequest* request, char* buffer, int32_t size);
// The same for a link resolution (ZYNRequestURLResolution).
int32_t ZYNPollURLRequest(ZYNAdRequest* request, char* buffer, int32_t size);
// Frees a request whose worker has ended; marks a running one with status -1
// and leaves it to the reaper. Either way the caller is done with it.
void ZYNCancelAdvertisement(ZYNAdRequest* request);
// Copies data and url into the kernel's buffers, makes flags the launch
// options (bit 0: resolve the address first) and runs ZYNLaunchURL on a new
// thread. 1; 0 when url is null, a text does not fit or no thread starts.
int32_t ZYNLaunchBrowserThread(const char* data, const char* url, int32_t flags);
// The address every later request sends as its referrer; null or empty puts
// the network's home page back. 1; 0, and nothing changed, for an address of
// 260 characters or more or one holding control characters (it would end the
// header line early).
int32_t ZYNSetReferrer(const char* url);

}  // extern "C"

struct RequestCallsState {
    std::mutex mutex;
    std::condition_variable threadEnded;
    // Download, browser-launch and reaper threads started here that have not
    // ended yet.
    int32_t runningThreads = 0;
    // The launch's data text. ZYNLaunchURL itself reads only the address.
    char launchData[kLaunchAddressSize] = {};
};

extern RequestCallsState g_RequestCalls;

// Waits until every thread started here has ended (a join for tests and for
// an orderly end).
void waitForRequestThreads();
void resetRequestCallsState();
