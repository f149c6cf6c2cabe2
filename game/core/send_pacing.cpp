/*
 * Paces command lines by the server's ready and busy letters. submitLine sends a line or queues
 * it, depending on sendReady, and a sent line clears that flag. serverReady sets it again and,
 * unless a corpse search step ran, lets idleTick send from the queue. Slot 0 holds the oldest
 * line, and queueCount alone says which slots are in use.
 */
#include "game/core/send_pacing.h"

#include <algorithm>
#include <string>

#include "game/core/server_sends.h"
#include "toolkit/widget.h"

SendPacing g_SendPacing;

void resetSendPacing() {
    // The fresh object has no hooks, so restart() notifies nobody here.
    g_SendPacing = SendPacing{};
    g_SendPacing.restart(toolkitMilliseconds());
}

void SendPacing::restart(uint32_t now) {
    queueCount = 0;
    for (auto& line : queue) line[0] = 0;
    lastSendTime = now;
    setSendReady(1);
}

namespace {

// The line as a command line holds it: up to a 0 byte, and cut to its
// length, never overrun.
std::string_view heldLine(std::string_view line) {
    // Without a 0 byte find() gives the largest size_t, and the minimum then picks 140, which
    // leaves the last of the 141 bytes for the terminator.
    return line.substr(0, std::min(line.find('\0'), SendPacing::kLineBytes - 1));
}

}  // namespace

SendPacing::Submitted SendPacing::submitLine(const ServerConnection* connection, std::string_view line) {
    if (!sendReady) {
        if (queueCount >= kQueueLines) return Submitted::QueueFull;
        const std::string_view held = heldLine(line);
        auto& slot = queue[size_t(queueCount)];
        std::copy(held.begin(), held.end(), slot.begin());
        slot[held.size()] = 0;
        ++queueCount;
        return Submitted::Queued;
    }
    sendLine(connection, line);
    setSendReady(0);
    return Submitted::Sent;
}

void SendPacing::serverReady(const ServerConnection* connection, uint8_t effectFlags) {
    if (effectFlags & 1) return;
    setSendReady(1);
    if (hooks.corpseSearchStep && hooks.corpseSearchStep()) return;
    idleTick(connection, effectFlags);
}

void SendPacing::serverBusy() { setSendReady(0); }

void SendPacing::idleTick(const ServerConnection* connection, uint8_t effectFlags) {
    const uint32_t now = toolkitMilliseconds();
    if (queueCount == 0) {
        // Unsigned difference: right across the clock's wrap.
        if (uint32_t(now - lastSendTime) < kKeepAliveMs) return;
        // The keep-alive leaves sendReady alone, so a typed line can still go out at once.
        sendUnasked(connection, kKeepAlive);
        lastSendTime = now;
        return;
    }
    if (effectFlags & 1) return;
    // Copied first, because the shift overwrites slot 0: of three lines, slots 1 and 2 move to 0
    // and 1, and slot 2 is emptied.
    std::array<char, kLineBytes> line = queue[0];
    std::move(queue.begin() + 1, queue.begin() + queueCount, queue.begin());
    --queueCount;
    queue[size_t(queueCount)][0] = 0;
    if (!connection) return;
    sendLine(connection, line.data());
    setSendReady(0);
    lastSendTime = now;
}

int16_t SendPacing::clearQueue() {
    const int16_t dropped = queueCount;
    queueCount = 0;
    return dropped;
}

void SendPacing::setSendReady(int32_t value) {
    sendReady = value;
    if (hooks.sendReadyChanged) hooks.sendReadyChanged();
}

void SendPacing::sendLine(const ServerConnection* connection, std::string_view line) {
    const std::string_view held = heldLine(line);
    // The hook takes a C string; the gateway adds the return.
    if (hooks.startCorpseSearch && hooks.startCorpseSearch(std::string(held).c_str())) return;
    sendUnasked(connection, held);
}
