// The game without a server: a connection refused at the start and a link
// the server closes in play, over the real comm link to a peer on loopback.
// Each is said in the text window (shown even when the player had scrolled
// back) and in the window's title; lines typed then are answered, never
// sent or queued, and "quit" ends the game with its settings saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/comm_link.h"
#include "frontend/kernel_globals.h"
#include "frontend/kernel_services.h"
#include "game/core/protocol/stream_reader.h"
#include "game/playarea/command_line.h"
#include "platform/platform.h"
#include "tests/game/wired/wired_game.h"
#include "tools/test_server/loopback_peer.h"

namespace {

namespace fs = std::filesystem;
using gametest::sent;

enum class Down { refused, lost };

class LinkDownTest : public wiredtest::WiredGameTest, public ::testing::WithParamInterface<Down> {
protected:
    void TearDown() override {
        deleteStreamCallBack();
        wiredtest::WiredGameTest::TearDown();
    }

    // The game as its entry connects it, to the port, with its reader.
    void connectTo(uint16_t port) {
        g_CommPort = port;
        game->connection.reset();
        connectToServer(*game);
        createStreamCallBack(game->connection.get(), game->interpreter.get());
    }

    // The link goes down as the case has it, after the player has scrolled
    // the text window back from its newest lines.
    void takeLinkDown(Down how) {
        for (int i = 0; i < 40; ++i) appendText(game->textWindow, ("Old news " + std::to_string(i) + "\r").c_str(), 0, false);
        flushText(game->textWindow);
        for (int i = 0; i < 10; ++i) game->textWindow->scrollUp();
        ASSERT_GT(game->textWindow->scrollBack, 0);
        test_server::LoopbackPeer peer;
        ASSERT_TRUE(peer.listen());
        const uint16_t port = peer.port();
        if (how == Down::refused) {
            // Nobody listens on that port any more.
            peer.closeListener();
            connectTo(port);
            refusedPort = port;
            return;
        }
        connectTo(port);
        ASSERT_TRUE(peer.accept(5000));
        ASSERT_TRUE(game->connection->connected());
        runApplicationPasses(2);
        EXPECT_FALSE(game->linkDown);
        EXPECT_EQ(platform::GetWindowText(g_MainWindow), "Morrowfen");
        peer.closeClient();
        ASSERT_TRUE(runApplicationUntil([this] { return game->linkDown; }, 200));
    }

    // The newest lines of the text window, joined.
    std::string printed() const {
        std::string all;
        const TextLine* line = game->textWindow->scrollback.newest;
        for (int32_t n = 0; line && n < 4; ++n, line = line->previousLine) all = gametest::lineText(line) + all;
        return all;
    }
    void typeLine(const std::string& text) {
        for (const char c : text) typeChar(uint16_t(c), 0x1E);
        typeChar(13, 0x1C);
        runApplicationPasses(2);
    }

    uint16_t refusedPort = 0;
};

TEST_P(LinkDownTest, IsSaidInTheTextWindowAndTitleAndTypedLinesAreAnsweredUntilQuit) {
    fs::remove("halvren.prm");
    start();
    ZYNSetWindowTitle("Morrowfen");
    takeLinkDown(GetParam());
    if (HasFatalFailure()) return;

    const std::string said = GetParam() == Down::refused
                                 ? "Could not connect to the server on port " + std::to_string(refusedPort) + "."
                                 : std::string(kConnectionLostText);
    EXPECT_NE(printed().find(said), std::string::npos) << printed();
    EXPECT_NE(printed().find(kQuitWithoutLinkText), std::string::npos) << printed();
    EXPECT_EQ(game->textWindow->scrollBack, 0) << "the newest lines show";
    EXPECT_EQ(platform::GetWindowText(g_MainWindow),
              GetParam() == Down::refused ? "Morrowfen - Not Connected" : "Morrowfen - Connection Lost");

    // Whatever the send handshake's state, nothing goes out and nothing waits.
    ServerLink.sendString = gametest::recordString;
    sent.clear();
    for (const int32_t ready : {1, 0}) {
        SCOPED_TRACE(ready);
        g_SendPacing.sendReady = ready;
        appendText(game->textWindow, "Before\r", 0, true);
        game->textWindow->scrollUp();
        typeLine("look");
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(g_SendPacing.queued(), 0);
        EXPECT_EQ(g_SendPacing.sendReady, ready);
        EXPECT_STREQ(game->commandLine->Text(), "");
        EXPECT_STREQ(game->commandLine->historyLine(1), "look") << "Ctrl+Up brings it back";
        EXPECT_NE(printed().find(std::string(kNoLinkAnswer) + "look"), std::string::npos) << printed();
        EXPECT_EQ(game->textWindow->scrollBack, 0);
    }
    EXPECT_EQ(game->stopFlag, 0u);

    // "quit" ends the loop; the entry's tear-down then saves the settings.
    typeLine("quit");
    EXPECT_EQ(game->stopFlag, 1u);
    endGame(game);
    game = nullptr;
    EXPECT_EQ(fs::file_size("halvren.prm"), kPreferencesFileSize);
}

INSTANTIATE_TEST_SUITE_P(Ways, LinkDownTest, ::testing::Values(Down::refused, Down::lost),
                         [](const ::testing::TestParamInfo<Down>& info) {
                             return info.param == Down::refused ? "Refused" : "Lost";
                         });

}  // namespace
