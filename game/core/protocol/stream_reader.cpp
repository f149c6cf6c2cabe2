#include "game/core/protocol/stream_reader.h"

#include <algorithm>
#include <cstdio>

#include "frontend/comm_link.h"
#include "game/core/server_link.h"
#include "platform/platform.h"
#include "toolkit/event_mgr.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/widget.h"

namespace {

StreamReaderState freshState() {
    StreamReaderState state;
    state.readStatus = HALVCommReadStatus;
    state.messageBox = [](const char* text, const char* caption) {
        platform::MessageBox(nullptr, text, caption, platform::MB_OK);
    };
    return state;
}

// The sender adds 5 and XORs with the low 8 bits of the position.
inline uint8_t descramble(uint32_t position, uint8_t received) {
    return uint8_t(uint8_t(uint8_t(position) ^ received) - 5);
}

void showOverflow() {
    StreamReaderState& state = g_StreamReader;
    if (state.overflowBoxClosed &&
        toolkitMilliseconds() - state.overflowBoxClosedAt < StreamReaderState::kOverflowQuietMs)
        return;
    if (state.messageBox) state.messageBox("Data Overflow", "Comm Error");
    // The box is modal: the quiet time starts when the player has closed it.
    state.overflowBoxClosed = true;
    state.overflowBoxClosedAt = toolkitMilliseconds();
}

// Appends one line to the big-packet log; a server that sends only big
// frames must not fill the disk, so the file stops growing at its limit.
void logBigPacket(uint32_t length) {
    StreamReaderState& state = g_StreamReader;
    if (state.bigPacketLogFull || !state.bigPacketLogPath) return;
    char line[32];
    const int lineLength = std::snprintf(line, sizeof line, "PacketSize: %d\n", int(length));
    FILE* file = std::fopen(state.bigPacketLogPath, "a");
    if (!file) return;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || size + lineLength > StreamReaderState::kBigPacketLogLimit)
        state.bigPacketLogFull = true;
    else
        std::fputs(line, file);
    std::fclose(file);
}

}  // namespace

StreamReaderState g_StreamReader = freshState();

void resetStreamReader() { g_StreamReader = freshState(); }

HalvCallBack::HalvCallBack(ServerConnection* link, StreamByteSink* interpreter)
    : link(link), interpreter(interpreter) {}

void HalvCallBack::Run() {
    if (closed || polling || !ServerLink.getBuffer) return;
    polling = true;
    int32_t received = ServerLink.getBuffer(receiveBuffer, kPollBytes);
    if (received <= 0 && g_StreamReader.readStatus && g_StreamReader.readStatus() == 1) {
        // Readable yet empty means the peer has gone, unless bytes came in
        // between the two looks.
        received = ServerLink.getBuffer(receiveBuffer, kPollBytes);
        if (received <= 0) {
            closed = true;
            polling = false;
            if (g_StreamReader.linkLost) g_StreamReader.linkLost();
            return;
        }
    }
    if (received > 0) {
        // The commands, and the text shown once they are read, draw all over
        // the screen (map, rows, text, windows they open): under what the
        // pointer carries.
        const OverlayGuard guard;
        g_StreamReader.polling = true;
        parseFrameBytes(receiveBuffer, std::min(uint32_t(received), kPollBytes));
        g_StreamReader.polling = false;
        if (g_StreamReader.pollEnded) g_StreamReader.pollEnded();
    }
    polling = false;
    if (GwEventMgr* manager = theEventMgr()) {
        // After a read the rest of the burst comes on the next pass, and the
        // procedures before this one see what the commands changed; after
        // none the loop may sleep until data arrives.
        if (received > 0)
            manager->WakeBy(toolkitMilliseconds());
        else
            manager->WakeWhenReadable(commSocketReadBy(ServerLink.getBuffer));
    }
}

bool HalvCallBack::PollsEveryPass() const {
    // A link the reader can't watch is looked at on every pass.
    return !closed && ServerLink.getBuffer && commSocketReadBy(ServerLink.getBuffer) == platform::kNoSocket;
}

void HalvCallBack::parseFrameByte(uint8_t byte) { parseFrameBytes(&byte, 1); }

void HalvCallBack::parseFrameBytes(const uint8_t* bytes, size_t count) {
    const uint8_t* const end = bytes + count;
    while (bytes < end) {
        switch (frameState) {
        case kLengthLow:
            frameLength = *bytes++;
            frameState = kLengthHigh;
            break;
        case kLengthHigh:
            frameLength += uint32_t(*bytes++) << 8;
            if (frameLength >= kMaxFrameLength) {
                showOverflow();
                frameLength = kMaxFrameLength;
            }
            payloadPosition = 0;
            frameState = kPayload;
            break;
        default: {
            // A frame of length 0 still takes one byte.
            const uint32_t wanted = std::max(frameLength, 1u) - payloadPosition;
            const uint32_t take = uint32_t(std::min<size_t>(wanted, size_t(end - bytes)));
            const uint32_t start = payloadPosition;
            uint8_t* out = payloadBuffer + start;
            for (uint32_t i = 0; i < take; ++i) out[i] = descramble(start + i, bytes[i]);
            bytes += take;
            payloadPosition += take;
            if (payloadPosition >= frameLength) frameComplete();
            break;
        }
        }
    }
}

void HalvCallBack::frameComplete() {
    frameState = kLengthLow;
    if (frameLength > kBigPacket) logBigPacket(frameLength);
    if (interpreter && frameLength > 0) interpreter->interpretBytes({payloadBuffer, frameLength});
}

HalvCallBack* createStreamCallBack(ServerConnection* link, StreamByteSink* interpreter) {
    HalvCallBack*& slot = g_StreamReader.streamCallBack;
    if (slot) return slot;
    slot = new HalvCallBack(link, interpreter);
    if (GwEventMgr* manager = theEventMgr()) manager->AddWorkProc(slot);
    return slot;
}

void deleteStreamCallBack() {
    HalvCallBack*& slot = g_StreamReader.streamCallBack;
    if (!slot) return;
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(slot);
    delete slot;
    slot = nullptr;
}
