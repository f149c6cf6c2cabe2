#include "game/app/main_window.h"

#include <array>

#include "frontend/kernel_globals.h"
#include "frontend/kernel_services.h"
#include "frontend/window_proc.h"
#include "game/app/game_services.h"
#include "game/app/halvren_app.h"
#include "game/core/icon_cache.h"
#include "game/core/preferences.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/server_sends.h"
#include "game/core/text_window.h"
#include "game/core/title_width.h"
#include "game/character/arcane_abilities.h"
#include "game/app/character_sheets.h"
#include "game/character/hands.h"
#include "game/character/hud.h"
#include "game/character/hud_gauges.h"
#include "game/character/party_abilities.h"
#include "game/character/party_dialog.h"
#include "game/character/secondary_abilities_dialog.h"
#include "game/character/stats_panels.h"
#include "game/character/status_widgets.h"
#include "game/items/container_dialogs.h"
#include "game/items/ground_lists.h"
#include "game/macros/macro_dialogs.h"
#include "game/macros/macro_group_dialogs.h"
#include "game/macros/macro_palette.h"
#include "game/macros/macro_targets.h"
#include "game/core/macro_store.h"
#include "game/playarea/command_line.h"
#include "game/playarea/creature_table.h"
#include "game/playarea/floating_numbers_view.h"
#include "game/playarea/move_hex.h"
#include "game/playarea/map_view_model.h"
#include "game/playarea/terrain_view.h"
#include "graphics/palette.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "toolkit/button.h"
#include "toolkit/callbacks.h"
#include "toolkit/event.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/label_buttons.h"
#include "toolkit/menus.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/scroll_box.h"
#include "toolkit/thin_title.h"
#include "toolkit/toolkit_state.h"

namespace {

// A floor's edge picture is the first word of its picture item.
uint16_t floorEdgePicture(uint16_t floor) {
    IconCache* cache = iconCache();
    if (!cache) return kBlankPicture;
    const uint16_t edge = cache->lookup(floor, cache->mainSet()).dataWord;
    return edge != 0 ? edge : kBlankPicture;
}


constexpr MainWindowLayout kLarge{800, 603, 565, 304, 789, 14, 606, 475, 568, 475, 764, 475, 730, 475, 552, 28, 1, 581};
constexpr MainWindowLayout kSmall{640, 465, 414, 210, 629, 14, 452, 361, 418, 361, 604, 361, 570, 361, 414, 28, 1, 443};

// The command-line window's pieces.
constexpr uint16_t kCommandBoardPicture = 2320;
constexpr int16_t kCommandBoardWidth = 605;
constexpr int16_t kCommandBoardHeight = 50;
constexpr int16_t kCommandLineX = 12, kCommandLineY = 13;
constexpr uint32_t kCommandLineHelp = 1030;

struct ModeButton {
    const char* tip;
    uint16_t picture;
    int16_t x;
    uint8_t mode;
};
// In the order the modes' buttons are kept: Talk, Yell, Command.
constexpr std::array<ModeButton, 3> kModeButtons = {{
    {"Chat", 2209, 496, kTalkMode},
    {"Yell", 2211, 532, kYellMode},
    {"Command", 2213, 568, kCommandMode},
}};

struct ContainerButton {
    uint16_t picture24;
    int16_t x24;
    uint16_t basePicture;
    uint32_t help;
    void (*action)();
};
constexpr int16_t kContainerButtonY24 = 590;

// The three archives searched for a picture, the player's own first.
bool hasPicture(GwResourceFile* archive, uint16_t id) {
    if (!archive || !archive->IsOpen()) return false;
    const int32_t section = archive->FindSection("DOBS");
    return section >= 0 && archive->ItemSize(id, section) > 0;
}

// The section of the window's pictures; -1 without an open archive.
int32_t objectsSection(GwResourceFile* archive) {
    return archive && archive->IsOpen() ? archive->FindSection("DOBS") : -1;
}

GwDrawnButton* drawnButton(GwResourceFile* archive, uint16_t id, void (*action)()) {
    return new GwDrawnButton(archive, objectsSection(archive), id, new GwGenericCallBack(action));
}

// The line's mode shows pressed. A button takes a click unless its mode is
// both the line's and the stored default, so a mode reached by Tab or a
// leading character can still be made the default.
void showModeButtons(uint8_t mode) {
    HalvrenApp* app = halvrenApp();
    if (!app) return;
    const uint8_t stored = HalvCommandLine::defaultMode();
    // The mode may change while another window's port is current.
    PortScope keep;
    for (size_t i = 0; i < kModeButtons.size(); ++i) {
        GwDrawnButton* button = app->modeButtons[i];
        if (!button) continue;
        keep.Select(button);
        const bool chosen = kModeButtons[i].mode == mode;
        button->SetSensitive(chosen && mode == stored ? 0 : 1);
        if (chosen)
            button->Select();
        else
            button->Deselect();
    }
}

// A press let go outside a mode button leaves it unpressed, whatever the
// line's mode; the buttons then show that mode again.
class LineModeButton : public GwDrawnButton {
public:
    LineModeButton(GwResourceFile* archive, int32_t section, uint16_t id, void (*action)())
        : GwWidget(0, 0), GwDrawnButton(archive, section, id, new GwGenericCallBack(action)) {}

