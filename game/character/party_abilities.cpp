#include "game/character/party_abilities.h"

#include <algorithm>
#include <cstdio>

#include "game/app/game_state.h"
#include "game/app/preferences.h"
#include "game/character/party_ability_table.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"

namespace {

PartyAbilitiesDialog* g_PartyAbilitiesDialog = nullptr;

GwRowColumn* lineOf(int32_t spacing) {
    auto* line = new GwRowColumn();
    line->SetOrientation(1);
    line->SetLineCount(1);
    line->SetSpacing(uint16_t(spacing));
    return line;
}

void redrawShell(GwShell* shell) {
    if (!shell || !shell->window) return;
    PortScope scope;
    shell->SelectPort();
    shell->Draw(nullRect);
}

}  // namespace

PartyAbility::PartyAbility(PartyAbilitiesDialog& owner, int32_t position, int32_t startLevel, int32_t startActive)
    : GwWidget(0, 0), dialog(owner) {
    const PartyAbilityInfo& info = partyAbilityTable()[size_t(position)];
    id = info.id;
    index = position;
    name = info.name;
    maxLevel = info.maxLevel;
    level = startLevel;
    activeLevel = startActive;
    cost = info.cost(level);
    char text[48];
    nameLabel = addLabel(name.c_str(), 150, false);
    std::snprintf(text, sizeof text, " %02d/%02d", int(level), int(maxLevel));
    levelLabel = addLabel(text, 0, true);
    std::snprintf(text, sizeof text, "  %2d ", int(cost));
    costLabel = addLabel(text, 0, true);
    std::snprintf(text, sizeof text, "%02d", int(activeLevel));
    activeLabel = addLabel(text, 100, true);
    finishContent();
}

void PartyAbility::refresh(int32_t newLevel) {
    level = newLevel;
    char text[48];
    std::snprintf(text, sizeof text, " %02d/%02d", int(level), int(maxLevel));
    levelLabel->SetText(text);
    cost = partyAbilityTable()[size_t(index)].cost(level);
    std::snprintf(text, sizeof text, "  %2d ", int(cost));
    costLabel->SetText(text);
    drawIfShown();
}

void PartyAbility::setActiveLevel(int32_t newLevel) {
    activeLevel = newLevel;
    char text[24];
    std::snprintf(text, sizeof text, "%02d", int(activeLevel));
    activeLabel->SetText(text);
    drawIfShown();
}

void PartyAbility::rowEventHandled() { dialog.updatePurchaseButton(); }

PartyAbilitiesDialog::PartyAbilitiesDialog(HalvrenGameState& state) : GwDialog(0, 0, "Party Abilities"), game(state) {
    ServerTables& tables = game.tables;
    const std::span<const PartyAbilityInfo> table = partyAbilityTable();
    for (size_t i = 0; i < table.size() && i < rows.size(); ++i) {
        const PartyAbilityLevel* held = tables.findPartyAbility(uint32_t(table[i].id));
        rows[i] =
            new PartyAbility(*this, int32_t(i), held ? int32_t(held->level) : 0, held ? int32_t(held->activeLevel) : 0);
    }

    list = new GwScrollBox(kVisibleRows, 0, 0);
    int32_t listed = 0;
    for (PartyAbility* row : rows) {
        if (!row) continue;
        list->AddItem(row);
        ++listed;
    }
    list->verticalBar->SetRange(0, int16_t(std::max(0, listed - kVisibleRows)));

    GwRowColumn* pointsRow = lineOf(3);
    pointsRow->AddChild(new GwLabel("Unspent Leadership Points: ", systemFont()));
    char text[24];
    std::snprintf(text, sizeof text, "%2d  ", int(int32_t(tables.partyLeaderPoints)));
    pointsLabel = new GwLabel(text, systemFont());
    pointsRow->AddChild(pointsLabel);

    GwRowColumn* headingRow = lineOf(6);
    auto* abilityHeading = new GwLabel("Ability", systemFont());
    abilityHeading->SetSize(150, uint16_t(abilityHeading->rect.Height()));
    headingRow->AddChild(abilityHeading);
    auto* levelHeading = new GwLabel("Cur/Max", systemFont());
    levelHeading->SetAlignment(kAlignCentre);
    headingRow->AddChild(levelHeading);
    headingRow->AddChild(new GwLabel("Cost", systemFont()));
    headingRow->AddChild(new GwLabel("(Active)", systemFont()));

    purchaseButton =
        new GwPushButton("Purchase", new GwObCallBack<PartyAbilitiesDialog>(&PartyAbilitiesDialog::purchase, this));

    auto* outer = new GwRowColumn();
    outer->SetOrientation(0);
    outer->SetLineCount(1);
    outer->SetSpacing(3);
    outer->AddChild(headingRow);
    outer->AddChild(list);
    outer->AddChild(purchaseButton);
    outer->AddChild(pointsRow);
    Add(outer);

    updatePurchaseButton();
}

