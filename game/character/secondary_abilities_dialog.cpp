/*
 * Lets the player view and buy levels of quirks and foci in a tabbed window, with a global pointer
 * naming the dialog that is open. The constructor turns static quirk tables into row columns,
 * sizes a board to hold the largest and opens the frame; later refreshes reuse those rows and
 * update their text, colours and buttons from the server's state. Records and dialog share the row
 * widgets: the records hold pointers to them, while the dialog owns the row columns and clears the
 * pointers when it goes. Switching tabs swaps which column stands on the board, so columns off it
 * have no parent and must be freed by the dialog.
 */
#include "game/character/secondary_abilities_dialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/core/game_state.h"
#include "game/character/quirk.h"
#include "game/character/quirk_label.h"
#include "game/character/quirk_rules.h"
#include "toolkit/callbacks.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/helpers.h"
#include "toolkit/label.h"
#include "toolkit/label_buttons.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

// Null while no dialog is registered. The entry points at the end of the file work through this
// pointer, so it has to be cleared before or while the dialog is destroyed.
SecondaryAbilitiesDialog* g_OpenDialog = nullptr;

// Both thresholds are inclusive: level 69 has neither focus tab, 70 to 94 has Primal, and 95
// upwards has Primal and Arcane.
constexpr int32_t kPrimalLevel = 70;
constexpr int32_t kArcaneLevel = 95;
constexpr const char* kTitle = "Secondary Abilities";
constexpr const char* kBuyTip = "Click here to purchase a level of this ability";
// The highest level a quirk's state byte can report.
constexpr int32_t kWidestLevel = 255;

// Builder order of the record counts.
enum TableIndex { kBasicTable, kCombatTable, kPrimalTable, kArcaneTable, kFighterTable, kMartialArtistTable,
                  kPaladinTable, kMentalistTable, kHealerTable, kThiefTable, kBarbarianTable, kDualClassTable };

using Callback = GwObCallBack<SecondaryAbilitiesDialog>;

// Takes a row column off the board without the redraw RemoveChild asks
// for: the callers draw the whole dialog next.
void detachQuietly(GwComposite* board, GwWidget* child) {
    // A widget that is not on this board is left untouched, parent included. A detached one has no
    // owner in the tree any more; the dialog still reaches it through its row fields.
    if (!board->children.Remove(child)) return;
    child->parent = nullptr;
    child->SetShell(nullptr);
}

// Copies the child pointers first, so that callers can detach children while they loop without
// disturbing the list they are walking.
std::vector<GwWidget*> childrenOf(GwComposite* composite) {
    std::vector<GwWidget*> list;
    ForEachChild(composite->children, [&](GwWidget* child) { list.push_back(child); });
    return list;
}

// The game archive's picture, when it is there and not empty.
PixMap* loadQuirkPicture() {
    GwResourceFile* archive = g_Toolkit.gameResources;
    if (!archive || !archive->IsOpen()) return nullptr;
    // A negative section means it was not found, and an item size of 0 counts as no picture. The
    // caller owns the PixMap returned.
    const int32_t section = archive->FindSection("DOBS");
    if (section < 0 || archive->ItemSize(kQuirkPictureId, section) == 0) return nullptr;
    return new PixMap(archive, section, kQuirkPictureId);
}

// A widget with a parent is left for its tree to free; one without is deleted here. The caller's
// pointer ends up null either way.
void deleteIfLoose(GwWidget*& widget) {
    if (widget && !widget->parent) delete widget;
    widget = nullptr;
}

// The records keep no widget of a dialog that is gone.
void forgetRowWidgets() {
    // The quirk tables are static and outlive the dialog, so stale label and button pointers would
    // otherwise be used by the next one. This only clears pointers; the widgets themselves are
    // deleted with their row columns.
    for (Quirk* table : quirkTablesInSearchOrder()) {
        for (Quirk* q = table; q->id != 0; ++q) {
            q->flags &= ~QUIRK_ROWS_BUILT;
            q->nameLabel = nullptr;
            q->levelLabel = nullptr;
            q->costLabel = nullptr;
            q->buyButton = nullptr;
        }
    }
}

