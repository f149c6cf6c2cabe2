/*
 * Keeps the panel's creature rows in step with the server's commands and with the map, which holds
 * pointers to each row's mapCreature. The command methods change row data and set marks in
 * `changed`; refresh() then puts occupied rows on the board, takes empty ones off and redraws the
 * marked ones. A batch of moves needs snapshotCreatureRows() first, because moves read from that
 * copy. Both layouts use the same row objects, and row 0's `placed` tells which layout holds. The
 * selection is kept as a name, not an index, so it follows a creature through re-sorting.
 */
#include "game/playarea/creature_table.h"

#include <algorithm>
#include <cstring>

#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/playarea/map_view_model.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"

namespace {

// Not owned here: the panel's destructor sets it back to null, and the free functions below then
// do nothing or answer with an empty name or 0.
creatureTable* g_CreatureList = nullptr;

constexpr int32_t kSelectedNameLength = 63;
constexpr int32_t kResultBases = 16;
// Either bit, 0x02 or 0x08, is enough for selectCreatureName to choose advisor pictures.
constexpr uint8_t kShopKindBits = 0x0A;

bool sameName(const CreatureState& a, const CreatureState& b) {
    return std::strncmp(a.name.data(), b.name.data(), a.name.size()) == 0;
}

// Keeps at most 15 characters, so the last of the 16 bytes stays 0 from the fill: a 20-character
// name loses its last 5.
void copyName(std::array<char, 16>& to, std::string_view from) {
    to.fill(0);
    const size_t length = std::min(from.size(), to.size() - 1);
    std::copy_n(from.data(), length, to.data());
    // A 0 inside the text ends the name.
    to[std::strlen(to.data())] = 0;
}

}  // namespace

creatureTable* creatureList() { return g_CreatureList; }
void setCreatureList(creatureTable* table) { g_CreatureList = table; }

void wakeCreatureRows() {
    if (g_CreatureList) g_CreatureList->wakeCreatureRows();
}
void tickCreatureRows(uint32_t now) {
    if (g_CreatureList) g_CreatureList->tickCreatureAnimations(now);
}
// The pointer leads into the panel's own string, so it holds only until the selection changes or
// the panel goes.
const char* selectedCreatureName() { return g_CreatureList ? g_CreatureList->selectedCreatureName().c_str() : ""; }
uint16_t selectedCreatureFlags() { return g_CreatureList ? g_CreatureList->selectedCreatureFlags() : 0; }

creatureTable::creatureTable(int32_t tileSize) : GwBulletinBoard(227, 184, 0), tile(tileSize == 64 ? 64 : 48) {
    SetBackgroundPCX("nmarble2.pcx");
    rect = tile == 64 ? GwRect(rect.left, rect.top, rect.left + 246, rect.top + 229)
                      : GwRect(rect.left, rect.top, rect.left + 226, rect.top + 183);
    for (int32_t i = 0; i < kRows; ++i) {
        rows[size_t(i)].attach(this, i, tile);
        placeRow(i);
    }
}

creatureTable::~creatureTable() {
    // Another panel may have been registered meanwhile; that one must stay.
    if (g_CreatureList == this) g_CreatureList = nullptr;
    for (creature& row : rows) {
        // The map outlives the panel: it must not keep pointers into it.
        if (context.map) context.map->forgetCreature(row.live.hex, &row.mapCreature);
        // Members are destroyed after this body but before the base class, so a row left in
        // `children` would be a dangling pointer by the time the base destructor runs.
        children.Remove(&row.flagWidget);
        children.Remove(&row);
        row.flagWidget.parent = nullptr;
        row.parent = nullptr;
    }
}

// Even rows stand in the left column, odd ones in the right. With 64-pixel tiles row 5 is at x 125
// and y 92 (2 * 46) in the large layout, or y 40 (2 * 20) in the compact one.
GwPoint creatureTable::rowPosition(int32_t index) const {
    const bool odd = (index & 1) != 0;
    const int32_t x = odd ? 115 + (tile == 64 ? 10 : 0) : 0;
    const int32_t y = (index / 2) * (compact() ? 20 : 46);
    return GwPoint{int16_t(x), int16_t(y)};
}

void creatureTable::placeRow(int32_t index) {
    const GwPoint p = rowPosition(index);
    rows[size_t(index)].MoveTo(int16_t(rect.left + p.x), int16_t(rect.top + p.y));
}

