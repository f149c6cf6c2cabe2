/*
 * Shows the piles on the ground and the counter as two scrolling lists of draggable rows and turns
 * drops into text commands for the server. Windows only borrow pointers to the catalogues' rows,
 * so rows come off a box before the box is deleted. A heading's drop is parked in g_DragState
 * while its pile is requested; an item's drop goes out at once as pick-up and put-down commands,
 * followed by requests for fresh lists. Windows register with the inventory manager, and drop
 * handling tells destinations apart by comparing shells with the manager's entries.
 */
#include "game/items/ground_lists.h"

#include <algorithm>
#include <cstdio>

#include "game/core/game_state.h"
#include "game/core/link_gate.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/core/server_sends.h"
#include "game/core/text_window.h"
#include "game/items/corpse_dialog.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/playarea/creature_table.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "toolkit/gw_port.h"
#include "toolkit/callbacks.h"
#include "toolkit/event.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_font.h"
#include "toolkit/offscreen.h"
#include "toolkit/resource_file.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace {

// The drop pictures of the ground window in "SHOP" of the game archive.
constexpr uint16_t kSackPicture = 3009;
constexpr uint16_t kPouchPicture = 3007;
constexpr uint16_t kBeltPicture = 3005;
constexpr int32_t kVisibleRows = 6;
constexpr const char* kSackFullText = "Your sack is full.";



// The buffer holds 63 characters and the terminator; snprintf cuts a longer command short, so new
// formats have to fit.
void sendFormatted(const char* format, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    sendCommand(itemGame(), text);
}

void exceededSlots() {
    HalvrenGameState* game = itemGame();
    if (game && game->textWindow) appendText(game->textWindow, "\rexceeded slots", 0, true);
}


// Both null checks matter: a drop with no shell must not match a window entry whose shell is null
// too.
template <class Window>
bool isShellOf(const OpenWindow<Window>& open, const GwShell* shell) {
    return open && shell && open.shell == shell;
}

// Whether a release there puts a list's row anywhere: a hand, the player, a
// creature, an item window or the map. Anything else (the desktop, another
// kind of window, nothing) takes no row, and the drag ends with nothing sent.
bool takesListRow(InventoryManager& manager, const GwWidget* target, const GwShell* shell) {
    if (!target) return false;
    if (isLeftHand(target) || isRightHand(target) || creatureIndexOf(target) >= 0) return true;
    ItemMoveLinks& links = itemMoveLinks();
    const GwWidget* portrait = links.statusPortrait ? links.statusPortrait() : nullptr;
    if (portrait && target == portrait) return true;
    // Hands, creatures and the portrait are recognised by widget and need no shell; the tests from
    // here on compare shells.
    if (!shell) return false;
    const GwShell* playShell = mainPlayShell();
    return shell == playShell || isShellOf(manager.sackDialog, shell) || isShellOf(manager.pouchDialog, shell) ||
           isShellOf(manager.beltDialog, shell) || isShellOf(manager.lockerDialog, shell) ||
           isShellOf(manager.brewDialog, shell) || isShellOf(manager.counterDialog, shell) ||
           isShellOf(manager.groundDialog, shell) || isShellOf(manager.inventoryDialog, shell);
}

}  // namespace

// --- Rows ------------------------------------------------------------------------

CatalogRow::CatalogRow() : DragItem(64, 64) { pictureRect = GwRect(0, 0, 63, 63); }

// Rect edges are inclusive, hence the minus one: side 48 with left at 10 gives right at 57. The
// top left corner stays put; ListRowBox moves the row to its place later.
void CatalogRow::setItemSize(uint8_t preference) {
    const int32_t side = itemSizeSide(preference);
    rect = GwRect(rect.left, rect.top, rect.left + side - 1, rect.top + side - 1);
    pictureRect = rect;
}