// The name's tooltip: description and requirement, with the quirk's
// enabled state for one the player can toggle.
void setNameTip(const Quirk& q) {
    // Needs q.nameLabel to be set; both calls in buildAbilityRows make sure of that. The 8 spare
    // bytes of the tip cover the four characters of punctuation and the terminator, and snprintf
    // cuts anything longer.
    char requirement[Quirk::kRequirementSize];
    q.requirementText(requirement);
    // After the requirement, which may have decoded another name.
    char tip[Quirk::kDescriptionSize + Quirk::kRequirementSize + 8];
    std::snprintf(tip, sizeof tip, "%s. (%s)", q.displayDescription(), requirement);
    q.nameLabel->SetToolTipText(GwFontText(tip));
}

}  // namespace

SecondaryAbilitiesDialog::SecondaryAbilitiesDialog(HalvrenGameState& game) : game(game) {
    classValue = int32_t(game.character->classMask);
    // Fixed for the life of the window: the tab row and tabTables go by this level, while
    // rebuildAllTables reads the current one. A character who goes from 69 to 70 with the dialog
    // open gets primalRows at the next rebuild, but no Primal tab in this window.
    builtLevel = characterLevel();

    mainColumn = new GwRowColumn();
    bottomRow = new GwRowColumn();
    bottomRow->SetOrientation(1);
    // The pattern is shown to nobody: updateAbilityPointsLabel replaces it before the frame opens.
    // As a label widens but does not narrow, its length also reserves room for the real text.
    pointsLabel = new GwLabel("Unspent QP: %03d,Max: %03d,Primal: %03d");
    bottomRow->AddChild(pointsLabel);

    basicTab = new PropertyButton(kBasic, "Basic", new Callback(&SecondaryAbilitiesDialog::showBasicTab, this));
    combatTab = new PropertyButton(kCombat, "Combat", new Callback(&SecondaryAbilitiesDialog::showCombatTab, this));
    classTab = new PropertyButton(kClass, "Class", new Callback(&SecondaryAbilitiesDialog::showClassTab, this));
    primalTab = new PropertyButton(kPrimal, "Primal", new Callback(&SecondaryAbilitiesDialog::showPrimalTab, this));
    arcaneTab = new PropertyButton(kArcane, "Arcane", new Callback(&SecondaryAbilitiesDialog::showArcaneTab, this));

    tabRow = new GwRowColumn();
    tabRow->SetOrientation(1);
    tabRow->SetSpacing(0);
    tabRow->AddChild(basicTab);
    tabRow->AddChild(combatTab);
    tabRow->AddChild(classTab);
    // A tab left out here keeps a null parent, which is how drawTabOutlines knows to skip it and
    // the destructor knows to delete it.
    if (builtLevel >= kPrimalLevel) tabRow->AddChild(primalTab);
    if (builtLevel >= kArcaneLevel) tabRow->AddChild(arcaneTab);

    picture = loadQuirkPicture();
    // Without the picture the window stays an empty shell.
    if (!picture) return;

    // The row columns must exist before the board is made, because its size is measured from them.
    rebuildAllTables();
    updateAbilityPointsLabel();

    g_OpenDialog = this;

    // The board takes the largest of the tables it may show; all of them
    // stand on it until the first Draw keeps only the one of the tab.
    int32_t width = 0, height = 0;
    // Entries are null for focus tables whose level was not reached. Width and height are taken
    // separately, so tables of 200 by 300 and 180 by 340 give a board of 200 by 340.
    for (GwRowColumn* rows : tabTables()) {
        if (!rows) continue;
        rows->Layout();
        width = std::max(width, rows->rect.Width());
        height = std::max(height, rows->rect.Height());
    }
    tableBoard = new GwBulletinBoard(uint16_t(width), uint16_t(height), 0);
    for (GwRowColumn* rows : tabTables()) {
        if (!rows) continue;
        rows->MoveTo(tableBoard->rect.left, tableBoard->rect.top);
        tableBoard->AddChild(rows);
    }

    mainColumn->AddChild(tabRow);
    mainColumn->AddChild(tableBoard);
    mainColumn->AddChild(bottomRow);
    AddChild(mainColumn);
    openFramed(-1, -1);
}

