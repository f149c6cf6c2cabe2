#pragma once
// What the game does with the character field letter `F` (every field
// code), the hand letter `f` and the player picture letter `P`: the fields
// go through the character record's setters.
#include <cstdint>
#include <functional>

#include "game/app/game_state.h"
#include "game/app/protocol/handlers.h"

// Calls into parts that come later; empty ones do nothing.
struct CharacterCommandSeams {
    // `F` '0'..'>': the item of equipment slot 0..14.
    std::function<void(int32_t slot, uint16_t itemCode)> setEquipment;
    // `f`: hand 1 (right) or 2 (left) holds the item.
    std::function<void(int32_t hand, uint16_t itemCode)> setHandItem;
    // `F` '.': the list of known disciplines starts afresh ...
    std::function<void()> clearDisciplines;
    // ... and each entry adds its macro.
    std::function<void(const DisciplineEntryFields& entry)> addDisciplineMacro;
};

// Fills those handlers of the table and ties the character record to the
// game's tables (timed effects, discipline list, status redraw); they act
// on `game`, which must outlive them.
void installCharacterCommands(CommandHandlers& handlers, HalvrenGameState& game, CharacterCommandSeams seams = {});
