/*
 * Draws one row of the creature panel and turns presses on it into server commands or text for the
 * command line. The server's data sits in `live`; while a result animates, drawing reads the
 * frozen `shown` instead, but clicks and hover go on using `live`. The rows share one global set
 * of pictures, filled by the first draw. A left press runs through `activate`, which chooses
 * between shop commands and targeting, while hover and click share the target mode in
 * `g_MapTargeting`. `attach` has to come before any move, since it lays the row's rectangles out
 * from the origin.
 */
#include "game/playarea/creature.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "frontend/kernel_globals.h"
#include "frontend/window_proc.h"
#include "game/core/game_state.h"
#include "game/core/link_gate.h"
#include "game/core/archive_sections.h"
#include "game/core/icon_cache.h"
#include "game/core/macro_store.h"
#include "game/core/preferences.h"
#include "game/core/server_sends.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/move_hex.h"
#include "platform/platform.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

constexpr uint16_t kOptionWord = 1012;
constexpr const char* kBackground = "nmarble2.pcx";

// The kinds a left press sends a shop or training command for.
constexpr uint8_t kShopkeeper = 10, kBanker = 15, kMerchant = 18, kTrainer = 50;
bool isServiceKind(uint8_t kind) {
    return kind == kShopkeeper || kind == kBanker || kind == kMerchant || kind == kTrainer;
}

constexpr uint32_t kFlagPictures = 104;
constexpr uint32_t kResultFrames = 48;
constexpr int32_t kGaugePictures = 7;

// The shared pictures; each may be missing (null), and then is not drawn.
struct CreaturePictures {
    bool loaded = false;
    std::array<std::unique_ptr<PixMapWithMask>, kFlagPictures + 1> flags;  // 0: picture 1901
    std::unique_ptr<PixMapWithMask> status1801;
    std::array<std::unique_ptr<PixMapWithMask>, kGaugePictures> gauges;
    std::array<std::unique_ptr<PixMapWithMask>, kGaugePictures> alternateGauges;
    std::array<std::unique_ptr<PixMapWithMask>, kResultFrames> results;
};
CreaturePictures g_CreaturePictures;

bool holdsPicture(GwResourceFile* archive, int32_t section, uint16_t id) {
    return archive && archive->IsOpen() && section >= 0 && archive->ItemSize(id, section) > 0;
}

// Gives null for a closed archive, an unknown section or an empty item, so a picture object is
// made only when there is data for it. The archive is checked before `FindSection` is called on
// it.
std::unique_ptr<PixMapWithMask> loadFrom(GwResourceFile* archive, const char* sectionName, uint16_t id) {
    if (!archive || !archive->IsOpen()) return nullptr;
    const int32_t section = archive->FindSection(sectionName);
    if (!holdsPicture(archive, section, id)) return nullptr;
    return std::make_unique<PixMapWithMask>(archive, section, id);
}

// The player's 24-bit archive first, then the data one, then the base.
std::unique_ptr<PixMapWithMask> loadPreferring24(uint16_t id) {
    const HalvrenGameState* app = runningGame();
    GwResourceFile* base = g_Toolkit.gameResources;
    for (GwResourceFile* archive : {app ? app->userArchive24 : nullptr, g_Toolkit.resources24})
        if (archive && archive->IsOpen() && holdsPicture(archive, archive->FindSection("DOBS"), id))
            return loadFrom(archive, "DOBS", id);
    return loadFrom(base, "DOBS", id);
}

int32_t smallIconSet() { return GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "HV24"); }

HalvrenGameState* gameOf(const creatureTable* table) { return table ? table->context.game : nullptr; }

GwFont* rowFont() {
    GwFont* font = gameSmallFont();
    return font ? font : systemFont();
}

// The cursor goes into the global first, because the message carries nothing but its number: both
// parameters are 0.
void setCursor(platform::HCURSOR cursor) {
    g_CurrentCursor = cursor;
    if (g_MainWindow) platform::SendMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
}

// Modes 1 to 10 map to the names in order, so 4 gives "firestrm". Any other mode gives null, and
// the caller falls back to its own cursor.
const char* spellCursorName(int8_t targetMode) {
    static constexpr const char* kNames[] = {"fire", "ice",   "lightng", "firestrm", "blast",
                                             "dark", "light", "earth",   "acid",     "spell"};
    return targetMode >= 1 && targetMode <= 10 ? kNames[targetMode - 1] : nullptr;
}

std::string lowerCase(const char* text) {
    std::string lowered = text ? text : "";
    // The cast keeps letters above 127 from reaching `tolower` as negative values, for which its
    // behaviour is undefined.
    for (char& c : lowered) c = char(std::tolower(uint8_t(c)));
    return lowered;
}

