/*
 * Shows the bank conversation and turns its answers into text commands for the server. When a
 * banker's stock list ends, bankStockArrived either builds a BankQuesterShell, which registers
 * itself with the InventoryManager, or has the registered one rewrite its greeting. A chosen line
 * reaches respond; for a deposit or withdrawal a prompt asks for the amount, bankAmount limits it,
 * and the trade command goes out followed by a price request. The registration in
 * manager.bankDialog says whether the bank is open, so it is tested again after a prompt returns.
 */
#include "game/items/bank_dialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/core/link_gate.h"
#include "game/core/server_sends.h"
#include "game/core/sound_button.h"
#include "game/core/text_prompt.h"
#include "game/core/text_window.h"
#include "game/items/amount_prompt.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/items/shop_dialog.h"
#include "game/playarea/creature_table.h"
#include "graphics/ports.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

// The prompt's answer: false when it could not run or no button ended it.
bool askAmount(const char* question, std::string* typed, bool* secondButton) {
    TextAdvisor prompt(question);
    int32_t opened = -1;
    {
        ModalPromptScope running;
        opened = prompt.open();
    }
    if (opened != 0) return false;
    const auto* ended = reinterpret_cast<GwWidget*>(prompt.result);
    if (!ended || (ended != prompt.firstButton && ended != prompt.secondButton)) return false;
    *secondButton = ended == prompt.secondButton;
    *typed = prompt.answer();
    return true;
}

// An amount that moves no coins sends nothing; the player is told why, so
// that the prompt does not close without a word.
bool movesCoins(int32_t amount, bool noneCarried) {
    if (amount >= 1) return true;
    const HalvrenGameState* game = itemGame();
    if (game) appendNotice(game->textWindow, noneCarried ? "\rYou carry no coins." : "\rType a number of coins above 0.", 0);
    return false;
}

}  // namespace

// With kDepositRule and 1200 coins carried, the second button gives min(50000000, 1200) = 1200 and
// a typed 300 stays 300. The first test drops a typed -5 before the coins are looked at; the last
// one drops a capped amount of 0 or less.
int32_t bankAmount(const BankAmountRule& rule, bool secondButton, int32_t typed, int32_t coins) {
    int32_t amount = secondButton ? rule.secondButton : std::min(typed, rule.typedCap);
    if (amount < 1) return 0;
    if (rule.cappedByCoins) amount = std::min(amount, coins);
    return amount < 1 ? 0 : amount;
}

int32_t bankBalance() {
    const ShopStock* stock = shopStock();
    return stock ? stock->table[0].price : 0;
}

int32_t selectedMerchant() {
    const creatureTable* table = creatureList();
    return table ? table->findSelectedCreature() : -1;
}

BankQuesterShell::BankQuesterShell(InventoryManager& manager)
    : QuesterShell(2, kPortrait, 0, "", "Leave the bank"), manager(manager) {
    GwResourceFile* archive = g_Toolkit.resources24;
    const int32_t pictures = archive && archive->IsOpen() ? archive->FindSection("ADVS") : -1;
    if (portrait && portrait->picture) portrait->picture->Reload(archive, pictures, uint16_t(kPortrait));
    // The corner buttons leave the bank, which unregisters it at once.
    for (GwWidget* corner : cornerButtons)
        if (corner) delete corner->SetCallback(new GwObCallBack<BankQuesterShell>(&BankQuesterShell::leaveBank, this));
    // These two lines are added in the order of kDepositLine and kWithdrawLine, the indexes
    // respond switches on.
    addChoice("I'd like to deposit some gold");
    addChoice("I'd like to withdraw some gold");
    updateBalance();
    manager.bankDialog.open(this, shell);
    // The hook holds this, so unregister has to clear it before the window goes; otherwise a later
    // refresh would call into a freed object.
    manager.refreshes.bankBalance = [this] { updateBalance(); };
    showConversation();
}

BankQuesterShell::~BankQuesterShell() { unregister(); }

void BankQuesterShell::unregister() {
    // The leave line, the corner buttons and the destructor all come through here, and once the
    // registration is gone this test makes further calls do nothing. The shell is read from the
    // registration, so windowClosing runs before close.
    if (manager.bankDialog.window != this) return;
    manager.windowClosing(manager.bankDialog.shell);
    manager.bankDialog.close();
    manager.refreshes.bankBalance = nullptr;
}

bool BankQuesterShell::stillOpen() const { return manager.bankDialog.window == this; }

