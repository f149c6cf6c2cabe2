/*
 * Turns the end of a drag from a sack, belt, pouch, locker or brewery slot into server commands.
 * Each slot class hands its events to one shared handler, which lets the item run the drag and, on
 * a drop, looks up the container's row in a rules table. The drop code works out what lies under
 * the pointer, refuses targets the row doesn't list, frees or picks a hand, then sends a take for
 * each selected slot and a follow-up that carries the item on from that hand. Sack coins take a
 * separate path through an amount prompt. Selection flags on the slots and the shared drag state
 * tie the steps together.
 */
#include "game/items/container_drops.h"

#include <cctype>
#include <cstdio>

#include "game/core/game_state.h"
#include "game/core/link_gate.h"
#include "game/core/server_sends.h"
#include "game/core/sound_button.h"
#include "game/items/amount_prompt.h"
#include "game/items/bank_dialog.h"
#include "game/items/container_dialogs.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/item_moves.h"
#include "game/items/quester_dialog.h"
#include "game/playarea/creature_table.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "toolkit/event.h"
#include "toolkit/gw_port.h"
#include "toolkit/shell.h"
#include "toolkit/widget.h"

namespace {

// The windows every container accepts.
constexpr uint32_t kCommonWindows = kDropGround | kDropCounter | kDropMainPlay | kDropInventory;

// Each row leaves its own window out of its mask, so a release inside the same container is
// refused. The quester and the bank accept drops from the sack alone, and locker and brewery items
// can't be dropped on a creature. The locker's source letter is 'K' because 'L' as a source
// already means the left hand.
const ContainerDropMember kMembers[] = {
    {ItemContainer::sack, "*DESCRIBE SACK %d", 'S',
     kCommonWindows | kDropPouch | kDropBrewery | kDropLocker | kDropBelt | kDropQuester | kDropShop | kDropBank,
     true, HandsFullNotice::never},
    {ItemContainer::belt, "*DESCRIBE BELT %d", 'B',
     kCommonWindows | kDropPouch | kDropSack | kDropLocker | kDropBrewery | kDropShop, true,
     HandsFullNotice::refusedOrFull},
    {ItemContainer::pouch, "*DESCRIBE POUCH %d", 'P',
     kCommonWindows | kDropSack | kDropBelt | kDropLocker | kDropBrewery | kDropShop, true,
     HandsFullNotice::nothingUnderOnly},
    {ItemContainer::locker, "*DESCRIBE LOCKER %d", 'K', kCommonWindows | kDropPouch | kDropSack | kDropBelt,
     false, HandsFullNotice::refusedOrFull},
    {ItemContainer::brewery, "*DESCRIBE BREW %d", 'E', kCommonWindows | kDropPouch | kDropSack | kDropBelt,
     false, HandsFullNotice::refusedOrFull},
};

// A callback set here replaces the built-in coin prompt or bank deposit; a null one falls back to
// it.
ContainerDropLinks g_Links;

// The open window whose shell the drop landed in; kDropNone for any other.
DropWindow windowOf(InventoryManager& manager, const GwShell* shell) {
    if (!shell) return kDropNone;
    // Works for each window type because it needs only a pointer-like holder with a shell member;
    // a closed window's null holder never matches.
    auto shows = [shell](const auto& window) { return window && window.shell == shell; };
    if (shows(manager.pouchDialog)) return kDropPouch;
    if (shows(manager.groundDialog)) return kDropGround;
    if (shows(manager.sackDialog)) return kDropSack;
    if (shows(manager.beltDialog)) return kDropBelt;
    if (shows(manager.lockerDialog)) return kDropLocker;
    if (shows(manager.brewDialog)) return kDropBrewery;
    if (shows(manager.counterDialog)) return kDropCounter;
    if (shows(manager.shopDialog)) return kDropShop;
    if (shows(manager.inventoryDialog)) return kDropInventory;
    if (shows(manager.bankDialog)) return kDropBank;
    if (const QuesterShell* quester = questerDialog(); quester && quester->shell == shell) return kDropQuester;
    if (shell == mainPlayShell()) return kDropMainPlay;
    return kDropNone;
}


// Gives -1 when there is no creature table.
int32_t selectedCreature() {
    const creatureTable* table = creatureList();
    return table ? table->findSelectedCreature() : -1;
}

// The format must take exactly one %d. Text past 63 characters would be cut by snprintf.
void sendFormatted(const char* format, int32_t number) {
    char text[64];
    std::snprintf(text, sizeof text, format, int(number));
    sendCommand(itemGame(), text);
}

// The format must take %c and then %d: hand 'R' and creature 12 with "*SELL%c %d" give "*SELLR
// 12".
void sendWithHand(const char* format, char hand, int32_t number) {
    char text[64];
    std::snprintf(text, sizeof text, format, hand, int(number));
    sendCommand(itemGame(), text);
}

void deselectContainer(InventoryManager& manager, ItemContainer container) {
    const SlotRange range = slotRangeOf(container);
    for (int32_t k = 0; k < range.count; ++k)
        if (ContainerItem* slot = manager.slotOf(container, k)) slot->deselect();
    // The sack's amount items lie outside the slot range, so the loop above misses them.
    if (container != ItemContainer::sack) return;
    if (SackDialog* sack = sackDialogOf(manager)) {
        for (SackAmountItem* amount : {sack->coinsItem, sack->secondAmountItem})
            if (amount) amount->deselect();
    }
}

bool bothHandsFull() { return leftHandItem() != kNoItem && rightHandItem() != kNoItem; }

// Where a drop landed.
struct DropTarget {
    // At most one of hand, status, creature and window describes the target, since drop() tests
    // them in that order and stops at the first match. The shell is filled in each case.
    char hand = 0;  // 'L' or 'R' for a hand
    bool status = false;
    int32_t creature = -1;
    DropWindow window = kDropNone;
    GwShell* shell = nullptr;
};

// The rest of an item's way once it is in the hand: everything a drop on a
// hand needs is done by then.
void carryOn(const DropTarget& target, char hand, bool mayUse, bool* groundChanged) {
    if (target.hand) return;
    if (target.status || target.window == kDropInventory) {
        // Coins come with mayUse false and stay in the hand. For other items the command is "*UTR"
        // or "*UTL".
        if (!mayUse) return;
        const char text[] = {'*', 'U', 'T', hand, '\0'};
        sendCommand(itemGame(), text);
        return;
    }
    if (target.creature >= 0) {
        sendWithHand("*SELL%c %d", hand, target.creature);
        return;
    }
    switch (target.window) {
        case kDropPouch:
            buildMoveCommand(hand, 'P', kNoCount);
            break;
        case kDropSack:
            buildMoveCommand(hand, 'S', kNoCount);
            break;
        case kDropBelt:
            buildMoveCommand(hand, 'B', kNoCount);
            break;
        case kDropGround:
        case kDropMainPlay:
            // Only marks the ground as changed; drop() sends a single "*look g" after all the
            // items have moved.
            buildMoveCommand(hand, 'G', kNoCount);
            *groundChanged = true;
            break;
        case kDropLocker:
            buildMoveCommand(hand, 'L', kNoCount);
            break;
        case kDropBrewery:
            buildMoveCommand(hand, 'E', kNoCount);
            break;
        case kDropCounter:
            buildMoveCommand(hand, 'C', kNoCount);
            break;
        case kDropShop:
            sendWithHand("*SELL%c %d", hand, selectedCreature());
            break;
        case kDropQuester:
            sendFormatted("*BUY %d 0", selectedCreature());
            break;
        // An ordinary sack item dropped on the bank ends here: it has been taken into the hand and
        // nothing more is sent.
        default:
            break;
    }
}

// The coins' own amount box, at (100, 100).
bool askWithPrompt(std::string* typed, bool* all) {
    constexpr int16_t kPromptPlace = 100;
    // The second button is "All", and then the typed text is not used. Closing the box returns
    // false, which cancels the drop.
    const HowManyEnd end = askHowMany("All", kPromptPlace, kPromptPlace, typed);
    *all = end == HowManyEnd::second;
    return end != HowManyEnd::closed;
}

// The target window is still the one the drop found (a prompt ran the loop).
bool stillThere(InventoryManager& manager, const DropTarget& target) {
    // Hands, the portrait and creatures carry no window, so there is nothing to check for them.
    if (target.window == kDropNone) return true;
    return windowOf(manager, target.shell) == target.window;
}

// The sack's coin item dropped: taken into a hand by an amount, then on like
// any item.
void dropCoins(InventoryManager& manager, SackAmountItem& coins, const DropTarget& target, char hand,
               bool* groundChanged) {
    coins.deselect();
    // Quester and bank come first because neither needs a free hand or an amount.
    if (target.window == kDropQuester && !target.hand && target.creature < 0) {
        sendFormatted("*BUY %d 0", selectedCreature());
        return;
    }
    if (target.window == kDropBank && !target.hand && target.creature < 0) {
        if (g_Links.bankCoins)
            g_Links.bankCoins();
        else
            depositSackCoins(manager);
        return;
    }
    // Pouch, belt, locker, brewery, shop, inventory and portrait take no coins; such a drop only
    // deselects them.
    const bool takes = target.hand || target.creature >= 0 || target.window == kDropGround ||
                       target.window == kDropCounter || (target.window == kDropMainPlay && !target.status);
    if (!takes || target.status) return;
    // The coins need a hand to land in.
    if (bothHandsFull()) return;
    // Read before the prompt and the take. The take command names no hand, so a drop on the left
    // hand with both hands empty is followed by "*SWAP".
    const bool swapAfter = target.hand == 'L' && leftHandItem() == kNoItem && rightHandItem() == kNoItem;
    std::string typed;
    bool all = false;
    bool answered = false;
    {
        // Windows closed while the prompt runs stay allocated until it returns.
        ModalPromptScope running;
        answered = g_Links.askCoins ? g_Links.askCoins(&typed, &all) : askWithPrompt(&typed, &all);
    }
    if (!answered || !stillThere(manager, target)) return;
    // An amount below 1, typed or held, sends nothing.
    const int32_t amount = all ? manager.coinAmount() : typedAmount(typed);
    if (amount < 1) return;
    sendCommand(itemGame(), "take " + std::to_string(amount) + " coins from sack");
    if (swapAfter) sendCommand(itemGame(), "*SWAP");
    carryOn(target, hand, false, groundChanged);
}

void drop(SlotItem& item, const ContainerDropMember& member, InventoryManager& manager, const ItemDrop& landed) {
    DragState& drag = g_DragState;
    GwWidget* under = landed.item;
    const SlotRange range = slotRangeOf(member.container);

    // A release on the slot itself is a click; two within the time describe it.
    bool describedNow = false;
    if (under == &item && registerItemClick(&item, toolkitMilliseconds(), platform::GetDoubleClickTime())) {
        describedNow = true;
        // Turns the manager-wide index into one within the container: with a range starting at 10,
        // item 13 is described as slot 3.
        const int32_t index = manager.globalIndexOf(&item) - range.first;
        // The sack's amount items have no slot number: nothing to describe.
        if (manager.globalIndexOf(&item) >= 0 && index >= 0 && index < range.count)
            sendFormatted(member.describe, index);
    }
    const PortScope scope(&item);

    if (!under) {
        if (member.notice == HandsFullNotice::nothingUnderOnly && bothHandsFull()) handsFull();
        deselectContainer(manager, member.container);
        return;
    }

    DropTarget target;
    target.shell = landed.shell;
    const GwWidget* portrait = itemMoveLinks().statusPortrait ? itemMoveLinks().statusPortrait() : nullptr;
    bool acceptable = true;
    // A hand, the portrait or a creature wins over the window it sits in, so the window is looked
    // up last.
    if (isLeftHand(under)) {
        target.hand = 'L';
    } else if (isRightHand(under)) {
        target.hand = 'R';
    } else if (portrait && under == portrait) {
        target.status = true;
    } else if (const int32_t c = creatureIndexOf(under); c >= 0) {
        target.creature = c;
        acceptable = member.creatures;
    } else {
        target.window = windowOf(manager, target.shell);
        acceptable = (member.windows & target.window) != 0;
    }

    const bool sack = member.container == ItemContainer::sack;
    // Sack items go to the ground without passing through a hand, so full hands don't stop them.
    // Coins still need a hand, which dropCoins() checks for itself.
    const bool straightToGround = sack && (target.window == kDropGround || target.window == kDropMainPlay);
    const bool full = bothHandsFull();
    if (!acceptable || (full && !straightToGround)) {
        // An extended drag keeps its selection when the drop is refused.
        if (!drag.dragExtended) deselectContainer(manager, member.container);
        if (member.notice == HandsFullNotice::refusedOrFull) handsFull();
        return;
    }

    // Without a hand as target the right one is preferred. With both full, only a sack drop to the
    // ground gets this far, and its slot moves ignore this value.
    char hand = rightHandItem() == kNoItem ? 'R' : 'L';
    if (target.hand == 'L') {
        // The wanted hand is occupied and the other is free, so a swap empties it before the take.
        // Both full was turned away above.
        if (leftHandItem() != kNoItem && rightHandItem() == kNoItem) sendCommand(itemGame(), "*swap");
        hand = 'L';
    } else if (target.hand == 'R') {
        if (rightHandItem() != kNoItem && leftHandItem() == kNoItem) sendCommand(itemGame(), "*swap");
        hand = 'R';
    }

    bool groundChanged = false;
    // Moves each selected slot, not just the dragged one. Each item is taken and carried on before
    // the next, so the same hand can serve them in turn.
    for (int32_t k = 0; k < range.count; ++k) {
        ContainerItem* slot = manager.slotOf(member.container, k);
        if (!slot || !slot->selected) continue;
        if (straightToGround) {
            buildMoveCommand('S', 'G', int16_t(k));
            groundChanged = true;
        } else {
            buildMoveCommand(member.source, hand, int16_t(k));
            carryOn(target, hand, true, &groundChanged);
        }
        slot->deselect();
    }
    // Of the two amount items only the coins can move; the second is merely deselected at the end.
    if (sack) {
        SackDialog* dialog = sackDialogOf(manager);
        if (dialog && dialog->coinsItem && dialog->coinsItem->selected)
            dropCoins(manager, *dialog->coinsItem, target, hand, &groundChanged);
    }

    // One refresh for the whole drop. The main play window gets "*look g" only if something was
    // sent to the ground, while the ground window gets it regardless.
    if (target.window == kDropCounter)
        sendCommand(itemGame(), "*look c");
    else if (target.window == kDropGround || groundChanged)
        sendCommand(itemGame(), "*look g");
    deselectContainer(manager, member.container);
    if (!describedNow) drag.lastClickedItem = &item;
}

}  // namespace

