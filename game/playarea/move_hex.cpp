/*
 * Turns pointer and button events on the 81 map cells into server commands or into words on the
 * command line. A press goes through the cell's event handler, which either sends the click at
 * once or, on a door, parks it in a timer whose expiry sends it later. While a direction is
 * wanted, a click on a marked neighbour becomes a step instead: the word is appended, the cell
 * becomes the new target and its own neighbours are marked. Widgets, timer and command line hooks
 * share one global targeting state, which holds at most one waiting click. The command line must
 * be connected and targeting ended once before direction keys can find a cell to start from.
 */
#include "game/playarea/move_hex.h"

#include <cstdio>
#include <utility>

#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/server_sends.h"
#include "game/playarea/command_line.h"
#include "platform/platform.h"
#include "toolkit/composite.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"

MapTargeting g_MapTargeting;

namespace {

constexpr int8_t kUndirectedSpell = MapTargeting::kUndirectedSpell;
constexpr int8_t kDoorTargeting = MapTargeting::kDoor;
constexpr int16_t kPlayerHex = MapTargeting::kPlayerHex;
constexpr int16_t kNoDirection = MoveHex::kNoDirection;

constexpr const char* kDirectionWords[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
constexpr int32_t kDirections = 8;
// The path array has seven slots, so with the length held at 6 the write at index 6 still fits.
constexpr int16_t kFootPathSteps = 6;

// Highlight bits of a cell record.
constexpr uint32_t kLayerAHighlight = 1;
constexpr uint32_t kLayerGHighlight = 2;
constexpr uint32_t kCreatureHighlight = 4;
// The server's cell flags: what the pointer lights up, and what can be attacked.
constexpr uint8_t kTallHighlightCell = 0x20;
constexpr uint8_t kGroundHighlightCell = 0x40;
// Both highlight bits together; the test is for a nonzero result, so either bit alone makes a cell
// attackable.
constexpr uint8_t kAttackableCell = 0x60;

// Walls of these kinds open and close like doors.
constexpr uint8_t kFirstDoorWall = 153;
constexpr uint8_t kLastDoorWall = 187;

constexpr int32_t kNorth = 0;
constexpr int32_t kSouth = 4;

MapClickContext& context() { return g_MapTargeting.context; }

// Null without a map or for a cell outside the view; callers then treat the cell as having no
// stairs, door or attackable flag.
const HexRecord* recordOf(int32_t hex) {
    const MapViewModel* map = context().map;
    return map && MapViewModel::validHex(hex) ? &map->record(hex) : nullptr;
}

// +1 stairs up, -1 stairs down, 0 neither.
int32_t stairsOf(uint16_t layerA) {
    if (layerA == 8528 || layerA == 15749) return 1;
    if (layerA == 8530 || layerA == 15751) return -1;
    return 0;
}

// Only the low byte of the wall picture is compared: 409 is 0x199, its low byte is 153, and so it
// counts as a door.
bool isDoorLikeWall(const HexRecord& record) {
    const auto kind = uint8_t(record.wall & 0xFF);
    return kind >= kFirstDoorWall && kind <= kLastDoorWall;
}

bool isValidDirection(int32_t direction) { return direction >= 0 && direction < kDirections; }

void sendCellCommand(const char* format, int32_t hex) {
    char text[32];
    // Column first, then row: cell 41 gives 5 and 4. The trailing 0 fills the third field of the
    // attack format; the move format has two fields and ignores it.
    std::snprintf(text, sizeof text, format, hex % 9, hex / 9, 0);
    sendCommand(context().game, text);
}

// A line of nothing but spaces counts as empty, so no " and " is put in front of the first real
// word.
bool lineHoldsWord() {
    const HalvCommandLine* line = commandLine();
    if (!line) return false;
    for (const char* c = line->Text(); *c; ++c)
        if (*c != ' ') return true;
    return false;
}

// Every word a click puts on the line makes it a command.
void appendCommandWord(const char* word) {
    HalvCommandLine* line = commandLine();
    if (!line) return;
    line->switchMode(kCommandMode);
    line->appendWord(word);
}

void redrawNow() {
    if (context().redraw) context().redraw(false);
}

// The redraw happens only when the bit really changed, so clearing a highlight that is not set
// costs nothing.
void setHexHighlight(int32_t hex, uint32_t bit, bool on) {
    MapViewModel* map = context().map;
    if (map && map->setHexFlag(hex, bit, on)) redrawNow();
}

void setHexTargetMark(int32_t hex, uint16_t frame, uint8_t markerSet) {
    MapViewModel* map = context().map;
    if (!map || !MapViewModel::validHex(hex)) return;
    // The marker set is asked for before the redraw, so that the frame is drawn from the pictures
    // of this mode.
    if (context().useMarkerSet) context().useMarkerSet(markerSet);
    map->setHexTargetMark(hex, frame);
    redrawNow();
}

// The tall highlight reaches into the cells above and below.
void dirtyNorthAndSouth(int32_t hex) {
    MapViewModel* map = context().map;
    if (!map) return;
    // Level 1 makes the neighbour dirty 2, a full draw. On the top or bottom row one neighbour is
    // -1 and is skipped.
    for (int32_t direction : {kNorth, kSouth})
        if (const int32_t next = hexNeighbour(hex, direction); next >= 0) map->markHexDirty(next, 1);
}

void forgetPendingDirections() {
    for (MoveHex* hex : context().hexes)
        if (hex) hex->pendingDirection = kNoDirection;
}

bool inFootPath(int32_t hex) {
    const MapTargeting& t = g_MapTargeting;
    for (int16_t i = 0; i < t.footPathLength && i < int16_t(t.footPath.size()); ++i)
        if (t.footPath[size_t(i)] == hex) return true;
    return false;
}

// A click that still waits is settled before another one acts: one on
// another cell happens first, one on this cell is this click.
void settlePendingClick(MoveHex* clicked) {
    MoveBack* pending = g_MapTargeting.pendingMoveBack;
    if (!pending) return;
    if (pending->moveHex == clicked)
        delete pending;
    else
        pending->expire();
}

}  // namespace

void resetMapTargeting() {
    // The delete must come before the assignment, which would otherwise overwrite the only pointer
    // held here to the waiting click.
    delete g_MapTargeting.pendingMoveBack;
    g_MapTargeting = MapTargeting{};
}

// --- The cell widget.

MoveHex::MoveHex(int32_t hex, int32_t tileSize) : GwWidget(uint16_t(tileSize), uint16_t(tileSize)), cell(hex) {
    EnableToolTip(kHelp);
    // An invisible cell has nothing to show the keyboard focus on.
    takesFocus = 0;
    g_MapTargeting.footPathLength = 0;
    g_MapTargeting.targetHex = -1;
}

MoveHex::~MoveHex() {
    MapTargeting& t = g_MapTargeting;
    // The waiting click holds a plain pointer to this widget, so it must not outlive it and expire
    // later.
    if (t.pendingMoveBack && t.pendingMoveBack->moveHex == this) delete t.pendingMoveBack;
    // A widget whose slot already belongs to a newer one leaves the new context untouched.
    if (!MapViewModel::validHex(cell) || t.context.hexes[size_t(cell)] != this) return;
    t.context.hexes[size_t(cell)] = nullptr;
    // With the last cell the map goes: nothing may redraw a view that is gone.
    for (MoveHex* hex : t.context.hexes)
        if (hex) return;
    t.context = MapClickContext{};
}

void MoveHex::MouseEnter() {
    const HexRecord* record = recordOf(cell);
    if (!record) return;
    const uint8_t flags = record->cellFlags;
    const bool creatures = !record->creatures.empty();
    if (flags & kTallHighlightCell) {
        // The neighbours are marked first, because setting the highlight redraws at once and
        // should take them along.
        dirtyNorthAndSouth(cell);
        setHexHighlight(cell, kLayerAHighlight, true);
    }
    if (flags & kGroundHighlightCell) setHexHighlight(cell, kLayerGHighlight, true);
    if (creatures) setHexHighlight(cell, kCreatureHighlight, true);
}

void MoveHex::MouseLeave() {
    const HexRecord* record = recordOf(cell);
    if (!record) return;
    const uint8_t flags = record->cellFlags;
    if (flags & kTallHighlightCell) {
        dirtyNorthAndSouth(cell);
        setHexHighlight(cell, kLayerAHighlight, false);
    }
    if (flags & kGroundHighlightCell) setHexHighlight(cell, kLayerGHighlight, false);
    // Cleared without looking at the creatures: the one that caused the highlight may have left
    // the cell since the pointer entered.
    setHexHighlight(cell, kCreatureHighlight, false);
}

int32_t MoveHex::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (!event->IsButton()) return HandleAcceleratorAndTab(event);
    // Only a fresh press of the left button acts; every other button event
    // stops here.
    if (!event->Button1Pressed()) return 0;

