/*
 * Joins the HUD to the running game by filling in callbacks held by the command handlers, the send
 * pacing, the periodic work, the slot tables and the item moves, so that each reaches the
 * character record or its widgets.
 */
#include "game/app/hud_wiring.h"

#include "game/app/halvren_app.h"
#include "game/core/call_hook.h"
#include "game/core/protocol/handlers.h"
#include "game/core/send_pacing.h"
#include "game/core/character_record.h"
#include "game/character/hands.h"
#include "game/character/hud.h"
#include "game/character/status_widgets.h"
#include "game/items/item_moves.h"
#include "game/playarea/combat_back.h"

void connectHud(HalvrenApp& app, CommandHandlers& handlers) {
    // The callbacks keep this bare pointer, so the record must outlive their use. They read its
    // widgets at each call, so one replaced later is still found.
    dCharStat* record = app.character.get();
    handlers.handItem = [record](const HandItemFields& f) { setHandItem(*record, f.hand, f.itemCode); };
    g_SendPacing.hooks.sendReadyChanged = redrawRoundDisplay;
    // Without the periodic work object its three hooks stay unset, so createHexMarker must have
    // run before this.
    if (CombatBack* work = app.combatBack) {
        work->hooks.blinkDisciplines = [record](uint32_t now) { blinkEffectRow(*record, now); };
        work->hooks.tickHands = [record](uint32_t now) { tickHands(*record, now); };
        work->hooks.drawPoseWidget = [record] {
            if (record->statusBox) record->statusBox->redraw();
        };
    }
    // Slot states 3 and 4 are the hands': a change redraws the hand with or
    // without its outline; the other slots are the inventory window's.
    chainHook(app.tables.hooks.redrawSlot, [record](int32_t slot) {
        // Slot 4 picks the right hand; slot 5, say, gives null and nothing is redrawn.
        dHand* hand = slot == 3 ? record->leftHand : slot == 4 ? record->rightHand : nullptr;
        if (hand) hand->redrawShown();
    });
    // These links pass on the record's current pointer as it is, null included.
    ItemMoveLinks& links = itemMoveLinks();
    links.leftHand = [record]() -> DragItem* { return record->leftHand; };
    links.rightHand = [record]() -> DragItem* { return record->rightHand; };
    links.statusPortrait = [record]() -> GwWidget* { return record->statusBox; };
}