// Null for a container without a row; its drops are then swallowed without any command.
const ContainerDropMember* containerDropMember(ItemContainer container) {
    for (const ContainerDropMember& member : kMembers)
        if (member.container == container) return &member;
    return nullptr;
}

ContainerDropLinks& containerDropLinks() { return g_Links; }

void resetContainerDropLinks() { g_Links = ContainerDropLinks(); }

int32_t handleContainerSlotEvent(SlotItem& item, ItemContainer container, GwEvent* event) {
    ItemDrop landed;
    const int32_t result = item.handleDrag(event, landed);
    if (result == kDragDropped) {
        // Lives until drop() returns, so it spans each command of this one drop.
        SendAction oneDrop;
        const ContainerDropMember* member = containerDropMember(container);
        if (InventoryManager* manager = itemManager(); manager && member) drop(item, *member, *manager, landed);
    }
    // Callers never see kDragDropped: a drop counts as consumed even when it was refused or no
    // manager exists.
    return result == kDragDropped ? int32_t(kDragConsumed) : result;
}

int32_t SackItem::HandleEvent(GwEvent* event) { return handleContainerSlotEvent(*this, ItemContainer::sack, event); }
int32_t BeltItem::HandleEvent(GwEvent* event) { return handleContainerSlotEvent(*this, ItemContainer::belt, event); }
int32_t PouchItem::HandleEvent(GwEvent* event) { return handleContainerSlotEvent(*this, ItemContainer::pouch, event); }
int32_t LockerItem::HandleEvent(GwEvent* event) {
    return handleContainerSlotEvent(*this, ItemContainer::locker, event);
}
int32_t BrewItem::HandleEvent(GwEvent* event) { return handleContainerSlotEvent(*this, ItemContainer::brewery, event); }
