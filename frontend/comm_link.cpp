// The comm link over one TCP socket to the relay on "localhost".
#include "frontend/comm_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/kernel_globals.h"
#include "frontend/kernel_services.h"

using namespace platform;

CommLinkState g_CommLink;
// Read at each connection attempt, so a change affects the next connection and not the open one.
int32_t g_CommPort = kDefaultCommPort;

namespace {

constexpr int32_t kNotOffered = -11;
constexpr int32_t kNullArgument = -9;
constexpr int32_t kMaxSend = 1023;
constexpr size_t kMaxHeldTitle = 1000;
constexpr DWORD kBlockedRetryMs = 10;
constexpr char kHost[] = "localhost";
const char kVersion[] = "5.75";

bool validPort(int32_t port) { return port >= 1 && port <= 65535; }

// The socket is full: tell the player through the title, once per send.
void showOutputBlocked(std::string& heldTitle, bool& titleChanged) {
    if (titleChanged) return;
    // The title is cut to 1000 characters: with the 17 of the suffix and the NUL it needs at most
    // 1018 of the 1032 bytes below.
    heldTitle = GetWindowText(g_MainWindow).substr(0, kMaxHeldTitle);
    char title[kMaxHeldTitle + 32];
    std::snprintf(title, sizeof title, "%s - Output Blocked", heldTitle.c_str());
    ZYNSetWindowTitle(title);
    titleChanged = true;
}

// Sends every byte, waiting while the socket is full; 1 when all went out, 0
// on an error (the rest is lost).
int32_t sendAll(const uint8_t* data, int32_t length) {
    std::string heldTitle;
    bool titleChanged = false;
    int32_t result = 1;
    while (length > 0) {
        // A send may take only part, so the rest is offered again; a full socket is retried every
        // 10 ms without limit.
        const int32_t sent = SendSocket(g_CommLink.socket, data, length);
        if (sent > 0) {
            data += sent;
            length -= sent;
            continue;
        }
        const SocketError error = LastSocketError();
        if (error == SocketError::Interrupted) continue;
        if (error == SocketError::WouldBlock) {
            showOutputBlocked(heldTitle, titleChanged);
            Sleep(kBlockedRetryMs);
            continue;
        }
        result = 0;
        break;
    }
    // The old title returns after an error too.
    if (titleChanged) ZYNSetWindowTitle(heldTitle.c_str());
    return result;
}

bool deadlinePassed() {
    // A signed difference keeps the comparison right across the clock's wrap.
    return int32_t(g_CommLink.deadline - g_CommLink.tickCount()) < 0;
}

void restartDeadline() { g_CommLink.deadline = g_CommLink.tickCount() + CommLinkState::kAccumulatorDelayMs; }

int32_t flushAccumulator() {
    // The count is cleared whatever the send returns, so a failed block is lost rather than sent
    // again. HALVCommSendBuffer refuses more than kMaxSend bytes, so the accumulator must not be
    // larger than that.
    HALVCommSendBuffer(g_CommLink.accumulator, g_CommLink.accumulated);
    g_CommLink.accumulated = 0;
    return 0;
}

}  // namespace

