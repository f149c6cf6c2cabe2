#pragma once
// The game as the program runs it, for tests of what a player sees: the
// demo data, the application with every part joined (connectGame), the
// tile palette, the main window shown, online over a link whose sends are
// recorded. Server letters go to the game's own interpreter; the screen is
// large enough for the large layout.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "frontend/comm_link.h"
#include "game/app/game_services.h"
#include "game/app/game_wiring.h"
#include "game/app/halvren_app.h"
#include "game/core/preferences.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/core/text_window.h"
#include "game/items/drag_item.h"
#include "game/items/item_moves.h"
#include "game/items/shop_dialog.h"
#include "game/core/macro_store.h"
#include "game/core/floating_numbers.h"
#include "game/playarea/move_hex.h"
#include "tests/game/game_test_support.h"
#include "tests/game/letters.h"
#include "tests/game/wired_resets.h"
#include "tests/toolkit/app_fixture.h"

namespace gametest {

class WiredGameTest : public apptest::AppTest {
protected:
    static constexpr int32_t kSmallTile = 48;
    static constexpr int32_t kLargeTile = 64;

    // The large layout's screen, unless a case's own constructor names another.
    WiredGameTest() {
        screenWidth = 1024;
        screenHeight = 768;
    }

    void SetUp() override {
        withTestApplication = false;
        AppTest::SetUp();
        gametest::resetWiredGame();
        loadPreferences();
    }
    void TearDown() override {
        stop();
        g_GameStart.tileSize = kLargeTile;
        gametest::resetWiredGame();
        AppTest::TearDown();
    }

    // The game closed and freed; its handlers emptied, so that a case may start another.
    void stop() {
        if (game) closeGameWindows(*game);
        deleteStreamCallBack();
        delete game;
        game = nullptr;
        resetCommandHandlers();
    }

    // The game in the layout of that tile size, shown and online.
    void start(int32_t tile = kLargeTile) {
        g_GameStart.tileSize = tile;
        loadTilePalette();
        // The game's periodic work takes its times from the clock as it is built.
        setToolkitTestClock(100000);
        game = new HalvrenApp();
        ASSERT_TRUE(game->started());
        connectGame(*game);
        game->handleMessage(0);
        // As the program's start: the map's targeting starts from the player's cell.
        endTargeting();
        g_CommPort = 0;
        game->connection = std::make_unique<ServerConnection>();
        ServerLink.sendString = recordString;
        ServerLink.sendByte = recordByte;
        runApplicationPasses(2);
        sent.clear();
    }
    void feed(const Letters& letters) {
        game->interpreter->interpretBytes(letters.bytes);
        runApplicationPasses(1);
    }
    // The pointer moved to the point first, as a player's click comes.
    void click(GwPoint at, int32_t button = 0) {
        moveMouse(at.x, at.y);
        playerClick(at, button);
    }
    void advance(uint32_t milliseconds) {
        advanceToolkitTestClock(milliseconds);
        runApplicationPasses(2);
    }

    HalvrenApp* game = nullptr;
};

}  // namespace gametest
