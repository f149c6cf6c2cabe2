// Listening sockets over the POSIX socket calls.
#include "platform/listening_socket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

Socket ListenTcpAnyAddress(uint16_t port, int32_t backlog, ListenResult* result) {
    ListenResult ignored;
    // A null result is allowed: the outcome then goes into a local, so the writes below need no
    // check.
    if (!result) result = &ignored;
    // Close-on-exec is set as the socket is made, so a program started from another thread can't
    // inherit it in between.
    const Socket socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0) {
        *result = ListenResult::NoSocket;
        return kNoSocket;
    }
    // Lets a restarted listener take its port back from lingering closed connections.
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Network byte order: port 80 (0x0050) is stored as the bytes 00 50. Port 0 makes the system
    // pick a free port.
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The caller gets only kNoSocket and could not close the descriptor itself.
        close(socket);
        *result = ListenResult::BindFailed;
        return kNoSocket;
    }
    if (listen(socket, backlog) != 0) {
        close(socket);
        *result = ListenResult::ListenFailed;
        return kNoSocket;
    }
    *result = ListenResult::Listening;
    return socket;
}

}  // namespace platform
