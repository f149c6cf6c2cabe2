/*
 * Builds the window that shows the character's figure with the equipment slots on top, and draws
 * those slots. openInventoryDialog creates the dialog, whose constructor picks the picture, and
 * with it one of two slot layouts, borrows the slots from the manager and registers itself there.
 * The slots paint themselves over a copy of the figure, which they reach through the shared
 * figurePicture, so that pointer and the registration must both be in place before a slot draws.
 * Closing runs the other way: unregister, hand back the slots, clear the pointer, pop down, and
 * only then delete.
 */
#include "game/items/inventory_dialog.h"

#include "game/core/game_state.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/core/dialog_frames.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "graphics/ports.h"
#include "toolkit/button.h"
#include "toolkit/callbacks.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

PixMap* figurePicture = nullptr;

namespace {

constexpr int32_t kEquipmentSlots = 19;

// A failed section lookup gives -1, so the section is tested before ItemSize is asked about it. A
// size of zero counts as no picture.
bool holdsPicture(GwResourceFile* archive, int32_t section, uint16_t id) {
    return archive && archive->IsOpen() && section >= 0 && archive->ItemSize(id, section) > 0;
}

GwResourceFile* userArchive() {
    HalvrenGameState* app = runningGame();
    return app ? app->userArchive24 : nullptr;
}

// The cast holds because the manager fills this range from its InventoryItem array. A k outside
// 0..18 gives null.
InventoryItem* equipmentSlot(InventoryManager& manager, int32_t k) {
    return static_cast<InventoryItem*>(manager.slotOf(ItemContainer::inventory, k));
}

struct Place {
    int16_t x, y;
};
// By equipment number; {-1, -1}: not shown. The large layout at 64-pixel
// tiles; at 48 every slot sits 8 pixels further in, centring its smaller
// square on the same spot.
constexpr Place kLargePlaces[kEquipmentSlots] = {
    {66, 368},  {148, 368}, {230, 368}, {-1, -1},  {-1, -1}, {21, 189}, {275, 189}, {189, 13}, {275, 107}, {21, 271},
    {275, 271}, {108, 13},  {21, 107},  {275, 13}, {-1, -1}, {-1, -1},  {-1, -1},   {-1, -1},  {-1, -1}};
// The small figure's; slot 13 takes the free place left of slot 10, clear
// of the close button in the corner.
constexpr Place kSmallPlaces[kEquipmentSlots] = {
    {9, 267},  {81, 267}, {153, 267}, {-1, -1}, {-1, -1}, {9, 151}, {153, 151}, {153, 37}, {153, 94}, {9, 94},
    {81, 210}, {81, 4},   {9, 37},    {9, 210}, {-1, -1}, {-1, -1}, {-1, -1},   {-1, -1},  {-1, -1}};

}  // namespace

// Each figure has a pair of numbers, the odd one for male: figure 3 gives 15003 x 2 = 30006, less
// 1 for male = 30005. Any nonzero male subtracts exactly 1. The largest figure, 255, gives 30510,
// which still fits 16 bits.
uint16_t figurePictureNumber(uint8_t male, uint8_t figure) {
    return uint16_t((15000 + int32_t(figure)) * 2 - int32_t(male != 0));
}

// The first archive that really holds the picture wins. The last choice is returned without that
// test, so its archive may be null and its section -1.
FigureSource findFigure(uint8_t male, uint8_t figure) {
    const uint16_t number = figurePictureNumber(male, figure);
    for (GwResourceFile* archive : {userArchive(), g_Toolkit.resources24}) {
        const int32_t section = archive && archive->IsOpen() ? archive->FindSection("DOBS") : -1;
        if (holdsPicture(archive, section, number)) return FigureSource{archive, section, number, true};
    }
    GwResourceFile* data = g_Toolkit.gameResources;
    const int32_t section = data && data->IsOpen() ? data->FindSection("DOBS") : -1;
    return FigureSource{data, section, uint16_t(30002 - int32_t(male != 0)), false};
}

