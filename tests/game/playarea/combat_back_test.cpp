// The play area's periodic work on a headless display, driven by a frozen
// clock: what waits for the map, the marker's and the light's own periods,
// the cells a light change marks, the idle pose, the rising numbers, and a
// pass with nothing to do that draws nothing.
#include "game/playarea/combat_back.h"

#include <gtest/gtest.h>

#include <bitset>
#include <climits>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "frontend/frame_buffer.h"
#include "game/core/character_record.h"
#include "game/app/game_services.h"
#include "game/app/halvren_app.h"
#include "game/core/preferences.h"
#include "game/core/floating_numbers.h"
#include "game/playarea/hex_marker.h"
#include "game/playarea/terrain_view.h"
#include "tests/support/demo_data_copy.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_font.h"
#include "toolkit/pointer_list.h"
#include "toolkit/widget.h"
#include "tools/data_maker/demo_data.h"

namespace {

constexpr int32_t kTile = 48;
constexpr int32_t kBoardLeft = 5, kBoardTop = 20;
constexpr uint32_t kStart = 100000;
constexpr uint32_t kBackground = 0x123456;

struct Light {
    uint8_t x, y;
    uint16_t intensity;
    uint16_t flicker;
};

// A light record as the server sends it: 81 cell levels, no walls, the lights.
std::vector<uint8_t> lightRecord(const std::vector<Light>& lights) {
    std::vector<uint8_t> bytes(81, 100);
    bytes.push_back(0);
    bytes.push_back(uint8_t(lights.size()));
    for (const Light& l : lights)
        bytes.insert(bytes.end(), {l.x, l.y, uint8_t(l.intensity), uint8_t(l.intensity >> 8), uint8_t(l.flicker),
                                   uint8_t(l.flicker >> 8)});
    return bytes;
}

bool dirtyRectEmpty() { return g_DirtyRect.right <= g_DirtyRect.left || g_DirtyRect.bottom <= g_DirtyRect.top; }

class CombatBackTest : public ToolkitDisplayTest {
protected:
    // The demo data's fonts, so that the numbers have one to be drawn in.
    static std::filesystem::path folder() { return processTempPath("combat_back_fonts"); }
    static void SetUpTestSuite() {
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        std::string error;
        ASSERT_TRUE(copyDemoData(folder(), &error)) << error;
        std::filesystem::copy_file(folder() / "system72.fnt", folder() / "6x10.fnt",
                                   std::filesystem::copy_options::skip_existing);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder()); }

    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(640, 640, 24);
        working = std::make_unique<WorkingFolder>(folder());
        LoadSystemFont();
        fillScreen(kBackground);
        setToolkitTestClock(kStart);
        resetPreferencesState();
        g_Preferences.record.animations = 1;
        g_Preferences.record.hudShowsHealth = 1;
        g_GameStart.tileSize = kTile;
        build();
    }

    void TearDown() override {
        combat.reset();
        marker.reset();
        view.reset();
        model.reset();
        resetPreferencesState();
        g_GameStart = GameStartState{};
        ToolkitDisplayTest::TearDown();
        working.reset();
    }

    // A fresh map, view, marker and work, with the clock at kStart.
    void build() {
        combat.reset();
        marker.reset();
        view.reset();
        setToolkitTestClock(kStart);
        model = std::make_unique<MapViewModel>(grids);
        grids.walls.changed = grids.objectTiles.changed = grids.effects.changed = 0;
        lightDraws = 0;
        // Flicker draws that differ from one recompute to the next.
        model->lights().random = [this] {
            static constexpr uint32_t kDraws[] = {0, 30, 25, 3, 10, 39, 7, 21, 33, 1, 17};
            ++lightDraws;
            return kDraws[drawIndex++ % 11];
        };
        view = std::make_unique<HalvTerrain>(*model, kTile);
        view->rect.MoveTo(kBoardLeft, kBoardTop);
        view->character = &player;
        player = dCharStat{};
        player.effectFlags = 0x40;
        redraws = 0;
        view->afterRedraw = [this] { ++redraws; };
        marker = std::make_unique<HexMarker>();
        marker->view = view.get();
        combat = std::make_unique<CombatBack>(marker.get());
        combat->view = view.get();
        combat->character = &player;
        combat->numbers = &numbers;
        numbers.clear();
        shown = false;
        combat->hooks.windowShown = [this] { return shown; };
        combat->hooks.tickItemAnimations = [this](uint32_t) { ++animationTicks; };
        combat->hooks.drawPoseWidget = [this] { ++poseDraws; };
        animationTicks = poseDraws = 0;
        script.clear();
        combat->random = [this] {
            if (script.empty()) return 0u;
            const uint32_t value = script.front();
            script.pop_front();
            return value;
        };
    }

    // The window shown and the map drawn once, as the game has them before
    // the work starts; the first drawing is not counted.
    void makeReady() {
        shown = true;
        view->redrawTerrain(true);
        redraws = 0;
    }

    void runAt(uint32_t sinceStart) {
        setToolkitTestClock(kStart + sinceStart);
        combat->Run();
    }

    void loadLights(const std::vector<Light>& lights) {
        model->loadLightRecord(lightRecord(lights));
        lightDraws = 0;
    }

    // The level bytes of the 72 x 72 samples under the view.
    std::vector<uint8_t> viewLevels() const {
        std::vector<uint8_t> levels;
        for (int32_t row = 16; row < 88; ++row)
            for (int32_t column = 16; column < 88; ++column)
                levels.push_back(uint8_t(model->lights().samples->levelAt(row, column) >> 8));
        return levels;
    }

    // Screen position of a point of the map picture.
    int32_t screenX(int32_t x) const { return kBoardLeft + x - view->boardShift(); }
    int32_t screenY(int32_t y) const { return kBoardTop + y - view->boardShift(); }

    bool screenAreaHas(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t colour) const {
        for (int32_t y = top; y < top + height; ++y)
            for (int32_t x = left; x < left + width; ++x)
                if (pixel(x, y) == colour) return true;
        return false;
    }

    std::unique_ptr<WorkingFolder> working;
    AutotileState grids;
    std::unique_ptr<MapViewModel> model;
    std::unique_ptr<HalvTerrain> view;
    std::unique_ptr<HexMarker> marker;
    std::unique_ptr<CombatBack> combat;
    FloatingNumbers numbers;
    dCharStat player;
    MapCreature marked{700, HexMarker::kMarkedCreatureFlag, 0};
    bool shown = false;
    int32_t redraws = 0;
    int32_t animationTicks = 0;
    int32_t poseDraws = 0;
    uint32_t lightDraws = 0;  // since the lights were loaded
    uint32_t drawIndex = 0;
    std::deque<uint32_t> script;
};