// Null and the empty string count as blank. Only spaces are skipped, so a tab makes the text not
// blank.
bool isBlank(const char* text) {
    for (const char* c = text ? text : ""; *c; ++c)
        if (*c != ' ') return false;
    return true;
}

}  // namespace

void loadCreaturePictures() {
    CreaturePictures& p = g_CreaturePictures;
    if (p.loaded) return;
    // Set before the loading and whatever its outcome, so that a missing picture is not searched
    // for again with every draw.
    p.loaded = true;
    GwResourceFile* base = g_Toolkit.gameResources;
    p.flags[0] = loadFrom(base, "DOBS", 1901);
    p.status1801 = loadFrom(base, "DOBS", 1801);
    // Shifted by one, because slot 0 holds picture 1901 and a flag index of 0 means no flag: index
    // 1 is picture 6000, index 104 is 6103.
    for (uint32_t k = 0; k < kFlagPictures; ++k) p.flags[k + 1] = loadPreferring24(uint16_t(6000 + k));
    // The picture numbers fall as the gauge rises: gauge 0 is 1507 and gauge 6 is 1501, in the
    // alternate set 1514 and 1508.
    for (int32_t i = 0; i < kGaugePictures; ++i) {
        p.gauges[size_t(i)] = loadPreferring24(uint16_t(1507 - i));
        p.alternateGauges[size_t(i)] = loadPreferring24(uint16_t(1514 - i));
    }
    for (uint32_t i = 0; i < kResultFrames; ++i) p.results[i] = loadFrom(base, "ANIM", uint16_t(i + 1));
}

// Assigning a fresh set frees the pictures and also clears `loaded`, so the next row drawn loads
// them again.
void unloadCreaturePictures() { g_CreaturePictures = CreaturePictures{}; }

// --- The flag marker -------------------------------------------------------

creatureFlag::creatureFlag() : GwWidget(20, 17) {
    SetBackgroundPCX(kBackground);
    helpId = kOptionWord;
}

void creatureFlag::Draw(GwRect area) {
    // The upper bound keeps the index inside the picture array, whose last slot is 104.
    if (pictureIndex == 0 || pictureIndex > kFlagPictures || !IsShowing()) return;
    GwWidget::Draw(area);
    GwRect shadow = rect;
    shadow.Offset(2, 2);
    shadow.Frame(0);
    rect.Frame(255);
    if (const auto& picture = g_CreaturePictures.flags[pictureIndex]) picture->Draw(rect.left + 1, rect.top + 1);
}

// --- The result frames -----------------------------------------------------

void resultAnim::Run() {
    if (!running || !row) return;
    const uint32_t now = toolkitMilliseconds();
    // With `stepCount` starting at 0 the steps fall due 250, 500 and 750 ms after the start. The
    // unsigned difference stays right when the millisecond counter wraps. A call takes one step at
    // most, so a late pass catches up over the calls that follow.
    if (now - startTime < kStepMilliseconds * uint32_t(stepCount + 1)) return;
    ++stepCount;
    // Work runs with whatever port the pass left current: the row draws in the panel's.
    const auto drawRow = [this] {
        if (row->IsShowing()) DrawShown(*row, row->rect);
    };
    // Steps 1 and 2 move to the next frame and step 3 ends the run, so the starting frame and the
    // two after it are seen.
    if (stepCount < kSteps) {
        ++row->resultFrame;
        drawRow();
        return;
    }
    // Cleared before the refresh and the last drawing, so that `shownState` gives the live fields
    // again and `Draw` leaves the result frame out.
    running = false;
    if (GwEventMgr* manager = theEventMgr(); manager && manager->HasWorkProc(this)) manager->RemoveWorkProc(this);
    // The request is taken and cleared before it is carried out, so one made during the refresh is
    // not lost.
    const bool refresh = refreshWhenDone != 0;
    refreshWhenDone = 0;
    if (refresh && row->table) row->table->refresh();
    drawRow();
}

// --- The row -----------------------------------------------------------------

creature::creature() : GwWidget(122, 44) {
    SetBackgroundPCX(kBackground);
    helpId = kOptionWord;
    anim.row = this;
    g_MapTargeting.targetMode = MapTargeting::kNone;
    reset();
}

creature::~creature() {
    // The work list holds a pointer to `anim`, a member of this row, which would dangle once the
    // row is gone.
    GwEventMgr* manager = theEventMgr();
    if (manager && manager->HasWorkProc(&anim)) manager->RemoveWorkProc(&anim);
}

