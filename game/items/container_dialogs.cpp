/*
 * Builds, resizes and closes the windows that show the sack, belt, pouch, locker and brewery. The
 * item slots belong to the InventoryManager, which lends them to a window's grid, so a resize
 * takes them back, sizes them and lends them again before the window reopens in its old place.
 * Each opener builds a dialog and then registers it in the manager's handle, through which the
 * refresh and size hooks find it. Every dialog's closeNow does the teardown once, guarded by
 * closed, while close also frees the object later. Places, sizes and open flags live in
 * g_Preferences.record.
 */
#include "game/items/container_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/core/link_gate.h"
#include "game/core/game_state.h"
#include "game/core/server_sends.h"
#include "game/items/bank_dialog.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/ground_lists.h"
#include "game/items/inventory_dialog.h"
#include "game/items/item_size_hooks.h"
#include "game/items/shop_dialog.h"
#include "game/items/trade_commands.h"
#include "game/items/view_player_dialog.h"
#include "graphics/ports.h"
#include "toolkit/gw_port.h"
#include "toolkit/button.h"
#include "toolkit/callbacks.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/label_buttons.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"
#include "toolkit/window_decorations.h"

namespace {

// The codes given to the two amount items; SackAmountItem::Draw tells by them which of the
// manager's numbers to show.
constexpr uint16_t kCoinsCode = 0x7832;
constexpr uint16_t kSecondAmountCode = 0x7913;
constexpr const char* kMarbleFile = "nmarble2.pcx";
// The sack's row button in "BTNS" of the game's main archive (pressed: 4).
constexpr uint16_t kRowButtonPicture = 3;
// The brew command: '*' and "BREW" with the high bit set, without a line end.
constexpr uint8_t kBrewBytes[] = {'*', 0xC2, 0xD2, 0xC5, 0xD7};



// Rows of slots, left to right, without room between them.
GwRowColumn* slotGrid(int32_t lines, uint16_t margin) {
    auto* grid = new GwRowColumn();
    grid->SetOrientation(1);
    grid->SetPacking(1);
    grid->SetLineCount(lines);
    grid->SetSpacing(0);
    grid->spacingH = grid->spacingV = uint8_t(margin);
    return grid;
}

// What SetBackgroundPCX returns is left to the caller, so it is deleted here instead of being
// dropped.
void setMarble(GwWidget* widget) { delete widget->SetBackgroundPCX(kMarbleFile); }

void lendContainer(InventoryManager& manager, ItemContainer container, GwComposite* holder) {
    // A container's slots are a run in the manager's single numbering, so slot i of the container
    // is range.first + i there. The holder only borrows them.
    const SlotRange range = slotRangeOf(container);
    for (int32_t i = 0; i < range.count; ++i) manager.lendSlot(range.first + i, holder);
}

// Takes the container's slots out of the window and sizes them (a size byte
// the game does not know leaves them as they are).
void takeBackSized(InventoryManager& manager, ItemContainer container, uint8_t size) {
    const SlotRange range = slotRangeOf(container);
    for (int32_t i = 0; i < range.count; ++i) {
        // The slot leaves its window before its size changes, so the grid never holds slots of
        // mixed sizes. The caller lends the slots again afterwards.
        manager.takeBackSlot(range.first + i);
        if (ContainerItem* slot = manager.slot(range.first + i)) slot->setItemSize(size);
    }
}

// The sack's amount items share the slots' rows, whose cells take the
// largest child: they take the size the slots have, also when the size byte
// left the slots as they were.
void sizeLikeSackSlots(InventoryManager& manager, ContainerItem& item) {
    const ContainerItem* slot = manager.slotOf(ItemContainer::sack, 0);
    if (!slot) return;
    const GwRect& r = slot->rect;
    const GwRect& p = slot->pictureRect;
    // The item keeps its own corner and takes only the slot's measures, with the picture at the
    // same offset inside. A slot of (40, 10, 76, 46) with its picture at (42, 12, 74, 44) gives an
    // item at (100, 10) the rect (100, 10, 136, 46) and the picture (102, 12, 134, 44).
    const int32_t left = item.rect.left, top = item.rect.top;
    item.rect = GwRect(left, top, left + r.right - r.left, top + r.bottom - r.top);
    item.pictureRect =
        GwRect(left + p.left - r.left, top + p.top - r.top, left + p.right - r.left, top + p.bottom - r.top);
}

// The object is freed once the callback that asked has returned, and no
// prompt of the outer loop still runs.
template <class Object>
void freeAtPassEnd(Object* object) {
    // A close box's callback may still be running inside the window that goes, so deleting at once
    // would pull the object from under it. When the delete comes, the destructor calls closeNow
    // again, which returns at its closed test.
    deleteAfterOutermostPass([object] { delete object; });
}

GwDrawnButton* rowButtonFor(SackDialog* dialog) {
    GwResourceFile* archive = g_Toolkit.gameResources;
    // A missing or closed archive gives section -1, and the button is built all the same, so the
    // sack keeps its row control.
    const int32_t section = archive && archive->IsOpen() ? archive->FindSection("BTNS") : -1;
    return new GwDrawnButton(archive, section, kRowButtonPicture,
                             new GwObCallBack<SackDialog>(&SackDialog::toggleRows, dialog));
}

// What the belt, pouch and locker windows differ in.
const SlotGridDialog::Kind kBelt{"Belt",
                                 ItemContainer::belt,
                                 1,
                                 2,
                                 true,
                                 &LocalPreferences::beltDialog,
                                 &LocalPreferences::beltItemSize,
                                 [](InventoryManager& m) { m.beltDialog.close(); }};
// The preferences entries are pointers to members, which lets the shared SlotGridDialog code read
// and write the record fields of its own window. The lambda clears the matching handle, since each
// window has a handle of its own in the manager.
const SlotGridDialog::Kind kPouch{"Pouch",
                                  ItemContainer::pouch,
                                  1,
                                  2,
                                  true,
                                  &LocalPreferences::pouchDialog,
                                  &LocalPreferences::pouchItemSize,
                                  [](InventoryManager& m) { m.pouchDialog.close(); }};
const SlotGridDialog::Kind kLocker{"Locker",
                                   ItemContainer::locker,
                                   5,
                                   3,
                                   false,
                                   &LocalPreferences::lockerDialog,
                                   &LocalPreferences::lockerItemSize,
                                   [](InventoryManager& m) { m.lockerDialog.close(); }};

// Each hook looks its window up when it is called instead of holding a pointer to it, so a refresh
// that comes after the window has closed finds null and does nothing. Filling the hooks again at
// the next opening just replaces them with equal ones.
void fillRefreshes(InventoryManager& manager) {
    InventoryWindowRefreshes& r = manager.refreshes;
    r.sackCoins = [&manager] {
        if (SackDialog* sack = sackDialogOf(manager)) sack->coinsItem->redraw();
    };
    r.sackSecondAmount = [&manager] {
        if (SackDialog* sack = sackDialogOf(manager)) sack->secondAmountItem->redraw();
    };
    r.brewButton = [&manager](bool ready) {
        if (BrewDialog* brewery = brewDialogOf(manager)) brewery->setBrewEnabled(ready);
    };
}

}  // namespace