extern "C" {

int32_t HALVCommAccumulateBuffer(const void* data, int32_t length) {
    if (!g_CommLink.open) return 0;
    // Length 0 is how a caller pushes out what is held without waiting for the deadline.
    if (length == 0) return flushAccumulator();
    if (length < 0) return g_CommLink.accumulated;
    if (!data) return kNullArgument;

    auto* bytes = static_cast<const uint8_t*>(data);
    // The delay counts from the first byte put into an empty accumulator; adding to a partly
    // filled one doesn't extend it.
    if (g_CommLink.accumulated == 0) restartDeadline();
    while (length > 0) {
        // Data is cut at the accumulator's edge: with 10 bytes of room and 25 coming in, 10
        // complete the block and the rest starts anew. Sending as soon as it is full means room is
        // never 0 here, so each round makes progress.
        const int32_t room = CommLinkState::kAccumulatorSize - g_CommLink.accumulated;
        const int32_t taken = length < room ? length : room;
        std::memcpy(g_CommLink.accumulator + g_CommLink.accumulated, bytes, size_t(taken));
        g_CommLink.accumulated += taken;
        bytes += taken;
        length -= taken;
        if (g_CommLink.accumulated == CommLinkState::kAccumulatorSize) {
            flushAccumulator();
            restartDeadline();
        }
    }
    if (g_CommLink.accumulated == 0) return 0;
    // No timer runs here: the deadline is looked at only during a call that adds data, so the last
    // bytes wait until another call.
    if (!deadlinePassed()) return g_CommLink.accumulated;
    return flushAccumulator();
}

int32_t HALVCommClosePort(void) { return kNotOffered; }
int32_t HALVCommCloseSocket(void) { return kNotOffered; }
int32_t HALVCommDropDTR(void) { return kNotOffered; }

int32_t HALVCommGetBuffer(void* buffer, uint32_t length) {
    if (!g_CommLink.open) return 0;
    if (!buffer && length > 0) return kNullArgument;
    // A length above INT32_MAX would not fit the signed count, so it is capped.
    const int32_t wanted = length > uint32_t(INT32_MAX) ? INT32_MAX : int32_t(length);
    const int32_t received = ReceiveSocket(g_CommLink.socket, buffer, wanted);
    // Nothing waiting, a closed connection and an error all come out as 0.
    return received > 0 ? received : 0;
}

int32_t HALVCommGetByte(void) {
    if (!g_CommLink.open) return 0;
    uint8_t byte = 0;
    if (ReceiveSocket(g_CommLink.socket, &byte, 1) != 1) return -1;
    // The byte is sign-extended: 0x41 gives 65 and 0x80 gives -128.
    return int32_t(int8_t(byte));
}

int32_t HALVCommGetSockName(void) { return kNotOffered; }

int32_t HALVCommInitialize(void) {
    if (g_CommLink.open) return 1;
    if (WSAStartup(0x0202, nullptr) != 0) return 0;
    // Only a real port number opens the link; anything else never connects anywhere.
    if (!validPort(g_CommPort)) return 0;
    ConnectResult result;
    const Socket socket = ConnectTcp(kHost, uint16_t(g_CommPort), &result);
    if (socket == kNoSocket) return 0;
    // Receives then return at once, and a full socket shows up as WouldBlock, which sendAll
    // handles by waiting.
    if (!SetSocketNonBlocking(socket)) {
        CloseSocket(socket);
        return 0;
    }
    g_CommLink.socket = socket;
    g_CommLink.open = 1;
    return 1;
}

int32_t HALVCommOpenPort(void) { return kNotOffered; }
int32_t HALVCommOpenSocket(void) { return kNotOffered; }
int32_t HALVCommRaiseDTR(void) { return kNotOffered; }

int32_t HALVCommReadStatus(void) {
    if (!g_CommLink.open) return 0;
    // The timeout of 0 only takes a look, and a failed poll counts as not readable.
    return PollSocketReadable(g_CommLink.socket, 0) == 1 ? 1 : 0;
}

int32_t HALVCommSendBreak(void) { return kNotOffered; }

int32_t HALVCommSendBuffer(const void* data, int32_t length) {
    // Empty, over-long and negative lengths are refused without sending.
    if (length <= 0 || length > kMaxSend) return 1;
    if (!data) return kNullArgument;
    return sendAll(static_cast<const uint8_t*>(data), length);
}

int32_t HALVCommSendBufferAsynch(const void* data, int32_t length) {
    if (!g_CommLink.open) return 0;
    return HALVCommSendBuffer(data, length);
}

int32_t HALVCommSendByte(uint8_t byte) {
    if (!g_CommLink.open) return 0;
    return HALVCommSendBuffer(&byte, 1);
}

int32_t HALVCommSendString(const char* text) {
    if (!g_CommLink.open) return 0;
    if (!text) return kNullArgument;
    // Anything longer than a send may carry is refused whole, so don't count past it.
    const size_t length = strnlen(text, size_t(kMaxSend) + 1);
    // A longer text was counted as 1024, one over the limit, and is refused here, as is an empty
    // one.
    return HALVCommSendBuffer(text, int32_t(length));
}

int32_t HALVCommShutDown(void) {
    if (!g_CommLink.open) return 0;
    // The link stays marked open: later calls act on no socket and fail.
    CloseSocket(g_CommLink.socket);
    // As open stays set, HALVCommInitialize returns 1 without connecting; a new socket comes only
    // from commReconnect.
    g_CommLink.socket = kNoSocket;
    return 0;
}

int32_t HALVCommStartProtocol(void) { return kNotOffered; }
int32_t HALVCommStopProtocol(void) { return kNotOffered; }

const char* HALVCommVersion(void) { return g_CommLink.open ? kVersion : nullptr; }

int32_t _ZYNCommGetBuffer(void* buffer, uint32_t length) { return HALVCommGetBuffer(buffer, length); }
int32_t _ZYNCommInitialize(void) { return HALVCommInitialize(); }
int32_t _ZYNCommSendByte(uint8_t byte) { return HALVCommSendByte(byte); }
int32_t _ZYNCommSendString(const char* text) { return HALVCommSendString(text); }
int32_t _ZYNCommSetNotifyEvent(void* event) { return HALVCommSetNotifyEvent(event); }

}  // extern "C"

