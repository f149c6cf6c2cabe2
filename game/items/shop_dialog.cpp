/*
 * Lets the player buy from a merchant by dragging stock entries out of a window. The stock is a
 * table of widgets that outlives the windows: a window borrows the first 13 as children of its
 * board and gives them back when it closes. A finished drag passes from ShopItem::HandleEvent
 * through dropped to purchase, which sends text commands to the server. g_Shop names the open
 * window for code that holds no pointer to it. The stock must exist before a window is built, and
 * an open window must close before the stock is freed.
 */
#include "game/items/shop_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "game/core/link_gate.h"
#include "game/core/icon_cache.h"
#include "game/core/server_sends.h"
#include "game/items/amount_prompt.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/playarea/creature_table.h"
#include "graphics/clipping.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "toolkit/button.h"
#include "toolkit/event.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/helpers.h"
#include "toolkit/offscreen.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace {

std::unique_ptr<ShopStock> g_ShopStock;
// Set by the window's constructor and cleared in detachStock, so it is already null while a closed
// window waits to be deleted.
ShopDialog* g_Shop = nullptr;

ShopLinks& links() {
    static ShopLinks value;
    return value;
}

GwResourceFile* shopArchive() { return g_Toolkit.gameResources; }

// Gives -1 when the archive is absent or not open; the window's constructor passes that on to its
// pictures unchecked.
int32_t shopSection() {
    GwResourceFile* archive = shopArchive();
    return archive && archive->IsOpen() ? archive->FindSection("SHOP") : -1;
}

GwFont* priceFont() { return links().priceFont ? links().priceFont : systemFont(); }

int32_t selectedMerchant() {
    if (links().selectedMerchant) return links().selectedMerchant();
    const creatureTable* table = creatureList();
    return table ? table->findSelectedCreature() : -1;
}

uint16_t merchantPicture() {
    if (links().merchantPicture) return links().merchantPicture();
    const creatureTable* table = creatureList();
    return table ? table->advisorPictures[0] : 0;
}


// The purchase box. False when it could not run or was not answered.
bool askWithPrompt(std::string* typed, bool* maximum) {
    AmountBox box;
    box.title = "Purchase";
    box.label = "How many do wish to purchase?";
    box.preset = "1";
    box.secondButton = "Maximum";
    const HowManyEnd end = askAmount(box, typed);
    *maximum = end == HowManyEnd::second;
    return end != HowManyEnd::closed;
}

// The target letter of a drop on the shop's buttons or a container window.
char containerLetter(const ShopDialog* shop, InventoryManager* manager, const GwWidget* item, const GwShell* shell) {
    // A null shell matches nothing here, so a drop outside any window is not taken for a container
    // whose window is closed.
    auto shows = [shell](const auto& window) { return window && shell && shell == window.shell; };
    if ((shop && item == shop->sackButton) || (manager && shows(manager->sackDialog))) return 's';
    if ((shop && item == shop->pouchButton) || (manager && shows(manager->pouchDialog))) return 'p';
    if ((shop && item == shop->beltButton) || (manager && shows(manager->beltDialog))) return 'b';
    return 0;
}

}  // namespace

ShopLinks& shopLinks() { return links(); }
void resetShopLinks() { links() = ShopLinks(); }
ShopDialog* openShop() { return g_Shop; }

// With 100 coins, a price of 30 and 10 free slots, a typed 5 gives min(5, 100 / 30 = 3) = 3, and
// the slots leave it at 3. "Maximum" starts from 1000 and ends at the same 3.
uint32_t purchaseAmount(int32_t typed, bool maximum, int32_t coins, int32_t price, int32_t freeSlots) {
    if (typed == 0) return 0;
    if (!maximum && typed < 1) return 0;
    uint32_t amount = maximum ? 1000u : uint32_t(typed);
    // A price of 0 costs nothing: the coins set no limit.
    if (price != 0) amount = std::min(amount, uint32_t(coins) / uint32_t(price));
    // A negative slot count is raised to 0 before the cast; as unsigned it would turn into a huge
    // limit.
    return std::min(amount, uint32_t(std::max(freeSlots, 0)));
}

// --- The stock -----------------------------------------------------------------