bool CatalogRow::shownNumber(int32_t& value) const {
    // A coins row ignores its own count, a single byte, and takes the total from the manager. The
    // window the row stands in decides which total; outside the counter window it is the ground's.
    if (itemCode == kCoinsItem) {
        InventoryManager* manager = itemManager();
        if (!manager) return false;
        const bool onCounter =
            manager->counterDialog && const_cast<CatalogRow*>(this)->GetShell() == manager->counterDialog.shell;
        value = onCounter ? manager->counterCoins() : manager->groundCoins();
        return true;
    }
    value = count;
    return true;
}

// The corpse heading shows the manager's corpse count instead of the pile's byte. Other headings
// fall back to the row rule, so a coins heading shows the coin total as well.
bool Category::shownNumber(int32_t& value) const {
    if (itemCode == kCorpseHeading) {
        InventoryManager* manager = itemManager();
        if (!manager) return false;
        value = manager->corpseCount();
        return true;
    }
    if (itemCode == kUncountedHeading) return false;
    return CatalogRow::shownNumber(value);
}

void CatalogRow::Draw(GwRect) {
    rect.Erase(backColor);
    if (itemCode != kNoItem) {
        if (IconCache* cache = iconCache()) {
            const AnimationPicture shown = shownPicture();
            // The picture size comes from the saved preference, not from rect, so the two agree
            // only when setItemSize was last given that same preference.
            const int32_t side = itemSizeSide(g_Preferences.record.groundItemSize);
            if (side >= 64)
                cache->drawIcon(shown.picture, rect.left, rect.top, shown.set);
            else if (side >= 48)
                cache->drawIcon48(shown.picture, rect.left, rect.top, shown.set);
            else
                cache->drawIconHalf(shown.picture, rect.left, rect.top, shown.set);
        }
    }
    int32_t value = 0;
    GrafPort* port = g_Graphics.currentPort;
    // Without a port or a number the row is left as the bare picture.
    if (!port || !shownNumber(value)) return;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%ld", long(value));
    GwFont* font = gameSmallFont();
    // The port is shared with other drawing, so its font is put back once the digits are written.
    FontHeader* const savedFont = port->font;
    const GwFontText text(digits, font);
    text.DrawOpaque(rect.left, rect.top, 0, backColor, -1, 0);
    port->font = savedFont;
}

// Draw writes its digits to the current port, so a call from outside a normal drawing pass has to
// select this row's port first.
void CatalogRow::redraw() {
    if (!IsShowing()) return;
    const PortScope scope(this);
    Draw(rect);
}

void Category::set(uint8_t pile, uint16_t code, uint8_t units) {
    pileIndex = pile;
    itemCode = code;
    count = units;
}

void Item::set(uint16_t code, uint8_t units) {
    itemCode = code;
    count = units;
}

// Anything but a finished drop is handed back as handleDrag reported it. A drop on a target that
// takes no row, or while the link takes no sends, is consumed without a request.
int32_t Category::HandleEvent(GwEvent* event) {
    ItemDrop drop;
    const int32_t result = handleDrag(event, drop);
    if (result != kDragDropped) return result;
    DragState& s = g_DragState;
    InventoryManager* manager = itemManager();
    if (!manager || !takesListRow(*manager, drop.item, drop.shell) || !linkTakesSends(itemGame())) return kDragConsumed;
    const PortScope scope(this);
    // The server's piles count from one: the heading with pileIndex 0 on the ground sends "*pile g
    // 1".
    const unsigned pile = unsigned(pileIndex) + 1;
    // The whole pile moves with its counts once its items arrive.
    s.headingDrop = HeadingDrop{drop, catalog->listLetter(), uint8_t(pile), true};
    catalog->currentPile = uint8_t(pile);
    sendFormatted("*pile %c %u", catalog->listLetter(), pile);
    // Shift on a corpse heading also starts the corpse dialog, unless one is already there; the
    // pile request has gone out by then.
    if (event->HasShift() && itemCode == kCorpseHeading && !manager->corpseDialog) startCorpseDialog(*manager);
    return kDragConsumed;
}

