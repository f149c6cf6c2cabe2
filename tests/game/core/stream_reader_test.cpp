#include "game/core/protocol/stream_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/core/server_link.h"
#include "platform/platform.h"
#include "platform/sockets.h"
#include "platform/wake_signal.h"
#include "tests/game/server_bytes.h"
#include "tests/support/file_bytes.h"
#include "toolkit/event_mgr.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The link as the reader sees it: bytes that have arrived and not been read
// yet, and what each read asked for.
struct FakeLink {
    Bytes arrived;
    // Of `arrived`, the bytes that have come in so far.
    size_t available = SIZE_MAX;
    size_t readAt = 0;
    std::vector<uint32_t> asked;
    bool closedByPeer = false;

    size_t waiting() const { return std::min(available, arrived.size()) - readAt; }
};
FakeLink fakeLink;

int32_t fakeGetBuffer(void* buffer, uint32_t length) {
    fakeLink.asked.push_back(length);
    const size_t count = std::min<size_t>(length, fakeLink.waiting());
    if (count) std::memcpy(buffer, fakeLink.arrived.data() + fakeLink.readAt, count);
    fakeLink.readAt += count;
    return int32_t(count);
}

// As the socket tells it: readable while bytes wait or once the peer has closed.
int32_t fakeReadStatus() { return fakeLink.waiting() > 0 || fakeLink.closedByPeer ? 1 : 0; }

int linkLostReports = 0;
void countLinkLost() { ++linkLostReports; }

// The interpreter's side: every frame it was handed, in order.
struct RecordingSink : StreamByteSink {
    std::vector<Bytes> frames;
    void interpretBytes(std::span<const uint8_t> payload) override { frames.emplace_back(payload.begin(), payload.end()); }
};

// The same, comparing each frame with the one expected in its place as it
// comes: the split cases hand over many large frames.
struct CheckingSink : StreamByteSink {
    const std::vector<Bytes>* expected = nullptr;
    std::vector<bool> frames;  // whether each one matched
    void interpretBytes(std::span<const uint8_t> payload) override {
        const size_t index = frames.size();
        frames.push_back(index < expected->size() && (*expected)[index].size() == payload.size() &&
                         std::memcmp((*expected)[index].data(), payload.data(), payload.size()) == 0);
    }
};

using serverbytes::frame;

Bytes pattern(size_t length, uint8_t seed) {
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i * 7 + seed);
    return bytes;
}

size_t messageBoxCount() { return platform::test::MessageBoxes().size(); }

// Boxes the reader showed, as "caption: text".
std::vector<std::string> boxesShown;
void recordBox(const char* text, const char* caption) { boxesShown.push_back(std::string(caption) + ": " + text); }

class StreamReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetServerLink();
        resetStreamReader();
        ServerLink.getBuffer = fakeGetBuffer;
        g_StreamReader.readStatus = fakeReadStatus;
        g_StreamReader.linkLost = countLinkLost;
        fakeLink = FakeLink{};
        linkLostReports = 0;
        // Other builds run the same cases at the same time.
        char unique[24];
        std::snprintf(unique, sizeof unique, "%016llx", static_cast<unsigned long long>(std::random_device{}()) << 32 |
                                                            std::random_device{}());
        folder = fs::temp_directory_path() / (std::string("stream_reader_") +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                              unique);
        fs::remove_all(folder);
        fs::create_directories(folder);
        logPath = (folder / "bigpacket.log").string();
        g_StreamReader.bigPacketLogPath = logPath.c_str();
        // The overflow box's quiet time runs on the toolkit's clock.
        setToolkitTestClock(100000);
    }
    void TearDown() override {
        useRealToolkitClock();
        resetStreamReader();
        resetServerLink();
        fs::remove_all(folder);
    }

    // Lets bytes arrive and runs the reader until it has read them all.
    static void arrive(HalvCallBack& reader, const uint8_t* bytes, size_t count) {
        fakeLink.arrived.insert(fakeLink.arrived.end(), bytes, bytes + count);
        while (fakeLink.waiting() > 0) reader.Run();
    }

    fs::path folder;
    std::string logPath;
};

