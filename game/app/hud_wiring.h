#pragma once
// The HUD joined to the running game.
class HalvrenApp;
struct CommandHandlers;

// Ties a built HUD into the running game: the hand letter, the play area's
// periodic steps, the send handshake's redraw and the item moves' hands.
// Call after the character letters are installed and the send pacing reset.
void connectHud(HalvrenApp& app, CommandHandlers& handlers);
