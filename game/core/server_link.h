#pragma once
// The game's link to the server: the process-wide send table, bound once at
// start-up, and the connection object whose presence means online. What
// the game sends goes through game/core/server_sends.h, never the table.
#include <cstdint>

#include "frontend/comm_link.h"

// The comm link's entries: the gateway sends through it, the stream reader
// receives through it. All entries are null until a ServerConnection binds
// them.
extern ZYNCommTable ServerLink;

// Puts the table back to all zeros.
void resetServerLink();

// Held by the application object: non-null means online. It does not own
// the link; nothing in the game closes the link.
class ServerConnection {
public:
    // Binds ServerLink to the comm link and connects. The object exists
    // (and the game counts as online) even when the connection failed: the
    // link then drops what is sent.
    ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Whether the link connected when this object was made.
    bool connected() const { return connectedAtStart; }

private:
    bool connectedAtStart = false;
};
