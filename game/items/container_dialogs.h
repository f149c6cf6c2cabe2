#pragma once
// The container windows: sack, belt, pouch, locker and brewery. Each shows
// a grid of slots borrowed from the inventory manager, opens where the
// preferences record says and writes its place back when it closes.
//
// A window closed from its own button unregisters, pops down and gives its
// slots back at once; the object itself goes after the outermost loop's
// pass, since the button's callback is still running.
#include <cstdint>

#include "game/core/preferences.h"
#include "game/items/inventory_manager.h"
#include "toolkit/dialog.h"
#include "toolkit/shell.h"

class GwDrawnButton;
class GwPushButton;
class GwRowColumn;

// The sack's rows: 3, or 6 for any other value.
int32_t sackRowCount(uint8_t stored);

// The sack's coin (0x7832) and 0x7913 items: the count they stand for is
// written over the picture.
class SackAmountItem : public SackItem {
public:
    SackAmountItem(InventoryManager& manager, uint16_t code);
    void Draw(GwRect area) override;
    // Draws again on screen, keeping the caller's port.
    void redraw();

private:
    InventoryManager& manager;
};

// The sack's shell: shown in a framed window with an extra title-bar button.
class RShell : public GwShell {
public:
    ~RShell() override;
    // Owns the close callback and the button from here on.
    void popupFramed(int16_t x, int16_t y, GwCallBack* closeCallback, GwWidget* extraButton);
};

class SackDialog {
public:
    SackDialog(InventoryManager& manager, int16_t x, int16_t y);
    // Closes it when still open, then frees the shell with the grid.
    ~SackDialog();
    SackDialog(const SackDialog&) = delete;
    SackDialog& operator=(const SackDialog&) = delete;

    void setItemSize(uint8_t size);
    // The title-bar button: 6 rows become 3, anything else 6.
    void toggleRows();
    // The close box: closes now, frees at the pass end.
    void close();
    // Writes the place back, unregisters, pops down and gives the slots back.
    void closeNow();

    InventoryManager& manager;
    GwRowColumn* grid = nullptr;
    SackAmountItem* coinsItem = nullptr;
    SackAmountItem* secondAmountItem = nullptr;
    RShell* shell = nullptr;
    // The title-bar button of the window shown now; null while popped down.
    GwDrawnButton* rowButton = nullptr;

private:
    void popupAt(int16_t x, int16_t y);
    // The slots and the amount items at the edge of an item size, in the grid.
    void sizeItems(uint8_t size);
    bool closed = false;
};

// Belt, pouch and locker: a titled shell with one grid of slots.
class SlotGridDialog : public GwDialog {
public:
    struct Kind {
        const char* title;
        ItemContainer container;
        int32_t lines;
        uint16_t margin;
        bool marble;
        PreferencesPoint LocalPreferences::*position;
        uint8_t LocalPreferences::*itemSize;
        // Clears the manager's pointer to the window.
        void (*forget)(InventoryManager&);
    };
    SlotGridDialog(InventoryManager& manager, const Kind& kind, int16_t x, int16_t y);
    ~SlotGridDialog() override;

    void setItemSize(uint8_t size);
    void close();
    void closeNow();

    InventoryManager& manager;
    const Kind& kind;
    GwRowColumn* grid = nullptr;

private:
    // The container's slots at the edge of an item size, in the grid.
    void sizeSlots(uint8_t size);
    bool closed = false;
};

class BeltDialog : public SlotGridDialog {
public:
    BeltDialog(InventoryManager& manager, int16_t x, int16_t y);
    ~BeltDialog() override;
};
class PouchDialog : public SlotGridDialog {
public:
    PouchDialog(InventoryManager& manager, int16_t x, int16_t y);
    ~PouchDialog() override;
};
class LockerDialog : public SlotGridDialog {
public:
    LockerDialog(InventoryManager& manager, int16_t x, int16_t y);
    ~LockerDialog() override;
};

class BrewDialog : public GwDialog {
public:
    BrewDialog(InventoryManager& manager, int16_t x, int16_t y);
    ~BrewDialog() override;

    // "Brew": "*" while online, the four brew bytes always; then the window
    // comes back at the same place with "Brew" insensitive.
    void brew();
    void close();
    void closeNow();
    void setBrewEnabled(bool enabled);

    InventoryManager& manager;
    GwRowColumn* grid = nullptr;
    GwPushButton* brewButton = nullptr;
    GwPushButton* closeButton = nullptr;
    // True when "Brew" was laid out left of "Close".
    bool brewFirst = false;

private:
    bool closed = false;
};

// The openers: each does nothing while its window is open.
void openSackDialog(InventoryManager& manager);
void openPouchDialog(InventoryManager& manager);
void openBeltDialog(InventoryManager& manager);
void openLockerDialog(InventoryManager& manager);
void openBrewDialog(InventoryManager& manager);

// The open windows as their classes; null while closed.
SackDialog* sackDialogOf(const InventoryManager& manager);
BeltDialog* beltDialogOf(const InventoryManager& manager);
PouchDialog* pouchDialogOf(const InventoryManager& manager);
LockerDialog* lockerDialogOf(const InventoryManager& manager);
BrewDialog* brewDialogOf(const InventoryManager& manager);

// Reopens the item windows the record marks as open (inventory, containers,
// ground and counter lists), and at the end closes every item window
// (training, shop, bank and view-player too), marking which were open. The
// brewery is closed but never marked.
void reopenContainerDialogs(InventoryManager& manager);
void closeContainerDialogs(InventoryManager& manager);

// Fills the item-size hooks of the preferences so that an open container
// takes a new size at once. The hooks find the application's manager.
void installContainerDialogHooks();