// A tile size of 64 gives the wide row; any other size gives one 10 pixels narrower, with the name
// cut short and the gauge moved left by that much. The item cells are the same in both.
void creature::attach(creatureTable* owner, int32_t index, int32_t tileSize) {
    table = owner;
    rowIndex = index;
    const bool large = tileSize == 64;
    rect = GwRect(0, 0, large ? 121 : 111, 43);
    nameRect = GwRect(21, 1, large ? 99 : 89, 13);
    gaugeRect = GwRect(large ? 101 : 91, 1, large ? 118 : 108, 13);
    itemRects = {GwRect(21, 15, 48, 40), GwRect(50, 15, 79, 40), GwRect(81, 15, 108, 40)};
    flagWidget.rect = GwRect(0, 0, 19, 16);
}

void creature::reset() {
    const uint32_t picture = live.picture;
    live = CreatureState{};
    // The picture stays: an emptied row is off the map and draws nothing.
    live.picture = picture;
    frameColour = 0;
    restartAnimations();
    syncMapCreature();
}

// The animations stand in the order A, C, B, unlike the cells on screen, and `Draw` has to swap
// the last two back. Call this after the items in `live` change, or the old icons keep animating.
void creature::restartAnimations() {
    const int32_t set = smallIconSet();
    itemAnims[0].initAnimation(uint16_t(live.itemA), set);
    itemAnims[1].initAnimation(uint16_t(live.itemC), set);
    itemAnims[2].initAnimation(uint16_t(live.itemB), set);
}

void creature::syncMapCreature() {
    mapCreature.picture = uint16_t(live.picture);
    mapCreature.flags = live.status;
    // An index above 104 becomes 0, the same bound the flag marker uses, which also keeps the
    // value within the byte.
    mapCreature.number = uint8_t(live.flagIndex <= kFlagPictures ? live.flagIndex : 0);
}

bool creature::tickItems(uint32_t now) {
    bool stepped = false;
    // The tick stands first in the expression: with `stepped` in front, the first item to change
    // its frame would keep the later ones from being ticked.
    for (IconAnimation& item : itemAnims) stepped = item.tickAnimation(now) != 0 || stepped;
    return stepped;
}

// The inner rectangles are in the same coordinates as `rect`, not relative to it, so each has to
// move by the same distance. `MoveTo` goes through here for that reason.
void creature::MoveBy(int16_t dx, int16_t dy) {
    GwWidget::MoveBy(dx, dy);
    nameRect.Offset(dx, dy);
    gaugeRect.Offset(dx, dy);
    for (GwRect& r : itemRects) r.Offset(dx, dy);
    flagWidget.MoveBy(dx, dy);
}

void creature::MoveTo(int16_t x, int16_t y) { MoveBy(int16_t(x - rect.left), int16_t(y - rect.top)); }

void creature::placeFlag() {
    const CreatureState& s = shownState();
    if (s.hex == -1) return;
    flagWidget.pictureIndex = s.flagIndex <= kFlagPictures ? s.flagIndex : 0;
    if (!table) return;
    // The parent checks let this run with every draw: a flag already on the board is not added
    // twice, and one that is not there is not removed.
    if (flagWidget.pictureIndex != 0) {
        if (flagWidget.parent != table) table->AddChild(&flagWidget);
    } else if (flagWidget.parent == table) {
        table->RemoveChild(&flagWidget);
    }
}

