#pragma once
// What a click, a double click or a drop on a slot of the sack, belt, pouch,
// locker or brewery means. The five slot kinds share one procedure; a row of
// `kMembers` (container_drops.cpp) gives each one's differences, and the sack adds
// its own (straight to the ground, its coins, the quester).
//
// Every item leaving a container passes through a hand: first slot to hand,
// then hand to wherever it was dropped.
#include <cstdint>
#include <functional>
#include <string>

#include "game/items/inventory_manager.h"

struct GwEvent;

// The windows a drop may land in.
enum DropWindow : uint32_t {
    kDropNone = 0,
    kDropPouch = 1u << 0,
    kDropGround = 1u << 1,
    kDropSack = 1u << 2,
    kDropBelt = 1u << 3,
    kDropLocker = 1u << 4,
    kDropBrewery = 1u << 5,
    kDropCounter = 1u << 6,
    kDropMainPlay = 1u << 7,
    kDropShop = 1u << 8,
    kDropInventory = 1u << 9,
    kDropQuester = 1u << 10,
    kDropBank = 1u << 11,
};

// When a refused drop tells the player that both hands are full.
enum class HandsFullNotice { refusedOrFull, nothingUnderOnly, never };

struct ContainerDropMember {
    ItemContainer container;
    // The double click's text; the slot's index within the container fills it.
    const char* describe;
    // The move command's source letter of a slot-to-hand move.
    char source;
    // The windows a drop is accepted in, besides the hands and the status portrait.
    uint32_t windows;
    // Creatures take the item ("*SELL").
    bool creatures;
    HandsFullNotice notice;
};

// Sack, belt, pouch, locker, brewery; null for the equipment.
const ContainerDropMember* containerDropMember(ItemContainer container);

// What the sack's coin drops reach outside the containers. Unset parts fall
// back on the game's own prompt and on the open bank's deposit.
struct ContainerDropLinks {
    // Asks "How many ?": false when not answered; `all` when the answer was "All".
    std::function<bool(std::string* typed, bool* all)> askCoins;
    // Coins dropped on the bank open its deposit prompt.
    std::function<void()> bankCoins;
};
ContainerDropLinks& containerDropLinks();
void resetContainerDropLinks();

// The slot kinds' HandleEvent: DragItem's answer, and on a drop the drop is
// carried out and 0 returned.
int32_t handleContainerSlotEvent(SlotItem& item, ItemContainer container, GwEvent* event);
