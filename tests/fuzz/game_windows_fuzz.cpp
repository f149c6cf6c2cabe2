// The server's letters and packets into the running game, online, with its
// windows open: the HUD, the inventory and the containers, the Stats or
// Skills window, the quirk, arcane and party ability windows and the party
// window; the input's own letters open the ground and counter lists, the
// shop, the bank, the conversations and the trainer's window. The bytes go
// to the game's interpreter in frames the input cuts, and a pass of the
// event loop follows, so that closed windows are freed and timers fire.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>

#include "frontend/startup.h"
#include "game/app/game_wiring.h"
#include "game/app/halvren_app.h"
#include "game/app/main_window.h"
#include "game/app/preferences.h"
#include "game/app/protocol/interpreter.h"
#include "game/app/server_link.h"
#include "game/character/arcane_abilities.h"
#include "game/character/party_abilities.h"
#include "game/character/party_dialog.h"
#include "game/character/secondary_abilities_dialog.h"
#include "game/character/stats_panels.h"
#include "game/items/container_dialogs.h"
#include "game/items/inventory_dialog.h"
#include "game/items/inventory_manager.h"
#include "game/macros/macro_store.h"
#include "platform/platform.h"
#include "toolkit/application.h"
#include "toolkit/callbacks.h"
#include "toolkit/event_mgr.h"
#include "tools/data_maker/demo_data.h"

namespace {

// Stops the loop after its pass.
class PassCounter : public GwWorkCallBack {
public:
    explicit PassCounter(GwApplication& application) : application(application) {}
    void Run() override {
        if (++passes >= kPasses) application.stopFlag = 1;
    }
    static constexpr int32_t kPasses = 1;
    GwApplication& application;
    int32_t passes = 0;
};

int32_t sendNothing(const char*) { return 1; }
int32_t sendNoByte(uint8_t) { return 1; }

HalvrenApp* startGame() {
    platform::test::SetScreen(1024, 768, 24);
    static char instance;
    if (ZYNCreateMainWindow(&instance, nullptr, "") != 1) std::abort();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("game_windows_fuzz_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    static const std::filesystem::path made = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    std::string error;
    if (!datamaker::writeDemoData(folder.string(), datamaker::kMiscFixedFolder, &error)) {
        std::fprintf(stderr, "game_windows_fuzz: %s\n", error.c_str());
        std::abort();
    }
    std::filesystem::current_path(folder);
    resetMacroStore();
    loadPreferences();
    auto* app = new HalvrenApp();
    if (!app->started()) std::abort();
    connectGame(*app);
    // Online: every window's commands go to a link that takes them.
    app->connection = std::make_unique<ServerConnection>();
    ServerLink.sendString = sendNothing;
    ServerLink.sendByte = sendNoByte;
    if (app->shell) app->shell->PopupTitled(-4, -22, "Morrowfen");
    return app;
}

void openWindows(HalvrenApp& app, uint8_t choice) {
    if (InventoryManager* items = app.inventory.get()) {
        if (!items->inventoryDialog) openInventoryDialog(*items);
        if (!items->sackDialog) openSackDialog(*items);
        if (!items->beltDialog) openBeltDialog(*items);
        if (!items->pouchDialog) openPouchDialog(*items);
        if (!items->lockerDialog) openLockerDialog(*items);
        if (!items->brewDialog) openBrewDialog(*items);
    }
    // Only one of the two at a time.
    if (choice & 1)
        openStatsWindow(*app.character);
    else
        openSkillsWindow(*app.character);
    if (!secondaryAbilitiesDialog()) openSecondaryAbilities(app);
    if (!arcaneAbilitiesDialog()) openArcaneAbilities(app);
    if (!partyAbilitiesDialog()) openPartyAbilities(app);
    if (!partyDialog()) openPartyDialog(app);
}

}  // namespace

// The kernel's program entries: the target brings the game up itself.
int32_t AppMain(int32_t, char**) { return 0; }
void AppStaticStartUp() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HalvrenApp* app = startGame();
    if (size == 0) return 0;
    openWindows(*app, data[0]);
    const std::span<const uint8_t> input(data + 1, size - 1);
    // Frames of the sizes the input's bytes give, from its end backwards.
    size_t at = 0, cut = input.size();
    while (at < input.size()) {
        const size_t length = std::min<size_t>(input.size() - at, cut > 0 ? (input[--cut] & 63) + 1 : 64);
        app->interpreter->interpretBytes(input.subspan(at, length));
        at += length;
    }
    PassCounter counter(*app);
    app->stopFlag = 0;
    theEventMgr()->AddWorkProc(&counter);
    runApplicationLoop(app);
    theEventMgr()->RemoveWorkProc(&counter);
    return 0;
}
