/*
 * Checks when lines for the server go out, wait in the queue or are dropped. The fixture makes a
 * connection whose link never opens, puts recorders in place of the link table's send functions
 * and sets a test clock, so tests read what was sent and move time by hand. Typed lines enter
 * through submitLine, which sends or queues them depending on sendReady; serverReady later sends
 * one queued line, or a keep-alive after 3000 quiet milliseconds. The pacing state, link table and
 * recorders are global, so the order of setup matters.
 */
#include "game/core/send_pacing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/core/server_link.h"
#include "game/core/server_sends.h"
#include "toolkit/widget.h"
#include "tests/game/game_test.h"

namespace {

using gametest::sent;
using gametest::recordString;

constexpr uint32_t kStart = 100000;

// The single bytes that went out on the link.
std::vector<uint8_t> sentBytes;
// Stands in for the link's sendByte. The bytes go to a variable outside the fixture because a
// plain function has no access to the fixture's members.
int32_t recordByte(uint8_t byte) {
    sentBytes.push_back(byte);
    return 1;
}

int roundRedraws = 0;
void countRoundRedraw() { ++roundRedraws; }

class SendPacingTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The port is none: the connection is made, but the link never opens.
        connection = std::make_unique<ServerConnection>();
        // Must come after the connection is made: its constructor fills the table with the real
        // functions and would overwrite the recorders.
        ServerLink.sendString = recordString;
        ServerLink.sendByte = recordByte;
        sentBytes.clear();
        roundRedraws = 0;
        setToolkitTestClock(kStart);
        // Takes the current clock as the time of the last send, so the test clock has to be set
        // first.
        resetSendPacing();
    }
    void TearDown() override {
        connection.reset();
        useRealToolkitClock();
        GameTest::TearDown();
    }

    // Lines typed while the server was busy.
    void queueLines(const std::vector<std::string>& lines) {
        // With the flag at 0 submitLine queues instead of sending. The flag stays 0 afterwards,
        // even for an empty list. A failed ASSERT below leaves this helper but not the calling
        // test.
        g_SendPacing.sendReady = 0;
        for (const std::string& line : lines)
            ASSERT_EQ(g_SendPacing.submitLine(connection.get(), line.c_str()), SendPacing::Submitted::Queued);
    }

    std::unique_ptr<ServerConnection> connection;
};

TEST_F(SendPacingTest, TheConnectionBindsTheTableAndOnlineMeansItExists) {
    // The fixture's connection has already filled the table, so it is emptied first to show that
    // the new connection does the binding.
    resetServerLink();
    ServerConnection bound;
    EXPECT_EQ(ServerLink.setNotifyEvent, _ZYNCommSetNotifyEvent);
    EXPECT_EQ(ServerLink.getBuffer, _ZYNCommGetBuffer);
    EXPECT_EQ(ServerLink.initialize, _ZYNCommInitialize);
    EXPECT_EQ(ServerLink.sendByte, _ZYNCommSendByte);
    EXPECT_EQ(ServerLink.sendString, _ZYNCommSendString);
    EXPECT_EQ(ServerLink.library, nullptr);
    EXPECT_EQ(ServerLink.status, 0);
    // The link never opened: what is sent is lost there, not refused here.
    EXPECT_EQ(ServerLink.sendString("*look\r"), 0);

    // The second connection put the real functions back, so the recorders are installed again.
    ServerLink.sendString = recordString;
    ServerLink.sendByte = recordByte;
    // A null connection means offline and the line is dropped. With a connection the line goes out
    // with a carriage return added.
    sendUnasked(nullptr, "*dropped");
    sendUnasked(&bound, "*look");
    const uint8_t escape[] = {0x1B};
    sendBytes(escape);
    EXPECT_EQ(sent, (std::vector<std::string>{"*look\r"}));
    EXPECT_EQ(sentBytes, (std::vector<uint8_t>{0x1B}));
}

