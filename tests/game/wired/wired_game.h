#pragma once
// The game as the program runs it, on the headless main window over the demo
// data: the application, every part joined by connectGame, the hiding menu
// and the main window popped up, online with a send table that records what
// the server would receive. The server's bytes go to the game's own
// interpreter; the player acts with real mouse messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/comm_link.h"
#include "game/app/game_wiring.h"
#include "game/app/halvren_app.h"
#include "game/app/main_window.h"
#include "game/core/preferences.h"
#include "game/core/protocol/handlers.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/items/drag_item.h"
#include "game/items/item_moves.h"
#include "game/core/macro_store.h"
#include "tests/game/game_test_support.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/shell.h"

namespace wiredtest {

// What went to the server: texts as sent, single bytes as "#n".
using gametest::recordByte;
using gametest::recordString;
using gametest::sent;

// Server bytes written the way the command language has them.
struct Bytes {
    std::vector<uint8_t> bytes;
    Bytes& text(std::string_view t) {
        bytes.insert(bytes.end(), t.begin(), t.end());
        return *this;
    }
    // A text and its closing 0.
    Bytes& field(std::string_view t) {
        text(t);
        bytes.push_back(0);
        return *this;
    }
    Bytes& b(std::initializer_list<int> values) {
        for (int v : values) bytes.push_back(uint8_t(v));
        return *this;
    }
    Bytes& word(uint16_t v) { return b({v >> 8, v & 0xFF}); }
    Bytes& lowFirst(uint32_t v) { return b({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); }
    Bytes& highFirst(uint32_t v) { return b({int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)}); }
    // A character field letter ("F" and its code) with a decimal value.
    Bytes& number(const char* code, long long value) { return text("F").text(code).field(std::to_string(value)); }
    // A round's frame opens ('R' and the round) and closes ('r'): the map
    // and the creature panel show what came in between.
    Bytes& round(uint32_t n) { return text("R").lowFirst(n); }
    Bytes& roundEnd() { return text("r"); }
    // An advanced packet: 'n', its type byte, its body.
    Bytes& packet(uint8_t type) { return b({'n', type}); }
    // 'C': a creature in panel row `row`, on the map's cell `hex`, of that
    // kind and flags word, with that name, no flag marker and 80% health;
    // 52 bytes after the letter.
    Bytes& creature(int row, int hex, uint8_t kind, const std::string& name, uint16_t flags = 0, char sex = 'M') {
        b({'C', 0x21 + row, 0x21 + hex}).word(1).b({0x20, 0x20, 0x20 + 80});
        word(kNoItem).word(kNoItem).word(kNoItem);
        b({kind, sex, flags >> 8, flags & 0xFF});
        for (size_t i = 0; i < 34; ++i) b({i < name.size() ? uint8_t(name[i]) : 0});
        return b({0});
    }
};

class WiredGameTest : public apptest::AppTest {
protected:
    void SetUp() override {
        withTestApplication = false;
        AppTest::SetUp();
        resetAll();
        loadPreferences();
    }

    void TearDown() override {
        if (game) {
            closeGameWindows(*game);
            if (game->shell) game->shell->Popdown();
            if (game->hideawayMenu) game->hideawayMenu->Hide();
            if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();
            delete game;
            game = nullptr;
        }
        g_GameStart = GameStartState{};
        resetAll();
        AppTest::TearDown();
    }

    // The game in the layout of that tile size (48 fits the test's screen),
    // joined, shown and online.
    void start(int32_t tile = 48) {
        g_GameStart.tileSize = tile;
        g_GameStart.hudTileBox = tile + 18;
        g_GameStart.hudTileInset = tile + 4;
        game = new HalvrenApp();
        ASSERT_TRUE(game->started());
        // Palette entries told apart by their colour.
        usePalette();
        setToolkitTestClock(100000);
        connectGame(*game);
        game->connection = std::make_unique<ServerConnection>();
        ServerLink.sendString = recordString;
        ServerLink.sendByte = recordByte;
        if (game->hideawayMenu) game->hideawayMenu->Show();
        game->shell->PopupTitled(-4, -22, "Morrowfen");
        runApplicationPasses(2);
        sent.clear();
    }

    // The server's bytes into the game's interpreter, then a pass of the loop.
    void feed(const Bytes& bytes) {
        game->interpreter->interpretBytes(std::span<const uint8_t>(bytes.bytes));
        runApplicationPasses(1);
    }

    void drag(GwPoint from, GwPoint to) {
        pressMouse(from.x, from.y);
        runApplicationPasses(1);
        moveMouse(to.x, to.y);
        runApplicationPasses(1);
        releaseMouse(to.x, to.y);
        runApplicationPasses(1);
    }
    void click(GwPoint at, int32_t button = 0) {
        pressMouse(at.x, at.y, button);
        runApplicationPasses(1);
        releaseMouse(at.x, at.y, button);
        runApplicationPasses(1);
    }
    void advance(uint32_t ms) {
        advanceToolkitTestClock(ms);
        runApplicationPasses(2);
    }

    HalvrenApp* game = nullptr;

private:
    static void resetAll() {
        resetPreferencesState();
        resetStreamReader();
        resetCommLink();
        resetServerLink();
        resetSendPacing();
        resetDragState();
        resetItemMoveLinks();
        resetMacroStore();
        resetCommandHandlers();
        sent.clear();
    }
};

}  // namespace wiredtest