// Whatever byte the preferences hold becomes a valid row count: 3 stays 3, and 0, 4 or 200 become
// 6.
int32_t sackRowCount(uint8_t stored) { return stored == 3 ? 3 : 6; }

// --- SackAmountItem --------------------------------------------------------------

SackAmountItem::SackAmountItem(InventoryManager& manager, uint16_t code) : manager(manager) { setItem(code); }

void SackAmountItem::Draw(GwRect area) {
    // The slot is drawn first because the number lies over its lower edge. An item with neither of
    // the two codes ends up as a plain slot.
    ContainerItem::Draw(area);
    int32_t value = 0;
    if (itemCode == kCoinsCode)
        value = manager.coinAmount();
    else if (itemCode == kSecondAmountCode)
        value = manager.secondAmount();
    else
        return;
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 are
    // enough.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", long(value));
    GwFont* font = gameSmallFont();
    // The port is shared with whatever is drawn next, so its font is put back after the number.
    FontHeader* const savedFont = port->font;
    const GwFontText text(digits, font);
    // The text's last row one pixel above the slot's bottom edge.
    text.DrawOpaque(rect.left + 2, rect.bottom - text.Height(), 0, backColor, -1, 0);
    port->font = savedFont;
}

void SackAmountItem::redraw() { redrawShown(); }

// --- RShell ---------------------------------------------------------------------

RShell::~RShell() {
    if (window) Popdown();
}