SecondaryAbilitiesDialog::~SecondaryAbilitiesDialog() {
    // A pop-down reached while the window goes must not free the dialog again.
    closing = true;
    // The test matters because a newer dialog may already be registered while this one was waiting
    // for its deferred deletion.
    if (g_OpenDialog == this) g_OpenDialog = nullptr;
    HideToolTip();
    // The base class's Popdown is called by name, since the dialog's own version returns at once
    // when closing is set and would leave the window up.
    if (window) GwShell::Popdown();
    // The focused widget may be a button in one of the rows deleted below.
    focusWidget = nullptr;
    // The row columns off the board are the dialog's own, and so are the
    // ones on it: the board gives them all back before they go.
    if (tableBoard) tableBoard->RemoveAllChildren();
    // All twelve columns are listed, not just those of tabTables, because rebuildAllTables builds
    // the tables of every class and the unused ones never reach the board. Deleting a null entry
    // does nothing.
    for (GwRowColumn** rows : {&combatRows, &basicRows, &primalRows, &arcaneRows, &thiefRows, &martialArtistRows,
                               &fighterRows, &paladinRows, &healerRows, &barbarianRows, &mentalistRows,
                               &dualClassRows}) {
        delete *rows;
        *rows = nullptr;
    }
    forgetRowWidgets();
    // Tabs of levels not reached, and the whole column when the picture was
    // missing, never joined the shell's tree.
    for (PropertyButton** tab : {&basicTab, &combatTab, &classTab, &primalTab, &arcaneTab}) {
        // The tabs are tested before tabRow is deleted, and the board before mainColumn. The other
        // way round, reading a child's parent could touch a widget already freed with its
        // container.
        GwWidget* widget = *tab;
        deleteIfLoose(widget);
        *tab = nullptr;
    }
    for (GwRowColumn** part : {&tabRow, &bottomRow}) {
        GwWidget* widget = *part;
        deleteIfLoose(widget);
        *part = nullptr;
    }
    GwWidget* board = tableBoard;
    deleteIfLoose(board);
    tableBoard = nullptr;
    GwWidget* column = mainColumn;
    deleteIfLoose(column);
    mainColumn = nullptr;
    pointsLabel = nullptr;
    delete picture;
    picture = nullptr;
}

// Without a character the level counts as 0, which lies below both focus thresholds.
int32_t SecondaryAbilitiesDialog::characterLevel() const { return game.character ? game.character->level : 0; }

void SecondaryAbilitiesDialog::openFramed(int16_t x, int16_t y) {
    // Layout has to come first: the frame is created from the width and height it leaves in rect.
    Layout();
    Realize();
    auto* framed = new GwWindowFrameTitle(this, uint16_t(rect.Width()), uint16_t(rect.Height()),
                                          new Callback(&SecondaryAbilitiesDialog::close, this));
    // Opening draws the window in its own port; the caller keeps its port.
    PortScope scope;
    OpenWindow(framed, x, y, 0);
    scope.Select(framed);
    framed->SetTitle(kTitle);
    FocusNext();
}

void SecondaryAbilitiesDialog::Popup(int16_t x, int16_t y) {
    // Calls the base version by name, because the dialog's own Popdown would also unregister the
    // dialog and delete it.
    if (window) GwShell::Popdown();
    // Every table of a tab goes back on the board so that all of them move
    // with the window; the next Draw keeps the one shown.
    if (tableBoard) {
        for (GwRowColumn* rows : tabTables()) {
            if (!rows) continue;
            rows->MoveTo(tableBoard->rect.left, tableBoard->rect.top);
            tableBoard->AddChild(rows);
        }
    }
    openFramed(x, y);
}

void SecondaryAbilitiesDialog::Popdown() {
    // Makes a second call harmless, whether it comes before the deferred delete has run or from
    // inside the destructor.
    if (closing) return;
    closing = true;
    // Unregistering at once lets openSecondaryAbilities create a fresh dialog even while this one
    // still waits to be deleted.
    if (g_OpenDialog == this) g_OpenDialog = nullptr;
    GwShell::Popdown();
    GwEventMgr* events = theEventMgr();
    if (!events) {
        delete this;
        return;
    }
    // The call can come from the frame's close callback, with widgets of this dialog still on the
    // call stack, so deletion waits for the end of the event pass. With no event manager it
    // happened above, so callers must not touch the dialog after Popdown.
    events->DeleteAtPassEnd([this] { delete this; });
}

void SecondaryAbilitiesDialog::close() { Popdown(); }

