#include "game/app/halvren_app.h"

#include "game/app/about_box.h"
#include "game/app/advisor.h"
#include "game/app/game_services.h"
#include "game/core/icon_cache.h"
#include "game/app/main_window.h"
#include "game/core/preferences.h"
#include "game/app/preferences_dialog.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/server_sends.h"
#include "game/core/sound_cache.h"
#include "game/core/text_window.h"
#include "game/items/container_dialogs.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "game/core/character_files.h"
#include "game/core/macro_store.h"
#include "game/playarea/combat_back.h"
#include "game/playarea/command_line.h"
#include "game/playarea/hex_marker.h"
#include "game/playarea/map_view_model.h"
#include "game/playarea/move_hex.h"
#include "platform/platform.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_font.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/resource_file.h"
#include "toolkit/thin_title.h"
#include "toolkit/toolkit_state.h"

namespace {

HalvrenApp* theApplication = nullptr;

constexpr const char* kFontFiles[3] = {".\\data\\small.fnt", ".\\data\\medium.fnt", ".\\data\\large.fnt"};

template <size_t N>
void lookUp(std::array<int32_t, N>& sections, const std::array<const char*, N>& tags, GwResourceFile* archive) {
    for (size_t i = 0; i < N; ++i)
        sections[i] = archive && archive->IsOpen() ? archive->FindSection(tags[i]) : -1;
}

void showStartFailure(const char* text) {
    platform::MessageBox(nullptr, text, "Halvren", platform::MB_OK);
}

}  // namespace

HalvrenApp* halvrenApp() { return theApplication; }

HalvrenApp::HalvrenApp() : GwApplication(0, nullptr) {
    messageCatalog.load();
    if (GwEventMgr* manager = theEventMgr()) manager->application = this;
    // The click-sound manager of the game's own buttons comes with them.
    showStartupPicture();
    theApplication = this;
    setRunningGame(this);
    firstFrame = 1;
    windowReady = 0;
    SetHelpFile();
    soundCache = std::make_unique<SoundCache>(g_Preferences.record.soundVolume != 0 ? 1 : 0);
    openArchives();
    if (!archivesOpen) return;
    lookUpSections();
    createIconCaches(IconArchives{g_Toolkit.gameResources, g_Toolkit.resources24, userArchive24});
    loadFonts();
    createAdvisor();
    currentRound = previousRound = 0;
    // The record first: the inventory manager links its figure to it.
    character = std::make_unique<dCharStat>();
    createInventoryManager();
    buildMainWindow();
    redrawDesktop();
    loadTilePalette();
    // The window was drawn before the game's palette was there.
    if (textWindow) textWindow->redrawText();
    createHexMarker();
    interpreter = std::make_unique<StreamInterpreter>();
}

HalvrenApp::~HalvrenApp() {
    // While the text window can still say that a save failed.
    saveCharacterFiles();
    g_MacroStore.context = MacroStoreContext{};
    g_MacroStore.palette = nullptr;
    savePreferences();
    // It takes back the slots the item windows still hold, before the
    // windows go.
    setRunningInventory(nullptr);
    inventory.reset();
    // The periodic work draws on the map: it goes before the map.
    delete combatBack;
    combatBack = nullptr;
    hexMarker.reset();
    setCommandLine(nullptr);
    commandLine = nullptr;
    delete commandWindow;
    commandWindow = nullptr;
    connection.reset();
    advisor.reset();
    // The text window draws with the fonts: it goes first.
    delete scenarioShell;
    scenarioShell = nullptr;
    scenarioList = nullptr;
    delete hideawayMenu;
    hideawayMenu = nullptr;
    delete shell;
    shell = nullptr;
    mainShell = nullptr;
    textWindow = nullptr;
    layoutButton = nullptr;
    modeButtons = {};
    destroyIconCaches();
    fonts = {};
    soundCache.reset();
    ToolkitState& t = g_Toolkit;
    delete t.gameResources;
    t.gameResources = nullptr;
    delete t.resources24;
    t.resources24 = nullptr;
    delete userArchive24;
    userArchive24 = nullptr;
    interpreter.reset();
    if (theApplication == this) {
        theApplication = nullptr;
        setRunningGame(nullptr);
    }
}

