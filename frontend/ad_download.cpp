/*
 * Runs the two worker threads that fetch an advertisement or find out where a link leads. A
 * download stores the whole response in a temporary file, then reads its headers back from there:
 * a redirect starts another round with the new address, anything else becomes the result or enters
 * the cache. Link resolution reads only header lines straight from the socket. Worker and starter
 * share one request: the status tells how the work ended and can be changed by the starter to
 * cancel a download, and finished tells that the worker no longer uses the request.
 */
#include "frontend/ad_download.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "frontend/ad_cache.h"
#include "frontend/ad_http.h"
#include "frontend/registry.h"
#include "platform/file_operations.h"

using namespace platform;

namespace {

// A cancelled download is noticed between waits, so this bounds the delay while no data arrives.
constexpr int32_t kReadyWaitMs = 100;
constexpr DWORD kFinishPollMs = 10;
// No advertisement picture comes near this; a larger response is refused.
constexpr uint64_t kLargestResponse = 16u << 20;
constexpr char kLocation[] = "Location:";
constexpr char kPrefixHeader[] = "VA-SIGILPrefix:";

// A text shorter than the prefix fails at its terminator, so nothing beyond it is read. The casts
// are needed because tolower is undefined for negative characters.
bool startsWithIgnoringCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}

void cutLineEnd(char* line) {
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
}

// Sets the final status unless the starter has cancelled meanwhile.
int32_t finish(ZYNAdRequest* request, int32_t status) {
    int32_t running = kAdRunning;
    // Only kAdRunning is replaced, in one atomic step, so a cancellation that arrives just before
    // is not overwritten. The caller gets its own status back either way.
    request->status.compare_exchange_strong(running, status);
    return status;
}

void closeSocket(ZYNAdRequest* request) {
    CloseSocket(request->socket);
    request->socket = kNoSocket;
}

// Splits the address of a "Location:" line into host and "/" + path.
int32_t parseLocation(const char* line, char (&host)[kAdTextSize], char (&path)[kAdTextSize]) {
    const char* start = std::strstr(line, "//");
    if (!start) return kAdLocationWithoutSlashes;
    start += 2;
    const char* slash = std::strchr(start, '/');
    if (!slash) return kAdLocationWithoutPath;
    const size_t hostLength = size_t(slash - start);
    // Both lengths are checked before anything is written, so on an error host and path keep their
    // former text.
    if (hostLength >= kAdTextSize || std::strlen(slash) >= kAdTextSize) return kAdResponseTooLong;
    std::memcpy(host, start, hostLength);
    host[hostLength] = '\0';
    copyAdText(path, slash);
    return 0;
}

// Either an error is set, or redirected is true with host and path filled, or neither, which means
// the body can be used.
struct Headers {
    int32_t error = 0;
    bool redirected = false;
    char host[kAdTextSize] = {};
    char path[kAdTextSize] = {};
};

// Reads the header lines of a stored response up to the empty line.
Headers readStoredHeaders(FileStream* file) {
    Headers headers;
    char line[kAdLineSize + 1];
    size_t length = 0;
    char c;
    while (FileStreamRead(file, &c, 1) == 1) {
        if (c != '\n') {
            // The buffer has one byte more than this limit, kept for the terminator.
            if (length >= kAdLineSize) {
                headers.error = kAdResponseTooLong;
                return headers;
            }
            line[length++] = c;
            continue;
        }
        // The '\n' was not stored; cutLineEnd takes off the '\r' before it, so the empty line that
        // ends the headers compares as empty.
        line[length] = '\0';
        length = 0;
        cutLineEnd(line);
        if (line[0] == '\0') break;
        if (startsWithIgnoringCase(line, kLocation)) {
            headers.error = parseLocation(line + sizeof kLocation - 1, headers.host, headers.path);
            headers.redirected = headers.error == 0;
            // The first "Location:" line decides, whether it could be parsed or not; later headers
            // are not looked at.
            return headers;
        }
    }
    return headers;
}

// Negative, so that they can't be mistaken for a byte count; 0 means that nothing arrived.
constexpr int64_t kReceiveCancelled = -1;
constexpr int64_t kReceiveTooLarge = -2;
constexpr int64_t kReceiveNotStored = -3;