// A piece of the stream, and what the interpreter gets once its last byte
// is in (nothing for a frame of length 0).
struct Segment {
    Bytes wire;
    std::optional<Bytes> delivers;
};

Segment plainFrame(const Bytes& plain) { return {frame(plain), plain}; }

struct ReaderCase {
    const char* name;
    std::vector<Segment> segments;
    bool overflowBox;
    std::string log;
};

std::vector<ReaderCase> readerCases() {
    // Position 256 descrambles like 0 and 300 like 44; a byte equal to the
    // low 8 bits of its position gives 0 - 5 = 251.
    Bytes positions{0x2D, 0x01};
    Bytes positionsPlain(301, 251);
    for (uint32_t p = 0; p < 301; ++p) positions.push_back(uint8_t(p));
    for (uint32_t p : {0u, 256u}) positions[2 + p] = 0x49, positionsPlain[p] = 0x44;
    for (uint32_t p : {44u, 300u}) positions[2 + p] = 0x65, positionsPlain[p] = 0x44;
    positions[2 + 3] = 0x4A, positionsPlain[3] = 0x44;

    Bytes overLong{0xFF, 0xFF};
    const Bytes overLongPlain = pattern(16383, 9);
    const Bytes overLongWire = frame(overLongPlain);
    overLong.insert(overLong.end(), overLongWire.begin() + 2, overLongWire.end());

    return {
        {"length 1 delivers one byte", {plainFrame({0x44})}, false, ""},
        {"length 0 takes one byte and delivers nothing",
         {{{0x00, 0x00, 0x7F}, std::nullopt}, plainFrame({0x10, 0x20})},
         false,
         ""},
        {"two frames arrive in order", {plainFrame({1, 2, 3}), plainFrame({4, 5})}, false, ""},
        {"descrambling by position", {{positions, positionsPlain}}, false, ""},
        {"1010 bytes are not logged", {plainFrame(pattern(1010, 1))}, false, ""},
        {"1011 bytes are logged", {plainFrame(pattern(1011, 2))}, false, "PacketSize: 1011\n"},
        {"16382 bytes span polls without a box", {plainFrame(pattern(16382, 3))}, false, "PacketSize: 16382\n"},
        {"16383 bytes show the box and lose nothing", {plainFrame(pattern(16383, 4))}, true, "PacketSize: 16383\n"},
        {"a longer length takes 16383 bytes and reads on as the next frame",
         {{overLong, overLongPlain}, plainFrame({0x55})},
         true,
         "PacketSize: 16383\n"},
    };
}

// Every case is cut at every point: what arrived before the cut may only
// deliver the frames that are complete by then, and the whole stream must
// deliver the same frames as in one piece.
TEST_F(StreamReaderTest, FramesAreDeliveredWholeAtEverySplitPoint) {
    for (const ReaderCase& c : readerCases()) {
        SCOPED_TRACE(c.name);
        Bytes wire;
        std::vector<size_t> frameEnds;
        std::vector<Bytes> expected;
        for (const Segment& segment : c.segments) {
            wire.insert(wire.end(), segment.wire.begin(), segment.wire.end());
            if (!segment.delivers) continue;
            frameEnds.push_back(wire.size());
            expected.push_back(*segment.delivers);
        }
        fakeLink = FakeLink{};
        fakeLink.arrived = wire;
        for (size_t cut = 0; cut <= wire.size(); ++cut) {
            resetStreamReader();
            g_StreamReader.readStatus = fakeReadStatus;
            g_StreamReader.messageBox = recordBox;
            g_StreamReader.bigPacketLogPath = logPath.c_str();
            fs::remove(logPath);
            fakeLink.readAt = 0;
            fakeLink.asked.clear();
            boxesShown.clear();
            CheckingSink sink;
            sink.expected = &expected;
            HalvCallBack reader(nullptr, &sink);

            fakeLink.available = cut;
            while (fakeLink.waiting() > 0) reader.Run();
            size_t completeAtCut = 0;
            while (completeAtCut < frameEnds.size() && frameEnds[completeAtCut] <= cut) ++completeAtCut;
            ASSERT_EQ(sink.frames.size(), completeAtCut) << "cut at " << cut;

            fakeLink.available = wire.size();
            while (fakeLink.waiting() > 0) reader.Run();
            reader.Run();
            ASSERT_EQ(sink.frames.size(), expected.size()) << "cut at " << cut;
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_TRUE(sink.frames[i]) << "frame " << i << ", cut at " << cut;
            EXPECT_EQ(reader.frameState, uint32_t(HalvCallBack::kLengthLow));
            for (uint32_t asked : fakeLink.asked) ASSERT_EQ(asked, HalvCallBack::kPollBytes);
            ASSERT_EQ(boxesShown, c.overflowBox ? std::vector<std::string>{"Comm Error: Data Overflow"}
                                                 : std::vector<std::string>{})
                << "cut at " << cut;
            ASSERT_EQ(readFile(logPath), c.log) << "cut at " << cut;
            ASSERT_FALSE(reader.linkClosed());
        }
    }
}

