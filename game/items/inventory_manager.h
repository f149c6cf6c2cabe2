#pragma once
// Every item slot the player has: the 89 slot widgets of the sack, belt,
// pouch, locker, brewery and equipment, the coin and count values the
// server reports, and the pointers of the item windows that are open.
//
// The slots live as long as the manager and keep their items while no
// window shows them, so the server can fill a closed container. A window
// borrows the slots it shows (`lendSlot`) and gives them back before it is
// deleted (`windowClosing`): a composite deletes its children, and these are
// not its own.
#include <array>
#include <cstdint>
#include <functional>

#include "game/items/drag_item.h"

class GwComposite;
class GwShell;

// The slot kinds: slots of the game's tile size. Their items can be picked
// up and carried; each kind overrides HandleEvent and acts on kDragDropped.
class SlotItem : public ContainerItem {
public:
    SlotItem();
};
// The five containers' clicks and drops are one procedure (container_drops.h).
class SackItem : public SlotItem {
public:
    int32_t HandleEvent(GwEvent* event) override;
};
class BeltItem : public SlotItem {
public:
    int32_t HandleEvent(GwEvent* event) override;
};
class PouchItem : public SlotItem {
public:
    int32_t HandleEvent(GwEvent* event) override;
};
class LockerItem : public SlotItem {
public:
    int32_t HandleEvent(GwEvent* event) override;
};
class BrewItem : public SlotItem {
public:
    int32_t HandleEvent(GwEvent* event) override;
};
// An equipment slot: a secondary press uses the item, a drop moves the
// selected equipment through a hand; on the figure it draws with no frame
// over a copy of the figure under it.
class InventoryItem : public SlotItem {
public:
    int32_t HandleEvent(GwEvent* event) override;
    void Draw(GwRect area) override;
    // The figure under the slot becomes its background picture.
    void captureBackground();
};

// The windows the manager keeps track of; each is made by its own part.
class SackDialog;
class PouchDialog;
class BeltDialog;
class LockerDialog;
class BrewDialog;
class InventoryDialog;
class ViewPlayerDialog;
class CorpseDialog;
class ShopDialog;
class BankQuesterShell;
class TrainingDialog;
class GroundDialog;
class CounterDialog;

// An open window and the shell it shows in; both null while it is closed.
template <class Window>
struct OpenWindow {
    Window* window = nullptr;
    GwShell* shell = nullptr;

    explicit operator bool() const { return window != nullptr; }
    void open(Window* opened, GwShell* shownIn) {
        window = opened;
        shell = shownIn;
    }
    void close() {
        window = nullptr;
        shell = nullptr;
    }
};

enum class ItemContainer : int32_t { sack, belt, pouch, locker, brewery, inventory };

struct SlotRange {
    int32_t first;
    int32_t count;
};
// Where each container's slots lie among the 89.
constexpr SlotRange slotRangeOf(ItemContainer container) {
    switch (container) {
        case ItemContainer::sack:
            return {0, 30};
        case ItemContainer::belt:
            return {30, 5};
        case ItemContainer::pouch:
            return {35, 5};
        case ItemContainer::locker:
            return {40, 20};
        case ItemContainer::brewery:
            return {60, 10};
        case ItemContainer::inventory:
            return {70, 19};
    }
    return {0, 0};
}

// What the open windows show of the values; their windows fill these when
// they open. Each is called only while its window is open.
struct InventoryWindowRefreshes {
    std::function<void()> sackCoins;         // the sack's coin item (0x7832)
    std::function<void()> sackSecondAmount;  // the sack's 0x7913 item
    std::function<void()> shopCoins;
    std::function<void()> bankBalance;
    std::function<void()> groundCoinRows;
    std::function<void()> groundCorpseRows;
    std::function<void(bool ready)> brewButton;
};

class InventoryManager {
public:
    static constexpr int32_t kSlots = 89;

    // The slots in their order, every one empty; no window open.
    InventoryManager();
    // Takes back any slot a window still holds, so that no window deletes one.
    ~InventoryManager();
    InventoryManager(const InventoryManager&) = delete;
    InventoryManager& operator=(const InventoryManager&) = delete;

    // Every slot empty and the coins cleared; the corpse count stays.
    void clearAll();