void RShell::popupFramed(int16_t x, int16_t y, GwCallBack* closeCallback, GwWidget* extraButton) {
    // A window still open comes down first, since the shell holds one window at a time. Layout has
    // to run before the frame is built, because the frame takes its width and height from the
    // shell's rect. The method takes over extraButton: the title bar gets it, or it is deleted
    // when there is no bar.
    if (window) Popdown();
    Layout();
    Realize();
    auto* framed = new GwWindowFrameTitle(this, uint16_t(rect.Width()), uint16_t(rect.Height()), closeCallback);
    framed->SetTitle("Sack");
    if (GwTitleMgr* bar = framed->titleMgr) {
        bar->Attach(extraButton);
        // Attach puts the button right of the title but leaves the close box
        // where it was, under it: the close box moves on past the button.
        const int16_t shift = int16_t(extraButton->rect.Width() + 2);
        // With a button 18 wide that ends at 78, shift is 20: a close box from 60 to 74 moves to
        // 80 to 94, and the bar then ends at 96. Starting from the button's edge keeps the bar
        // wide enough for the button when nothing else stands in it.
        int16_t right = extraButton->rect.right;
        ForEachChild(bar->children, [&](GwWidget* child) {
            if (child == bar->title || child == extraButton) return;
            child->MoveBy(shift, 0);
            right = std::max(right, child->rect.right);
        });
        bar->rect.right = int16_t(right + 2);
    } else {
        delete extraButton;
    }
    // Opening draws the window in its own port; the caller keeps its port.
    const PortScope scope;
    OpenWindow(framed, x, y, 0);
}

// --- SackDialog -----------------------------------------------------------------

SackDialog::SackDialog(InventoryManager& manager, int16_t x, int16_t y) : manager(manager) {
    // A reference, so the cleaned row count goes back into the preferences as well as into the
    // grid.
    uint8_t& rows = g_Preferences.record.sackState;
    rows = uint8_t(sackRowCount(rows));
    grid = slotGrid(rows, 3);
    // Both amount items must exist before sizeItems, which sizes them and puts them into the grid.
    coinsItem = new SackAmountItem(manager, kCoinsCode);
    secondAmountItem = new SackAmountItem(manager, kSecondAmountCode);
    // Sized before the window opens: a saved place is kept on the screen
    // for the window the player will see, not for one of normal slots.
    sizeItems(g_Preferences.record.sackItemSize);
    setMarble(grid);
    shell = new RShell();
    shell->keepWithinScreen = 1;
    shell->AddChild(grid);
    popupAt(x, y);
}

SackDialog::~SackDialog() {
    // closeNow still works on the shell, reading its place and popping it down, so it has to run
    // before the delete. After an earlier close it does nothing.
    closeNow();
    delete shell;
}

void SackDialog::popupAt(int16_t x, int16_t y) {
    // The button lives in the title bar and goes with the window, so each opening needs a new one;
    // that is why rowButton is set to null after each Popdown.
    rowButton = rowButtonFor(this);
    shell->popupFramed(x, y, new GwObCallBack<SackDialog>(&SackDialog::close, this), rowButton);
}

void SackDialog::setItemSize(uint8_t size) {
    if (closed) return;
    // The frame gets its size when it is built, so a new item size needs a new window. The place
    // is read while the old window still exists, and a picture being dragged from it is forgotten
    // before Popdown takes the window away.
    const PreferencesPoint at = windowPlace(shell);
    forgetDragWindow(shell);
    shell->Popdown();
    rowButton = nullptr;
    sizeItems(size);
    shell->Layout();
    popupAt(at.x, at.y);
}

void SackDialog::sizeItems(uint8_t size) {
    // The amount items come out first and go back in last, so that they follow the slots again
    // after those are lent anew. On the constructor's call they are not yet in the grid, which
    // RemoveChild has to accept.
    grid->RemoveChild(coinsItem);
    grid->RemoveChild(secondAmountItem);
    takeBackSized(manager, ItemContainer::sack, size);
    for (SackAmountItem* amount : {coinsItem, secondAmountItem}) {
        amount->setItemSize(size);
        // This copies the first sack slot, so it must come after takeBackSized has given the slots
        // their new size.
        sizeLikeSackSlots(manager, *amount);
    }
    lendContainer(manager, ItemContainer::sack, grid);
    grid->AddChild(coinsItem);
    grid->AddChild(secondAmountItem);
}