TEST_F(StreamReaderTest, ParsingByteByByteMatchesParsingInRuns) {
    Bytes wire = frame({7, 8, 9});
    const Bytes second = frame(pattern(300, 5));
    wire.insert(wire.end(), second.begin(), second.end());
    RecordingSink runs, single;
    HalvCallBack inRuns(nullptr, &runs), byteByByte(nullptr, &single);
    inRuns.parseFrameBytes(wire.data(), wire.size());
    for (uint8_t byte : wire) byteByByte.parseFrameByte(byte);
    ASSERT_EQ(runs.frames.size(), 2u);
    EXPECT_EQ(single.frames, runs.frames);
    EXPECT_EQ(runs.frames[1], pattern(300, 5));
}

// A stream of nothing but oversized frames raises the box once, not again
// until the quiet time after it has passed, and keeps the log at its limit,
// while every frame still reaches the interpreter.
TEST_F(StreamReaderTest, AFloodOfOversizedFramesBoxesOncePerQuietTimeAndCapsTheLog) {
    const long limit = StreamReaderState::kBigPacketLogLimit;
    const std::string line = "PacketSize: 16383\n";
    {
        std::ofstream prefill(logPath, std::ios::binary);
        prefill << std::string(size_t(limit) - line.size() - 1, 'x');
    }
    const Bytes payload = pattern(16383, 1);
    Bytes oversized = frame(payload);
    oversized[0] = 0xFF, oversized[1] = 0xFF;
    const size_t boxesBefore = messageBoxCount();
    RecordingSink sink;
    HalvCallBack reader(nullptr, &sink);
    for (int i = 0; i < 40; ++i) {
        arrive(reader, oversized.data(), oversized.size());
        advanceToolkitTestClock(200);
    }

    ASSERT_EQ(messageBoxCount() - boxesBefore, 1u);
    const auto box = platform::test::MessageBoxes().back();
    EXPECT_EQ(box.text, "Data Overflow");
    EXPECT_EQ(box.caption, "Comm Error");
    EXPECT_EQ(box.flags, platform::MB_OK);
    ASSERT_EQ(sink.frames.size(), 40u);
    EXPECT_EQ(sink.frames.back(), payload);
    const std::string log = readFile(logPath);
    EXPECT_LE(long(log.size()), limit);
    EXPECT_EQ(log.substr(log.size() - line.size()), line) << "the first line still fitted";
    EXPECT_TRUE(g_StreamReader.bigPacketLogFull);

    // Each frame that comes after the quiet time has its own box.
    const uint32_t quiet = StreamReaderState::kOverflowQuietMs;
    const struct {
        uint32_t wait;
        size_t boxes;
    } later[] = {{quiet - 40 * 200 - 1, 1}, {1, 2}, {0, 2}, {quiet, 3}};
    for (const auto& step : later) {
        advanceToolkitTestClock(step.wait);
        arrive(reader, oversized.data(), oversized.size());
        EXPECT_EQ(messageBoxCount() - boxesBefore, step.boxes) << "after " << step.wait << " ms more";
    }
    EXPECT_EQ(sink.frames.size(), 44u);
}