int32_t Item::HandleEvent(GwEvent* event) {
    ItemDrop drop;
    const int32_t result = handleDrag(event, drop);
    if (result != kDragDropped) return result;
    SendAction oneDrop;
    DragState& s = g_DragState;
    const PortScope scope(this);
    bool doubleClick = false;
    // A release on the row where the drag began is a click. The second click in time asks for a
    // description, worded by which list the row is in.
    if (drop.item == this) {
        doubleClick = registerItemClick(this, toolkitMilliseconds(), platform::GetDoubleClickTime());
        if (doubleClick)
            sendFormatted(catalog->counter ? "*DESCRIBE COUNTER %d" : "*DESCRIBE GROUND %d", int(itemCode));
    }
    // A click comes through here too but moves nothing: dropOnTarget turns away a row released on
    // its own list.
    dropOnTarget(drop, s.dragExtended != 0);
    if (!doubleClick) s.lastClickedItem = this;
    return kDragConsumed;
}

// Works out hand, destination and number of units first, then sends one pick-up and one put-down
// per unit. Two ground units dropped on the belt window with the right hand free send "*itR g 1
// *code" and a move from R to B, twice over, then "*look g" and, if a pile is listed, its "*pile"
// request.
void Item::dropOnTarget(const ItemDrop& drop, bool allUnits) {
    InventoryManager* manager = itemManager();
    if (!manager) return;
    const PortScope scope(this);
    GwWidget* const target = drop.item;
    GwShell* const shell = drop.shell;
    int32_t units = allUnits ? int32_t(count) : 1;
    if (!takesListRow(*manager, target, shell)) return;
    const uint16_t code = itemCode;

    // The sack window takes units straight from the list with one "*GTS" each. It comes before the
    // hands check because no hand is used, so full hands do not stop it.
    if (isShellOf(manager->sackDialog, shell)) {
        for (int32_t k = 0; k < units; ++k) {
            sendFormatted("*GTS %d %d", 1, int(code));
        }
        sendCommand(itemGame(), "*look g");
        return;
    }

    if (handsFull()) return;
    // At least one hand is free here, so an occupied right hand means the left can carry. A drop
    // on a hand itself replaces this choice.
    char hand = rightHandItem() == kNoItem ? 'R' : 'L';
    const bool toLeft = isLeftHand(target);
    const bool toRight = !toLeft && isRightHand(target);
    if (toLeft || toRight) hand = handDroppedOn(toLeft);

    const char list = catalog->listLetter();
    const bool onCounter = isShellOf(manager->counterDialog, shell);
    const bool onGround = isShellOf(manager->groundDialog, shell);
    // A counter row let go over the counter goes nowhere. Likewise a ground row over the ground
    // window counts only on one of the three pictures.
    if (catalog->counter && onCounter) return;
    const char picture = onGround ? manager->groundDialog.window->pictureLetter(target) : 0;
    if (!catalog->counter && onGround && !picture) return;

    if (picture == 's') {
        // Units are capped by the free sack slots, and a refusal is shown when none is left. Coins
        // are the exception: with 0 slots free a coins row shows no refusal and still goes as one
        // unit.
        units = std::min(units, manager->freeSackSlots());
        if (units <= 0 && code != kCoinsItem) refuseItemMove(kSackFullText);
        if (code == kCoinsItem) units = 1;
    }
    const bool toPouch = picture == 'p' || isShellOf(manager->pouchDialog, shell);
    const bool toBelt = picture == 'b' || isShellOf(manager->beltDialog, shell);
    // Pouch and belt cap silently. With no free slot the loop below runs zero times, but the lists
    // are still requested.
    if (toPouch) units = std::min(units, manager->freePouchSlots());
    if (toBelt) units = std::min(units, manager->freeBeltSlots());

    ItemMoveLinks& links = itemMoveLinks();
    GwWidget* const portrait = links.statusPortrait ? links.statusPortrait() : nullptr;
    const bool toSelf = (portrait && target == portrait) || isShellOf(manager->inventoryDialog, shell);
    // The player's own portrait or inventory window takes precedence over a creature match. Slot 0
    // is a valid creature, so -1 stands for none.
    const int32_t creatureSlot = toSelf ? -1 : creatureIndexOf(target);
    const GwShell* const playShell = mainPlayShell();
    bool groundChanged = false;
    // The hand letter is fixed before the loop: each unit is put down before the next is picked
    // up, so one hand serves the whole row. Drops on a hand skip the put-down and leave the unit
    // there.
    for (int32_t k = 0; k < units; ++k) {
        sendFormatted("*it%c %c 1 *%d", hand, list, int(code));
        if (toLeft || toRight) continue;
        if (toSelf) {
            sendFormatted("*UT%c", hand);
            continue;
        }
        if (creatureSlot >= 0) {
            sendFormatted("*SELL%c %d", hand, int(creatureSlot));
            continue;
        }
        if (picture == 's') buildMoveCommand(hand, 'S', kNoCount);
        if (toPouch) buildMoveCommand(hand, 'P', kNoCount);
        if (toBelt) buildMoveCommand(hand, 'B', kNoCount);
        if (isShellOf(manager->lockerDialog, shell)) buildMoveCommand(hand, 'L', kNoCount);
        if (isShellOf(manager->brewDialog, shell)) buildMoveCommand(hand, 'E', kNoCount);
        if (onCounter && !catalog->counter) buildMoveCommand(hand, 'C', kNoCount);
        // Only counter rows reach the put-down on the ground, by way of the ground window or the
        // play area. A ground row dropped on the play area is picked up and stays in the hand.
        if ((onGround && !picture) || (playShell && shell == playShell && catalog->counter)) {
            buildMoveCommand(hand, 'G', kNoCount);
            groundChanged = true;
        }
    }
    // The destination list is requested first, then the source list, then the pile that was open
    // in it. A counter row from pile 2 dropped on the ground ends with "*look g", "*look c" and
    // "*pile c 2".
    if (onCounter)
        sendCommand(itemGame(), "*look c");
    else if (onGround || groundChanged)
        sendCommand(itemGame(), "*look g");
    sendFormatted("*look %c", list);
    if (catalog->currentPile != kNoPile) sendFormatted("*pile %c %u", list, unsigned(catalog->currentPile));
}

