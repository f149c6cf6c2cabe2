#pragma once
// The game's application object: it opens the archives and fonts, builds
// the long-lived services and the main window, holds the state the server's
// commands change, and tears it all down again in a fixed order.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "game/app/game_state.h"
#include "game/app/message_catalog.h"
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

// The tags each archive is searched for at start, in order.
inline constexpr std::array<const char*, 19> kBaseArchiveTags = {
    "HV24", "HV48", "O241", "O242", "O243", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN",
    "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW", "SNDS", "FONT"};
inline constexpr std::array<const char*, 20> kDataArchive24Tags = {
    "HV64", "HV24", "O241", "O242", "O243", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN",
    "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW", "SNDS", "ADVS", "FONT"};
inline constexpr std::array<const char*, 14> kUserArchive24Tags = {
    "HV64", "HV24", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN", "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW"};

// Section indices of those tags, looked up once; -1 when the archive lacks
// the tag (or is not there).
struct GameArchiveSections {
    std::array<int32_t, kBaseArchiveTags.size()> base;
    std::array<int32_t, kDataArchive24Tags.size()> data24;
    std::array<int32_t, kUserArchive24Tags.size()> user24;

    GameArchiveSections() {
        base.fill(-1);
        data24.fill(-1);
        user24.fill(-1);
    }
    // The index of a tag in one of the three lists; -1 when it is not in the list.
    template <size_t N>
    static int32_t of(const std::array<int32_t, N>& sections, const std::array<const char*, N>& tags,
                      const char* tag);
};
template <size_t N>
int32_t GameArchiveSections::of(const std::array<int32_t, N>& sections, const std::array<const char*, N>& tags,
                                const char* tag) {
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(tags[i], tag) == 0) return sections[i];
    return -1;
}

extern GameArchiveSections g_ArchiveSections;

// The archives the game reads, by the names it opens them with.
constexpr const char* kBaseArchive = ".\\data\\halvren";
constexpr const char* kDataArchive24 = ".\\data\\halv24";
constexpr const char* kUserArchive24 = ".\\usr\\halv24";

class HalvrenApp : public GwApplication, public HalvrenGameState {
public:
    // Fonts by the font-size preference.
    enum FontSize { kSmallFont, kMediumFont, kLargeFont };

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
    uint32_t windowReady = 0;
    uint32_t mapReady = 0;
    std::array<std::unique_ptr<GwFont>, 3> fonts;
    std::unique_ptr<StreamInterpreter> interpreter;
    MessageCatalog messageCatalog;
    std::unique_ptr<SoundCache> soundCache;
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

public:
    GwResourceFile* userArchive24 = nullptr;
};

// The one application object; null outside its lifetime.
HalvrenApp* halvrenApp();

// The dragged item's picture floats over the screen; it is taken off around
// drawing there so that the drawing does not bury it.
template <typename Drawing>
void aroundDraggedPicture(Drawing drawing) {
    HalvrenApp* app = halvrenApp();
    if (app && app->hooks.hideDraggedPicture) app->hooks.hideDraggedPicture();
    drawing();
    if (app && app->hooks.repaintDraggedItem) app->hooks.repaintDraggedItem();
}

// Values the start-up sets for the rest of the game.
struct GameStartState {
    // Pixels of a map tile: 64, or 48 for the small layout.
    int32_t tileSize = 64;
    // Copy of the "Legacy Artwork" preference for the picture code.
    uint32_t legacyArtwork = 0;
    // Layout sizes of the HUD, from the tile size.
    int32_t hudTileBox = 0;
    int32_t hudTileInset = 0;
};
extern GameStartState g_GameStart;
