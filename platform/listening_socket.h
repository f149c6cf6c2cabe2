#pragma once
// A listening TCP socket on every local address, for programs that wait for
// a peer to connect to them.
#include <cstdint>

#include "platform/sockets.h"

namespace platform {

enum class ListenResult { Listening, NoSocket, BindFailed, ListenFailed };

// A stream socket bound to port on every local address and listening with
// the given backlog. kNoSocket on failure, with the step that failed in
// *result; nothing stays open then. A port another socket listens on is
// refused; one only left in TIME_WAIT by an earlier connection is not.
Socket ListenTcpAnyAddress(uint16_t port, int32_t backlog, ListenResult* result);

}  // namespace platform
