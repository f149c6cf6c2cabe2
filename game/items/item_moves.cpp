/*
 * Turns drops and clicks on equipment slots into the text commands sent to the server. An event
 * enters at InventoryItem::HandleEvent, which either uses the item or passes the finished drop to
 * dropEquipment; that finds the target and sends commands for each selected slot. Equipment
 * travels through a hand, so a drop needs a free one. The hands, game, manager and main shell are
 * looked up through the shared g_Links, with the running game's objects as fallback where there
 * are any.
 */
#include "game/items/item_moves.h"

#include <cstdio>

#include "game/core/game_state.h"
#include "game/core/link_gate.h"
#include "game/core/server_sends.h"
#include "game/core/text_window.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/playarea/creature_table.h"
#include "graphics/ports.h"
#include "toolkit/event.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

const char* const kHandsFullText = "You can't do that with your hands full!";

namespace {

ItemMoveLinks g_Links;

// The equipment slots a use click may act on.
constexpr int32_t kUsableSlots = 13;
constexpr int32_t kEquipmentSlots = 19;

// A hand that isn't linked, or whose link returns null, counts as empty.
uint16_t handItem(const std::function<DragItem*()>& hand) {
    const DragItem* item = hand ? hand() : nullptr;
    return item ? item->itemCode : kNoItem;
}

// The widget is tested for null first, because a link returning null would otherwise match a null
// widget.
bool isHand(const std::function<DragItem*()>& hand, const GwWidget* widget) {
    return widget && hand && static_cast<const GwWidget*>(hand()) == widget;
}

InventoryItem* equipmentSlot(InventoryManager& manager, int32_t k) {
    return static_cast<InventoryItem*>(manager.slotOf(ItemContainer::inventory, k));
}

void deselectEquipment(InventoryManager& manager) {
    for (int32_t k = 0; k < kEquipmentSlots; ++k)
        if (InventoryItem* slot = equipmentSlot(manager, k)) slot->deselect();
}


// The format must take a character and then an integer: "*INV%c %d" with 'R' and 7 gives "*INVR
// 7".
void sendFormatted(const char* format, char hand, int32_t number) {
    char text[48];
    std::snprintf(text, sizeof text, format, hand, number);
    sendCommand(itemGame(), text);
}

}  // namespace

// With an item in the left hand and the right one empty, a drop on the left sends "*swap" and
// returns 'L', the hand that has just become free. If both are full no swap is sent, so callers
// check freeHand() first.
char handDroppedOn(bool left) {
    // The hand's own item first moves to the other, empty hand.
    const uint16_t dropped = left ? leftHandItem() : rightHandItem();
    const uint16_t other = left ? rightHandItem() : leftHandItem();
    if (dropped != kNoItem && other == kNoItem) sendCommand(itemGame(), "*swap");
    return left ? 'L' : 'R';
}

// The creature row whose widget the drop landed on; -1 for none.
int32_t creatureIndexOf(const GwWidget* widget) {
    creatureTable* table = creatureList();
    if (!table || !widget) return -1;
    for (int32_t c = 0; c < creatureTable::kRows; ++c) {
        creature& row = table->row(c);
        if (widget == &row || widget == &row.flagWidget) return c;
    }
    return -1;
}

// From 'R' to 'S' without a count the text is "*RTS"; a count follows after a space. Sources 'K'
// and 'E' have fixed beginnings, so 'K' to 'S' gives "*LTOS".
std::string moveCommandText(char source, char target, int16_t count) {
    std::string text;
    if (source == 'K')
        text = "*LTO";
    else if (source == 'E')
        text = "*ETO";
    else
        text = {'*', source, 'T'};
    text += target;
    if (count != kNoCount) text += " " + std::to_string(count);
    return text;
}

void buildMoveCommand(char source, char target, int16_t count) {
    sendCommand(itemGame(), moveCommandText(source, target, count));
}

ItemMoveLinks& itemMoveLinks() { return g_Links; }

void resetItemMoveLinks() { g_Links = ItemMoveLinks(); }