void creatureTable::MoveBy(int16_t dx, int16_t dy) {
    // Rows off the board move too, so that they come back in place.
    for (creature& row : rows) row.MoveBy(dx, dy);
    // The loop has already moved the rows, so only the board's own widget move follows; moving the
    // children again would shift them twice.
    GwWidget::MoveBy(dx, dy);
}

void creatureTable::MoveTo(int16_t x, int16_t y) { MoveBy(int16_t(x - rect.left), int16_t(y - rect.top)); }

void creatureTable::Draw(GwRect area) {
    // A redraw from inside the walk leaves the children as they are.
    const bool outer = walking;
    if (!outer)
        for (creature& row : rows)
            if (row.parent == this && row.IsShowing()) row.placeFlag();
    walking = true;
    GwBulletinBoard::Draw(area);
    // `outer` is true when a walk was already under way. Restoring it, rather than writing false,
    // keeps the mark set for the rest of that walk after a nested draw.
    walking = outer;
}

void creatureTable::drawRow(int32_t index) {
    creature& row = rows[size_t(index)];
    // A carried picture over the row would keep the old row under it and
    // put it back when it moves on.
    if (row.IsShowing()) DrawShown(row, row.rect);
}

void creatureTable::takeOffBoard(int32_t index) {
    creature& row = rows[size_t(index)];
    if (row.flagWidget.parent == this) RemoveChild(&row.flagWidget);
    if (row.parent == this) RemoveChild(&row);
}

void creatureTable::layoutCreaturePanel() {
    SetSize(tile == 64 ? 247 : 227, tile == 64 ? 256 : 176);
    const int16_t width = int16_t(tile == 64 ? 122 : 112);
    for (int32_t i = 0; i < kRows; ++i) {
        creature& row = rows[size_t(i)];
        // rowPosition reads the layout from row 0, so `placed` must be set before placeRow; as row
        // 0 comes first, the later rows get the right spacing too.
        row.placed = 1;
        row.SetSize(uint16_t(width), 16);
        placeRow(i);
    }
    refresh();
    if (IsShowing()) {
        const OverlayGuard guard(this);
        const PortScope scope(this);
        GetShell()->Draw(rect);
    }
}

void creatureTable::layoutCreatureRows() {
    SetSize(tile == 64 ? 247 : 227, tile == 64 ? 230 : 184);
    const int16_t width = int16_t(tile == 64 ? 122 : 112);
    for (int32_t i = 0; i < kRows; ++i) {
        creature& row = rows[size_t(i)];
        row.placed = 0;
        row.frameColour = 0;
        row.SetSize(uint16_t(width), 44);
        placeRow(i);
        // refresh() passes over these rows once `placed` is 0, so they have to leave the board
        // here.
        if (i >= visibleCount()) takeOffBoard(i);
    }
    refresh();
    if (IsShowing()) {
        const OverlayGuard guard(this);
        const PortScope scope(this);
        GetShell()->Draw(rect);
    }
}

void creatureTable::activateRow(int32_t number) {
    if (number < 1 || number > kRows) return;
    creature& target = rows[size_t(number - 1)];
    if (target.IsShowing()) target.activate();
}

void creatureTable::refresh() {
    for (int32_t i = 0; i < kRows; ++i) {
        creature& row = rows[size_t(i)];
        if (row.anim.running) {
            // The row is left alone while its result frames run. Skipping the rest also keeps its
            // changed mark for a later refresh.
            row.anim.refreshWhenDone = 1;
            continue;
        }
        // The compact list shows the rows that fit on the board.
        const bool fits = row.rect.bottom <= rect.bottom;
        // With 48-pixel tiles the compact board is 176 high: row 17 starts at 160 and ends at 176,
        // so it fits; row 18 would start at 180 and is passed over.
        if (i < visibleCount() || (row.placed && fits)) {
            if (row.live.hex == -1) {
                takeOffBoard(i);
            } else if (row.parent != this) {
                AddChild(&row);
                drawRow(i);
            } else if (changed[size_t(i)]) {
                drawRow(i);
            }
        }
        // Cleared for hidden rows too: they need no mark, since a row is drawn whenever it joins
        // the board.
        changed[size_t(i)] = 0;
    }
}

void creatureTable::clear() {
    selectedName.clear();
    for (int32_t i = 0; i < kRows; ++i) {
        creature& row = rows[size_t(i)];
        // The map is told first, while live.hex still names the cell the row stood on.
        if (context.map) context.map->forgetCreature(row.live.hex, &row.mapCreature);
        row.reset();
        takeOffBoard(i);
    }
}