    int32_t HandleEvent(GwEvent* event) override {
        const bool letGo = event && event->IsButton() && event->Button1Released() && armed;
        const int32_t answer = GwDrawnButton::HandleEvent(event);
        HalvrenApp* app = halvrenApp();
        if (letGo && app && app->commandLine) showModeButtons(app->commandLine->mode());
        return answer;
    }
};

void setLineMode(size_t index) {
    HalvrenApp* app = halvrenApp();
    if (!app) return;
    const uint8_t mode = kModeButtons[index].mode;
    g_Preferences.record.commandLineMode = mode;
    if (app->commandLine)
        app->commandLine->switchMode(mode);
    else
        showModeButtons(mode);
}

// The menu entries that open the game's windows.
void openCounter() {
    HalvrenApp* app = halvrenApp();
    if (!app) return;
    if (app->inventory) openCounterDialog(*app->inventory);
    sendCommand(app, "*look c");
}
void showStats() {
    if (HalvrenApp* app = halvrenApp()) openStatsWindow(*app->character);
}
void showSkills() {
    if (HalvrenApp* app = halvrenApp()) openSkillsWindow(*app->character);
}
void showParty() {
    if (HalvrenApp* app = halvrenApp()) openPartyDialog(*app);
}
void showPartyAbilities() {
    if (HalvrenApp* app = halvrenApp()) openPartyAbilities(*app);
}
void showQuirks() {
    if (HalvrenApp* app = halvrenApp()) openSecondaryAbilities(*app);
}
void showArcaneAbilities() {
    if (HalvrenApp* app = halvrenApp()) openArcaneAbilities(*app);
}
// The help file's contents, through the kernel, which remembers the name
// for the help to be closed at the end.
void openHelpTopics() {
    if (HalvrenApp* app = halvrenApp()) ZYNShowHelp(app->helpFile.c_str());
}
void startWhatIsHelp() {
    HalvrenApp* app = halvrenApp();
    if (app && app->shell) app->shell->EnterHelpMode();
}

void addMenus(HalvrenApp& app) {
    GwMenuBar* bar = app.hideawayMenu->bar;
    GwPulldownMenu* game = bar->AddCascade("Game");
    game->AddItem("Quit", new GwGenericCallBack(quitGame));
    GwPulldownMenu* show = bar->AddCascade("Show");
    show->AddItem("Locker", new GwGenericCallBack(openLocker));
    show->AddItem("Counter", new GwGenericCallBack(openCounter));
    show->AddItem("Brew", new GwGenericCallBack(openBrewDialog));
    show->AddItem("Stats", new GwGenericCallBack(showStats));
    show->AddItem("Skills", new GwGenericCallBack(showSkills));
    show->AddItem("Party", new GwGenericCallBack(showParty));
    show->AddItem("Party Abilities", new GwGenericCallBack(showPartyAbilities));
    show->AddItem("Quirks", new GwGenericCallBack(showQuirks));
    show->AddItem("Arcane Abilities", new GwGenericCallBack(showArcaneAbilities));
    app.showMenu = show;
    GwPulldownMenu* options = bar->AddCascade("Options");
    options->AddItem("Preferences...", new GwObCallBack<HalvrenApp>(&HalvrenApp::openPreferences, &app));
    options->AddItem("Clean up windows", new GwGenericCallBack(cleanUpWindows));
    GwPulldownMenu* macros = bar->AddCascade("Macros");
    macros->AddItem("Set Macro...", new GwGenericCallBack([] { openChooseMacro(); }));
    macros->AddItem("Set Macro Group...", new GwGenericCallBack([] { openSetMacroGroup(); }));
    GwPulldownMenu* help = bar->AddCascade("Help");
    help->AddItem("About Halvren...", new GwObCallBack<HalvrenApp>(&HalvrenApp::showAbout, &app));
    help->AddItem("Help Topics...", new GwGenericCallBack(openHelpTopics));
    help->AddItem("What is?", new GwGenericCallBack(startWhatIsHelp));
}

void buildCommandWindow(HalvrenApp& app) {
    GwResourceFile* base = g_Toolkit.gameResources;
    auto* window = new GwThinTitleShell(0, 0, "", 1, 1);
    window->keepWithinScreen = 1;
    window->SetMinimiseAction(new GwGenericCallBack(cancelCommand));
    window->UseGameMinimiseImage();
    auto* board = new GwBulletinBoard(kCommandBoardWidth, kCommandBoardHeight, 0);
    if (hasPicture(base, kCommandBoardPicture))
        board->SetBackground(new PixMap(base, base->FindSection("DOBS"), kCommandBoardPicture));

    auto* line = new HalvCommandLine(window, &app);
    line->MoveTo(kCommandLineX, kCommandLineY);
    line->EnableToolTip(kCommandLineHelp);
    line->SetToolTip(base, uint16_t(kCommandLineHelp));
    board->AddChild(line);
    // Added Command, Chat, Yell; kept Talk, Yell, Command.
    for (size_t i : {2, 0, 1}) {
        const ModeButton& m = kModeButtons[i];
        static void (*const actions[3])() = {setTalkMode, setYellMode, setCommandMode};
        GwDrawnButton* button = new LineModeButton(base, objectsSection(base), m.picture, actions[i]);
        button->MoveTo(m.x, 3);
        button->EnableToolTip(1);
        button->SetToolTipText(GwFontText(m.tip));
        board->AddChild(button);
        app.modeButtons[i] = button;
    }
    window->AddChild(board);
    window->Layout();
    line->savedX = -1;
    line->savedY = -1;
    window->savedX = -1;
    window->savedY = -1;
    app.commandWindow = window;
    app.commandLine = line;
    // The title bar and the buttons name the line's mode from the start.
    line->modeTitle = window;
    line->hooks.showMode = showModeButtons;
    line->setMode();
    setCommandLine(line);
    connectCommandLineToMap(*line);
    // Alt+1..8 act on the creature panel's rows.
    line->hooks.activateCreatureRow = [](int32_t row) {
        if (creatureTable* creatures = creatureList()) creatures->activateRow(row);
    };
}

void buildScenarioList(HalvrenApp& app) {
    auto* shell = new GwTitleShell(0, 0, "Scenario Item List");
    auto* column = new GwRowColumn();
    auto* rows = new GwScrollBox(10, 0, 0);
    column->Add(rows);
    column->Add(new GwPushButton("Create", new GwGenericCallBack(createScenarioItem)));
    shell->AddChild(column);
    widenListToTitle(*shell, *rows);
    app.scenarioShell = shell;
    app.scenarioList = rows;
}

}  // namespace

