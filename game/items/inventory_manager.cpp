/*
 * Holds the player's item slots and amounts, and lends the slot widgets to the windows that show
 * them. The six typed arrays own the widgets, while one flat table of pointers lets the rest of
 * the code reach them by global number. Setters store a value first and then call the refresh of
 * each open window concerned. A slot has at most one holder at a time: lendSlot takes it from the
 * old one, and windowClosing collects everything a shell still has.
 */
#include "game/items/inventory_manager.h"

#include "game/core/game_state.h"
#include "graphics/ports.h"
#include "toolkit/composite.h"
#include "toolkit/gw_port.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"

namespace {

InventoryManager* g_RunningInventory = nullptr;

// Slots are a tile and two pixels a side at the game's tile size.
int32_t slotTile() { return g_GameStart.tileSize == 48 ? 48 : 64; }

// An empty std::function throws when called, so a window that set no refresh is passed over.
template <typename Call>
void whenSet(const Call& call) {
    if (call) call();
}

}  // namespace

InventoryManager* runningInventory() { return g_RunningInventory; }
void setRunningInventory(InventoryManager* manager) { g_RunningInventory = manager; }

// The tile size is read as the slot is made, so g_GameStart.tileSize must be set before a manager
// is constructed.
SlotItem::SlotItem() : ContainerItem(slotTile()) {}

// This order has to match slotRangeOf: 30 + 5 + 5 + 20 + 10 = 70, where the inventory range
// begins. Swapping two loops would send items to the wrong container.
InventoryManager::InventoryManager() {
    size_t at = 0;
    for (SackItem& s : sack) slots[at++] = &s;
    for (BeltItem& s : belt) slots[at++] = &s;
    for (PouchItem& s : pouch) slots[at++] = &s;
    for (LockerItem& s : locker) slots[at++] = &s;
    for (BrewItem& s : brewery) slots[at++] = &s;
    for (InventoryItem& s : inventory) slots[at++] = &s;
    clearAll();
}

InventoryManager::~InventoryManager() {
    for (int32_t i = 0; i < kSlots; ++i) takeBackSlot(i);
}

// The amounts are written directly and not through the setters, so no window refresh runs from
// here.
void InventoryManager::clearAll() {
    for (ContainerItem* s : slots) s->setItem(kNoItem);
    coinAmount_ = 0;
    secondAmount_ = 0;
    counterCoins_ = 0;
    groundCoins_ = 0;
    lockerReceived_ = 0;
}

void InventoryManager::setItem(ItemContainer container, uint16_t index, uint16_t code) {
    if (ContainerItem* s = slotOf(container, index)) s->setItem(code);
}

// The refreshes take no argument and can only read the amount back, so it is stored before they
// are called.
void InventoryManager::setCoinAmount(int32_t value) {
    coinAmount_ = value;
    if (sackDialog) whenSet(refreshes.sackCoins);
    if (shopDialog) whenSet(refreshes.shopCoins);
    if (bankDialog) whenSet(refreshes.bankBalance);
}

void InventoryManager::setSecondAmount(int32_t value) {
    secondAmount_ = value;
    if (sackDialog) whenSet(refreshes.sackSecondAmount);
    if (shopDialog) whenSet(refreshes.shopCoins);
    if (bankDialog) whenSet(refreshes.bankBalance);
}

void InventoryManager::setGroundCoins(int32_t value) {
    groundCoins_ = value;
    if (groundDialog) whenSet(refreshes.groundCoinRows);
}

void InventoryManager::setCorpseCount(int32_t value) {
    corpseCount_ = value;
    if (groundDialog) whenSet(refreshes.groundCorpseRows);
}

void InventoryManager::setBrewReady(int32_t flag) {
    brewReady_ = flag;
    if (brewDialog && refreshes.brewButton) refreshes.brewButton(flag != 0);
}

int32_t InventoryManager::freeSlots(ItemContainer container) const {
    const SlotRange range = slotRangeOf(container);
    int32_t free = 0;
    for (int32_t i = 0; i < range.count; ++i)
        if (slots[size_t(range.first + i)]->itemCode == kNoItem) ++free;
    return free;
}

ContainerItem* InventoryManager::slot(int32_t global) {
    return global >= 0 && global < kSlots ? slots[size_t(global)] : nullptr;
}

const ContainerItem* InventoryManager::slot(int32_t global) const {
    return global >= 0 && global < kSlots ? slots[size_t(global)] : nullptr;
}

// The index is checked against the container's own count: belt index 5 gives null, not global slot
// 35, which is the first of the pouch.
ContainerItem* InventoryManager::slotOf(ItemContainer container, int32_t index) {
    const SlotRange range = slotRangeOf(container);
    return index >= 0 && index < range.count ? slots[size_t(range.first + index)] : nullptr;
}

int32_t InventoryManager::globalIndexOf(const GwWidget* widget) const {
    for (int32_t i = 0; i < kSlots; ++i)
        if (slots[size_t(i)] == widget) return i;
    return -1;
}

// The slot is returned even when nothing was added, as with a null holder or one that has it
// already. Null means only that the number is out of range.
ContainerItem* InventoryManager::lendSlot(int32_t global, GwComposite* holder) {
    ContainerItem* s = slot(global);
    if (!s || !holder) return s;
    if (s->parent == holder) return s;
    if (s->parent) takeBackSlot(global);
    holder->AddChild(s);
    return s;
}

// The holder is read from parent before parent is cleared. Clearing the shell as well keeps a
// later windowClosing from matching this slot.
void InventoryManager::takeBackSlot(int32_t global) {
    ContainerItem* s = slot(global);
    if (!s) return;
    s->cancelDrag();
    s->selected = 0;
    forgetDropWidget(s);
    if (GwComposite* holder = s->parent) holder->RemoveChild(s);
    s->parent = nullptr;
    s->SetShell(nullptr);
}

void InventoryManager::windowClosing(GwShell* shell) {
    if (!shell) return;
    forgetDragWindow(shell);
    for (int32_t i = 0; i < kSlots; ++i)
        if (slots[size_t(i)]->shell == shell) takeBackSlot(i);
}

// The tests run left to right, so a slot that is off screen or has no animation is never stepped.
void InventoryManager::tickItemAnimations(uint32_t now) {
    for (ContainerItem* s : slots)
        if (s->animation && s->IsShowing() && s->tickAnimation(now)) s->showNewFrame();
}