ShopItem::ShopItem() : DragItem(kWidth, kHeight) { pictureRect = GwRect(0, 0, kPictureSide - 1, kPictureSide - 1); }

// Slot numbers are set once here and survive clear(), because purchase and the describe command
// send them to the server as the entry's index.
ShopStock::ShopStock() : table(std::make_unique<ShopItem[]>(kEntries)) {
    for (int32_t i = 0; i < kEntries; ++i) table[size_t(i)].slotNumber = i;
    clear();
}

// Empties the whole table and not just the first count entries: the window draws its 13 slots
// without looking at count, so leftovers from a longer list would still show.
void ShopStock::clear() {
    count = 0;
    for (int32_t i = 0; i < kEntries; ++i) table[size_t(i)].setItem(kNoItem, 0);
}

bool ShopStock::add(uint16_t itemCode, uint32_t value) {
    if (count >= kEntries) return false;
    // Arrives unsigned; a debt-like price is kept as the signed value it encodes.
    table[count].setItem(itemCode, int32_t(value));
    ++count;
    return true;
}

ShopStock* shopStock() { return g_ShopStock.get(); }

void createShopStock() {
    if (!g_ShopStock) g_ShopStock = std::make_unique<ShopStock>();
}

// close() takes the entries off the board at once, though the window itself may be deleted later.
// That late deletion finds closed set and does not touch the stock, so the table can go right
// away.
void destroyShopStock() {
    if (g_Shop) g_Shop->close();
    g_ShopStock.reset();
}

void ShopItem::backdrop(const GwRect& area) {
    // The board's own backdrop: a plain qualified call draws only the picture.
    if (parent) parent->GwWidget::Draw(area);
}

// pictureRect is the 42 by 42 picture set at construction, so the price below it stays on screen.
void ShopItem::eraseBackground() {
    const PortScope scope(this);
    backdrop(pictureRect);
}

// Selects no port of its own and draws into the current one, which the caller must have set. An
// empty entry shows the empty-slot picture and no price.
void ShopItem::Draw(GwRect) {
    const ShopDialog* shop = g_Shop;
    backdrop(rect);
    if (itemCode == kNoItem) {
        if (shop && shop->emptySlot) shop->emptySlot->Draw(rect.left, rect.top);
        return;
    }
    if (GrafPort* port = g_Graphics.currentPort) {
        const Rect saved = port->clipRect;
        // Keeps the icon inside the 42 by 42 picture, clear of the price that starts 49 pixels
        // down. The old clip is put back afterwards, since the port is shared with the other
        // widgets of the board.
        GwPort::ClipRect(port, GwRect(rect.left, rect.top, rect.left + kPictureSide - 1, rect.top + kPictureSide - 1));
        if (IconCache* cache = iconCache()) cache->drawIcon48(itemCode, rect.left, rect.top, itemPictureSet());
        gwgxClipRect(&saved);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(price));
    const GwFontText shown(text, priceFont());
    const GwRect box(rect.left, rect.top + 49, rect.left + 41, rect.top + 57);
    shown.DrawInRectPlain(box, 2, NearestColor(0x000000), box);
}

int32_t ShopItem::HandleEvent(GwEvent* event) {
    // The press and the drop look at the picture only, not the price under it.
    const int16_t bottom = rect.bottom;
    // With rect.top at 52 the bottom is 93 while the drag code runs. The full height returns
    // before dropped(), because the amount prompt may run the event loop and the slot can then be
    // redrawn.
    rect.bottom = int16_t(rect.top + kPictureSide - 1);
    ItemDrop drop;
    const int32_t result = handleDrag(event, drop);
    rect.bottom = bottom;
    if (result == kDragDropped) {
        SendAction oneDrop;
        dropped(drop);
    }
    return result;
}

// A drop back on the entry itself counts as a click, and only when registerItemClick accepts it is
// the description requested. Other drops are purchases: container targets are tried first, then
// the hands, and an unknown target buys nothing.
void ShopItem::dropped(const ItemDrop& drop) {
    if (drop.item == this) {
        if (!registerItemClick(this, toolkitMilliseconds(), platform::GetDoubleClickTime())) return;
        char text[64];
        std::snprintf(text, sizeof text, "*DESCRIBE SALE %d %d", int(selectedMerchant()), int(slotNumber));
        sendCommand(itemGame(), text);
        return;
    }
    // Bought units arrive in a hand even when they are meant for a container, so nothing can be
    // bought with both hands full.
    if (handsFull()) return;
    char letter = containerLetter(g_Shop, itemManager(), drop.item, drop.shell);
    if (!letter) {
        if (isLeftHand(drop.item))
            letter = 'L';
        else if (isRightHand(drop.item))
            letter = 'R';
        else
            return;
    }
    purchase(letter, slotNumber);
}

