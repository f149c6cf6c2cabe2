/*
 * Builds the HUD for one of two layouts, ties it to a character record and runs its periodic
 * steps. buildHud makes the widgets, sets their modes, places and tooltips, then links record and
 * widgets both ways and binds the record's calls. After that, values reach the gauges through
 * those calls, and effect icons through showEffectRow. blinkEffectRow shares its last visit time
 * between calls and asks the event manager to wake for the next flip; buildHud clears that state
 * for the new fields.
 */
#include "game/character/hud.h"

#include <initializer_list>
#include <limits>
#include <optional>

#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/protocol/handlers.h"
#include "game/core/send_pacing.h"
#include "game/core/character_record.h"
#include "game/character/hands.h"
#include "game/character/hud_gauges.h"
#include "game/character/hud_pictures.h"
#include "game/character/status_widgets.h"
#include "game/items/item_moves.h"
#include "game/playarea/combat_back.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/resource_file.h"

namespace {

// Values follow HudPlaces' member order, so {726, 481} is the left hand and {557, 481} the right.
// In both layouts the left hand stands to the right of the right one.
constexpr HudPlaces kLargePlaces{{580, 4},   {684, 4},   {635, 470}, {34, 0}, {726, 481},
                                 {557, 481}, {11, 8},    {630, 556}, true,    {551, 464}};
// The last pair is a filler: with placeFace false, buildHud does not read it.
constexpr HudPlaces kSmallPlaces{{420, 4},   {524, 4},   {486, 360}, {34, 0}, {569, 389},
                                 {417, 389}, {11, 8},    {156, 429}, false,   {0, 0}};

// The blink is looked at every 100 ms.
constexpr uint32_t kBlinkVisitMilliseconds = 100;
uint32_t g_LastBlinkVisit = 0;
// Tells whether the time above means anything yet, since 0 is also a possible clock value.
bool g_BlinkVisited = false;

void place(GwWidget* widget, GwPoint at) { widget->MoveTo(at.x, at.y); }

void giveTip(GwWidget* widget, uint16_t id) {
    widget->EnableToolTip(id);
    widget->SetToolTip(hudMainArchive(), id);
}

// The archive of the hands' pictures: in the large layout the first of the
// player's, the data and the main archive that holds the right hand's.
GwResourceFile* handArchive(bool large) {
    if (!large) return hudMainArchive();
    // One archive serves both hands, and only the right hand's picture is looked for. If it lacks
    // the left hand's, that hand finds no background and goes without.
    GwResourceFile* found = firstArchiveWith({hudUserArchive(), hudDataArchive(), hudMainArchive()}, "DOBS", 2201);
    return found ? found : hudMainArchive();
}

// The calls keep the record's address, so the record must stay in place as long as they can be
// called. They look up the widget at call time, and since the gauges and hands clear their
// pointers when destroyed, a value for a gauge that has gone is dropped.
void bindRecord(dCharStat& record) {
    dCharStat* r = &record;
    CharacterHud& hud = record.hud;
    hud.redrawStatus = [r] {
        if (r->statusBox) r->statusBox->redraw();
    };
    hud.healthValue = [r](int32_t value) {
        if (r->healthBar) r->healthBar->setValue(value);
    };
    hud.healthMaximum = [r](int32_t value) {
        if (r->healthBar) r->healthBar->setMaximum(value);
    };
    hud.energyValue = [r](int32_t value) {
        if (r->energyBar) r->energyBar->setValue(value);
    };
    hud.energyMaximum = [r](int32_t value) {
        if (r->energyBar) r->energyBar->setMaximum(value);
    };
    hud.encumbrance = [r](int32_t value) {
        if (r->encumbranceGauge) r->encumbranceGauge->setLevel(uint8_t(value));
    };
    hud.level = [r](int32_t value) {
        if (r->roundBox) r->roundBox->setLevel(int16_t(value));
    };
    hud.experience = [r](double value) {
        if (r->roundBox) r->roundBox->setExperience(value);
    };
    // Covers the gauges that hold numbers; the hands, the portrait and the effect row keep what
    // they show.
    hud.resetGauges = [r] {
        if (r->healthBar) r->healthBar->reset();
        if (r->energyBar) r->energyBar->reset();
        if (r->encumbranceGauge) r->encumbranceGauge->reset();
        if (r->roundBox) r->roundBox->reset();
    };
    hud.effectRowChanged = [r] { showEffectRow(*r); };
}

}  // namespace