GwRowColumn* SecondaryAbilitiesDialog::classQuirkRows() {
    // The whole mask is compared, not single bits: 33 picks the paladin rows, while 32 or 1 alone
    // falls through to the fighter rows, as does any other value not listed.
    switch (classValue) {
        case 2: return mentalistRows;
        case 3: return dualClassRows;
        case 4: return martialArtistRows;
        case 8: return healerRows;
        case 16: return thiefRows;
        case 33: return paladinRows;
        case 64: return barbarianRows;
        default: return fighterRows;
    }
}

std::array<GwRowColumn*, 5> SecondaryAbilitiesDialog::tabTables() {
    // The order is that of the tabs. Null stands for a focus table above builtLevel, so callers
    // have to skip null entries.
    return {basicRows, combatRows, classQuirkRows(), builtLevel >= kPrimalLevel ? primalRows : nullptr,
            builtLevel >= kArcaneLevel ? arcaneRows : nullptr};
}

GwRowColumn* SecondaryAbilitiesDialog::rowsOfMode(int32_t mode) {
    // May return null, either for a mode without a table, such as kLeaderPoints, or for a focus
    // table that has not been built.
    switch (mode) {
        case kBasic: return basicRows;
        case kCombat: return combatRows;
        case kClass: return classQuirkRows();
        case kPrimal: return primalRows;
        case kArcane: return arcaneRows;
        default: return nullptr;
    }
}

// --- Tabs -------------------------------------------------------------------------------

void SecondaryAbilitiesDialog::switchTab(int32_t mode) {
    // Choosing the current tab again leaves the board alone but still refreshes the points line
    // and redraws. When the mode has no table, the board is left empty.
    if (tableBoard && tabMode != mode) {
        for (GwWidget* child : childrenOf(tableBoard)) detachQuietly(tableBoard, child);
        if (GwRowColumn* rows = rowsOfMode(mode)) {
            // A column off the board does not move along with the window, so it is put back at the
            // board's present corner before it is shown.
            rows->MoveTo(tableBoard->rect.left, tableBoard->rect.top);
            tableBoard->AddChild(rows);
        }
    }
    tabMode = mode;
    updateAbilityPointsLabel();
    Draw(rect);
}

void SecondaryAbilitiesDialog::showBasicTab() { switchTab(kBasic); }
void SecondaryAbilitiesDialog::showCombatTab() { switchTab(kCombat); }
void SecondaryAbilitiesDialog::showClassTab() { switchTab(kClass); }
void SecondaryAbilitiesDialog::showPrimalTab() { switchTab(kPrimal); }
void SecondaryAbilitiesDialog::showArcaneTab() { switchTab(kArcane); }

// --- Drawing ----------------------------------------------------------------------------

void SecondaryAbilitiesDialog::Draw(GwRect) {
    // Nothing of the dialog is on screen before its frame opens (never,
    // without the picture).
    if (!window) return;
    // The area passed in is ignored; the whole dialog is erased and redrawn on every call.
    const PortScope scope(this);
    rect.Erase(backColor);
    if (tableBoard) {
        // After construction or Popup all the tables stand on the board on top of each other; this
        // pass removes all but the current tab's before anything is painted.
        GwRowColumn* shown = rowsOfMode(tabMode);
        for (GwWidget* child : childrenOf(tableBoard))
            if (child != shown) detachQuietly(tableBoard, child);
    }
    GwShell::Draw(nullRect);
    // Comes last so that the lines lie over the buttons the shell has just drawn.
    drawTabOutlines();
}

void SecondaryAbilitiesDialog::drawTabOutlines() {
    for (PropertyButton* tab : {basicTab, combatTab, classTab, primalTab, arcaneTab}) {
        if (!tab || tab->parent != tabRow) continue;
        const GwRect& r = tab->rect;
        if (tab->tabId == tabMode) {
            // Open towards the table below.
            GwRect(r.left, r.top, r.left, r.bottom).Erase(lightColor);
            GwRect(r.left, r.top, r.right, r.top).Erase(lightColor);
            GwRect(r.right, r.top, r.right, r.bottom).Erase(darkColor);
            // The strip stops one pixel short of each side line: with left 10 and right 50 it runs
            // from 11 to 49. At left 10 and right 11 it would run from 11 to 10, hence the width
            // test.
            if (r.right - r.left > 1) GwRect(r.left + 1, r.bottom, r.right - 1, r.bottom).Erase(backColor);
        } else {
            GwRect(r.left, r.bottom, r.right, r.bottom).Erase(darkColor);
        }
    }
}

// --- Tables -----------------------------------------------------------------------------

