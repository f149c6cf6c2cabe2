#pragma once
// What the game does with the character field letter `F` (every field code
// but the equipment's, which the items own) and the player picture letter
// `P`: the fields go through the character record's setters. The hand
// letter `f` belongs to the HUD.
#include <cstdint>
#include <functional>

#include "game/core/game_state.h"
#include "game/core/protocol/handlers.h"

// Calls into the macro store; empty ones do nothing.
struct CharacterCommandSeams {
    // `F` '.': the list of known disciplines starts afresh ...
    std::function<void()> clearDisciplines;
    // ... and each entry adds its macro.
    std::function<void(const DisciplineEntryFields& entry)> addDisciplineMacro;
};

// Fills those handlers of the table and ties the character record to the
// game's tables (timed effects, discipline list, status redraw); they act
// on `game`, which must outlive them.
void installCharacterCommands(CommandHandlers& handlers, HalvrenGameState& game, CharacterCommandSeams seams = {});
