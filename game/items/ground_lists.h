#pragma once
// The items lying around the player ("Ground") and on a merchant's counter
// ("Counter"). The server describes both as piles: one heading row per pile
// and, for the pile asked for last, one row per kind of item in it. The rows
// live in two catalogues for the whole process, filled by the list letters;
// the windows only show them.
//
// Dragging an item row picks its units up one at a time into a hand and
// carries them on; dragging a heading asks for the pile's items, and their
// arrival carries every one of them to where the heading was dropped.
#include <array>
#include <cstdint>
#include <vector>

#include "game/core/preferences.h"
#include "game/items/drag_item.h"
#include "toolkit/dialog.h"
#include "toolkit/scroll_area.h"

class GwRowColumn;
class InventoryManager;
class ItemCatalog;
class TPixmapWidget;

constexpr uint16_t kCoinsItem = 0x7832;
constexpr uint16_t kCorpseHeading = 0x783D;
// A heading shown without a number.
constexpr uint16_t kUncountedHeading = 0x7914;
// No pile's items are listed.
constexpr uint8_t kNoPile = 0xFF;
constexpr int32_t kCatalogRows = 255;

// One row of a list: the picture at the list's item size and a number.
class CatalogRow : public DragItem {
public:
    CatalogRow();
    void Draw(GwRect area) override;
    // Square rows of the side an item-size byte gives (64, 48, 32).
    void setItemSize(uint8_t preference);
    // Draws the row again where it is shown.
    void redraw();

    // Set once by the catalogue that holds the row.
    ItemCatalog* catalog = nullptr;
    uint8_t count = 0;

protected:
    // The number written over the picture; false for none.
    virtual bool shownNumber(int32_t& value) const;
};

// A pile heading: dropping it asks for the pile, and the drop waits for it.
class Category : public CatalogRow {
public:
    void set(uint8_t pile, uint16_t code, uint8_t units);
    int32_t HandleEvent(GwEvent* event) override;

    uint8_t pileIndex = 0;

protected:
    bool shownNumber(int32_t& value) const override;
};

// One kind of item of the listed pile.
class Item : public CatalogRow {
public:
    void set(uint16_t code, uint8_t units);
    int32_t HandleEvent(GwEvent* event) override;
    // Carries the row's units to where the drop landed: one, or all of them.
    void dropOnTarget(const ItemDrop& drop, bool allUnits);
};

class ItemCatalog {
public:
    explicit ItemCatalog(bool counter);
    ItemCatalog(const ItemCatalog&) = delete;
    ItemCatalog& operator=(const ItemCatalog&) = delete;

    void clearCategories() { categoryCount = 0; }
    void clearItems() { itemCount = 0; }
    // The next row; with every row filled "\rexceeded slots" goes to the
    // text window and nothing is added.
    void addCategory(uint8_t pileIndex, uint16_t code, uint8_t count);
    void addItem(uint16_t code, uint8_t count);
    // A drag from any row of the catalogue ends without a drop.
    void cancelDrags();
    // True for a row of this catalogue.
    bool holds(const GwWidget* widget) const;
    // 'c' for the counter, 'g' for the ground.
    char listLetter() const { return counter ? 'c' : 'g'; }

    const bool counter;
    std::array<Category, kCatalogRows> categories;
    std::array<Item, kCatalogRows> items;
    int32_t categoryCount = 0;
    int32_t itemCount = 0;
    uint8_t currentPile = kNoPile;
    // Whether the item rows are the contents of a pile of the heading list
    // now held: a heading list makes them stale, a pile's list current.
    bool itemsFollowHeadings = false;
};

// Built on first use and kept to the end of the process.
ItemCatalog& groundCatalog();
ItemCatalog& counterCatalog();
// The catalogue of a list byte: 1 the ground, anything else the counter.
ItemCatalog& catalogOfList(uint8_t list);

// A list of rows showing a fixed number at a time with a bar beside them.
// It only places the rows; the catalogue owns them.
class ListRowBox : public GwScrollArea {
public:
    ListRowBox(int32_t visibleRows, int32_t edge);
    // The rows leave the box before its children are deleted.
    ~ListRowBox() override;

    void Draw(GwRect area) override;
    void Layout() override;
    void ScrollUp() override;
    void ScrollDown() override;
    void ScrollTo(int16_t x, int16_t y) override;

    void addRow(CatalogRow* row);
    void removeAllRows();
    // Layout, then drawn when shown.
    void refresh();

    std::vector<CatalogRow*> rows;
    GwBulletinBoard* content = nullptr;
    int32_t visibleRows;
    int32_t edge;

private:
    void placeFrom(int32_t first);
    int32_t first = 0;
};

// What the ground and counter windows share.
class ItemListDialog : public GwDialog {
public:
    ItemListDialog(InventoryManager& manager, ItemCatalog& catalog, const char* title);
    ~ItemListDialog() override;

    // Rebuilds the window for an item size (0 Normal, 1 Small, 2 Tiny, any
    // other byte Normal) at the place it has.
    void setItemSize(uint8_t size);
    // Both boxes emptied, the heading rows listed again, both redrawn.
    void refreshCategories();
    // The item rows listed again and redrawn.
    void refreshItems();
    // The close box: closes now, frees at the pass end.
    void close();
    // Writes the place back, unregisters, pops down; drags from its rows
    // end and drop targets in it are forgotten.
    void closeNow();
    bool isClosed() const { return closed; }

    InventoryManager& manager;
    ItemCatalog& catalog;
    ListRowBox* categoriesBox = nullptr;
    ListRowBox* itemsBox = nullptr;
    GwRowColumn* layout = nullptr;

protected:
    // The ground's picture column goes between rebuilds; the counter has none.
    virtual void removeExtras() {}
    virtual void addExtras() {}
    // Clears the manager's pointer to the window.
    virtual void forget() {}
    // Called by the derived constructors: the window is built and shown.
    void open(int16_t x, int16_t y);

    void removeAllBoxRows();

private:
    void build(uint8_t size, PreferencesPoint at);
    void fill();
    bool closed = false;
};

class GroundDialog : public ItemListDialog {
public:
    GroundDialog(InventoryManager& manager, int16_t x, int16_t y);
    ~GroundDialog() override;

    // The first heading row and the first item row of coins (or corpse
    // headings) drawn again.
    void refreshCoinRows();
    void refreshCorpseRows();
    // 's', 'p' or 'b' for the sack, pouch and belt pictures; 0 otherwise.
    char pictureLetter(const GwWidget* widget) const;

    TPixmapWidget* sackPicture = nullptr;
    TPixmapWidget* pouchPicture = nullptr;
    TPixmapWidget* beltPicture = nullptr;
    GwRowColumn* pictureColumn = nullptr;

protected:
    void removeExtras() override;
    void addExtras() override;
    void forget() override;

private:
    void refreshRowsOf(uint16_t code);
};

class CounterDialog : public ItemListDialog {
public:
    CounterDialog(InventoryManager& manager, int16_t x, int16_t y);
    ~CounterDialog() override;

protected:
    void forget() override;
};

// Open the window at its saved place with the saved item size unless it is open.
void openGroundDialog(InventoryManager& manager);
void openCounterDialog(InventoryManager& manager);
// Closes an open window (the player moved, or the inventory cycle ended).
void closeGroundDialog(InventoryManager& manager);
void closeCounterDialog(InventoryManager& manager);
// The open window of a list byte; null when closed.
ItemListDialog* listDialogOf(InventoryManager& manager, uint8_t list);
