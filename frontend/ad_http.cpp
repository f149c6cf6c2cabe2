/*
 * Carries the plain HTTP exchange under the advertisement workers: it finds a host, connects,
 * sends the request headers and reads lines or chunks back. ZYNConnect looks names up through a
 * small table in g_AdHttp, so repeated requests to a host need one lookup. sendAdRequest builds
 * each header through sendLine and ZYNSendAll and stops at the first that fails. The table and the
 * referer have a mutex each, since several workers may run at once.
 */
#include "frontend/ad_http.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/ad_request.h"
#include "frontend/registry.h"
#include "platform/host_names.h"
#include "platform/platform.h"

using namespace platform;

AdHttpState g_AdHttp;

namespace {

constexpr DWORD kPartialSendPauseMs = 100;
constexpr char kReferer[] = "http://www.glowmesh.com/";
constexpr char kUnknownVersion[] = "(Unknown)";

// A line that does not fit is not sent at all, instead of going out cut. The extra 64 bytes leave
// room for the fixed text around a value of full field length.
bool sendLine(Socket socket, const char* format, const char* value) {
    char line[kAdTextSize + 64];
    const int length = std::snprintf(line, sizeof line, format, value);
    if (length < 0 || size_t(length) >= sizeof line) return false;
    return ZYNSendAll(socket, line, length) == 1;
}

}  // namespace

bool copyAdText(char (&field)[kAdTextSize], const char* text) {
    if (!text) return false;
    const size_t length = std::strlen(text);
    // At most kAdTextSize - 1 characters fit, with the terminator after them. On failure the field
    // keeps its former text.
    if (length >= kAdTextSize) return false;
    std::memcpy(field, text, length + 1);
    return true;
}

extern "C" {

uint32_t ZYNResolveHost(const char* name) {
    if (!name || !*name) return 0;
    // Held during the lookup too, so a second thread asking for the same name waits and then finds
    // it in the table.
    std::lock_guard lock(g_AdHttp.resolveMutex);
    for (const HostEntry& entry : g_AdHttp.hosts)
        if (entry.inUse && std::strcmp(entry.name, name) == 0) return entry.address;
    uint32_t address = 0;
    // A failed lookup is not remembered, so the next call tries again.
    if (!ResolveHostName(name, &address)) return 0;
    const size_t length = std::strlen(name);
    for (HostEntry& entry : g_AdHttp.hosts) {
        if (entry.inUse) continue;
        // A name too long for an entry, or one that finds the table full, still gets its address;
        // it is just looked up again next time.
        if (length >= sizeof entry.name) break;
        std::memcpy(entry.name, name, length + 1);
        entry.address = address;
        entry.inUse = 1;
        break;
    }
    return address;
}

Socket ZYNConnect(const char* host) {
    if (!host || !*host) return kNoSocket;
    char dotted[16];
    const char* target = host;
    // A host that starts with a digit is taken for a dotted address and skips the lookup.
    if (!std::isdigit(static_cast<unsigned char>(host[0]))) {
        const uint32_t address = ZYNResolveHost(host);
        if (address == 0) return kNoSocket;
        std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", address >> 24, (address >> 16) & 255, (address >> 8) & 255,
                      address & 255);
        target = dotted;
    }
    return ConnectTcp(target, g_AdHttp.port, nullptr);
}

int32_t ZYNSendAll(Socket socket, const char* data, int32_t length) {
    if (!data || length < 0) return 0;
    int32_t sent = 0;
    while (sent < length) {
        const int32_t count = SendSocket(socket, data + sent, length - sent);
        if (count < 0) {
            // Both errors are passing ones, so the same bytes are tried again after a pause; any
            // other error gives up with 0.
            if (LastSocketError() == SocketError::Interrupted || LastSocketError() == SocketError::WouldBlock) {
                Sleep(kPartialSendPauseMs);
                continue;
            }
            return 0;
        }
        sent += count;
        if (sent < length) Sleep(kPartialSendPauseMs);
    }
    return 1;
}

int32_t ZYNRecvLine(Socket socket, char* buffer, int32_t size) {
    if (!buffer || size < 2) return -1;
    int32_t length = 0;
    for (;;) {
        char c;
        // Reads one byte at a time so that nothing after the line end is taken from the socket;
        // the next call starts exactly there.
        const int32_t count = ReceiveSocket(socket, &c, 1);
        if (count == 0) return 0;
        if (count < 0) {
            if (LastSocketError() == SocketError::Interrupted) continue;
            return -1;
        }
        // Keeps one byte for the terminator; a line that would need more is refused, not split.
        if (length + 1 >= size) return -1;
        buffer[length++] = c;
        if (c == '\n') break;
    }
    buffer[length] = '\0';
    return length;
}

int32_t ZYNRecvReady(Socket socket, char* buffer) {
    if (!buffer) return -1;
    const int32_t ready = PollSocketReadable(socket, 0);
    if (ready == 0) return 0;
    if (ready < 0) return -1;
    // The buffer must hold kAdChunkSize bytes. A closed connection reads as 0 bytes and is
    // reported as -1, because 0 already means that nothing has arrived yet.
    const int32_t count = ReceiveSocket(socket, buffer, kAdChunkSize);
    return count > 0 ? count : -1;
}

int32_t ZYNWaitReadable(Socket socket) { return PollSocketReadable(socket, -1) > 0 ? 1 : -1; }

int32_t ZYNPollReadable(Socket socket) { return PollSocketReadable(socket, 0); }

}  // extern "C"

bool sendAdRequest(Socket socket, const char* host, const char* path, const char* userAgentLine) {
    if (!sendLine(socket, "GET %s HTTP/1.1\r\n", path && *path ? path : "/")) return false;
    std::string referer;
    {
        // The referer is copied under the lock, which is released before the slow sending starts.
        std::lock_guard lock(g_AdHttp.refererMutex);
        referer = g_AdHttp.referer.empty() ? kReferer : g_AdHttp.referer;
    }
    if (!sendLine(socket, "Referer: %s\r\n", referer.c_str())) return false;
    if (userAgentLine && *userAgentLine) {
        // Sent as it stands, so the line must bring its own line end. The "%s" keeps percent signs
        // in it from being read as a format.
        if (!sendLine(socket, "%s", userAgentLine)) return false;
    } else {
        char version[kRegistryValueSize];
        if (ZYNGetFrontendVersion(nullptr, version, sizeof version) != 0)
            std::snprintf(version, sizeof version, "%s", kUnknownVersion);
        if (!sendLine(socket, "User-Agent: Glowmesh SIGIL (%s)\r\n", version)) return false;
    }
    if (!sendLine(socket, "Host: %s\r\n", host ? host : "")) return false;
    // The second line end makes the empty line that closes the headers, so this must be sent last.
    return sendLine(socket, "%s", "Connection: Close\r\n\r\n");
}

void resetAdHttpState() {
    std::lock_guard lock(g_AdHttp.resolveMutex);
    for (HostEntry& entry : g_AdHttp.hosts) entry = HostEntry{};
    g_AdHttp.port = 80;
    std::lock_guard refererLock(g_AdHttp.refererMutex);
    g_AdHttp.referer.clear();
}
