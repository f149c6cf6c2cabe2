#pragma once
// What the game does with the catalogue-message letter: the message number
// starts a message of the catalogue, and every argument byte after it,
// the closing 0 included, goes to the catalogue to print.
#include "game/core/game_state.h"
#include "game/core/message_catalog.h"
#include "game/core/protocol/handlers.h"

// Fills those handlers of the table; they print into `game`'s text window
// from `catalog`, both of which must outlive them.
void installCatalogueCommands(CommandHandlers& handlers, HalvrenGameState& game, MessageCatalog& catalog);