void SackDialog::toggleRows() {
    if (closed) return;
    const PreferencesPoint at = windowPlace(shell);
    forgetDragWindow(shell);
    shell->Popdown();
    rowButton = nullptr;
    // Six rows become 3 and anything else becomes 6. The choice goes into the preferences at once,
    // so the next sack opens with the same rows even if this window is not closed in the usual
    // way.
    grid->SetLineCount(grid->lineCount == 6 ? 3 : 6);
    g_Preferences.record.sackState = uint8_t(grid->lineCount);
    shell->Layout();
    popupAt(at.x, at.y);
}

void SackDialog::closeNow() {
    if (closed) return;
    // Set before the teardown, so a call that comes back in from one of the steps below returns at
    // once. The place is saved only while a window exists, since without one there is none to
    // read.
    closed = true;
    if (shell->window) g_Preferences.record.sackDialog = windowPlace(shell);
    // Only its own registration is cleared; a dialog that was never registered leaves the handle
    // to whichever one holds it.
    if (manager.sackDialog.window == this) manager.sackDialog.close();
    // The carried picture comes off before the window it lay over goes.
    forgetDragWindow(shell);
    shell->Popdown();
    rowButton = nullptr;
    manager.windowClosing(shell);
}

void SackDialog::close() {
    if (closed) return;
    closeNow();
    freeAtPassEnd(this);
}

// --- Belt, pouch, locker -----------------------------------------------------------

SlotGridDialog::SlotGridDialog(InventoryManager& manager, const Kind& kind, int16_t x, int16_t y)
    : GwDialog(0, 0, kind.title), manager(manager), kind(kind) {
    grid = slotGrid(kind.lines, kind.margin);
    // Sized before the window opens, which keeps it on the screen at that size.
    sizeSlots(g_Preferences.record.*kind.itemSize);
    if (kind.marble) setMarble(grid);
    shell->keepWithinScreen = 1;
    shell->AddChild(grid);
    shell->PopupTitled(x, y, new GwObCallBack<SlotGridDialog>(&SlotGridDialog::close, this));
}

// The shell comes from the GwDialog base, which is destroyed after this body, so closeNow can
// still use it.
SlotGridDialog::~SlotGridDialog() { closeNow(); }

void SlotGridDialog::setItemSize(uint8_t size) {
    if (closed) return;
    const PreferencesPoint at = windowPlace(shell);
    forgetDragWindow(shell);
    shell->Popdown();
    sizeSlots(size);
    shell->Layout();
    shell->PopupTitled(at.x, at.y, new GwObCallBack<SlotGridDialog>(&SlotGridDialog::close, this));
}

void SlotGridDialog::sizeSlots(uint8_t size) {
    // The slots come back into the same grid in index order, so the layout changes only in size.
    takeBackSized(manager, kind.container, size);
    lendContainer(manager, kind.container, grid);
}

void SlotGridDialog::closeNow() {
    if (closed) return;
    closed = true;
    if (shell->window) g_Preferences.record.*kind.position = windowPlace(shell);
    kind.forget(manager);
    forgetDragWindow(shell);
    shell->Popdown();
    manager.windowClosing(shell);
}

void SlotGridDialog::close() {
    if (closed) return;
    closeNow();
    freeAtPassEnd(this);
}

BeltDialog::BeltDialog(InventoryManager& manager, int16_t x, int16_t y) : SlotGridDialog(manager, kBelt, x, y) {}
BeltDialog::~BeltDialog() = default;
PouchDialog::PouchDialog(InventoryManager& manager, int16_t x, int16_t y) : SlotGridDialog(manager, kPouch, x, y) {}
PouchDialog::~PouchDialog() = default;
LockerDialog::LockerDialog(InventoryManager& manager, int16_t x, int16_t y)
    : SlotGridDialog(manager, kLocker, x, y) {}
LockerDialog::~LockerDialog() = default;

// --- BrewDialog -------------------------------------------------------------------

