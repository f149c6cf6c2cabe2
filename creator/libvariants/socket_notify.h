#pragma once
// The creator's extra socket operations: notice of incoming data on the comm
// link through a window message or an event, a listening socket on the first
// free port of a range, accepting one connection, and receives that fill a
// whole buffer.
#include <atomic>
#include <cstdint>

#include "platform/platform.h"
#include "platform/sockets.h"

// Who hears of the link's data: an event to set and a window to send a
// message to. All zero at start; the setters write them on one thread and
// the notification window reads them on another.
struct CreatorNotifyTargets {
    std::atomic<void*> event{nullptr};
    std::atomic<platform::HWND> window{nullptr};
    std::atomic<uint32_t> message{0};
};

extern CreatorNotifyTargets g_CreatorNotify;

// Puts the three targets back to zero.
void resetCreatorNotifyTargets();

// The creator's notify setters: while the comm link is open they store their
// targets and answer 1; before that they store nothing and answer 0.
int32_t creatorSetNotifyEvent(void* event);
int32_t creatorSetNotifyMessage(platform::HWND window, uint32_t message);

// What the socket watcher posts to a notification window.
constexpr platform::UINT kCommNotifyMessage = platform::WM_USER + 11;

constexpr int32_t kFirstListenPort = 25000;
constexpr int32_t kLastListenPort = 29999;
constexpr int32_t kListenBacklog = 8;

extern "C" {

// Window procedure of a notification window: on creation it has the comm
// link's socket watched for reading and writing; each notice is passed on to
// the notify window (its message, sent and waited for, both parameters 0) and
// then to the notify event. The notice itself answers 0.
platform::LRESULT ZYNCommNotifyWindowProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                          platform::LPARAM lParam);

// Tries ports 25000 to 29999 in rising order; at the first one that listens,
// stores it and its socket and answers 1. -1, with both outputs 0 and no
// socket left open, when none does.
int32_t ZYNListenOnFreePort(int32_t* port, platform::Socket* socket);
// A socket listening on port on every local address with a backlog of 8,
// stored in *socket: 1. -2 when no socket can be made, -3 when the port can't
// be bound (or is no port number), -1 when it can't listen or socket is null;
// nothing stays open on failure.
int32_t ZYNListenOnPort(int32_t port, platform::Socket* socket);
// Waits for one connection, tells the user it came, stores its socket: 1.
// 0 when the accept fails or socket is null.
int32_t ZYNAcceptConnection(platform::Socket listener, platform::Socket* socket);
// Fills the whole buffer from the socket, waiting as long as it takes. The
// count of the last receive (never 0) once it is full; 0 when the peer
// closes first, on an error, or for a null buffer or a length up to 0.
int32_t ZYNRecvAll(platform::Socket socket, void* buffer, int32_t length);
// As ZYNRecvAll, but gives up with 0 once more than `seconds` have passed
// since the start; no single wait outlasts the time left.
int32_t ZYNRecvAllTimed(platform::Socket socket, void* buffer, int32_t length, int32_t seconds);
// 1 when the socket has something to read (data or the peer's close), else
// 0. It only looks: nothing is taken from the socket.
int32_t ZYNIsReadable(platform::Socket socket);

}  // extern "C"
