#pragma once
// The play area's heartbeat: one work procedure, run on every pass of the
// event loop, that moves on screen what changes with time rather than with
// the server's commands: the cells' animated pictures, the blinking hex
// marker, the idle pose of the player's figure, flickering light, the rising
// numbers, and the redraw of the cells that changed. Each step keeps its own
// period; a pass with nothing due and nothing changed draws nothing.
#include <cstdint>
#include <functional>

#include "game/playarea/lighting.h"
#include "toolkit/callbacks.h"

class FloatingNumbers;
class HalvTerrain;
class HexMarker;
class MapViewModel;
struct dCharStat;

// Steps whose owners come later (the HUD, the inventory, the creature list,
// the hands); unset ones do nothing. The dragged item is hidden and painted
// again through the game's hooks.
struct CombatBackHooks {
    // Whether the main window has been shown; unset, the application's flag.
    std::function<bool()> windowShown;
    // The HUD's discipline fields blink every 500 ms.
    std::function<void(uint32_t now)> blinkDisciplines;
    std::function<void(uint32_t now)> tickItemAnimations;
    std::function<void(uint32_t now)> tickCreatureRows;
    std::function<void(uint32_t now)> tickHands;
    // The figure's pose changed.
    std::function<void()> drawPoseWidget;
};

class CombatBack : public GwWorkCallBack {
public:
    static constexpr uint32_t kMarkerPeriod = 100;
    static constexpr uint32_t kNumberPeriod = 10;
    // Poses of the figure: standing, and the idle moves.
    static constexpr uint8_t kStanding = 3;

    // The marker steps from 100 ms on.
    explicit CombatBack(HexMarker* hexMarker);
    // Leaves the work list if it is still on it.
    ~CombatBack() override;
    CombatBack(const CombatBack&) = delete;
    CombatBack& operator=(const CombatBack&) = delete;

    void Run() override;
    bool PollsEveryPass() const override { return false; }

    // While the server's update frame is open (the interpreter's flag, or
    // this one where a test runs without an interpreter) cells are not drawn
    // (animations still step and mark them), so that the frame reaches the
    // screen whole.
    bool frameOpen = false;

    uint32_t deadline = 0;  // of the next marker step
    uint32_t period = kMarkerPeriod;
    HexMarker* hexMarker = nullptr;
    CombatBackHooks hooks;

    // Where the work acts; unset, the one map view, the application's
    // character and the map's floating numbers.
    HalvTerrain* view = nullptr;
    dCharStat* character = nullptr;
    FloatingNumbers* numbers = nullptr;
    // Draws for the idle pose, 0..32767; std::rand unless set.
    std::function<uint32_t()> random;

private:
    HalvTerrain* terrain() const;
    dCharStat* player() const;
    bool windowShown() const;
    // Its own flag or the game's: the server's frame is open.
    bool updateFrameOpen() const;
    uint32_t drawRandom();
    void stepPose(dCharStat& figure, MapViewModel& model);
    void relight(MapViewModel& model, uint32_t now);
    // Redraws when a cell is dirty or the "Lighting" preference changed.
    void redrawChanged(HalvTerrain& view);
    void stepNumbers(HalvTerrain& view, uint32_t now);
    void askForNextPass(MapViewModel& model);

    uint32_t lastPoseSecond = 0;
    LightingSchedule lighting;
    uint32_t nextNumbers = 0;
    int32_t lightingSeen = 0;
};
