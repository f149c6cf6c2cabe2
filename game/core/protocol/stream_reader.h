#pragma once
// The reader of the server's stream. Each pass of the event loop it takes
// what the link has received, cuts it into frames of a 16-bit little-endian
// length and that many scrambled payload bytes, descrambles the payload and
// hands each complete frame to the command interpreter.
#include <cstddef>
#include <cstdint>
#include <span>

#include "toolkit/callbacks.h"

class ServerConnection;

// The command interpreter as the reader sees it: it gets the descrambled
// payload of every complete frame, in arrival order. A command may run on
// into the next frame, so the interpreter keeps its state between calls.
// Frames of length 0 deliver nothing.
class StreamByteSink {
public:
    virtual ~StreamByteSink() = default;
    virtual void interpretBytes(std::span<const uint8_t> payload) = 0;
};

// What the game prints in the text window when the server has closed the link.
inline constexpr char kConnectionLostText[] = "Connection to the server lost.";

class HalvCallBack : public GwWorkCallBack {
public:
    static constexpr uint32_t kPollBytes = 4000;
    static constexpr uint32_t kMaxFrameLength = 16383;
    // Frames longer than this are noted in the big-packet log.
    static constexpr uint32_t kBigPacket = 1010;

    enum FrameState : uint32_t { kLengthLow = 5, kLengthHigh = 4, kPayload = 6 };

    // `link` is kept for the application; the reader receives through
    // ServerLink. `interpreter` may be null: frames are then dropped.
    HalvCallBack(ServerConnection* link, StreamByteSink* interpreter);
    HalvCallBack(const HalvCallBack&) = delete;
    HalvCallBack& operator=(const HalvCallBack&) = delete;

    // One poll: reads at most kPollBytes; the rest waits for the next pass.
    void Run() override;
    bool PollsEveryPass() const override;
    // Advances the frame parser by one received byte.
    void parseFrameByte(uint8_t byte);
    // The same for a run of received bytes.
    void parseFrameBytes(const uint8_t* bytes, size_t count);

    // True once the server has closed the link; the reader no longer polls.
    bool linkClosed() const { return closed; }

    ServerConnection* link;
    StreamByteSink* interpreter;
    uint32_t frameState = kLengthLow;
    uint32_t payloadPosition = 0;
    uint32_t frameLength = 0;

private:
    void frameComplete();

    bool closed = false;
    // The interpreter may run a nested event loop; a poll inside it would
    // overwrite the frame that is being interpreted.
    bool polling = false;
    uint8_t receiveBuffer[4096];
    uint8_t payloadBuffer[kMaxFrameLength + 1];
};

// Process-wide state of the reader and the seams the application fills.
struct StreamReaderState {
    static constexpr long kBigPacketLogLimit = 1L << 20;

    // The one reader of the process (the map view's stream-callback slot).
    HalvCallBack* streamCallBack = nullptr;
    // "Data Overflow" is shown for every frame that announces too many
    // bytes, but not again within kOverflowQuietMs of the player closing the
    // last one: a stream that has lost its frames announces such lengths
    // again and again, and a box each time would take every click.
    static constexpr uint32_t kOverflowQuietMs = 10000;
    bool overflowBoxClosed = false;
    uint32_t overflowBoxClosedAt = 0;
    // Set once the big-packet log has reached its limit.
    bool bigPacketLogFull = false;
    const char* bigPacketLogPath = "bigpacket.log";
    // 1 when the link has something to read or has been closed: the comm
    // link's HALVCommReadStatus unless a test replaces it. Null never
    // notices a closed link.
    int32_t (*readStatus)() = nullptr;
    // Told once when the server has closed the link.
    void (*linkLost)() = nullptr;
    // True while a poll hands frames to the interpreter.
    bool polling = false;
    // Told at the end of every poll that delivered bytes: what the frames
    // changed on screen is shown once per poll, however many they were.
    void (*pollEnded)() = nullptr;
    // Shows a modal box with an OK button: platform::MessageBox unless a
    // test replaces it.
    void (*messageBox)(const char* text, const char* caption) = nullptr;
};

extern StreamReaderState g_StreamReader;

// Puts the state back to its start. Does not delete a reader left in the slot.
void resetStreamReader();

// Creates the reader when the slot is empty, keeps it there and adds it to
// the event manager's work list. A reader already in the slot stays as it
// is, with its parser state. Returns the reader in the slot.
HalvCallBack* createStreamCallBack(ServerConnection* link, StreamByteSink* interpreter);
// Takes the reader off the work list, deletes it and empties the slot.
void deleteStreamCallBack();
