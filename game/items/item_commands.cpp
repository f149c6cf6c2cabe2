/*
 * Connects the server's item messages to the inventory manager. installItemCommands fills the
 * handler table with small lambdas, which pass each decoded record to a manager setter, directly
 * or through containerSlot and containerNumber. The setters do the range checks on slot numbers
 * and refresh the open windows.
 */
#include "game/items/item_commands.h"

#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"

namespace {

// 'O' kinds 1 to 4 and the container each fills.
bool containerOfKind(uint8_t kind, ItemContainer* container) {
    // For an unknown kind container stays unset, so the caller may use it only after a true
    // result.
    switch (kind) {
        case 1:
            *container = ItemContainer::sack;
            return true;
        case 2:
            *container = ItemContainer::belt;
            return true;
        case 3:
            *container = ItemContainer::pouch;
            return true;
        case 4:
            *container = ItemContainer::locker;
            return true;
        default:
            return false;
    }
}

void containerSlot(InventoryManager& manager, const ContainerSlotFields& f) {
    ItemContainer container;
    if (!containerOfKind(f.kind, &container)) return;
    // A negative inventorySlot stores nothing. The slot number is narrowed to 16 bits, so -1
    // becomes 65535, which setItem ignores as outside the container.
    if (f.inventorySlot >= 0) manager.setItem(container, uint16_t(f.slot), f.itemCode);
    // Every locker record counts as a listing, also one outside the locker.
    if (f.kind == 4) manager.setLockerReceived();
}

void containerNumber(InventoryManager& manager, const ContainerNumberFields& f) {
    switch (f.kind) {
        case 5:
            manager.setGroundCoins(f.value);
            return;
        case 6:
            manager.setCoinAmount(f.value);
            return;
        case 9:
            manager.setCounterCoins(f.value);
            return;
        case 10:
            manager.setCorpseCount(f.value);
            return;
        case 12:
            manager.setSecondAmount(f.value);
            return;
        default:
            // 11 and 13 carry nothing the client keeps.
            return;
    }
}

}  // namespace

void installItemCommands(CommandHandlers& handlers, HalvrenGameState& game, InventoryManager& manager) {
    // The lambdas outlive this call, so each captures a copy of this pointer rather than a
    // reference to a local.
    InventoryManager* const m = &manager;
    handlers.containerSlot = [m](const ContainerSlotFields& f) { containerSlot(*m, f); };
    handlers.containerNumber = [m](const ContainerNumberFields& f) { containerNumber(*m, f); };
    handlers.setEquipment = [m](const EquipmentFields& f) { m->setInventoryItem(uint16_t(f.slot), f.itemCode); };
    handlers.brewSlot = [m](const BrewSlotFields& f) {
        // Negative slots are dropped before the narrowing to 16 bits; ones that are too high are
        // left to setItem.
        if (f.slot >= 0) m->setBrewItem(uint16_t(f.slot), f.itemCode);
    };
    handlers.brewEnable = [m](const BrewEnableFields& f) { m->setBrewReady(f.allowed ? 1 : 0); };

    game.hooks.clearInventory = [m] { m->clearAll(); };
}
