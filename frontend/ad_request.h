#pragma once
// One advertisement download or link resolution: the record its worker
// thread fills and its starter polls.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/file_streams.h"
#include "platform/platform.h"
#include "platform/sockets.h"

constexpr size_t kAdTextSize = 260;

// flags
constexpr int32_t kAdUseCache = 1;
// Leave a cached file in the cache and report its path instead of a copy.
constexpr int32_t kAdKeepInCache = 2;

// status: 0 while running; set it nonzero from outside to cancel a download.
constexpr int32_t kAdRunning = 0;
constexpr int32_t kAdDone = 1;
constexpr int32_t kAdDoneNotCached = 2;
constexpr int32_t kAdNoConnection = -1;
constexpr int32_t kAdNoTemporaryFile = -2;
constexpr int32_t kAdCannotReopen = -3;
constexpr int32_t kAdLocationWithoutSlashes = -4;
constexpr int32_t kAdLocationWithoutPath = -5;
constexpr int32_t kAdNothingReceived = -6;
constexpr int32_t kAdTooManyRedirects = -7;
// A line, a header value or an address too long for its field, or a
// response larger than an advertisement can be.
constexpr int32_t kAdResponseTooLong = -8;

struct ZYNAdRequest {
    platform::HANDLE thread = nullptr;
    platform::Socket socket = platform::kNoSocket;
    int32_t flags = 0;
    std::atomic<int32_t> status{kAdRunning};
    char prefix[kAdTextSize] = {};
    char result[kAdTextSize] = {};
    char host[kAdTextSize] = {};
    char data[kAdTextSize] = {};  // the path part of the address
    char userAgent[kAdTextSize] = {};
    char temporaryFile[kAdTextSize] = {};
    int64_t started = 0;
    platform::FileStream* file = nullptr;
    // Set by the worker as the last thing it does with the record: only
    // then may the starter free it.
    std::atomic<int32_t> finished{0};
};

// Copies text into a field; false (and the field left as it was) when it
// does not fit.
bool copyAdText(char (&field)[kAdTextSize], const char* text);
