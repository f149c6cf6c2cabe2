#pragma once
// The HUD on the main board: the character record's gauges, portrait,
// hands, effect row and face panel, built and placed for the layout, bound
// to the record's setters, and tied to the play area's periodic work, the
// send handshake and the item moves.
#include <cstdint>

#include "toolkit/gw_rect.h"

struct CommandHandlers;
class GwRowColumn;
class dEPS;
class dEncumbrance;
class dFaceBox;
class dHand;
class dHealth;
class dRound;
class dStatus;
struct dCharStat;
struct HalvrenGameState;

// The widgets of one HUD; the main board owns them once they are added.
struct HudWidgets {
    dRound* round = nullptr;
    dHealth* health = nullptr;
    dEPS* energy = nullptr;
    dStatus* status = nullptr;
    dHand* leftHand = nullptr;   // the first hand on the board
    dHand* rightHand = nullptr;  // the second
    dEncumbrance* encumbrance = nullptr;
    GwRowColumn* disciplineRow = nullptr;  // the record's 15 fields in order
    dFaceBox* face = nullptr;
};

// Top-left corners on the main board.
struct HudPlaces {
    GwPoint health, energy, status, disciplineRow, leftHand, rightHand, encumbrance, round;
    // The small layout leaves the face panel where it was made.
    bool placeFace;
    GwPoint face;
};
const HudPlaces& hudPlaces(int32_t tileSize);

// Tooltip and help ids.
constexpr uint16_t kHealthTip = 1022, kEnergyTip = 1023, kStatusTip = 1025, kLeftHandTip = 1026,
                   kRightHandTip = 1027, kEncumbranceTip = 1028, kRoundTip = 1031;

// Makes the HUD in the record's order, places it for the tile size (64
// large, else small), gives it its tooltips and the display modes of the
// preferences, stores the widgets in the record and binds the record's
// HUD calls to them. The widgets are not on any board yet.
HudWidgets buildHud(dCharStat& record, int32_t tileSize);

// The round display again (the send handshake changed, or the map drew
// over it); nothing without one.
void redrawRoundDisplay();
// The effect row shows the record's effect list.
void showEffectRow(dCharStat& record);
// The server's hand letter: hand 1 is the right, 2 the left.
void setHandItem(dCharStat& record, int32_t hand, uint16_t itemCode);
// The periodic work's steps: the blink every 100 ms, the hands' animations.
void blinkEffectRow(dCharStat& record, uint32_t now);
void tickHands(dCharStat& record, uint32_t now);
