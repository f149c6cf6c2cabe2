// Socket notification and the listening side of the creator's build.
#include "creator/libvariants/socket_notify.h"

#include <algorithm>

#include "frontend/ad_http.h"
#include "frontend/comm_link.h"
#include "platform/events.h"
#include "platform/listening_socket.h"
#include "platform/socket_watch.h"

using namespace platform;

CreatorNotifyTargets g_CreatorNotify;

namespace {

constexpr char kAcceptedText[] = "Accepted a connection";
constexpr char kAcceptedCaption[] = "Halvren Game";

// A receive that found nothing after all, or was cut short by a signal, is
// not the connection failing.
bool worthRetrying() {
    // Reads the error of the receive that has just failed, so no other socket call may come
    // between the two.
    const SocketError error = LastSocketError();
    return error == SocketError::WouldBlock || error == SocketError::Interrupted;
}

// The rest of a buffer from the socket; `wait` blocks until it is readable
// and answers false when it may not wait any longer.
template <typename Wait>
int32_t receiveWhole(Socket socket, void* buffer, int32_t length, Wait wait) {
    // The loop below ends in success only when filled reaches length, so there must be at least
    // one byte to wait for.
    if (!buffer || length <= 0) return 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    int32_t filled = 0;
    for (;;) {
        // Asked again before each receive, retries included, so a socket that would block goes
        // back to waiting and a time limit is checked on each round.
        if (!wait()) return 0;
        const int32_t received = ReceiveSocket(socket, bytes + filled, length - filled);
        // Must stay ahead of the next test, which ends the receive on other errors and on 0, the
        // peer's close. A retry leaves filled as it was, so bytes already received are kept.
        if (received < 0 && worthRetrying()) continue;
        if (received <= 0) return 0;
        filled += received;
        // This is the last piece's size, not the total: 10 bytes arriving as 6 and then 4 give 4.
        // Callers can rely only on its being nonzero.
        if (filled == length) return received;
    }
}

}  // namespace

void resetCreatorNotifyTargets() {
    g_CreatorNotify.event = nullptr;
    g_CreatorNotify.window = nullptr;
    g_CreatorNotify.message = 0;
}

int32_t creatorSetNotifyEvent(void* event) {
    if (!g_CommLink.open) return 0;
    // A null event is stored like any other and turns this notice off, since the window procedure
    // skips a null target.
    g_CreatorNotify.event = event;
    return 1;
}

int32_t creatorSetNotifyMessage(HWND window, uint32_t message) {
    if (!g_CommLink.open) return 0;
    g_CreatorNotify.window = window;
    g_CreatorNotify.message = message;
    return 1;
}

extern "C" {

LRESULT ZYNCommNotifyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // With the link closed the window is still created, but this procedure sets up no
            // watch for it later.
            if (g_CommLink.open) WatchSocket(g_CommLink.socket, window, kCommNotifyMessage);
            return 0;
        case WM_DESTROY:
            UnwatchSocket(g_CommLink.socket);
            return DefWindowProc(window, message, wParam, lParam);
        case kCommNotifyMessage:
            // Each target is loaded once into a local, so the value tested is the value used even
            // when a setter changes it meanwhile.
            if (HWND target = g_CreatorNotify.window.load()) SendMessage(target, g_CreatorNotify.message.load(), 0, 0);
            if (void* event = g_CreatorNotify.event.load()) SetEvent(static_cast<HEVENT>(event));
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

int32_t ZYNListenOnPort(int32_t port, Socket* socket) {
    if (!socket) return -1;
    // Checked before the cast to 16 bits, which would turn 65536 into 0. Port 0 itself passes.
    if (port < 0 || port > 65535) return -3;
    ListenResult result;
    const Socket listener = ListenTcpAnyAddress(uint16_t(port), kListenBacklog, &result);
    switch (result) {
        case ListenResult::Listening:
            *socket = listener;
            return 1;
        case ListenResult::NoSocket:
            return -2;
        case ListenResult::BindFailed:
            return -3;
        case ListenResult::ListenFailed:
            return -1;
    }
    return -1;
}

int32_t ZYNListenOnFreePort(int32_t* port, Socket* socket) {
    if (!port || !socket) return -1;
    *port = 0;
    *socket = 0;
    // Up to 5000 ports are tried. Any failure, whatever its code, just moves on to the next one.
    for (int32_t candidate = kFirstListenPort; candidate <= kLastListenPort; ++candidate) {
        Socket listener = kNoSocket;
        if (ZYNListenOnPort(candidate, &listener) == 1) {
            *port = candidate;
            *socket = listener;
            return 1;
        }
    }
    return -1;
}

int32_t ZYNAcceptConnection(Socket listener, Socket* socket) {
    if (!socket) return 0;
    const Socket accepted = AcceptSocket(listener, -1);
    if (accepted == kNoSocket) return 0;
    // The box is modal: the caller gets its socket only after the user has dismissed it.
    MessageBox(nullptr, kAcceptedText, kAcceptedCaption, MB_OK);
    *socket = accepted;
    return 1;
}

int32_t ZYNRecvAll(Socket socket, void* buffer, int32_t length) {
    return receiveWhole(socket, buffer, length, [socket] { return ZYNWaitReadable(socket) == 1; });
}

int32_t ZYNRecvAllTimed(Socket socket, void* buffer, int32_t length, int32_t seconds) {
    const DWORD start = GetTickCount();
    // Widened first, because 3,000,000 seconds are 3,000,000,000 ms, more than 32 bits signed can
    // hold. Negative seconds count as 0.
    const int64_t allowedMs = int64_t(std::max(seconds, 0)) * 1000;
    return receiveWhole(socket, buffer, length, [&] {
        // The unsigned 32-bit difference stays right when the tick counter wraps: from 0xFFFFFFF0
        // to 0x10 is 32 ms.
        const int64_t left = allowedMs - int64_t(DWORD(GetTickCount() - start));
        if (left < 0) return false;
        // The poll's own bound is an int of milliseconds.
        return PollSocketReadable(socket, int32_t(std::min<int64_t>(left, INT32_MAX))) == 1;
    });
}

int32_t ZYNIsReadable(Socket socket) { return ZYNPollReadable(socket) > 0 ? 1 : 0; }

}  // extern "C"
