// The comm link against a real peer on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/comm_link.h"
#include "frontend/kernel_globals.h"
#include "platform/platform.h"
#include "tools/test_server/loopback_peer.h"

using namespace platform;
using test_server::LoopbackPeer;

namespace {

// Doubles as a timeout in milliseconds and as a turn count for loops that sleep 1 ms per turn, so
// those give up after roughly five seconds.
constexpr int32_t kWaitMs = 5000;

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Waits until the link reports something to read (a bound, not a measure).
bool waitUntilReadable() {
    // A closed peer also makes the status 1, so a true result does not prove that bytes have
    // arrived.
    for (int i = 0; i < kWaitMs; ++i) {
        if (HALVCommReadStatus() == 1) return true;
        Sleep(1);
    }
    return false;
}

// Gives each test a reset link and a listening peer, but no connection yet, so a test can look at
// the closed state first. The link state and g_CommPort are global; the reset on both sides keeps
// one test from leaking into the next, and the port must be set before HALVCommInitialize is
// called.
class CommLink : public ::testing::Test {
protected:
    void SetUp() override {
        resetCommLink();
        ASSERT_TRUE(peer.listen());
        g_CommPort = peer.port();
    }
    void TearDown() override { resetCommLink(); }

    // The link connects before the peer accepts, on one thread. That works because a listening TCP
    // socket completes the handshake in its queue. A failed assertion leaves only this helper, not
    // the calling test.
    void connect() {
        ASSERT_EQ(HALVCommInitialize(), 1);
        ASSERT_TRUE(peer.accept(kWaitMs));
    }

    // Sends a marker through the link and returns everything the peer got up
    // to and including it.
    std::string receivedThroughMarker() {
        // TCP keeps the order of bytes, so once the marker shows up at the end, all that the link
        // sent before it has arrived too. The peer's record is cumulative: the text returned
        // starts with the first byte received, not with the last call.
        const std::string marker = "#END#";
        const size_t before = peer.received().size();
        EXPECT_EQ(HALVCommSendString(marker.c_str()), 1);
        peer.waitForBytes(before + marker.size(), kWaitMs);
        // The byte count alone is not enough: if earlier sends were still on their way, they can
        // satisfy the wait before the marker comes. Up to 100 further reads of 50 ms each give it
        // time.
        for (int i = 0; i < 100; ++i) {
            const std::string text(peer.received().begin(), peer.received().end());
            if (text.compare(text.size() - marker.size(), marker.size(), marker) == 0) return text;
            peer.receiveSome(50);
        }
        // Without the marker the caller still gets what did arrive, so its comparison fails and
        // shows the real text.
        return std::string(peer.received().begin(), peer.received().end());
    }