// Receives the whole response into the request's open file: the count, or
// one of the failures above.
int64_t receiveResponse(ZYNAdRequest* request) {
    uint64_t received = 0;
    char chunk[kAdChunkSize];
    for (;;) {
        // Checked before each wait and each read, so a steady stream of data can't hold off a
        // cancellation.
        if (request->status != kAdRunning) return kReceiveCancelled;
        const int32_t ready = PollSocketReadable(request->socket, kReadyWaitMs);
        if (ready == 0) continue;
        if (ready < 0) break;
        const int32_t count = ReceiveSocket(request->socket, chunk, sizeof chunk);
        if (count < 0 && LastSocketError() == SocketError::Interrupted) continue;
        // sendAdRequest asks for "Connection: Close", so the end of the connection is what marks
        // the end of the response.
        if (count <= 0) break;
        received += uint64_t(count);
        // Tested before the write, so the file never grows beyond 16777216 bytes.
        if (received > kLargestResponse) return kReceiveTooLarge;
        if (!FileStreamWrite(request->file, chunk, size_t(count))) return kReceiveNotStored;
    }
    return int64_t(received);
}

int32_t download(ZYNAdRequest* request) {
    // Stays empty if the path can't be read; it serves as the result when no temporary file can be
    // used.
    char install[kAdTextSize] = {};
    KernelGetPath(install, sizeof install);
    // Each round makes its own temporary file, and each way out of a round deletes it, moves it or
    // hands it on.
    for (int32_t redirects = 0;; ++redirects) {
        char cacheFolder[kAdTextSize], temporaryFolder[kAdTextSize];
        std::string temporary;
        if (!adCacheFolder(cacheFolder) || !adTemporaryFolder(temporaryFolder) || !CreateFolder(cacheFolder) ||
            !CreateFolder(temporaryFolder) || !CreateUniqueFile(temporaryFolder, "ad", &temporary) ||
            !copyAdText(request->temporaryFile, temporary.c_str())) {
            // The name is set when the file was made but its path did not fit the request.
            if (!temporary.empty()) DeleteFile(temporary.c_str());
            copyAdText(request->result, install);
            return finish(request, kAdNoTemporaryFile);
        }

        // Tested in each round, so the target of a redirect can come from the cache too. Only
        // addresses with ".gif" in the path are looked up.
        if ((request->flags & kAdUseCache) && std::strstr(request->data, ".gif") &&
            ZYNUseCachedAd(request, request->temporaryFile)) {
            // ZYNUseCachedAd has already made the cached path the result, so the empty temporary
            // file is not needed.
            if (request->flags & kAdKeepInCache)
                DeleteFile(request->temporaryFile);
            else
                copyAdText(request->result, request->temporaryFile);
            return finish(request, kAdDone);
        }

        request->socket = ZYNConnect(request->host);
        if (request->socket == kNoSocket) {
            DeleteFile(request->temporaryFile);
            return finish(request, kAdNoConnection);
        }
        request->file = FileStreamOpen(request->temporaryFile, FileAccess::createWrite);
        if (!request->file) {
            closeSocket(request);
            DeleteFile(request->temporaryFile);
            copyAdText(request->result, install);
            return finish(request, kAdNoTemporaryFile);
        }
        const bool sent = sendAdRequest(request->socket, request->host, request->data, request->userAgent);
        const int64_t received = sent ? receiveResponse(request) : 0;
        closeSocket(request);
        // Must come before the file is opened again for reading, so that everything written is in
        // it.
        FileStreamClose(request->file);
        request->file = nullptr;
        if (received <= 0) {
            DeleteFile(request->temporaryFile);
            // Cancelled: the starter's status stands.
            if (received == kReceiveCancelled) return 0;
            if (received == kReceiveTooLarge) return finish(request, kAdResponseTooLong);
            if (received == kReceiveNotStored) return finish(request, kAdNoTemporaryFile);
            return finish(request, sent ? kAdNothingReceived : kAdNoConnection);
        }

        FileStream* stored = FileStreamOpen(request->temporaryFile, FileAccess::read);
        if (!stored) {
            DeleteFile(request->temporaryFile);
            return finish(request, kAdCannotReopen);
        }
        // Only reads; the stored file keeps its header lines in front of the body.
        const Headers headers = readStoredHeaders(stored);
        FileStreamClose(stored);
        if (headers.error != 0 || headers.redirected) {
            DeleteFile(request->temporaryFile);
            if (headers.error != 0) return finish(request, headers.error);
            // The counter starts at 0, so five redirects are followed and the sixth ends the
            // download.
            if (redirects >= kAdMaxRedirects) return finish(request, kAdTooManyRedirects);
            // The request takes over the new address, so the next round's cache lookup and store
            // use it instead of the first one.
            copyAdText(request->host, headers.host);
            copyAdText(request->data, headers.path);
            continue;
        }

        // With kAdKeepInCache a successful store deletes the temporary file and sets the result to
        // the cache path.
        if (request->flags & kAdUseCache) {
            // A file that can't enter the cache was moved aside; its path is the result.
            if (!ZYNStoreAdInCache(request, request->temporaryFile)) return finish(request, kAdDoneNotCached);
        }
        if (!(request->flags & kAdKeepInCache)) copyAdText(request->result, request->temporaryFile);
        return finish(request, kAdDone);
    }
}

