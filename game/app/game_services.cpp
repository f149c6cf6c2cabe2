/*
 * Serves the start-up screen, the window places and the actions behind menus and buttons. The
 * actions fetch the application at each call instead of keeping a pointer, which lets them be
 * called while there is no game. Tidying and cancelling a command both write the command line's
 * saved place, so whichever ran last decides it. Layout and right-click behaviour follow the
 * preference record, and the right-click hook changes only when it is applied again.
 */
#include "game/app/game_services.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/comm_link.h"
#include "game/app/halvren_app.h"
#include "game/app/main_window.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/server_sends.h"
#include "game/character/training_dialog.h"
#include "game/items/container_dialogs.h"
#include "game/items/ground_lists.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "game/items/quester_dialog.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_table.h"
#include "graphics/kernel_seam.h"
#include "platform/platform.h"
#include "toolkit/button.h"
#include "toolkit/event.h"
#include "toolkit/resource_file.h"
#include "toolkit/callbacks.h"
#include "toolkit/scroll_box.h"
#include "toolkit/shell.h"
#include "toolkit/thin_title.h"
#include "toolkit/window.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/toolkit_state.h"

namespace {

// Reads only the picture's header and palette, then sets entries 0 to 255. On a failed read it
// returns before writing, so the zeroed local palette never blackens the screen.
bool takePaletteOf(const char* path) {
    uint8_t header[kPcxHeaderSize] = {};
    uint16_t palette[256 * 3] = {};
    if (!gwgxReadPCXInfo(path, header, palette)) return false;
    gwgxWritePalette(0, 0, 255, palette);
    return true;
}

}  // namespace

void loadTilePalette() { takePaletteOf("tile.pcx"); }

void redrawDesktop() {
    GwDesktopHolder* holder = g_Toolkit.desktopHolder;
    if (holder && holder->desktop) holder->desktop->DrawRegion(nullptr);
}

void showStartupPicture() {
    GrafPort* screen = g_Toolkit.displayPort;
    if (!screen) return;
    PortScope scope;
    scope.SelectScreen();
    // Half of what the screen has over 640 x 480 goes on each side: 1024 x 768 gives the corner
    // (192, 144). A smaller screen gives negative coordinates.
    const Point corner{int16_t((GwPort::Width(screen) - 640) / 2), int16_t((GwPort::Height(screen) - 480) / 2)};
    // The palette goes in before the pixels that index it; without the file nothing is drawn.
    if (!takePaletteOf("halvren.pcx")) return;
    gwgxReadPCX("halvren.pcx", 0, &corner);
}

void chooseLayout() {
    // The small layout is a setting for tests and for a look at it.
    const char* tile = std::getenv("MORROWFEN_TILE");
    // Only the exact text "48" selects the small tiles; an unset or different value gives 64. The
    // HUD sizes follow from it: 64 gives a box of 82 and an inset of 68, 48 gives 66 and 52.
    g_GameStart.tileSize = tile && std::strcmp(tile, "48") == 0 ? 48 : 64;
    g_GameStart.hudTileBox = g_GameStart.tileSize + 18;
    g_GameStart.hudTileInset = g_GameStart.tileSize + 4;
    platform::SetProgramScreen(kGameScreen.width, kGameScreen.height);
}

void quitGame() {
    HalvrenApp* app = halvrenApp();
    if (!app) return;
    // The server is asked first, and with a working link the stop flag is left alone here.
    sendUnasked(app->connection.get(), "quit");
    // Without a link nobody answers, so the game ends here.
    const HalvCallBack* reader = g_StreamReader.streamCallBack;
    // One sign of a dead link is enough. A missing reader is not counted as one.
    if (!app->connection || app->linkDown || !g_CommLink.open || (reader && reader->linkClosed())) app->stopFlag = 1;
}

std::vector<WindowPlace> tidyWindowPlaces() {
    std::vector<WindowPlace> places;
    HalvrenApp* app = halvrenApp();
    if (!app) return places;
    if (InventoryManager* m = app->inventory.get()) {
        // Entries are added even when their shell is null, so callers must test each one before
        // using it.
        places.push_back({m->inventoryDialog.shell, {418, 28}});
        for (GwShell* shell : {m->sackDialog.shell, m->pouchDialog.shell, m->groundDialog.shell, m->beltDialog.shell,
                               m->brewDialog.shell, m->lockerDialog.shell, m->counterDialog.shell})
            places.push_back({shell, {0, 0}});
        const PreferencesPoint centred = centredTrainingPlace();
        places.push_back({m->trainingDialog.shell, {centred.x, centred.y}});
    }
    if (QuesterShell* quester = questerDialog()) places.push_back({quester->shell, {3, 35}});
    places.push_back({app->shell, {-4, -22}});
    places.push_back({app->commandWindow, kCommandWindowPlace});
    return places;
}

void cleanUpWindows() {
    HalvrenApp* app = halvrenApp();
    if (!app) return;
    for (const WindowPlace& place : tidyWindowPlaces()) {
        // Absent and hidden windows are passed over, so tidying never brings one onto the screen.
        if (!place.shell || !place.shell->window || !place.shell->IsShown()) continue;
        place.shell->window->MoveTo(place.at.x, place.at.y);
    }
    // A command line put away comes back at its place.
    if (app->commandLine && !(app->commandWindow && app->commandWindow->IsShown())) {
        app->commandLine->savedX = kCommandWindowPlace.x;
        app->commandLine->savedY = kCommandWindowPlace.y;
    }
}