    LoopbackPeer peer;
};

// One row serves both passes: the same call is made on the closed link and again on the connected
// one, and its result is widened to 64 bits for comparison.
struct ExportCase {
    const char* name;
    std::function<int64_t()> call;
    int64_t closed;  // before initialisation
    int64_t open;    // once connected
};

const uint8_t kFive[5] = {'a', 'b', 'c', 'd', 'e'};

// The order of the rows matters. In the open pass the sending rows put S1, S2, B, Z, abcde and
// abcde on the wire, and the test compares that exact stream. A new row that sends something must
// also change the expected text there.
std::vector<ExportCase> exportCases() {
    // Turns the version pointer into a number the table can hold: -100 for null, 1 for the
    // expected text, 0 for a different text.
    auto version = [] { return int64_t(HALVCommVersion() ? std::strcmp(HALVCommVersion(), "5.75") == 0 : -100); };
    return {
        {"HALVCommClosePort", HALVCommClosePort, -11, -11},
        {"HALVCommCloseSocket", HALVCommCloseSocket, -11, -11},
        {"HALVCommDropDTR", HALVCommDropDTR, -11, -11},
        {"HALVCommGetSockName", HALVCommGetSockName, -11, -11},
        {"HALVCommOpenPort", HALVCommOpenPort, -11, -11},
        {"HALVCommOpenSocket", HALVCommOpenSocket, -11, -11},
        {"HALVCommRaiseDTR", HALVCommRaiseDTR, -11, -11},
        {"HALVCommSendBreak", HALVCommSendBreak, -11, -11},
        {"HALVCommStartProtocol", HALVCommStartProtocol, -11, -11},
        {"HALVCommStopProtocol", HALVCommStopProtocol, -11, -11},
        {"HALVCommVersion is \"5.75\" (1) or null (-100)", version, -100, 1},
        {"HALVCommSetNotifyEvent", [] { return HALVCommSetNotifyEvent(nullptr); }, 0, 1},
        {"HALVCommSetNotifyMessage", [] { return HALVCommSetNotifyMessage(nullptr, 0); }, 0, 1},
        {"_ZYNCommSetNotifyEvent", [] { return _ZYNCommSetNotifyEvent(nullptr); }, 0, 1},
        {"HALVCommReadStatus with nothing waiting", HALVCommReadStatus, 0, 0},
        {"HALVCommGetByte with nothing waiting", HALVCommGetByte, 0, -1},
        {"HALVCommGetBuffer with nothing waiting",
         [] {
             uint8_t buffer[8];
             return HALVCommGetBuffer(buffer, sizeof buffer);
         },
         0, 0},
        {"_ZYNCommGetBuffer with nothing waiting",
         [] {
             uint8_t buffer[8];
             return _ZYNCommGetBuffer(buffer, sizeof buffer);
         },
         0, 0},
        {"HALVCommSendString", [] { return HALVCommSendString("S1"); }, 0, 1},
        {"_ZYNCommSendString", [] { return _ZYNCommSendString("S2"); }, 0, 1},
        {"HALVCommSendString of null", [] { return HALVCommSendString(nullptr); }, 0, -9},
        {"HALVCommSendString of an empty text", [] { return HALVCommSendString(""); }, 0, 1},
        {"HALVCommSendByte", [] { return HALVCommSendByte('B'); }, 0, 1},
        {"_ZYNCommSendByte", [] { return _ZYNCommSendByte('Z'); }, 0, 1},
        // The send itself does not test the open flag: with no socket it fails.
        {"HALVCommSendBuffer", [] { return HALVCommSendBuffer(kFive, 5); }, 0, 1},
        {"HALVCommSendBuffer of 0 bytes", [] { return HALVCommSendBuffer(kFive, 0); }, 1, 1},
        {"HALVCommSendBuffer of -5 bytes", [] { return HALVCommSendBuffer(kFive, -5); }, 1, 1},
        {"HALVCommSendBuffer of null", [] { return HALVCommSendBuffer(nullptr, 5); }, -9, -9},
        {"HALVCommSendBufferAsynch", [] { return HALVCommSendBufferAsynch(kFive, 5); }, 0, 1},
        {"HALVCommAccumulateBuffer flush of nothing", [] { return HALVCommAccumulateBuffer(nullptr, 0); }, 0, 0},
    };
}

TEST_F(CommLink, EveryExportAnswersAsSpecifiedBeforeAndAfterInitialisation) {
    // This pass must come before connect(), since initialisation opens the link for the rest of
    // the test. It includes the sending rows, which must not open a connection on their own.
    for (const auto& c : exportCases()) EXPECT_EQ(c.call(), c.closed) << "before initialisation: " << c.name;
    EXPECT_FALSE(peer.connectionWaiting(0)) << "nothing may connect before initialisation";

    connect();
    for (const auto& c : exportCases()) EXPECT_EQ(c.call(), c.open) << "once open: " << c.name;
    // Exactly the accepted sends reached the peer, in order.
    EXPECT_EQ(receivedThroughMarker(), "S1S2BZabcdeabcde#END#");
}

// Both initialise functions act on the same link, so either one answers 1 on an open link without
// dialling again. The 100 ms wait gives a stray second connection time to show up.
TEST_F(CommLink, ASecondInitialisationKeepsTheOneConnection) {
    connect();
    EXPECT_EQ(HALVCommInitialize(), 1);
    EXPECT_EQ(_ZYNCommInitialize(), 1);
    EXPECT_FALSE(peer.connectionWaiting(100));
}

// An overlong send still returns 1, so the result cannot tell a sent text from a dropped one. Only
// the peer's stream shows it: 1023 bytes pass whole, while 1024 bytes are dropped whole rather
// than cut. A negative length also returns 1 and sends nothing.
TEST_F(CommLink, SendsUpTo1023BytesAndRefusesLongerOnes) {
    connect();
    const std::string fits(1023, 'x');
    const std::string tooLong(1024, 'y');
    std::vector<uint8_t> longBuffer(2000, 'z');
    EXPECT_EQ(HALVCommSendString(fits.c_str()), 1);
    EXPECT_EQ(HALVCommSendString(tooLong.c_str()), 1);
    EXPECT_EQ(HALVCommSendBuffer(longBuffer.data(), 1024), 1);
    EXPECT_EQ(HALVCommSendBuffer(longBuffer.data(), INT32_MIN), 1);
    EXPECT_EQ(receivedThroughMarker(), fits + "#END#");
}

TEST_F(CommLink, ReadsBytesSignExtendedAndSeesThePeerClose) {
    connect();
    EXPECT_EQ(HALVCommReadStatus(), 0);
    EXPECT_EQ(HALVCommGetByte(), -1);

    ASSERT_TRUE(peer.send(std::vector<uint8_t>{0x41, 0xC8, 0xFF, 0x00, 0x7F, 0x80}));
    ASSERT_TRUE(waitUntilReadable());
    Sleep(20);  // let the rest of the six bytes arrive too
    // Each byte is read as a signed 8-bit value: 0xC8 is 200, which becomes 200 - 256 = -56, and
    // 0x80 becomes -128. A received 0xFF gives -1, the same answer as nothing waiting, so a caller
    // that must tell them apart has to ask HALVCommReadStatus first.
    const std::vector<int32_t> expected = {65, -56, -1, 0, 127, -128};
    for (const int32_t value : expected) EXPECT_EQ(HALVCommGetByte(), value);
    EXPECT_EQ(HALVCommReadStatus(), 0);

    ASSERT_TRUE(peer.send(bytesOf("0123456789")));
    ASSERT_TRUE(waitUntilReadable());
    std::string got;
    // Smaller than the ten bytes sent, so at least three reads are needed, for example 4, 4 and 2.
    // This shows that a read leaves the remainder for the next one.
    char buffer[4];
    // The ten bytes may arrive in pieces. A count of 0 just means nothing is there yet, so the
    // loop sleeps and tries again instead of stopping.
    for (int i = 0; i < kWaitMs && got.size() < 10; ++i) {
        const int32_t count = HALVCommGetBuffer(buffer, sizeof buffer);
        ASSERT_LE(count, 4);
        if (count > 0)
            got.append(buffer, size_t(count));
        else
            Sleep(1);
    }
    EXPECT_EQ(got, "0123456789");

    peer.closeClient();
    ASSERT_TRUE(waitUntilReadable()) << "the close reads as something waiting";
    // The end of the stream is not used up by reading it: repeated calls keep giving -1 for a byte
    // and 0 for a buffer.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(HALVCommGetByte(), -1);
        EXPECT_EQ(HALVCommGetBuffer(buffer, sizeof buffer), 0);
    }
}

