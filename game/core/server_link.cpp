#include "game/core/server_link.h"

ZYNCommTable ServerLink{};

namespace {

uint32_t g_TextsSent = 0;

}  // namespace

void resetServerLink() { ServerLink = ZYNCommTable{}; }

ServerConnection::ServerConnection() {
    ZYNCommBindTable(ServerLink);
    // The game registers no notification handle; the word starts clear.
    const int32_t result = ServerLink.initialize();
    if (result >= 0) ServerLink.status = 0;
    connectedAtStart = result == 1;
}

void ServerConnection::sendByte(uint8_t byte) const {
    if (ServerLink.sendByte) ServerLink.sendByte(byte);
}

void sendString(const ServerConnection* connection, const char* text) {
    if (connection) sendLinkText(text);
}

void sendLinkText(const char* text) {
    if (!ServerLink.sendString) return;
    ServerLink.sendString(text);
    ++g_TextsSent;
}

uint32_t textsSent() { return g_TextsSent; }