BrewDialog::BrewDialog(InventoryManager& manager, int16_t x, int16_t y)
    : GwDialog(0, 0, "Brewery"), manager(manager) {
    brewButton = new GwPushButton("Brew", new GwObCallBack<BrewDialog>(&BrewDialog::brew, this));
    closeButton = new GwPushButton("Close", new GwObCallBack<BrewDialog>(&BrewDialog::close, this));
    // "Brew" takes the preferred size of "Close", so the two buttons match whichever stands left.
    GwRect closeSize;
    closeButton->GetPreferredRect(&closeSize);
    brewButton->SetSize(uint16_t(closeSize.Width()), uint16_t(closeSize.Height()));

    auto* buttons = new GwRowColumn();
    buttons->SetOrientation(1);
    buttons->SetPacking(1);
    buttons->SetLineCount(1);
    // Which button stands left changes from one opening to the next.
    brewFirst = (std::rand() & 1) != 0;
    buttons->AddChild(brewFirst ? brewButton : closeButton);
    buttons->AddChild(brewFirst ? closeButton : brewButton);

    grid = slotGrid(5, 3);
    // Unlike the other containers, the brewery has no saved item size here, so its slots are lent
    // as they are.
    lendContainer(manager, ItemContainer::brewery, grid);

    auto* column = new GwRowColumn();
    column->SetOrientation(0);
    column->SetLineCount(1);
    column->AddChild(grid);
    column->AddChild(buttons);
    shell->keepWithinScreen = 1;
    shell->AddChild(column);
    // This sets the button's first state; later changes arrive through the brewButton refresh once
    // the window is registered.
    setBrewEnabled(manager.brewReady() != 0);
    shell->PopupTitled(x, y, new GwObCallBack<BrewDialog>(&BrewDialog::close, this));
}

BrewDialog::~BrewDialog() { closeNow(); }

void BrewDialog::setBrewEnabled(bool enabled) {
    if (!brewButton) return;
    // Changing the sensitivity can redraw the button, so the shell's port is in force for that
    // time only.
    const PortScope scope(shell);
    brewButton->SetSensitive(enabled ? 1 : 0);
}

void BrewDialog::brew() {
    if (closed) return;
    InventoryManager& items = manager;
    // Tested before anything changes: when the link takes no sends, the window stays open and the
    // ready state is kept.
    if (!linkTakesSends(runningGame())) return;
    sendBytes(kBrewBytes);
    // Closing clears the handle, without which openBrewDialog would return early, and saves the
    // place, at which the new window then opens. setBrewReady comes last, when the new window is
    // registered and a refresh can reach it.
    close();
    openBrewDialog(items);
    items.setBrewReady(0);
}

void BrewDialog::closeNow() {
    if (closed) return;
    closed = true;
    if (shell->window) g_Preferences.record.breweryDialog = windowPlace(shell);
    if (manager.brewDialog.window == this) manager.brewDialog.close();
    forgetDragWindow(shell);
    shell->Popdown();
    manager.windowClosing(shell);
}

void BrewDialog::close() {
    if (closed) return;
    closeNow();
    freeAtPassEnd(this);
}

// --- Openers ---------------------------------------------------------------------

SackDialog* sackDialogOf(const InventoryManager& manager) { return manager.sackDialog.window; }
BeltDialog* beltDialogOf(const InventoryManager& manager) { return manager.beltDialog.window; }
PouchDialog* pouchDialogOf(const InventoryManager& manager) { return manager.pouchDialog.window; }
LockerDialog* lockerDialogOf(const InventoryManager& manager) { return manager.lockerDialog.window; }
BrewDialog* brewDialogOf(const InventoryManager& manager) { return manager.brewDialog.window; }

void openSackDialog(InventoryManager& manager) {
    if (manager.sackDialog) return;
    fillRefreshes(manager);
    const PreferencesPoint at = g_Preferences.record.sackDialog;
    // The dialog is registered only once it is fully built, so a refresh during its construction
    // finds no sack and does not touch half-made items.
    auto* dialog = new SackDialog(manager, at.x, at.y);
    manager.sackDialog.open(dialog, dialog->shell);
}

void openPouchDialog(InventoryManager& manager) {
    if (manager.pouchDialog) return;
    const PreferencesPoint at = g_Preferences.record.pouchDialog;
    auto* dialog = new PouchDialog(manager, at.x, at.y);
    manager.pouchDialog.open(dialog, dialog->shell);
}

void openBeltDialog(InventoryManager& manager) {
    if (manager.beltDialog) return;
    const PreferencesPoint at = g_Preferences.record.beltDialog;
    auto* dialog = new BeltDialog(manager, at.x, at.y);
    manager.beltDialog.open(dialog, dialog->shell);
}