int32_t creatureTable::findSelectedCreature() const {
    // Without this check an empty selection would match the first row whose name is empty.
    if (selectedName.empty()) return -1;
    return findCreatureNamed();
}

// The lowest row wins when several creatures share the name.
int32_t creatureTable::findCreatureNamed() const {
    for (int32_t i = 0; i < kRows; ++i)
        if (selectedName == rows[size_t(i)].live.name.data()) return i;
    return -1;
}

// Null clears the selection. The name is kept even if no row bears it now, so a creature that
// arrives later can match; the advisor pictures change only when a matching row has a shop kind.
void creatureTable::selectCreatureName(const char* name) {
    selectedName.assign(name ? name : "");
    if (selectedName.size() > size_t(kSelectedNameLength)) selectedName.resize(size_t(kSelectedNameLength));
    const int32_t index = findSelectedCreature();
    if (index < 0) return;
    const CreatureState& s = rows[size_t(index)].live;
    if ((s.kind & kShopKindBits) == 0) return;
    // One random bit picks between two portraits for each sex; the second number of a pair is the
    // first plus 8000, so both pictures belong together.
    const bool first = (animationRandom() & 1) == 0;
    if (s.sex == 'F')
        advisorPictures = first ? std::array<uint16_t, 2>{2002, 10002} : std::array<uint16_t, 2>{2001, 10001};
    else
        advisorPictures = first ? std::array<uint16_t, 2>{2004, 10004} : std::array<uint16_t, 2>{2003, 10003};
}

// Looks the name up afresh on each call, so the answer stays right after the rows were re-sorted.
uint8_t creatureTable::selectedCreatureSex() const {
    const int32_t index = findSelectedCreature();
    return index < 0 ? 0 : rows[size_t(index)].live.sex;
}
uint8_t creatureTable::selectedCreatureKind() const {
    const int32_t index = findSelectedCreature();
    return index < 0 ? 0 : rows[size_t(index)].live.kind;
}
uint16_t creatureTable::selectedCreatureFlags() const {
    const int32_t index = findSelectedCreature();
    return index < 0 ? 0 : rows[size_t(index)].live.flags;
}

// Call this before a batch of moves: moveCreatureRow takes its sources from the copy, and `filled`
// records which rows the batch has already given a new creature.
void creatureTable::snapshotCreatureRows() {
    for (int32_t i = 0; i < kRows; ++i) placementCopy[size_t(i)] = rows[size_t(i)].live;
    filled.fill(0);
}

// fillCreatureRow leaves the id alone, but a move to another row overwrites the target's id with
// the one in the snapshot. showResultAnim finds its row by this id.
void creatureTable::setCreatureId(int32_t index, uint32_t id) {
    if (index < 0 || index >= kRows) return;
    rows[size_t(index)].live.id = id;
}

void creatureTable::removeCreatureRow(int32_t index) {
    if (index < 0 || index >= kRows) return;
    creature& row = rows[size_t(index)];
    if (context.map) context.map->removeCreatureFromHex(row.live.hex, &row.mapCreature);
    row.reset();
    changed[size_t(index)] = 1;
}

void creatureTable::fillCreatureRow(const CreatureFields& f) {
    if (f.slot < 0 || f.slot >= kRows) return;
    creature& row = rows[size_t(f.slot)];
    if (row.live.hex != -1 && context.map) context.map->removeCreatureFromHex(row.live.hex, &row.mapCreature);
    CreatureState& s = row.live;
    // A bad cell becomes 0, not -1, because -1 marks an empty row and refresh() would take the
    // creature off the board.
    s.hex = MapViewModel::validHex(f.hex) ? f.hex : 0;
    s.picture = f.picture;
    s.status = uint8_t(f.facing);
    s.flagIndex = uint32_t(f.number1);
    s.health = f.number2;
    s.itemA = f.itemA;
    s.itemB = f.itemB;
    s.itemC = f.itemC;
    s.kind = f.kind;
    s.sex = f.sex;
    s.flags = f.flags;
    copyName(s.name, f.name);
    row.restartAnimations();
    row.syncMapCreature();
    if (context.map) context.map->addCreatureToHex(s.hex, &row.mapCreature);
    // In the large layout, rows beyond the two columns are not on the board and need no redraw.
    if (f.slot < visibleCount() || row.placed) changed[size_t(f.slot)] = 1;
}