TEST_F(StreamReaderTest, AnUnwritableLogIsSkipped) {
    const std::string path = (folder / "missing" / "bigpacket.log").string();
    g_StreamReader.bigPacketLogPath = path.c_str();
    RecordingSink sink;
    HalvCallBack reader(nullptr, &sink);
    const Bytes wire = frame(pattern(2000, 3));
    arrive(reader, wire.data(), wire.size());
    ASSERT_EQ(sink.frames.size(), 1u);
    EXPECT_FALSE(fs::exists(path));
}

// A link that is readable with nothing to read has been closed by the server:
// told once, then no longer polled. Bytes that arrive between the two looks
// are read as usual, and a quiet link is never reported.
TEST_F(StreamReaderTest, AClosedLinkIsReportedOnceAndNoLongerPolled) {
    struct LinkCase {
        const char* name;
        bool closedByPeer;
        Bytes arrivesOnSecondLook;
        int reports;
    };
    const Bytes one = frame({0x31});
    const std::vector<LinkCase> cases{
        {"closed by the server", true, {}, 1},
        {"bytes arrive between the looks", false, one, 0},
        {"quiet", false, {}, 0},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        fakeLink = FakeLink{};
        linkLostReports = 0;
        fakeLink.closedByPeer = c.closedByPeer;
        RecordingSink sink;
        HalvCallBack reader(nullptr, &sink);
        // The first look finds nothing; what arrives is there for the second.
        ServerLink.getBuffer = [](void*, uint32_t length) -> int32_t {
            fakeLink.asked.push_back(length);
            ServerLink.getBuffer = fakeGetBuffer;
            return 0;
        };
        fakeLink.arrived = c.arrivesOnSecondLook;
        reader.Run();
        EXPECT_EQ(linkLostReports, c.reports);
        EXPECT_EQ(reader.linkClosed(), c.reports == 1);
        EXPECT_EQ(sink.frames.size(), c.arrivesOnSecondLook.empty() ? 0u : 1u);

        const size_t looks = fakeLink.asked.size();
        for (int pass = 0; pass < 3; ++pass) reader.Run();
        EXPECT_EQ(linkLostReports, c.reports);
        if (c.reports) {
            EXPECT_EQ(fakeLink.asked.size(), looks) << "polled after the link closed";
        }
        ServerLink.getBuffer = fakeGetBuffer;
    }
}

// The interpreter may run a nested loop (a modal dialog) whose passes run the
// reader again; the frame being interpreted must stay as it is.
TEST_F(StreamReaderTest, APollInsideInterpretationWaitsForTheOuterOne) {
    struct NestingSink : StreamByteSink {
        HalvCallBack* reader = nullptr;
        std::vector<Bytes> frames;
        void interpretBytes(std::span<const uint8_t> payload) override {
            const Bytes before(payload.begin(), payload.end());
            reader->Run();
            frames.emplace_back(payload.begin(), payload.end());
            EXPECT_EQ(frames.back(), before);
        }
    } sink;
    HalvCallBack reader(nullptr, &sink);
    sink.reader = &reader;
    // Two polls' worth: the first poll ends inside the second frame.
    Bytes wire = frame(pattern(3990, 1));
    const Bytes second = frame(pattern(3000, 2));
    wire.insert(wire.end(), second.begin(), second.end());
    arrive(reader, wire.data(), wire.size());
    ASSERT_EQ(sink.frames.size(), 2u);
    EXPECT_EQ(sink.frames[0], pattern(3990, 1));
    EXPECT_EQ(sink.frames[1], pattern(3000, 2));
}

