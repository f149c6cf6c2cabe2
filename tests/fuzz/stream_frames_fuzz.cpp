// The server stream's framing before the interpreter: any bytes through the
// reader's polls, and again split in two at every position (of long inputs:
// around every frame's start and at spread places), must hand over the same
// frames, in order, as the stream's own rules give them: a 16-bit
// little-endian length, longer lengths cut to 16383 after the "Data Overflow"
// box (one while the clock stands still), a length of 0 taking one byte that
// is dropped, and payload byte p descrambled as ((p mod 256) XOR byte) - 5.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "game/core/protocol/stream_reader.h"
#include "game/core/server_link.h"

namespace {

using Frames = std::vector<std::vector<uint8_t>>;

struct Expected {
    Frames frames;
    std::vector<size_t> starts;  // where each frame's header begins
    bool overflow = false;
};

Expected expectedFrames(std::span<const uint8_t> stream) {
    Expected expected;
    size_t at = 0;
    while (at + 2 <= stream.size()) {
        expected.starts.push_back(at);
        uint32_t length = stream[at] | uint32_t(stream[at + 1]) << 8;
        at += 2;
        if (length >= HalvCallBack::kMaxFrameLength) {
            length = HalvCallBack::kMaxFrameLength;
            expected.overflow = true;
        }
        const size_t taken = std::max<uint32_t>(length, 1);
        if (stream.size() - at < taken) break;
        if (length > 0) {
            std::vector<uint8_t> payload(length);
            for (uint32_t p = 0; p < length; ++p) payload[p] = uint8_t(uint8_t(uint8_t(p) ^ stream[at + p]) - 5);
            expected.frames.push_back(std::move(payload));
        }
        at += taken;
    }
    return expected;
}

class Recorder : public StreamByteSink {
public:
    void interpretBytes(std::span<const uint8_t> payload) override { frames.emplace_back(payload.begin(), payload.end()); }
    Frames frames;
};

struct Feed {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};
Feed g_Feed;
int32_t g_Boxes = 0;

int32_t feedBytes(void* buffer, uint32_t length) {
    const size_t count = std::min<size_t>(length, g_Feed.bytes.size() - g_Feed.at);
    if (count) std::memcpy(buffer, g_Feed.bytes.data() + g_Feed.at, count);
    g_Feed.at += count;
    return int32_t(count);
}

void require(bool condition) {
    if (!condition) std::abort();
}

// A fresh process's reader state, without a log file or a real box.
void freshReaderState() {
    resetStreamReader();
    g_StreamReader.bigPacketLogPath = nullptr;
    g_StreamReader.readStatus = nullptr;
    g_StreamReader.messageBox = [](const char*, const char*) { ++g_Boxes; };
    g_Boxes = 0;
}

void restartParser(HalvCallBack& reader) {
    reader.frameState = HalvCallBack::kLengthLow;
    reader.payloadPosition = 0;
    reader.frameLength = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Recorder* recorder = new Recorder;
    static HalvCallBack* reader = new HalvCallBack(nullptr, recorder);
    const std::span<const uint8_t> stream(data, size);
    const Expected expected = expectedFrames(stream);

    // Through the polls, at most 4000 bytes each.
    freshReaderState();
    ServerLink.getBuffer = feedBytes;
    g_Feed = Feed{stream, 0};
    restartParser(*reader);
    recorder->frames.clear();
    while (g_Feed.at < size) reader->Run();
    require(recorder->frames == expected.frames);
    require(g_Boxes == (expected.overflow ? 1 : 0));

    std::set<size_t> splits;
    if (size <= 512) {
        for (size_t at = 0; at <= size; ++at) splits.insert(at);
    } else {
        for (size_t start : expected.starts)
            for (size_t at = start; at <= std::min(start + 3, size); ++at) splits.insert(at);
        for (size_t at = 0; at <= size; at += size / 256) splits.insert(at);
    }
    for (size_t split : splits) {
        freshReaderState();
        restartParser(*reader);
        recorder->frames.clear();
        reader->parseFrameBytes(data, split);
        reader->parseFrameBytes(data + split, size - split);
        require(recorder->frames == expected.frames);
    }
    return 0;
}