// The server's ready letter, after the last send `elapsed` ms ago.
TEST_F(SendPacingTest, ReadySendsTheOldestQueuedLineOrTheKeepAlive) {
    struct ReadyCase {
        const char* name;
        std::vector<std::string> queued;
        uint32_t elapsed;
        uint8_t effectFlags;
        bool online;
        std::vector<std::string> sends;
        int32_t sendReadyAfter;
        bool stamped;
        std::vector<std::string> queueAfter;
    };
    // A keep-alive leaves sendReady at 1, while a queued line uses it up and sets it to 0.
    // Offline, a due keep-alive still moves the time stamp although nothing goes out, but a queued
    // line is removed without a stamp. Bit 0 holds back both kinds: 0xFE has it clear, 0xFF has it
    // set.
    const std::vector<ReadyCase> cases{
        {"quiet for 2999 ms", {}, 2999, 0, true, {}, 1, false, {}},
        {"quiet for 3000 ms", {}, 3000, 0, true, {"*\r"}, 1, true, {}},
        {"quiet for 3000 ms offline", {}, 3000, 0, false, {}, 1, true, {}},
        {"queued lines go one at a time", {"*look", "\"hello"}, 10, 0, true, {"*look\r"}, 0, true, {"\"hello"}},
        {"other effect bits change nothing", {"*look"}, 10, 0xFE, true, {"*look\r"}, 0, true, {}},
        {"effect bit 0 holds a queued line", {"*look"}, 5000, 1, true, {}, 0, false, {"*look"}},
        {"effect bit 0 holds the keep-alive", {}, 5000, 0xFF, true, {}, 0, false, {}},
        {"a queued line is dropped offline", {"*look"}, 5000, 0, false, {}, 1, false, {}},
    };
    for (const ReadyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarts the quiet time at the current clock, which keeps running from case to case.
        resetSendPacing();
        sent.clear();
        queueLines(c.queued);
        g_SendPacing.sendReady = 0;
        const uint32_t stamp = g_SendPacing.lastSendTime;
        advanceToolkitTestClock(c.elapsed);

        g_SendPacing.serverReady(c.online ? connection.get() : nullptr, c.effectFlags);

        EXPECT_EQ(sent, c.sends);
        EXPECT_EQ(g_SendPacing.sendReady, c.sendReadyAfter);
        EXPECT_EQ(g_SendPacing.lastSendTime, c.stamped ? stamp + c.elapsed : stamp);
        ASSERT_EQ(g_SendPacing.queued(), int16_t(c.queueAfter.size()));
        for (size_t i = 0; i < c.queueAfter.size(); ++i)
            EXPECT_STREQ(g_SendPacing.queuedLine(int16_t(i)), c.queueAfter[i].c_str());
    }
}

TEST_F(SendPacingTest, TheKeepAliveCountsAcrossTheClocksWrap) {
    // The clock wraps 256 ms after this start. At 2999 ms it reads 2743 and at 3000 ms 2744, so
    // the elapsed time is right only as an unsigned 32-bit difference.
    setToolkitTestClock(0xFFFFFF00u);
    resetSendPacing();
    advanceToolkitTestClock(2999);
    g_SendPacing.serverReady(connection.get(), 0);
    EXPECT_TRUE(sent.empty());
    // One more millisecond is enough because the first ready letter sent nothing and left the time
    // stamp alone.
    advanceToolkitTestClock(1);
    g_SendPacing.serverReady(connection.get(), 0);
    EXPECT_EQ(sent, (std::vector<std::string>{"*\r"}));
    EXPECT_EQ(g_SendPacing.lastSendTime, 0xFFFFFF00u + 3000);
}

// Typed lines go at once only while the server is ready; the rest wait, at
// most 15, and each ready letter sends exactly one, oldest first.
TEST_F(SendPacingTest, LinesTypedWhileBusyWaitAndLeaveOneAReadyLetter) {
    // The flag is up after the reset, so this line goes out at once and takes the flag down, which
    // makes the following lines wait.
    EXPECT_EQ(g_SendPacing.submitLine(connection.get(), "*look"), SendPacing::Submitted::Sent);
    EXPECT_EQ(g_SendPacing.sendReady, 0);
    for (int i = 0; i < SendPacing::kQueueLines; ++i)
        ASSERT_EQ(g_SendPacing.submitLine(connection.get(), ("*say " + std::to_string(i)).c_str()),
                  SendPacing::Submitted::Queued);
    EXPECT_EQ(g_SendPacing.submitLine(connection.get(), "*one too many"), SendPacing::Submitted::QueueFull);
    EXPECT_EQ(g_SendPacing.queued(), SendPacing::kQueueLines);

    std::vector<std::string> expected{"*look\r"};
    for (int i = 0; i < SendPacing::kQueueLines; ++i) {
        g_SendPacing.serverBusy();
        g_SendPacing.serverReady(connection.get(), 0);
        expected.push_back("*say " + std::to_string(i) + "\r");
        ASSERT_EQ(sent, expected);
        EXPECT_EQ(g_SendPacing.sendReady, 0);
    }
    EXPECT_EQ(g_SendPacing.queued(), 0);
    // The queue is empty now, so the flag stays up. The clock hasn't moved since the last send, so
    // no keep-alive is due either.
    g_SendPacing.serverReady(connection.get(), 0);
    EXPECT_EQ(g_SendPacing.sendReady, 1);
    EXPECT_EQ(sent, expected) << "no keep-alive right after a queued send";
}

