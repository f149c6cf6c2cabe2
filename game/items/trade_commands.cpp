/*
 * Connects the server's trade, conversation and training messages to the windows that show them. A
 * stock listing arrives in three steps: begin empties the shared stock, each item is appended, and
 * end picks the shop or the bank by the selected creature's kind. Conversations follow a similar
 * path, with answers added to the dialog before it is shown. installTradeCommands sets all this up
 * and chains onto the existing floor handler.
 */
#include "game/items/trade_commands.h"

#include <string>
#include <utility>

#include "game/core/preferences.h"
#include "game/core/text_window.h"
#include "game/items/inventory_manager.h"
#include "game/items/quester_dialog.h"
#include "game/items/shop_dialog.h"
#include "game/playarea/creature_table.h"
#include "toolkit/shell.h"

namespace {

constexpr uint8_t kMerchantKind = 10;
constexpr uint8_t kBankerKind = 15;

// The selected creature's kind byte; 0 when none is selected.
uint8_t selectedKind() {
    const creatureTable* table = creatureList();
    if (!table || table->findSelectedCreature() < 0) return 0;
    return table->selectedCreatureKind();
}

// Requires the stock to exist, which the shopStockEnd handler checks. Any kind other than merchant
// or banker leaves the listing without a window.
void stockEnded(InventoryManager& manager, const TradeCommandSeams& seams) {
    switch (selectedKind()) {
        case kMerchantKind:
            if (ShopDialog* open = openShop()) {
                // An open window shares its entries with the stock, so they already hold the new
                // items and need only a redraw.
                open->refreshStock();
                return;
            }
            // The pointer is not kept: the window registers itself as the open shop and arranges
            // its own deletion in close().
            new ShopDialog(manager, *shopStock());
            return;
        case kBankerKind:
            if (seams.bankStock) seams.bankStock();
            return;
        default:
            return;
    }
}

// An open dialog is refilled in place, so a conversation that goes on does not stack up windows.
void conversation(const QuesterFields& f) {
    const std::string text(f.text1);
    const std::string closing(f.text2);
    if (QuesterShell* open = questerDialog()) {
        open->setContent(f.answerCount, f.number1, f.number2, text.c_str(), closing.c_str());
        return;
    }
    setQuesterDialog(new QuesterShell(f.answerCount, f.number1, f.number2, text.c_str(), closing.c_str()));
}

}  // namespace

TrainingLinks& trainingLinks() {
    static TrainingLinks links;
    return links;
}

// A null result from create registers nothing, so a later call can try again.
void openTrainingDialog(InventoryManager& manager, uint32_t value) {
    if (manager.trainingDialog || !trainingLinks().create) return;
    GwShell* shell = nullptr;
    if (TrainingDialog* dialog = trainingLinks().create(value, &shell)) manager.trainingDialog.open(dialog, shell);
}

void updateTrainingValue(InventoryManager& manager, int32_t row, float value) {
    if (!manager.trainingDialog || !trainingLinks().updateSkillValue) return;
    trainingLinks().updateSkillValue(manager.trainingDialog.window, row, value);
}

void closeTrainingDialog(InventoryManager& manager) {
    if (!manager.trainingDialog) return;
    // Taken before the manager's entry is closed, since destroy needs the pointer last. The window
    // position is also read first, while the shell still exists, and only if it is shown.
    TrainingDialog* dialog = manager.trainingDialog.window;
    if (GwShell* shell = manager.trainingDialog.shell; shell && shell->IsShown()) {
        PreferencesPoint& place = g_Preferences.record.trainingDialog;
        place.x = int16_t(shell->WindowX());
        place.y = int16_t(shell->WindowY());
    }
    manager.windowClosing(manager.trainingDialog.shell);
    manager.trainingDialog.close();
    if (trainingLinks().destroy) trainingLinks().destroy(dialog);
}

void installTradeCommands(CommandHandlers& handlers, HalvrenGameState& game, InventoryManager& manager,
                          TradeCommandSeams seams) {
    createShopStock();
    HalvrenGameState* const g = &game;
    InventoryManager* const m = &manager;

    handlers.shopStockBegin = [] {
        if (ShopStock* stock = shopStock()) stock->clear();
    };
    handlers.shopStockItem = [g](const StockFields& f) {
        ShopStock* stock = shopStock();
        // Each record past the 255 entries is dropped with its own message, and those already
        // stored stay.
        if (!stock || stock->add(f.itemCode, f.price)) return;
        if (g->textWindow) appendText(g->textWindow, "\rexceeded slots", 0, true);
    };
    // The lambda keeps its own copy of seams, so the bank callback outlives this function's
    // parameter.
    handlers.shopStockEnd = [m, seams] {
        if (shopStock()) stockEnded(*m, seams);
    };

    handlers.quester = [](const QuesterFields& f) { conversation(f); };
    handlers.questerAnswer = [](const QuesterAnswerFields& f) {
        const std::string text(f.text);
        if (QuesterShell* open = questerDialog()) open->addChoice(text.c_str());
    };
    handlers.questerAnswersEnd = [] {
        if (QuesterShell* open = questerDialog()) open->showConversation();
    };
    handlers.questerDialogOpen = [] { return questerDialog() != nullptr; };

    handlers.training = [m](const TrainingFields& f) { openTrainingDialog(*m, f.value); };
    handlers.trainingValue = [m](const TrainingValueFields& f) { updateTrainingValue(*m, f.row, f.value); };

    // A new floor: the training, bank and shop windows belong to the old one.
    handlers.floorRowsBegin = [m, closeBank = seams.closeBank, floor = handlers.floorRowsBegin.takeOver()] {
        closeTrainingDialog(*m);
        if (closeBank) closeBank();
        if (ShopDialog* open = openShop()) open->close();
        // The handler taken over at installation runs last, once the old floor's windows have been
        // closed.
        if (floor) floor();
    };
}