PartyAbilitiesDialog::~PartyAbilitiesDialog() {
    if (g_PartyAbilitiesDialog == this) g_PartyAbilitiesDialog = nullptr;
    // The list only lists the rows: it lets go of them before they go.
    if (list) list->RemoveAllItems();
    for (PartyAbility*& row : rows) {
        delete row;
        row = nullptr;
    }
}

PartyAbility* PartyAbilitiesDialog::currentRow() const {
    return list ? dynamic_cast<PartyAbility*>(list->current) : nullptr;
}

bool PartyAbilitiesDialog::canBuy(const PartyAbility& row) const {
    return row.cost <= int32_t(game.tables.partyLeaderPoints) && row.level < row.maxLevel;
}

void PartyAbilitiesDialog::updatePurchaseButton() {
    if (!purchaseButton) return;
    const PartyAbility* row = currentRow();
    const uint8_t sensitive = row && canBuy(*row) ? 1 : 0;
    if (purchaseButton->IsSensitive() == sensitive) return;
    PortScope scope;
    shell->SelectPort();
    purchaseButton->SetSensitive(sensitive);
}

void PartyAbilitiesDialog::setUnspentPoints(int32_t points) {
    game.tables.partyLeaderPoints = uint32_t(points);
    char text[24];
    std::snprintf(text, sizeof text, "%2d  ", int(points));
    pointsLabel->SetText(text);
    if (pointsLabel->IsShowing()) {
        PortScope scope;
        shell->SelectPort();
        pointsLabel->Draw(pointsLabel->rect);
    }
    updatePurchaseButton();
}

void PartyAbilitiesDialog::setAbilityLevel(int32_t id, int32_t level) {
    for (PartyAbility* row : rows)
        if (row && row->id == id) row->refresh(level);
    updatePurchaseButton();
}

void PartyAbilitiesDialog::setActiveLevel(int32_t id, int32_t level) {
    for (PartyAbility* row : rows)
        if (row && row->id == id) row->setActiveLevel(level);
}

void PartyAbilitiesDialog::purchase() {
    PartyAbility* row = currentRow();
    if (row && canBuy(*row)) {
        const int32_t price = row->cost;
        row->refresh(row->level + 1);
        setUnspentPoints(int32_t(game.tables.partyLeaderPoints) - price);
        if (const ServerConnection* link = game.connection.get()) {
            char id[16];
            std::snprintf(id, sizeof id, "%d", int(row->id));
            // The server reads this command up to a line feed, not a return.
            for (const char* piece : {"*", "PLAB", " ", static_cast<const char*>(id), "\n"}) sendString(link, piece);
        }
    }
    updatePurchaseButton();
}

void PartyAbilitiesDialog::close() {
    if (deletionQueued) return;
    if (g_PartyAbilitiesDialog == this) g_PartyAbilitiesDialog = nullptr;
    if (shell->window)
        g_Preferences.record.partyAbilitiesDialog = {int16_t(shell->WindowX()), int16_t(shell->WindowY())};
    shell->Popdown();
    // Called from the window's own close box: freed once the pass is over.
    DeleteDialogLater(this);
}

PartyAbilitiesDialog* partyAbilitiesDialog() { return g_PartyAbilitiesDialog; }

void openPartyAbilities(HalvrenGameState& game) {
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
    game.tables.hooks.partyAbilityChanged = [state](uint32_t id) {
        PartyAbilitiesDialog* open = g_PartyAbilitiesDialog;
        const PartyAbilityLevel* held = state->tables.findPartyAbility(id);
        if (!open || !held) return;
        open->setAbilityLevel(int32_t(id), int32_t(held->level));
        open->setActiveLevel(int32_t(id), int32_t(held->activeLevel));
    };
}