TEST_F(CombatBackTest, NothingHappensBeforeTheWindowIsShownAndTheMapDrawn) {
    struct Case {
        const char* name;
        bool windowShown;
        bool mapDrawn;
    };
    for (const Case& c : {Case{"window not shown", false, true}, Case{"map not drawn", true, false}}) {
        SCOPED_TRACE(c.name);
        build();
        if (c.mapDrawn) makeReady();
        shown = c.windowShown;
        // Everything that would act: a dirty cell, a marker, light, a pose, a number.
        g_Preferences.record.lighting = kLightingDynamicHigh;
        loadLights({{52, 52, 80, 40}});
        model->markHexDirty(10, 1);
        marker->show(40);
        numbers.showHealthNumber(-5, kTile, kStart);
        for (uint32_t t = 0; t <= 2000; t += 50) {
            script = {2, 0};
            runAt(t);
        }
        EXPECT_EQ(redraws, 0);
        EXPECT_EQ(model->record(10).dirty, 2);
        EXPECT_EQ(animationTicks, 0);
        EXPECT_EQ(marker->frame, 0);
        EXPECT_EQ(player.statusFrame, CombatBack::kStanding);
        EXPECT_EQ(lightDraws, 0u);
        EXPECT_EQ(numbers.health.slots[0].y, 9 * kTile - 32);

        // Once both are there, the same pass does all of it.
        shown = true;
        if (!view->mapDrawn()) view->redrawTerrain(true);
        redraws = 0;
        script = {2, 0};
        runAt(2100);
        EXPECT_EQ(animationTicks, 1);
        EXPECT_EQ(marker->frame, 1);
        EXPECT_EQ(player.statusFrame, 10);
        EXPECT_EQ(lightDraws, 2u);
        EXPECT_GE(redraws, 1);
        EXPECT_EQ(model->record(10).dirty, 0);
        EXPECT_EQ(numbers.health.slots[0].y, 9 * kTile - 32 - (2100 + 5) / 10);
    }
}

