#pragma once
// What the game does with the server's trade and conversation letters: 'p'
// (the merchant's stock, then the shop or the bank), 'Q' (a conversation),
// '2' and '3' (the training dialog), and, at 'T', the closing of the
// training, bank and shop windows before a new floor.
#include <cstdint>
#include <functional>

#include "game/core/game_state.h"
#include "game/core/protocol/handlers.h"

class GwShell;
class InventoryManager;
class TrainingDialog;

// The training dialog comes with the character sheets; until then the
// manager keeps only its pointer, and these make and drive it.
struct TrainingLinks {
    // Builds and shows the dialog for the record's first value; its shell
    // is where it shows. Unset: no dialog opens.
    std::function<TrainingDialog*(uint32_t value, GwShell** shell)> create;
    std::function<void(TrainingDialog* dialog, int32_t row, float value)> updateSkillValue;
    // Frees it; its shell is still there to read the position from first.
    std::function<void(TrainingDialog* dialog)> destroy;
};
TrainingLinks& trainingLinks();

// Opens the training dialog unless one is open.
void openTrainingDialog(InventoryManager& manager, uint32_t value);
// One value of the open dialog; nothing while none is open.
void updateTrainingValue(InventoryManager& manager, int32_t row, float value);
// Keeps its window position in the preferences' training position and frees it.
void closeTrainingDialog(InventoryManager& manager);

// Calls into the bank, which comes with its own part; empty ones do nothing.
struct TradeCommandSeams {
    // 'p' ended with a banker selected: the bank opens or shows its balance.
    std::function<void()> bankStock;
    // 'T': the bank window goes.
    std::function<void()> closeBank;
};

// Fills those handlers. Install it after the map letters: it keeps their
// floor handler and runs it after closing the windows. `game` and `manager`
// must outlive the handlers; the shop stock is made when missing.
void installTradeCommands(CommandHandlers& handlers, HalvrenGameState& game, InventoryManager& manager,
                          TradeCommandSeams seams = {});
