#pragma once
// The "Party Abilities" window: every party ability with the level bought,
// its maximum, the next price and the level in force for the party, a
// "Purchase" button and the leader's unspent points. No class or level
// rule applies.
#include <cstdint>

#include "game/character/ability_dialog.h"

struct HalvrenGameState;

class PartyAbilitiesDialog;

class PartyAbility : public AbilityRow {
public:
    PartyAbility(PartyAbilitiesDialog& owner, int32_t index, int32_t level, int32_t activeLevel);

    // The level in force for the party.
    void setActiveLevel(int32_t newLevel);

    int32_t activeLevel = 0;
    GwLabel* activeLabel = nullptr;
    PartyAbilitiesDialog& dialog;

protected:
    void rowEventHandled() override;
};

class PartyAbilitiesDialog : public AbilityDialog<PartyAbility> {
public:
    explicit PartyAbilitiesDialog(HalvrenGameState& game);
    ~PartyAbilitiesDialog() override;

    void setActiveLevel(int32_t id, int32_t level);

protected:
    void forgetOpenWindow() override;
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
