#pragma once
// The "Arcane Abilities" window: the abilities the character's class may
// buy with their levels and next prices, a "Purchase" button, the unspent
// arcane points and the arcane experience gauge. The values shown are the
// server's (ServerTables); a purchase changes the display at once and asks
// the server, whose packets then confirm it.
#include <array>
#include <cstdint>
#include <string>

#include "game/playarea/timers.h"
#include "toolkit/dialog.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/scroll_box.h"

class GwLabel;
class GwPushButton;
struct HalvrenGameState;

// A list row drawn from a box of labels that is not in the widget tree: the
// box is moved to the row and drawn there, framed while the row is chosen.
class AbilityRow : public GwScrollItem {
public:
    AbilityRow();
    ~AbilityRow() override;

    // Nothing before the list has placed the row.
    void Draw(GwRect area) override;
    // Choosing a row changes what may be bought: the dialog checks its button.
    int32_t HandleEvent(GwEvent* event) override;

protected:
    virtual void rowEventHandled() = 0;
    // A label in the next cell of the box; a width of 0 keeps the text's.
    GwLabel* addLabel(const char* text, uint16_t width, bool centred);
    // The box laid out and the row sized to it.
    void finishContent();
    void drawIfShown();

    GwRowColumn* content = nullptr;
};

class ArcaneAbilitiesDialog;

class ArcaneAbility : public AbilityRow {
public:
    ArcaneAbility(ArcaneAbilitiesDialog& owner, int32_t index, int32_t level);

    // The level shown and the price of the next one.
    void refresh(int32_t newLevel);

    int32_t id = 0;
    int32_t index = 0;
    std::string name;
    int32_t maxLevel = 0;
    int32_t level = 0;
    int32_t cost = 0;
    GwLabel* nameLabel = nullptr;
    GwLabel* levelLabel = nullptr;
    GwLabel* costLabel = nullptr;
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

class ArcaneAbilitiesDialog : public GwDialog {
public:
    static constexpr int32_t kRowSlots = 100;
    static constexpr int32_t kVisibleRows = 6;

    explicit ArcaneAbilitiesDialog(HalvrenGameState& game);
    ~ArcaneAbilitiesDialog() override;

    void setUnspentPoints(int32_t points);
    // A change of the experience floats over the map; then the gauge.
    void setArcaneExperience(int32_t experience, int32_t maximum);
    // Every row of that id; ids are compared, never used as positions.
    void setAbilityLevel(int32_t id, int32_t level);
    void updatePurchaseButton();
    // Buys the next level of the chosen row.
    void purchase();
    // The close box: forgets the window, keeps its place, frees it after the pass.
    void close();
    // The chosen row; null for none.
    ArcaneAbility* currentRow() const;
    bool canBuy(const ArcaneAbility& row) const;

    HalvrenGameState& game;
    GwScrollBox* list = nullptr;
    GwLabel* pointsLabel = nullptr;
    GwPushButton* purchaseButton = nullptr;
    dArcaneExp* gauge = nullptr;
    std::array<ArcaneAbility*, kRowSlots> rows{};
    // The experience last shown, to float its changes.
    int32_t shownExperience = 0;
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
