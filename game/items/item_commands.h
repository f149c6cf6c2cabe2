#pragma once
// What the game does with the server's item letters that fill the slots and
// values of the inventory manager: 'O' (container lists and coin values),
// 'F' '0'..'>' (equipment), advanced packet 0 (the brewery) and, through the
// game's reset hook, 'N'.
#include "game/app/game_state.h"
#include "game/app/protocol/handlers.h"

class InventoryManager;

// Fills those handlers and the game's hooks for the carried item picture and
// the inventory reset. Install it after the character letters: it takes over
// their equipment field. `game` and `manager` must outlive the handlers.
void installItemCommands(CommandHandlers& handlers, HalvrenGameState& game, InventoryManager& manager);