void ZYNCommBindTable(ZYNCommTable& table) {
    table.setNotifyEvent = _ZYNCommSetNotifyEvent;
    table.getBuffer = _ZYNCommGetBuffer;
    table.initialize = _ZYNCommInitialize;
    table.library = nullptr;
    table.sendByte = _ZYNCommSendByte;
    table.sendString = _ZYNCommSendString;
}

platform::Socket commSocketReadBy(int32_t (*getBuffer)(void* buffer, uint32_t length)) {
    // A caller may hold either the table's forwarding function or the one behind it; both read
    // this socket. A function from elsewhere gets kNoSocket.
    const bool ours = getBuffer == _ZYNCommGetBuffer || getBuffer == HALVCommGetBuffer;
    return ours && g_CommLink.open ? g_CommLink.socket : kNoSocket;
}

int32_t commReconnect() {
    if (!validPort(g_CommPort)) return -2;
    ConnectResult result;
    // The new connection is made before the old one is closed, so a failed attempt leaves the old
    // one in place.
    const Socket socket = ConnectTcp(kHost, uint16_t(g_CommPort), &result);
    if (socket == kNoSocket) return result == ConnectResult::HostNotFound ? -3 : -2;
    // The socket it replaces would be unreachable from now on.
    CloseSocket(g_CommLink.socket);
    g_CommLink.socket = socket;
    return 1;
}

bool parsePortArgument(const char* argument, int32_t* port) {
    if (!argument || !port || !std::strstr(argument, "PORT")) return false;
    const char* equals = std::strchr(argument, '=');
    if (!equals) return false;
    // Only the digits right after the sign count: no blanks, no sign.
    int64_t value = 0;
    // "PORT=5000" gives 5000, while "PORT= 80" stops at the blank and gives 0. The result is true
    // in both cases, and validPort refuses the 0 when a connection is tried.
    for (const char* c = equals + 1; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        // Checked after each digit, so the 64-bit value can't overflow; too large a number becomes
        // 0, not a cut-off port.
        if (value > INT32_MAX) {
            value = 0;
            break;
        }
    }
    *port = int32_t(value);
    return true;
}

void resetCommLink() {
    // Closed first, because the assignment below overwrites the handle.
    CloseSocket(g_CommLink.socket);
    g_CommLink = CommLinkState{};
    g_CommPort = kDefaultCommPort;
}