const MainWindowLayout& mainWindowLayout() { return g_GameStart.tileSize == 48 ? kSmall : kLarge; }

int32_t HalvrenShell::HandleEvent(GwEvent* event) {
    if (!event->IsKey()) return GwShell::HandleEvent(event);
    if (event->key == GwKey::Escape) {
        // (The press under way has let go already: the event loop ends it
        // in whichever window Escape is typed.) The macro waiting for a
        // target, and the one armed, give up.
        if (uint16_t(g_MacroStore.selectedMacro) < 65535 || g_MacroStore.armedMacro != -1) {
            g_MacroStore.clearSelectedMacro();
            g_MacroStore.armedMacro = -1;
            g_CurrentCursor = platform::LoadCursor(nullptr, platform::IDC_ARROW);
            if (g_MainWindow) platform::SendMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
        }
    }
    HalvCommandLine* line = commandLine();
    const int32_t result = line ? line->HandleEvent(event) : GwShell::HandleEvent(event);
    // Key handlers may leave a special raster operation behind.
    GrafPort* port = g_Graphics.currentPort ? g_Graphics.currentPort : g_Toolkit.displayPort;
    if (port) port->rasterOp = 0;
    return result;
}

void setTalkMode() { setLineMode(0); }
void setYellMode() { setLineMode(1); }
void setCommandMode() { setLineMode(2); }