    // Slot setters: an index outside the container does nothing.
    void setSackItem(uint16_t index, uint16_t code) { setItem(ItemContainer::sack, index, code); }
    void setBeltItem(uint16_t index, uint16_t code) { setItem(ItemContainer::belt, index, code); }
    void setPouchItem(uint16_t index, uint16_t code) { setItem(ItemContainer::pouch, index, code); }
    void setLockerItem(uint16_t index, uint16_t code) { setItem(ItemContainer::locker, index, code); }
    void setBrewItem(uint16_t index, uint16_t code) { setItem(ItemContainer::brewery, index, code); }
    void setInventoryItem(uint16_t index, uint16_t code) { setItem(ItemContainer::inventory, index, code); }
    void setItem(ItemContainer container, uint16_t index, uint16_t code);

    // Value setters; an open window that shows the value is brought up to date.
    void setCoinAmount(int32_t value);
    void setSecondAmount(int32_t value);
    void setCounterCoins(int32_t value) { counterCoins_ = value; }
    void setGroundCoins(int32_t value);
    void setCorpseCount(int32_t value);
    void setBrewReady(int32_t flag);
    void setLockerReceived() { lockerReceived_ = 1; }

    int32_t coinAmount() const { return coinAmount_; }
    int32_t secondAmount() const { return secondAmount_; }
    int32_t counterCoins() const { return counterCoins_; }
    int32_t groundCoins() const { return groundCoins_; }
    int32_t corpseCount() const { return corpseCount_; }
    uint8_t lockerReceived() const { return lockerReceived_; }
    int32_t brewReady() const { return brewReady_; }

    // Slots holding 0x2020.
    int32_t freeSackSlots() const { return freeSlots(ItemContainer::sack); }
    int32_t freeBeltSlots() const { return freeSlots(ItemContainer::belt); }
    int32_t freePouchSlots() const { return freeSlots(ItemContainer::pouch); }
    int32_t freeSlots(ItemContainer container) const;

    // Global slot 0..88; null outside.
    ContainerItem* slot(int32_t global);
    const ContainerItem* slot(int32_t global) const;
    // Slot `index` of a container; null outside it.
    ContainerItem* slotOf(ItemContainer container, int32_t index);
    // The global number of a slot of this manager; -1 for any other widget.
    int32_t globalIndexOf(const GwWidget* widget) const;

    // A window adds the slot to its holder. A slot another holder has is
    // taken from that holder first.
    ContainerItem* lendSlot(int32_t global, GwComposite* holder);
    // The slot leaves its holder: a drag from it ends, it is deselected.
    void takeBackSlot(int32_t global);
    // A window goes away: drags from what it shows end, a drop target in it
    // is forgotten, and the slots it holds come back. Every window calls it
    // before it is deleted.
    void windowClosing(GwShell* shell);

    // Steps the animations of the slots on screen; a new frame is drawn, or
    // taken into the carried picture when the slot is being dragged.
    void tickItemAnimations(uint32_t now);

    // The open windows (made by their own parts).
    OpenWindow<SackDialog> sackDialog;
    OpenWindow<PouchDialog> pouchDialog;
    OpenWindow<BeltDialog> beltDialog;
    OpenWindow<LockerDialog> lockerDialog;
    OpenWindow<BrewDialog> brewDialog;
    OpenWindow<InventoryDialog> inventoryDialog;
    OpenWindow<ViewPlayerDialog> viewPlayerDialog;
    OpenWindow<CorpseDialog> corpseDialog;
    OpenWindow<ShopDialog> shopDialog;
    OpenWindow<BankQuesterShell> bankDialog;
    OpenWindow<TrainingDialog> trainingDialog;
    OpenWindow<GroundDialog> groundDialog;
    OpenWindow<CounterDialog> counterDialog;
    InventoryWindowRefreshes refreshes;

private:
    std::array<SackItem, 30> sack;
    std::array<BeltItem, 5> belt;
    std::array<PouchItem, 5> pouch;
    std::array<LockerItem, 20> locker;
    std::array<BrewItem, 10> brewery;
    std::array<InventoryItem, 19> inventory;
    std::array<ContainerItem*, kSlots> slots{};

    int32_t coinAmount_ = 0;
    int32_t secondAmount_ = 0;
    int32_t counterCoins_ = 0;
    int32_t groundCoins_ = 0;
    int32_t corpseCount_ = 0;
    uint8_t lockerReceived_ = 0;
    int32_t brewReady_ = 0;
};

// The running game's manager (the application object's); null outside its
// lifetime. A manager made on its own is not the running one.
InventoryManager* runningInventory();
void setRunningInventory(InventoryManager* manager);