void creature::Draw(GwRect area) {
    if (!IsShowing()) return;
    loadCreaturePictures();
    // A row redraws from clicks and letters that may have drawn elsewhere
    // (a line sent closes the line's window) and left that port current.
    PortScope scope(this);
    GwWidget::Draw(area);
    nameRect.Frame(frameColour);
    gaugeRect.Frame(frameColour);
    if (!placed)
        for (const GwRect& r : itemRects) r.Frame(frameColour);
    const CreatureState& s = shownState();
    // An emptied row stops here, with its background and empty frames drawn.
    if (s.hex == -1) return;

    if (table) {
        // Inside the board's walk over its children the board has placed
        // the flag already: a change to its children would break the walk.
        if (!table->drawingChildren()) placeFlag();
        if (flagWidget.pictureIndex != 0 && flagWidget.parent == table) flagWidget.Draw(flagWidget.rect);
        // Selected again after the flag has been placed and drawn, so that the name and pictures
        // below land in the row's own port.
        scope.Select(this);
    }

    int32_t pen = foreColor, second = sensitive ? 0 : 40;
    // Attackable is tested first, so an attackable merchant gets the attackable colours. An
    // insensitive row only changes the second colour.
    if (s.status & kAttackable) {
        pen = 63;
        second = sensitive ? 255 : 194;
    } else if (isServiceKind(s.kind)) {
        pen = 159;
        second = sensitive ? 255 : 194;
    }
    // Inside the frame, a pixel clear of it: a first letter drawn on the
    // frame's own column loses that column to it.
    GwFontText name(s.name.data(), rowFont());
    const GwRect inside(nameRect.left + 2, nameRect.top + 1, nameRect.right - 1, nameRect.bottom - 1);
    name.DrawInRect(1, pen, second, false, -1, -1, inside, nullRect);

    auto& gauges = (s.status & kAlternateGauge) ? g_CreaturePictures.alternateGauges : g_CreaturePictures.gauges;
    if (s.health > 0) {
        // Health 1 gives 17 / 16.5, cut to 1, less 1: gauge 0. Health 50 gives 66 / 16.5 = 4, so
        // gauge 3, and 99 gives gauge 5. The full gauge 6 is kept for 100 and above; at 0 or below
        // none is drawn.
        const int32_t gauge = s.health >= 100 ? 6 : std::clamp(int32_t((s.health + 16) / 16.5) - 1, 0, 5);
        if (const auto& picture = gauges[size_t(gauge)]) picture->Draw(gaugeRect.left, gaugeRect.top);
    }
    if ((s.status & kPicture1801) && g_CreaturePictures.status1801)
        g_CreaturePictures.status1801->Draw(gaugeRect.left, gaugeRect.top);

    const auto& marker = g_CreaturePictures.flags[0];
    if (!placed) {
        const int32_t set = smallIconSet();
        // The cells are erased in the window's background colour.
        GwShell* own = GetShell();
        const uint8_t windowBack = own && own->window ? own->window->backColor : backColor;
        // Cells run A, B, C from the left while `itemAnims` holds A, C, B, hence the swapped index
        // for the second and third cell.
        const std::array<uint32_t, 3> items = {s.itemA, s.itemB, s.itemC};
        for (size_t i = 0; i < items.size(); ++i) {
            // An animated item shows its current frame.
            const IconAnimation& a = itemAnims[i == 0 ? 0 : i == 1 ? 2 : 1];
            const bool animated = a.animated() && items[i] != CreatureState::kNoItem;
            drawSmallIcon(animated ? a.shown().picture : uint16_t(items[i]), itemRects[i].left, itemRects[i].top,
                          animated ? a.shown().set : set, windowBack);
        }
        if ((s.status & kMarker1901) && marker) marker->Draw(itemRects[1].left + 8, itemRects[1].top + 6);
    } else if ((s.status & kMarker1901) && marker) {
        marker->Draw(nameRect.left + 54, nameRect.top);
    }

    // Drawn last, so the result lies over the name and items. A frame number past the 48 loaded
    // ones is skipped.
    if (anim.running && resultFrame < kResultFrames)
        if (const auto& frame = g_CreaturePictures.results[resultFrame]) frame->Draw(rect.left + 17, rect.top);
}

int32_t creature::HandleEvent(GwEvent* event) {
    if (event->IsKey()) return HandleAcceleratorAndTab(event);
    if (!event->IsButton()) return 0;
    // The right button acts on its release and sends the row's number. It does not pass through
    // `activate`, so the rows stay open.
    if (event->Button2Released()) {
        char text[32];
        std::snprintf(text, sizeof text, "*VIEWPLAYER %1d", rowIndex);
        sendCommand(gameOf(table), text);
        return 0;
    }
    if (!event->Button1Pressed()) return 0;
    activate();
    return 0;
}

void creature::activate() {
    const HalvrenGameState* game = gameOf(table);
    // Shop commands need the link, so the press ends here without it. A targeting click goes on,
    // as it may do no more than put text on the command line.
    if (isServiceKind(live.kind) && !linkTakesSends(game)) return;
    const uint32_t askedBefore = commandsAsked();
    if (isServiceKind(live.kind))
        sendShopCommands();
    else
        targetClick();
    // The rows wait for the server's answer to what the click sent or queued.
    // A click that asked nothing (it only named the creature on the line,
    // neither a waiting macro nor the line could go, or the link is dead)
    // gets no answer: waiting then, the panel would stay closed for good.
    if (table && commandsAsked() != askedBefore) table->disableCreatureRows();
}

