/*
 * Shows another player's figure with the equipment laid over it. showViewedPlayer reuses the
 * registered dialog or creates one, then describe stores the data and setFigure loads the matching
 * picture and redraws. The figure is one PixMap that is both the board's background and the source
 * for repainting under the slots, so reloading it changes both. Closing unregisters the dialog at
 * once but deletes it later.
 */
#include "game/items/view_player_dialog.h"

#include <algorithm>

#include "game/core/game_state.h"
#include "game/core/icon_cache.h"
#include "game/core/server_tables.h"
#include "game/core/dialog_frames.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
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

namespace {

int32_t dobsOf(GwResourceFile* archive) {
    return archive && archive->IsOpen() ? archive->FindSection("DOBS") : -1;
}

// Size 0 counts as missing, and the section is tested first so that a -1 from dobsOf is not used
// for a lookup.
bool holdsPicture(GwResourceFile* archive, int32_t section, uint16_t id) {
    return archive && archive->IsOpen() && section >= 0 && archive->ItemSize(id, section) > 0;
}


}  // namespace

// --- The slots -------------------------------------------------------------------

void ViewPlayerItem::Draw(GwRect) {
    if (!owner || !owner->figure) return;
    const PortScope scope(this);
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    // What lies under the slot is the figure, saved for erasing the item later.
    if (background) background->Draw(rect.left, rect.top);
    GwPort::ClipRect(port, rect);
    // The whole figure is drawn from the board's origin, but the clip lets through just the part
    // under this slot. The empty rectangle then lifts the clip.
    owner->figure->Draw(0, 0);
    GwPort::ClipRect(port, nullRect);
    auto* picture = new PixMap(rect.Width(), rect.Height(), displayDepth());
    if (picture->image) rect.ReadImage(*picture->image);
    // SetBackground hands back the previous picture; without the delete each redraw would leak
    // one.
    delete SetBackground(picture);
    IconCache* cache = iconCache();
    if (itemCode != kNoItem && cache) {
        const AnimationPicture shown = shownPicture();
        // The places of 48-pixel tiles centre the smaller picture where the larger one goes.
        if (g_GameStart.tileSize == 48)
            cache->drawIcon48(shown.picture, rect.left, rect.top, shown.set, 0, 0);
        else
            cache->drawIcon(shown.picture, rect.left, rect.top, shown.set, 0, 0);
    }
}

// --- The dialog ------------------------------------------------------------------

ViewPlayerDialog* ViewPlayerDialog::create(InventoryManager& manager) {
    // Returns null if the first figure is missing, because the constructor loads that picture
    // without checking. Create dialogs through here.
    GwResourceFile* archive = g_Toolkit.resources24;
    if (!holdsPicture(archive, dobsOf(archive), kFirstFigure)) return nullptr;
    return new ViewPlayerDialog(manager);
}

ViewPlayerDialog::ViewPlayerDialog(InventoryManager& manager) : manager(manager) {
    for (ViewPlayerItem& item : items) {
        item.owner = this;
        item.noFrame = 1;
        item.SetTransparent(1);
    }
    GwResourceFile* archive = g_Toolkit.resources24;
    figure = new PixMap(archive, dobsOf(archive), kFirstFigure);
    board = new GwBulletinBoard(kBoardWidth, kBoardHeight, 0);
    board->SetBackground(figure);

    GwResourceFile* data = g_Toolkit.gameResources;
    const int32_t buttons = data && data->IsOpen() ? data->FindSection("SKLS") : -1;
    closeButton = new GwDrawnButton(data, buttons, kCloseButton,
                                    new GwObCallBack<ViewPlayerDialog>(&ViewPlayerDialog::closeClicked, this));
    closeButton->MoveTo(1, 1);
    board->AddChild(closeButton);
    // Only the equipment listed in kShownEquipment gets a place on the board; the other slots
    // still receive item codes in describe but are not shown.
    for (const int32_t k : kShownEquipment) {
        ViewPlayerItem& item = items[size_t(k)];
        int16_t x = 0, y = 0;
        if (equipmentPlace(k, true, g_GameStart.tileSize, &x, &y)) item.MoveTo(x, y);
        board->AddChild(&item);
    }

    shell = new ArdoShell();
    shell->AddChild(board);
    manager.viewPlayerDialog.open(this, shell);
    shell->Popup(kShellX, kShellY);
    // Runs after Popup because slots that are not showing are skipped. Each slot is drawn in its
    // own port, which also captures the figure beneath it.
    PortScope scope;
    for (const int32_t k : kShownEquipment) {
        ViewPlayerItem& item = items[size_t(k)];
        if (!item.IsShowing()) continue;
        scope.Select(&item);
        item.Draw(nullRect);
    }
}

