#pragma once
// The one way anything the game says reaches the server. A command of the
// player's asks the link first (`linkTakesSends`: on a dead link the player
// is told, once per SendAction, and nothing goes), goes now or waits its turn
// with the typed lines, and gets its line end here; every send that reaches
// the link is counted. Nothing else in the game touches the send table
// (scripts/check-sends.sh refuses it).
#include <cstdint>
#include <span>
#include <string_view>

struct HalvrenGameState;
class ServerConnection;

// When a command goes.
enum class SendPace {
    // At once, whatever the server's handshake says: clicks, drags, buttons.
    Immediate,
    // A line the player finished: through the command line's queue
    // (`g_SendPacing`), at once only while the server is ready for it.
    Paced,
};

// How a command ends: a return; the ability purchases, which the server
// reads up to a line feed, end with one instead. A paced line always ends
// with a return.
enum class LineEnd : char { Return = '\r', LineFeed = '\n' };

enum class SendResult {
    // The link is down: the player has been told and nothing went.
    Refused,
    // Gone to the link; with no connection (offline) dropped without a word.
    Sent,
    // Paced: waits for the server's ready letter.
    Queued,
    // Paced: the queue is full and keeps nothing; the caller keeps the text.
    QueueFull,
};

// A command of the player's: asked of the link, then sent while online (a
// game with a connection) with its line end added. A caller that changes
// the client before sending asks `linkTakesSends` itself first.
SendResult sendCommand(const HalvrenGameState* game, std::string_view command, SendPace pace = SendPace::Immediate,
                       LineEnd end = LineEnd::Return);

// What the game sends of itself, for no action of the player's: the version
// line, the link's first "*" and keep-alive, "quit" on the way out, and a
// paced line whose turn has come (asked when it was typed). Never asked of
// the link, so never answered; sent while `connection` is set, with a return
// added.
void sendUnasked(const ServerConnection* connection, std::string_view line);

// Bytes that are no text (the brew command, a conversation's reply, whose
// value may be 0), one at a time as they stand: neither asked of the link nor
// held back offline, as a closed link drops them. An action that must be
// answered on a dead link asks `linkTakesSends` before.
void sendBytes(std::span<const uint8_t> bytes);

// How many sends have reached the link so far.
uint32_t sendsMade();

// How many of the player's commands have gone to the link or wait their turn
// in the queue: two readings tell whether what the player did between them
// will be answered by the server.
uint32_t commandsAsked();