TEST_F(CommLink, ShutDownClosesTheSocketAndLaterCallsFail) {
    connect();
    EXPECT_EQ(HALVCommShutDown(), 0);
    EXPECT_EQ(g_CommLink.socket, kNoSocket);
    // Expects false because no byte ever comes. The wait also lets the peer notice the close,
    // which the next line asks about.
    EXPECT_FALSE(peer.waitForBytes(1, kWaitMs));
    EXPECT_TRUE(peer.clientClosed());

    char buffer[4];
    EXPECT_EQ(HALVCommSendString("late"), 0);
    EXPECT_EQ(HALVCommSendByte('x'), 0);
    // After a shutdown this is -1, the answer of an open link with nothing to read; a link that
    // was never initialised answers 0.
    EXPECT_EQ(HALVCommGetByte(), -1);
    EXPECT_EQ(HALVCommGetBuffer(buffer, sizeof buffer), 0);
    EXPECT_EQ(HALVCommReadStatus(), 0);
    EXPECT_EQ(HALVCommShutDown(), 0);
    // The link stays marked open: no reconnect, the version still answers.
    EXPECT_EQ(HALVCommInitialize(), 1);
    EXPECT_STREQ(HALVCommVersion(), "5.75");
    EXPECT_EQ(HALVCommSetNotifyEvent(nullptr), 1);
    EXPECT_FALSE(peer.connectionWaiting(100));
}

