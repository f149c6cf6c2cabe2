#pragma once
// The "Secondary Abilities" window: tabs for the basic, combat and class
// quirks (and the primal and arcane foci at high levels), the table of the
// tab shown, and the points left to spend. Only one exists at a time; it is
// built when opened and freed when closed, so each opening shows the level
// and class the character has then.
#include <array>
#include <cstdint>

#include "toolkit/shell.h"

class GwBulletinBoard;
class GwLabel;
class GwRowColumn;
class PixMap;
class PropertyButton;
struct HalvrenGameState;
struct Quirk;

// The picture without which the window shows no tables.
constexpr uint16_t kQuirkPictureId = 30002;

class SecondaryAbilitiesDialog : public GwShell {
public:
    // Table modes; a tab's id is the mode it shows.
    enum TabMode : int32_t { kBasic = 1, kCombat = 2, kClass = 3, kPrimal = 4, kLeaderPoints = 5, kArcane = 6 };

    // Builds and opens the window for the character of `game`, which must
    // outlive it.
    explicit SecondaryAbilitiesDialog(HalvrenGameState& game);
    ~SecondaryAbilitiesDialog() override;

    // Draws the table of the current mode only, and the tab outlines.
    void Draw(GwRect area) override;
    void Popup(int16_t x, int16_t y) override;
    // Takes the window off screen and frees the dialog at the end of the
    // loop pass: the close box that leads here is still running.
    void Popdown() override;

    void setClassValue(int32_t value) { classValue = value; }
    // The class table's row column for the class value.
    GwRowColumn* classQuirkRows();

    void showBasicTab();
    void showCombatTab();
    void showClassTab();
    void showPrimalTab();
    void showArcaneTab();

    // Build a table's rows the first time, then refresh them from the state bytes.
    void buildBasicQuirkRows();
    void buildCombatQuirkRows();
    void buildPrimalFocusRows();
    void buildArcaneFocusRows();
    void buildFighterQuirkRows();
    void buildMartialArtistQuirkRows();
    void buildPaladinQuirkRows();
    void buildMentalistQuirkRows();
    void buildHealerQuirkRows();
    void buildThiefQuirkRows();
    void buildBarbarianQuirkRows();
    void buildDualClassQuirkRows();

    void updateAbilityPointsLabel();
    // Registers the dialog, rebuilds every table and redraws it.
    void refreshAll();
    // The frame's close box.
    void close();

    // Every table's rows, the label, then a redraw (over `area`), all in the
    // dialog's own port: the rows' buttons redraw as their sensitivity changes.
    void rebuildAndRedraw(GwRect area);

    int32_t characterLevel() const;
    bool hasBoard() const { return tableBoard != nullptr; }

    HalvrenGameState& game;
    int32_t classValue = 0;
    PixMap* picture = nullptr;
    int32_t tabMode = kBasic;
    GwRowColumn* mainColumn = nullptr;
    GwBulletinBoard* tableBoard = nullptr;
    GwLabel* pointsLabel = nullptr;
    GwRowColumn* tabRow = nullptr;
    GwRowColumn* bottomRow = nullptr;
    PropertyButton* basicTab = nullptr;
    PropertyButton* classTab = nullptr;
    PropertyButton* combatTab = nullptr;
    PropertyButton* primalTab = nullptr;
    PropertyButton* arcaneTab = nullptr;
    GwLabel* quirkHeader = nullptr;
    GwLabel* curMaxHeader = nullptr;
    GwLabel* costHeader = nullptr;
    GwRowColumn* combatRows = nullptr;
    GwRowColumn* basicRows = nullptr;
    GwRowColumn* primalRows = nullptr;
    GwRowColumn* arcaneRows = nullptr;
    GwRowColumn* thiefRows = nullptr;
    GwRowColumn* martialArtistRows = nullptr;
    GwRowColumn* fighterRows = nullptr;
    GwRowColumn* paladinRows = nullptr;
    GwRowColumn* healerRows = nullptr;
    GwRowColumn* barbarianRows = nullptr;
    GwRowColumn* mentalistRows = nullptr;
    GwRowColumn* dualClassRows = nullptr;

private:
    void buildAbilityRows(Quirk* table, GwRowColumn*& rows, int32_t& count, bool focus, int32_t cells);
    void rebuildAllTables();
    void switchTab(int32_t mode);
    GwRowColumn* rowsOfMode(int32_t mode);
    void openFramed(int16_t x, int16_t y);
    void drawTabOutlines();
    std::array<GwRowColumn*, 5> tabTables();

    // Records counted when each table's rows were built, in builder order.
    std::array<int32_t, 12> recordCounts{};
    // The character level the tabs and the board were made for.
    int32_t builtLevel = 0;
    bool closing = false;
};

// The open dialog; null while closed.
SecondaryAbilitiesDialog* secondaryAbilitiesDialog();
// The "Quirks" menu entry: builds the dialog when none is open, then draws it.
void openSecondaryAbilities(HalvrenGameState& game);
// Frees the open dialog at once (at the end of the game, and in tests).
void destroySecondaryAbilities();
// The ability packet arrived: every table, the label and the window again.
void refreshSecondaryAbilitiesFromServer();
// A purchase or a switch: every table, the label, and the whole screen again.
void refreshSecondaryAbilitiesAfterChange();
