/*
 * Shows abilities as rows with level and price and lets the player spend points on a row's next
 * level. The window kind supplies what differs between such windows, such as the title, the
 * purchase command, the points counter and the saved place; the last two are reached through
 * member pointers. A purchase runs through buyNextLevel, which updates the row, the points and the
 * button at once and then sends the command without waiting for an answer.
 */
#include "game/character/ability_dialog.h"

#include <cstdio>
#include <string>
#include <utility>

#include "game/core/game_state.h"
#include "game/core/link_gate.h"
#include "game/core/preferences.h"
#include "game/core/server_sends.h"
#include "game/character/arcane_ability_table.h"
#include "toolkit/callbacks.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"

namespace {

GwRowColumn* lineOf(int32_t spacing) {
    auto* line = new GwRowColumn();
    line->SetOrientation(1);
    line->SetLineCount(1);
    line->SetSpacing(uint16_t(spacing));
    return line;
}

}  // namespace

// --- Rows -------------------------------------------------------------------------

AbilityRow::AbilityRow(const AbilityInfo& info, int32_t position, std::string shownName, int32_t startLevel,
                       uint16_t nameWidth)
    : GwWidget(0, 0), record(info) {
    // The row owns this column: it places and draws it itself and deletes it in the destructor.
    content = new GwRowColumn();
    content->SetOrientation(1);
    content->SetLineCount(1);
    content->SetSpacing(10);

    id = info.id;
    index = position;
    name = std::move(shownName);
    maxLevel = info.maxLevel;
    level = startLevel;
    // The price of going from this level to the next, so it has to be worked out again whenever
    // the level changes.
    cost = info.cost(level);
    char text[48];
    nameLabel = addLabel(name.c_str(), nameWidth, false);
    // Level 3 of 12 is written as " 03/12"; the fixed digits keep the column steady.
    std::snprintf(text, sizeof text, " %02d/%02d", int(level), int(maxLevel));
    levelLabel = addLabel(text, 0, true);
    std::snprintf(text, sizeof text, "  %2d ", int(cost));
    costLabel = addLabel(text, 0, true);
}

AbilityRow::~AbilityRow() { delete content; }

// The level is set first because the new cost is looked up by it.
void AbilityRow::refresh(int32_t newLevel) {
    level = newLevel;
    char text[48];
    std::snprintf(text, sizeof text, " %02d/%02d", int(level), int(maxLevel));
    levelLabel->SetText(text);
    cost = record.cost(level);
    std::snprintf(text, sizeof text, "  %2d ", int(cost));
    costLabel->SetText(text);
    drawIfShown();
}

GwLabel* AbilityRow::addLabel(const char* text, uint16_t width, bool centred) {
    auto* label = new GwLabel(text, systemFont());
    // A width of 0 keeps the label's natural size.
    if (width) label->SetSize(width, uint16_t(label->rect.Height()));
    if (centred) label->SetAlignment(kAlignCentre);
    content->AddChild(label);
    return label;
}

// Call this after the last label is added. The content is laid out at 0,0, so its right and bottom
// edges are its width and height, which become the row's size.
void AbilityRow::finishContent() {
    content->MoveTo(0, 0);
    content->Layout();
    rect = GwRect(0, 0, content->rect.right, content->rect.bottom);
}

void AbilityRow::Draw(GwRect) {
    // A row still at 0,0, where finishContent() leaves it, counts as not yet placed and is not
    // drawn.
    if (rect.left == 0 && rect.top == 0) return;
    const PortScope scope(this);
    rect.Erase(backColor);
    // The content does not follow the row by itself, so it is brought to the row's present place
    // at each draw.
    content->MoveTo(rect.left, rect.top);
    content->Draw(nullRect);
    if (selected) rect.DrawBevel(1, darkColor, lightColor);
}

int32_t AbilityRow::HandleEvent(GwEvent* event) {
    // The base class goes first, so that rowEventHandled() sees the state the event left behind.
    const int32_t result = GwScrollItem::HandleEvent(event);
    rowEventHandled();
    return result;
}

void AbilityRow::drawIfShown() {
    if (IsShowing()) Draw(rect);
}

// --- The window -----------------------------------------------------------------------

AbilityWindow::AbilityWindow(HalvrenGameState& state, const AbilityWindowKind& windowKind)
    : GwDialog(0, 0, windowKind.title), game(state), kind(windowKind) {}

int32_t AbilityWindow::unspentPoints() const { return int32_t(game.tables.*kind.points); }

