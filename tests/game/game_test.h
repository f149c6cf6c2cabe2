#pragma once
// The base of the game's fixtures on a running toolkit. Each case starts
// from the game's process-wide state as a new process has it, with one
// difference: the link's port is none, so that whatever a case connects
// reaches no real port (another test may hold every port of a range on this
// machine for a moment, and would hand the game a live link). The port is
// set here alone; a fixture built on this one gets it with its SetUp.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "frontend/comm_link.h"
#include "game/core/floating_numbers.h"
#include "game/core/game_state.h"
#include "game/core/macro_store.h"
#include "game/core/preferences.h"
#include "game/core/protocol/handlers.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "tests/game/game_test_support.h"
#include "tests/toolkit/app_fixture.h"

namespace gametest {

class GameTest : public apptest::AppTest {
protected:
    // A fixture whose SetUp passes this one by never had the port set: it
    // fails every case rather than connect anywhere.
    ~GameTest() override { EXPECT_TRUE(setUp) << "the fixture's SetUp calls GameTest::SetUp"; }

    void SetUp() override {
        setUp = true;
        AppTest::SetUp();
        startAfresh();
    }
    void TearDown() override {
        resetGame();
        AppTest::TearDown();
    }

    // The game's process-wide state put back as a new process has it.
    virtual void resetGame() {
        resetPreferencesState();
        resetStreamReader();
        resetCommLink();
        resetServerLink();
        resetSendPacing();
        resetMacroStore();
        resetCommandHandlers();
        floatingNumbers().clear();
        sent.clear();
    }

    // As a case starts: the state reset, and the port none.
    void startAfresh() {
        resetGame();
        g_CommPort = 0;
    }

    // Online: the connection binds the send table, whose texts and bytes
    // then go to `sent`.
    static void goOnline(HalvrenGameState& game) {
        game.connection = std::make_unique<ServerConnection>();
        ServerLink.sendString = recordString;
        ServerLink.sendByte = recordByte;
    }

private:
    bool setUp = false;
};

}  // namespace gametest
