#pragma once
// Window messages about a socket's readiness, so that a window's thread
// learns of incoming data without polling the socket itself.
#include <cstdint>

#include "platform/platform.h"
#include "platform/sockets.h"

namespace platform {

// What a readiness message's lParam says.
constexpr LPARAM FD_READ = 1;
constexpr LPARAM FD_WRITE = 2;

// Posts `message` to the window, wParam the socket, lParam FD_READ or FD_WRITE:
// - FD_READ once when data arrives (or the peer closes); the next one only
//   after the socket has been received from again;
// - FD_WRITE once when the socket can take data: at once when it can, and
//   again only after a send that found it full.
// The watch lasts until the window is destroyed, the socket is closed or
// UnwatchSocket; a socket has one watch, a new call replaces it. False for no
// socket or no live window.
bool WatchSocket(Socket socket, HWND window, UINT message);
void UnwatchSocket(Socket socket);

namespace test {

// How many sockets are watched now.
int32_t WatchedSocketCount();

}  // namespace test

}  // namespace platform