HalvrenGameState* itemGame() {
    if (g_Links.game) return g_Links.game;
    return runningGame();
}

InventoryManager* itemManager() {
    if (g_Links.manager) return g_Links.manager;
    return runningInventory();
}

GwShell* mainPlayShell() {
    if (g_Links.mainPlayShell) return g_Links.mainPlayShell();
    HalvrenGameState* app = runningGame();
    return app ? app->mainShell : nullptr;
}

uint16_t leftHandItem() { return handItem(g_Links.leftHand); }
uint16_t rightHandItem() { return handItem(g_Links.rightHand); }
bool isLeftHand(const GwWidget* widget) { return isHand(g_Links.leftHand, widget); }
bool isRightHand(const GwWidget* widget) { return isHand(g_Links.rightHand, widget); }

void refuseItemMove(const char* text) {
    if (g_Links.refuse) {
        g_Links.refuse(text);
        return;
    }
    HalvrenGameState* app = runningGame();
    if (app && app->hooks.showAdvice) app->hooks.showAdvice(int32_t(app->character->advisorPicture), text);
}

// This also shows the refusal when it returns true, so some callers use it just for the message
// and ignore the result.
bool handsFull() {
    if (leftHandItem() == kNoItem || rightHandItem() == kNoItem) return false;
    refuseItemMove(kHandsFullText);
    return true;
}

// The right hand is preferred when both are empty. The 0 for two full hands lets callers test the
// result as a condition.
char freeHand() {
    if (rightHandItem() == kNoItem) return 'R';
    if (leftHandItem() == kNoItem) return 'L';
    return 0;
}

// --- The equipment slots -------------------------------------------------------

