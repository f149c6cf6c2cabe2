#include "game/app/game_wiring.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "frontend/comm_link.h"
#include "frontend/kernel_globals.h"
#include "frontend/kernel_services.h"
#include "game/app/advisor.h"
#include "game/app/game_services.h"
#include "game/app/halvren_app.h"
#include "game/app/hud_wiring.h"
#include "game/app/main_window.h"
#include "game/character/quirk_rules.h"
#include "game/character/stats_panels.h"
#include "game/core/protocol/advanced_commands.h"
#include "game/app/advisor_commands.h"
#include "game/core/protocol/catalogue_commands.h"
#include "game/core/protocol/character_commands.h"
#include "game/core/protocol/handlers.h"
#include "game/core/protocol/sound_commands.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/protocol/text_round_commands.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/core/sound_cache.h"
#include "game/core/text_window.h"
#include "game/app/character_sheets.h"
#include "game/character/hud.h"
#include "game/items/bank_dialog.h"
#include "game/items/container_dialogs.h"
#include "game/items/corpse_dialog.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_commands.h"
#include "game/items/item_moves.h"
#include "game/items/list_commands.h"
#include "game/items/quester_dialog.h"
#include "game/items/shop_dialog.h"
#include "game/items/trade_commands.h"
#include "game/items/view_player_dialog.h"
#include "game/core/character_files.h"
#include "game/core/macro_store.h"
#include "game/playarea/combat_back.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_commands.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/hex_marker.h"
#include "game/playarea/map_commands.h"
#include "game/playarea/terrain_view.h"
#include "platform/platform.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/hideaway_menu.h"

namespace {

// The window's title names the link's state after what it said before, as
// blocked output does.
void showLinkStateInTitle(const char* state) {
    const std::string title = platform::GetWindowText(g_MainWindow) + " - " + state;
    ZYNSetWindowTitle(title.c_str());
}

// A link that has gone is said in the text window, which shows its newest
// lines for it, and in the title; the game goes on until the player quits.
void tellLinkDown(HalvrenApp& app, const char* text, const char* titleState) {
    app.linkDown = true;
    const std::string said = std::string("\r") + text + "\r" + kQuitWithoutLinkText;
    appendNotice(app.textWindow, said.c_str(), 0);
    showLinkStateInTitle(titleState);
}

void reportLinkLost() {
    if (HalvrenApp* app = halvrenApp()) tellLinkDown(*app, kConnectionLostText, kLinkLostTitle);
}

void printFault(const char* text, uint8_t colour, bool redrawNow) {
    if (HalvrenApp* app = halvrenApp()) appendText(app->textWindow, text, colour, redrawNow);
}

void showBox(const char* text, const char* caption) {
    platform::MessageBox(nullptr, text, caption, platform::MB_OK);
}

// The macro store reads the game's discipline tables, asks through the
// advisor, prints in the text window and opens the Stats window for "~a";
// the game's letters reach it.
void connectMacroStore(HalvrenApp& app) {
    MacroStoreContext& context = g_MacroStore.context;
    context.game = &app;
    context.askAdvisor = [&app](const std::string& text, int32_t macro) {
        if (!app.advisor) return;
        const AdvisorAnswers answers{uint16_t(macro), 0};
        app.advisor->showMessage(6, text, &answers);
    };
    context.print = [&app](const std::string& line) {
        if (!app.textWindow) return false;
        appendText(app.textWindow, (line + "\r").c_str(), 0, true);
        return true;
    };
    context.openStatsWindow = [&app] { openStatsWindow(*app.character); };
    app.character->links.loadCharacterFiles = [](const std::string& name) { loadCharacterFiles(name); };
    app.hooks.syncDisciplineMacros = syncDisciplineMacros;
    app.hooks.disableDisciplineMacro = disableDisciplineMacro;
    app.hooks.enableDisciplineMacro = enableDisciplineMacro;
    app.tables.hooks.addAdvancedDisciplineMacro = addAdvancedDisciplineMacro;
    app.tables.hooks.disableUnlistedAdvancedMacros = disableUnlistedAdvancedMacros;
}

}  // namespace