ViewPlayerDialog::~ViewPlayerDialog() {
    unregister();
    // The slots are members: they leave the board before it goes with the shell.
    board->RemoveAllChildren();
    // The close button was taken off the board along with the slots, so deleting the shell no
    // longer reaches it.
    delete closeButton;
    delete shell;
}

// Does nothing unless the manager still points to this dialog. The destructor can therefore repeat
// the call after closeClicked without unregistering a newer dialog opened in between.
void ViewPlayerDialog::unregister() {
    if (manager.viewPlayerDialog.window != this) return;
    manager.windowClosing(shell);
    manager.viewPlayerDialog.close();
}

// Each figure number owns two neighbouring ids, the male one first: number 3 gives 30006 - 1 =
// 30005 for male and 30006 otherwise.
uint16_t ViewPlayerDialog::figureId() const { return uint16_t((15000 + figureNumber) * 2 - isMale); }

void ViewPlayerDialog::describe(const ViewedPlayer& player) {
    firstValue = player.value1;
    secondValue = player.value2;
    isMale = player.male ? 1 : 0;
    figureNumber = player.bodyKind;
    // The description carries 15 bytes of name; the stored copy stays terminated.
    const size_t length = std::find(player.name, player.name + std::min(kNameBytes, sizeof player.name), '\0') -
                          player.name;
    std::fill(std::begin(name), std::end(name), '\0');
    std::copy_n(player.name, length, name);
    // Codes go in before setFigure, whose redraw at the end should already show the new items. It
    // also reads isMale and figureNumber, set above.
    for (size_t k = 0; k < items.size(); ++k) items[k].setItem(uint16_t(player.itemCodes[k]));
    setFigure();
}

// The user's archive comes before the toolkit's, so a figure there takes precedence. A missing
// game or archive gives a null entry, which holdsPicture rejects.
void ViewPlayerDialog::setFigure() {
    if (closing) return;
    const uint16_t id = figureId();
    bool loaded = false;
    HalvrenGameState* app = runningGame();
    for (GwResourceFile* archive : {app ? app->userArchive24 : nullptr, g_Toolkit.resources24}) {
        const int32_t section = dobsOf(archive);
        if (!holdsPicture(archive, section, id)) continue;
        figure->Reload(archive, section, id);
        loaded = true;
        break;
    }
    if (!loaded) {
        GwResourceFile* data = g_Toolkit.gameResources;
        // When neither archive has the figure, the first one for the same sex is taken from the
        // game's resources.
        figure->Reload(data, dobsOf(data), uint16_t(kFirstFigure - isMale));
    }
    if (!shell->IsShown()) return;
    DrawShown(*shell, nullRect);
}

// Popdown hides the window now, but the delete waits because this runs inside the callback of a
// button that the destructor frees. The closing flag blocks a second click and later figure
// changes.
void ViewPlayerDialog::closeClicked() {
    if (closing) return;
    closing = true;
    unregister();
    shell->Popdown();
    ViewPlayerDialog* dialog = this;
    deleteAfterOutermostPass([dialog] { delete dialog; });
}

// A dialog waiting for deletion is no longer registered, so a new one is created instead of
// filling the old. If creation fails, the description is dropped.
void showViewedPlayer(InventoryManager& manager, const ViewedPlayer& player) {
    ViewPlayerDialog* dialog = manager.viewPlayerDialog.window;
    if (!dialog) dialog = ViewPlayerDialog::create(manager);
    if (dialog) dialog->describe(player);
}