void SecondaryAbilitiesDialog::buildAbilityRows(Quirk* table, GwRowColumn*& rows, int32_t& count, bool focus,
                                                int32_t cells) {
    // Works in two stages. The widgets are made once, while rows is still null; the loop at the
    // end runs on every call and brings them up to date. That makes a rebuild cheap and keeps
    // widget pointers valid between refreshes.
    if (!rows) {
        quirkHeader = new GwLabel(focus ? "Focus       " : "Quirk       ");
        curMaxHeader = new GwLabel("Cur/Max");
        costHeader = new GwLabel("Cost");
        rows = new GwRowColumn();
        rows->SetOrientation(1);
        rows->SetSpacing(1);
        rows->SetPacking(1);
        rows->AddChild(quirkHeader);
        rows->AddChild(curMaxHeader);
        rows->AddChild(costHeader);
        // Blank labels fill each line up to the same number of cells, because lines come from
        // counting children. With cells at 5 the header gets two blanks and each quirk one; at 4
        // the header gets one and a quirk none.
        for (int32_t extra = 3; extra < cells; ++extra) rows->AddChild(new GwLabel(""));

        count = 0;
        // The table ends at the first record with an empty display name. The count is kept by the
        // caller, since later calls skip this stage and still need it.
        for (Quirk* q = table; q->displayName()[0] != 0; ++q) {
            q->nameLabel = new QuirkLabel(q->displayName(), q->id);
            setNameTip(*q);
            q->nameLabel->EnableToolTip(1);
            // The level and cost cells are as wide as the widest level a
            // state byte can report and its price (a label widens, never
            // narrows), so their columns have room for them from the start.
            char text[32];
            // With a maximum of 5 and a current level of 2, the label is made with " 255/05" and
            // then set to " 02/05", keeping the wider size.
            std::snprintf(text, sizeof text, " %02d/%02d", kWidestLevel, int(q->maxLevel));
            q->levelLabel = new GwLabel(text);
            std::snprintf(text, sizeof text, " %02d/%02d", int(q->level), int(q->maxLevel));
            q->levelLabel->SetText(text);
            std::snprintf(text, sizeof text, " %02d", int(q->costAt(kWidestLevel)));
            q->costLabel = new GwLabel(text);
            std::snprintf(text, sizeof text, " %02d", int(q->costAt(q->level)));
            q->costLabel->SetText(text);
            // The button calls buy on the record itself, not on the dialog, so the record must
            // stay at this address as long as the button exists.
            q->buyButton = new GwPushButton("Buy", new GwObCallBack<Quirk>(&Quirk::buy, q));
            q->buyButton->SetToolTipText(GwFontText(kBuyTip));
            q->buyButton->EnableToolTip(1);
            rows->AddChild(q->nameLabel);
            rows->AddChild(q->levelLabel);
            rows->AddChild(q->costLabel);
            rows->AddChild(q->buyButton);
            for (int32_t extra = 4; extra < cells; ++extra) rows->AddChild(new GwLabel(""));
            q->flags |= QUIRK_ROWS_BUILT;
            ++count;
        }

        int32_t kept = count;
        if (focus) {
            // Foci the server grants show only once they are held.
            for (int32_t i = 0; i < count; ++i) {
                Quirk& q = table[i];
                // A focus stays if it can be bought from level zero or is already held at some
                // level; the rest lose their row.
                if (q.isBuyableFromZero() || (quirkStateOf(q.id) & kQuirkLevelBits) != 0) continue;
                for (GwWidget* cell : {static_cast<GwWidget*>(q.nameLabel), static_cast<GwWidget*>(q.levelLabel),
                                       static_cast<GwWidget*>(q.costLabel), static_cast<GwWidget*>(q.buyButton)}) {
                    // Removing comes before deleting so that the column keeps no pointer to a
                    // freed cell. Exactly four cells go, which fits the focus tables because they
                    // are built with four per line; a fifth would stay behind and shift the lines
                    // after it.
                    rows->RemoveChild(cell);
                    delete cell;
                }
                // The update loop below still visits this record and tests each pointer before
                // using it.
                q.nameLabel = nullptr;
                q.levelLabel = nullptr;
                q.costLabel = nullptr;
                q.buyButton = nullptr;
                q.flags &= ~QUIRK_ROWS_BUILT;
                --kept;
            }
        }
        // One line more than the kept records, for the header. Ten records with three hidden give
        // 8 lines, and at four cells each that matches the 32 children left.
        rows->SetLineCount(kept + 1);
    }

    const uint8_t red = uint8_t(NearestColor(0xFF0000));
    const uint8_t blue = uint8_t(NearestColor(0x0000FF));
    for (int32_t i = 0; i < count; ++i) {
        Quirk& q = table[i];
        const uint8_t state = quirkStateOf(q.id);
        // A focus held since the rows were built shows from the next building on.
        if (focus && !q.hasRows() && (state & kQuirkLevelBits) != 0) q.flags |= QUIRK_ROWS_BUILT;
        if (q.nameLabel) {
            q.nameLabel->SetForeColor(q.isActive() ? red : blue);
            // A toggle changes what a click on the name would do next.
            if (q.isToggleable()) setNameTip(q);
        }
        if (q.levelLabel) q.levelLabel->SetForeColor(red);
        if (q.costLabel) q.costLabel->SetForeColor(red);
        // A toggleable quirk uses only part of its state byte for the level; for the others the
        // entire byte is the level, hence the 255 in kWidestLevel. It is stored before the
        // purchase check and the cost below, so both work from the new level.
        q.level = q.isToggleable() ? state & kQuirkLevelBits : state;
        if (q.buyButton) q.buyButton->SetSensitive(canPurchaseQuirk(q) ? 1 : 0);
        char text[32];
        if (q.levelLabel) {
            std::snprintf(text, sizeof text, " %02d/%02d", int(q.level), int(q.maxLevel));
            q.levelLabel->SetText(text);
        }
        if (q.costLabel) {
            std::snprintf(text, sizeof text, " %02d", int(q.costAt(q.level)));
            q.costLabel->SetText(text);
        }
    }
}

