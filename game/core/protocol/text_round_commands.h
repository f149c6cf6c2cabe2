#pragma once
// What the game does with the server's text, price, advertisement, ready,
// busy, round, frame-end, end-of-play and reset letters.
#include "game/core/game_state.h"
#include "game/core/protocol/handlers.h"

// Fills those handlers of the table; they act on `game`, which must outlive them.
void installTextAndRoundCommands(CommandHandlers& handlers, HalvrenGameState& game);

// Draws the text added since the last redraw and shows it, when there is any.
void showPendingText(HalvrenGameState& game);

// The line the price letter prints.
void formatPriceLine(char* buffer, size_t size, char hand, uint32_t price);

// The round letter's work on the tables: re-enables or disables each
// recharging discipline's macro and counts the active effects down by the
// rounds that passed.
void applyRound(HalvrenGameState& game, uint32_t round);
