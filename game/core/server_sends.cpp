#include "game/core/server_sends.h"

#include <cassert>
#include <string>

#include "game/core/game_state.h"
#include "game/core/link_gate.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"

namespace {

uint32_t g_SendsMade = 0;

void putText(const std::string& text) {
    if (!ServerLink.sendString) return;
    ServerLink.sendString(text.c_str());
    ++g_SendsMade;
}

// The gateway adds the line end; a return inside a line would end it early
// and send the rest as a line of its own.
[[maybe_unused]] bool holdsNoReturn(std::string_view line) { return line.find('\r') == std::string_view::npos; }

}  // namespace

SendResult sendCommand(const HalvrenGameState* game, std::string_view command, SendPace pace, LineEnd end) {
    assert(holdsNoReturn(command));
    if (!linkTakesSends(game)) return SendResult::Refused;
    const ServerConnection* connection = game ? game->connection.get() : nullptr;
    if (pace == SendPace::Immediate) {
        if (connection) putText(std::string(command) + char(end));
        return SendResult::Sent;
    }
    if (!connection) return SendResult::Sent;
    switch (g_SendPacing.submitLine(connection, std::string(command).c_str())) {
        case SendPacing::Submitted::Queued:
            return SendResult::Queued;
        case SendPacing::Submitted::QueueFull:
            return SendResult::QueueFull;
        case SendPacing::Submitted::Sent:
            break;
    }
    return SendResult::Sent;
}

void sendUnasked(const ServerConnection* connection, std::string_view line) {
    assert(holdsNoReturn(line));
    if (connection) putText(std::string(line) + '\r');
}

void sendBytes(std::span<const uint8_t> bytes) {
    if (!ServerLink.sendByte) return;
    for (const uint8_t byte : bytes) ServerLink.sendByte(byte);
    ++g_SendsMade;
}

uint32_t sendsMade() { return g_SendsMade; }
