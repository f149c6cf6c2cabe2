// The wired game (connectGame, the real handler table, the demo data) played
// by the test server's demo world on its tour: walks through the house and
// past the wolf, creatures coming and going, texts, catalogue messages,
// sounds, the hands swapped, character fields, the ground looked at, with
// the clock running so that animations, lights and the idle pose go on.
// Every item read from the archives is followed over two rounds of it: the
// picture caches hold far more pictures than the village shows, so each is
// read once and drawn again from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <set>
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
#include "tests/game/wired_game.h"
#include "toolkit/event_mgr.h"
#include "toolkit/graf_map.h"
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

// Reads of one item in a row, in a step of the play: its size asked for
// alone, or the item read.
struct ItemRead {
    size_t step;
    bool payload;
};

class SteadyPlay : public gametest::WiredGameTest {
protected:
    void SetUp() override {
        WiredGameTest::SetUp();
        start(kLargeTile);
    }

    void TearDown() override {
        stopFollowing();
        WiredGameTest::TearDown();
    }

    // A frame's payload, as the stream reader hands it on.
    void feed(const std::vector<uint8_t>& payload) { game->interpreter->interpretBytes(std::span(payload)); }

    void play(const std::vector<std::vector<uint8_t>>& frames) {
        for (const auto& payload : frames) feed(payload);
        advanceToolkitTestClock(kStepMs);
        runApplicationPasses(kPassesPerStep);
    }

    // Follows every item read from the three archives, named "archive tag
    // id". Reads of one item one after the other are one read of it: its
    // header and then its payload, or a picture that takes its size first.
    void followArchiveReads() {
        const struct {
            GwResourceFile* archive;
            const char* name;
        } archives[] = {{g_Toolkit.gameResources, "halvren"},
                        {g_Toolkit.resources24, "halv24"},
                        {game->userArchive24, "usr/halv24"}};
        for (const auto& a : archives) {
            if (!a.archive) continue;
            a.archive->WatchItemReads(
                [this, archive = a.archive, name = std::string(a.name)](int32_t section, uint16_t id, bool payload) {
                    std::string item = name + " " + tagOf(*archive, section) + " " + std::to_string(id);
                    std::vector<ItemRead>& itemReads = reads[item];
                    if (item != lastItemRead) itemReads.push_back({step, false});
                    itemReads.back().payload = itemReads.back().payload || payload;
                    lastItemRead = std::move(item);
                });
        }
    }

    void stopFollowing() {
        if (!game) return;
        for (GwResourceFile* archive : {g_Toolkit.gameResources, g_Toolkit.resources24, game->userArchive24})
            if (archive) archive->WatchItemReads(nullptr);
    }

    static std::string tagOf(const GwResourceFile& archive, int32_t section) {
        const GrafMapFile* index = archive.Index();
        if (!index || section < 0 || section >= kGrafMapSections) return "?";
        const uint32_t tag = index->Header().sections[section].tag;
        return {char(tag), char(tag >> 8), char(tag >> 16), char(tag >> 24)};
    }

    std::map<std::string, std::vector<ItemRead>> reads;
    std::string lastItemRead;
    size_t step = 0;
};

std::string readList(const std::vector<ItemRead>& itemReads) {
    std::string text;
    for (const ItemRead& r : itemReads)
        text += (text.empty() ? "" : ", ") + std::string(r.payload ? "read" : "size asked") + " in step " +
                std::to_string(r.step);
    return text;
}

// The ground window's drop pictures are read again each time the window is
// made: every step onto a cell closes the ground window and deletes it, and
// the next pile list makes a new one, whose picture widgets read their
// pictures from the archive as they are made.
const std::set<std::string> kGroundWindowPictures = {"halvren SHOP 3005", "halvren SHOP 3007", "halvren SHOP 3009"};

TEST_F(SteadyPlay, OverTwoRoundsOfTheTourEachPictureIsReadOnce) {
    MapWorld world;
    ItemResponder items(world);
    CharacterResponder sheets(world, items);
    followArchiveReads();
    // Step 0, in the very millisecond the picture caches were made, as when a
    // redraw follows at once on emptying them: the village comes into view.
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
    const size_t roundSteps = WorldTour::fullCycleSteps();
    std::set<size_t> groundWindowSteps;
    for (step = 1; step <= 2 * roundSteps; ++step) {
        const std::vector<std::vector<uint8_t>> frames = tour.nextStep();
        // A pile list opens the ground window; the coins lying there come
        // first in its frame.
        const auto pileList = [](const auto& payload) {
            return payload.at(0) == 'L' || (payload.size() > 1 && payload[0] == 'O' && payload[1] == 5);
        };
        if (std::any_of(frames.begin(), frames.end(), pileList))
            groundWindowSteps.insert(step);
        play(frames);
        if (step == roundSteps) {
            ASSERT_EQ(world.playerX(), MapWorld::kStartX);
            ASSERT_EQ(world.playerY(), MapWorld::kStartY);
        }
    }
    stopFollowing();

    // At step 0 each widget that shows the character reads its own
    // pictures: the palette's buttons both of theirs, each effect icon its
    // own stand-in, so that several may read one picture then. Past that an
    // item is asked for its size at most once and read at most once, and
    // the second round shows nothing the first had not.
    std::vector<std::string> readAgain;
    size_t itemsRead = 0;
    std::map<std::string, size_t> groundWindowReads;
    for (const auto& [item, itemReads] : reads) {
        std::vector<ItemRead> counted;
        bool sizeAtLogin = false, readAtLogin = false;
        for (const ItemRead& r : itemReads) {
            if (kGroundWindowPictures.count(item) && groundWindowSteps.count(r.step)) {
                groundWindowReads[item] += r.payload ? 1 : 0;
                continue;
            }
            bool& atLogin = r.payload ? readAtLogin : sizeAtLogin;
            if (r.step == 0 && atLogin) continue;
            atLogin = atLogin || r.step == 0;
            counted.push_back(r);
        }
        if (counted.empty()) continue;
        ++itemsRead;
        const auto payloads =
            std::count_if(counted.begin(), counted.end(), [](const ItemRead& r) { return r.payload; });
        const bool inSecondRound = counted.back().step > roundSteps;
        if (payloads > 1 || size_t(payloads) + 1 < counted.size() || inSecondRound)
            readAgain.push_back(item + ": " + readList(counted));
    }
    EXPECT_GT(itemsRead, 50u) << "the first round reads the village's pictures";
    std::string listed;
    for (const std::string& line : readAgain) listed += "\n  " + line;
    EXPECT_TRUE(readAgain.empty())
        << "items read more than once, or first in the second round when the first had shown everything:" << listed;
    EXPECT_GT(groundWindowSteps.size(), 2u) << "the tour looks at the ground round after round";
    for (const std::string& item : kGroundWindowPictures)
        EXPECT_EQ(groundWindowReads[item], groundWindowSteps.size()) << item << ": once for each window made";
}

}  // namespace