// --- Catalogues ------------------------------------------------------------------

ItemCatalog::ItemCatalog(bool counter) : counter(counter) {
    // Rows reach their list letter and counter flag through this pointer, so it is set before a
    // row can take part in a drag.
    for (Category& row : categories) row.catalog = this;
    for (Item& row : items) row.catalog = this;
}

void ItemCatalog::addCategory(uint8_t pileIndex, uint16_t code, uint8_t count) {
    if (categoryCount >= kCatalogRows) {
        exceededSlots();
        return;
    }
    // Rows are reused in place: clearing resets only the count, and the next list overwrites the
    // same objects. Pointers held by a box stay valid, but what they show changes.
    categories[size_t(categoryCount++)].set(pileIndex, code, count);
}

void ItemCatalog::addItem(uint16_t code, uint8_t count) {
    if (itemCount >= kCatalogRows) {
        exceededSlots();
        return;
    }
    items[size_t(itemCount++)].set(code, count);
}

// There is one drag source at a time, so it is enough to ask whether that one belongs here.
void ItemCatalog::cancelDrags() {
    DragItem* source = g_DragState.dragSource;
    if (source && holds(source)) source->cancelDrag();
}

// Compares addresses over all slots, not just the filled ones, so a row being dragged is still
// recognised after a shorter list has replaced the one it came from.
bool ItemCatalog::holds(const GwWidget* widget) const {
    if (!widget) return false;
    for (const Category& row : categories)
        if (widget == &row) return true;
    for (const Item& row : items)
        if (widget == &row) return true;
    return false;
}

ItemCatalog& groundCatalog() {
    // A static pointer rather than a static object, so no destructor runs on the rows at process
    // exit.
    static ItemCatalog* const catalog = new ItemCatalog(false);
    return *catalog;
}