const HudPlaces& hudPlaces(int32_t tileSize) { return tileSize == 64 ? kLargePlaces : kSmallPlaces; }

// The widgets are made with new and nothing here frees them; the caller must give them an owner.
// Building again for the same record overwrites its pointers without deleting the earlier widgets.
HudWidgets buildHud(dCharStat& record, int32_t tileSize) {
    const bool large = tileSize == 64;
    const HudPlaces& at = hudPlaces(tileSize);
    // A reference to the running preferences, not a copy: the widgets get pointers into it and
    // write a toggled mode straight back.
    LocalPreferences& prefs = g_Preferences.record;
    HudWidgets hud;

    hud.face = new dFaceBox(large);
    hud.health = new dHealth();
    hud.energy = new dEPS();
    hud.status = new dStatus(large);
    hud.round = new dRound(tileSize);
    GwResourceFile* hands = handArchive(large);
    hud.leftHand = new dHand('L', hands, large);
    hud.rightHand = new dHand('R', hands, large);
    hud.encumbrance = new dEncumbrance();
    hud.disciplineRow = new GwRowColumn();
    hud.disciplineRow->SetOrientation(1);
    hud.disciplineRow->SetLineCount(1);
    // Taken by reference to the pointer, so that the new field lands in the record's own array,
    // where showEffectRow and blinkEffectRow find it.
    for (discField*& field : record.discFields) {
        field = new discField();
        field->record = &record;
        hud.disciplineRow->AddChild(field);
    }

    // The board's marble shows through where these draw nothing: the face
    // panel's windows (all of it in the small layout), empty icons, masked
    // hands, a portrait without a picture, the round plate's corners.
    for (GwWidget* seeThrough : std::initializer_list<GwWidget*>{hud.face, hud.disciplineRow, hud.leftHand,
                                                                  hud.rightHand, hud.status, hud.round})
        seeThrough->SetTransparent(1);
    // The row's own setting is not relied on for its children; every field is set as well.
    for (discField* field : record.discFields) field->SetTransparent(1);

    hud.health->setBarMode(prefs.hudDisplayModes[0]);
    hud.health->storeModeIn(&prefs.hudDisplayModes[0]);
    hud.energy->setBarMode(prefs.hudDisplayModes[1]);
    hud.energy->storeModeIn(&prefs.hudDisplayModes[1]);
    // A stored mode other than 0 counts as 1; the two bars do the same inside setBarMode.
    hud.round->setLevelMode(prefs.hudDisplayModes[2] ? 1 : 0);
    hud.round->storeModeIn(&prefs.hudDisplayModes[2]);

    place(hud.health, at.health);
    place(hud.energy, at.energy);
    place(hud.status, at.status);
    place(hud.disciplineRow, at.disciplineRow);
    hud.disciplineRow->Pack();
    place(hud.leftHand, at.leftHand);
    place(hud.rightHand, at.rightHand);
    place(hud.encumbrance, at.encumbrance);
    if (at.placeFace) place(hud.face, at.face);
    place(hud.round, at.round);

    giveTip(hud.health, kHealthTip);
    giveTip(hud.energy, kEnergyTip);
    giveTip(hud.status, kStatusTip);
    giveTip(hud.leftHand, kLeftHandTip);
    giveTip(hud.rightHand, kRightHandTip);
    giveTip(hud.encumbrance, kEncumbranceTip);
    giveTip(hud.round, kRoundTip);

    record.faceBox = hud.face;
    record.healthBar = hud.health;
    record.energyBar = hud.energy;
    record.statusBox = hud.status;
    record.roundBox = hud.round;
    record.leftHand = hud.leftHand;
    record.rightHand = hud.rightHand;
    record.encumbranceGauge = hud.encumbrance;
    // The way back from widget to record, which the destructors need to clear the pointers stored
    // above.
    hud.face->record = &record;
    hud.health->record = &record;
    hud.energy->record = &record;
    hud.status->record = &record;
    hud.round->record = &record;
    hud.leftHand->record = &record;
    hud.rightHand->record = &record;
    bindRecord(record);
    // Makes the next blinkEffectRow call visit the new fields at once instead of waiting out the
    // old 100 ms.
    g_BlinkVisited = false;
    return hud;
}

