/*
 * Builds the window where a leader buys party abilities and keeps it in step with the server's
 * tables. Opening makes one row per table record, filled from the levels held, and a global
 * pointer names the open window, so a second opening reuses it. Later level changes arrive through
 * the hook and point changes through partyAbilityPointsChanged; both do nothing while no window is
 * open.
 */
#include "game/character/party_abilities.h"

#include <algorithm>
#include <cstdio>

#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/character/party_ability_table.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"

namespace {

PartyAbilitiesDialog* g_PartyAbilitiesDialog = nullptr;

constexpr AbilityWindowKind kPartyWindow{
    .title = "Party Abilities",
    .pointsCaption = "Unspent Leadership Points: ",
    .nameWidth = 150,
    .points = &ServerTables::partyLeaderPoints,
    .purchaseCommand = "PLAB",
    .place = &LocalPreferences::partyAbilitiesDialog,
};

void redrawShell(GwShell* shell) {
    if (!shell || !shell->window) return;
    const PortScope scope(shell);
    shell->Draw(nullRect);
}

}  // namespace

// position indexes the table unchecked, so it must lie in 0 to 19. The active level is printed
// with at least two digits, 5 as "05", and its label is added before finishContent so that it
// belongs to the row's content.
PartyAbility::PartyAbility(PartyAbilitiesDialog& owner, int32_t position, int32_t startLevel, int32_t startActive)
    : GwWidget(0, 0),
      AbilityRow(partyAbilityTable()[size_t(position)], position, partyAbilityTable()[size_t(position)].name,
                 startLevel, kPartyWindow.nameWidth),
      dialog(owner) {
    activeLevel = startActive;
    char text[24];
    std::snprintf(text, sizeof text, "%02d", int(activeLevel));
    activeLabel = addLabel(text, 100, true);
    finishContent();
}

void PartyAbility::setActiveLevel(int32_t newLevel) {
    activeLevel = newLevel;
    char text[24];
    std::snprintf(text, sizeof text, "%02d", int(activeLevel));
    activeLabel->SetText(text);
    drawIfShown();
}

void PartyAbility::rowEventHandled() { dialog.updatePurchaseButton(); }

PartyAbilitiesDialog::PartyAbilitiesDialog(HalvrenGameState& state) : AbilityDialog(state, kPartyWindow) {
    ServerTables& tables = game.tables;
    const std::span<const PartyAbilityInfo> table = partyAbilityTable();
    // The shorter of table and rows ends the loop. An ability the server tables have no record of
    // starts with level 0 and active level 0.
    for (size_t i = 0; i < table.size() && i < rows.size(); ++i) {
        const PartyAbilityLevel* held = tables.findPartyAbility(uint32_t(table[i].id));
        rows[i] =
            new PartyAbility(*this, int32_t(i), held ? int32_t(held->level) : 0, held ? int32_t(held->activeLevel) : 0);
    }
    listRows();

    GwRowColumn* pointsLine = buildPointsLine();
    GwRowColumn* headingLine = buildHeadingLine();
    headingLine->AddChild(new GwLabel("(Active)", systemFont()));
    buildPurchaseButton();
    addColumn(headingLine, purchaseButton, pointsLine);

    updatePurchaseButton();
}

PartyAbilitiesDialog::~PartyAbilitiesDialog() { forgetOpenWindow(); }

// The test against this keeps a dying window from clearing the pointer to another one. The
// destructor calls this itself, because a base class destructor can no longer reach the override.
void PartyAbilitiesDialog::forgetOpenWindow() {
    if (g_PartyAbilitiesDialog == this) g_PartyAbilitiesDialog = nullptr;
}

void PartyAbilitiesDialog::setActiveLevel(int32_t id, int32_t level) {
    for (PartyAbility* row : rows)
        if (row && row->id == id) row->setActiveLevel(level);
}

PartyAbilitiesDialog* partyAbilitiesDialog() { return g_PartyAbilitiesDialog; }

void openPartyAbilities(HalvrenGameState& game) {
    // An open window is not rebuilt: its rows keep their levels, which the hook updates, and only
    // the points are taken again.
    if (PartyAbilitiesDialog* open = g_PartyAbilitiesDialog) {
        open->setUnspentPoints(int32_t(game.tables.partyLeaderPoints));
        if (open->shell->window) open->shell->window->SetActive();
        redrawShell(open->shell);
        return;
    }
    auto* dialog = new PartyAbilitiesDialog(game);
    g_PartyAbilitiesDialog = dialog;
    dialog->setUnspentPoints(int32_t(game.tables.partyLeaderPoints));
    const PreferencesPoint at = g_Preferences.record.partyAbilitiesDialog;
    dialog->shell->keepWithinScreen = 1;
    dialog->Popup(at.x, at.y, new GwObCallBack<PartyAbilitiesDialog>(&PartyAbilitiesDialog::close, dialog));
    redrawShell(dialog->shell);
}

void closePartyAbilities() {
    if (PartyAbilitiesDialog* open = g_PartyAbilitiesDialog) open->close();
}

void partyAbilityPointsChanged(HalvrenGameState& game) {
    if (PartyAbilitiesDialog* open = g_PartyAbilitiesDialog)
        open->setUnspentPoints(int32_t(game.tables.partyLeaderPoints));
}

void connectPartyAbilityHooks(HalvrenGameState& game) {
    HalvrenGameState* state = &game;
    // The assignment replaces whatever the hook held. The window is looked up when the hook fires,
    // so it may open and close in between, but game must outlive the hook.
    game.tables.hooks.partyAbilityChanged = [state](uint32_t id) {
        PartyAbilitiesDialog* open = g_PartyAbilitiesDialog;
        const PartyAbilityLevel* held = state->tables.findPartyAbility(id);
        if (!open || !held) return;
        open->setAbilityLevel(int32_t(id), int32_t(held->level));
        open->setActiveLevel(int32_t(id), int32_t(held->activeLevel));
    };
}
