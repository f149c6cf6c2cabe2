#include "game/core/server_link.h"

ZYNCommTable ServerLink{};

void resetServerLink() { ServerLink = ZYNCommTable{}; }

ServerConnection::ServerConnection() {
    ZYNCommBindTable(ServerLink);
    // The game registers no notification handle; the word starts clear.
    const int32_t result = ServerLink.initialize();
    if (result >= 0) ServerLink.status = 0;
    connectedAtStart = result == 1;
}
