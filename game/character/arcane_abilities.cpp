/*
 * Runs the window where a character's arcane points are spent, from building its rows and gauge to
 * showing, refreshing and releasing it. Opening fills the window from the game state's
 * ServerTables, and hooks set on those tables later push changed levels, points and experience
 * into it. One pointer, null while no window is open, tells the hooks and the open and close
 * functions whether there is anything to update. Rows report their events to the dialog, which
 * then decides whether the chosen row may be bought. The gauge keeps its own copy of the value and
 * maximum and redraws itself only while showing.
 */
#include "game/character/arcane_abilities.h"

#include <algorithm>
#include <cstdio>

#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/character/arcane_ability_table.h"
#include "game/core/floating_numbers.h"
#include "toolkit/event.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"

namespace {

// Set by openArcaneAbilities() once the constructor has returned and cleared by
// forgetOpenWindow(); a window on its way out may outlive its entry here.
ArcaneAbilitiesDialog* g_ArcaneDialog = nullptr;

// Gauge colours (palette indices).
constexpr int32_t kGaugeText = 13;
constexpr int32_t kGainBox = 80;
constexpr int32_t kLossBox = 165;
// The filled strip of the bar, step by step.
constexpr int32_t kFillColours[11] = {145, 2, 23, 24, 243, 165, 3, 2, 255, 165, 230};
// The empty part and its end cap.
constexpr int32_t kEmptyColours[11] = {224, 255, 144, 177, 226, 150, 90, 78, 255, 84, 74};
// Width of the value box and the gap before the maximum's.
constexpr int32_t kBoxWidth = 84;
constexpr int32_t kBoxHeight = 24;
// The 84 of the value box plus the two divider lines, which Draw() puts at offsets 84 and 85.
constexpr int32_t kRightBoxOffset = 86;

void eraseBox(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour) {
    GwRect(left, top, right, bottom).Erase(colour);
}

// Without a character both helpers give 0: only records open to every class are then listed, and
// any required level above 0 blocks buying.
int32_t characterLevel(const HalvrenGameState& game) { return game.character ? game.character->level : 0; }
uint32_t characterClass(const HalvrenGameState& game) { return game.character ? game.character->classMask : 0; }

// The subtraction runs in 64 bits because two 32-bit values can lie further apart than 32 bits
// hold: 2147483647 against -1 gives 2147483648, held at 2147483647.
int32_t clampedDifference(int32_t now, int32_t before) {
    return int32_t(std::clamp<int64_t>(int64_t(now) - before, INT32_MIN, INT32_MAX));
}

// The window keeps a reference to this record, so it needs static storage; a temporary would leave
// that reference dangling.
constexpr AbilityWindowKind kArcaneWindow{
    .title = "Arcane Abilities",
    .pointsCaption = "Unspent Arcane Points: ",
    .nameWidth = 250,
    .points = &ServerTables::unspentArcanePoints,
    .purchaseCommand = "PAAB",
    .place = &LocalPreferences::arcaneAbilitiesDialog,
};

// The position is not checked here. It must come from the table itself, as the constructor's loop
// and the index kept in each row do.
const ArcaneAbilityInfo& arcaneRecord(int32_t position) { return arcaneAbilityTable()[size_t(position)]; }

}  // namespace

// --- Rows -------------------------------------------------------------------------

ArcaneAbility::ArcaneAbility(ArcaneAbilitiesDialog& owner, int32_t position, int32_t startLevel)
    : GwWidget(0, 0),
      AbilityRow(arcaneRecord(position), position, arcaneRecord(position).displayName(), startLevel,
                 kArcaneWindow.nameWidth),
      dialog(owner) {
    // Finishing is left to the subclass so that it can add cells first; this row needs none beyond
    // the base's.
    finishContent();
    // The string from tooltipText() lives until the end of this statement, so its c_str() must not
    // be kept in a variable for later.
    SetToolTipText(GwFontText(arcaneRecord(position).tooltipText().c_str(), systemFont()));
    EnableToolTip(1);
}

void ArcaneAbility::rowEventHandled() { dialog.updatePurchaseButton(); }

// --- The gauge ----------------------------------------------------------------------

dArcaneExp::dArcaneExp() : GwConstraint(kWidth, kHeight) {
    borderWidth = 1;
    takesFocus = 0;
}