// This and the builders below each pair a table with its own column and its own slot in
// recordCounts. Sharing a slot would make the update loop run to the wrong length for one of the
// tables.
void SecondaryAbilitiesDialog::buildBasicQuirkRows() {
    buildAbilityRows(basicQuirkTable, basicRows, recordCounts[kBasicTable], false, 4);
}
// The only table with five cells per line; the fifth is a blank label after the Buy button.
void SecondaryAbilitiesDialog::buildCombatQuirkRows() {
    buildAbilityRows(combatQuirkTable, combatRows, recordCounts[kCombatTable], false, 5);
}
// The focus flag changes the header word and hides foci that are neither held nor buyable from
// zero.
void SecondaryAbilitiesDialog::buildPrimalFocusRows() {
    buildAbilityRows(primalFocusTable, primalRows, recordCounts[kPrimalTable], true, 4);
}
void SecondaryAbilitiesDialog::buildArcaneFocusRows() {
    buildAbilityRows(arcaneFocusTable, arcaneRows, recordCounts[kArcaneTable], true, 4);
}
void SecondaryAbilitiesDialog::buildFighterQuirkRows() {
    buildAbilityRows(fighterQuirkTable, fighterRows, recordCounts[kFighterTable], false, 4);
}
void SecondaryAbilitiesDialog::buildMartialArtistQuirkRows() {
    buildAbilityRows(martialArtistQuirkTable, martialArtistRows, recordCounts[kMartialArtistTable], false, 4);
}
void SecondaryAbilitiesDialog::buildPaladinQuirkRows() {
    buildAbilityRows(paladinQuirkTable, paladinRows, recordCounts[kPaladinTable], false, 4);
}
void SecondaryAbilitiesDialog::buildMentalistQuirkRows() {
    buildAbilityRows(mentalistQuirkTable, mentalistRows, recordCounts[kMentalistTable], false, 4);
}
void SecondaryAbilitiesDialog::buildHealerQuirkRows() {
    buildAbilityRows(healerQuirkTable, healerRows, recordCounts[kHealerTable], false, 4);
}
void SecondaryAbilitiesDialog::buildThiefQuirkRows() {
    buildAbilityRows(thiefQuirkTable, thiefRows, recordCounts[kThiefTable], false, 4);
}
void SecondaryAbilitiesDialog::buildBarbarianQuirkRows() {
    buildAbilityRows(barbarianQuirkTable, barbarianRows, recordCounts[kBarbarianTable], false, 4);
}
void SecondaryAbilitiesDialog::buildDualClassQuirkRows() {
    buildAbilityRows(dualClassQuirkTable, dualClassRows, recordCounts[kDualClassTable], false, 4);
}

