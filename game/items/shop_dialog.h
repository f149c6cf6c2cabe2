#pragma once
// Trade with a merchant: the stock the server lists ('p'), and the shop
// window that shows its first 13 entries with their prices, the coins
// carried and three drop buttons for the sack, the pouch and the belt. An
// entry dragged onto a container or a hand is bought unit by unit; a double
// click asks the server to describe it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/items/drag_item.h"
#include "toolkit/gw_rect.h"

class GwBulletinBoard;
class GwDrawnButton;
class GwFont;
class GwPlainShell;
class InventoryManager;
class PixMap;
class PixMapWithMask;
class ShopDialog;
class TPixmapWithMaskWidget;

// One stock entry; its slot number is its index in the stock.
class ShopItem : public DragItem {
public:
    static constexpr uint16_t kWidth = 42;
    static constexpr uint16_t kHeight = 58;
    static constexpr uint16_t kPictureSide = 42;

    ShopItem();

    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    void eraseBackground() override;

    void setItem(uint16_t code, int32_t newPrice) {
        itemCode = code;
        price = newPrice;
    }
    // Buys into the destination ('s', 'p', 'b', 'L' or 'R').
    void purchase(char destination, int32_t slot);

    int32_t price = 0;
    int32_t slotNumber = 0;

private:
    void dropped(const ItemDrop& drop);
    void backdrop(const GwRect& area);
};

class ShopStock {
public:
    static constexpr int32_t kEntries = 255;
    static constexpr int32_t kShown = 13;

    ShopStock();
    ShopStock(const ShopStock&) = delete;
    ShopStock& operator=(const ShopStock&) = delete;

    // Every entry empty at price 0.
    void clear();
    // False when the stock is full: the record is dropped.
    bool add(uint16_t itemCode, uint32_t value);

    std::unique_ptr<ShopItem[]> table;
    uint16_t count = 0;
};

// The one stock, made at start-up and kept for the whole run; null before.
ShopStock* shopStock();
void createShopStock();
// Closes an open shop first.
void destroyShopStock();

// The coins carried, on the shop window.
class coinDisplay : public GwWidget {
public:
    explicit coinDisplay(ShopDialog* owner);
    void Draw(GwRect area) override;

    ShopDialog* owner;
};

class ShopDialog {
public:
    // Pictures of "SHOP" in the game archive, and tooltip ids.
    static constexpr uint16_t kBackdrop = 1001;
    static constexpr uint16_t kCoinPicture = 3003;
    static constexpr uint16_t kBeltButton = 3005;
    static constexpr uint16_t kPouchButton = 3007;
    static constexpr uint16_t kSackButton = 3009;
    static constexpr uint16_t kCloseButton = 3015;
    static constexpr uint16_t kEmptySlot = 4001;
    static constexpr uint16_t kSlotTip = 1072;
    static constexpr uint16_t kCoinTip = 1073;
    static constexpr uint16_t kSackTip = 1074;
    static constexpr uint16_t kBeltTip = 1075;
    static constexpr uint16_t kPouchTip = 1076;
    // Where stock slots 0 to 12 stand: a full top row, gaps below for the merchant.
    // clang-format off
    static constexpr std::array<GwPoint, ShopStock::kShown> kSlotPlaces{{
        {59, 52}, {122, 52}, {185, 52}, {248, 52}, {311, 52},  // 0 to 4
        {59, 112}, {122, 112}, {248, 112}, {311, 112},         // 5 to 8
        {59, 172}, {311, 172},                                 // 9, 10
        {59, 232}, {311, 232},                                 // 11, 12
    }};
    // clang-format on

    // Builds, registers with the manager and pops up at the map view's corner.
    ShopDialog(InventoryManager& manager, ShopStock& stock);
    ~ShopDialog();
    ShopDialog(const ShopDialog&) = delete;
    ShopDialog& operator=(const ShopDialog&) = delete;

    // Off screen and unregistered at once; the stock entries leave the
    // board; the window is freed after the outermost loop's pass.
    void close();
    void closeClicked() { close(); }
    void refreshCoins();
    // The stock changed: the entries on screen are drawn again.
    void refreshStock();

    GwDrawnButton* sackButton = nullptr;
    GwDrawnButton* pouchButton = nullptr;
    GwDrawnButton* beltButton = nullptr;
    GwPlainShell* shell = nullptr;
    GwBulletinBoard* board = nullptr;
    coinDisplay* coins = nullptr;
    TPixmapWithMaskWidget* merchant = nullptr;
    std::unique_ptr<PixMapWithMask> emptySlot;
    std::unique_ptr<PixMap> coinPicture;
    InventoryManager& manager;
    ShopStock& stock;
    bool closed = false;

private:
    void detachStock();
};

// What the shop reaches outside the items; unset parts fall back on the
// application or on nothing.
struct ShopLinks {
    // The merchant's number for "*buy" and "*DESCRIBE SALE": the selected
    // creature's row, -1 for none. Unset: the creature panel's.
    std::function<int32_t()> selectedMerchant;
    // Its picture in "SHOP" (2001 to 2004). Unset: the creature panel's choice.
    std::function<uint16_t()> merchantPicture;
    // Where the shop opens, in screen coordinates. Unset: the screen's corner.
    std::function<GwPoint()> mapViewCorner;
    // The font of the prices and the coins; null: the system font.
    GwFont* priceFont = nullptr;
    // Asks how many to buy: true with the typed text when "Ok" or "Maximum"
    // ended the prompt (`maximum` tells which); false buys nothing. It may
    // run the event loop. Unset: the game's prompt.
    std::function<bool(std::string* typed, bool* maximum)> askAmount;
};
ShopLinks& shopLinks();
void resetShopLinks();

// The open shop, null for none.
ShopDialog* openShop();

// How many units a container purchase sends: nothing for a typed 0 or,
// after "Ok", for a number below 1; else the number, or 1000 for "Maximum",
// held to what the coins pay for (divided and compared unsigned; a price of
// 0 sets no limit) and to the free slots.
uint32_t purchaseAmount(int32_t typed, bool maximum, int32_t coins, int32_t price, int32_t freeSlots);
