/*
 * Moves the play area on with time. Run does nothing until the window is up and the map drawn;
 * after that it steps what is due by the toolkit clock. Animated cells, the pose and the light
 * mark cells dirty, redrawChanged paints them, and the rising numbers come last, over the fresh
 * cells. While the server's frame is open neither the cells nor the marker are drawn. Because the
 * procedure does not poll, a completed pass ends by asking the event loop for the times at which
 * its steps are next due.
 */
#include "game/playarea/combat_back.h"

#include <cstdint>
#include <cstdlib>

#include "game/core/character_record.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/floating_numbers.h"
#include "game/playarea/floating_numbers_view.h"
#include "game/playarea/hex_marker.h"
#include "game/playarea/map_view_model.h"
#include "game/playarea/terrain_view.h"
#include "toolkit/event_mgr.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/widget.h"

namespace {

// Cell 4 * 9 + 4, the middle of the 9 x 9 view.
constexpr int32_t kPlayerHex = 40;
constexpr uint8_t kIdlePose = 10;
constexpr uint8_t kStretchPose = 8;
constexpr uint8_t kLookPose = 9;

bool anyDirty(const MapViewModel& model) {
    for (const HexRecord& record : model.allRecords())
        if (record.dirty != 0) return true;
    return false;
}



}  // namespace

CombatBack::CombatBack(HexMarker* hexMarker) : hexMarker(hexMarker) {
    const uint32_t now = toolkitMilliseconds();
    deadline = now + period;
    lastPoseSecond = now / 1000;
    nextNumbers = now;
    // Counts as already seen, so the setting found at the start causes no redraw by itself.
    lightingSeen = g_Preferences.record.lightingMode();
}

CombatBack::~CombatBack() {
    // Only when still listed: a removal flags the list and ends the loop's sweep.
    GwEventMgr* manager = theEventMgr();
    if (manager && manager->HasWorkProc(this)) manager->RemoveWorkProc(this);
}

HalvTerrain* CombatBack::terrain() const { return view ? view : terrainView(); }

dCharStat* CombatBack::player() const {
    if (character) return character;
    HalvrenGameState* app = runningGame();
    return app ? app->character.get() : nullptr;
}

bool CombatBack::windowShown() const {
    if (hooks.windowShown) return hooks.windowShown();
    const HalvrenGameState* app = runningGame();
    return app && app->windowReady != 0;
}

bool CombatBack::updateFrameOpen() const {
    if (frameOpen) return true;
    // The interpreter alone knows whether a round's frame is open.
    const HalvrenGameState* app = runningGame();
    return app && app->interpreter && app->interpreter->frameOpen();
}

uint32_t CombatBack::drawRandom() { return random ? random() : uint32_t(std::rand()); }

void CombatBack::Run() {
    const uint32_t now = toolkitMilliseconds();
    HalvTerrain* map = terrain();
    if (!map || !windowShown() || !map->mapDrawn()) return;
    MapViewModel& model = map->model();

    if (hooks.blinkDisciplines) hooks.blinkDisciplines(now);

    if (g_Preferences.record.animations) {
        if (model.tickHexAnimations(toolkitMilliseconds())) redrawChanged(*map);
        if (hooks.tickItemAnimations) hooks.tickItemAnimations(now);
        if (hooks.tickCreatureRows) hooks.tickCreatureRows(now);
        if (hooks.tickHands) hooks.tickHands(now);
    }

    // The signed difference stays right when the clock wraps: with the deadline at 5 and the clock
    // at 4294967291 it is -10, so the step is not due. While a frame is open the marker's step is
    // dropped rather than saved up, as the deadline moves on regardless.
    if (int32_t(toolkitMilliseconds() - deadline) >= 0) {
        if (hexMarker && !updateFrameOpen()) hexMarker->draw();
        deadline = toolkitMilliseconds() + period;
    }

    const uint32_t second = now / 1000;
    // Tested for a difference, not for greater, so the clock's wrap to 0 also counts as a new
    // second. A pass that comes several seconds late still makes a single pose step.
    if (second != lastPoseSecond) {
        lastPoseSecond = second;
        if (dCharStat* figure = player()) stepPose(*figure, model);
    }

    relight(model, now);
    redrawChanged(*map);
    stepNumbers(*map, now);
    askForNextPass(model);
}