// A unit lands in the right hand if that is empty, otherwise in the left, and is then passed on. A
// hand destination buys one unit without asking. Three units for the sack with an empty right hand
// give three rounds of "*buy" followed by a move from 'R' to 's'.
void ShopItem::purchase(char destination, int32_t slot) {
    const char receiving = rightHandItem() == kNoItem ? 'R' : 'L';
    const bool hand = destination == 'L' || destination == 'R';
    uint32_t amount = 1;
    if (!hand) {
        const ShopDialog* shop = g_Shop;
        // Remembered across the prompt, so that an entry which meanwhile holds another item is not
        // bought by mistake.
        const uint16_t code = itemCode;
        std::string typed;
        bool maximum = false;
        const bool answered = links().askAmount ? links().askAmount(&typed, &maximum) : askWithPrompt(&typed, &maximum);
        if (!answered) return;
        // The prompt ran the loop: the shop may have closed or its stock changed.
        if (!shop || g_Shop != shop || shop->closed || itemCode != code) return;
        InventoryManager* manager = itemManager();
        if (!manager) return;
        // Stays 0 for a letter that is none of the three containers, which makes the amount 0 and
        // ends the purchase.
        int32_t freeSlots = 0;
        if (destination == 's')
            freeSlots = manager->freeSackSlots();
        else if (destination == 'p')
            freeSlots = manager->freePouchSlots();
        else if (destination == 'b')
            freeSlots = manager->freeBeltSlots();
        amount = purchaseAmount(typedAmount(typed), maximum, manager->coinAmount(), price, freeSlots);
        if (amount < 1) return;
    }
    // Read once, after the prompt, so the units of one purchase all name the same merchant.
    const int32_t merchant = selectedMerchant();
    char buy[64];
    std::snprintf(buy, sizeof buy, "*buy %d %d", int(merchant), int(slot));
    for (uint32_t unit = 0; unit < amount; ++unit) {
        sendCommand(itemGame(), buy);
        if (hand) {
            // Wanted in the left hand while the right is empty, the unit arrives in the right and
            // the swap brings it over. If it arrived where it was wanted, no swap is sent.
            if (destination != receiving) sendCommand(itemGame(), "*swap");
        } else {
            buildMoveCommand(receiving, destination, kNoCount);
        }
    }
}

// --- The window ----------------------------------------------------------------

coinDisplay::coinDisplay(ShopDialog* shop) : GwWidget(44, 48), owner(shop) {}

// Reads the amount from the manager at each draw, so refreshCoins only has to redraw. The number
// is 0 without an owner.
void coinDisplay::Draw(GwRect) {
    if (owner && owner->coinPicture) owner->coinPicture->Draw(rect.left, rect.top);
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(owner ? owner->manager.coinAmount() : 0));
    const GwFontText shown(text, priceFont());
    const GwRect box(rect.left + 5, rect.top + 21, rect.left + 38, rect.top + 42);
    shown.DrawInRectPlain(box, 2, NearestColor(0x000000), box);
}

