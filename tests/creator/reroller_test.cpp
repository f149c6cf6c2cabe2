// The creator's link and exchange: what it sends for each request, how it
// decodes what the server sends however the bytes are split into reads, when
// it sends keep-alives, and the test server's creator answering it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "creator/creator_link.h"
#include "creator/reroll_field.h"
#include "creator/reroller.h"
#include "frontend/comm_link.h"
#include "toolkit/event_mgr.h"
#include "platform/sockets.h"
#include "tests/toolkit/app_fixture.h"
#include "tools/test_server/creator_responder.h"
#include "tools/test_server/loopback_peer.h"
#include "tools/test_server/script.h"

using test_server::CreatorRecord;
using test_server::CreatorResponder;

namespace {

// Bytes written as two hex digits each, blank-separated.
std::vector<uint8_t> hexBytes(const std::string& hex) {
    std::vector<uint8_t> bytes;
    // Steps by three characters, two digits and a blank; the last pair needs no blank after it.
    // "53 0a" is read at 0 and 3 and gives 0x53, 0x0a.
    for (size_t i = 0; i < hex.size(); i += 3) bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The far end as the link table sees it: every send call as it was made
// ("b:52" for a byte, "s:text" for a string), and reads served from queued
// pieces, each piece taken by one read at most.
struct FakeWire {
    std::vector<std::string> calls;
    std::deque<std::vector<uint8_t>> pieces;
    // Counts calls, including those that find nothing, so a test can show that the exchange did
    // not even try to read.
    int32_t reads = 0;
    // When set, every send also goes to this responder, whose answers queue up.
    CreatorResponder* responder = nullptr;
    std::vector<std::string> report;

    // Without a responder the sends are just recorded. With one, its answer is queued as one piece
    // before the send call returns, so the next poll finds it. An empty answer is not queued,
    // since it would cost a read that looks like a silent line.
    void toResponder(const uint8_t* bytes, size_t count) {
        if (!responder) return;
        std::vector<uint8_t> answer;
        responder->take(bytes, count, &answer, &report);
        if (!answer.empty()) pieces.push_back(answer);
    }
};
// The link table holds plain function pointers, which cannot carry an object, so the fakes find
// their wire through this. It must be set before the first send or read and cleared before the
// wire goes.
FakeWire* g_Wire = nullptr;

int32_t fakeSendByte(uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "b:%02x", byte);
    g_Wire->calls.push_back(text);
    g_Wire->toResponder(&byte, 1);
    return 1;
}
// The terminating zero is not part of what is sent, which is why a create request needs a separate
// zero byte after its text.
int32_t fakeSendString(const char* text) {
    g_Wire->calls.push_back(std::string("s:") + text);
    g_Wire->toResponder(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
    return 1;
}
// Serves one piece at most, even when the caller has room for more, so a test decides where the
// reads split. A piece longer than the room keeps its rest for the next call: {1, 2, 3} read with
// length 2 gives 2 bytes, then 1. No pieces means 0.
int32_t fakeGetBuffer(void* buffer, uint32_t length) {
    ++g_Wire->reads;
    if (g_Wire->pieces.empty()) return 0;
    std::vector<uint8_t>& piece = g_Wire->pieces.front();
    uint32_t count = std::min<uint32_t>(length, uint32_t(piece.size()));
    std::memcpy(buffer, piece.data(), count);
    piece.erase(piece.begin(), piece.begin() + count);
    // An emptied piece has to go at once, or the next read would return 0 while more pieces are
    // waiting.
    if (piece.empty()) g_Wire->pieces.pop_front();
    return int32_t(count);
}
// Counts just the calls that pass no event, which is how the link drops its notification.
int32_t g_NotifyCalls = 0;
int32_t fakeSetNotify(void* event) {
    if (!event) ++g_NotifyCalls;
    return 1;
}

// Tests move this by hand, so a 21-second silence takes no real time.
int64_t g_Now = 0;
int64_t testClock() { return g_Now; }

// Binds the creator's link table to the fake wire and its clock to g_Now. The table is a global
// shared with the other tests, so it is emptied again in TearDown.
class Exchange : public ::testing::Test {
protected:
    void SetUp() override {
        g_Wire = &wire;
        g_Now = 1000;
        g_NotifyCalls = 0;
        // Emptied before it is filled, so nothing bound by an earlier test remains in the entries
        // the fakes leave out.
        g_CreatorComm = {};
        g_CreatorComm.sendByte = fakeSendByte;
        g_CreatorComm.sendString = fakeSendString;
        g_CreatorComm.getBuffer = fakeGetBuffer;
        g_CreatorComm.setNotifyEvent = fakeSetNotify;
        reroller.clockSeconds = testClock;
        reroller.pause = nullptr;
    }
    void TearDown() override {
        g_CreatorComm = {};
        g_Wire = nullptr;
    }

    void start() {
        ASSERT_TRUE(reroller.startExchange(&link));
        // Drops the two opening bytes, so that a test sees just what its own actions send.
        wire.calls.clear();
    }
    // Polls until every queued piece has been read (a bound, not a wait).
    void pollAll() {
        // Stops early when the exchange stops polling, which can leave pieces unread. The limit of
        // 100 keeps a broken exchange from hanging the test.
        for (int i = 0; i < 100 && !wire.pieces.empty() && reroller.polling(); ++i) reroller.poll();
    }
    // fieldValue counts from 1 up to kFieldCount, while the fields array itself counts from 0.
    std::vector<uint32_t> fieldValues() const {
        std::vector<uint32_t> values;
        for (int32_t i = 1; i <= Reroller::kFieldCount; ++i) values.push_back(reroller.fieldValue(i));
        return values;
    }

    // Members are destroyed in reverse order, so the exchange goes before the link it points to,
    // and the link before the wire.
    FakeWire wire;
    CreatorLink link;
    Reroller reroller;
};

TEST_F(Exchange, StartAsksForARollThenStatsOnceOnly) {
    ASSERT_TRUE(reroller.startExchange(&link));
    // 0x52 is 'R', the request for a roll, and 0x53 is 'S', the request for its stats. Both go out
    // within startExchange, before any poll.
    EXPECT_EQ(wire.calls, (std::vector<std::string>{"b:52", "b:53"}));
    EXPECT_EQ(reroller.recordValue, kNoRecordYet);
    EXPECT_EQ(reroller.receiveState, CRT_STATE_IDLE);
    EXPECT_TRUE(reroller.polling());
    for (int32_t i = 0; i < Reroller::kFieldCount; ++i) EXPECT_NE(reroller.fields[i], nullptr) << i;

    // A second start while polling changes nothing and sends nothing.
    EXPECT_FALSE(reroller.startExchange(&link));
    EXPECT_EQ(wire.calls.size(), 2u);
}

// A record is 17 bytes: 'S', ten one-byte values, a four-byte value and a two-byte closing value,
// the wide ones lowest byte first. So 01 01 00 00 is 1 + 256 = 257, and ff 01 is 255 + 256 = 511.
struct ReceiveCase {
    const char* name;
    const char* hex;
    std::vector<uint32_t> fields;  // 1 to 12
    // After a whole record this is its closing value. It leaves kNoRecordYet while a record is
    // still coming in: after 53 09 08 it is 9.
    uint32_t recordValue;
    int32_t state;
    bool quit;
};

const std::vector<uint32_t> kOneToTen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// The ten values come in by copy, so kOneToTen stays as it is for the other cases.
std::vector<uint32_t> withWide(std::vector<uint32_t> ten, uint32_t wide, uint32_t closing) {
    ten.push_back(wide);
    ten.push_back(closing);
    return ten;
}

std::vector<ReceiveCase> receiveCases() {
    // Before any record arrives, the twelve fields read as 0.
    const std::vector<uint32_t> none(12, 0);
    // Whether a byte is a command or data depends on the state. Idle, 'S' opens a record, 'Q' ends
    // the exchange and other bytes are skipped; inside a record, 0x51 is a plain 81. The values
    // are unsigned, so ff is 255 and a top byte of 80 gives 0x80000000.
    return {
        {"whole record", "53 01 02 03 04 05 06 07 08 09 0a 01 01 00 00 00 00", withWide(kOneToTen, 257, 0), 0,
         CRT_STATE_IDLE, false},
        {"character exists", "53 01 02 03 04 05 06 07 08 09 0a 00 00 00 00 ff 01", withWide(kOneToTen, 0, 511), 511,
         CRT_STATE_IDLE, false},
        {"closing 255", "53 01 02 03 04 05 06 07 08 09 0a 00 00 00 00 ff 00", withWide(kOneToTen, 0, 255), 255,
         CRT_STATE_IDLE, false},
        {"high bytes", "53 ff 80 03 04 05 06 07 08 09 0a 00 00 00 80 ff ff",
         {255, 128, 3, 4, 5, 6, 7, 8, 9, 10, 0x80000000u, 65535}, 65535, CRT_STATE_IDLE, false},
        {"quit letters inside are data", "53 51 51 51 51 51 51 51 51 51 51 51 51 51 51 51 51",
         withWide(std::vector<uint32_t>(10, 81), 0x51515151u, 0x5151), 0x5151, CRT_STATE_IDLE, false},
        {"junk skipped, then quit", "78 78 51", none, kNoRecordYet, CRT_STATE_IDLE, true},
        {"junk before a record", "00 2a 52 53 01 02 03 04 05 06 07 08 09 0a 01 00 00 00 07 00",
         withWide(kOneToTen, 1, 7), 7, CRT_STATE_IDLE, false},
        {"record cut off waits inside it", "53 09 08", {9, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 9, 8, false},
        {"second record replaces the first",
         "53 01 02 03 04 05 06 07 08 09 0a 01 00 00 00 00 00 53 0b 0c 0d 0e 0f 10 11 12 13 14 02 00 00 00 03 00",
         {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 2, 3}, 3, CRT_STATE_IDLE, false},
        {"record then quit", "53 01 02 03 04 05 06 07 08 09 0a 01 01 00 00 00 00 51",
         withWide(kOneToTen, 257, 0), 0, CRT_STATE_IDLE, true},
        // What follows the server's quit is not read any more.
        {"nothing after quit", "51 53 05", none, kNoRecordYet, CRT_STATE_IDLE, true},
    };
}

TEST_F(Exchange, RecordsDecodeTheSameHoweverTheReadsSplitThem) {
    for (const ReceiveCase& c : receiveCases()) {
        const std::vector<uint8_t> bytes = hexBytes(c.hex);
        // Every single split point, the whole in one read, and a byte a read.
        std::vector<std::vector<std::vector<uint8_t>>> splits;
        // Both ends are included, so the first and last split are the whole text beside an empty
        // piece, which is left out when queueing. A 17-byte record gives 18 such splits, and the
        // byte-by-byte one makes 19.
        for (size_t at = 0; at <= bytes.size(); ++at)
            splits.push_back({{bytes.begin(), bytes.begin() + at}, {bytes.begin() + at, bytes.end()}});
        std::vector<std::vector<uint8_t>> single;
        for (uint8_t b : bytes) single.push_back({b});
        splits.push_back(single);

        for (size_t s = 0; s < splits.size(); ++s) {
            SCOPED_TRACE(std::string(c.name) + ", split " + std::to_string(s));
            // A new exchange for each split, so a half-read record or a quit cannot carry over
            // into the next one.
            Reroller fresh;
            fresh.clockSeconds = testClock;
            fresh.pause = nullptr;
            ASSERT_TRUE(fresh.startExchange(&link));
            // A case that ends with the server's quit can leave bytes unread; they must not reach
            // the next exchange.
            wire.pieces.clear();
            for (const auto& piece : splits[s])
                if (!piece.empty()) wire.pieces.push_back(piece);
            // The longest case is 35 bytes, so 200 polls are ample even at a byte a read.
            for (int i = 0; i < 200 && !wire.pieces.empty() && fresh.polling(); ++i) fresh.poll();

            std::vector<uint32_t> values;
            for (int32_t i = 1; i <= Reroller::kFieldCount; ++i) values.push_back(fresh.fieldValue(i));
            EXPECT_EQ(values, c.fields);
            EXPECT_EQ(fresh.recordValue, c.recordValue);
            EXPECT_EQ(fresh.receiveState, c.state);
            EXPECT_EQ(fresh.polling(), !c.quit);
            // The server's quit also makes the exchange let go of its link, so both signs of the
            // end must agree.
            EXPECT_EQ(fresh.link == nullptr, c.quit);
        }
    }
}

TEST_F(Exchange, StatesOutsideTheRecordFallBackToIdle) {
    start();
    // The cut-off record above stands at state 8 after two of its sixteen bytes. Counting by ones,
    // the record's states run from 6 to 21, so 5 and 22 are the nearest values outside.
    for (int32_t state : {0, 5, 22, 1000, -3}) {
        reroller.receiveState = state;
        // The 'S' is used up in getting back to idle and does not open a record.
        reroller.receiveByte('S');
        EXPECT_EQ(reroller.receiveState, CRT_STATE_IDLE) << state;
    }
}

struct KeepAliveCase {
    const char* name;
    // Each step: seconds after the start, and whether a byte arrives in that poll.
    std::vector<std::pair<int64_t, bool>> polls;
    // One number for each poll, counting from the start and not from the poll before.
    std::vector<int> keepAlivesAfter;  // keep-alives sent so far, after each poll
};

// The count runs from the last byte received or the last keep-alive sent. On a silent link they go
// out at 21, 42 and 63 seconds. A byte at 15 moves the first to 36. After a gap of 500 seconds one
// is sent, and the missed ones are not made up.
TEST_F(Exchange, KeepAlivesFollow21SecondsWithoutTraffic) {
    const std::vector<KeepAliveCase> cases = {
        {"silent link", {{0, false}, {20, false}, {21, false}, {22, false}, {41, false}, {42, false}, {63, false}},
         {0, 0, 1, 1, 1, 2, 3}},
        {"a received byte restarts the count", {{15, true}, {21, false}, {35, false}, {36, false}}, {0, 0, 0, 1}},
        {"a late poll sends one only", {{500, false}, {501, false}}, {1, 1}},
    };
    for (const KeepAliveCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_Now = 1000;
        Reroller fresh;
        fresh.clockSeconds = testClock;
        fresh.pause = nullptr;
        ASSERT_TRUE(fresh.startExchange(&link));
        wire.calls.clear();
        wire.pieces.clear();
        for (size_t i = 0; i < c.polls.size(); ++i) {
            // The clock moves before the byte is queued, so the byte counts as received at this
            // poll's time.
            g_Now = 1000 + c.polls[i].first;
            // 'x' means nothing to an idle exchange and is skipped, yet its arrival still counts
            // as traffic.
            if (c.polls[i].second) wire.pieces.push_back({'x'});
            fresh.poll();
            int keepAlives = int(std::count(wire.calls.begin(), wire.calls.end(), "b:2a"));
            EXPECT_EQ(keepAlives, c.keepAlivesAfter[i]) << "poll " << i << " at " << c.polls[i].first << " s";
        }
        // The totals match only if polling sent nothing apart from keep-alives.
        EXPECT_EQ(wire.calls.size(), size_t(std::count(wire.calls.begin(), wire.calls.end(), "b:2a")));
    }
}

// The start is at 1000, the accept at 1010 and the poll at 1021. The accept was 11 seconds ago,
// but nothing has been received for 21, so the keep-alive is due.
TEST_F(Exchange, SendingDoesNotCountAsTraffic) {
    start();
    g_Now += 10;
    reroller.sendAccept();
    g_Now += 11;
    reroller.poll();
    EXPECT_EQ(wire.calls, (std::vector<std::string>{"b:41", "b:2a"}));
}

struct SendCase {
    const char* name;
    int32_t sexFlag;
    int32_t classCode;
    const char* name_;
    // A pointer to the method lets one table drive the three requests.
    void (Reroller::*send)();
    std::vector<std::string> calls;
};

// A create goes out as three sends: the text, a zero byte to end it, and 'S' to ask for the new
// stats. The text is 'C', then 'F' for sexFlag 1 or 'M' for 0, the class digit, a '0' and the
// name, so class 3 and Arwen give CF30Arwen. The name loses its trailing blanks and is held to 14
// characters.
TEST_F(Exchange, EachRequestSendsItsBytes) {
    const std::vector<SendCase> cases = {
        {"accept", 0, 0, "", &Reroller::sendAccept, {"b:41"}},
        {"quit", 0, 0, "", &Reroller::sendQuit, {"b:51"}},
        {"create, female", 1, 3, "Arwen", &Reroller::sendCreate, {"s:CF30Arwen", "b:00", "b:53"}},
        {"create, male", 0, 6, "Goblin", &Reroller::sendCreate, {"s:CM60Goblin", "b:00", "b:53"}},
        {"trailing blanks go", 0, 2, "Ab   ", &Reroller::sendCreate, {"s:CM20Ab", "b:00", "b:53"}},
        {"14 letters whole", 1, 1, "Abcdefghijklmn", &Reroller::sendCreate, {"s:CF10Abcdefghijklmn", "b:00", "b:53"}},
        {"15th letter left out", 1, 1, "Abcdefghijklmno", &Reroller::sendCreate,
         {"s:CF10Abcdefghijklmn", "b:00", "b:53"}},
        {"blank name", 0, 4, "     ", &Reroller::sendCreate, {"s:CM40", "b:00", "b:53"}},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reroller fresh;
        fresh.clockSeconds = testClock;
        fresh.pause = nullptr;
        ASSERT_TRUE(fresh.startExchange(&link));
        wire.calls.clear();
        fresh.sexFlag = c.sexFlag;
        fresh.classNumber = c.classCode;
        // snprintf ends the name with a zero in every case here; a name field without one has its
        // own test below.
        std::snprintf(fresh.name, sizeof fresh.name, "%s", c.name_);
        (fresh.*c.send)();
        EXPECT_EQ(wire.calls, c.calls);
        // Asking for a roll does not disturb the receiving side, which goes on as it was until the
        // answer arrives.
        EXPECT_EQ(fresh.receiveState, CRT_STATE_IDLE);
        EXPECT_EQ(fresh.recordValue, kNoRecordYet);
    }
}

TEST_F(Exchange, AnUnterminatedNameStillSendsAtMost14Characters) {
    start();
    // With no zero anywhere in the field, the limit of 14 has to stop the copying; a search for
    // the end would run past the field.
    std::memset(reroller.name, 'z', sizeof reroller.name);
    reroller.sendCreate();
    EXPECT_EQ(wire.calls, (std::vector<std::string>{"s:CM00zzzzzzzzzzzzzz", "b:00", "b:53"}));
}

TEST_F(Exchange, AfterTheServersQuitNothingIsSentOrRead) {
    start();
    wire.pieces.push_back({'Q'});
    reroller.poll();
    ASSERT_FALSE(reroller.polling());
    EXPECT_EQ(reroller.link, nullptr);

    // The clock is moved 100 seconds on, so a keep-alive would be due if the exchange were still
    // running. The read count shows that the poll did not touch the line either.
    const int32_t readsBefore = wire.reads;
    g_Now += 100;
    reroller.sendAccept();
    reroller.sendQuit();
    reroller.sendCreate();
    reroller.poll();
    EXPECT_TRUE(wire.calls.empty());
    EXPECT_EQ(wire.reads, readsBefore);
}

// In a running toolkit the exchange polls from the event loop, and the
// server's 'Q' takes it off the work list and ends the application's loop.
class ExchangeInTheLoop : public apptest::AppTest {};

TEST_F(ExchangeInTheLoop, ServersQuitEndsTheApplicationLoop) {
    FakeWire wire;
    g_Wire = &wire;
    g_CreatorComm = {};
    g_CreatorComm.sendByte = fakeSendByte;
    g_CreatorComm.sendString = fakeSendString;
    g_CreatorComm.getBuffer = fakeGetBuffer;
    // Declared outside the inner block, so the link outlives the exchange that uses it.
    CreatorLink link;
    {
        // The block destroys the exchange while the table and the wire are still in place; they
        // are cleared after it.
        Reroller reroller;
        reroller.clockSeconds = testClock;
        reroller.pause = nullptr;
        ASSERT_TRUE(reroller.startExchange(&link));
        // Kept aside so that the same work procedure can be looked up again after the quit.
        const GwWorkCallBack* procedure = reroller.pollCallback;
        EXPECT_TRUE(theEventMgr()->HasWorkProc(procedure));

        wire.pieces.push_back(hexBytes("53 01 02 03 04 05 06 07 08 09 0a 01 01 00 00 00 00"));
        // The answer is the number of passes made. Five out of five means that a record, unlike a
        // quit, leaves the loop running.
        EXPECT_EQ(runApplicationPasses(5), 5);
        EXPECT_EQ(reroller.fieldValue(11), 257u);
        EXPECT_TRUE(reroller.polling());

        wire.pieces.push_back({'Q'});
        // Fewer than the 50 passes allowed means that the loop ended by itself.
        EXPECT_LT(runApplicationPasses(50), 50);
        EXPECT_FALSE(reroller.polling());
        EXPECT_FALSE(theEventMgr()->HasWorkProc(procedure));
    }
    g_CreatorComm = {};
    g_Wire = nullptr;
}

// Values are held unsigned and shown as signed 32-bit numbers, so the sign turns at 2147483648,
// which shows as -2147483648. That is also the longest text, 11 characters and the zero.
TEST(RerollFieldText, ValuesShowSigned) {
    const std::vector<std::pair<uint32_t, const char*>> cases = {
        {0, "0"}, {257, "257"}, {2147483647u, "2147483647"}, {2147483648u, "-2147483648"}, {0xFFFFFFFFu, "-1"},
    };
    for (const auto& [value, text] : cases) {
        char shown[RerollField::kTextSize];
        RerollField::formatValue(value, shown);
        EXPECT_STREQ(shown, text) << value;
    }
}

// A status other than 0 marks that an event was set. The close then passes a null event to the
// table once; with status 0 it makes no such call.
TEST_F(Exchange, LinkCloseDropsTheNotifyEventOnlyWhenMarked) {
    g_CreatorComm.status = 0;
    link.close();
    EXPECT_EQ(g_NotifyCalls, 0);
    g_CreatorComm.status = 1;
    link.close();
    EXPECT_EQ(g_NotifyCalls, 1);
    g_CreatorComm.status = 0;
}

// A refused read must not use up anything: the three bytes are still there afterwards and come as
// two and then one.
TEST_F(Exchange, LinkReadsRefuseBadArguments) {
    wire.pieces.push_back({1, 2, 3});
    uint8_t buffer[4];
    EXPECT_EQ(link.read(nullptr, 4), 0);
    EXPECT_EQ(link.read(buffer, 0), 0);
    EXPECT_EQ(link.read(buffer, -5), 0);
    EXPECT_EQ(link.read(buffer, 2), 2);
    EXPECT_EQ(link.read(buffer, 4), 1);
}

// The test server's creator, driven by the real exchange through the fake wire.
TEST_F(Exchange, TheTestServersCreatorAnswersTheExchange) {
    CreatorResponder responder(test_server::kExistingCharacter, 21);
    // Same seed and same closing value, so the twin draws the same records in the same order. It
    // stays in step as long as it is asked once for each record the responder sends.
    CreatorResponder twin(test_server::kExistingCharacter, 21);
    wire.responder = &responder;
    ASSERT_TRUE(reroller.startExchange(&link));  // 'R', 'S': one record queued
    pollAll();

    const CreatorRecord first = twin.nextRecord();
    // Puts the record into the order of the fields: the ten small values are fields 1 to 10, the
    // wide one is 11 and the closing one 12.
    std::vector<uint32_t> expected(first.values, first.values + 10);
    expected.push_back(first.wide);
    expected.push_back(first.closing);
    EXPECT_EQ(fieldValues(), expected);
    EXPECT_EQ(reroller.recordValue, test_server::kExistingCharacter);

    reroller.sexFlag = 1;
    reroller.classNumber = 3;
    std::snprintf(reroller.name, sizeof reroller.name, "Arwen");
    reroller.sendCreate();
    pollAll();
    // The create's 'S' drew the second record, so the twin is moved on by one as well.
    const CreatorRecord second = twin.nextRecord();
    EXPECT_EQ(reroller.fieldValue(1), second.values[0]);
    EXPECT_EQ(reroller.fieldValue(11), second.wide);
    // The opening 'R' and 'S' produced a record but no line here; the numbering of rolls starts
    // with the first create.
    EXPECT_EQ(wire.report, (std::vector<std::string>{"roll 1: female, class 3, Arwen"}));
    // A reroll is one more roll; the accept names the character kept, once.
    reroller.sendCreate();
    pollAll();
    reroller.sendAccept();
    pollAll();
    EXPECT_EQ(wire.report, (std::vector<std::string>{"roll 1: female, class 3, Arwen", "roll 2: female, class 3, Arwen",
                                                     "kept: female, class 3, Arwen (roll 2)"}));
    // The responder answers the accept with 'Q', and reading that ends the exchange, so both sides
    // are finished.
    EXPECT_TRUE(responder.finished());
    EXPECT_FALSE(reroller.polling());
}

TEST(CreatorResponderBytes, RecordsAndEndings) {
    CreatorRecord record;
    for (int i = 0; i < 10; ++i) record.values[i] = uint8_t(i + 1);
    // Four different bytes make the order visible: 0x04030201 goes out as 01 02 03 04, and 0x01FF
    // as ff 01.
    record.wide = 0x04030201;
    record.closing = 0x01FF;
    EXPECT_EQ(test_server::creatorRecordBytes(record),
              hexBytes("53 01 02 03 04 05 06 07 08 09 0a 01 02 03 04 ff 01"));

    struct Case {
        const char* name;
        // Texts with a zero inside are given with their length, because a plain literal would end
        // at the zero. CM60Goblin is 10 characters, and with the zero and the 'S' it makes 12.
        std::string clientBytes;
        size_t records;
        bool endsWithQuit;
        std::vector<std::string> report;
    };
    const std::vector<Case> cases = {
        {"roll and stats", "RS", 1, false, {}},
        {"keep-alives need no answer", "***", 0, false, {}},
        {"accept ends it", "RSA", 1, true, {"kept: no character, none was rolled"}},
        {"quit ends it, later bytes ignored", "QSS", 0, true, {"quit: no character kept"}},
        {"create then stats", std::string("CM60Goblin\0S", 12), 1, false, {"roll 1: male, class 6, Goblin"}},
        {"create cut to its limit",
         "CF1" + std::string(40, 'x') + std::string(1, '\0'),
         0,
         false,
         {"roll 1: female, class 1, " + std::string(CreatorResponder::kMaxCreateText - 3, 'x')}},
        {"a 'Q' inside a name is text", std::string("CF30QQ\0", 7), 0, false, {"roll 1: female, class 3, QQ"}},
        {"rerolls, then the accept keeps the last",
         std::string("CF30Tess\0SCF30Tess\0SA", 21),
         2,
         true,
         {"roll 1: female, class 3, Tess", "roll 2: female, class 3, Tess", "kept: female, class 3, Tess (roll 2)"}},
        {"rolls, then quit keeps none",
         std::string("CM20Bran\0SQ", 11),
         1,
         true,
         {"roll 1: male, class 2, Bran", "quit: no character kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreatorResponder responder(0, 5);
        std::vector<uint8_t> answer;
        std::vector<std::string> report;
        // Split byte by byte: the responder keeps its place across takes.
        for (char b : c.clientBytes) {
            uint8_t byte = uint8_t(b);
            responder.take(&byte, 1, &answer, &report);
        }
        // Each record takes 17 bytes and the closing 'Q' one more, so two rerolls and an accept
        // come to 35.
        EXPECT_EQ(answer.size(), c.records * 17 + (c.endsWithQuit ? 1 : 0));
        if (c.endsWithQuit) {
            EXPECT_EQ(answer.back(), 'Q');
        }
        for (size_t r = 0; r < c.records; ++r) {
            EXPECT_EQ(answer[r * 17], 'S');
            // The closing value sits in the last two of the 17 bytes, at offsets 15 and 16.
            EXPECT_EQ(answer[r * 17 + 15], 0);  // closing value 0: no character yet
            EXPECT_EQ(answer[r * 17 + 16], 0);
        }
        EXPECT_EQ(responder.finished(), c.endsWithQuit);
        EXPECT_EQ(report, c.report);
    }
}

// A client that has sent everything already and then leaves.
class SentClient : public test_server::ScriptLink {
public:
    explicit SentClient(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Joins the separate sends into one run of bytes, so a test need not know how the script
    // divides its answer.
    void send(const std::vector<uint8_t>& b) override { sent.insert(sent.end(), b.begin(), b.end()); }
    const std::vector<uint8_t>& received() const override { return bytes_; }
    // Nothing follows the bytes given at the start, so a script that asks for more finds the
    // client gone instead of waiting.
    bool receiveMore() override { return false; }
    // Sleeping returns at once and the time stands at 0, so playing a script takes no real time.
    void sleep(uint64_t) override {}
    uint64_t milliseconds() const override { return 0; }
    void close() override {}
    std::vector<uint8_t> sent;

private:
    std::vector<uint8_t> bytes_;
};

TEST(CreatorScriptStep, ParsesAndPlays) {
    struct Case {
        const char* script;
        bool parses;
        uint16_t closing;
    };
    // The creator step takes no word or "existing", and any other word is an error. It also has to
    // be the last step and may not stand inside a repeat, since it answers the client until the
    // exchange ends.
    for (const Case& c : std::vector<Case>{{"creator\n", true, 0},
                                           {"creator existing\n", true, test_server::kExistingCharacter},
                                           {"creator new\n", false, 0},
                                           {"creator\nready\n", false, 0},
                                           {"repeat 2\ncreator\nend\n", false, 0}}) {
        SCOPED_TRACE(c.script);
        std::vector<test_server::ScriptStep> steps;
        std::string error;
        ASSERT_EQ(test_server::parseScript(c.script, &steps, &error), c.parses) << error;
        if (!c.parses) continue;
        SentClient client({'R', 'S', 'A'});
        test_server::playScript(steps, client);
        // 'R' and 'S' bring one record of 17 bytes and 'A' brings the 'Q', which makes 18.
        ASSERT_EQ(client.sent.size(), 18u);
        EXPECT_EQ(client.sent[0], 'S');
        // Puts the closing value together from its low byte at 15 and high byte at 16; the shift
        // binds before the '|'.
        EXPECT_EQ(client.sent[15] | client.sent[16] << 8, c.closing);
        EXPECT_EQ(client.sent[17], 'Q');
    }
}

TEST(CreatorScriptStep, DemoScriptStartsWithAnExistingCharacter) {
    std::ifstream file(CREATOR_DEMO_SCRIPT);
    ASSERT_TRUE(file) << CREATOR_DEMO_SCRIPT;
    std::stringstream text;
    text << file.rdbuf();
    std::vector<test_server::ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(test_server::parseScript(text.str(), &steps, &error)) << error;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().kind, test_server::ScriptStep::Kind::Creator);
    // For a creator step the amount is the closing value, and one other than 0 means that the
    // character exists.
    EXPECT_NE(steps.back().amount, 0u);
}

// The link on a real socket: the table bound to the program's own comm
// entries, bytes reaching the peer as sent, and reads of what it sends back.
TEST(CreatorLinkSocket, TalksToThePeer) {
    test_server::LoopbackPeer peer;
    ASSERT_TRUE(peer.listen());
    // The comm entries connect to this port, so it has to be set before the link is opened.
    g_CommPort = peer.port();
    g_CreatorComm = {};
    // A leftover value, to show that open sets the status back to 0.
    g_CreatorComm.status = 9;
    // Made with new because the test ends the link through destroy(1) and not by leaving a scope.
    CreatorLink* link = new CreatorLink;
    EXPECT_EQ(link->open(0, 2400), link);
    EXPECT_EQ(g_CreatorComm.status, 0);
    EXPECT_EQ(g_CreatorComm.library, nullptr);
    ASSERT_TRUE(peer.accept(5000));

    link->sendString("CF30Arwen");
    link->sendByte(0);
    link->sendByte('S');
    // Nine characters, the zero and the 'S' make 11. The wait is needed because the bytes travel
    // over a real socket and may come in pieces.
    ASSERT_TRUE(peer.waitForBytes(11, 5000));
    EXPECT_EQ(peer.received(), std::vector<uint8_t>({'C', 'F', '3', '0', 'A', 'r', 'w', 'e', 'n', 0, 'S'}));

    ASSERT_TRUE(peer.send(std::vector<uint8_t>{'S', 1, 2}));
    // A read with nothing there answers 0 at once, so the test first waits until the socket has
    // data.
    ASSERT_EQ(platform::PollSocketReadable(g_CommLink.socket, 5000), 1);
    uint8_t buffer[Reroller::kReadSize];
    int32_t got = 0;
    // The three bytes may arrive in pieces; each read takes what is there.
    for (int i = 0; i < 100 && got < 3; ++i) {
        // Each read continues behind the bytes already there and asks just for the room left.
        int32_t n = link->read(buffer + got, Reroller::kReadSize - got);
        got += n;
        // Waits again only when a read came back empty before the three bytes were complete;
        // otherwise it would wait for data that is not coming.
        if (got < 3 && n == 0) {
            ASSERT_EQ(platform::PollSocketReadable(g_CommLink.socket, 5000), 1);
        }
    }
    EXPECT_EQ(got, 3);
    EXPECT_EQ(buffer[0], 'S');
    link->destroy(1);
    // The socket belongs to the global comm link, so it is reset separately from the creator's
    // link for the tests that follow.
    resetCommLink();
    g_CreatorComm = {};
}

TEST(CreatorLinkSocket, NoServerMeansSilentSendsAndEmptyReads) {
    uint16_t port = 0;
    {
        // Listening for a moment yields a real port number, and leaving the block closes it, so a
        // connection to it finds nobody.
        test_server::LoopbackPeer gone;
        ASSERT_TRUE(gone.listen());
        port = gone.port();
    }
    g_CommPort = port;
    g_CreatorComm = {};
    CreatorLink link;
    link.open(0, 2400);
    // With no connection the two sends must simply return, and the read must answer 0 as on a
    // quiet line, so the exchange needs no special path for a missing server.
    link.sendByte('R');
    link.sendString("CM10Abc");
    uint8_t buffer[8];
    EXPECT_EQ(link.read(buffer, sizeof buffer), 0);
    resetCommLink();
    g_CreatorComm = {};
}

}  // namespace
