#pragma once
// The bank: a conversation with a banker in the quester's window. The
// greeting states the balance and the coins carried; the three lines
// deposit, withdraw and leave. Depositing and withdrawing ask for an amount
// and send text commands naming the selected banker.
#include <cstdint>
#include <string>

#include "game/items/quester_dialog.h"
#include "game/items/trade_commands.h"

class InventoryManager;

// The three amount rules: what the prompt's second button gives, the cap of
// a typed number, and whether the coins carried cap it too.
struct BankAmountRule {
    int32_t secondButton;
    int32_t typedCap;
    bool cappedByCoins;
};
inline constexpr BankAmountRule kDepositRule{50'000'000, 50'000'000, true};
inline constexpr BankAmountRule kWithdrawRule{50'000'000, 500'000'000, false};
inline constexpr BankAmountRule kSackCoinsRule{500'000'000, 50'000'000, true};

// The amount to send, 0 for none. A typed number below 1 sends nothing (a
// negative one must not turn into every coin carried), and coins carried
// that are 0 or a debt leave nothing to deposit.
int32_t bankAmount(const BankAmountRule& rule, bool secondButton, int32_t typed, int32_t coins);

class BankQuesterShell : public QuesterShell {
public:
    static constexpr uint32_t kPortrait = 10005;
    static constexpr int32_t kDepositLine = 0;
    static constexpr int32_t kWithdrawLine = 1;
    static constexpr int32_t kLeaveLine = 2;

    // Builds the greeting and the lines, registers with the manager and pops up.
    explicit BankQuesterShell(InventoryManager& manager);
    // Unregisters itself from the manager only when it is the registered bank.
    ~BankQuesterShell() override;

    void respond(int32_t index) override;
    // The greeting with the balance and the coins carried now.
    void updateBalance();
    void deposit();
    void withdraw();
    // Goes without a reply ('T', a new floor).
    void closeBank();

    // The greeting as shown.
    const std::string& greeting() const { return greetingText; }

private:
    // A corner button: the closing reply, and the window goes.
    void leaveBank();
    void unregister();
    // Whether this is still the open bank (a prompt may have outlived it).
    bool stillOpen() const;

    InventoryManager& manager;
    std::string greetingText;
};

// The balance: the first stock record's value, signed.
int32_t bankBalance();
// The index of the selected creature, -1 for none.
int32_t selectedMerchant();

// The end of a banker's stock list: opens the bank, or refreshes its greeting.
void bankStockArrived(InventoryManager& manager);
// The sack's coins dropped on the bank window: asks "How many ?" and
// deposits them through a free hand.
void depositSackCoins(InventoryManager& manager);

// The bank window goes, if open.
void closeBankDialog(InventoryManager& manager);
// The seams the trade letters call.
TradeCommandSeams bankSeams(InventoryManager& manager);