void openLockerDialog(InventoryManager& manager) {
    if (manager.lockerDialog) return;
    const PreferencesPoint at = g_Preferences.record.lockerDialog;
    auto* dialog = new LockerDialog(manager, at.x, at.y);
    manager.lockerDialog.open(dialog, dialog->shell);
}

void openBrewDialog(InventoryManager& manager) {
    if (manager.brewDialog) return;
    fillRefreshes(manager);
    const PreferencesPoint at = g_Preferences.record.breweryDialog;
    auto* dialog = new BrewDialog(manager, at.x, at.y);
    manager.brewDialog.open(dialog, dialog->shell);
}

// Each only when it is not open already, in the order they stack.
void reopenContainerDialogs(InventoryManager& manager) {
    // These flags are the ones closeContainerDialogs writes, so the windows open at the last close
    // come back.
    const LocalPreferences& record = g_Preferences.record;
    if (record.inventoryOpen) openInventoryDialog(manager);
    if (record.sackOpen) openSackDialog(manager);
    if (record.pouchOpen) openPouchDialog(manager);
    if (record.groundOpen) openGroundDialog(manager);
    if (record.beltOpen) openBeltDialog(manager);
    if (record.counterOpen) openCounterDialog(manager);
    if (record.lockerOpen) openLockerDialog(manager);
}

// Every item window goes; the flags say which were open, for the next start
// (the brewery is never reopened).
void closeContainerDialogs(InventoryManager& manager) {
    LocalPreferences& record = g_Preferences.record;
    // All the flags are cleared first, and each one is set again only when its window is found
    // open below. The training, shop, bank and player windows have no flag here and are closed
    // without being remembered.
    record.inventoryOpen = record.sackOpen = record.pouchOpen = record.beltOpen = 0;
    record.groundOpen = record.counterOpen = record.lockerOpen = 0;
    closeTrainingDialog(manager);
    if (ShopDialog* shop = openShop()) shop->close();
    closeBankDialog(manager);
    if (ViewPlayerDialog* view = manager.viewPlayerDialog.window) view->closeClicked();
    if (InventoryDialog* inventory = manager.inventoryDialog.window) {
        inventory->close();
        record.inventoryOpen = 1;
    }
    if (SackDialog* sack = sackDialogOf(manager)) {
        // Deleted directly instead of through close, so the object is gone before the next step
        // and not at the end of the pass. The destructor still runs closeNow, which saves the
        // window's place.
        delete sack;
        record.sackOpen = 1;
    }
    if (PouchDialog* pouch = pouchDialogOf(manager)) {
        delete pouch;
        record.pouchOpen = 1;
    }
    if (manager.groundDialog) {
        closeGroundDialog(manager);
        record.groundOpen = 1;
    }
    if (BeltDialog* belt = beltDialogOf(manager)) {
        delete belt;
        record.beltOpen = 1;
    }
    if (manager.counterDialog) {
        closeCounterDialog(manager);
        record.counterOpen = 1;
    }
    if (LockerDialog* locker = lockerDialogOf(manager)) {
        delete locker;
        record.lockerOpen = 1;
    }
    // With no brewery open this deletes null, which does nothing.
    delete brewDialogOf(manager);
}

void installContainerDialogHooks() {
    // Wraps an action into a size hook that asks for the running inventory on each call and does
    // nothing when there is none. apply is captured by value because the returned closure outlives
    // this call. The actions look their window up in the same way, so one installation serves
    // every later opening.
    const auto hook = [](auto apply) {
        return [apply](uint8_t size) {
            if (InventoryManager* manager = runningInventory()) apply(*manager, size);
        };
    };
    g_ItemSizeHooks.sack = hook([](InventoryManager& m, uint8_t size) {
        if (SackDialog* d = sackDialogOf(m)) d->setItemSize(size);
    });
    g_ItemSizeHooks.pouch = hook([](InventoryManager& m, uint8_t size) {
        if (PouchDialog* d = pouchDialogOf(m)) d->setItemSize(size);
    });
    g_ItemSizeHooks.belt = hook([](InventoryManager& m, uint8_t size) {
        if (BeltDialog* d = beltDialogOf(m)) d->setItemSize(size);
    });
    g_ItemSizeHooks.locker = hook([](InventoryManager& m, uint8_t size) {
        if (LockerDialog* d = lockerDialogOf(m)) d->setItemSize(size);
    });
}