void HalvrenApp::handleMessage(uint32_t message) {
    if (message == 1)
        stopFlag = 1;
    else if (message == 0)
        showMainWindow();
}

void HalvrenApp::showMainWindow() {
    sendUnasked(connection.get(), "V1.94R\n");
    if (hideawayMenu) hideawayMenu->Show();
    if (shell) shell->PopupTitled(-4, -5, "Morrowfen");
    if (inventory) reopenContainerDialogs(*inventory);
    endTargeting();
    createStreamCallBack(connection.get(), interpreter.get());
    applyRightClickPreference();
    sendUnasked(connection.get(), "*");
    windowReady = 1;
}

GwFont* HalvrenApp::textFont() const {
    const int32_t size = g_Preferences.record.fontSizeChoice();
    return fonts[size_t(size)] ? fonts[size_t(size)].get() : nullptr;
}

void HalvrenApp::openArchives() {
    ToolkitState& t = g_Toolkit;
    userArchive24 = new GwResourceFile(kUserArchive24);
    delete t.resources24;
    t.resources24 = new GwResourceFile(kDataArchive24);
    delete t.gameResources;
    t.gameResources = new GwResourceFile(kBaseArchive);
    if (!t.resources24->IsOpen()) {
        showStartFailure("Init - Cant open 24 bit resource file");
        return;
    }
    if (!t.gameResources->IsOpen()) {
        showStartFailure("Init - Cant open 8 bit resource file");
        return;
    }
    archivesOpen = true;
}

void HalvrenApp::lookUpSections() {
    GameArchiveSections& sections = g_ArchiveSections;
    lookUp(sections.base, kBaseArchiveTags, g_Toolkit.gameResources);
    lookUp(sections.data24, kDataArchive24Tags, g_Toolkit.resources24);
    lookUp(sections.user24, kUserArchive24Tags, userArchive24);
}

void HalvrenApp::loadFonts() {
    for (size_t i = 0; i < fonts.size(); ++i) {
        auto font = std::make_unique<GwFont>(kFontFiles[i]);
        // A missing file leaves its holder empty.
        if (font->Header()) fonts[i] = std::move(font);
    }
}

// The advisor with its boards, and the actions of their answer buttons.
void HalvrenApp::createAdvisor() {
    advisor = std::make_unique<Advisor>(g_Toolkit.gameResources, g_Toolkit.resources24);
    // The parts below the application show their advice through the hooks.
    hooks.showAdvice = [this](int32_t picture, const char* text) {
        if (!advisor) return;
        advisor->setPicture(1, picture, "ADVS");
        advisor->showMessage(1, text);
    };
    hooks.setAdviceText = [this](int32_t board, const char* text) {
        if (advisor) advisor->showMessage(uint16_t(board), text);
    };
    GameBoardCallBacks callBacks;
    // Board 7's six targets name where a spell goes.
    const char* const words[6] = {"wall", "clear", "fire", "path", "water", "clear"};
    for (size_t k = 0; k < 6; ++k) callBacks.spellTargets[k] = makeSpellTargetCallBack(words[k]);
    // Board 6's "yes" puts the new discipline's macro into a group (the
    // macro number is the question's first answer word).
    callBacks.addDiscipline = std::make_unique<AdvisorFunctionCallBack>([](GwWidget*, GwEvent* event) {
        if (event) addMacroToGroup(int32_t(event->extra & 0xFFFF));
    });
    layOutGameBoards(*advisor, std::move(callBacks));
}
void HalvrenApp::openPreferences() { openPreferencesDialog(*this); }
void HalvrenApp::showAbout() { showAboutBox(g_Toolkit.gameResources); }

void HalvrenApp::createInventoryManager() {
    inventory = std::make_unique<InventoryManager>();
    setRunningInventory(inventory.get());
    // The inventory window follows the figure and the equipment slots' marks.
    character->links.updateFigure = [this](bool male) { updateInventoryFigure(*inventory, male); };
    tables.hooks.redrawSlot = [this](int32_t slot) { redrawEquipmentSlot(*inventory, slot); };
}
void HalvrenApp::createHexMarker() {
    hexMarker = std::make_unique<HexMarker>();
    combatBack = new CombatBack(hexMarker.get());
    if (GwEventMgr* manager = theEventMgr()) manager->AddWorkProc(combatBack);
}
