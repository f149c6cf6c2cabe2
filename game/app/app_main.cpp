// The game's entry: the start-up before the kernel's, then the game itself
// on the game thread, from the port option to the tear-down after the loop.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "frontend/comm_link.h"
#include "frontend/kernel_services.h"
#include "game/app/cursor_pictures.h"
#include "game/app/game_services.h"
#include "game/app/game_wiring.h"
#include "game/app/halvren_app.h"
#include "game/app/main_window.h"
#include "game/core/preferences.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/server_sends.h"
#include "game/core/sound_cache.h"
#include "game/items/ground_lists.h"
#include "game/core/character_files.h"
#include "game/core/macro_store.h"
#include "game/playarea/autotile.h"
#include "game/playarea/hex_marker.h"
#include "game/playarea/map_view_model.h"
#include "game/playarea/move_hex.h"
#include "platform/platform.h"
#include "toolkit/class_records.h"
#include "toolkit/desktop_pictures.h"
#include "toolkit/event_mgr.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/toolkit_state.h"

void AppStaticStartUp() {
    resetMacroStore();
    // Runs at a normal exit, before the destructors of statics whose construction was finished by
    // this point.
    std::atexit(destroyMacroSetAtExit);
    loadPreferences();
    groundCatalog();
    counterCatalog();
    clearObjectListPool();
    clearAutotileGrids();
    chooseLayout();
    RegisterToolkitClasses();
}

int32_t AppMain(int32_t argc, char** argv) {
    g_Toolkit.hotKeysDisabled = 1;
    if (argc > 1) parsePortArgument(argv[1], &g_CommPort);
    std::srand(unsigned(std::time(nullptr)));
    ZYNSetAppIcon();
    char title[128];
    // The date and time are those of this source file's compilation, so a build that doesn't
    // recompile it keeps the old ones.
    std::snprintf(title, sizeof title, "Morrowfen (4.35r2)  (%s %s)", __DATE__, __TIME__);
    ZYNSetWindowTitle(title);

    loadTilePalette();
    // Reads the preferences a second time, after the start-up's load; the artwork flag, music and
    // tool tip settings below come from this reading.
    reloadPreferences();
    g_GameStart.legacyArtwork = g_Preferences.record.legacyArtwork != 0 ? 1 : 0;

    auto* app = new HalvrenApp();
    // Ends the process with code 1 before any window, connection or loop exists, so endGame is not
    // run on this path.
    if (!app->started()) {
        // The game can't run without its archives; the box has been seen.
        platform::ExitProcessNow(1);
    }
    if (app->soundCache && app->soundCache->flags != 0)
        app->soundCache->playAreaMusic(g_Preferences.record.musicVolume != 0, app->areaMusic);
    // The casts widen the stored value as a signed byte: 1 stays 1, while 255 becomes -1 and then
    // 65535.
    g_Toolkit.toolTipsOn = uint16_t(int16_t(int8_t(g_Preferences.record.toolTips)));
    loadCursorPictures(g_Toolkit.resources24);
    loadProgramIcon(g_Toolkit.systemResources);

    connectGame(*app);

    connectToServer(*app);
    sendUnasked(app->connection.get(), "V3.35RC1\n");

    if (app->hideawayMenu) app->hideawayMenu->Show();
    if (app->shell) app->shell->PopupTitled(-4, -22, "Morrowfen");
    restoreGameWindows(*app);
    endTargeting();
    // The callback is given plain pointers to the app's connection and interpreter, so both must
    // live as long as it can run. It is in place before the "*" goes out.
    createStreamCallBack(app->connection.get(), app->interpreter.get());
    applyRightClickPreference();
    sendUnasked(app->connection.get(), "*");

    runApplicationLoop(app);

    // Needs the app's marker, so it comes before endGame, after which the app is no longer touched
    // here.
    if (app->hexMarker) app->hexMarker->refreshMarkedHex();
    endGame(app);
    return 0;
}
