// The game's application object on the demo data: what it opens and builds,
// its messages, showing the main window again, and what it saves at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/app/halvren_app.h"
#include "game/macros/macro_palette.h"
#include "game/app/main_window.h"
#include "game/core/preferences.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/core/text_window.h"
#include "game/app/game_services.h"
#include "game/playarea/command_line.h"
#include "toolkit/button.h"
#include "toolkit/event.h"
#include "toolkit/scroll_box.h"
#include "toolkit/thin_title.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/gw_font.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace {

using gametest::sent;

using namespace apptest;

// Builds a HalvrenApp on the demo data in place of the base fixture's test application, and checks
// what it opens, shows, sends and saves. Preferences are loaded before it is constructed, as the
// text window's font follows them. The tests act on the application itself and on global state
// such as g_Preferences, g_GameStart and g_StreamReader, and after goOnline they read the outgoing
// lines from sent. Whoever deletes the application removes the stream call-back first and leaves
// game null or pointing at a new one, because TearDown deletes it again.
class HalvrenAppTest : public gametest::GameTest {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp runs, so that HalvrenApp becomes the current
        // application and does not meet another one.
        withTestApplication = false;
        GameTest::SetUp();
        // As the program's start-up before the kernel's.
        loadPreferences();
        game = new HalvrenApp();
        setToolkitTestClock(100000);
    }
    void TearDown() override {
        deleteStreamCallBack();
        // A test may have ended the game itself and set the pointer to null; deleting null does
        // nothing.
        delete game;
        game = nullptr;
        GameTest::TearDown();
    }

    // Online over a link that records what is sent.
    void goOnline() { GameTest::goOnline(*game); }

    // Owned by the fixture: made in SetUp, replaced or deleted by some tests, and freed in
    // TearDown.
    HalvrenApp* game = nullptr;
};

TEST_F(HalvrenAppTest, StartsOnTheDemoDataWithEveryArchiveSectionItsFontsAndTheTextWindow) {
    ASSERT_TRUE(game->started());
    EXPECT_EQ(halvrenApp(), game);
    EXPECT_EQ(currentApplication(), game);
    EXPECT_EQ(theEventMgr()->application, game);
    EXPECT_EQ(game->helpFile, "halvren.chm");
    // A section that was found has a number from 0 up; -1 marks one that was not.
    for (int32_t section : g_ArchiveSections.base) EXPECT_GE(section, 0);
    for (int32_t section : g_ArchiveSections.data24) EXPECT_GE(section, 0);
    // The player's own archive is not part of the demo data.
    for (int32_t section : g_ArchiveSections.user24) EXPECT_EQ(section, -1);
    EXPECT_EQ(GameArchiveSections::of(g_ArchiveSections.data24, kDataArchive24Tags, "ADVS"), 17 + 1);
    // The base sections were all found above, so this -1 means that the tag is not in the base
    // table, not that its section is missing.
    EXPECT_EQ(GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "ADVS"), -1);
    for (const auto& font : game->fonts) ASSERT_NE(font, nullptr);
    EXPECT_LT(game->fonts[0]->Height(), game->fonts[2]->Height());

    ASSERT_NE(game->shell, nullptr);
    ASSERT_NE(game->textWindow, nullptr);
    EXPECT_EQ(game->textWindow->rect.left, mainWindowLayout().textX);
    EXPECT_EQ(game->textWindow->rect.top, mainWindowLayout().textY);
    EXPECT_EQ(game->textWindow->font, game->fonts[size_t(g_Preferences.record.fontSizeChoice())].get());
    EXPECT_NE(game->textWindow->backgroundPicture, nullptr);
    EXPECT_EQ(game->windowReady, 1u);
    EXPECT_EQ(game->firstFrame, 1u);
    // Building the application opens no connection; goOnline supplies one in the tests that need
    // it.
    EXPECT_EQ(game->connection, nullptr);
}

TEST_F(HalvrenAppTest, MessageOneQuitsAndOthersButZeroDoNothing) {
    // A message without a meaning must neither stop the game nor bring up its window.
    game->handleMessage(2);
    EXPECT_EQ(game->stopFlag, 0u);
    EXPECT_EQ(game->shell->IsShown(), 0);
    // The toolkit's entry point leads to the same handling; message 1 raises the stop flag and
    // leaves the application object in place.
    game->OnMessage(1);
    EXPECT_EQ(game->stopFlag, 1u);
}

TEST_F(HalvrenAppTest, ShowingTheGameAgainKeepsTheReaderAndSendsTheRestartLinesOnlyOnline) {
    game->handleMessage(0);
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(game->shell->IsShown(), 0);
    HalvCallBack* reader = g_StreamReader.streamCallBack;
    ASSERT_NE(reader, nullptr);
    // Used as a mark: a reader that was replaced or reset by the second message 0 would no longer
    // be in this state, and bytes of a frame under way would be misread.
    reader->frameState = HalvCallBack::kPayload;

    goOnline();
    game->handleMessage(0);
    EXPECT_EQ(sent, std::vector<std::string>({"V1.94R\n\r", "*\r"}));
    EXPECT_EQ(g_StreamReader.streamCallBack, reader);
    EXPECT_EQ(reader->frameState, uint32_t(HalvCallBack::kPayload));
    EXPECT_NE(game->shell->IsShown(), 0);
}