TEST_F(CombatBackTest, WithAnimationsOffTheMarkerStillStepsEvery100MsAndTheLightStillMoves) {
    makeReady();
    g_Preferences.record.animations = 0;
    g_Preferences.record.lighting = kLightingDynamicLow;
    loadLights({{52, 52, 80, 40}});
    model->addCreatureToHex(40, &marked);
    marker->show(40);
    struct Step {
        uint32_t at;
        int32_t frame;
        uint32_t lightDraws;
    };
    // The marker was due 100 ms after the work was made; its frames go 0, 1, 2, 0.
    const Step steps[] = {{0, 0, 2},   {99, 0, 2},  {100, 1, 2}, {199, 1, 2}, {200, 2, 2},
                          {300, 0, 2}, {501, 1, 4}, {999, 2, 4}, {1002, 2, 6}};
    for (const Step& step : steps) {
        // A marker step copies its cell to the screen; so does a relit cell.
        g_DirtyRect = DirtyRect{0, 0, 0, 0};
        const int32_t frameBefore = marker->frame;
        const uint32_t drawsBefore = lightDraws;
        runAt(step.at);
        EXPECT_EQ(marker->frame, step.frame) << "at " << step.at;
        EXPECT_EQ(lightDraws, step.lightDraws) << "at " << step.at;
        EXPECT_EQ(!dirtyRectEmpty(), marker->frame != frameBefore || lightDraws != drawsBefore) << "at " << step.at;
    }
    EXPECT_EQ(animationTicks, 0);

    // Inside the server's update frame the marker holds still and nothing is drawn.
    combat->frameOpen = true;
    g_DirtyRect = DirtyRect{0, 0, 0, 0};
    runAt(1400);
    EXPECT_EQ(marker->frame, 2);
    EXPECT_TRUE(dirtyRectEmpty());
    combat->frameOpen = false;
    runAt(1500);
    EXPECT_EQ(marker->frame, 0);

    // Cells off the map are not marked; a marker taken down steps no more.
    marker->show(81);
    marker->show(-1);
    EXPECT_EQ(marker->markedHex, 40);
    marker->refreshMarkedHex();
    EXPECT_FALSE(marker->pending);
    runAt(1600);
    EXPECT_EQ(marker->frame, 0);
}

// Between its steps the work lets the loop sleep: each run asks for the pass
// of the earliest step still to come.
TEST_F(CombatBackTest, EachRunAsksTheLoopForItsNextDueStep) {
    GwEventMgr manager;
    const auto asked = [&](uint32_t sinceStart) { return manager.TakeIdleWait(kStart + sinceStart, INT32_MAX); };
    runAt(0);
    EXPECT_EQ(asked(0), INT32_MAX) << "before the map is drawn nothing is due";

    makeReady();
    runAt(10);
    EXPECT_EQ(asked(10), 990) << "the figure's next pose second";
    model->addCreatureToHex(40, &marked);
    marker->show(40);
    runAt(20);
    EXPECT_EQ(asked(20), 80) << "the marker's first step, 100 ms after the work was made";
    g_Preferences.record.lighting = kLightingDynamicLow;
    loadLights({{52, 52, 80, 40}});
    runAt(120);
    EXPECT_EQ(asked(120), 100) << "the marker stepped and comes again first";
    marker->refreshMarkedHex();
    runAt(130);
    EXPECT_EQ(asked(130), 381) << "without a marker the light is next, 501 ms after its stamp of the run at 10";
    ASSERT_TRUE(numbers.health.show(0, 300, "+5", 1, kStart + 130));
    runAt(141);
    EXPECT_EQ(asked(141), 11) << "rising numbers step more than 10 ms apart";
}

