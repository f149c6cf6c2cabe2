#pragma once
// What the game does with the server's list letters: 'L' (the pile
// headings of the ground or the counter) and 'l' (the items of one pile,
// which also carry out a heading drop waiting for them). It also starts
// and steps the corpse search from typed lines and the ready letter, and
// closes the ground list when the player's own cell gets a new floor; the
// preferences' ground item size re-lays both lists.
#include "game/core/protocol/handlers.h"

class InventoryManager;

// Fills the list handlers. Install it after the map letters: it keeps
// their floor handler and runs it after closing the ground list. The
// manager must outlive the handlers.
void installListCommands(CommandHandlers& handlers, InventoryManager& manager);
