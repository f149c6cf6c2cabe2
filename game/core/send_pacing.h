#pragma once
// The send handshake with the server. A typed line goes out at once only
// while the server has said it is ready (`sendReady`); otherwise it waits in
// a queue of 15. Each ready letter from the server sends the oldest waiting
// line, or, when none waits and the link has been quiet for 3000 ms, the
// keep-alive "*". What it sends goes through the gateway
// (game/core/server_sends.h), which adds the return.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class ServerConnection;

class SendPacing {
public:
    static constexpr int16_t kQueueLines = 15;
    // Room for a full command line, a mode prefix and the terminator.
    static constexpr size_t kLineBytes = 141;
    static constexpr uint32_t kKeepAliveMs = 3000;
    static constexpr char kKeepAlive[] = "*";

    enum class Submitted { Sent, Queued, QueueFull };

    // What the pacing needs from the rest of the game; null entries do nothing.
    struct Hooks {
        // The HUD's round display shows sendReady: redraw it.
        void (*sendReadyChanged)() = nullptr;
        // A running corpse search takes its next step instead of a send;
        // true when one ran.
        bool (*corpseSearchStep)() = nullptr;
        // A line holding "search all" starts the corpse search instead of
        // being sent; true when it did.
        bool (*startCorpseSearch)(const char* line) = nullptr;
    };

    // Ready to send, nothing queued, the last send now.
    void restart(uint32_t now);

    // A line the player finished, asked of the link by the gateway
    // (`sendCommand`, paced). Sent at once while the server is ready, else
    // queued; a full queue keeps nothing and the caller leaves the text in
    // the field. Nothing goes while `connection` is null.
    Submitted submitLine(const ServerConnection* connection, std::string_view line);

    // The server's ready letter `B`. The character's effect flags hold it
    // back entirely while bit 0 is set.
    void serverReady(const ServerConnection* connection, uint8_t effectFlags);
    // The server's busy letter `b`.
    void serverBusy();
    // What `B` does after setting the flag: the oldest queued line, or the
    // keep-alive when none waits.
    void idleTick(const ServerConnection* connection, uint8_t effectFlags);

    // Drops every queued line; returns how many there were.
    int16_t clearQueue();

    int16_t queued() const { return queueCount; }
    // The queued line at index (0 is the oldest); "" outside the queue.
    const char* queuedLine(int16_t index) const {
        return index >= 0 && index < queueCount ? queue[size_t(index)].data() : "";
    }

    int32_t sendReady = 1;
    uint32_t lastSendTime = 0;
    Hooks hooks;

private:
    void setSendReady(int32_t value);
    // Sends the line (cut to a command line's length), or starts a corpse
    // search with it.
    void sendLine(const ServerConnection* connection, std::string_view line);

    int16_t queueCount = 0;
    std::array<std::array<char, kLineBytes>, kQueueLines> queue{};
};

// The game's one send handshake, owned by the command line.
extern SendPacing g_SendPacing;

// Back to the start: ready, empty queue, no hooks, last send at the clock's now.
void resetSendPacing();
