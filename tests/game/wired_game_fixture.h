#pragma once
// The game as its entry builds it: the application object on the demo data
// with every part joined to it (connectGame, the real handler table), online
// over a link that records the texts and bytes sent, and the main window and
// its menu bar shown. The server's bytes go through the game's own
// interpreter; the tear-down is the entry's.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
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
#include "game/core/text_window.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/core/macro_store.h"
#include "tests/game/game_test_support.h"
#include "tests/game/wired_resets.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/hideaway_menu.h"

namespace wiredgame {

inline std::vector<uint8_t> sentBytes;
inline int32_t recordByte(uint8_t byte) {
    sentBytes.push_back(byte);
    return 1;
}

class WiredGameTest : public apptest::AppTest {
protected:
    void SetUp() override {
        withTestApplication = false;
        AppTest::SetUp();
        gametest::resetWiredGame();
        loadPreferences();
        game = new HalvrenApp();
        ASSERT_TRUE(game->started());
        setToolkitTestClock(100000);
        connectGame(*game);
        // Online over a link that records what goes out.
        g_CommPort = 0;
        game->connection = std::make_unique<ServerConnection>();
        ServerLink.sendString = gametest::recordString;
        ServerLink.sendByte = recordByte;
        gametest::sent.clear();
        sentBytes.clear();
        if (game->hideawayMenu) game->hideawayMenu->Show();
        game->shell->PopupTitled(-4, -22, "Morrowfen");
    }

    void TearDown() override {
        if (game) endGame(game);
        game = nullptr;
        gametest::resetWiredGame();
        AppTest::TearDown();
    }

    // The server's bytes, as one frame's payload.
    void feed(const std::vector<uint8_t>& bytes) { game->interpreter->interpretBytes(bytes); }

    // The text of the text window's newest lines, oldest first.
    std::vector<std::string> lastLines(size_t count) const {
        std::vector<std::string> lines;
        for (const TextLine* line = game->textWindow->scrollback.newest; line && lines.size() < count;
             line = line->previousLine)
            lines.insert(lines.begin(), gametest::lineText(line));
        return lines;
    }
    // True when the newest lines hold the text, wherever they wrapped it.
    bool printed(const std::string& text, size_t within = 8) const {
        std::string joined;
        for (const std::string& line : lastLines(within)) joined += line;
        return joined.find(text) != std::string::npos;
    }

    InventoryManager& items() { return *game->inventory; }

    HalvrenApp* game = nullptr;
};

}  // namespace wiredgame