int32_t resolve(ZYNAdRequest* request) {
    char host[kAdTextSize], path[kAdTextSize];
    // Redirects change these copies, so the request keeps the address it was made with.
    copyAdText(host, request->host);
    copyAdText(path, request->data[0] ? request->data : "/");
    bool followed = false;
    for (;;) {
        request->socket = ZYNConnect(host);
        if (request->socket == kNoSocket) return finish(request, kAdNoConnection);
        if (!sendAdRequest(request->socket, host, path, request->userAgent)) {
            closeSocket(request);
            return finish(request, kAdNoConnection);
        }
        bool redirected = false;
        for (;;) {
            char line[kAdLineSize + 1];
            const int32_t length = ZYNRecvLine(request->socket, line, sizeof line);
            // A connection that ends before the empty line counts as no answer, even if some
            // headers came.
            if (length <= 0) {
                closeSocket(request);
                return finish(request, kAdNoConnection);
            }
            cutLineEnd(line);
            if (line[0] == '\0') break;
            if (startsWithIgnoringCase(line, kPrefixHeader)) {
                const char* value = line + sizeof kPrefixHeader - 1;
                while (*value == ' ') ++value;
                // Kept in the request across the redirect, so a prefix from the first reply still
                // applies if the second sends none.
                if (!copyAdText(request->prefix, value)) {
                    closeSocket(request);
                    return finish(request, kAdResponseTooLong);
                }
            } else if (startsWithIgnoringCase(line, kLocation)) {
                // Writes straight into host and path. A second redirect is therefore not connected
                // to, but its address still goes into the result.
                const int32_t error = parseLocation(line + sizeof kLocation - 1, host, path);
                if (error != 0) {
                    closeSocket(request);
                    return finish(request, error);
                }
                redirected = true;
                break;
            }
        }
        closeSocket(request);
        if (redirected && !followed) {
            followed = true;
            continue;
        }
        char address[kAdTextSize];
        // Host "h.x" and path "/a" give "h.x/a", or "p?h.x/a" with the prefix "p".
        const int length = request->prefix[0]
                               ? std::snprintf(address, sizeof address, "%s?%s%s", request->prefix, host, path)
                               : std::snprintf(address, sizeof address, "%s%s", host, path);
        if (length < 0 || size_t(length) >= sizeof address) return finish(request, kAdResponseTooLong);
        copyAdText(request->result, address);
        return finish(request, kAdDone);
    }
}

}  // namespace

extern "C" {

unsigned ZYNGetAdvertisement(void* argument) {
    auto* request = static_cast<ZYNAdRequest*>(argument);
    if (!request) return 0;
    request->started = int64_t(std::time(nullptr));
    const int32_t status = download(request);
    // Must stay the last use of the request: ZYNFreeAdRequest may delete it as soon as this is
    // set. The return value comes from a local for the same reason.
    request->finished = 1;
    return unsigned(status);
}

unsigned ZYNResolveUrl(void* argument) {
    auto* request = static_cast<ZYNAdRequest*>(argument);
    if (!request) return 0;
    const int32_t status = resolve(request);
    request->finished = 1;
    return unsigned(status);
}

ZYNAdRequest* ZYNRequestURLResolution(const char* host, const char* path) {
    auto* request = new ZYNAdRequest{};
    if (!copyAdText(request->host, host) || !copyAdText(request->data, path ? path : "")) {
        delete request;
        return nullptr;
    }
    request->started = int64_t(std::time(nullptr));
    request->thread = BeginThread(kAdThreadStack, ZYNResolveUrl, request);
    // No worker exists in this case, so the request can be deleted without waiting.
    if (!request->thread) {
        delete request;
        return nullptr;
    }
    return request;
}

// Does not cancel the work, so it blocks until the worker ends by itself or notices a status the
// starter changed. A request without a thread is freed at once, since nobody would set finished.
void ZYNFreeAdRequest(ZYNAdRequest* request) {
    if (!request) return;
    if (request->thread)
        while (!request->finished) Sleep(kFinishPollMs);
    delete request;
}

}  // extern "C"