// With 3 points, a row costing 3 at level 4 of 5 passes; at 5 of 5 it fails whatever the points.
bool AbilityWindow::affordable(const AbilityRow& row) const {
    return row.cost <= unspentPoints() && row.level < row.maxLevel;
}

// Does nothing before the button is built or when its state is already right, which spares a
// needless change on screen.
void AbilityWindow::setPurchaseSensitive(bool canPurchase) {
    if (!purchaseButton) return;
    const uint8_t sensitive = canPurchase ? 1 : 0;
    if (purchaseButton->IsSensitive() == sensitive) return;
    const PortScope scope(shell);
    purchaseButton->SetSensitive(sensitive);
}

// Needs pointsLabel, so buildPointsLine() must have run. The counter is stored first because
// updatePurchaseButton() at the end has to judge by the new number.
void AbilityWindow::setUnspentPoints(int32_t points) {
    game.tables.*kind.points = uint32_t(points);
    char text[24];
    std::snprintf(text, sizeof text, "%2d  ", int(points));
    const PortScope scope(shell);
    // The label is transparent: the old number goes before the new one is written.
    const bool shown = pointsLabel->IsShowing();
    if (shown) pointsLabel->rect.Erase(pointsLabel->backColor);
    pointsLabel->SetText(text);
    if (shown) pointsLabel->Draw(pointsLabel->rect);
    updatePurchaseButton();
}

void AbilityWindow::buyNextLevel(AbilityRow& row) {
    // When the link takes no sends, nothing changes here either, so the window does not show a
    // purchase the server never heard of.
    if (!linkTakesSends(&game)) return;
    // Kept aside because refresh() replaces row.cost with the next level's price. Expects a row
    // that affordable() accepts: with 10 points and a price of 3, 7 remain.
    const int32_t price = row.cost;
    // The row is refreshed before the points, so that the button update inside setUnspentPoints()
    // finds the new cost and level.
    row.refresh(row.level + 1);
    setUnspentPoints(unspentPoints() - price);
    // The server reads this command up to a line feed, not a return.
    sendCommand(&game, std::string("*") + kind.purchaseCommand + " " + std::to_string(row.id), SendPace::Immediate,
                LineEnd::LineFeed);
}

void AbilityWindow::close() {
    // A second close while the deletion is pending must not queue it again.
    if (deletionQueued) return;
    forgetOpenWindow();
    // The place is read before Popdown, and just when the shell has a window to ask.
    if (shell->window) g_Preferences.record.*kind.place = {int16_t(shell->WindowX()), int16_t(shell->WindowY())};
    shell->Popdown();
    // Called from the window's own close box: freed once the pass is over.
    DeleteDialogLater(this);
}

GwRowColumn* AbilityWindow::buildPointsLine() {
    GwRowColumn* line = lineOf(3);
    line->AddChild(new GwLabel(kind.pointsCaption, systemFont()));
    char text[24];
    std::snprintf(text, sizeof text, "%2d  ", int(unspentPoints()));
    pointsLabel = new GwLabel(text, systemFont());
    line->AddChild(pointsLabel);
    return line;
}

GwRowColumn* AbilityWindow::buildHeadingLine() {
    GwRowColumn* line = lineOf(6);
    auto* abilityHeading = new GwLabel("Ability", systemFont());
    // Uses the kind's name width, so that the headings after it line up with rows built to the
    // same width.
    abilityHeading->SetSize(kind.nameWidth, uint16_t(abilityHeading->rect.Height()));
    line->AddChild(abilityHeading);
    auto* levelHeading = new GwLabel("Cur/Max", systemFont());
    levelHeading->SetAlignment(kAlignCentre);
    line->AddChild(levelHeading);
    line->AddChild(new GwLabel("Cost", systemFont()));
    return line;
}

void AbilityWindow::buildPurchaseButton() {
    purchaseButton = new GwPushButton("Purchase", new GwObCallBack<AbilityWindow>(&AbilityWindow::purchase, this));
}

// Stacks the parts top to bottom. The list must exist by now, and the button line is expected to
// hold the purchase button already, as nothing here adds it.
void AbilityWindow::addColumn(GwRowColumn* headingLine, GwWidget* buttonLine, GwRowColumn* pointsLine) {
    auto* outer = new GwRowColumn();
    outer->SetOrientation(0);
    outer->SetLineCount(1);
    outer->SetSpacing(3);
    outer->AddChild(headingLine);
    outer->AddChild(list);
    outer->AddChild(buttonLine);
    outer->AddChild(pointsLine);
    Add(outer);
}
