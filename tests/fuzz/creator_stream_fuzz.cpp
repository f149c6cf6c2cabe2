// Feeds the creator's exchange a server's bytes twice: once in reads as long
// as the link allows, once in reads of lengths the input chooses, and checks
// that both leave the same values, record value, receive state and polling.
//
// Input: a byte n (low four bits), then n read lengths (each byte + 1; they
// repeat when the stream is longer), then the server's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "creator/creator_link.h"
#include "creator/reroller.h"

namespace {

// What the fake link serves: the stream, each read at most the next length.
struct Feed {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t at = 0;
    std::vector<uint32_t> lengths;  // empty: as much as asked for
    size_t nextLength = 0;
};
Feed g_Feed;

int32_t feedGetBuffer(void* buffer, uint32_t length) {
    size_t count = std::min<size_t>(length, g_Feed.size - g_Feed.at);
    if (!g_Feed.lengths.empty()) {
        count = std::min<size_t>(count, g_Feed.lengths[g_Feed.nextLength]);
        g_Feed.nextLength = (g_Feed.nextLength + 1) % g_Feed.lengths.size();
    }
    std::memcpy(buffer, g_Feed.bytes + g_Feed.at, count);
    g_Feed.at += count;
    return int32_t(count);
}
int32_t dropByte(uint8_t) { return 1; }
int32_t dropString(const char*) { return 1; }

int64_t frozenClock() { return 0; }

// Hooks for the confirmation window: it will show the twelve fields on its
// board while the first half of the feed arrives and close (detaching them)
// before the rest, so that records reach fields both on and off screen.
// Until the window exists, the fields are fed off screen throughout.
void showFieldsInConfirmationWindow(Reroller&) {}
void closeConfirmationWindow(Reroller&) {}

struct Outcome {
    uint32_t values[Reroller::kFieldCount];
    uint32_t recordValue;
    int32_t state;
    bool polling;
    bool operator==(const Outcome& o) const {
        return std::equal(std::begin(values), std::end(values), std::begin(o.values)) &&
               recordValue == o.recordValue && state == o.state && polling == o.polling;
    }
};

Outcome run(const uint8_t* stream, size_t size, std::vector<uint32_t> lengths) {
    g_Feed = Feed{stream, size, 0, std::move(lengths), 0};
    CreatorLink link;
    Reroller reroller;
    reroller.clockSeconds = frozenClock;
    reroller.pause = nullptr;
    reroller.startExchange(&link);
    showFieldsInConfirmationWindow(reroller);
    bool closed = false;
    // Every poll takes at least one byte while any are left and polling runs.
    while (g_Feed.at < g_Feed.size && reroller.polling()) {
        if (!closed && g_Feed.at >= g_Feed.size / 2) {
            closeConfirmationWindow(reroller);
            closed = true;
        }
        reroller.poll();
    }
    if (!closed) closeConfirmationWindow(reroller);
    Outcome outcome{};
    for (int32_t i = 0; i < Reroller::kFieldCount; ++i) outcome.values[i] = reroller.fieldValue(i + 1);
    outcome.recordValue = reroller.recordValue;
    outcome.state = reroller.receiveState;
    outcome.polling = reroller.polling();
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t count = data[0] & 0x0F;
    if (size < 1 + count) return 0;
    std::vector<uint32_t> lengths;
    for (size_t i = 0; i < count; ++i) lengths.push_back(uint32_t(data[1 + i]) + 1);
    if (lengths.empty()) lengths.push_back(1);

    g_CreatorComm = {};
    g_CreatorComm.getBuffer = feedGetBuffer;
    g_CreatorComm.sendByte = dropByte;
    g_CreatorComm.sendString = dropString;

    const uint8_t* stream = data + 1 + count;
    const size_t streamSize = size - 1 - count;
    const Outcome whole = run(stream, streamSize, {});
    const Outcome split = run(stream, streamSize, lengths);
    if (!(whole == split)) std::abort();
    return 0;
}