// Works by name: the clicked creature's name is selected, and the row found for it gives the
// number sent. For row 3 a trainer gets "*TRAIN 3 0 0" and the other kinds "*prices 3", which a
// merchant follows with "*discuss 3".
void creature::sendShopCommands() {
    int32_t n = rowIndex;
    if (table) {
        table->selectCreatureName(live.name.data());
        // An empty name still finds a row: the clicked one at the latest.
        const int32_t found = table->findCreatureNamed();
        if (found >= 0) n = found;
    }
    const HalvrenGameState* game = gameOf(table);
    char text[64];
    std::snprintf(text, sizeof text, live.kind == kTrainer ? "*TRAIN %d 0 0" : "*prices %d", n);
    sendCommand(game, text);
    if (live.kind != kMerchant) return;
    std::snprintf(text, sizeof text, "*discuss %d", n);
    sendCommand(game, text);
}

// A waiting macro gets the click first, and if it takes it the command line is left alone.
// Otherwise the creature goes on the line by "#" and id when it is attackable, or when a macro is
// selected and its id is 2000000000 or more; in the other cases by name.
void creature::targetClick() {
    const CreatureContext* context = table ? &table->context : nullptr;
    const int32_t count = table ? table->nameOccurrence(rowIndex) : 1;
    const bool macroTook = context && context->macroClick && context->macroClick(*this);
    const char* selectedMacro = context && context->selectedMacroCommand ? context->selectedMacroCommand() : nullptr;
    HalvCommandLine* line = commandLine();
    const bool autoReturn = g_Preferences.record.autoCarriageReturn != 0;

    if (!macroTook && line) {
        const bool byId = isAttackable() || (selectedMacro && live.id >= kHighIds);
        if (!byId) {
            // Talk to it, or name it as the line's target.
            const bool wasBlank = isBlank(line->Text());
            // The pieces go in a fixed order. For the second "orc" of the panel a blank line
            // becomes "2 orc," and a line with "form" anywhere in it gets "at 2 orc". The comma
            // opens speech to the creature, so that line waits for the player's words and is not
            // sent.
            std::string piece;
            if (lowerCase(line->Text()).find("form") != std::string::npos) piece += "at ";
            if (count > 1) piece += std::to_string(count) + " ";
            piece += live.name.data();
            if (wasBlank) piece += ",";
            line->appendWord(piece.c_str());
            if (!wasBlank && autoReturn) line->sendLine(0);
        } else if (isBlank(line->Text()) && runClientMacroCommand(selectedMacro)) {
            // The selected macro's '~' command ran in the client: nothing is aimed or sent.
        } else {
            // On a blank line the selected macro's command goes in first, in command mode: "cast"
            // and id 512 make "cast #512". The line is read again below, so a "form" inside the
            // macro's command counts too.
            if (isBlank(line->Text()) && selectedMacro) {
                line->switchMode(kCommandMode);
                line->appendWord(selectedMacro);
            }
            std::string piece;
            if (lowerCase(line->Text()).find("form") != std::string::npos) piece += "at ";
            piece += "#" + std::to_string(live.id);
            line->appendWord(piece.c_str());
            if (autoReturn) line->sendLine(2);
        }
    }
    // Runs whichever way the click went, so the highlight and the armed target mode do not outlast
    // it.
    frameColour = 0;
    g_MapTargeting.targetMode = MapTargeting::kNone;
    if (IsShowing()) Draw(rect);
}

void creature::MouseEnter() {
    const int8_t mode = g_MapTargeting.targetMode;
    // Only the compact layout highlights its rows. With an undirected spell armed, rows that are
    // not attackable light up as well.
    if (placed && (isAttackable() || mode == MapTargeting::kUndirectedSpell)) {
        frameColour = 255;
        if (IsShowing()) Draw(rect);
    }
    const CreatureContext* context = table ? &table->context : nullptr;
    const char* armed = context && context->macroTargetCursor ? context->macroTargetCursor() : "target";
    // The "touch" cursor applies over any row and wins over a spell's. Otherwise the cursor
    // changes only over a row that can be aimed at, to the armed spell's or, without one, to the
    // macro's or "target".
    if (std::strcmp(armed, "touch") == 0) {
        setCursor(platform::LoadCursor(nullptr, armed));
    } else if (isAttackable() || live.id >= kHighIds || mode == MapTargeting::kUndirectedSpell) {
        const char* name = spellCursorName(mode);
        setCursor(platform::LoadCursor(nullptr, name ? name : armed));
    }
}

void creature::MouseLeave() {
    const int8_t mode = g_MapTargeting.targetMode;
    // The arrow returns only when nothing is armed; an armed target mode keeps its cursor between
    // rows.
    if (mode == MapTargeting::kNone) setCursor(platform::LoadCursor(nullptr, platform::IDC_ARROW));
    if (placed && (isAttackable() || mode == MapTargeting::kUndirectedSpell)) {
        frameColour = 0;
        if (IsShowing()) Draw(rect);
    }
}
