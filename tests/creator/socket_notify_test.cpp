// Notice of the comm link's data, events, and the listening side, on loopback.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "creator/libvariants/socket_notify.h"
#include "frontend/comm_link.h"
#include "platform/events.h"
#include "platform/platform.h"
#include "platform/socket_watch.h"
#include "platform/sockets.h"
#include "tools/test_server/loopback_peer.h"

using namespace platform;
using test_server::LoopbackPeer;

namespace {

// Bounds for waits that should end far sooner; only a fault reaches them.
constexpr DWORD kSignalledBoundMs = 5000;
// How long a notice that must not come is given to show up anyway.
constexpr DWORD kNoNoticeMs = 150;
// recordingProc stores this message only and hands the rest, WM_CLOSE among them, to
// DefWindowProc, so the target window can still be closed in the normal way.
constexpr UINT kTargetMessage = WM_USER + 300;

// Guards notices: with LinkNotices the window procedure appends on uiThread while the test body
// reads on its own thread.
std::mutex noticesMutex;
std::vector<std::pair<WPARAM, LPARAM>> notices;

// Takes noticesMutex itself, and that mutex is not recursive, so a caller must not already hold
// it.
size_t noticeCount() {
    std::lock_guard lock(noticesMutex);
    return notices.size();
}

LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kTargetMessage) return DefWindowProc(window, message, wParam, lParam);
    std::lock_guard lock(noticesMutex);
    notices.emplace_back(wParam, lParam);
    return 0;
}

// "CommNotifier" runs the window procedure under test and "NoticeTarget" runs the recorder. The
// results of RegisterClass are not looked at, so calling this for one test after another does not
// fail on a class that is already there.
void registerClasses() {
    WNDCLASS notifier{};
    notifier.lpfnWndProc = ZYNCommNotifyWindowProc;
    notifier.lpszClassName = "CommNotifier";
    RegisterClass(&notifier);
    WNDCLASS target{};
    target.lpfnWndProc = recordingProc;
    target.lpszClassName = "NoticeTarget";
    RegisterClass(&target);
}

// Counts the entries of /proc/self/fd. The directory walk has a descriptor of its own open and
// counts it too, so the number is only good for comparing two calls, where that extra one cancels
// out.
size_t openDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// The link, the notify targets and the notices are process-wide, so they are reset before a test,
// and the first two again after it, to keep one test's state out of the next.
class Notify : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        resetCommLink();
        resetCreatorNotifyTargets();
        std::lock_guard lock(noticesMutex);
        notices.clear();
    }
    void TearDown() override {
        resetCommLink();
        resetCreatorNotifyTargets();
        test::Reset();
    }
};

// ---- events ----------------------------------------------------------------

struct EventCase {
    const char* name;
    bool initiallySet;
    const char* steps;     // s: set, r: reset, w: wait without waiting
    const char* outcomes;  // per wait: o signalled, t timed out
};

// Runs each script on a fresh event and collects one letter per wait. For "ssww" the two sets
// leave a single signal: the first wait takes it and gives 'o', the second finds nothing and gives
// 't', hence "ot".
TEST(AutoResetEvent, StepsGiveOneWakePerSet) {
    const EventCase cases[] = {
        {"starts clear", false, "w", "t"},
        {"starts set, one wake", true, "ww", "ot"},
        {"a set wakes one wait only", false, "sww", "ot"},
        {"sets do not add up", false, "ssww", "ot"},
        {"reset clears a set", false, "srw", "t"},
        {"reset of a clear event", false, "rw", "t"},
        {"set after a timed-out wait", false, "wsw", "to"},
        {"reset of the initial set", true, "rw", "t"},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        HEVENT event = CreateAutoResetEvent(c.initiallySet);
        ASSERT_NE(event, nullptr);
        std::string got;
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 's') {
                EXPECT_EQ(SetEvent(event), 1);
            } else if (*step == 'r') {
                EXPECT_EQ(ResetEvent(event), 1);
            }
            // A timeout of 0 makes the wait a mere look that still takes the signal. Whatever is
            // not WAIT_OBJECT_0 becomes 't', so WAIT_FAILED would read as a timeout here.
            if (*step == 'w') got += WaitForEvent(event, 0) == WAIT_OBJECT_0 ? 'o' : 't';
        }
        EXPECT_EQ(got, c.outcomes);
        EXPECT_EQ(CloseEvent(event), 1);
    }
}

