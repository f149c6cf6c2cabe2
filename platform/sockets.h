#pragma once
// TCP sockets for the comm link and the test tools. A socket is a plain
// descriptor; kNoSocket (-1) is none, never 0, which is standard input here.
// Sends never raise SIGPIPE: a peer that has gone shows as an error.
#include <cstdint>

namespace platform {

using Socket = int32_t;
constexpr Socket kNoSocket = -1;

enum class SocketError {
    None,
    WouldBlock,   // a non-blocking socket has no room or no data yet
    Interrupted,  // a signal came first; try again
    Other,
};

// Why the calling thread's last failed socket call failed.
SocketError LastSocketError();

enum class ConnectResult { Connected, HostNotFound, Failed };

// A blocking IPv4 stream socket connected to host:port, with TCP_NODELAY set.
// A host that begins with a decimal digit is taken as a dotted address, any
// other is looked up by name ("localhost" is the loopback address even where
// no name service knows it). kNoSocket on failure, with the reason in *result;
// nothing stays open then.
Socket ConnectTcp(const char* host, uint16_t port, ConnectResult* result);
bool SetSocketNonBlocking(Socket socket);

// The count sent (> 0), or -1 with LastSocketError() telling why.
int32_t SendSocket(Socket socket, const void* data, int32_t length);
// The count received (> 0), 0 when the peer closed, or -1 with LastSocketError().
int32_t ReceiveSocket(Socket socket, void* buffer, int32_t length);
// 1 when a receive would not wait (data, the peer's close or an error is
// pending), 0 when the time-out passed first, -1 when the socket is unusable.
// A negative time-out waits without limit.
int32_t PollSocketReadable(Socket socket, int32_t timeoutMs);
void CloseSocket(Socket socket);

// The listening side, for the test tools: a socket listening on 127.0.0.1 at
// port (0 picks a free port); the port it got is stored in *boundPort.
Socket ListenTcpLoopback(uint16_t port, uint16_t* boundPort);
// The next connection on a listening socket, waiting at most timeoutMs
// (negative: no limit); kNoSocket when none came.
Socket AcceptSocket(Socket listener, int32_t timeoutMs);

}  // namespace platform