TEST_F(HalvrenAppTest, TheEndSavesThePreferences) {
    // A file left by an earlier run would otherwise satisfy the checks below.
    std::filesystem::remove("halvren.prm");
    g_Preferences.record.fontSize = 2;
    // With where the command-line window stands, wholly on the screen.
    restoreCommandWindow();
    game->commandWindow->Popup(12, 44);
    deleteStreamCallBack();
    delete game;
    game = nullptr;
    EXPECT_EQ(halvrenApp(), nullptr);
    ASSERT_EQ(std::filesystem::file_size("halvren.prm"), kPreferencesFileSize);
    // Clears the values in memory, so that the size and position checked next can only come from
    // the file.
    resetPreferencesState();
    ASSERT_EQ(loadPreferences(), PreferencesLoad::fileValid);
    EXPECT_EQ(g_Preferences.record.fontSize, 2);
    EXPECT_EQ(g_Preferences.record.commandWindow.x, 12);
    EXPECT_EQ(g_Preferences.record.commandWindow.y, 44);
}

// --- The main window.

TEST_F(HalvrenAppTest, TheModeButtonsSetTheDefaultModeAndOnlyTheOthersCanBePressed) {
    ASSERT_NE(game->commandLine, nullptr);
    setTalkMode();
    EXPECT_EQ(game->commandLine->mode(), kTalkMode);
    EXPECT_EQ(g_Preferences.record.commandLineMode, kTalkMode);
    // The button of the current mode is shown selected and cannot be pressed; the other modes'
    // buttons stay sensitive.
    EXPECT_EQ(game->modeButtons[0]->sensitive, 0);
    EXPECT_EQ(game->modeButtons[0]->selected, 1);
    EXPECT_EQ(game->modeButtons[2]->sensitive, 1);
    setCommandMode();
    EXPECT_EQ(game->commandLine->mode(), kCommandMode);
    EXPECT_EQ(game->modeButtons[0]->sensitive, 1);
    EXPECT_EQ(game->modeButtons[0]->selected, 0);

    // A saved Talk bit wins over a Yell bit.
    struct Case {
        // The saved value is read as bits: 4 | 8 = 12 gives Talk although the Yell bit is set too,
        // 8 alone gives Yell, and 0 or 2 falls back to Command.
        uint8_t saved, mode;
    } cases[] = {{4 | 8, kTalkMode}, {8, kYellMode}, {0, kCommandMode}, {2, kCommandMode}};
    for (const Case& c : cases) {
        g_Preferences.record.commandLineMode = c.saved;
        restoreCommandWindow();
        EXPECT_EQ(game->commandLine->mode(), c.mode) << int(c.saved);
    }
}

TEST_F(HalvrenAppTest, KeysAnywhereInTheMainWindowEditTheCommandLine) {
    game->handleMessage(0);
    GwEvent typed(0, kEventKeyDown, 'k', 0, 0, 0, 0, nullptr);
    // The key is handed to the main shell, not to the command line, so the text can only arrive by
    // being passed on.
    game->shell->HandleEvent(&typed);
    EXPECT_STREQ(game->commandLine->Text(), "k");
    // The command-line window comes up with the first printable key.
    EXPECT_NE(game->commandWindow->IsShown(), 0);
}

TEST_F(HalvrenAppTest, QuitSendsItsLineOnlineAndStopsTheGameWithoutALink) {
    game->stopFlag = 0;
    quitGame();
    EXPECT_EQ(game->stopFlag, 1u);

    game->stopFlag = 0;
    // With a link the game asks the server to end the session and keeps running: the stop flag
    // stays 0 after the line has gone out.
    goOnline();
    std::vector<uint8_t> bytes;
    // The function below captures nothing, so it reaches the local vector through a static
    // pointer.
    static std::vector<uint8_t>* record = nullptr;
    record = &bytes;
    ServerLink.sendByte = [](uint8_t b) -> int32_t {
        record->push_back(b);
        return 1;
    };
    g_CommLink.open = 1;
    quitGame();
    g_CommLink.open = 0;
    // The line end rides in the text.
    EXPECT_EQ(sent, std::vector<std::string>({"quit\r"}));
    // A carriage return sent as a separate byte would be recorded here and end the line twice.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(game->stopFlag, 0u);
}

