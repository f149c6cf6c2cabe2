#pragma once
// The game's application object: it opens the archives and fonts, builds
// the long-lived services and the main window, holds the state the server's
// commands change, and tears it all down again in a fixed order.
#include <array>
#include <cstdint>
#include <memory>

#include "game/core/archive_sections.h"
#include "game/core/game_state.h"
#include "toolkit/application.h"

class GwFont;
class GwResourceFile;
class GwDrawnButton;
class MapViewModel;
class Advisor;
class HexMarker;
class InventoryManager;
class MacroPalette;
class CombatBack;
class GwHideawayMenu;
class GwPulldownMenu;
class GwScrollBox;
class GwThinTitleShell;
class GwTitleShell;
class HalvCommandLine;
class HalvrenShell;
class SoundCache;
class StreamInterpreter;

class HalvrenApp : public GwApplication, public HalvrenGameState {
public:
    HalvrenApp();
    ~HalvrenApp() override;

    // 1 quits, 0 shows the game again; other messages do nothing.
    void handleMessage(uint32_t message) override;
    void OnMessage(int32_t message) { handleMessage(uint32_t(message)); }
    // Pops the main window up again and resends the restart lines.
    void showMainWindow();
    // The "Preferences..." dialog and the "About Halvren..." box.
    void openPreferences();
    void showAbout();
    // Builds the main window and everything on it.
    void buildMainWindow();

    // False when an archive was missing: nothing else was built.
    bool started() const { return archivesOpen; }
    // The font of the font-size preference; null when its file is missing.
    GwFont* textFont() const;

    HalvrenShell* shell = nullptr;
    GwThinTitleShell* commandWindow = nullptr;
    HalvCommandLine* commandLine = nullptr;
    GwHideawayMenu* hideawayMenu = nullptr;
    // Talk, Yell, Command.
    std::array<GwDrawnButton*, 3> modeButtons{};
    GwDrawnButton* layoutButton = nullptr;
    GwTitleShell* scenarioShell = nullptr;
    GwScrollBox* scenarioList = nullptr;
    GwPulldownMenu* showMenu = nullptr;
    // The map's cells, objects and light; the map view draws them once it exists.
    std::unique_ptr<MapViewModel> mapModel;
    // The boards that show the server's advice.
    std::unique_ptr<Advisor> advisor;
    // The blinking marker and the play area's periodic work that drives it.
    std::unique_ptr<HexMarker> hexMarker;
    CombatBack* combatBack = nullptr;
    // The strip of macro buttons under the map.
    MacroPalette* macroPalette = nullptr;
    // The item slots, the values the server reports and the open item windows.
    std::unique_ptr<InventoryManager> inventory;

private:
    void openArchives();
    void lookUpSections();
    void loadFonts();
    void createAdvisor();
    void createInventoryManager();
    void createHexMarker();

    bool archivesOpen = false;
};

// The one application object; null outside its lifetime.
HalvrenApp* halvrenApp();