ItemCatalog& counterCatalog() {
    static ItemCatalog* const catalog = new ItemCatalog(true);
    return *catalog;
}

ItemCatalog& catalogOfList(uint8_t list) { return list == 1 ? groundCatalog() : counterCatalog(); }

// --- ListRowBox --------------------------------------------------------------------

ListRowBox::ListRowBox(int32_t visible, int32_t side)
    : GwScrollArea(uint16_t(side), uint16_t(side * visible)), visibleRows(visible), edge(side) {
    borderWidth = 1;
    verticalBar = new GwScrollBar();
    content = new GwBulletinBoard(uint16_t(edge), uint16_t(edge * visibleRows), 0);
    AddChild(verticalBar);
    AddChild(content);
    // Layout uses the border width and both children, so it comes last. Inside the constructor the
    // call runs this class's own version.
    Layout();
}

ListRowBox::~ListRowBox() {
    // The rows are the catalogue's: off the board before the children go.
    content->RemoveAllChildren();
    DeleteChildren();
    verticalBar = nullptr;
    content = nullptr;
}

// A list with fewer rows than fit leaves bare space on the board, so the board is erased before
// the children are drawn.
void ListRowBox::Draw(GwRect) {
    content->rect.Erase(backColor);
    rect.DrawBevel(borderWidth, darkColor, lightColor);
    GwComposite::Draw(rect);
}

// Sizes the box from the row side and the bar's own width: side 48, six rows, a 16 wide bar and a
// frame of 1 give 66 by 290. It also returns the list to its top, so call it for new contents, not
// for scrolling.
void ListRowBox::Layout() {
    const int16_t left = rect.left, top = rect.top;
    const int32_t barWidth = verticalBar->rect.Width();
    // The rows and the bar stand inside the sunken frame, which stays whole beside them.
    const int32_t frame = borderWidth;
    content->SetSize(uint16_t(edge), uint16_t(edge * visibleRows));
    content->MoveTo(int16_t(left + frame), int16_t(top + frame));
    verticalBar->SetSize(uint16_t(barWidth), uint16_t(edge * visibleRows));
    rect.SetOriginSize(left, top, edge + barWidth + 2 * frame, edge * visibleRows + 2 * frame);
    // A new list starts at its top, and the position and the knob go there
    // with the rows, so that the next arrow steps from the top too.
    verticalBar->SetRange(0, int16_t(std::max(0, int32_t(rows.size()) - visibleRows)));
    y = 0;
    verticalBar->value = 0;
    verticalBar->Layout();
    verticalBar->MoveTo(int16_t(content->rect.right + 1), content->rect.top);
    placeFrom(0);
}

// Keeps the last page full: with ten rows and six visible, a start of 7 becomes 4. Only the
// visible rows are children of the board; the rest wait in the rows vector.
void ListRowBox::placeFrom(int32_t start) {
    first = std::clamp(start, 0, std::max(0, int32_t(rows.size()) - visibleRows));
    content->RemoveAllChildren();
    for (int32_t i = 0; i < visibleRows && first + i < int32_t(rows.size()); ++i) {
        CatalogRow* row = rows[size_t(first + i)];
        row->MoveTo(content->rect.left, int16_t(content->rect.top + i * edge));
        content->AddChild(row);
    }
}

void ListRowBox::ScrollUp() {
    GwScrollArea::ScrollUp();
    // The base class has already stepped y; passing it through ScrollTo clamps it to the list and
    // moves the rows to match.
    ScrollTo(0, y);
}

void ListRowBox::ScrollDown() {
    GwScrollArea::ScrollDown();
    ScrollTo(0, y);
}

void ListRowBox::ScrollTo(int16_t newX, int16_t newY) {
    GwScrollArea::ScrollTo(newX, newY);
    const int32_t old = first;
    placeFrom(y);
    // The clamped row is written back, so y never runs past the last page and the next step starts
    // from what is shown. An unchanged first row means nothing to redraw.
    y = int16_t(first);
    if (first != old && IsShowing()) {
        const PortScope scope(this);
        Draw(rect);
    }
}