    MapTargeting& t = g_MapTargeting;
    setHexHighlight(cell, kLayerAHighlight, false);
    setHexHighlight(cell, kLayerGHighlight, false);
    // With this preference a click goes out immediately, doors included, and no double click is
    // recognised.
    if (g_Preferences.record.leftClickActs) {
        sendHexClick(this);
        return 0;
    }
    // From here on a waiting click, if there is one, belongs to this cell, which is what makes
    // this press a second click.
    if (t.pendingMoveBack && t.pendingMoveBack->moveHex != this) t.pendingMoveBack->expire();

    const HexRecord* record = recordOf(cell);
    const int32_t stairs = record ? stairsOf(record->layerA) : 0;
    // Stairs become a word only once a path has begun and this cell is not marked as its next
    // step; a marked stairs cell is still handled as a step.
    if (t.footPathLength != 0 && pendingDirection == kNoDirection && stairs != 0) {
        if (lineHoldsWord()) appendCommandWord(" and ");
        appendCommandWord(stairs > 0 ? "up" : "down");
        return 0;
    }

    const bool doorCell = record && (record->door != kNoDoor || isDoorLikeWall(*record));
    if (!t.pendingMoveBack) {
        GwEventMgr* manager = theEventMgr();
        if (doorCell && manager) {
            // Wait for a possible second click before moving.
            t.pendingMoveBack = new MoveBack(int32_t(platform::GetDoubleClickTime()), this);
            manager->AddWorkProc(t.pendingMoveBack);
        } else {
            sendHexClick(this);
        }
        return 0;
    }