void cancelCommand() {
    HalvrenApp* app = halvrenApp();
    if (!app || !app->commandLine) return;
    HalvCommandLine* line = app->commandLine;
    line->clear();
    if (app->commandWindow && app->commandWindow->IsShown()) {
        // The place is noted while the window is still up, so one the player has moved is
        // remembered where it stood.
        line->savedX = int16_t(app->commandWindow->WindowX());
        line->savedY = int16_t(app->commandWindow->WindowY());
        app->commandWindow->Popdown();
    }
    // Targeting ends even if the window was already hidden. Either hook may be empty.
    if (line->hooks.setTargetMode) line->hooks.setTargetMode(0);
    if (line->hooks.endTargeting) line->hooks.endTargeting();
}

void toggleCreatureLayout() {
    HalvrenApp* app = halvrenApp();
    uint8_t& layout = g_Preferences.record.creatureListLayout;
    // Any nonzero value turns to 0, which keeps the setting at 0 or 1 for the picture arithmetic
    // below. It changes even when neither the list nor the button exists.
    layout = layout ? 0 : 1;
    if (creatureTable* creatures = creatureList()) {
        if (layout)
            creatures->layoutCreaturePanel();
        else
            creatures->layoutCreatureRows();
    }
    if (!app || !app->layoutButton) return;
    GwDrawnButton* button = app->layoutButton;
    GwResourceFile* base = g_Toolkit.gameResources;
    const int32_t section = base && base->IsOpen() ? base->FindSection("DOBS") : -1;
    // Layout 0 takes picture 2405 and tip 1084, layout 1 takes 2403 and 1085. The section is -1
    // when the archive is not open or lacks it.
    button->LoadImages(base, section, uint16_t(2405 - 2 * layout));
    button->SetToolTip(base, uint16_t(1084 + layout));
    if (button->IsShowing()) button->Draw(button->rect);
}

void createScenarioItem() {
    HalvrenApp* app = halvrenApp();
    if (!app || !app->scenarioList) return;
    // The current row's data is its text.
    const char* text = static_cast<const char*>(app->scenarioList->Current());
    // Rows shorter than three characters send nothing; a row reading "sword" sends "create sword".
    if (!text || std::strlen(text) < 3) return;
    sendCommand(app, std::string("create ") + text);
}

void showScenarioItems() {
    HalvrenApp* app = halvrenApp();
    if (!app || !app->scenarioShell) return;
    // The close box only takes the list off the screen: its rows stay for
    // the next time the "Items" entry shows it.
    GwTitleShell* shell = app->scenarioShell;
    shell->PopupTitled(100, 100, new GwObCallBack<GwTitleShell>(&GwTitleShell::Popdown, shell));
}

namespace {

// The application's item slots, null before and after the game.
InventoryManager* inventoryOf() {
    HalvrenApp* app = halvrenApp();
    return app ? app->inventory.get() : nullptr;
}

}  // namespace

// The Inventory button steps through the inventory, then the ground list
// beside it, then neither.
void cycleInventoryDialogs() {
    // The step is worked out from which windows are open, not from a counter, so closing one by
    // hand cannot put the button out of step. If the ground list stands alone, the first press
    // opens the inventory and the next closes both.
    InventoryManager* items = inventoryOf();
    if (!items) return;
    InventoryDialog* open = items->inventoryDialog.window;
    if (!open) {
        openInventoryDialog(*items);
    } else if (!items->groundDialog) {
        openGroundDialog(*items);
        // Asks the server with a look at the ground once the list is open.
        sendCommand(halvrenApp(), "*look g");
    } else {
        open->close();
        closeGroundDialog(*items);
    }
}
void openSackDialog() {
    // The argument selects the overload that takes the manager, so this does not call itself. The
    // four openers below work the same way.
    if (InventoryManager* items = inventoryOf()) openSackDialog(*items);
}
void openPouchDialog() {
    if (InventoryManager* items = inventoryOf()) openPouchDialog(*items);
}
void openBeltDialog() {
    if (InventoryManager* items = inventoryOf()) openBeltDialog(*items);
}
void openBrewDialog() {
    if (InventoryManager* items = inventoryOf()) openBrewDialog(*items);
}
void openLocker() {
    if (InventoryManager* items = inventoryOf()) openLockerDialog(*items);
}

int32_t rightClickSends(GwEvent* event) {
    constexpr uint16_t kRightButton = 2;
    if (!event || !(event->type & (kEventPressed | kEventReleased))) return 0;
    // Only the change from up to down counts. Buttons 2 after 0 is taken; 3 after 2, a left press
    // with the right still held, is not, and neither is the release.
    if (!(event->buttons & kRightButton) || (g_Toolkit.previousButtons & kRightButton)) return 0;
    // The press is used up even when there is no command line to send.
    if (HalvCommandLine* line = commandLine()) line->sendLine(0);
    return 1;
}

void applyRightClickPreference() {
    // The manager has a single hook, so this replaces whatever was there, and with the preference
    // off it leaves none.
    if (GwEventMgr* manager = theEventMgr()) manager->hook = g_Preferences.record.rightClickSends ? rightClickSends : nullptr;
}