// x and y are written only when the result is true. For example, slot 7 in the large layout is at
// (189, 13) with 64-pixel tiles and at (197, 21) with 48. The small layout is the same for both
// tile sizes.
bool equipmentPlace(int32_t k, bool large, int32_t tileSize, int16_t* x, int16_t* y) {
    if (k < 0 || k >= kEquipmentSlots) return false;
    Place place = large ? kLargePlaces[k] : kSmallPlaces[k];
    if (place.x < 0) return false;
    if (large && tileSize == 48) {
        place.x = int16_t(place.x + 8);
        place.y = int16_t(place.y + 8);
    }
    *x = place.x;
    *y = place.y;
    return true;
}

// Without a running game the dialog falls back to male 0 and figure 1. The object has to come from
// new, because close() deletes it.
InventoryDialog::InventoryDialog(InventoryManager& manager, int16_t x, int16_t y) : manager(manager) {
    const HalvrenGameState* game = itemGame();
    const uint8_t male = game ? game->character->male : 0;
    const uint8_t figureNumber = game ? game->character->figure : 1;
    const FigureSource source = findFigure(male, figureNumber);
    large = source.large;
    figure = new PixMap(source.archive, source.section, source.number);
    // Set before the popup and drawSlots, since captureBackground copies the figure from this
    // pointer.
    figurePicture = figure;

    board = new GwBulletinBoard(kFigureWidth, kFigureHeight, 0);
    GwResourceFile* data = g_Toolkit.gameResources;
    const int32_t buttons = data && data->IsOpen() ? data->FindSection("SKLS") : -1;
    closeButton = new GwDrawnButton(data, buttons, kInventoryCloseButton,
                                    new GwObCallBack<InventoryDialog>(&InventoryDialog::close, this));
    closeButton->MoveTo(1, 1);
    board->AddChild(closeButton);
    board->SetBackground(figure);

    // All 19 slots are prepared, also those not shown. The background a slot captured from an
    // earlier figure is detached and deleted here, so it can't show through on the new one.
    for (int32_t k = 0; k < kEquipmentSlots; ++k) {
        InventoryItem* slot = equipmentSlot(manager, k);
        slot->noFrame = 1;
        slot->SetTransparent(1);
        delete slot->SetBackground(nullptr);
    }
    // Equipment numbers count from the start of the inventory range, so equipment 7 is global slot
    // 70 + 7 = 77. lendSlot takes the slot from any other holder before the board gets it.
    for (const int32_t k : kShownEquipment) {
        ContainerItem* slot = manager.lendSlot(slotRangeOf(ItemContainer::inventory).first + k, board);
        int16_t px = 0, py = 0;
        if (slot && equipmentPlace(k, large, g_GameStart.tileSize, &px, &py)) slot->MoveTo(px, py);
    }

    shell = new ArdoShell();
    shell->keepWithinScreen = 1;
    shell->AddChild(board);
    // Registered before the popup: InventoryItem::Draw returns at once while the manager has no
    // inventory dialog.
    manager.inventoryDialog.open(this, shell);
    shell->Popup(x, y);
    drawSlots();
}

InventoryDialog::~InventoryDialog() {
    // The board still holds the button and the figure; the slots went back.
    delete shell;
}

// One PortScope serves the whole loop and is pointed at each slot in turn. Slots that aren't
// showing are skipped.
void InventoryDialog::drawSlots() {
    PortScope scope;
    for (const int32_t k : kShownEquipment) {
        InventoryItem* slot = equipmentSlot(manager, k);
        if (!slot->IsShowing()) continue;
        scope.Select(slot);
        slot->Draw(nullRect);
    }
}