// Each refused port must leave the link closed, or the next HALVCommInitialize would answer 1
// without looking at the port at all. If the peer had port 40000, the list would hold 105536 and
// -25536, and both become 40000 when cut to 16 bits.
TEST_F(CommLink, OnlyARealPortNumberOpensTheLink) {
    // A port taken modulo 65536 would reach the peer: it must not.
    const int32_t ports[] = {0, -1, 65536, int32_t(peer.port()) + 65536, int32_t(peer.port()) - 65536, INT32_MIN};
    for (const int32_t port : ports) {
        g_CommPort = port;
        EXPECT_EQ(HALVCommInitialize(), 0) << "port " << port;
        // A null version is the outward sign that the open flag was not set.
        EXPECT_EQ(HALVCommVersion(), nullptr) << "port " << port;
    }
    EXPECT_FALSE(peer.connectionWaiting(100));
}

TEST_F(CommLink, AFailedConnectLeavesTheLinkClosedToBeTriedAgain) {
    // Closing the listener after noting its port gives a number on which a connection is refused.
    const uint16_t unused = peer.port();
    peer.closeListener();
    g_CommPort = unused;
    EXPECT_EQ(HALVCommInitialize(), 0);
    // 0 is the closed answer; an open link without data would give -1. The failed connect
    // therefore did not mark the link open.
    EXPECT_EQ(HALVCommGetByte(), 0);
    EXPECT_EQ(HALVCommSendString("x"), 0);

    LoopbackPeer later;
    ASSERT_TRUE(later.listen());
    g_CommPort = later.port();
    // No reset comes between the failure and this call: changing the port is enough for a new
    // attempt.
    EXPECT_EQ(HALVCommInitialize(), 1);
    EXPECT_TRUE(later.accept(kWaitMs));
}

TEST_F(CommLink, SendingToAPeerThatHasGoneFailsWithoutASignal) {
    connect();
    peer.closeClient();
    peer.closeListener();
    // The first send may still be taken by the local stack; one of the next
    // ones meets the reset. A SIGPIPE would end this process instead.
    int32_t result = 1;
    // The pauses give the reset time to come back from the other side. 200 turns of 5 ms bound the
    // loop to about one second, and the first failed send ends it.
    for (int i = 0; i < 200 && result == 1; ++i) {
        result = HALVCommSendString("into the void");
        if (result == 1) Sleep(5);
    }
    EXPECT_EQ(result, 0);
}

// The accumulator runs on a clock the test sets.
uint32_t fakeNow = 0;
DWORD fakeClock() { return fakeNow; }

// Starts from a connected link and replaces its tick source, so deadlines depend on fakeNow
// instead of real time. The clock goes in after the base SetUp, which resets the link, and fakeNow
// starts at 1000 whatever an earlier test left in it.
class Accumulator : public CommLink {
protected:
    void SetUp() override {
        CommLink::SetUp();
        connect();
        g_CommLink.tickCount = fakeClock;
        fakeNow = 1000;
    }

    // Gives consecutive byte values that wrap at 256. Runs can be joined: run(10, 0) followed by
    // run(5, 10) equals run(15, 0), which the deadline test uses to check both content and order.
    static std::vector<uint8_t> run(size_t length, uint8_t first) {
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(first + i);
        return bytes;
    }