    // The second click of a double click on this cell.
    if (lineHoldsWord()) appendCommandWord(" and ");
    // Even directions are N, E, S and W. A cell to the east has 2 and can get a door word; one to
    // the southeast has 3 and gets none.
    const bool straight = isValidDirection(pendingDirection) && pendingDirection % 2 == 0;
    const char* doorWord = nullptr;
    if (record && record->door != kNoDoor) {
        if (straight) doorWord = "close ";
    } else if (record && isDoorLikeWall(*record) && straight) {
        // A door-like wall already on the path is taken as one the player passes through, hence
        // "close"; otherwise the word is "open".
        doorWord = inFootPath(cell) ? "close " : "open ";
    }
    if (doorWord) {
        appendCommandWord(doorWord);
        appendCommandWord(kDirectionWords[pendingDirection]);
    }
    // Deleted rather than expired, so the first click is not sent as well.
    delete t.pendingMoveBack;  // its destructor forgets it
    return 0;
}

// --- The waiting click.

MoveBack::MoveBack(int32_t delay, MoveHex* moveHex) : TimerBack(delay), moveHex(moveHex) {}

MoveBack::~MoveBack() {
    if (g_MapTargeting.pendingMoveBack == this) g_MapTargeting.pendingMoveBack = nullptr;
}

void MoveBack::expire() {
    // Forgotten before the click is sent: sendHexClick settles any waiting click, and finding this
    // one there would expire and delete it a second time while it is still running.
    if (g_MapTargeting.pendingMoveBack == this) g_MapTargeting.pendingMoveBack = nullptr;
    if (MoveHex* hex = std::exchange(moveHex, nullptr)) sendHexClick(hex);
    TimerBack::expire();  // deletes this
}

// --- Targeting.

std::array<MoveHex*, kMapViewHexes> createMoveHexes(GwComposite& parent, int32_t tileSize, MapClickContext context) {
    MapTargeting& t = g_MapTargeting;
    delete t.pendingMoveBack;
    t.context = std::move(context);
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex) {
        auto* widget = new MoveHex(hex, tileSize);
        t.context.hexes[size_t(hex)] = widget;
        parent.AddChild(widget);
    }
    return t.context.hexes;
}

// Tries the click as a targeting step first, then as a move or attack on another cell, and last as
// an action on the player's own cell.
void sendHexClick(MoveHex* moveHex) {
    if (!moveHex) return;
    settlePendingClick(moveHex);
    const MapTargeting& t = g_MapTargeting;
    const LocalPreferences& preferences = g_Preferences.record;
    // True for modes 1 to 9 and 11 to 15; the direction key mode 16 does not count.
    const bool choosing = t.targetMode >= 1 && t.targetMode <= kDoorTargeting && t.targetMode != kUndirectedSpell;
    if (choosing || preferences.footStepMoves) {
        // A marked cell is a step. An unmarked one is ignored when foot steps are on, but
        // otherwise falls through and acts as an ordinary click even while a direction is wanted.
        if (moveHex->pendingDirection != kNoDirection) {
            chooseTargetHex(moveHex, t.targetMode);
            return;
        }
        if (preferences.footStepMoves) return;
    }

    const int32_t hex = moveHex->hex();
    if (!MapViewModel::validHex(hex)) return;
    if (hex != kPlayerHex) {
        // Steps already taken as words: the click is not a move of its own.
        if (t.footPathLength != 0) return;
        const HexRecord* record = recordOf(hex);
        const bool attack = preferences.leftClickActs && record && (record->cellFlags & kAttackableCell);
        sendCellCommand(attack ? "*A %d %d %d" : "*M %d %d", hex);
        return;
    }
    // The player's own cell sends "*A 4 4 0", or, with the preference set, only puts a stairs word
    // on the line.
    if (!preferences.rightClickSends) {
        sendCellCommand("*A %d %d %d", kPlayerHex);
        return;
    }
    const HexRecord* record = recordOf(hex);
    const int32_t stairs = record ? stairsOf(record->layerA) : 0;
    if (stairs != 0) appendCommandWord(stairs > 0 ? "up" : "down");
}