void InventoryDialog::close() {
    // A second call before the postponed delete must do nothing, or the dialog would be queued for
    // deletion twice.
    if (closing) return;
    closing = true;
    // The place is read while the window still exists, so this comes before Popdown. Without a
    // window the saved place stays as it was.
    if (shell->window) {
        PreferencesPoint& place = g_Preferences.record.inventoryDialog;
        place.x = int16_t(shell->WindowX());
        place.y = int16_t(shell->WindowY());
    }
    // Compared with this, so that another dialog's registration is left alone. figurePicture below
    // gets the same check.
    if (manager.inventoryDialog.window == this) manager.inventoryDialog.close();
    // The slots are the manager's: they leave the board before it goes.
    manager.windowClosing(shell);
    if (figurePicture == figure) figurePicture = nullptr;
    shell->Popdown();
    // Without an event manager the delete happens right here, so no member may be touched after
    // this point.
    InventoryDialog* dialog = this;
    if (GwEventMgr* events = theEventMgr())
        events->DeleteAtPassEnd([dialog] { delete dialog; });
    else
        delete dialog;
}

// The picture is reloaded into the same PixMap, so the board's background pointer stays valid and
// nothing has to be freed. A shell that isn't shown gets the new picture but no drawing.
void InventoryDialog::updateFigure(uint8_t male) {
    if (closing) return;
    const HalvrenGameState* game = itemGame();
    const FigureSource source = findFigure(male, game ? game->character->figure : 1);
    figure->Reload(source.archive, source.section, source.number);
    figurePicture = figure;
    if (!shell->IsShown()) return;
    DrawShown(*board, nullRect);
}

void openInventoryDialog(InventoryManager& manager) {
    if (manager.inventoryDialog) return;
    const PreferencesPoint place = g_Preferences.record.inventoryDialog;
    // The pointer isn't kept here: the constructor stores it in the manager, and close() frees the
    // object.
    new InventoryDialog(manager, place.x, place.y);
}

void updateInventoryFigure(InventoryManager& manager, bool male) {
    if (InventoryDialog* dialog = manager.inventoryDialog.window) dialog->updateFigure(male ? 1 : 0);
}

void redrawEquipmentSlot(InventoryManager& manager, int32_t k) {
    if (!manager.inventoryDialog || k < 0 || k >= kEquipmentSlots) return;
    InventoryItem* slot = equipmentSlot(manager, k);
    if (!slot->IsShowing()) return;
    DrawShown(*slot, slot->rect);
}

// --- The equipment slots' drawing -------------------------------------------------

void InventoryItem::captureBackground() {
    // Paints what lies under the slot, without its icon, and reads those pixels back as the slot's
    // new background. With no current port the old background stays.
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    if (background) background->Draw(rect.left, rect.top);
    // The figure is drawn from the board's origin, so the clip keeps it inside this slot and off
    // its neighbours.
    GwPort::ClipRect(port, rect);
    if (figurePicture) figurePicture->Draw(0, 0);
    GwPort::ClipRect(port, nullRect);
    auto* picture = new PixMap(rect.Width(), rect.Height(), displayDepth());
    if (picture->image) rect.ReadImage(*picture->image);
    // SetBackground hands back the picture it replaces, which is deleted here; otherwise every
    // redraw would leave one behind.
    delete SetBackground(picture);
}

// The area is ignored and the slot is drawn whole. The background is captured anew each time, so
// an icon that has left the slot or lost its lit state is painted over.
void InventoryItem::Draw(GwRect) {
    InventoryManager* manager = itemManager();
    if (!manager || !manager->inventoryDialog) return;
    const PortScope scope(this);
    captureBackground();
    IconCache* cache = iconCache();
    if (itemCode != kNoItem && cache) {
        const AnimationPicture shown = shownPicture();
        // A widget the manager doesn't know gives -1 - 70 = -71, which the k >= 0 test below
        // rejects before the table is indexed.
        const int32_t k = manager->globalIndexOf(this) - slotRangeOf(ItemContainer::inventory).first;
        const HalvrenGameState* game = itemGame();
        const bool lit = game && k >= 0 && k < kEquipmentSlots && (game->tables.slotStates[size_t(k)].flags & 1);
        // The picture at the slot's size, which follows the tile size.
        if (pictureRect.right - pictureRect.left + 1 < 64)
            cache->drawIcon48(shown.picture, rect.left, rect.top, shown.set, lit, lit ? 1 : 0);
        else
            cache->drawIcon(shown.picture, rect.left, rect.top, shown.set, lit, lit ? 1 : 0);
    }
}
