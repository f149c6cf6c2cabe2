#pragma once
// What the game does with the advanced packets (`n` and a type byte): each
// writes the game's server tables first, then tells the windows and stores
// that show them, through the tables' hooks.
#include "game/core/game_state.h"
#include "game/core/protocol/handlers.h"

class GwPulldownMenu;
class GwScrollBox;
class SoundCache;

// Fills the advanced-packet handlers of the table, but for the brewery's
// (types 0 and 26), which the items own; they act on `game`, which must
// outlive them.
void installAdvancedCommands(CommandHandlers& handlers, HalvrenGameState& game);

// The services the advanced packets reach that exist already; null ones
// leave their hooks as they are.
struct AdvancedCommandServices {
    // Sounds the arrival of more ability points.
    SoundCache* sounds = nullptr;
    // The scenario item list, refilled by its packet; its rows are owned by
    // the hooks.
    GwScrollBox* scenarioList = nullptr;
    // The "Show" menu, which gets the "Items" entry.
    GwPulldownMenu* showMenu = nullptr;
    // What the "Items" entry does: shows the scenario item list.
    void (*showItems)() = nullptr;
};

// Fills the tables' hooks for those services; each must outlive `game`'s
// use of them.
void connectAdvancedCommandServices(HalvrenGameState& game, const AdvancedCommandServices& services);
