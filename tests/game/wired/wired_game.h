#pragma once
// The game as the program runs it, on the headless main window over the demo
// data: the application, every part joined by connectGame, the hiding menu
// and the main window popped up, online with a send table that records what
// the server would receive. The server's bytes go to the game's own
// interpreter; the player acts with real mouse messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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
#include "game/app/preferences_dialog.h"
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
#include "tests/game/letters.h"
#include "tests/game/wired_resets.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/shell.h"
#include "toolkit/window.h"

namespace wiredtest {

// What went to the server: texts as sent, single bytes as "#n".
using gametest::recordByte;
using gametest::recordString;
using gametest::sent;

class WiredGameTest : public apptest::AppTest {
protected:
    void SetUp() override {
        withTestApplication = false;
        AppTest::SetUp();
        gametest::resetWiredGame();
        loadPreferences();
    }

    void TearDown() override {
        closeGame();
        g_GameStart = GameStartState{};
        gametest::resetWiredGame();
        AppTest::TearDown();
    }

    // Takes the game down with its windows, as the fixture's end does.
    void closeGame() {
        if (!game) return;
        closeGameWindows(*game);
        if (game->shell) game->shell->Popdown();
        if (game->hideawayMenu) game->hideawayMenu->Hide();
        if (GwEventMgr* events = theEventMgr()) events->RunPassEndDeletions();
        delete game;
        game = nullptr;
    }

    // Opens Preferences, clicks the widget the choice names and then Apply,
    // each click queued for the dialog's own loop, as the player does.
    void applyInPreferences(const std::function<GwWidget*(PreferencesDialog&)>& choose) {
        int32_t step = 0;
        apptest::FunctionWorkProc player([&] {
            PreferencesDialog* dialog = currentPreferencesDialog();
            if (!dialog || !dialog->shell->IsShown() || step > 1) return;
            GwWidget* target = step++ == 0 ? choose(*dialog) : static_cast<GwWidget*>(dialog->applyButton);
            const GwPoint at = screenCentre(target);
            clickMouse(at.x, at.y);
        });
        theEventMgr()->AddWorkProc(&player);
        openPreferencesDialog(*game);
        theEventMgr()->RemoveWorkProc(&player);
        ASSERT_EQ(step, 2);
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
        // No real port: the link connects nowhere, whatever listens on the
        // game's default port meanwhile (another test may hold every port
        // of a range for a moment).
        g_CommPort = 0;
        game->connection = std::make_unique<ServerConnection>();
        ServerLink.sendString = recordString;
        ServerLink.sendByte = recordByte;
        if (game->hideawayMenu) game->hideawayMenu->Show();
        game->shell->PopupTitled(-4, -22, "Morrowfen");
        runApplicationPasses(2);
        sent.clear();
    }

    // The server's bytes into the game's interpreter, then a pass of the loop.
    void feed(const gametest::Letters& bytes) {
        game->interpreter->interpretBytes(std::span<const uint8_t>(bytes.bytes));
        runApplicationPasses(1);
    }

    // The server names the character (its 15-byte field), whose files the
    // game's end writes.
    void nameCharacter(const std::string& who) {
        gametest::Letters letters;
        letters.text("FF");
        for (size_t i = 0; i < 15; ++i) letters.b({i < who.size() ? uint8_t(who[i]) : 0});
        feed(letters);
    }

    void advance(uint32_t ms) {
        advanceToolkitTestClock(ms);
        runApplicationPasses(2);
    }

    // A discipline of that id and name, used at once (flags 0x01) and ready
    // now, and learned: the store makes its macro.
    static gametest::Letters disciplineLearned(uint32_t id, const char* name) {
        gametest::Letters letters;
        letters.packet(20).lowFirst(id).lowFirst(2600).lowFirst(0).lowFirst(3).lowFirst(0).lowFirst(0x01);
        letters.field(name).lowFirst(0).packet(21).lowFirst(1).lowFirst(id).lowFirst(0);
        return letters;
    }

    // The knob stands where the position puts it along the track, and the
    // window shows the box as a fresh drawing does.
    static void expectKnobAtAndBoxAsDrawn(GwScrollBar* bar, GwWidget* box, int32_t position) {
        const GwRect track = screenRect(bar->track), knob = screenRect(bar->knob);
        EXPECT_EQ(knob.top - track.top, bar->knob->Travel() * position / bar->maximum);
        const std::vector<uint32_t> onScreen = pixelsOf(box);
        box->SelectPort();
        box->Draw(box->rect);
        EXPECT_EQ(pixelsOf(box), onScreen);
    }

    // The screen's pixels, row by row.
    std::vector<uint32_t> screen() const { return pixelsOf(GwRect(0, 0, screenWidth - 1, screenHeight - 1)); }

    // Every window, bottom first, painted afresh; the screen then.
    std::vector<uint32_t> repainted() const {
        std::vector<GwWindow*> windows;
        const GwPtrList& stack = windowStack();
        // Topmost first in the stack; painted bottom first.
        for (GwPtrListNode* node = stack.last; node; node = node == stack.last->next ? nullptr : node->prev)
            windows.push_back(static_cast<GwWindow*>(node->value));
        for (GwWindow* window : windows) {
            if (!window->shown) continue;
            window->SelectPort();
            window->Draw(nullRect);
            if (GwShell* client = window->GetClientShell()) {
                client->SelectPort();
                client->Draw(nullRect);
            }
        }
        return screen();
    }

    // The points (within the rect, edges included) where the screen differs
    // from its fresh painting: "" when none, else their count and bounds.
    // The screen is the fresh one after.
    std::string strayPixels(GwRect within = nullRect) const {
        if (within == nullRect) within = GwRect(0, 0, screenWidth - 1, screenHeight - 1);
        const std::vector<uint32_t> shown = screen();
        const std::vector<uint32_t> fresh = repainted();
        int32_t count = 0;
        GwRect bounds(screenWidth, screenHeight, -1, -1);
        for (size_t i = 0; i < shown.size(); ++i) {
            const int32_t x = int32_t(i) % screenWidth, y = int32_t(i) / screenWidth;
            if (shown[i] == fresh[i] || !within.Contains(GwPoint{int16_t(x), int16_t(y)})) continue;
            ++count;
            bounds.left = int16_t(std::min<int32_t>(bounds.left, x));
            bounds.top = int16_t(std::min<int32_t>(bounds.top, y));
            bounds.right = int16_t(std::max<int32_t>(bounds.right, x));
            bounds.bottom = int16_t(std::max<int32_t>(bounds.bottom, y));
        }
        if (count == 0) return "";
        return std::to_string(count) + " pixels within (" + std::to_string(bounds.left) + ", " +
               std::to_string(bounds.top) + ")-(" + std::to_string(bounds.right) + ", " +
               std::to_string(bounds.bottom) + ")";
    }

    dCharStat& record() { return *game->character; }
    InventoryManager& items() { return *game->inventory; }

    HalvrenApp* game = nullptr;
};

}  // namespace wiredtest