    // What reached the peer since the last look, up to a marker sent straight
    // past the accumulator.
    std::vector<uint8_t> fresh() {
        // The marker goes out at once while accumulated bytes stay behind, so looking does not
        // flush them. Markers count in seen: a first look that finds only "#END#" returns nothing
        // and sets seen to 5. If 15 bytes follow, the next text is 25 long, and bytes 5 to 19 are
        // returned.
        const std::string all = receivedThroughMarker();
        std::vector<uint8_t> bytes(all.begin() + std::min(seen, all.size()), all.end() - 5);
        seen = all.size();
        return bytes;
    }

    size_t seen = 0;
};

TEST_F(Accumulator, HoldsSmallSendsUntilTheDeadlinePasses) {
    const auto ten = run(10, 0);
    const auto five = run(5, 10);
    // The result is the number of bytes still held back, here all ten.
    EXPECT_EQ(HALVCommAccumulateBuffer(ten.data(), 10), 10);
    EXPECT_TRUE(fresh().empty()) << "nothing leaves before the deadline";

    fakeNow += 250;
    // The new bytes join the ten already held and leave together with them, so nothing remains and
    // the result is 0.
    EXPECT_EQ(HALVCommAccumulateBuffer(five.data(), 5), 0);
    EXPECT_EQ(fresh(), run(15, 0));
}

// With 200 ticks elapsed the bytes are still held; with 201 they go. From 0xFFFFFF00 the deadline
// is 0xFFFFFFC8, and 0x150 ticks later the clock reads 0x50: smaller as a plain number, yet past
// the deadline. From 0xFFFFFF80 the deadline itself wraps to 0x48, and a clock of 0xFFFFFF8A is
// still before it. Comparing the raw values would get both wrong.
TEST_F(Accumulator, TheDeadlineIsInclusiveAndSurvivesTheClockWrap) {
    struct Case {
        uint32_t start;
        uint32_t later;  // ticks after the first call
        int32_t result;  // of the second call, one more byte
    };
    const Case cases[] = {
        {1000, 200, 2},
        {1000, 201, 0},
        {0xFFFFFFF0u, 150, 2},
        {0xFFFFFFF0u, 201, 0},
        {0xFFFFFF00u, 200, 2},
        {0xFFFFFF00u, 201, 0},
        // The clock wraps past zero after the deadline, or the deadline wraps before the clock.
        {0xFFFFFF00u, 0x150, 0},
        {0xFFFFFF80u, 10, 2},
    };
    const uint8_t byte = 'q';
    for (const auto& c : cases) {
        fakeNow = c.start;
        EXPECT_EQ(HALVCommAccumulateBuffer(&byte, 1), 1);
        fakeNow = c.start + c.later;
        EXPECT_EQ(HALVCommAccumulateBuffer(&byte, 1), c.result) << c.start << " + " << c.later;
        // Empties the buffer, so the next case starts a deadline of its own.
        EXPECT_EQ(HALVCommAccumulateBuffer(nullptr, 0), 0);
    }
}

// Full segments leave at once and only the remainder is held: 1500 bytes send 2 * 600 = 1200 and
// keep 300. Exactly 600 leaves nothing behind.
TEST_F(Accumulator, SendsFullSegmentsOf600Bytes) {
    struct Case {
        size_t length;
        int32_t result;
        size_t sentAtOnce;
    };
    const Case cases[] = {{599, 599, 0}, {600, 0, 600}, {601, 1, 600}, {1500, 300, 1200}};
    for (const auto& c : cases) {
        // The first value depends on the length (599 starts at 87, 600 at 88), so bytes left over
        // from an earlier case would show up as wrong content.
        const auto bytes = run(c.length, uint8_t(c.length));
        EXPECT_EQ(HALVCommAccumulateBuffer(bytes.data(), int32_t(c.length)), c.result) << c.length;
        EXPECT_EQ(fresh(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.sentAtOnce)) << c.length;
        EXPECT_EQ(HALVCommAccumulateBuffer(nullptr, 0), 0);
        EXPECT_EQ(fresh(), std::vector<uint8_t>(bytes.begin() + c.sentAtOnce, bytes.end())) << "flushed " << c.length;
    }
}

