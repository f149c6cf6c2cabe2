#pragma once
// The game's way to the server: the process-wide send table, bound once at
// start-up, and the connection object whose presence means online.
#include <cstdint>

#include "frontend/comm_link.h"

// Every send and receive of the game goes through this table. All entries
// are null until a ServerConnection binds them.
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

    // Sends one byte; callers hold a live connection.
    void sendByte(uint8_t byte) const;
    // Whether the link connected when this object was made.
    bool connected() const { return connectedAtStart; }

private:
    bool connectedAtStart = false;
};

// Sends the text (without its terminator) while online; a null connection
// drops it silently.
void sendString(const ServerConnection* connection, const char* text);
// Sends the text to the link as it stands (the command line's paced lines).
void sendLinkText(const char* text);
// How many texts have gone to the link so far: two readings tell whether
// what the player did between them sent anything the server will answer.
uint32_t textsSent();