// With rect.left at 100 and a border of 1, offset 0 spans 101 to 184 and offset 86 spans 187 to
// 270, leaving 185 and 186 to the divider.
GwRect dArcaneExp::innerBox(int32_t offset) const {
    const int32_t left = rect.left + borderWidth + offset, top = rect.top + borderWidth;
    return GwRect(left, top, left + kBoxWidth - 1, top + kBoxHeight - 1);
}

void dArcaneExp::Draw(GwRect area) {
    if (!IsShowing()) return;
    const PortScope scope(this);
    GwComposite::Draw(area);
    if (!barMode) {
        const int32_t x = rect.left + borderWidth + kBoxWidth;
        DrawLineColor(x, rect.top + borderWidth, x, rect.bottom - borderWidth, darkColor);
        DrawLineColor(x + 1, rect.top + borderWidth, x + 1, rect.bottom - borderWidth, lightColor);
        rect.DrawBevel(1, darkColor, lightColor);
    }
    // Passing the held value back makes the difference 0, so in number mode the setMaximum() that
    // follows draws the maximum in place of a highlighted change.
    setValue(value);
    setMaximum(maximum);
}

int32_t dArcaneExp::HandleEvent(GwEvent* event) {
    if (event && event->IsButton() && event->Button1Pressed()) {
        toggleMode();
        return 0;
    }
    return 1;
}

void dArcaneExp::toggleMode() {
    barMode = barMode ? 0 : 1;
    // A hidden gauge only remembers the new mode; its next Draw() picks it up.
    if (!IsShowing()) return;
    const PortScope scope(this);
    if (parent)
        parent->Draw(rect);
    else
        Draw(rect);
}

void dArcaneExp::setValue(int32_t newValue) {
    // The difference must be taken before value is overwritten. Unsigned subtraction keeps it
    // defined where signed arithmetic could overflow.
    change = int16_t(uint16_t(uint32_t(newValue) - uint32_t(value)));
    value = newValue;
    // While hidden, the value and the change are stored but no timer is armed; the first visible
    // Draw() brings the change back to 0.
    if (!IsShowing()) return;
    const PortScope scope(this);
    if (barMode) {
        drawBar();
        return;
    }
    drawValueBox();
    if (change == 0) return;
    pendingTimer.arm(kHighlightMilliseconds, [this] { return new ArcaneExpBack([this] { highlightFallsBack(); }); });
    drawRightBox();
}

// In bar mode the maximum alters the fill, so the whole bar is drawn again through setValue(). In
// number mode the change is left alone, so a running highlight survives a new maximum.
void dArcaneExp::setMaximum(int32_t newMaximum) {
    maximum = newMaximum;
    if (!IsShowing()) return;
    const PortScope scope(this);
    if (barMode)
        setValue(value);
    else
        drawRightBox();
}

// The change is cleared first because drawRightBox() picks its text and colour by it; setting the
// same maximum again serves as the redraw.
void dArcaneExp::highlightFallsBack() {
    change = 0;
    setMaximum(maximum);
}

void dArcaneExp::drawValueBox() {
    const GwRect box = innerBox(0);
    box.Erase(backColor);
    char text[16];
    // The longest value, -2147483648, takes 11 characters and the terminator, so 16 are enough.
    std::snprintf(text, sizeof text, "%d", int(value));
    GwFontText(text, systemFont()).DrawInRectMarked(box, kAlignCentre, kGaugeText, backColor, -1, -1, nullRect);
}

void dArcaneExp::drawRightBox() {
    const GwRect box = innerBox(kRightBoxOffset);
    const int32_t colour = change > 0 ? kGainBox : change < 0 ? kLossBox : backColor;
    box.Erase(colour);
    char text[16];
    if (change > 0)
        std::snprintf(text, sizeof text, "+%d", int(change));
    else if (change < 0)
        std::snprintf(text, sizeof text, "%d", int(change));
    else
        std::snprintf(text, sizeof text, "%d", int(maximum));
    GwFontText(text, systemFont()).DrawInRectMarked(box, kAlignCentre, kGaugeText, colour, -1, -1, nullRect);
}