void connectGame(HalvrenApp& game) {
    HalvrenApp* const app = &game;
    CommandHandlers& handlers = commandHandlers();
    installTextAndRoundCommands(handlers, *app);
    installCatalogueCommands(handlers, *app, app->messageCatalog);
    connectMacroStore(*app);
    CharacterCommandSeams characterSeams;
    characterSeams.clearDisciplines = clearKnownDisciplines;
    characterSeams.addDisciplineMacro = [](const DisciplineEntryFields& e) {
        addDisciplineMacro(e.name, e.number, e.flags, e.id);
    };
    installCharacterCommands(handlers, *app, std::move(characterSeams));
    if (app->inventory) installItemCommands(handlers, *app, *app->inventory);
    installContainerDialogHooks();
    installAdvancedCommands(handlers, *app);
    connectAdvancedCommandServices(*app, {app->soundCache.get(), app->scenarioList, app->showMenu, showScenarioItems});
    installCreatureCommands(handlers, [app](uint16_t sample) {
        if (app->soundCache)
            app->soundCache->play(sample, GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "SNDS"), 0,
                                  0);
    });
    installCreatureHooks(app->hooks);
    // The catalogue's "N" names a row of the panel, cut at its length.
    app->messageCatalog.creatureRowName = [](int32_t row) -> std::string_view {
        creatureTable* creatures = creatureList();
        if (!creatures || row < 0 || row >= kCreatureRows) return {};
        const std::array<char, 16>& name = creatures->row(row).live.name;
        return {name.data(), strnlen(name.data(), name.size())};
    };
    if (app->combatBack) {
        app->combatBack->hooks.tickCreatureRows = tickCreatureRows;
        if (InventoryManager* items = app->inventory.get())
            app->combatBack->hooks.tickItemAnimations = [items](uint32_t now) { items->tickItemAnimations(now); };
    }
    if (app->advisor) {
        AdvisorCommandSources sources;
        sources.selectedCreature = [] {
            SelectedCreature selected;
            creatureTable* creatures = creatureList();
            if (creatures && creatures->findSelectedCreature() >= 0) {
                selected.name = creatures->selectedCreatureName();
                selected.flags = creatures->selectedCreatureFlags();
            }
            return selected;
        };
        // The pair's second picture is the advisor's face; the first is the shop's portrait.
        sources.merchantPicture = [] {
            creatureTable* creatures = creatureList();
            return creatures ? uint32_t(creatures->advisorPictures[1]) : 0u;
        };
        installAdvisorCommands(handlers, *app, *app->advisor, std::move(sources));
    }
    dCharStat& player = *app->character;
    player.links.redrawPlayerHex = [map = app->mapModel.get()] {
        if (map) map->markHexDirty(40, 1);
    };
    player.links.hexMarkerControl = [app](bool pending) {
        if (!app->hexMarker) return;
        if (pending)
            app->hexMarker->pending = true;
        else
            app->hexMarker->refreshMarkedHex();
    };
    if (app->mapModel) {
        installMapCommands(handlers, *app->mapModel);
        app->mapModel->printFault = [](const char* text) { printFault(text, 0, true); };
        app->hooks.clearTerrain = [map = app->mapModel.get()] { map->clearTerrain(); };
        app->hooks.redrawTerrain = [](bool all) {
            if (HalvTerrain* view = terrainView()) view->redrawTerrain(all);
        };
    }
    // After the map's letters: 'T' closes the trade windows, then sets the floor.
    if (app->inventory) {
        installTradeCommands(handlers, *app, *app->inventory, bankSeams(*app->inventory));
        // It too wraps the floor letter: the ground list goes when the player moves.
        installListCommands(handlers, *app->inventory);
        app->tables.hooks.showViewedPlayer = [app] { showViewedPlayer(*app->inventory, app->tables.viewedPlayer); };
    }
    installCharacterSheets(*app);
    // A price has a line of 9 pixels under its slot: the small font fits it.
    shopLinks().priceFont = app->fonts[HalvrenApp::kSmallFont].get();
    // The shop opens over the map's corner.
    shopLinks().mapViewCorner = [] {
        GwPoint corner;
        if (HalvTerrain* view = terrainView()) {
            const PortScope scope(view);
            corner = {view->rect.left, view->rect.top};
            corner.LocalToGlobal();
        }
        return corner;
    };
    if (app->soundCache) installSoundCommands(handlers, *app, *app->soundCache);
    handlers.appendText = printFault;
    handlers.showMessageBox = showBox;
    g_StreamReader.linkLost = reportLinkLost;
    // A "quit" typed when no server would answer it ends the game here.
    if (app->commandLine) app->commandLine->hooks.quit = quitGame;
    g_StreamReader.pollEnded = [] {
        if (HalvrenApp* game = halvrenApp()) showPendingText(*game);
    };
    resetSendPacing();
    // "search all" and the ready letter drive the corpse search.
    g_SendPacing.hooks.corpseSearchStep = corpseSearchStep;
    g_SendPacing.hooks.startCorpseSearch = startCorpseSearch;
    // The HUD: the hand letter, the periodic work's blink, hand and portrait
    // steps, the round display redrawn on every ready or busy, the hands for
    // item moves. After the send pacing's reset, which clears its hooks.
    connectHud(*app, handlers);
}

void connectToServer(HalvrenApp& app) {
    app.connection = std::make_unique<ServerConnection>();
    if (app.connection->connected()) return;
    char text[96];
    std::snprintf(text, sizeof text, kNoServerText, int(g_CommPort));
    tellLinkDown(app, text, kNotConnectedTitle);
}

void closeGameWindows(HalvrenApp& game) {
    HalvrenApp* const app = &game;
    // The item windows hold the slots' manager, which goes with the application.
    if (app->inventory) closeContainerDialogs(*app->inventory);
    if (QuesterShell* quester = questerDialog()) quester->close();
    closeCharacterSheets(*app);
    destroyShopStock();
}

void endGame(HalvrenApp* app) {
    if (GwEventMgr* manager = theEventMgr()) manager->hook = nullptr;
    deleteStreamCallBack();
    if (app->shell) app->shell->Popdown();
    if (app->hideawayMenu) app->hideawayMenu->Hide();
    closeGameWindows(*app);
    if (GwEventMgr* manager = theEventMgr()) manager->RunPassEndDeletions();
    delete app;
    g_StreamReader.linkLost = nullptr;
    g_StreamReader.pollEnded = nullptr;
    resetCommandHandlers();
    // The links into the application's parts and fonts, gone with it.
    resetItemMoveLinks();
    resetShopLinks();
    trainingLinks() = TrainingLinks();
    disconnectQuirks();
}