// The null check has to come before any waiting: with INFINITE, a wait that did not fail at once
// would hang the test.
TEST(AutoResetEvent, NullEventFails) {
    EXPECT_EQ(SetEvent(nullptr), 0);
    EXPECT_EQ(ResetEvent(nullptr), 0);
    EXPECT_EQ(WaitForEvent(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForEvent(nullptr, INFINITE), WAIT_FAILED);
    EXPECT_EQ(CloseEvent(nullptr), 0);
}

// The setter may run before or after the wait begins. Both orders must end in WAIT_OBJECT_0,
// because a set with no waiter stays until a wait takes it. The two timeouts cover the unbounded
// and the bounded wait.
TEST(AutoResetEvent, SetOnAnotherThreadWakesAWaiter) {
    for (DWORD timeout : {INFINITE, kSignalledBoundMs}) {
        HEVENT event = CreateAutoResetEvent(false);
        std::thread setter([event] { SetEvent(event); });
        EXPECT_EQ(WaitForEvent(event, timeout), WAIT_OBJECT_0);
        // Joined before the event is closed, so that the setter cannot still be using it.
        setter.join();
        // The wake took the signal.
        EXPECT_EQ(WaitForEvent(event, 0), WAIT_TIMEOUT);
        CloseEvent(event);
    }
}

TEST(AutoResetEvent, ShortTimeoutExpires) {
    HEVENT event = CreateAutoResetEvent(false);
    EXPECT_EQ(WaitForEvent(event, 10), WAIT_TIMEOUT);
    CloseEvent(event);
}

// ---- the setters and the notice itself -------------------------------------

TEST_F(Notify, SettersStoreOnlyWhileTheLinkIsOpen) {
    HEVENT event = CreateAutoResetEvent(false);
    // A made-up handle: it is only stored and compared, and no message is sent to it.
    const auto window = reinterpret_cast<HWND>(uintptr_t(0x1000));
    // The loop value serves as both the link's open flag and the expected return: 0 means refused
    // with nothing stored, 1 means stored.
    for (int32_t open : {0, 1}) {
        SCOPED_TRACE(open);
        resetCreatorNotifyTargets();
        g_CommLink.open = open;
        EXPECT_EQ(creatorSetNotifyEvent(event), open);
        EXPECT_EQ(creatorSetNotifyMessage(window, 77), open);
        EXPECT_EQ(g_CreatorNotify.event.load(), open ? static_cast<void*>(event) : nullptr);
        EXPECT_EQ(g_CreatorNotify.window.load(), open ? window : nullptr);
        EXPECT_EQ(g_CreatorNotify.message.load(), open ? 77u : 0u);
    }
    // The flag was set by hand with no connection behind it, so it is taken back before the
    // fixture resets the link.
    g_CommLink.open = 0;
    CloseEvent(event);
}

TEST_F(Notify, NoticeReachesTheTargetsThatAreSet) {
    registerClasses();
    HWND target = CreateWindowEx(0, "NoticeTarget", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(target, nullptr);
    HEVENT event = CreateAutoResetEvent(false);
    struct Case {
        bool withEvent, withWindow;
    };
    // The targets are written straight into g_CreatorNotify, past the setters, so this test needs
    // no open link. The four cases show that the event and the window work independently of each
    // other.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "event " << c.withEvent << ", window " << c.withWindow);
        {
            // This lock has its own block because recordingProc takes the same mutex on this same
            // thread during the call below; holding it across that call would lock it twice.
            std::lock_guard lock(noticesMutex);
            notices.clear();
        }
        g_CreatorNotify.event = c.withEvent ? event : nullptr;
        g_CreatorNotify.window = c.withWindow ? target : nullptr;
        // Set in the cases without a window too: a null window alone must be enough to keep the
        // message from being sent.
        g_CreatorNotify.message = kTargetMessage;
        // The watcher's own parameters are not passed on.
        EXPECT_EQ(ZYNCommNotifyWindowProc(nullptr, kCommNotifyMessage, 5, FD_READ), 0);
        // The wait also takes the signal, which leaves the event clear for the next case.
        EXPECT_EQ(WaitForEvent(event, 0), c.withEvent ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
        std::lock_guard lock(noticesMutex);
        // No message loop runs in this test, so finding the notice here shows that the target's
        // procedure ran before the call returned.
        ASSERT_EQ(notices.size(), c.withWindow ? 1u : 0u);
        if (c.withWindow) {
            EXPECT_EQ(notices[0], (std::pair<WPARAM, LPARAM>{0, 0}));
        }
    }
    CloseEvent(event);
}

// ---- notices of the link's socket, through a window on its own thread ------

class LinkNotices : public Notify {
protected:
    // The order matters. The peer must listen before HALVCommInitialize connects to it, the
    // setters store nothing until the link is open, and the notifier window has to be made after
    // that too, since one made earlier watches nothing.
    void SetUp() override {
        Notify::SetUp();
        ASSERT_TRUE(peer.listen());
        g_CommPort = peer.port();
        ASSERT_EQ(HALVCommInitialize(), 1);
        ASSERT_TRUE(peer.accept(int32_t(kSignalledBoundMs)));
        event = CreateAutoResetEvent(false);
        ASSERT_EQ(creatorSetNotifyEvent(event), 1);
        registerClasses();

        std::promise<std::pair<HWND, HWND>> made;
        auto windows = made.get_future();
        // A window's messages are handled on the thread that made it, so both windows are made on
        // the thread that runs the loop, and their handles travel back through the promise.
        uiThread = std::thread([&made] {
            HWND target = CreateWindowEx(0, "NoticeTarget", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
            // Set before the notifier exists: the socket can take data from the start, so the
            // first notice may come as soon as the notifier watches it, and it must find its
            // target.
            creatorSetNotifyMessage(target, kTargetMessage);
            HWND notifier = CreateWindowEx(0, "CommNotifier", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
            made.set_value({target, notifier});
            // The loop needs no WM_QUIT. Dispatching the posted WM_CLOSE destroys the target,
            // IsWindow then gives false, and the thread ends without another GetMessage.
            MSG message;
            while (IsWindow(target) && GetMessage(&message, nullptr, 0, 0)) DispatchMessage(&message);
        });
        std::tie(target, notifier) = windows.get();
    }

    // The thread is not joinable when an ASSERT in SetUp returned before starting it; there are no
    // windows to close then.
    void TearDown() override {
        if (uiThread.joinable()) {
            // Sent, not posted: the call returns after the notifier has handled the close, so the
            // watch has ended before the target goes away.
            SendMessage(notifier, WM_CLOSE, 0, 0);
            // Posted, so that the thread's wait for messages ends with it.
            PostMessage(target, WM_CLOSE, 0, 0);
            uiThread.join();
        }
        // Closed after the join, because notices handled on uiThread set this event.
        CloseEvent(event);
        Notify::TearDown();
    }

    // Takes the signal, so one call answers for one notice. Tests read noticeCount() right
    // afterwards, which needs the window's notice to be recorded by the time the event is set.
    bool noticed() { return WaitForEvent(event, kSignalledBoundMs) == WAIT_OBJECT_0; }
    // Waits the full kNoNoticeMs when it succeeds. A notice that does come is used up by the wait.
    bool quiet() { return WaitForEvent(event, kNoNoticeMs) == WAIT_TIMEOUT; }

    // One receive of at most 64 bytes. A count of zero or below gives an empty string, so a
    // failure shows up as missing text in the caller's comparison.
    std::string receiveFromLink() {
        char buffer[64];
        const int32_t count = HALVCommGetBuffer(buffer, sizeof buffer);
        return std::string(buffer, size_t(count > 0 ? count : 0));
    }

    LoopbackPeer peer;
    HEVENT event = nullptr;
    HWND target = nullptr;
    HWND notifier = nullptr;
    std::thread uiThread;
};

TEST_F(LinkNotices, OneNoticePerArrivalUntilTheLinkReceives) {
    // The socket can take data from the start.
    ASSERT_TRUE(noticed());
    EXPECT_EQ(noticeCount(), 1u);
    EXPECT_TRUE(quiet());

    // The count goes from 1, the notice for being writable, to 2 with "ab", and stays at 2 when
    // "cd" follows, because nothing has been received in between.
    ASSERT_TRUE(peer.send("ab", 2));
    ASSERT_TRUE(noticed());
    EXPECT_EQ(noticeCount(), 2u);
    // More data before the link has received: no second notice.
    ASSERT_TRUE(peer.send("cd", 2));
    EXPECT_TRUE(quiet());
    EXPECT_EQ(noticeCount(), 2u);

    // The receive re-arms the notice; what is still unread brings one at once.
    std::string got = receiveFromLink();
    // A receive may return only part of the four bytes. The rest must then bring a fresh notice,
    // and a second receive completes "abcd".
    if (got.size() < 4) {
        ASSERT_TRUE(noticed());
        got += receiveFromLink();
    }
    EXPECT_EQ(got, "abcd");
    // Takes a signal that the re-arming may have left behind, whether there is one or not, so that
    // the next noticed() stands for "e".
    WaitForEvent(event, 0);
    ASSERT_TRUE(peer.send("e", 1));
    ASSERT_TRUE(noticed());
    EXPECT_EQ(receiveFromLink(), "e");

    // Locked only now: noticed() waits for work on uiThread that needs this mutex, and
    // noticeCount() takes it as well.
    std::lock_guard lock(noticesMutex);
    for (const auto& [wParam, lParam] : notices) {
        EXPECT_EQ(wParam, 0u);
        EXPECT_EQ(lParam, 0);
    }
}

TEST_F(LinkNotices, BlockedSendBringsOneWriteNoticeWhenThereIsRoomAgain) {
    ASSERT_TRUE(noticed());
    const std::vector<uint8_t> block(64 * 1024, 'x');
    size_t sent = 0;
    // The peer reads nothing yet, so the buffers on both sides fill until a send is refused. A
    // send may take only part of the block, so the total is built from the returned counts.
    for (;;) {
        const int32_t count = SendSocket(g_CommLink.socket, block.data(), int32_t(block.size()));
        if (count < 0) break;
        sent += size_t(count);
    }
    // The loop ends on any negative count; this makes sure that it was a full buffer and not a
    // broken connection.
    ASSERT_EQ(LastSocketError(), SocketError::WouldBlock);
    EXPECT_TRUE(quiet());
    // Reading everything that was sent frees the room that the write notice reports. With the
    // notice from the start, that makes two.
    ASSERT_TRUE(peer.waitForBytes(sent, int32_t(kSignalledBoundMs)));
    ASSERT_TRUE(noticed());
    EXPECT_EQ(noticeCount(), 2u);
    EXPECT_TRUE(quiet());
}

TEST_F(LinkNotices, NoNoticeAfterTheWindowIsDestroyed) {
    ASSERT_TRUE(noticed());
    EXPECT_EQ(test::WatchedSocketCount(), 1);
    // Because the message is sent, the window is already destroyed and its watch gone when the
    // next lines look.
    SendMessage(notifier, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(notifier));
    EXPECT_EQ(test::WatchedSocketCount(), 0);
    ASSERT_TRUE(peer.send("late", 4));
    EXPECT_TRUE(quiet());
    // Still only the notice for being writable, which came before the window was closed.
    EXPECT_EQ(noticeCount(), 1u);
}

TEST_F(Notify, WindowMadeBeforeTheLinkOpensWatchesNothing) {
    registerClasses();
    HWND notifier = CreateWindowEx(0, "CommNotifier", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(notifier, nullptr);
    EXPECT_EQ(test::WatchedSocketCount(), 0);
    DestroyWindow(notifier);
}

// ---- the listening side ----------------------------------------------------

class Listening : public Notify {
protected:
    void TearDown() override {
        for (Socket socket : held) CloseSocket(socket);
        Notify::TearDown();
    }
    // Hands the socket back so that a call can be wrapped in it. TearDown closes what is held even
    // when an ASSERT leaves the test early.
    Socket hold(Socket socket) {
        held.push_back(socket);
        return socket;
    }
    std::vector<Socket> held;
};

TEST_F(Listening, FreePortSkipsATakenOneAndAccepts) {
    Socket probe = kNoSocket;
    // Opened only to learn whether the second port can be had, then closed again so that the
    // search below can take it.
    if (ZYNListenOnPort(kFirstListenPort + 1, &probe) != 1) GTEST_SKIP() << "another program holds the second port";
    CloseSocket(probe);
    Socket first = kNoSocket;
    // Taken by someone else works as well as taken by us.
    if (ZYNListenOnPort(kFirstListenPort, &first) == 1) hold(first);

    // A value that cannot be a port, so that an output left unwritten would show.
    int32_t port = -5;
    Socket listener = kNoSocket;
    ASSERT_EQ(ZYNListenOnFreePort(&port, &listener), 1);
    hold(listener);
    // With the first port taken, the search must move on by exactly one and report the port it
    // really bound.
    EXPECT_EQ(port, kFirstListenPort + 1);

    // Bound to every local address, not only loopback.
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    EXPECT_EQ(address.sin_addr.s_addr, htonl(INADDR_ANY));
    EXPECT_EQ(ntohs(address.sin_port), port);

    ConnectResult result;
    // Connecting before the accept works on a single thread, because the system completes the
    // connection in the listener's queue.
    const Socket client = hold(ConnectTcp("127.0.0.1", uint16_t(port), &result));
    ASSERT_NE(client, kNoSocket);
    Socket accepted = kNoSocket;
    ASSERT_EQ(ZYNAcceptConnection(listener, &accepted), 1);
    hold(accepted);
    const auto boxes = test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Accepted a connection");
    EXPECT_EQ(boxes[0].caption, "Halvren Game");
    EXPECT_EQ(boxes[0].flags, MB_OK);

    // Shows that the accepted socket is the other end of this client and that it is usable after
    // the message box.
    ASSERT_EQ(SendSocket(client, "hello", 5), 5);
    char buffer[5];
    EXPECT_EQ(ZYNRecvAll(accepted, buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
}

TEST_F(Listening, ListenOnPortRefusals) {
    Socket taken = kNoSocket;
    // Port 0 lets the system choose a free port; getsockname then tells which one it was.
    ASSERT_EQ(ZYNListenOnPort(0, &taken), 1);
    hold(taken);
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ASSERT_EQ(getsockname(taken, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const int32_t takenPort = ntohs(address.sin_port);

    struct Case {
        const char* name;
        int32_t port;
        bool withOutput;
        int32_t expected;
    };
    // The ports are 32 bits wide here. Cut to 16 bits, 65536 would become 0, which means any free
    // port, and -1 would become 65535, so both must be refused before such a cut.
    const Case cases[] = {
        {"port already listened on", takenPort, true, -3},
        {"negative port", -1, true, -3},
        {"port past 65535", 65536, true, -3},
        {"no output", 0, false, -1},
    };
    // A refused call may already have created its socket; an unchanged count proves that it was
    // closed again.
    const size_t before = openDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker: on failure the output must keep it. ZYNListenOnFreePort differs, as it sets
        // its outputs to 0.
        Socket socket = 1234;
        EXPECT_EQ(ZYNListenOnPort(c.port, c.withOutput ? &socket : nullptr), c.expected);
        EXPECT_EQ(socket, 1234);
        EXPECT_EQ(openDescriptors(), before);
    }
}

TEST_F(Listening, EveryPortTakenGivesMinusOneAndLeavesNothingOpen) {
    // Both ends of the range are included, hence the + 1.
    const int32_t portCount = kLastListenPort - kFirstListenPort + 1;
    rlimit limits{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limits), 0);
    const rlimit saved = limits;
    // One descriptor for each port held at the same time, with 256 to spare for what the process
    // has open besides.
    const rlim_t wanted = rlim_t(portCount) + 256;
    if (limits.rlim_cur < wanted) {
        // A process may raise its soft limit up to the hard one, so only a hard limit that is too
        // low forces a skip.
        if (limits.rlim_max != RLIM_INFINITY && limits.rlim_max < wanted)
            GTEST_SKIP() << "the descriptor limit is below " << wanted;
        limits.rlim_cur = wanted;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limits), 0);
    }
    for (int32_t port = kFirstListenPort; port <= kLastListenPort; ++port) {
        Socket socket = kNoSocket;
        // A port that fails is held by another program: still taken.
        if (ZYNListenOnPort(port, &socket) == 1) hold(socket);
    }
    // Counted after the ports are taken, so only descriptors left behind by the failed search
    // would make a difference.
    const size_t before = openDescriptors();
    int32_t port = 77;
    Socket socket = 77;
    EXPECT_EQ(ZYNListenOnFreePort(&port, &socket), -1);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(socket, 0);
    EXPECT_EQ(openDescriptors(), before);

    // The exchange empties the member before closing, so TearDown does not close these sockets a
    // second time. The loop variable hides the member of the same name, hence this->.
    for (Socket held : std::exchange(this->held, {})) CloseSocket(held);
    setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(Listening, AcceptRefusals) {
    Socket socket = 55;
    EXPECT_EQ(ZYNAcceptConnection(kNoSocket, &socket), 0);
    EXPECT_EQ(socket, 55);
    Socket listener = kNoSocket;
    ASSERT_EQ(ZYNListenOnPort(0, &listener), 1);
    hold(listener);
    // No client ever connects, so the missing output must be refused before waiting; an accept
    // that waited first would hang here.
    EXPECT_EQ(ZYNAcceptConnection(listener, nullptr), 0);
    EXPECT_TRUE(test::MessageBoxes().empty());
}

// ---- whole-buffer receives and the readiness check --------------------------

// A connected pair on loopback: `client` writes, `server` reads.
class Connected : public Notify {
protected:
    void SetUp() override {
        Notify::SetUp();
        connect();
    }
    void TearDown() override {
        disconnect();
        Notify::TearDown();
    }
    // An ASSERT in here leaves only this function. The Fill test therefore wraps its call in
    // ASSERT_NO_FATAL_FAILURE, so as not to go on with half a pair.
    void connect() {
        uint16_t port = 0;
        listener = ListenTcpLoopback(0, &port);
        ASSERT_NE(listener, kNoSocket);
        ConnectResult result;
        client = ConnectTcp("127.0.0.1", port, &result);
        ASSERT_NE(client, kNoSocket);
        server = AcceptSocket(listener, int32_t(kSignalledBoundMs));
        ASSERT_NE(server, kNoSocket);
    }
    void disconnect() {
        // Each socket becomes kNoSocket as it is closed, so a disconnect() after closeClient() or
        // after an earlier disconnect() never closes a descriptor twice.
        for (Socket* socket : {&server, &client, &listener}) CloseSocket(std::exchange(*socket, kNoSocket));
    }
    // Expects a single send to take the whole text, which suits the few bytes these tests write.
    void send(const std::string& text) {
        ASSERT_EQ(SendSocket(client, text.data(), int32_t(text.size())), int32_t(text.size()));
    }
    // The server can still read what was sent before this; after that it sees the end of the
    // stream.
    void closeClient() {
        CloseSocket(client);
        client = kNoSocket;
    }
    Socket listener = kNoSocket, server = kNoSocket, client = kNoSocket;
};

struct FillCase {
    const char* name;
    std::vector<std::string> pieces;
    bool peerCloses;
    int32_t length;
    bool filled;
    // What must still be unread in the socket after a filled receive.
    std::string leftOver;
};

// In "more than asked stays unread", eight bytes are sent and six asked for: the buffer gets
// "abcdef" and "gh" must still be there for the next receive.
const FillCase kFillCases[] = {
    {"one piece", {"abcdef"}, false, 6, true, ""},
    {"three pieces", {"ab", "cd", "ef"}, false, 6, true, ""},
    {"more than asked stays unread", {"abcdefgh"}, false, 6, true, "gh"},
    {"one byte", {"z"}, false, 1, true, ""},
    {"peer closes short", {"abc"}, true, 6, false, ""},
    {"peer closes before anything", {}, true, 4, false, ""},
};

class Fill : public Connected, public ::testing::WithParamInterface<bool> {};

TEST_P(Fill, WholeBufferOrNothing) {
    const bool timed = GetParam();
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case: unread bytes or a closed client would otherwise carry over
        // into the next one.
        disconnect();
        ASSERT_NO_FATAL_FAILURE(connect());
        std::string expected;
        for (const std::string& piece : c.pieces) {
            send(piece);
            expected += piece;
        }
        if (c.peerCloses) closeClient();
        std::vector<char> buffer(size_t(c.length), '\0');
        const int32_t result =
            timed ? ZYNRecvAllTimed(server, buffer.data(), c.length, 5) : ZYNRecvAll(server, buffer.data(), c.length);
        if (!c.filled) {
            // A short stream gives 0, not a partial count: with "abc" sent and six asked for, the
            // three bytes that came are not reported.
            EXPECT_EQ(result, 0);
            continue;
        }
        // The count of the last receive: how the pieces merged is the network's business.
        EXPECT_GT(result, 0);
        // For "ab", "cd", "ef" the result is 2 if the last piece came alone and 6 if all came
        // together, so only the range is checked, and the buffer shows whether the fill was
        // complete.
        EXPECT_LE(result, c.length);
        EXPECT_EQ(std::string(buffer.data(), buffer.size()), expected.substr(0, size_t(c.length)));
        if (!c.leftOver.empty()) {
            char rest[16];
            EXPECT_EQ(ReceiveSocket(server, rest, sizeof rest), int32_t(c.leftOver.size()));
            EXPECT_EQ(std::string(rest, c.leftOver.size()), c.leftOver);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(UntimedAndTimed, Fill, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Timed" : "Untimed"; });

TEST_F(Connected, BadArgumentsReceiveNothing) {
    // Sent first, so that a call which wrongly received something would leave fewer than four
    // bytes for the final check.
    send("abcd");
    char buffer[8];
    struct Case {
        const char* name;
        char* buffer;
        int32_t length;
    };
    for (const Case c : {Case{"null buffer", nullptr, 4}, Case{"zero length", buffer, 0},
                         Case{"negative length", buffer, -1}, Case{"most negative", buffer, INT32_MIN}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZYNRecvAll(server, c.buffer, c.length), 0);
        EXPECT_EQ(ZYNRecvAllTimed(server, c.buffer, c.length, 5), 0);
    }
    // Nothing was taken.
    EXPECT_EQ(ReceiveSocket(server, buffer, sizeof buffer), 4);
}

TEST_F(Connected, TimedReceiveGivesUpWhenTheTimeIsGone) {
    struct Case {
        const char* name;
        std::string sent;
        int32_t seconds;
    };
    // With no time to wait, what is there is taken and the rest is not waited for.
    for (const Case& c : {Case{"nothing there", "", 0}, Case{"part there", "ab", 0}, Case{"negative time", "ab", -3}}) {
        SCOPED_TRACE(c.name);
        // The cases share one connection. If the "ab" of the second case were left unread, the
        // third would find "abab", fill its four bytes and not return 0.
        if (!c.sent.empty()) send(c.sent);
        char buffer[4];
        EXPECT_EQ(ZYNRecvAllTimed(server, buffer, sizeof buffer, c.seconds), 0);
    }
}

TEST_F(Connected, TimedReceiveTakesWhatIsThereWithNoTimeToWait) {
    send("abcd");
    char buffer[4];
    EXPECT_EQ(ZYNRecvAllTimed(server, buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
}

TEST_F(Connected, IsReadableOnlyLooks) {
    // Returns 0 at once instead of waiting for data, which is why the later checks first poll
    // until the bytes or the close have arrived.
    EXPECT_EQ(ZYNIsReadable(server), 0);
    send("xyz");
    // Asking twice takes nothing away.
    ASSERT_TRUE(PollSocketReadable(server, int32_t(kSignalledBoundMs)) == 1);
    EXPECT_EQ(ZYNIsReadable(server), 1);
    EXPECT_EQ(ZYNIsReadable(server), 1);
    char buffer[8];
    EXPECT_EQ(ReceiveSocket(server, buffer, sizeof buffer), 3);
    EXPECT_EQ(ZYNIsReadable(server), 0);
    closeClient();
    ASSERT_TRUE(PollSocketReadable(server, int32_t(kSignalledBoundMs)) == 1);
    // A closed peer counts as readable, because a receive would return at once with the end of the
    // stream.
    EXPECT_EQ(ZYNIsReadable(server), 1);
    EXPECT_EQ(ZYNIsReadable(kNoSocket), 0);
}

}  // namespace
