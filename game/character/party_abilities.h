#pragma once
// The "Party Abilities" window: every party ability with the level bought,
// its maximum, the next price and the level in force for the party, a
// "Purchase" button and the leader's unspent points. No class or level
// rule applies.
#include <array>
#include <cstdint>
#include <string>

#include "game/character/arcane_abilities.h"

class PartyAbilitiesDialog;

class PartyAbility : public AbilityRow {
public:
    PartyAbility(PartyAbilitiesDialog& owner, int32_t index, int32_t level, int32_t activeLevel);

    // The level bought and the price of the next one.
    void refresh(int32_t newLevel);
    // The level in force for the party.
    void setActiveLevel(int32_t newLevel);

    int32_t id = 0;
    int32_t index = 0;
    std::string name;
    int32_t activeLevel = 0;
    int32_t maxLevel = 0;
    int32_t level = 0;
    int32_t cost = 0;
    GwLabel* nameLabel = nullptr;
    GwLabel* levelLabel = nullptr;
    GwLabel* costLabel = nullptr;
    GwLabel* activeLabel = nullptr;
    PartyAbilitiesDialog& dialog;

protected:
    void rowEventHandled() override;
};

class PartyAbilitiesDialog : public GwDialog {
public:
    static constexpr int32_t kRowSlots = 100;
    static constexpr int32_t kVisibleRows = 6;

    explicit PartyAbilitiesDialog(HalvrenGameState& game);
    ~PartyAbilitiesDialog() override;

    void setUnspentPoints(int32_t points);
    // Every row of that id; ids are compared, never used as positions.
    void setAbilityLevel(int32_t id, int32_t level);
    void setActiveLevel(int32_t id, int32_t level);
    void updatePurchaseButton();
    void purchase();
    void close();
    PartyAbility* currentRow() const;
    bool canBuy(const PartyAbility& row) const;

    HalvrenGameState& game;
    GwScrollBox* list = nullptr;
    GwLabel* pointsLabel = nullptr;
    GwPushButton* purchaseButton = nullptr;
    std::array<PartyAbility*, kRowSlots> rows{};
};

// The menu entry "Party Abilities": builds and shows the window; an open
// one only takes the points again and comes to the front.
void openPartyAbilities(HalvrenGameState& game);
PartyAbilitiesDialog* partyAbilitiesDialog();
void closePartyAbilities();
// The leader's points changed (the party bars packet): the open window shows them.
void partyAbilityPointsChanged(HalvrenGameState& game);
// The packet hook for party ability levels.
void connectPartyAbilityHooks(HalvrenGameState& game);
