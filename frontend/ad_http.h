#pragma once
// The small HTTP/1.1 client of the advertisement service: host names through
// a table of ten, connections to port 80, whole sends, and line and chunk
// receives. Every call blocks its (worker) thread.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/sockets.h"

extern "C" {

// The IPv4 address (a << 24 | b << 16 | c << 8 | d) of a name, from the table
// or looked up and then kept while the table has a free entry; 0 when unknown.
uint32_t ZYNResolveHost(const char* name);
// A connection to port 80 of a dotted address or a resolved name, with
// TCP_NODELAY; kNoSocket on any failure.
platform::Socket ZYNConnect(const char* host);
// Sends everything, sleeping 100 ms after a send that took only part; 1, or 0
// on a socket error.
int32_t ZYNSendAll(platform::Socket socket, const char* data, int32_t length);
// Receives byte by byte up to and including a line feed into buffer (size
// bytes with the NUL); the length, 0 when the connection ends first, -1 when
// the line does not fit or on an error.
int32_t ZYNRecvLine(platform::Socket socket, char* buffer, int32_t size);
// 0 when nothing waits; else receives up to 1024 bytes into buffer and
// returns the count, or -1 when the peer closed or on an error.
int32_t ZYNRecvReady(platform::Socket socket, char* buffer);
// Waits until the socket is readable: 1, or -1 when it is unusable.
int32_t ZYNWaitReadable(platform::Socket socket);
// 1 when the socket is readable now, 0 when not, -1 when it is unusable.
int32_t ZYNPollReadable(platform::Socket socket);

}  // extern "C"

constexpr int32_t kAdChunkSize = 1024;
constexpr int32_t kAdLineSize = 1024;
constexpr int32_t kHostTableSize = 10;

struct HostEntry {
    int32_t inUse = 0;
    char name[260] = {};
    uint32_t address = 0;
};

struct AdHttpState {
    // One resolution at a time.
    std::mutex resolveMutex;
    HostEntry hosts[kHostTableSize];
    // The service's port; tests point it at their own server.
    uint16_t port = 80;
    // The address sent as Referer instead of the network's home page when
    // not empty (the creator's ZYNSetReferrer sets it).
    std::mutex refererMutex;
    std::string referer;
};

extern AdHttpState g_AdHttp;

void resetAdHttpState();

// Sends the request for path (or "/" when empty) to host, with the given
// complete User-Agent line or the default one; false when a line can't be
// sent or is too long.
bool sendAdRequest(platform::Socket socket, const char* host, const char* path, const char* userAgentLine);