TEST_F(Accumulator, RefusesNegativeLengthsAndNullData) {
    const auto three = run(3, 0);
    EXPECT_EQ(HALVCommAccumulateBuffer(three.data(), 3), 3);
    // A negative length adds nothing and returns the count already held.
    EXPECT_EQ(HALVCommAccumulateBuffer(three.data(), -1), 3);
    EXPECT_EQ(HALVCommAccumulateBuffer(three.data(), INT32_MIN), 3);
    // Null data with a positive length is an error, but the three held bytes survive it. Null with
    // length 0 is the flush request, so the next call sends them.
    EXPECT_EQ(HALVCommAccumulateBuffer(nullptr, 4), -9);
    EXPECT_EQ(HALVCommAccumulateBuffer(nullptr, 0), 0);
    EXPECT_EQ(fresh(), three);
}

// A shut-down link still counts as open, so the accumulator keeps taking bytes although sending
// fails. The final 5, rather than 15, proves that the failed flush dropped the ten.
TEST_F(Accumulator, ASendErrorStillEmptiesTheBuffer) {
    const auto ten = run(10, 0);
    HALVCommShutDown();
    EXPECT_EQ(HALVCommAccumulateBuffer(ten.data(), 10), 10);
    EXPECT_EQ(HALVCommAccumulateBuffer(nullptr, 0), 0);
    EXPECT_EQ(HALVCommAccumulateBuffer(ten.data(), 5), 5);
}

// Needs no peer, so it stands outside the fixture and resets the global link itself. A result of 0
// could also mean that everything was sent, which is why the held count is checked as well.
TEST(CommLinkClosed, TheAccumulatorTakesNothingBeforeInitialisation) {
    resetCommLink();
    const uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(HALVCommAccumulateBuffer(bytes, 3), 0);
    EXPECT_EQ(g_CommLink.accumulated, 0);
}