void BankQuesterShell::updateBalance() {
    // The fixed words take 87 characters, the four blanks between the parts 4 and two 32-bit
    // numbers at most 22, so 113 characters fit with room to spare.
    char text[160];
    std::snprintf(text, sizeof text, "%s %d %s %d %s", "Welcome to the Bank of Zeva!  You have", int(bankBalance()),
                  "gold coins on deposit and", int(manager.coinAmount()), "gold coins in your sack.");
    greetingText = text;
    scroll->setText(text);
    if (!shell || !shell->IsShown()) return;
    DrawShown(*shell, nullRect);
}

void BankQuesterShell::respond(int32_t index) {
    if (!stillOpen()) return;
    switch (index) {
        case kDepositLine:
            deposit();
            return;
        case kWithdrawLine:
            withdraw();
            return;
        case kLeaveLine:
            closeBank();
            return;
        default:
            return;
    }
}

void BankQuesterShell::deposit() {
    std::string typed;
    bool all = false;
    if (!askAmount("How many coins do you want to deposit?", &typed, &all)) return;
    // The server may have closed the bank while the prompt ran.
    if (!stillOpen()) return;
    const int32_t amount = bankAmount(kDepositRule, all, typedAmount(typed), manager.coinAmount());
    if (!movesCoins(amount, manager.coinAmount() < 1) || !linkTakesSends(itemGame())) return;
    const std::string merchant = std::to_string(selectedMerchant());
    // For creature 7 and 300 coins this sends "*SELL 7 300" and then "*prices 7".
    sendCommand(itemGame(), "*SELL " + merchant + " " + std::to_string(amount));
    sendCommand(itemGame(), "*prices " + merchant);
}

void BankQuesterShell::withdraw() {
    if (handsFull()) return;
    std::string typed;
    bool all = false;
    if (!askAmount("How many coins do you want to withdraw?", &typed, &all)) return;
    if (!stillOpen()) return;
    const int32_t amount = bankAmount(kWithdrawRule, all, typedAmount(typed), manager.coinAmount());
    // A withdrawal does not depend on the coins carried, so noneCarried is false and the notice
    // asks for a number above 0 even when the sack is empty.
    if (!movesCoins(amount, false) || !linkTakesSends(itemGame())) return;
    const std::string merchant = std::to_string(selectedMerchant());
    sendCommand(itemGame(), "*buy " + merchant + " " + std::to_string(amount));
    sendCommand(itemGame(), "*prices " + merchant);
}

void depositSackCoins(InventoryManager& manager) {
    const char hand = freeHand();
    if (!hand) {
        handsFull();
        return;
    }
    std::string typed;
    const HowManyEnd end = askHowMany("Maximum", kPlacedByToolkit, kPlacedByToolkit, &typed);
    if (end == HowManyEnd::closed) return;
    // With 80000000 coins carried, "Maximum" gives min(500000000, 80000000) = 80000000, while a
    // typed 80000000 is cut to 50000000 by the typed cap.
    const int32_t amount =
        bankAmount(kSackCoinsRule, end == HowManyEnd::second, typedAmount(typed), manager.coinAmount());
    if (!movesCoins(amount, manager.coinAmount() < 1) || !linkTakesSends(itemGame())) return;
    const std::string merchant = std::to_string(selectedMerchant());
    // The coins have to leave the sack before the sale, because "*SELL" names no amount here: it
    // carries the letter of the hand, joined on without a blank, and then the merchant.
    sendCommand(itemGame(), "take " + std::to_string(amount) + " coins from sack");
    sendCommand(itemGame(), "*SELL" + std::string(1, hand) + " " + merchant);
    sendCommand(itemGame(), "*prices " + merchant);
}

void BankQuesterShell::closeBank() {
    unregister();
    close();
}

void BankQuesterShell::leaveBank() {
    unregister();
    leave();
}

void bankStockArrived(InventoryManager& manager) {
    if (BankQuesterShell* open = manager.bankDialog.window) {
        open->updateBalance();
        return;
    }
    // No pointer is kept here, because the constructor registers the new window with the manager.
    new BankQuesterShell(manager);
}

void closeBankDialog(InventoryManager& manager) {
    if (BankQuesterShell* open = manager.bankDialog.window) open->closeBank();
}

TradeCommandSeams bankSeams(InventoryManager& manager) {
    // The lambdas keep this bare pointer, so the manager must outlive the seams.
    InventoryManager* const m = &manager;
    return TradeCommandSeams{[m] { bankStockArrived(*m); }, [m] { closeBankDialog(*m); }};
}
