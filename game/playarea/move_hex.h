#pragma once
// The map's clicks: an invisible widget over each of the 81 cells turns a
// click into a move or an attack sent to the server, or, while the player
// chooses a direction for a command, into a direction word on the command
// line. A click on a door waits the double-click time, so that a double
// click can open or close it instead. Here too is the map's targeting
// state, which the command line, the macros and the creatures share.
#include <array>
#include <cstdint>
#include <functional>

#include "game/playarea/map_view_model.h"
#include "game/core/timers.h"
#include "toolkit/widget.h"

class GwComposite;
class HalvCommandLine;
class MoveBack;
struct HalvrenGameState;

class MoveHex : public GwWidget {
public:
    static constexpr int16_t kNoDirection = -1;
    // The cells' help context.
    static constexpr uint32_t kHelp = 1032;

    // A square of one tile, over cell `hex`.
    MoveHex(int32_t hex, int32_t tileSize);
    // Takes a click still waiting on this cell with it.
    ~MoveHex() override;

    void MouseEnter() override;
    void MouseLeave() override;
    // 0 consumed, 1 not handled.
    int32_t HandleEvent(GwEvent* event) override;

    int32_t hex() const { return cell; }

    // Direction 0..7 (N .. NW) from the target cell to this one while this
    // cell is a marked neighbour of it; -1 none.
    int16_t pendingDirection = kNoDirection;

private:
    int32_t cell;
};

// A single click on a door cell, carried out once the double-click time has
// passed without a second click.
class MoveBack : public TimerBack {
public:
    MoveBack(int32_t delay, MoveHex* moveHex);
    ~MoveBack() override;
    // Carries out the click, then leaves the work list and deletes itself.
    void expire() override;

    MoveHex* moveHex;
};

// What the clicks reach of the map, set by whoever creates the widgets.
struct MapClickContext {
    MapViewModel* map = nullptr;
    // Its connection says whether the game is online.
    HalvrenGameState* game = nullptr;
    // The widgets in cell order; a deleted one leaves null.
    std::array<MoveHex*, kMapViewHexes> hexes{};
    // Brings the changed cells to the screen at once; true redraws them all.
    std::function<void(bool all)> redraw;
    // The marker pictures of this target mode are wanted: the drawing side
    // reloads its 24 pictures when the set differs from the loaded one.
    std::function<void(uint8_t markerSet)> useMarkerSet;
};

// The map's targeting state; one for the process.
struct MapTargeting {
    // Target modes: none; a spell without a direction, which is not a
    // targeting mode for the clicks; a door command, whose line goes out as
    // soon as the direction is chosen; the direction keys typed into an
    // empty command line.
    static constexpr int8_t kNone = 0;
    static constexpr int8_t kUndirectedSpell = 10;
    static constexpr int8_t kDoor = 15;
    static constexpr int8_t kDirectionKeys = 16;
    // The player's own cell.
    static constexpr int16_t kPlayerHex = 40;

    // 0 none; 1..15 a command waiting for a direction (10 excepted); 16 the
    // direction keys.
    int8_t targetMode = kNone;
    // The cell the next direction counts from: 40 after endTargeting, -1 before.
    int16_t targetHex = -1;
    // Cells stepped onto by direction words since targeting last ended.
    std::array<int16_t, 7> footPath{};
    int16_t footPathLength = 0;
    // The one single click waiting for the double-click time.
    MoveBack* pendingMoveBack = nullptr;
    MapClickContext context;
};

extern MapTargeting g_MapTargeting;

// No targeting, no widgets, no map. A waiting click is dropped.
void resetMapTargeting();

// Makes the 81 widgets, adds them to `parent` (which owns them from then on)
// and makes `context` with them the clicks' context. The caller places them.
std::array<MoveHex*, kMapViewHexes> createMoveHexes(GwComposite& parent, int32_t tileSize, MapClickContext context);

// What a single click on the cell does.
void sendHexClick(MoveHex* moveHex);
// Takes the cell's direction as the next target step, with the marker of `mode`.
void chooseTargetHex(MoveHex* moveHex, int8_t mode);
// The widget of the neighbour in direction 0..7; null off the map or for
// another direction.
MoveHex* neighbourMoveHex(MoveHex* moveHex, int32_t direction);
// Each existing neighbour learns the direction that leads to it.
void markTargetNeighbours(MoveHex* moveHex);
// Targeting ends: the markers go, every cell is clickable and unmarked, the
// foot path is empty and cell 40 is the target again; then one redraw.
void endTargeting();

// The command line reads and sets the target mode, ends targeting and takes
// the direction keys as steps on the map.
void connectCommandLineToMap(HalvCommandLine& line);