LRESULT plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// The test thread sends without pause while the peer reads nothing, until the socket buffers are
// full and a send has to wait. The second thread watches for the changed title and only then
// starts reading, which lets the waiting send finish. Without that thread the sender would stay
// stuck.
TEST_F(CommLink, BlockedOutputShowsInTheTitleUntilItGoesOut) {
    test::Reset();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = plainProc;
    windowClass.lpszClassName = "CommTest";
    ASSERT_NE(RegisterClass(&windowClass), 0);
    g_MainWindow = CreateWindowEx(0, "CommTest", "Morrowfen", 0, 0, 0, 64, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(g_MainWindow, nullptr);
    connect();

    // The peer reads nothing until the title says the output is blocked.
    std::atomic<bool> blockSeen{false};
    std::atomic<size_t> totalSent{0};
    std::atomic<bool> senderDone{false};
    // A plain string is enough: the drainer writes it before setting blockSeen, and the test
    // thread reads it only after the join.
    std::string blockedTitle;
    std::thread drainer([&] {
        // 100000 turns of at least 100 microseconds give the block ten seconds or more to appear.
        // After that the thread starts draining anyway, so the sender cannot hang.
        for (int i = 0; i < 20 * kWaitMs && !blockSeen; ++i) {
            const std::string title = GetWindowText(g_MainWindow);
            if (title != "Morrowfen") {
                blockedTitle = title;
                blockSeen = true;
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        // Reads on until the sender has finished and every byte it counted has arrived. A read
        // that times out is no reason to stop unless the link has closed.
        while (!senderDone || peer.received().size() < totalSent) {
            if (!peer.receiveSome(100) && peer.clientClosed()) break;
        }
    });

    // 1023 is the longest send that is carried out. A longer one would return 1 without sending
    // and spoil the byte count.
    std::vector<uint8_t> chunk(1023);
    int32_t failures = 0;
    size_t sent = 0;
    for (size_t round = 0; !blockSeen && round < 100000; ++round) {
        // Each chunk starts 7 higher than the one before, so a lost or swapped chunk breaks the
        // pattern. Byte 1024 of the stream is index 1 of round 1, which is 7 + 1 = 8; the check at
        // the end recomputes this from the position alone.
        for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = uint8_t(round * 7 + i);
        if (HALVCommSendBuffer(chunk.data(), int32_t(chunk.size())) != 1) ++failures;
        sent += chunk.size();
    }
    // The total must be stored before senderDone. The other way round, the drainer could see the
    // sender as done with a total of 0 and stop reading too early.
    totalSent = sent;
    senderDone = true;
    drainer.join();

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(blockedTitle, "Morrowfen - Output Blocked");
    EXPECT_EQ(GetWindowText(g_MainWindow), "Morrowfen") << "the title comes back once the bytes went out";
    ASSERT_EQ(peer.received().size(), sent);
    bool inOrder = true;
    for (size_t k = 0; k < sent && inOrder; ++k) inOrder = peer.received()[k] == uint8_t((k / 1023) * 7 + k % 1023);
    EXPECT_TRUE(inOrder);

    resetCommLink();
    g_MainWindow = nullptr;
    test::Reset();
}

// The new connection is made while the peer still holds the old one; it waits in the listen queue
// until the peer has dropped its first client and accepts again.
TEST_F(CommLink, ReconnectReplacesTheLinkSocket) {
    connect();
    EXPECT_EQ(commReconnect(), 1);
    // No byte was ever sent on the first connection, so this returns false once the old socket is
    // closed.
    EXPECT_FALSE(peer.waitForBytes(1, kWaitMs));
    EXPECT_TRUE(peer.clientClosed()) << "the replaced socket is closed";
    peer.closeClient();
    ASSERT_TRUE(peer.accept(kWaitMs));
    EXPECT_EQ(HALVCommSendString("again"), 1);
    EXPECT_TRUE(peer.waitForBytes(5, kWaitMs));
    EXPECT_EQ(std::string(peer.received().begin(), peer.received().end()), "again");

    peer.closeListener();
    // A refused connection and an unusable port give the same result, -2.
    EXPECT_EQ(commReconnect(), -2);
    g_CommPort = 0;
    EXPECT_EQ(commReconnect(), -2);
}

TEST(CommTable, BindingFillsTheFiveEntriesAndLeavesTheStatusWord) {
    ZYNCommTable table{};
    table.status = -7;
    // Any non-null pointer will do here; it lets the test see that binding clears the field.
    table.library = &table;
    ZYNCommBindTable(table);
    EXPECT_EQ(table.setNotifyEvent, &_ZYNCommSetNotifyEvent);
    EXPECT_EQ(table.getBuffer, &_ZYNCommGetBuffer);
    EXPECT_EQ(table.initialize, &_ZYNCommInitialize);
    EXPECT_EQ(table.sendByte, &_ZYNCommSendByte);
    EXPECT_EQ(table.sendString, &_ZYNCommSendString);
    EXPECT_EQ(table.library, nullptr);
    EXPECT_EQ(table.status, -7);
}

TEST(PortArgument, TakesTheNumberAfterTheFirstEqualsSign) {
    // An argument counts as the option when it holds both an uppercase PORT and an equals sign, in
    // either order. Digits must follow the first equals sign directly: a space, a sign, a letter
    // or a number too large for 32 bits gives port 0. Without the option the port is left alone,
    // which the preset 1234 reveals.
    struct Case {
        const char* argument;
        bool isOption;
        int32_t port;
    };
    const Case cases[] = {
        {"PORT=25042", true, 25042},   {"PORT=4000x", true, 4000}, {"PORT= 25043", true, 0},
        {"PORT=-5", true, 0},          {"PORT=+5", true, 0},       {"PORT=abc", true, 0},
        {"PORT=", true, 0},            {"PORT=2147483647", true, 2147483647},
        {"PORT=99999999999", true, 0}, {"XPORT=7=8", true, 7},     {"=5PORT", true, 5},
        {"PORT", false, 1234},         {"port=1", false, 1234},    {"FRONTEND", false, 1234},
        {nullptr, false, 1234},
    };
    for (const auto& c : cases) {
        int32_t port = 1234;
        EXPECT_EQ(parsePortArgument(c.argument, &port), c.isOption) << (c.argument ? c.argument : "null");
        EXPECT_EQ(port, c.port) << (c.argument ? c.argument : "null");
    }
}

}  // namespace