// Registers the window before its widgets exist; refreshCoins copes with that by checking coins
// for null. The callback holds a bare this, so detachStock has to clear it before the window goes.
ShopDialog::ShopDialog(InventoryManager& inventory, ShopStock& items) : manager(inventory), stock(items) {
    GwResourceFile* archive = shopArchive();
    const int32_t section = shopSection();
    shell = new GwPlainShell();
    g_Shop = this;
    manager.shopDialog.open(this, shell);
    manager.refreshes.shopCoins = [this] { refreshCoins(); };

    board = new GwBulletinBoard(408, 408, 0);
    board->SetBackground(new PixMapSmall(nullptr, section, kBackdrop, 125));
    emptySlot = std::make_unique<PixMapWithMask>(archive, section, kEmptySlot);
    coinPicture = std::make_unique<PixMap>(archive, section, kCoinPicture);

    merchant = new TPixmapWithMaskWidget(archive, section, merchantPicture());
    merchant->MoveTo(79, 120);

    auto* closeButton = new GwDrawnButton(archive, section, kCloseButton,
                                          new GwObCallBack<ShopDialog>(&ShopDialog::closeClicked, this));
    closeButton->MoveTo(325, 354);

    coins = new coinDisplay(this);
    coins->MoveTo(38, 354);
    coins->SetToolTip(archive, kCoinTip);

    // The three container buttons have no click callback: they serve as drop targets, which
    // containerLetter recognises by their pointers.
    sackButton = new GwDrawnButton(archive, section, kSackButton, nullptr);
    sackButton->MoveTo(113, 354);
    sackButton->SetToolTip(archive, kSackTip);
    pouchButton = new GwDrawnButton(archive, section, kPouchButton, nullptr);
    pouchButton->MoveTo(183, 354);
    pouchButton->SetToolTip(archive, kPouchTip);
    beltButton = new GwDrawnButton(archive, section, kBeltButton, nullptr);
    beltButton->MoveTo(253, 354);
    beltButton->SetToolTip(archive, kBeltTip);

    board->AddChild(closeButton);
    board->AddChild(sackButton);
    board->AddChild(pouchButton);
    board->AddChild(beltButton);
    board->AddChild(coins);
    for (int32_t i = 0; i < ShopStock::kShown; ++i) {
        ShopItem& item = stock.table[size_t(i)];
        item.MoveTo(kSlotPlaces[size_t(i)].x, kSlotPlaces[size_t(i)].y);
        // Entries keep their tooltip from one window to the next, so only the first window sets
        // it.
        if (!item.toolTip) item.SetToolTip(archive, kSlotTip);
        board->AddChild(&item);
    }
    board->AddChild(merchant);
    shell->AddChild(board);

    const GwPoint corner = links().mapViewCorner ? links().mapViewCorner() : GwPoint{0, 0};
    shell->Popup(corner.x, corner.y);
}

// Serves both ways out: after close() only the shell is left to delete, while a direct delete must
// first detach the stock, or the board would go with the entries still on it.
ShopDialog::~ShopDialog() {
    if (!closed) {
        closed = true;
        detachStock();
    }
    delete shell;
    shell = nullptr;
}

// Unregisters the shop and gives its stock items back.
void ShopDialog::detachStock() {
    if (g_Shop == this) g_Shop = nullptr;
    // The manager's entry and coin callback are cleared only while they still belong to this
    // window.
    if (manager.shopDialog.window == this) {
        manager.shopDialog.close();
        manager.refreshes.shopCoins = nullptr;
    }
    manager.windowClosing(shell);
    for (int32_t i = 0; i < ShopStock::kShown; ++i) {
        ShopItem& item = stock.table[size_t(i)];
        // Ends a running drag while the entry still has its board, which its backdrop is drawn
        // from. The parent and shell pointers are cleared next because the entry outlives both.
        item.cancelDrag();
        if (item.parent == board) board->RemoveChild(&item);
        item.parent = nullptr;
        item.SetShell(nullptr);
    }
}

// Deletion is put off because the call may come from the close button, a child of the shell being
// deleted. Setting closed first makes a second call harmless and keeps the destructor from
// detaching again.
void ShopDialog::close() {
    if (closed) return;
    closed = true;
    detachStock();
    if (shell) shell->Popdown();
    deleteAfterOutermostPass([this] { delete this; });
}

void ShopDialog::refreshCoins() {
    if (closed || !coins || !coins->IsShowing()) return;
    DrawShown(*coins, coins->rect);
}

void ShopDialog::refreshStock() {
    if (closed || !shell || !shell->IsShown()) return;
    const OverlayGuard guard(board);
    // ShopItem::Draw relies on the current port, so the board's is selected for the whole loop.
    const PortScope scope(board);
    for (int32_t i = 0; i < ShopStock::kShown; ++i) {
        ShopItem& item = stock.table[size_t(i)];
        // Drawing the entry being dragged would put its picture back into the slot in mid-drag.
        if (&item == g_DragState.dragSource) continue;
        item.Draw(item.rect);
    }
}
