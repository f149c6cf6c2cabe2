// TCP sockets over the POSIX socket calls.
#include "platform/sockets.h"

#include "platform/internal.h"
#include "platform/listening_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// Opens, connects, accepts, reads and writes IPv4 stream sockets, turning errno into a per-thread
// error that successful calls don't reset. Sends and receives also keep the socket watch going: a
// send that finds the socket full re-arms the write notice, and a receive re-arms the read notice.
// Polling and accepting share one wait helper, which restarts after a signal.
thread_local SocketError lastError = SocketError::None;

void noteError(int code) {
    if (code == EAGAIN || code == EWOULDBLOCK || code == EINPROGRESS)
        lastError = SocketError::WouldBlock;
    else if (code == EINTR)
        lastError = SocketError::Interrupted;
    else
        lastError = SocketError::Other;
}

bool resolveHost(const char* host, in_addr* address) {
    // A leading digit rules out a lookup, so a name such as 1host fails here. The cast keeps
    // isdigit defined for negative char values.
    if (std::isdigit(static_cast<unsigned char>(host[0]))) return inet_pton(AF_INET, host, address) == 1;
    addrinfo hints{};
    // Only IPv4 results are asked for, which is what makes the sockaddr_in cast below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found) {
        *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
        return true;
    }
    if (found) freeaddrinfo(found);
    // A minimal system may have no hosts file; the loopback name still means this machine.
    if (std::strcmp(host, "localhost") == 0) {
        address->s_addr = htonl(INADDR_LOOPBACK);
        return true;
    }
    return false;
}

// Waits for one of the events on the socket; 1, 0 on time-out, -1 on error.
int waitFor(Socket socket, short events, int32_t timeoutMs) {
    // poll skips a negative descriptor and would merely time out, so it is turned into an error
    // here.
    if (socket < 0) {
        lastError = SocketError::Other;
        return -1;
    }
    pollfd entry{socket, events, 0};
    int result;
    do {
        result = poll(&entry, 1, timeoutMs < 0 ? -1 : timeoutMs);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        noteError(errno);
        return -1;
    }
    // A hang-up or error counts as ready, so that the caller's next receive reports it; only a
    // descriptor that isn't open fails here.
    if (result > 0 && (entry.revents & POLLNVAL)) {
        lastError = SocketError::Other;
        return -1;
    }
    return result > 0 ? 1 : 0;
}

}  // namespace

SocketError LastSocketError() { return lastError; }

Socket ConnectTcp(const char* host, uint16_t port, ConnectResult* result) {
    ConnectResult ignored;
    if (!result) result = &ignored;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!host || !resolveHost(host, &address.sin_addr)) {
        *result = ConnectResult::HostNotFound;
        return kNoSocket;
    }
    // The protocol by its number: a protocol-name lookup may fail on minimal systems.
    const Socket socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0) {
        noteError(errno);
        *result = ConnectResult::Failed;
        return kNoSocket;
    }
    int failed;
    do {
        failed = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (failed && errno == EINTR);
    if (failed) {
        // Read before close, which may change errno.
        noteError(errno);
        close(socket);
        *result = ConnectResult::Failed;
        return kNoSocket;
    }
    const int on = 1;
    // Small sends go out at once instead of waiting to be joined with later ones; the connection
    // is kept even if this fails.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    *result = ConnectResult::Connected;
    return socket;
}

bool SetSocketNonBlocking(Socket socket) {
    // The flags are read first so that the others survive setting O_NONBLOCK.
    const int flags = fcntl(socket, F_GETFL);
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0) {
        noteError(errno);
        return false;
    }
    return true;
}

int32_t SendSocket(Socket socket, const void* data, int32_t length) {
    if (socket < 0 || length < 0) {
        lastError = SocketError::Other;
        return -1;
    }
    // The system may take only part of the data, so the caller must go on from the count returned.
    const ssize_t sent = send(socket, data, size_t(length), MSG_NOSIGNAL);
    if (sent < 0) {
        noteError(errno);
        // Without this a watched window wouldn't hear when there is room again, as the write
        // notice is posted once per arming.
        if (lastError == SocketError::WouldBlock) socketSendBlocked(socket);
        return -1;
    }
    return int32_t(sent);
}

int32_t ReceiveSocket(Socket socket, void* buffer, int32_t length) {
    if (socket < 0 || length < 0) {
        lastError = SocketError::Other;
        return -1;
    }
    const ssize_t received = recv(socket, buffer, size_t(length), 0);
    // Kept because socketReceived takes a lock and may write to a descriptor, which can change
    // errno.
    const int error = errno;
    // Like the receive, a failed one re-arms the data notice.
    socketReceived(socket);
    if (received < 0) {
        noteError(error);
        return -1;
    }
    return int32_t(received);
}

int32_t PollSocketReadable(Socket socket, int32_t timeoutMs) { return waitFor(socket, POLLIN, timeoutMs); }

void CloseSocket(Socket socket) {
    if (socket < 0) return;
    // Unwatched first: once closed, the number can go to a new socket, which the old watch would
    // then poll.
    socketClosing(socket);
    close(socket);
}

namespace {

// A stream socket listening on the IPv4 address (host order) and port; the
// step that failed in *result, with nothing left open.
Socket listenTcp(uint32_t host, uint16_t port, int32_t backlog, ListenResult* result) {
    const Socket socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0) {
        noteError(errno);
        *result = ListenResult::NoSocket;
        return kNoSocket;
    }
    // Lets a restarted listener take its port back from lingering closed connections.
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(host);
    const bool bound = bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // listen runs only after a successful bind, so errno belongs to the step that is named in the
    // result.
    if (!bound || listen(socket, backlog) != 0) {
        noteError(errno);
        close(socket);
        *result = bound ? ListenResult::ListenFailed : ListenResult::BindFailed;
        return kNoSocket;
    }
    *result = ListenResult::Listening;
    return socket;
}

}  // namespace

Socket ListenTcpLoopback(uint16_t port, uint16_t* boundPort) {
    ListenResult result;
    const Socket socket = listenTcp(INADDR_LOOPBACK, port, 4, &result);
    if (socket == kNoSocket) return kNoSocket;
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // Port 0 leaves the choice to the system, so the port is read back from the socket.
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        noteError(errno);
        close(socket);
        return kNoSocket;
    }
    if (boundPort) *boundPort = ntohs(address.sin_port);
    return socket;
}

Socket ListenTcpAnyAddress(uint16_t port, int32_t backlog, ListenResult* result) {
    ListenResult ignored;
    return listenTcp(INADDR_ANY, port, backlog, result ? result : &ignored);
}

Socket AcceptSocket(Socket listener, int32_t timeoutMs) {
    // A time-out leaves the last error as it was; only a failed wait sets it.
    if (waitFor(listener, POLLIN, timeoutMs) != 1) return kNoSocket;
    Socket accepted;
    do {
        // Close-on-exec isn't inherited from the listener, so it is asked for again.
        accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    } while (accepted < 0 && errno == EINTR);
    if (accepted < 0) {
        noteError(errno);
        return kNoSocket;
    }
    const int on = 1;
    setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return accepted;
}

}  // namespace platform
