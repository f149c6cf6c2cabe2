#include "game/core/server_sends.h"

#include <cassert>
#include <string>

#include "game/core/game_state.h"
#include "game/core/link_gate.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"

namespace {

uint32_t g_SendsMade = 0;
uint32_t g_CommandsAsked = 0;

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
    if (!connection) return SendResult::Sent;
    if (pace == SendPace::Immediate) {
        putText(std::string(command) + char(end));
        ++g_CommandsAsked;
        return SendResult::Sent;
    }
    switch (g_SendPacing.submitLine(connection, command)) {
        case SendPacing::Submitted::QueueFull:
            return SendResult::QueueFull;
        case SendPacing::Submitted::Queued:
            // It goes at the server's ready letter, and is answered then.
            ++g_CommandsAsked;
            return SendResult::Queued;
        case SendPacing::Submitted::Sent:
            break;
    }
    ++g_CommandsAsked;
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

uint32_t commandsAsked() { return g_CommandsAsked; }