void restoreCommandWindow() {
    HalvrenApp* app = halvrenApp();
    if (!app || !app->commandLine) return;
    // Saving the preferences keeps where the window stands, or last stood.
    g_Preferences.commandWindowPosition = [](int16_t* x, int16_t* y) {
        HalvrenApp* game = halvrenApp();
        if (!game || !game->commandLine || !game->commandWindow) return false;
        const bool shown = game->commandWindow->IsShown();
        *x = shown ? int16_t(game->commandWindow->WindowX()) : game->commandLine->savedX;
        *y = shown ? int16_t(game->commandWindow->WindowY()) : game->commandLine->savedY;
        return true;
    };
    const LocalPreferences& prefs = g_Preferences.record;
    app->commandLine->savedX = prefs.commandWindow.x;
    app->commandLine->savedY = prefs.commandWindow.y;
    if (app->commandWindow && !app->commandWindow->IsShown() && prefs.commandLineAlwaysOpen)
        app->commandWindow->Popup(prefs.commandWindow.x, prefs.commandWindow.y);
    const uint8_t saved = prefs.commandLineMode;
    if (saved & 4)
        setTalkMode();
    else if (!(saved & 8))
        setCommandMode();
    else
        setYellMode();
}

void restoreGameWindows(HalvrenApp& app) {
    restoreCommandWindow();
    if (app.inventory) reopenContainerDialogs(*app.inventory);
    // Each reopened window took the activation; the line takes the keys at
    // start, its window staying under those reopened over it.
    GwThinTitleShell* line = app.commandWindow;
    if (line && line->IsShown() && line->window) line->window->TakeActivation();
}