void creatureTable::moveCreatureRow(const CreatureMoveFields& f) {
    const int32_t a = f.fromRow, b = f.toRow;
    if (a < 0 || a >= kRows || b < 0 || b >= kRows) return;
    creature& from = rows[size_t(a)];
    creature& to = rows[size_t(b)];
    const int32_t hex = MapViewModel::validHex(f.hex) ? f.hex : 0;
    if (context.map) {
        // The old cell comes from the snapshot, as an earlier move may already have overwritten
        // this row's live state.
        context.map->removeCreatureFromHex(placementCopy[size_t(a)].hex, &from.mapCreature);
        context.map->addCreatureToHex(hex, &to.mapCreature);
    }
    if (a != b) {
        to.live = placementCopy[size_t(a)];
        filled[size_t(b)] = 1;
        // The source is emptied only if no earlier move filled it. In a swap, 0 to 1 empties row 0
        // and fills row 1; then 1 to 0 fills row 0 from the snapshot and leaves row 1, already
        // filled, as it is.
        if (!filled[size_t(a)]) {
            from.reset();
            changed[size_t(a)] = 1;
        }
    }
    changed[size_t(b)] = 1;
    // A move brings only these values; name, kind, sex, flags and items come with the copied
    // state, or stay as they were when the row keeps its place.
    CreatureState& s = to.live;
    s.hex = hex;
    s.picture = f.picture;
    s.status = uint8_t(f.facing);
    s.flagIndex = uint32_t(f.number1);
    s.health = f.number2;
    to.restartAnimations();
    to.syncMapCreature();
}

// Counts from 1 to tell creatures of the same name apart: for rat, bat, rat, row 2 gives 2. An
// index out of range gives 1.
int32_t creatureTable::nameOccurrence(int32_t index) const {
    if (index < 0 || index >= kRows) return 1;
    int32_t count = 1;
    for (int32_t i = 0; i < index; ++i)
        if (sameName(rows[size_t(i)].live, rows[size_t(index)].live)) ++count;
    return count;
}

bool creatureTable::showResultAnim(uint32_t id, uint8_t kind) {
    if (!g_Preferences.record.animations) return false;
    const auto found = std::find_if(rows.begin(), rows.end(), [id](const creature& row) { return row.live.id == id; });
    if (found == rows.end() || !found->IsShowing()) return false;
    creature& row = *found;
    // Kinds above 10 share the bases from 8 on: kind 11 gives base 8 and frame 24, kind 18 gives
    // base 15 and frame 45, and kind 19 gives 16, which is refused below.
    const int32_t base = kind > 10 ? kind - 3 : kind;
    // 16 bases fill the 48 frames; a later one has nothing to show.
    if (base >= kResultBases) return false;
    row.resultFrame = uint16_t(base * 3);
    row.anim.startTime = toolkitMilliseconds();
    row.anim.stepCount = 0;
    // A second result during a run restarts the frames but keeps the `shown` state and does not
    // add the work proc again.
    if (!row.anim.running) {
        row.shown = row.live;
        row.anim.running = true;
        if (GwEventMgr* manager = theEventMgr()) manager->AddWorkProc(&row.anim);
        animatingFlag = 1;
    }
    drawRow(int32_t(found - rows.begin()));
    return true;
}

void creatureTable::tickCreatureAnimations(uint32_t now) {
    if (!g_Preferences.record.animations) return;
    for (int32_t i = 0; i < kRows; ++i) {
        creature& row = rows[size_t(i)];
        if (row.live.hex == -1) continue;
        // tickItems stands first in the test so that the items also step in the compact list,
        // where the row is not drawn for it.
        if (row.tickItems(now) && !row.placed) drawRow(i);
    }
}

void creatureTable::disableCreatureRows() {
    // Row 0 speaks for all rows, which holds only while their sensitivity is changed together, as
    // here and in enableCreatureRows.
    if (!rows[0].IsSensitive()) return;
    const PortScope scope(IsShowing() ? this : nullptr);
    for (creature& row : rows) row.SetSensitive(0);
}

void creatureTable::enableCreatureRows() {
    if (rows[0].IsSensitive()) return;
    const PortScope scope(IsShowing() ? this : nullptr);
    for (creature& row : rows) row.SetSensitive(1);
}

void creatureTable::wakeCreatureRows() { enableCreatureRows(); }
