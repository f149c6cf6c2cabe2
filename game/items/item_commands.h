#pragma once
// What the game does with the server's item letters that fill the slots and
// values of the inventory manager: 'O' (container lists and coin values),
// 'F' '0'..'>' (equipment), advanced packets 0 and 26 (the brewery) and,
// through the game's reset hook, 'N'.
#include "game/core/game_state.h"
#include "game/core/protocol/handlers.h"

class InventoryManager;

// Fills those handlers, the equipment field and the brewery's packets (its
// slots and whether brewing is allowed), and the game's hooks for the carried
// item picture and the inventory reset. `game` and `manager` must outlive the
// handlers.
void installItemCommands(CommandHandlers& handlers, HalvrenGameState& game, InventoryManager& manager);