namespace {

// A secondary-button use of equipment slot i (0..12).
void useEquipment(int32_t i) {
    HalvrenGameState* game = itemGame();
    if (!game) return;
    // i indexes the table unchecked; the caller has already limited it to 0..12.
    SlotState& record = game->tables.slotStates[size_t(i)];
    char text[64];
    std::snprintf(text, sizeof text, "*UTX %d", int(i));
    if (record.disciplineId == 0) {
        sendCommand(game, text);
        return;
    }
    // This test also keeps the unsigned difference below from wrapping. Available in round 12 and
    // now in round 9, the line says 3 more rounds, and nothing is sent.
    if (record.availableRound > game->currentRound) {
        char line[64];
        std::snprintf(line, sizeof line, "\rNot available for %u more rounds.",
                      unsigned(record.availableRound - game->currentRound));
        appendText(game->textWindow, line, 0, true);
        return;
    }
    // A refused command must not start the recharge. Otherwise, used in round 9 with 5 recharge
    // rounds, the slot is next available in round 14.
    if (sendCommand(game, text) == SendResult::Refused) return;
    if (const DisciplineRecord* discipline = game->tables.findDiscipline(record.disciplineId))
        record.availableRound = game->currentRound + discipline->rechargeRounds;
}

// The target letter of a drop shell; 0 for none. The shop answers 'p'.
char targetLetterOf(InventoryManager& manager, GwShell* shell) {
    if (!shell) return 0;
    if (manager.pouchDialog && shell == manager.pouchDialog.shell) return 'P';
    if (manager.groundDialog && shell == manager.groundDialog.shell) return 'G';
    if (manager.sackDialog && shell == manager.sackDialog.shell) return 'S';
    if (manager.lockerDialog && shell == manager.lockerDialog.shell) return 'L';
    if (manager.brewDialog && shell == manager.brewDialog.shell) return 'E';
    if (manager.counterDialog && shell == manager.counterDialog.shell) return 'C';
    if (GwShell* mainPlay = mainPlayShell(); mainPlay && shell == mainPlay) return 'G';
    if (manager.shopDialog && shell == manager.shopDialog.shell) return 'p';
    if (manager.beltDialog && shell == manager.beltDialog.shell) return 'B';
    return 0;
}

void dropEquipment(InventoryManager& manager, const ItemDrop& drop) {
    DragState& drag = g_DragState;
    GwWidget* item = drop.item;
    GwWidget* portrait = g_Links.statusPortrait ? g_Links.statusPortrait() : nullptr;
    // A drop on nothing or on the status portrait moves no item and only clears the selection.
    if (!item || item == portrait) {
        deselectEquipment(manager);
        return;
    }

    const bool toLeft = isLeftHand(item);
    const bool toRight = !toLeft && isRightHand(item);
    // The creature rows lie in the main play window: a row is asked before the window.
    const int32_t creatureTarget = toLeft || toRight ? -1 : creatureIndexOf(item);
    // At most one kind of target remains: a hand rules out a creature, and either one rules out a
    // window's letter.
    const char shellTarget = toLeft || toRight || creatureTarget >= 0 ? 0 : targetLetterOf(manager, drop.shell);
    if (!toLeft && !toRight && !shellTarget && creatureTarget < 0) {
        // With dragExtended set the selection survives a drop that found no target. The handsFull
        // call is there for its message and stays silent while a hand is free.
        if (!drag.dragExtended) deselectEquipment(manager);
        handsFull();
        return;
    }

    // A drop onto a hand needs a free hand too, since handDroppedOn moves the held item across to
    // it.
    char hand = freeHand();
    if (!hand) {
        if (!drag.dragExtended) deselectEquipment(manager);
        handsFull();
        return;
    }
    if (toLeft || toRight) hand = handDroppedOn(toLeft);

    bool groundChanged = false;
    // Each item goes on from the hand before the next is taken, so one free hand is enough for
    // many. Slots 0 and 7 dropped on the sack with the right hand free send "*INVR 0", "*RTS",
    // "*INVR 7", "*RTS". A drop onto a hand stops after the first step.
    for (int32_t k = 0; k < kEquipmentSlots; ++k) {
        InventoryItem* slot = equipmentSlot(manager, k);
        if (!slot) continue;
        // Read before deselect, which would lose the answer.
        const bool moved = slot->selected != 0;
        if (moved) sendFormatted("*INV%c %d", hand, k);
        if (toLeft || toRight) {
            slot->deselect();
            continue;
        }
        if (creatureTarget >= 0) {
            if (moved) sendFormatted("*SELL%c %d", hand, creatureTarget);
            slot->deselect();
            continue;
        }
        if (moved) {
            if (shellTarget == 'p') {
                const creatureTable* table = creatureList();
                // The sale names the creature selected in the list, or -1 when there is no list.
                sendFormatted("*SELL%c %d", hand, table ? table->findSelectedCreature() : -1);
            } else {
                buildMoveCommand(hand, shellTarget, kNoCount);
                if (shellTarget == 'G') groundChanged = true;
            }
        }
        slot->deselect();
    }
    // One look for the whole drop, sent after the moves so that it follows them.
    if (shellTarget == 'C')
        sendCommand(itemGame(), "*look c");
    else if (shellTarget == 'G' || groundChanged)
        sendCommand(itemGame(), "*look g");
    deselectEquipment(manager);
}

}  // namespace

int32_t InventoryItem::HandleEvent(GwEvent* event) {
    // The secondary button's edge: a press uses the item once.
    const bool secondaryPressed = (event->type & (kEventPressed | kEventReleased)) && (event->buttons & 0x02) &&
                                  !(g_Toolkit.previousButtons & 0x02);
    ItemDrop drop;
    const int32_t result = handleDrag(event, drop);
    InventoryManager* manager = itemManager();
    // Unless a drop has just finished, the drag's own result is returned, even when the press also
    // used the item.
    if (result != kDragDropped) {
        if (secondaryPressed && manager) {
            const int32_t i = manager->globalIndexOf(this) - slotRangeOf(ItemContainer::inventory).first;
            // Slots 13 to 18 can be dragged but don't answer a use click.
            if (i >= 0 && i < kUsableSlots) useEquipment(i);
        }
        return result;
    }
    if (!manager) return kDragConsumed;
    // Lives until the return, so it spans all the commands that dropEquipment sends.
    SendAction oneDrop;
    dropEquipment(*manager, drop);
    return kDragConsumed;
}
