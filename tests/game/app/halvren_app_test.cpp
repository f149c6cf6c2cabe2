// The game's application object on the demo data: what it opens and builds,
// its messages, showing the main window again, and what it saves at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/app/halvren_app.h"
#include "game/app/main_window.h"
#include "game/app/preferences.h"
#include "game/app/protocol/stream_reader.h"
#include "game/app/server_link.h"
#include "game/app/text_window.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/gw_font.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace {

using namespace apptest;

std::vector<std::string> sent;
int32_t recordString(const char* text) {
    sent.emplace_back(text);
    return 1;
}

class HalvrenAppTest : public AppTest {
protected:
    void SetUp() override {
        withTestApplication = false;
        AppTest::SetUp();
        // As the program's start-up before the kernel's.
        resetPreferencesState();
        loadPreferences();
        resetStreamReader();
        resetCommLink();
        resetServerLink();
        sent.clear();
        game = new HalvrenApp();
        setToolkitTestClock(100000);
    }
    void TearDown() override {
        deleteStreamCallBack();
        delete game;
        game = nullptr;
        resetServerLink();
        resetCommLink();
        resetStreamReader();
        AppTest::TearDown();
    }

    // Online over a link that records what is sent.
    void goOnline() {
        g_CommPort = 0;
        game->connection = std::make_unique<ServerConnection>();
        ServerLink.sendString = recordString;
    }

    HalvrenApp* game = nullptr;
};

TEST_F(HalvrenAppTest, StartsOnTheDemoDataWithEveryArchiveSectionItsFontsAndTheTextWindow) {
    ASSERT_TRUE(game->started());
    EXPECT_EQ(halvrenApp(), game);
    EXPECT_EQ(currentApplication(), game);
    EXPECT_EQ(theEventMgr()->application, game);
    EXPECT_STREQ(game->helpFile, "halvren.chm");
    for (int32_t section : g_ArchiveSections.base) EXPECT_GE(section, 0);
    for (int32_t section : g_ArchiveSections.data24) EXPECT_GE(section, 0);
    // The player's own archive is not part of the demo data.
    for (int32_t section : g_ArchiveSections.user24) EXPECT_EQ(section, -1);
    EXPECT_EQ(GameArchiveSections::of(g_ArchiveSections.data24, kDataArchive24Tags, "ADVS"), 17 + 1);
    EXPECT_EQ(GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "ADVS"), -1);
    for (const auto& font : game->fonts) ASSERT_NE(font, nullptr);
    EXPECT_LT(game->fonts[0]->Height(), game->fonts[2]->Height());

    ASSERT_NE(game->shell, nullptr);
    ASSERT_NE(game->textWindow, nullptr);
    EXPECT_EQ(game->textWindow->rect.left, kTextWindowX);
    EXPECT_EQ(game->textWindow->rect.top, kTextWindowY);
    EXPECT_EQ(game->textWindow->font, game->fonts[size_t(g_Preferences.record.fontSizeChoice())].get());
    EXPECT_NE(game->textWindow->backgroundPicture, nullptr);
    EXPECT_EQ(game->windowReady, 1u);
    EXPECT_EQ(game->firstFrame, 1u);
    EXPECT_EQ(game->connection, nullptr);
}

TEST_F(HalvrenAppTest, MessageOneQuitsAndOthersButZeroDoNothing) {
    game->handleMessage(2);
    EXPECT_EQ(game->stopFlag, 0u);
    EXPECT_EQ(game->shell->IsShown(), 0);
    game->OnMessage(1);
    EXPECT_EQ(game->stopFlag, 1u);
}

TEST_F(HalvrenAppTest, ShowingTheGameAgainKeepsTheReaderAndSendsTheRestartLinesOnlyOnline) {
    game->handleMessage(0);
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(game->shell->IsShown(), 0);
    HalvCallBack* reader = g_StreamReader.streamCallBack;
    ASSERT_NE(reader, nullptr);
    reader->frameState = HalvCallBack::kPayload;

    goOnline();
    game->handleMessage(0);
    EXPECT_EQ(sent, std::vector<std::string>({"V1.94R\n\r", "*\r"}));
    EXPECT_EQ(g_StreamReader.streamCallBack, reader);
    EXPECT_EQ(reader->frameState, uint32_t(HalvCallBack::kPayload));
    EXPECT_NE(game->shell->IsShown(), 0);
}

TEST_F(HalvrenAppTest, TheEndSavesThePreferences) {
    std::filesystem::remove("halvren.prm");
    g_Preferences.record.fontSize = 2;
    deleteStreamCallBack();
    delete game;
    game = nullptr;
    EXPECT_EQ(halvrenApp(), nullptr);
    ASSERT_EQ(std::filesystem::file_size("halvren.prm"), kPreferencesFileSize);
    resetPreferencesState();
    ASSERT_EQ(loadPreferences(), PreferencesLoad::fileValid);
    EXPECT_EQ(g_Preferences.record.fontSize, 2);
}

}  // namespace