void ListRowBox::addRow(CatalogRow* row) {
    // A row can stand on the board only once, so duplicates are dropped along with null.
    if (!row || std::find(rows.begin(), rows.end(), row) != rows.end()) return;
    rows.push_back(row);
    // Adding widens the bar's range but places nothing; a Layout or refresh has to follow before
    // the row appears.
    verticalBar->SetRange(0, int16_t(std::max(0, int32_t(rows.size()) - visibleRows)));
}

// The bar keeps its old range and value until Layout sets them again.
void ListRowBox::removeAllRows() {
    content->RemoveAllChildren();
    rows.clear();
    first = 0;
}

void ListRowBox::refresh() {
    Layout();
    if (!IsShowing()) return;
    const PortScope scope(this);
    Draw(rect);
}

// --- The windows -------------------------------------------------------------------

ItemListDialog::ItemListDialog(InventoryManager& manager, ItemCatalog& catalog, const char* title)
    : GwDialog(0, 0, title), manager(manager), catalog(catalog) {
    shell->keepWithinScreen = 1;
}

// By now the derived part is gone and forget would be the empty version here. The derived
// destructors therefore call closeNow themselves, which makes this call a no-op for them.
ItemListDialog::~ItemListDialog() {
    closeNow();
    removeAllBoxRows();
}

void ItemListDialog::removeAllBoxRows() {
    // The boxes are null until open has built them.
    if (categoriesBox) categoriesBox->removeAllRows();
    if (itemsBox) itemsBox->removeAllRows();
}

// Called from the derived constructors and not from the base one, because build uses the virtual
// addExtras, which would still be the empty version there.
void ItemListDialog::open(int16_t x, int16_t y) {
    layout = new GwRowColumn();
    layout->SetOrientation(1);
    layout->SetPacking(1);
    layout->SetLineCount(1);
    shell->AddChild(layout);
    build(g_Preferences.record.groundItemSize, {x, y});
}

void ItemListDialog::setItemSize(uint8_t size) {
    if (closed) return;
    // The place is read before build pops the window down, so the rebuilt window comes up where
    // the old one stood.
    build(size, windowPlace(shell));
}

void ItemListDialog::build(uint8_t size, PreferencesPoint at) {
    // Drags end first, since their source rows are about to leave the boxes and change size.
    catalog.cancelDrags();
    shell->Popdown();
    // A rebuild shows what the boxes hold now: the catalogue may still hold
    // the items of a pile whose new heading list emptied the items box.
    const bool rebuilding = categoriesBox && itemsBox;
    // Copies, because the boxes that own these vectors are deleted below.
    const std::vector<CatalogRow*> shownHeadings = rebuilding ? categoriesBox->rows : std::vector<CatalogRow*>{};
    const std::vector<CatalogRow*> shownItems = rebuilding ? itemsBox->rows : std::vector<CatalogRow*>{};
    if (categoriesBox) {
        categoriesBox->removeAllRows();
        layout->RemoveChild(categoriesBox);
        delete categoriesBox;
    }
    if (itemsBox) {
        itemsBox->removeAllRows();
        layout->RemoveChild(itemsBox);
        delete itemsBox;
    }
    // The extras come out here and go back in after the new boxes, which keeps them last in the
    // layout.
    removeExtras();
    const int32_t edge = itemSizeSide(size);
    categoriesBox = new ListRowBox(kVisibleRows, edge);
    itemsBox = new ListRowBox(kVisibleRows, edge);
    // Unused slots are resized too: set changes only contents, so a row filled by a later list
    // must already have the right size.
    for (Category& row : catalog.categories) row.setItemSize(size);
    for (Item& row : catalog.items) row.setItemSize(size);
    if (rebuilding) {
        for (CatalogRow* row : shownItems) itemsBox->addRow(row);
        for (CatalogRow* row : shownHeadings) categoriesBox->addRow(row);
    } else {
        fill();
    }
    layout->AddChild(categoriesBox);
    layout->AddChild(itemsBox);
    addExtras();
    shell->Layout();
    shell->PopupTitled(at.x, at.y, new GwObCallBack<ItemListDialog>(&ItemListDialog::close, this));
}