TEST_F(CombatBackTest, TheLightingModeSetsThePaceOfTheRecompute) {
    struct Step {
        uint8_t mode;
        uint32_t at;
        bool relit;
    };
    struct Run {
        const char* name;
        std::vector<Step> steps;
    };
    const Run runs[] = {
        {"none and static only move the stamp",
         {{kLightingStatic, 0, false},
          {kLightingNone, 600, false},
          {kLightingDynamicLow, 1000, false},
          {kLightingDynamicLow, 1101, true}}},
        {"dynamic low: more than 500 ms apart",
         {{kLightingDynamicLow, 0, true},
          {kLightingDynamicLow, 1, false},
          {kLightingDynamicLow, 500, false},
          {kLightingDynamicLow, 501, true},
          {kLightingDynamicLow, 1001, false},
          {kLightingDynamicLow, 1002, true}}},
        {"dynamic high: more than 250 ms apart, never on every pass",
         {{kLightingDynamicHigh, 0, true},
          {kLightingDynamicHigh, 1, false},
          {kLightingDynamicHigh, 250, false},
          {kLightingDynamicHigh, 251, true},
          {kLightingDynamicHigh, 300, false},
          {kLightingDynamicHigh, 502, true}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        build();
        makeReady();
        loadLights({{52, 52, 80, 40}});
        for (const Step& step : run.steps) {
            g_Preferences.record.lighting = step.mode;
            const uint32_t before = lightDraws;
            runAt(step.at);
            // Each recompute draws the flicker of the one light twice.
            EXPECT_EQ(lightDraws - before, step.relit ? 2u : 0u) << "at " << step.at;
        }
    }
}

TEST_F(CombatBackTest, ALightChangeMarksExactlyTheCellsWhoseSamplesChanged) {
    makeReady();
    g_Preferences.record.lighting = kLightingDynamicLow;
    // Flickering lights near the top-left corner, the centre and the bottom-right corner.
    loadLights({{18, 18, 80, 40}, {52, 52, 80, 40}, {85, 85, 80, 40}});
    model->markHexDirty(0, 1);  // already to be drawn: stays so
    // The frame holds the redraw back, so the marks stay to be read.
    combat->frameOpen = true;
    const std::vector<uint8_t> before = viewLevels();
    runAt(0);
    const std::vector<uint8_t> after = viewLevels();

    std::bitset<81> expected;
    for (int32_t row = 16; row < 88; ++row)
        for (int32_t column = 16; column < 88; ++column) {
            const size_t i = size_t(row - 16) * 72 + size_t(column - 16);
            if (before[i] != after[i]) expected.set(size_t((row / 8 - 2) * 9 + (column / 8 - 2)));
        }
    ASSERT_GT(expected.count(), 3u);
    ASSERT_LT(expected.count(), 81u);
    ASSERT_TRUE(expected.test(0) && expected.test(40) && expected.test(80));
    for (int32_t hex = 0; hex < 81; ++hex) {
        const uint8_t want = hex == 0 ? 2 : expected.test(size_t(hex)) ? 1 : 0;
        EXPECT_EQ(model->record(hex).dirty, want) << "cell " << hex;
    }
    EXPECT_EQ(redraws, 0);

    // The frame closed, the next pass draws them all at once.
    combat->frameOpen = false;
    runAt(1);
    EXPECT_EQ(redraws, 1);
    for (int32_t hex = 0; hex < 81; ++hex) EXPECT_EQ(model->record(hex).dirty, 0) << "cell " << hex;
}

TEST_F(CombatBackTest, TheIdlePoseChangesOnceASecondByTheTable) {
    struct Case {
        uint8_t pose;
        std::deque<uint32_t> draws;
        uint8_t expected;
    };
    const Case cases[] = {
        {3, {2, 0}, 10}, {3, {6, 7}, 10}, {3, {2, 8}, 8}, {3, {2, 19}, 9}, {8, {2}, 3},
        {9, {14}, 3},    {10, {1}, 3},    {10, {2}, 3},   {3, {0}, 3},     {8, {3}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pose " << int(c.pose) << " first draw " << c.draws.front());
        build();
        makeReady();
        combat->frameOpen = true;  // keeps cell 40's mark to be read
        player.statusFrame = c.pose;
        runAt(999);  // still the second the work was made in
        EXPECT_EQ(player.statusFrame, c.pose);
        script = c.draws;
        script.push_back(2);  // must stay: one step a second
        runAt(1000);
        EXPECT_EQ(player.statusFrame, c.expected);
        const bool changed = c.expected != c.pose;
        EXPECT_EQ(poseDraws, changed ? 1 : 0);
        EXPECT_EQ(model->record(40).dirty, changed ? 2 : 0);
        runAt(1999);
        EXPECT_EQ(script.size(), 1u);
    }
}

TEST_F(CombatBackTest, FloatingNumbersTakeTheirTextColourAndSlot) {
    const int32_t red = nearestPaletteIndex(0, 0, 255), blue = nearestPaletteIndex(255, 0, 0),
                  green = nearestPaletteIndex(4, 132, 39);
    ASSERT_NE(red, blue);
    struct Case {
        bool health;
        int32_t value;
        bool flag;
        const char* text;  // null: dropped
        int32_t colour;
    };
    const Case cases[] = {
        {true, 5, false, "+5", blue},  {true, 0, false, "+0", blue},  {true, -7, false, "-7", red},
        {false, 4, false, "+4", red},  {false, 4, true, "+4", green}, {false, -3, false, "-3", blue},
        {false, -3, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.health ? "health " : "other ") << c.value << " flag " << c.flag);
        numbers.clear();
        if (c.health)
            numbers.showHealthNumber(c.value, kTile, kStart);
        else
            numbers.showFloatingNumber(c.value, c.flag, kTile, kStart);
        const FloatingNumber& slot = (c.health ? numbers.health : numbers.experience).slots[0];
        EXPECT_FALSE((c.health ? numbers.experience : numbers.health).busy());
        if (!c.text) {
            EXPECT_FALSE(slot.shown());
            continue;
        }
        EXPECT_EQ(slot.text, c.text);
        EXPECT_EQ(slot.colour, c.colour);
        EXPECT_EQ(slot.x, c.health ? 9 * kTile - 32 : 20);
        EXPECT_EQ(slot.y, 9 * kTile - 32);
    }

    // 25 slots: a 26th number while 25 are shown is dropped.
    numbers.clear();
    for (int32_t i = 0; i < 26; ++i) numbers.showHealthNumber(i, kTile, kStart);
    int32_t shownCount = 0;
    for (const FloatingNumber& slot : numbers.health.slots) shownCount += slot.shown() ? 1 : 0;
    EXPECT_EQ(shownCount, 25);
    EXPECT_EQ(numbers.health.slots[24].text, "+24");
}

TEST_F(CombatBackTest, NumbersRiseByTheTimePassedAndVanishAboveTheTopLine) {
    FloatingNumberList list;
    ASSERT_TRUE(list.show(0, 60, "+1", 1, kStart));
    struct Step {
        uint32_t after;  // since the previous step
        int32_t y;       // -1: gone
    };
    const Step steps[] = {{9, 60}, {1, 59}, {25, 56}, {150, 41}, {14, 40}, {10, -1}};
    uint32_t now = kStart;
    for (const Step& step : steps) {
        now += step.after;
        list.rise(now);
        const FloatingNumber& slot = list.slots[0];
        if (step.y < 0) {
            EXPECT_FALSE(slot.shown());
        } else {
            ASSERT_TRUE(slot.shown()) << "at +" << now - kStart;
            EXPECT_EQ(slot.y, step.y) << "at +" << now - kStart;
        }
    }
    // A number shown into an empty list starts rising from its own time.
    ASSERT_TRUE(list.show(0, 300, "+2", 1, now + 5000));
    list.rise(now + 5010);
    EXPECT_EQ(list.slots[0].y, 299);
}

TEST_F(CombatBackTest, TheWorkDrawsANumberOverTheMapAndErasesItFromTheLitPicture) {
    makeReady();
    const int32_t x = screenX(9 * kTile - 32), y = screenY(9 * kTile - 32);
    const uint32_t board = pixel(x, y);
    ASSERT_NE(board, kBackground);  // the map is on the screen there
    numbers.showHealthNumber(-5, kTile, kStart);
    const uint32_t red = colourOf(numbers.health.slots[0].colour);

    runAt(10);
    EXPECT_EQ(numbers.health.slots[0].y, 9 * kTile - 32 - 1);
    EXPECT_TRUE(screenAreaHas(x, y - 1, 30, 20, red));

    // With the preference off the number still rises but is only erased.
    g_Preferences.record.hudShowsHealth = 0;
    runAt(21);
    EXPECT_FALSE(screenAreaHas(x, y - 4, 30, 24, red));
    EXPECT_EQ(pixel(x + 2, y + 2), board);
    EXPECT_TRUE(numbers.busy());
    runAt(10000);
    EXPECT_FALSE(numbers.busy());
}

TEST_F(CombatBackTest, AnIdlePassDrawsNothing) {
    makeReady();
    g_DirtyRect = DirtyRect{0, 0, 0, 0};
    // The marker's, pose's, lighting's and numbers' periods all come round.
    for (uint32_t t = 0; t <= 2500; t += 50) runAt(t);
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(dirtyRectEmpty());

    model->markHexDirty(30, 1);
    runAt(2550);
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(dirtyRectEmpty());
    runAt(2600);
    EXPECT_EQ(redraws, 1);

    // A changed "Lighting" preference redraws the whole map though no cell is dirty.
    g_Preferences.record.lighting = kLightingStatic;
    runAt(2650);
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(view->screenCopies(), 1);
    runAt(2700);
    EXPECT_EQ(redraws, 2);
}

TEST_F(CombatBackTest, DeletedWorkLeavesTheWorkList) {
    auto* manager = new GwEventMgr();
    const auto listed = [manager](const GwWorkCallBack* procedure) {
        PointerListIter it(manager->workProcs);
        for (const PointerListNode* node = it.current; node; node = it.NextNode())
            if (node->value == procedure) return true;
        return false;
    };
    manager->AddWorkProc(combat.get());
    const GwWorkCallBack* work = combat.get();
    ASSERT_TRUE(listed(work));
    combat.reset();
    EXPECT_FALSE(listed(work));
    delete manager;
}

}  // namespace