TEST_F(StreamReaderTest, OneReaderLivesInTheSlotAndOnTheWorkList) {
    resetToolkitState();
    auto* manager = new GwEventMgr();
    RecordingSink sink;
    HalvCallBack* reader = createStreamCallBack(nullptr, &sink);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(g_StreamReader.streamCallBack, reader);

    // Half a frame, then a second creation: the reader and its parser stay.
    const Bytes wire = frame({1, 2, 3, 4});
    fakeLink.arrived.assign(wire.begin(), wire.begin() + 4);
    manager->RunWorkProcedures(false);
    EXPECT_EQ(fakeLink.waiting(), 0u) << "the work list ran the reader";
    EXPECT_EQ(createStreamCallBack(nullptr, &sink), reader);
    fakeLink.arrived.insert(fakeLink.arrived.end(), wire.begin() + 4, wire.end());
    manager->RunWorkProcedures(false);
    ASSERT_EQ(sink.frames.size(), 1u);
    EXPECT_EQ(sink.frames[0], (Bytes{1, 2, 3, 4}));

    deleteStreamCallBack();
    EXPECT_EQ(g_StreamReader.streamCallBack, nullptr);
    fakeLink.arrived.insert(fakeLink.arrived.end(), wire.begin(), wire.end());
    manager->RunWorkProcedures(false);
    EXPECT_EQ(fakeLink.waiting(), wire.size()) << "the deleted reader left the work list";
    delete manager;
    resetToolkitState();
}

// Over the program's own link the reader lets the loop sleep until the
// socket has data; after a read the loop comes round again at once.
TEST_F(StreamReaderTest, OverTheProgramsOwnLinkTheLoopSleepsUntilDataComes) {
    resetToolkitState();
    auto* manager = new GwEventMgr();
    RecordingSink sink;
    HalvCallBack reader(nullptr, &sink);
    EXPECT_TRUE(reader.PollsEveryPass()) << "a link the reader can't watch is looked at on every pass";

    uint16_t port = 0;
    const platform::Socket listener = platform::ListenTcpLoopback(0, &port);
    ASSERT_NE(listener, platform::kNoSocket);
    resetCommLink();
    g_CommPort = port;
    ASSERT_EQ(HALVCommInitialize(), 1);
    const platform::Socket server = platform::AcceptSocket(listener, 10000);
    ASSERT_NE(server, platform::kNoSocket);
    ZYNCommTable table{};
    ZYNCommBindTable(table);
    ServerLink.getBuffer = table.getBuffer;
    g_StreamReader.readStatus = HALVCommReadStatus;
    EXPECT_FALSE(reader.PollsEveryPass());

    const uint32_t now = toolkitMilliseconds();
    reader.Run();
    std::span<const platform::Socket> sockets = manager->TakeReadableSockets();
    ASSERT_EQ(sockets.size(), 1u);
    EXPECT_EQ(sockets[0], g_CommLink.socket);
    EXPECT_EQ(manager->TakeIdleWait(now, INT32_MAX), INT32_MAX);

    const Bytes wire = frame({0x31, 0x32});
    ASSERT_EQ(platform::SendSocket(server, wire.data(), int32_t(wire.size())), int32_t(wire.size()));
    // Ends only when the data wakes it.
    platform::WakeSignal().Wait(-1, sockets);
    reader.Run();
    ASSERT_EQ(sink.frames.size(), 1u);
    EXPECT_EQ(manager->TakeIdleWait(toolkitMilliseconds(), INT32_MAX), 0);
    EXPECT_TRUE(manager->TakeReadableSockets().empty());

    resetCommLink();
    platform::CloseSocket(server);
    platform::CloseSocket(listener);
    delete manager;
    resetToolkitState();
}

// The screen follows once per poll, however many frames it carried; a
// poll that found nothing says nothing.
TEST_F(StreamReaderTest, EachPollThatDeliveredBytesEndsWithOneNotice) {
    static int notices = 0;
    static bool pollingSeen = false;
    notices = 0;
    g_StreamReader.pollEnded = [] {
        ++notices;
        pollingSeen |= g_StreamReader.polling;
    };
    RecordingSink sink;
    HalvCallBack reader(nullptr, &sink);
    Bytes wire = frame({0x31});
    const Bytes second = frame({0x32, 0x33});
    wire.insert(wire.end(), second.begin(), second.end());
    fakeLink.arrived = wire;
    reader.Run();
    EXPECT_EQ(sink.frames.size(), 2u);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(pollingSeen) << "the notice came while the poll was still on";
    reader.Run();
    EXPECT_EQ(notices, 1);
    g_StreamReader.pollEnded = nullptr;
}

}  // namespace