void ItemListDialog::fill() {
    // Item rows from before the last heading list (a take's answer, say)
    // wait for the pile's own list.
    if (catalog.itemsFollowHeadings)
        for (int32_t i = 0; i < catalog.itemCount; ++i) itemsBox->addRow(&catalog.items[size_t(i)]);
    for (int32_t i = 0; i < catalog.categoryCount; ++i) categoriesBox->addRow(&catalog.categories[size_t(i)]);
}

// The items box is emptied because its rows belonged to a pile of the old headings. The
// catalogue's items stay untouched until the pile's own list arrives and refreshItems shows them.
void ItemListDialog::refreshCategories() {
    if (closed) return;
    catalog.cancelDrags();
    categoriesBox->removeAllRows();
    itemsBox->removeAllRows();
    for (int32_t i = 0; i < catalog.categoryCount; ++i) categoriesBox->addRow(&catalog.categories[size_t(i)]);
    categoriesBox->refresh();
    itemsBox->refresh();
}

void ItemListDialog::refreshItems() {
    if (closed) return;
    catalog.cancelDrags();
    itemsBox->removeAllRows();
    for (int32_t i = 0; i < catalog.itemCount; ++i) itemsBox->addRow(&catalog.items[size_t(i)]);
    itemsBox->refresh();
}

void ItemListDialog::closeNow() {
    if (closed) return;
    // Set before the work below, so a second call from close or a destructor returns at once.
    closed = true;
    // Drags from its rows end before the window goes; a heading's drop
    // waiting to land in it is forgotten as it closes (windowClosing).
    catalog.cancelDrags();
    // The place can be read only while the window exists, so it is saved before Popdown. With no
    // window the saved place stays as it was.
    if (shell->window) {
        PreferencesPoint& place =
            catalog.counter ? g_Preferences.record.counterDialog : g_Preferences.record.groundDialog;
        place = windowPlace(shell);
    }
    forget();
    shell->Popdown();
    removeAllBoxRows();
    manager.windowClosing(shell);
}

// Runs as the window's own popup callback, so the object must outlive this call; deletion waits
// for the outermost pass. The closed check also keeps a second delete from being queued.
void ItemListDialog::close() {
    if (closed) return;
    closeNow();
    deleteAfterOutermostPass([this] { delete this; });
}

GroundDialog::GroundDialog(InventoryManager& manager, int16_t x, int16_t y)
    : ItemListDialog(manager, groundCatalog(), "Ground") {
    manager.groundDialog.open(this, shell);
    // These callbacks hold this window's pointer, so forget has to clear them before the window is
    // freed.
    manager.refreshes.groundCoinRows = [this] { refreshCoinRows(); };
    manager.refreshes.groundCorpseRows = [this] { refreshCorpseRows(); };
    open(x, y);
}

GroundDialog::~GroundDialog() {
    // Has to run here, while forget is still this class's version, or the manager would keep its
    // entry and callbacks to a freed window.
    closeNow();
    removeAllBoxRows();
    removeExtras();
    // Made once and kept across rebuilds: they go with the window.
    delete sackPicture;
    delete pouchPicture;
    delete beltPicture;
}

void GroundDialog::removeExtras() {
    if (!pictureColumn) return;
    // The pictures outlive the column, so they are taken off before it is deleted. On the first
    // build there is no column and nothing happens.
    pictureColumn->RemoveAllChildren();
    layout->RemoveChild(pictureColumn);
    delete pictureColumn;
    pictureColumn = nullptr;
}