void HalvrenApp::buildMainWindow() {
    const MainWindowLayout& layout = mainWindowLayout();
    GwResourceFile* base = g_Toolkit.gameResources;
    GwResourceFile* data24 = g_Toolkit.resources24;
    auto* board = new GwBulletinBoard(uint16_t(layout.boardWidth), uint16_t(layout.boardHeight), 0);
    const HudWidgets hud = buildHud(*character, g_GameStart.tileSize);

    // The round display, the map and the creature list come first, in
    // that order: the map draws over the small layout's round display.
    board->AddChild(hud.round);
    mapModel = std::make_unique<MapViewModel>();
    mapModel->floorEdgeOf = floorEdgePicture;
    auto* terrain = new HalvTerrain(*mapModel, g_GameStart.tileSize);
    terrain->numberLabelBase = kNumberLabelFirst;
    terrain->MoveTo(3, 35);
    board->AddChild(terrain);
    setTerrainView(terrain);
    MapClickContext clicks;
    clicks.map = mapModel.get();
    clicks.game = this;
    clicks.redraw = [terrain](bool all) { terrain->redrawTerrain(all); };
    clicks.useMarkerSet = [terrain](uint8_t set) { terrain->useMarkerSet(set); };
    const std::array<MoveHex*, kMapViewHexes> cells = createMoveHexes(*terrain, terrain->tileSize(), std::move(clicks));
    // Each click widget lies over its cell of the shifted picture.
    const int32_t tile = terrain->tileSize();
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex) {
        MoveHex* cell = cells[size_t(hex)];
        cell->MoveTo(int16_t(terrain->rect.left + hex % 9 * tile - terrain->boardShift()),
                     int16_t(terrain->rect.top + hex / 9 * tile - terrain->boardShift()));
        // The rim cells are cut to the board.
        GwRect inside;
        terrain->rect.Intersect(inside, cell->rect);
        cell->rect = inside;
        terrain->setMoveHex(hex, cell);
    }
    // The round display shows on the map's corner, and the rising numbers
    // over everything, after each map redraw.
    terrain->afterRedraw = [] {
        redrawRoundDisplay();
        drawFloatingNumbers();
    };

    auto* creatures = new creatureTable(g_GameStart.tileSize);
    creatures->context.map = mapModel.get();
    creatures->context.game = this;
    creatures->context.macroClick = [](creature& row) { return sendMacroAtCreature(row.live.id, row.isAttackable()); };
    creatures->context.selectedMacroCommand = selectedMacroCommand;
    creatures->context.macroTargetCursor = macroTargetCursor;
    creatures->MoveTo(layout.creaturesX, layout.creaturesY);
    setCreatureList(creatures);
    if (g_Preferences.record.creatureListLayout) creatures->layoutCreaturePanel();
    board->AddChild(creatures);
    textWindow = new dispScroll(textFont());
    textWindow->MoveTo(layout.textX, layout.textY);
    textWindow->EnableToolTip(1017);
    const int32_t pictures = base ? base->FindSection("DOBS") : -1;
    if (pictures >= 0) textWindow->setBackgroundPicture(new PixMap(base, pictures, kTextWindowBackground));
    board->AddChild(textWindow);

    const uint8_t layoutByte = g_Preferences.record.creatureListLayout ? 1 : 0;
    layoutButton = drawnButton(base, uint16_t(2405 - 2 * layoutByte), toggleCreatureLayout);
    layoutButton->MoveTo(layout.layoutButtonX, layout.layoutButtonY);
    layoutButton->EnableToolTip(1084);
    layoutButton->SetToolTip(base, uint16_t(1084 + layoutByte));
    board->AddChild(layoutButton);
    board->AddChild(hud.health);
    board->AddChild(hud.energy);
    board->AddChild(hud.status);
    board->AddChild(hud.leftHand);
    board->AddChild(hud.rightHand);
    board->AddChild(hud.encumbrance);

    const ContainerButton containers[4] = {
        {1713, 763, 1709, 1001, cycleInventoryDialogs},
        {1701, 658, 1701, 1014, openSackDialog},
        {1705, 693, 1703, 1015, openPouchDialog},
        {1709, 728, 1705, 1016, openBeltDialog},
    };
    const int16_t basePositions[4][2] = {{layout.inventoryX, layout.inventoryY},
                                         {layout.sackX, layout.sackY},
                                         {layout.pouchX, layout.pouchY},
                                         {layout.beltX, layout.beltY}};
    // Added as the drawing order wants them: Inventory, (the discipline
    // row), Sack, (the macro palette), Pouch, Belt.
    // The 24-bit tabs stand along the large board's foot: on the small
    // board that line lies beyond its edge and would stretch the window to
    // the large size, so there the base pictures stand at the small places.
    const bool large = &layout == &kLarge;
    for (int i = 0; i < 4; ++i) {
        const ContainerButton& c = containers[i];
        GwResourceFile* archive24 = !large                                   ? nullptr
                                    : hasPicture(userArchive24, c.picture24) ? userArchive24
                                    : hasPicture(data24, c.picture24)        ? data24
                                                                             : nullptr;
        GwDrawnButton* button;
        if (archive24) {
            button = drawnButton(archive24, c.picture24, c.action);
            // The 24-bit pictures come from their own archive, not the game's.
            const int32_t section = archive24->FindSection("DOBS");
            delete button->normalImage;
            delete button->selectedImage;
            button->normalImage = new PixMap(archive24, section, c.picture24);
            button->selectedImage = new PixMap(archive24, section, uint16_t(c.picture24 + 1));
            button->keyColour = gwgxPaletteColour(kTransparentIndex);
            button->keyed = 1;
            button->MoveTo(c.x24, kContainerButtonY24);
        } else {
            button = drawnButton(base, c.basePicture, c.action);
            button->MoveTo(basePositions[i][0], basePositions[i][1]);
        }
        button->EnableToolTip(c.help);
        button->SetToolTip(base, uint16_t(c.help));
        board->AddChild(button);
        // The effect row draws between the Inventory and the Sack buttons.
        if (i == 0) board->AddChild(hud.disciplineRow);
        if (i == 1) {
            // The macro palette draws between the Sack and the Pouch buttons.
            macroPalette = new MacroPalette();
            macroPalette->MoveTo(layout.paletteX, layout.paletteY);
            board->AddChild(macroPalette);
        }
    }
    // Last: the large layout's face panel frames the HUD over the others.
    board->AddChild(hud.face);

    buildCommandWindow(*this);
    hideawayMenu = new GwHideawayMenu();
    addMenus(*this);
    buildScenarioList(*this);
    windowReady = 1;
    mapReady = 0;

    board->SetBackgroundPCX("nmarble2.pcx");
    g_StreamReader.streamCallBack = nullptr;
    shell = new HalvrenShell();
    mainShell = shell;
    shell->AddChild(board);
    // The play area is the bottom of the game's windows: a click on it never
    // buries the item and sheet windows over it.
    shell->stackingLevel = kLevelBottom;
}