void redrawRoundDisplay() {
    HalvrenGameState* app = runningGame();
    if (!app || !app->character || !app->character->roundBox) return;
    dRound* round = app->character->roundBox;
    // The flag is handed back unchanged; setIndicator is used for the redraw it brings.
    round->setIndicator(g_SendPacing.sendReady);
}

void showEffectRow(dCharStat& record) {
    for (size_t i = 0; i < dCharStat::kEffectFields; ++i) {
        // Field i shows entry i of the effect list.
        discField* field = record.discFields[i];
        if (!field) continue;
        const EffectIcon& icon = record.effectList[i];
        // A number past the archives' range is not a picture of theirs.
        const int32_t picture =
            icon.picture > uint32_t(std::numeric_limits<int32_t>::max()) ? -1 : int32_t(icon.picture);
        field->SetToolTipText(GwFontText(icon.toolTip.c_str()));
        field->EnableToolTip(icon.toolTipOn ? 1 : 0);
        field->setIcon(picture, icon.blink ? 1 : 0, icon.identifier);
    }
}

void setHandItem(dCharStat& record, int32_t hand, uint16_t itemCode) {
    // A hand number other than 1 or 2, or a hand not built, is ignored.
    dHand* target = hand == 1 ? record.rightHand : hand == 2 ? record.leftHand : nullptr;
    if (target) target->setItem(itemCode);
}

void blinkEffectRow(dCharStat& record, uint32_t now) {
    // The unsigned difference survives the clock's wrap: last visit 4294967290 and now 100 give
    // 106, so a visit is due.
    if (!g_BlinkVisited || now - g_LastBlinkVisit >= kBlinkVisitMilliseconds) {
        g_BlinkVisited = true;
        g_LastBlinkVisit = now;
        for (discField* field : record.discFields)
            if (field) field->blinkTick(now);
    }
    // The next flip comes at the first visit after the earliest field is due.
    std::optional<uint32_t> due;
    for (const discField* field : record.discFields) {
        if (!field || !field->blink) continue;
        const uint32_t flip = field->lastToggle + discField::kBlinkMilliseconds + 1;
        // Compared by signed difference, so the earlier time is found even when one of the two
        // lies past the wrap.
        if (!due || int32_t(flip - *due) < 0) due = flip;
    }
    // With nothing blinking, no wake is asked for.
    if (!due) return;
    const uint32_t nextVisit = g_LastBlinkVisit + kBlinkVisitMilliseconds;
    // Takes the later of the two, because a wake before the next visit would be turned away by the
    // 100 ms test. After a visit at 1000, a flip due at 1040 wakes at 1100, and one due at 1301
    // wakes at 1301.
    if (GwEventMgr* manager = theEventMgr()) manager->WakeBy(int32_t(*due - nextVisit) < 0 ? nextVisit : *due);
}

void tickHands(dCharStat& record, uint32_t now) {
    if (record.leftHand) record.leftHand->tick(now);
    if (record.rightHand) record.rightHand->tick(now);
}