void dArcaneExp::drawBar() {
    const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int32_t W = rect.Width();
    // Without a maximum there is nothing to divide by: the bar stays empty.
    const bool filled = maximum > 0;
    int32_t S = L;
    if (filled) {
        // value x 100 overflows 32 bits long before the value does.
        const int64_t percent = std::clamp<int64_t>(int64_t(value) * 100 / maximum, 0, 100);
        // The 8 pixels taken off are 4 at each end. At a width of 170, a value of 50 out of 200 is
        // 25 percent, so F is 25 x 162 / 100 = 40 and the fill ends at L + 44.
        const int32_t F = int32_t(percent * std::max(W - 8, 0) / 100);
        const int32_t E = L + 4 + F;
        const int32_t* c = kFillColours;
        // Each strip is painted over the ones before it, so the order of these calls makes the
        // shading; the last two overlap and the later one wins.
        eraseBox(L, T, E, B, c[0]);
        eraseBox(L, B - 1, E, B, c[1]);
        eraseBox(L + 2, T + 1, E, B - 1, c[2]);
        eraseBox(L + 4, T + 2, E, B - 2, c[3]);
        eraseBox(L + 5, T + 3, E, B - 3, c[4]);
        eraseBox(L + 4, T + 4, E, B - 4, c[5]);
        eraseBox(L + 3, T + 5, E, T + 6, c[6]);
        eraseBox(L + 2, T + 6, E, T + 7, c[7]);
        eraseBox(L + 2, T + 7, E, T + 8, c[8]);
        eraseBox(L + 2, T + 8, E, T + 10, c[9]);
        eraseBox(L + 2, T + 9, E, T + 11, c[10]);
        S = E;
    }
    const int32_t* c = kEmptyColours;
    // From the fill's edge the strips run on; a bar without one starts at
    // its own left end cap.
    const auto from = [&](int32_t inset) { return filled ? S : L + inset; };
    eraseBox(from(0), T, R, B, c[0]);
    eraseBox(from(0), B - 1, R, B, c[1]);
    eraseBox(from(2), T + 1, R - 2, B - 1, c[2]);
    eraseBox(from(4), T + 2, R - 4, B - 2, c[3]);
    eraseBox(from(5), T + 3, R - 5, B - 3, c[4]);
    eraseBox(from(4), T + 4, R - 4, B - 4, c[5]);
    eraseBox(from(3), T + 5, R - 3, T + 6, c[6]);
    eraseBox(from(3), T + 6, filled ? R - 2 : R - 3, T + 7, c[7]);
    eraseBox(from(3), T + 7, filled ? R - 2 : R - 3, T + 8, c[8]);
    eraseBox(from(3), T + 8, filled ? R - 2 : R - 3, T + 10, c[9]);
    eraseBox(from(3), T + 9, filled ? R - 2 : R - 3, T + 11, c[10]);
}

// --- The window -----------------------------------------------------------------------

ArcaneAbilitiesDialog::ArcaneAbilitiesDialog(HalvrenGameState& state) : AbilityDialog(state, kArcaneWindow) {
    ServerTables& tables = game.tables;
    // Seeded with the current total so that opening the window does not float it as a gain.
    shownExperience = int32_t(tables.arcaneExperience);

    gauge = new dArcaneExp();
    gauge->setValue(int32_t(tables.arcaneExperience));
    gauge->setMaximum(int32_t(tables.arcaneExperienceMaximum));

    // Rows for the records the class may buy; the level rule only disables buying.
    const std::span<const ArcaneAbilityInfo> table = arcaneAbilityTable();
    const uint32_t characterMask = characterClass(game);
    // A slot matches a table position, so a record the class may not buy leaves its slot null, and
    // listRows() skips it. The second bound keeps a longer table within the slots.
    for (size_t i = 0; i < table.size() && i < rows.size(); ++i) {
        if (!table[i].classAllowed(characterMask)) continue;
        // An ability the tables hold no level for starts at 0.
        const uint32_t* level = tables.findArcaneAbility(uint32_t(table[i].id));
        rows[i] = new ArcaneAbility(*this, int32_t(i), level ? int32_t(*level) : 0);
    }
    listRows();

    GwRowColumn* pointsLine = buildPointsLine();
    GwRowColumn* headingLine = buildHeadingLine();
    buildPurchaseButton();
    auto* buttonLine = new GwRowColumn();
    buttonLine->SetOrientation(0);
    buttonLine->SetLineCount(2);
    buttonLine->SetSpacing(8);
    buttonLine->AddChild(purchaseButton);
    buttonLine->AddChild(gauge);
    addColumn(headingLine, buttonLine, pointsLine);

    // Within this constructor's body the virtual canBuy() already resolves to this class, so the
    // class and level rule counts from the start.
    updatePurchaseButton();
}