TEST_F(SendPacingTest, OverlongLinesAreCutAndClearingEmptiesTheQueue) {
    const std::string longLine(400, 'a');
    queueLines({longLine, "*look"});
    // One of the kLineBytes bytes is the terminator. The carriage return is added on sending,
    // after the cut, so a cut line still ends properly.
    EXPECT_EQ(std::strlen(g_SendPacing.queuedLine(0)), SendPacing::kLineBytes - 1);
    // An index past the queued lines gives an empty string.
    EXPECT_STREQ(g_SendPacing.queuedLine(5), "");
    g_SendPacing.serverReady(connection.get(), 0);
    EXPECT_EQ(sent, (std::vector<std::string>{std::string(SendPacing::kLineBytes - 1, 'a') + "\r"}));

    // Returns the number of lines dropped: one, since the long line has already left.
    EXPECT_EQ(g_SendPacing.clearQueue(), 1);
    EXPECT_EQ(g_SendPacing.queued(), 0);
    // Takes the direct path, where the same cut must apply.
    g_SendPacing.sendReady = 1;
    EXPECT_EQ(g_SendPacing.submitLine(connection.get(), longLine.c_str()), SendPacing::Submitted::Sent);
    EXPECT_EQ(sent.back(), std::string(SendPacing::kLineBytes - 1, 'a') + "\r");
}

// The round display is redrawn at every change of the flag; the corpse
// search takes the place of a send.
TEST_F(SendPacingTest, HooksSeeTheFlagAndTheCorpseSearch) {
    // Static, so that the lambdas below can use them without a capture; they are cleared because
    // they outlive a single run of the test.
    static std::vector<std::string> searches;
    static bool searching;
    searches.clear();
    searching = false;
    g_SendPacing.hooks.sendReadyChanged = countRoundRedraw;
    // Returning true takes the line over: submitLine reports Sent, yet nothing reaches the link.
    // The hook sees the line without a carriage return.
    g_SendPacing.hooks.startCorpseSearch = [](const char* line) {
        if (!std::strstr(line, "search all")) return false;
        searches.emplace_back(line);
        searching = true;
        return true;
    };
    g_SendPacing.hooks.corpseSearchStep = [] { return searching; };

    EXPECT_EQ(g_SendPacing.submitLine(connection.get(), "*search all"), SendPacing::Submitted::Sent);
    EXPECT_EQ(searches, (std::vector<std::string>{"*search all"}));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(roundRedraws, 1);

    queueLines({"*look"});
    const int redrawsBefore = roundRedraws;
    // Long enough for a keep-alive, so the empty sent list shows that the search step holds back
    // both the queued line and the keep-alive.
    advanceToolkitTestClock(10000);
    g_SendPacing.serverReady(connection.get(), 0);
    EXPECT_EQ(g_SendPacing.sendReady, 1);
    EXPECT_EQ(roundRedraws, redrawsBefore + 1);
    EXPECT_TRUE(sent.empty()) << "the search step replaces the send";
    EXPECT_EQ(g_SendPacing.queued(), 1);

    searching = false;
    g_SendPacing.serverReady(connection.get(), 0);
    EXPECT_EQ(sent, (std::vector<std::string>{"*look\r"}));
    EXPECT_EQ(g_SendPacing.sendReady, 0);
    // The second letter adds two redraws although the flag was 1 before it and 0 after, so the
    // count can't be worked out from the flag's values before and after a call.
    EXPECT_EQ(roundRedraws, redrawsBefore + 3);
}

}  // namespace
