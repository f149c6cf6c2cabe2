#pragma once
// The "Arcane Abilities" window: the abilities the character's class may
// buy with their levels and next prices, a "Purchase" button, the unspent
// arcane points and the arcane experience gauge. The values shown are the
// server's (ServerTables); a purchase changes the display at once and asks
// the server, whose packets then confirm it.
#include <cstdint>

#include "game/character/ability_dialog.h"
#include "game/core/timers.h"

struct HalvrenGameState;

class ArcaneAbilitiesDialog;

class ArcaneAbility : public AbilityRow {
public:
    ArcaneAbility(ArcaneAbilitiesDialog& owner, int32_t index, int32_t level);

    ArcaneAbilitiesDialog& dialog;

protected:
    void rowEventHandled() override;
};

// The arcane experience gauge, 170 x 25: a bar, or the value and the
// maximum side by side, where a change stays highlighted for 2000 ms. A
// maximum of 0 or below draws an empty bar.
class dArcaneExp : public GwConstraint {
public:
    static constexpr uint16_t kWidth = 170;
    static constexpr uint16_t kHeight = 25;
    static constexpr int32_t kHighlightMilliseconds = 2000;
    static constexpr int32_t kStartMaximum = 123456789;

    dArcaneExp();

    // Children, then in number mode the divider and the frame; then both
    // values drawn again (which ends a shown change).
    void Draw(GwRect area) override;
    // A primary press switches the mode (consumed); the rest passes on.
    int32_t HandleEvent(GwEvent* event) override;

    // change := value - shown value (16 bits). In number mode a change arms
    // the highlight; in bar mode none is armed or shown.
    void setValue(int32_t newValue);
    void setMaximum(int32_t newMaximum);
    void toggleMode();
    bool highlightPending() const { return pendingTimer.pending() != nullptr; }

    uint8_t barMode = 1;  // 1 bar, 0 numbers
    int32_t value = 0;
    int32_t maximum = kStartMaximum;
    int16_t change = 0;

private:
    void drawBar();
    void drawValueBox();
    void drawRightBox();
    void highlightFallsBack();
    GwRect innerBox(int32_t offset) const;

    TimerSlot pendingTimer;
};

class ArcaneAbilitiesDialog : public AbilityDialog<ArcaneAbility> {
public:
    explicit ArcaneAbilitiesDialog(HalvrenGameState& game);
    ~ArcaneAbilitiesDialog() override;

    // A change of the experience floats over the map; then the gauge.
    void setArcaneExperience(int32_t experience, int32_t maximum);
    // The points and a level left, and the record's class and level rule.
    bool canBuy(const ArcaneAbility& row) const override;

    dArcaneExp* gauge = nullptr;
    // The experience last shown, to float its changes.
    int32_t shownExperience = 0;

protected:
    void forgetOpenWindow() override;
};

// The menu entry "Arcane Abilities": builds and shows the window, or
// refreshes the open one.
void openArcaneAbilities(HalvrenGameState& game);
// The open window; null while closed.
ArcaneAbilitiesDialog* arcaneAbilitiesDialog();
// Closes the open window as its close box does.
void closeArcaneAbilities();
// The packet hooks for arcane levels, experience and points.
void connectArcaneAbilityHooks(HalvrenGameState& game);