// The steps that have something to do later ask for their passes; the
// animations ask for theirs as they are stepped.
void CombatBack::askForNextPass(MapViewModel& model) {
    GwEventMgr* manager = theEventMgr();
    if (!manager) return;
    if (hexMarker && hexMarker->pending && !updateFrameOpen()) manager->WakeBy(deadline);
    // The clock's last second is cut short by its wrap to 0.
    manager->WakeBy(lastPoseSecond >= UINT32_MAX / 1000 ? 0 : (lastPoseSecond + 1) * 1000);
    const uint8_t mode = uint8_t(g_Preferences.record.lightingMode());
    if ((mode == kLightingDynamicLow || mode == kLightingDynamicHigh) && !model.currentLightRecord().empty())
        manager->WakeBy(lighting.nextDue());
    FloatingNumbers& shown = numbers ? *numbers : floatingNumbers();
    // stepNumbers wants the clock past nextNumbers, not at it: with 500, a pass at 500 would do
    // nothing, so 501 is asked for.
    if (shown.busy()) manager->WakeBy(nextNumbers + 1);
}

void CombatBack::stepPose(dCharStat& figure, MapViewModel& model) {
    const uint8_t pose = figure.statusFrame;
    uint8_t next = pose;
    // About one step in four changes the pose by this draw; from standing, eight in ten of those
    // lead to the idle pose and one each to the other two. The idle pose ends at the next step
    // whatever is drawn, while the others hold until a draw hits again.
    if (drawRandom() % 4 == 2) {
        if (pose == kStanding) {
            const uint32_t move = drawRandom() % 10;
            next = move <= 7 ? kIdlePose : move == 8 ? kStretchPose : kLookPose;
        } else {
            next = kStanding;
        }
    } else if (pose == kIdlePose) {
        next = kStanding;
    }
    if (next == pose) return;
    figure.statusFrame = next;
    if (hooks.drawPoseWidget) hooks.drawPoseWidget();
    figure.refreshEffectList();
    model.markHexDirty(kPlayerHex, 1);
}

void CombatBack::relight(MapViewModel& model, uint32_t now) {
    const uint8_t mode = uint8_t(g_Preferences.record.lightingMode());
    if (!lighting.due(mode, now)) return;
    // Before the server has sent its light there is nothing that flickers.
    const std::span<const uint8_t> record = model.currentLightRecord();
    if (record.empty()) return;
    const std::bitset<kMapViewHexes> changed = model.lights().relight(record);
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex)
        if (changed.test(size_t(hex))) model.markHexDirty(hex, 0);
}

void CombatBack::redrawChanged(HalvTerrain& map) {
    // Returning before lightingSeen is updated keeps a changed preference, like the dirty marks,
    // for the first pass after the frame closes.
    if (updateFrameOpen()) return;
    // The view notices a changed "Lighting" preference by itself; it only
    // has to be asked even though no cell is dirty.
    const int32_t lightingNow = g_Preferences.record.lightingMode();
    const bool lightingChanged = lightingNow != lightingSeen;
    if (!lightingChanged && !anyDirty(map.model())) return;
    lightingSeen = lightingNow;
    map.redrawTerrain(false);
}

void CombatBack::stepNumbers(HalvTerrain& map, uint32_t now) {
    if (int32_t(now - nextNumbers) <= 0) return;
    nextNumbers = now + kNumberPeriod;
    FloatingNumbers& shown = numbers ? *numbers : floatingNumbers();
    if (!shown.busy()) return;
    const OverlayGuard guard(&map);
    shown.rise(now);
    drawFloatingNumbers(shown, map);
}