void chooseTargetHex(MoveHex* moveHex, int8_t mode) {
    if (!moveHex || !isValidDirection(moveHex->pendingDirection)) return;
    const int16_t direction = moveHex->pendingDirection;
    const int32_t hex = moveHex->hex();
    // Frame 0 means no marker, so directions are shifted by one: west, 6, shows frame 7.
    if (hex != kPlayerHex && mode != kDoorTargeting) setHexTargetMark(hex, uint16_t(direction + 1), uint8_t(mode));
    appendCommandWord(kDirectionWords[direction]);
    if (mode == kDoorTargeting) {
        // The line's own end of targeting follows the send.
        if (HalvCommandLine* line = commandLine()) line->sendLine(0);
        return;
    }
    MapTargeting& t = g_MapTargeting;
    t.targetHex = int16_t(hex);
    // From the seventh step on the last entry is overwritten.
    t.footPath[size_t(t.footPathLength)] = int16_t(hex);
    if (t.footPathLength < kFootPathSteps) ++t.footPathLength;
    // Old marks go before new ones are set, or cells around the previous target would still take
    // clicks. After a step east from 40 to 41, cell 42 is marked E and cell 40 is marked W, so the
    // path can turn back.
    forgetPendingDirections();
    markTargetNeighbours(moveHex);
}

MoveHex* neighbourMoveHex(MoveHex* moveHex, int32_t direction) {
    if (!moveHex) return nullptr;
    const int32_t next = hexNeighbour(moveHex->hex(), direction);
    return next < 0 ? nullptr : context().hexes[size_t(next)];
}

void markTargetNeighbours(MoveHex* moveHex) {
    for (int32_t direction = 0; direction < kDirections; ++direction)
        if (MoveHex* next = neighbourMoveHex(moveHex, direction)) next->pendingDirection = int16_t(direction);
}

void endTargeting() {
    MapTargeting& t = g_MapTargeting;
    // Marks are cleared directly on the map instead of through the local helper, which would
    // redraw after each cell.
    if (MapViewModel* map = t.context.map)
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex)
            if (map->record(hex).targetMark != 0) map->setHexTargetMark(hex, 0);
    for (MoveHex* hex : t.context.hexes) {
        if (!hex) continue;
        hex->pendingDirection = kNoDirection;
        if (!hex->IsSensitive()) hex->SetSensitive(1);
    }
    t.footPathLength = 0;
    t.targetHex = kPlayerHex;
    // Must follow the loop that wipes all directions. It leaves the cells around 40 ready for a
    // first step, for example 31 as N and 49 as S. The target mode itself is not changed here.
    markTargetNeighbours(t.context.hexes[size_t(kPlayerHex)]);
    redrawNow();
}

void connectCommandLineToMap(HalvCommandLine& line) {
    line.hooks.targetMode = [] { return uint8_t(g_MapTargeting.targetMode); };
    line.hooks.setTargetMode = [](uint8_t mode) { g_MapTargeting.targetMode = int8_t(mode); };
    line.hooks.endTargeting = [] { endTargeting(); };
    line.hooks.chooseNeighbour = [](int32_t direction) {
        const MapTargeting& t = g_MapTargeting;
        // Before targeting has first ended the target is -1, so there is no starting widget and
        // the hook returns false.
        MoveHex* from = MapViewModel::validHex(t.targetHex) ? t.context.hexes[size_t(t.targetHex)] : nullptr;
        MoveHex* next = neighbourMoveHex(from, direction);
        // An unmarked neighbour leaves the word to the line itself.
        if (!next || next->pendingDirection != direction) return false;
        chooseTargetHex(next, t.targetMode);
        return true;
    };
}