TEST_F(HalvrenAppTest, CreateSendsTheScenarioRowOfThreeCharactersOrMore) {
    goOnline();
    // The rows are their owner's, not the box's.
    auto shortRow = std::make_unique<GwScrollText>("ab");
    auto row = std::make_unique<GwScrollText>("lantern");
    game->scenarioList->AddItem(shortRow.get());
    game->scenarioList->AddItem(row.get());
    game->scenarioList->SetCurrent(shortRow.get());
    createScenarioItem();
    // Two characters are below the minimum of three, so the press sends nothing at all, not even a
    // bare "create".
    EXPECT_TRUE(sent.empty());
    game->scenarioList->SetCurrent(row.get());
    createScenarioItem();
    EXPECT_EQ(sent, std::vector<std::string>({"create lantern\r"}));
}

TEST_F(HalvrenAppTest, BothLayoutsPlaceTheBoardAndTheTextWindow) {
    struct Case {
        int32_t tile;
        int32_t width, height, textX, textY, paletteY;
    } cases[] = {{64, 800, 603, 565, 304, 581}, {48, 640, 465, 414, 210, 443}};
    for (const Case& c : cases) {
        // The layout is chosen from the tile size while the application is built, so the old one
        // has to go before the size changes and a new one is made.
        deleteStreamCallBack();
        delete game;
        g_GameStart.tileSize = c.tile;
        game = new HalvrenApp();
        const GwWidget* board = game->textWindow->parent;
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->rect.Width(), c.width) << c.tile;
        EXPECT_EQ(board->rect.Height(), c.height) << c.tile;
        EXPECT_EQ(game->textWindow->rect.left, c.textX) << c.tile;
        EXPECT_EQ(game->textWindow->rect.top, c.textY) << c.tile;
        ASSERT_NE(game->macroPalette, nullptr);
        EXPECT_EQ(game->macroPalette->parent, board);
        EXPECT_EQ(game->macroPalette->rect.left, 1) << c.tile;
        EXPECT_EQ(game->macroPalette->rect.top, c.paletteY) << c.tile;
    }
    // The tile size is global and would otherwise carry over into later tests.
    g_GameStart.tileSize = 64;
}

TEST_F(HalvrenAppTest, TheRightButtonHookSendsTheLineOnANewPressOnly) {
    goOnline();
    g_Preferences.record.commandLineAlwaysOpen = 1;
    g_Preferences.record.rightClickSends = 1;
    applyRightClickPreference();
    // Applying the preference is what installs the hook; setting the record alone does not.
    // Switching it off below has to take the hook out again.
    EXPECT_EQ(theEventMgr()->hook, rightClickSends);
    game->commandLine->SetText("look");
    struct Case {
        // The event is taken only if it is a press, the right button's bit 2 is set now, and that
        // bit was clear before. The first four cases each break one of these conditions.
        uint8_t type;
        uint16_t buttons, previous;
        int32_t taken;
    } cases[] = {
        {kEventMoved, 2, 0, 0},         // a move
        {kEventKeyDown, 2, 0, 0},       // a key
        {kEventPressed, 1, 0, 0},       // the left button
        {kEventPressed, 2, 2, 0},       // still held from before
        {kEventPressed, 2, 0, 1},       // a new press of the right button
    };
    for (const Case& c : cases) {
        // No event loop runs here, so the earlier button state is set by hand.
        g_Toolkit.previousButtons = c.previous;
        GwEvent event(0, c.type, 0, 0, c.buttons, 0, 0, nullptr);
        EXPECT_EQ(rightClickSends(&event), c.taken) << int(c.type) << " " << c.buttons;
    }
    // Five events but one line: a refused event must not send the text.
    EXPECT_EQ(sent, std::vector<std::string>({"look\r"}));
    g_Preferences.record.rightClickSends = 0;
    applyRightClickPreference();
    EXPECT_EQ(theEventMgr()->hook, nullptr);
}

// Keys posted to the main window go through the event loop to the command
// line; Enter sends the line at once while the server is ready, later lines
// wait for the ready letter.
TEST_F(HalvrenAppTest, TypedLinesGoThroughTheWindowToTheServer) {
    goOnline();
    usePalette();
    game->handleMessage(0);
    // Showing the window while online sends the restart lines, which would make the wait below end
    // at once.
    sent.clear();
    auto typeLine = [&](const std::string& text) {
        for (char c : text) typeChar(uint16_t(c), 0x1E);
        typeChar(13, 0x1C);
    };
    typeLine("look");
    EXPECT_TRUE(runApplicationUntil([] { return !sent.empty(); }));
    EXPECT_EQ(sent, std::vector<std::string>({"look\r"}));
    typeLine("\"hello");
    // Gives the second line time to go out wrongly. It has to stay queued, because the first line
    // used up the server's readiness.
    runApplicationPasses(5);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(g_SendPacing.queued(), 1);
    // The ready signal releases the waiting line, with its carriage return added as for a line
    // sent at once.
    g_SendPacing.serverReady(game->connection.get(), 0);
    EXPECT_EQ(sent.back(), "\"hello\r");
}

}  // namespace
