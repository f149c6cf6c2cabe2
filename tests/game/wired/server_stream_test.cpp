// The server's stream through the running game's own reader: frames that
// announce too many bytes each raise the "Data Overflow" box, but a flood of
// them raises it once, and the game goes on reading and sending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/protocol/stream_reader.h"
#include "game/playarea/command_line.h"
#include "platform/platform.h"
#include "tests/game/server_bytes.h"
#include "tests/game/wired_game.h"

namespace {

using namespace serverbytes;
using gametest::sent;

// What the server has sent and the game has not read yet.
struct ArrivingBytes {
    Bytes bytes;
    size_t readAt = 0;
};
ArrivingBytes arriving;

int32_t readArrived(void* buffer, uint32_t length) {
    const size_t count = std::min<size_t>(length, arriving.bytes.size() - arriving.readAt);
    if (count) std::memcpy(buffer, arriving.bytes.data() + arriving.readAt, count);
    arriving.readAt += count;
    return int32_t(count);
}

class ServerStreamTest : public gametest::WiredGameTest {
protected:
    // The game with its reader, as its entry starts it, reading what arrives.
    void startReading() {
        start();
        arriving = ArrivingBytes{};
        createStreamCallBack(game->connection.get(), game->interpreter.get());
        ServerLink.getBuffer = readArrived;
        g_StreamReader.readStatus = nullptr;
    }
    // The bytes arrive; the game's loop runs until it has read them all.
    void arrive(const Bytes& bytes) {
        arriving.bytes.insert(arriving.bytes.end(), bytes.begin(), bytes.end());
        ASSERT_TRUE(runApplicationUntil([] { return arriving.readAt == arriving.bytes.size(); }, 1000));
        runApplicationPasses(1);
    }
    // The newest lines of the text window.
    std::string printed() const {
        std::string all;
        const TextLine* line = game->textWindow->scrollback.newest;
        for (int32_t n = 0; line && n < 8; ++n, line = line->previousLine) all = gametest::lineText(line) + all;
        return all;
    }
    void typeLine(const std::string& text) {
        for (const char c : text) typeChar(uint16_t(c), 0x1E);
        typeChar(13, 0x1C);
        runApplicationPasses(2);
    }
    static size_t overflowBoxes() {
        size_t count = 0;
        for (const auto& box : platform::test::MessageBoxes())
            count += box.text == "Data Overflow" && box.caption == "Comm Error" && box.flags == platform::MB_OK;
        return count;
    }
};

// A frame whose header announces 65535 bytes and that brings the 16383 the
// reader takes: nothing is lost, the stream stays in step. Its payload is
// a letter that does nothing, over and over.
Bytes oversizedFrame() {
    Bytes wire = frame(repeat(HalvCallBack::kMaxFrameLength, 'q'));
    wire[0] = wire[1] = 0xFF;
    return wire;
}

TEST_F(ServerStreamTest, AFloodOfOversizedFramesBoxesOnceAndTheGameGoesOn) {
    startReading();
    const size_t before = overflowBoxes();
    Bytes flood;
    for (int i = 0; i < 40; ++i) flood = flood + oversizedFrame();
    arrive(flood + frame(cat({raw("B"), raw("D"), text("Still in the fens")})));
    EXPECT_EQ(overflowBoxes() - before, 1u);
    EXPECT_NE(printed().find("Still in the fens"), std::string::npos);
    sent.clear();
    typeLine("look");
    EXPECT_EQ(sent, std::vector<std::string>({"look\r"}));

    // Once the quiet time after the box has passed, the next such frame has a box of its own.
    advance(StreamReaderState::kOverflowQuietMs - 1);
    arrive(oversizedFrame());
    EXPECT_EQ(overflowBoxes() - before, 1u);
    advance(1);
    arrive(oversizedFrame());
    EXPECT_EQ(overflowBoxes() - before, 2u);
}

}  // namespace