// Called here and not in the base destructor, where the override would no longer exist.
ArcaneAbilitiesDialog::~ArcaneAbilitiesDialog() { forgetOpenWindow(); }

void ArcaneAbilitiesDialog::forgetOpenWindow() {
    // close() forgets a window before it is freed, so another may have been opened by then; the
    // comparison keeps the old one's destructor from clearing the new one's pointer.
    if (g_ArcaneDialog == this) g_ArcaneDialog = nullptr;
}

bool ArcaneAbilitiesDialog::canBuy(const ArcaneAbility& row) const {
    return affordable(row) && arcaneRecord(row.index).meetsRequirements(characterClass(game), characterLevel(game));
}

// Only a difference from the last total floats a number: 1200 to 1500 floats 300, and the same
// total sent again floats nothing.
void ArcaneAbilitiesDialog::setArcaneExperience(int32_t experience, int32_t maximum) {
    if (experience != shownExperience) {
        showFloatingNumber(clampedDifference(experience, shownExperience), true);
        shownExperience = experience;
    }
    // The value goes first: in number mode it starts the highlight, and in bar mode setMaximum()
    // then redraws the bar against the new maximum.
    gauge->setValue(experience);
    gauge->setMaximum(maximum);
}

ArcaneAbilitiesDialog* arcaneAbilitiesDialog() { return g_ArcaneDialog; }

void openArcaneAbilities(HalvrenGameState& game) {
    ServerTables& tables = game.tables;
    if (ArcaneAbilitiesDialog* open = g_ArcaneDialog) {
        open->setUnspentPoints(int32_t(tables.unspentArcanePoints));
        open->setArcaneExperience(int32_t(tables.arcaneExperience), int32_t(tables.arcaneExperienceMaximum));
        return;
    }
    auto* dialog = new ArcaneAbilitiesDialog(game);
    g_ArcaneDialog = dialog;
    const PreferencesPoint at = g_Preferences.record.arcaneAbilitiesDialog;
    dialog->shell->keepWithinScreen = 1;
    dialog->Popup(at.x, at.y, new GwObCallBack<ArcaneAbilitiesDialog>(&ArcaneAbilitiesDialog::close, dialog));
    // These repeat what the constructor read, so no number floats and no highlight starts.
    dialog->setUnspentPoints(int32_t(tables.unspentArcanePoints));
    dialog->setArcaneExperience(int32_t(tables.arcaneExperience), int32_t(tables.arcaneExperienceMaximum));
    const PortScope scope(dialog->shell);
    dialog->shell->Draw(nullRect);
}

void closeArcaneAbilities() {
    if (ArcaneAbilitiesDialog* open = g_ArcaneDialog) open->close();
}

// The hooks hold a pointer to the game state, which must therefore stay at its address. They look
// the window up on every call, since it may have been closed or reopened since.
void connectArcaneAbilityHooks(HalvrenGameState& game) {
    ServerTableHooks& hooks = game.tables.hooks;
    HalvrenGameState* state = &game;
    hooks.arcaneAbilityChanged = [state](uint32_t id) {
        ArcaneAbilitiesDialog* open = g_ArcaneDialog;
        // The level is read back from the tables, so they must be updated before this hook runs.
        const uint32_t* level = state->tables.findArcaneAbility(id);
        if (open && level) open->setAbilityLevel(int32_t(id), int32_t(*level));
    };
    hooks.arcaneExperienceChanged = [state] {
        ArcaneAbilitiesDialog* open = g_ArcaneDialog;
        if (!open) return;
        const ServerTables& tables = state->tables;
        // Unspent points have no hook of their own here and are refreshed along with the
        // experience.
        open->setUnspentPoints(int32_t(tables.unspentArcanePoints));
        open->setArcaneExperience(int32_t(tables.arcaneExperience), int32_t(tables.arcaneExperienceMaximum));
    };
}