void GroundDialog::addExtras() {
    GwResourceFile* archive = g_Toolkit.gameResources;
    // Without an open archive the section is -1, and the picture widgets are still created, so the
    // column has its three drop targets.
    const int32_t section = archive && archive->IsOpen() ? archive->FindSection("SHOP") : -1;
    if (!sackPicture) sackPicture = new TPixmapWidget(archive, section, kSackPicture);
    if (!pouchPicture) pouchPicture = new TPixmapWidget(archive, section, kPouchPicture);
    if (!beltPicture) beltPicture = new TPixmapWidget(archive, section, kBeltPicture);
    pictureColumn = new GwRowColumn();
    pictureColumn->SetLineCount(1);
    pictureColumn->SetSpacing(3);
    pictureColumn->spacingH = pictureColumn->spacingV = 3;
    pictureColumn->AddChild(sackPicture);
    pictureColumn->AddChild(pouchPicture);
    pictureColumn->AddChild(beltPicture);
    layout->AddChild(pictureColumn);
}

void GroundDialog::forget() {
    // Clears the entry only if it still names this window, so another window registered since is
    // left alone.
    if (manager.groundDialog.window == this) {
        manager.groundDialog.close();
        manager.refreshes.groundCoinRows = nullptr;
        manager.refreshes.groundCorpseRows = nullptr;
    }
}

char GroundDialog::pictureLetter(const GwWidget* widget) const {
    if (!widget) return 0;
    if (widget == sackPicture) return 's';
    if (widget == pouchPicture) return 'p';
    if (widget == beltPicture) return 'b';
    return 0;
}

// Coin and corpse numbers live in the manager, so they can change without a new list; redrawing
// the matching rows is enough, with no new layout or scrolling back to the top.
void GroundDialog::refreshRowsOf(uint16_t code) {
    if (isClosed() || !shell->IsShowing()) return;
    for (int32_t i = 0; i < catalog.categoryCount; ++i) {
        if (catalog.categories[size_t(i)].itemCode != code) continue;
        catalog.categories[size_t(i)].redraw();
        break;
    }
    for (int32_t i = 0; i < catalog.itemCount; ++i) {
        if (catalog.items[size_t(i)].itemCode != code) continue;
        catalog.items[size_t(i)].redraw();
        break;
    }
}

void GroundDialog::refreshCoinRows() { refreshRowsOf(kCoinsItem); }
void GroundDialog::refreshCorpseRows() { refreshRowsOf(kCorpseHeading); }

CounterDialog::CounterDialog(InventoryManager& manager, int16_t x, int16_t y)
    : ItemListDialog(manager, counterCatalog(), "Counter") {
    // Registered before open because a coins row compares its shell with this entry when drawn;
    // without it the row would show the ground's total.
    manager.counterDialog.open(this, shell);
    open(x, y);
}

CounterDialog::~CounterDialog() {
    // As for the ground window, this must run before the derived part is gone, so that the
    // manager's entry is cleared.
    closeNow();
    removeAllBoxRows();
}

void CounterDialog::forget() {
    if (manager.counterDialog.window == this) manager.counterDialog.close();
}

void openGroundDialog(InventoryManager& manager) {
    if (manager.groundDialog) return;
    const PreferencesPoint at = g_Preferences.record.groundDialog;
    // The pointer is not kept here: the constructor registers the window with the manager, and
    // close later arranges its deletion.
    new GroundDialog(manager, at.x, at.y);
}

void openCounterDialog(InventoryManager& manager) {
    if (manager.counterDialog) return;
    const PreferencesPoint at = g_Preferences.record.counterDialog;
    new CounterDialog(manager, at.x, at.y);
}

void closeGroundDialog(InventoryManager& manager) {
    // The manager's entry is cleared before this returns, though the object is freed later, so a
    // new window can be opened in the meantime.
    if (manager.groundDialog) manager.groundDialog.window->close();
}

void closeCounterDialog(InventoryManager& manager) {
    if (manager.counterDialog) manager.counterDialog.window->close();
}

ItemListDialog* listDialogOf(InventoryManager& manager, uint8_t list) {
    // Uses the same rule as catalogOfList, so a list byte leads to matching rows and window.
    if (list == 1) return manager.groundDialog.window;
    return manager.counterDialog.window;
}