void SecondaryAbilitiesDialog::rebuildAllTables() {
    // Every class's table is built whatever the character's class, and classQuirkRows later picks
    // the one to show. Repeated calls are cheap, as existing columns are only updated.
    buildBasicQuirkRows();
    buildFighterQuirkRows();
    buildPaladinQuirkRows();
    buildDualClassQuirkRows();
    buildMentalistQuirkRows();
    buildHealerQuirkRows();
    buildBarbarianQuirkRows();
    buildThiefQuirkRows();
    buildMartialArtistQuirkRows();
    buildCombatQuirkRows();
    // Read afresh rather than taken from builtLevel. Below a threshold the column pointer stays
    // null, which rowsOfMode and the destructor both allow for.
    const int32_t level = characterLevel();
    if (level >= kPrimalLevel) buildPrimalFocusRows();
    if (level >= kArcaneLevel) buildArcaneFocusRows();
}

void SecondaryAbilitiesDialog::updateAbilityPointsLabel() {
    // The label is formatted from the start; it draws itself only when shown.
    if (!pointsLabel) return;
    const ServerTables& t = game.tables;
    const int32_t level = characterLevel();
    // Large enough for the longest case: 31 fixed characters, three numbers of up to 11 characters
    // and the terminator make 65 bytes. The leader points tab overrides the choice by level;
    // otherwise level 69 shows the maximum, 94 the primal points, and 95 primal and arcane points
    // without the maximum.
    char text[96];
    if (tabMode == kLeaderPoints)
        std::snprintf(text, sizeof text, "Party Leader Points: %d", int(t.partyLeaderPoints));
    else if (level < kPrimalLevel)
        std::snprintf(text, sizeof text, "Unspent: %d / Max: %d", int(t.unspentAbilityPoints), int(t.maxAbilityPoints));
    else if (level < kArcaneLevel)
        std::snprintf(text, sizeof text, "Unspent: %d / Primal: %d", int(t.unspentAbilityPoints), int(t.primalPoints));
    else
        std::snprintf(text, sizeof text, "Unspent: %d / Primal: %d / Arcane: %d", int(t.unspentAbilityPoints),
                      int(t.primalPoints), int(t.arcanePoints));
    pointsLabel->SetText(text);
}

void SecondaryAbilitiesDialog::rebuildAndRedraw(GwRect area) {
    // Updates the records and labels before drawing, so the new values appear in a single pass.
    // Draw ignores the area, so the callers passing rect and those passing nullRect both repaint
    // the whole dialog.
    const PortScope scope(this);
    rebuildAllTables();
    updateAbilityPointsLabel();
    Draw(area);
}

void SecondaryAbilitiesDialog::refreshAll() {
    // Registers this dialog again, so that later server refreshes reach it even if the pointer had
    // been cleared or named another one.
    g_OpenDialog = this;
    rebuildAndRedraw(rect);
}

// --- Entry points -----------------------------------------------------------------------

SecondaryAbilitiesDialog* secondaryAbilitiesDialog() { return g_OpenDialog; }

void openSecondaryAbilities(HalvrenGameState& game) {
    // A registered dialog is reused, and the game passed in is then ignored. The assignment also
    // covers the case without a picture, where the constructor returns before registering itself.
    if (!g_OpenDialog) g_OpenDialog = new SecondaryAbilitiesDialog(game);
    g_OpenDialog->Draw(nullRect);
}

void destroySecondaryAbilities() {
    SecondaryAbilitiesDialog* open = g_OpenDialog;
    // Cleared before the delete so that nothing called during destruction can reach the dialog
    // through the pointer. Deletion is immediate here, unlike in Popdown, and does nothing when no
    // dialog is registered.
    g_OpenDialog = nullptr;
    delete open;
}

void refreshSecondaryAbilitiesFromServer() {
    // Does nothing while no dialog is registered; the records then get their new levels when the
    // next dialog builds its rows.
    if (SecondaryAbilitiesDialog* open = g_OpenDialog) open->rebuildAndRedraw(open->rect);
}

void refreshSecondaryAbilitiesAfterChange() {
    // A switch has printed its line in the text window, whose port is current.
    if (SecondaryAbilitiesDialog* open = g_OpenDialog) open->rebuildAndRedraw(nullRect);
}
