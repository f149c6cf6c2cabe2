#pragma once
// The game as the program runs it, for tests of what a player sees: on the
// headless main window over the demo data, the application with every part
// joined (connectGame, the real handler table), online over a link whose
// sends are recorded, its menu bar and main window shown. The server's bytes
// go to the game's own interpreter; the player acts with real window
// messages; the screen is read back. A case starts the game (start), and may
// end it and start it again (stop) as a new process would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
#include "game/core/floating_numbers.h"
#include "game/core/macro_store.h"
#include "game/core/preferences.h"
#include "game/core/protocol/handlers.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/core/text_window.h"
#include "game/items/drag_item.h"
#include "game/items/inventory_manager.h"
#include "game/items/item_moves.h"
#include "game/items/shop_dialog.h"
#include "game/playarea/move_hex.h"
#include "tests/game/game_test.h"
#include "tests/game/game_test_support.h"
#include "tests/game/letters.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/hideaway_menu.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/shell.h"
#include "toolkit/text_field.h"
#include "toolkit/window.h"

namespace gametest {

class WiredGameTest : public GameTest {
public:
    static constexpr int32_t kSmallTile = 48;
    static constexpr int32_t kLargeTile = 64;

protected:
    void SetUp() override {
        withTestApplication = false;
        GameTest::SetUp();
        loadPreferences();
    }
    void TearDown() override {
        endRunningGame();
        GameTest::TearDown();
    }
    void resetGame() override {
        GameTest::resetGame();
        resetDragState();
        resetItemMoveLinks();
        resetMapTargeting();
        resetShopLinks();
    }

    // The game in the layout of that tile size (48 fits the test's screen),
    // built, joined, online and shown; what it sent meanwhile is forgotten.
    void start(int32_t tile = kSmallTile) {
        g_GameStart.tileSize = tile;
        g_GameStart.hudTileBox = tile + 18;
        g_GameStart.hudTileInset = tile + 4;
        // The caches and the periodic work take their times from the clock as they are built.
        setToolkitTestClock(100000);
        game = new HalvrenApp();
        ASSERT_TRUE(game->started());
        if (testPalette) usePalette();
        connectGame(*game);
        goOnline(*game);
        // As the program's entry: the menu bar, the main window with its title
        // bar above the screen, targeting from the player's cell, the stream
        // reader. The windows saved open stay closed until a case restores them.
        if (game->hideawayMenu) game->hideawayMenu->Show();
        game->shell->PopupTitled(-4, -22, "Morrowfen");
        endTargeting();
        createStreamCallBack(game->connection.get(), game->interpreter.get());
        runApplicationPasses(2);
        sent.clear();
    }

    // The game ended as the program ends it (which saves its files), and the
    // process's state as a new process finds it: the case may start again.
    void stop() {
        endRunningGame();
        startAfresh();
        loadPreferences();
    }

    // The server's bytes into the game's interpreter, then a pass of the loop.
    void feed(const std::vector<uint8_t>& bytes) {
        game->interpreter->interpretBytes(std::span<const uint8_t>(bytes));
        runApplicationPasses(1);
    }
    void feed(const Letters& letters) { feed(letters.bytes); }

    // The server names the character (its 15-byte field), whose files the
    // game's end writes.
    void nameCharacter(const std::string& who) {
        Letters letters;
        letters.text("FF");
        for (size_t i = 0; i < 15; ++i) letters.b({i < who.size() ? uint8_t(who[i]) : 0});
        feed(letters);
    }

    // A discipline of that id and name, used at once (flags 0x01) and ready
    // now, and learned: the store makes its macro.
    static Letters disciplineLearned(uint32_t id, const char* name) {
        Letters letters;
        letters.packet(20).lowFirst(id).lowFirst(2600).lowFirst(0).lowFirst(3).lowFirst(0).lowFirst(0x01);
        letters.field(name).lowFirst(0).packet(21).lowFirst(1).lowFirst(id).lowFirst(0);
        return letters;
    }

    // A macro of the player's own in the store's first free place, named,
    // with its command and editable; -1 when the store is full.
    static int32_t addPlayerMacro(const char* name, const char* command) {
        const int32_t mine = g_MacroStore.firstFreeMacro();
        if (mine < 0) return mine;
        MacroRecord& macro = g_MacroStore.macros[size_t(mine)];
        std::snprintf(macro.name, sizeof macro.name, "%s", name);
        std::snprintf(macro.command, sizeof macro.command, "%s", command);
        macro.editable = 1;
        return mine;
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

    // The text window's newest lines, oldest first.
    std::vector<std::string> lastLines(size_t count) const {
        std::vector<std::string> lines;
        for (const TextLine* line = game->textWindow->scrollback.newest; line && lines.size() < count;
             line = line->previousLine)
            lines.insert(lines.begin(), lineText(line));
        return lines;
    }
    // True when the newest lines hold the text, wherever they wrapped it.
    bool printed(const std::string& text, size_t within = 8) const {
        std::string joined;
        for (const std::string& line : lastLines(within)) joined += line;
        return joined.find(text) != std::string::npos;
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

    // Whether the field's caret is on screen: with the cursor at the text's
    // end, the column it inverts differs from the empty box just after it.
    static bool caretShows(GwTextField* field) {
        field->SelectPort();
        const GwPoint at = field->CursorPoint(field->Cursor());
        GwRect probe(at.x, at.y + 2, at.x + 4, at.y + 2);
        probe.LocalToGlobal();
        SelectScreenPort();
        return screenPixel(probe.left, probe.top) != screenPixel(probe.right, probe.top);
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
    // Chosen by a case before it starts the game, as the screen's size before
    // SetUp: the test palette, whose entries all differ
    // (apptest::paletteColour), in place of the game's own.
    bool testPalette = true;

private:
    void endRunningGame() {
        if (game) endGame(game);
        game = nullptr;
        g_GameStart = GameStartState{};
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
};

// The game on the screen the program names for it, in the large layout
// unless a case names another, on the game's own palette.
class GameScreenTest : public WiredGameTest {
protected:
    GameScreenTest() {
        screenWidth = kGameScreen.width;
        screenHeight = kGameScreen.height;
        testPalette = false;
    }
    void start(int32_t tile = kLargeTile) { WiredGameTest::start(tile); }
};

// The game started before each case, in the large layout, on the game's
// own palette. The server's bytes go to its interpreter alone: a case sees
// what each letter did before the loop runs again.
class StartedGameTest : public WiredGameTest {
protected:
    StartedGameTest() { testPalette = false; }
    void SetUp() override {
        WiredGameTest::SetUp();
        start(kLargeTile);
    }
    void feed(const std::vector<uint8_t>& bytes) { game->interpreter->interpretBytes(std::span<const uint8_t>(bytes)); }
};

}  // namespace gametest
