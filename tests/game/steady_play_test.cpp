// The wired game (connectGame, the real handler table, the demo data) played
// by the test server's demo world on its tour: walks through the house and
// past the wolf, creatures coming and going, texts, catalogue messages,
// sounds, the hands swapped, character fields, the ground looked at, with
// the clock running so that animations, lights and the idle pose go on.
// Once a whole round of it has been seen, playing it again reads nothing
// from the archives: what is drawn again comes from the picture caches. Only
// a window that opens reads its own pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/app/game_wiring.h"
#include "game/app/halvren_app.h"
#include "game/core/preferences.h"
#include "game/core/protocol/interpreter.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/items/drag_item.h"
#include "game/items/item_moves.h"
#include "game/core/macro_store.h"
#include "game/playarea/combat_back.h"
#include "tests/game/game_test_support.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"
#include "tools/test_server/character_responder.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/world_tour.h"

namespace {

using namespace test_server;

// How long the game runs between two steps of the tour, as the test server
// paces it; each step gets a few passes of the loop.
constexpr uint32_t kStepMs = 250;
constexpr int32_t kPassesPerStep = 3;

class SteadyPlay : public apptest::AppTest {
protected:
    void SetUp() override {
        withTestApplication = false;
        AppTest::SetUp();
        resetPreferencesState();
        loadPreferences();
        resetMacroStore();
        resetSendPacing();
        resetDragState();
        resetItemMoveLinks();
        // Before the caches are made: they stamp their entries with it.
        setToolkitTestClock(100000);
        game = new HalvrenApp();
        ASSERT_TRUE(game->started());
        usePalette();
        connectGame(*game);
        // Online, with what the game sends kept by the test.
        game->connection = std::make_unique<ServerConnection>();
        ServerLink.sendString = gametest::recordString;
        game->handleMessage(0);
        runApplicationPasses(2);
    }

    void TearDown() override {
        closeGameWindows(*game);
        if (GwEventMgr* manager = theEventMgr()) manager->RunPassEndDeletions();
        deleteStreamCallBack();
        delete game;
        game = nullptr;
        resetItemMoveLinks();
        resetDragState();
        resetSendPacing();
        resetServerLink();
        resetMacroStore();
        resetPreferencesState();
        AppTest::TearDown();
    }

    // A frame's payload, as the stream reader hands it on.
    void feed(const std::vector<uint8_t>& payload) { game->interpreter->interpretBytes(std::span(payload)); }

    void play(const std::vector<std::vector<uint8_t>>& frames) {
        for (const auto& payload : frames) feed(payload);
        advanceToolkitTestClock(kStepMs);
        runApplicationPasses(kPassesPerStep);
    }

    uint32_t archiveReads() const {
        uint32_t reads = 0;
        for (const GwResourceFile* archive : {g_Toolkit.gameResources, g_Toolkit.resources24, game->userArchive24})
            if (archive) reads += archive->DataReads();
        return reads;
    }

    HalvrenApp* game = nullptr;
};

TEST_F(SteadyPlay, ARoundPlayedAgainReadsNothingButTheWindowsItOpens) {
    MapWorld world;
    ItemResponder items(world);
    CharacterResponder sheets(world);
    std::vector<uint8_t> first;
    sheets.firstCommands(first);
    world.addToNextFrame(first);
    play({world.nextFrame(), {'B'}});

    // The figure's idle poses in a fixed turn that shows each of them soon:
    // idle, stretch and look, each back to standing.
    game->combatBack->random = [turn = size_t(0)]() mutable {
        static constexpr uint32_t kDraws[] = {2, 0, 2, 2, 8, 2, 2, 9, 2};
        return kDraws[turn++ % std::size(kDraws)];
    };
    WorldTour tour(world, items, sheets);
    const uint32_t before = archiveReads();
    for (size_t i = 0; i < WorldTour::fullCycleSteps(); ++i) play(tour.nextStep());
    EXPECT_GT(archiveReads(), before) << "the first round reads its pictures";
    ASSERT_EQ(world.playerX(), MapWorld::kStartX);
    ASSERT_EQ(world.playerY(), MapWorld::kStartY);

    std::vector<std::string> readingSteps;
    size_t windowsOpened = 0;
    for (size_t i = 0; i < WorldTour::fullCycleSteps(); ++i) {
        const uint32_t reads = archiveReads();
        const std::vector<std::vector<uint8_t>> frames = tour.nextStep();
        // A pile list opens the ground window, which every walk closes.
        const bool opensWindow =
            std::any_of(frames.begin(), frames.end(), [](const auto& payload) { return payload.at(0) == 'L'; });
        windowsOpened += opensWindow ? 1 : 0;
        play(frames);
        if (!opensWindow && archiveReads() != reads)
            readingSteps.push_back("step " + std::to_string(i) + ": " + std::to_string(archiveReads() - reads));
    }
    EXPECT_EQ(readingSteps, std::vector<std::string>{}) << "steps that read the archives, with their reads";
    EXPECT_GT(windowsOpened, 0u) << "the round looks at the ground";
}

}  // namespace
