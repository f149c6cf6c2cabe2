// The map's clicks on a running toolkit: real button events on the 81 cell
// widgets of a board, the bytes that reach a recording link, the words that
// reach the command line, the double-click wait on the test clock, and the
// command line's direction keys stepping on the map.
#include "game/playarea/move_hex.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/core/game_state.h"
#include "game/core/preferences.h"
#include "game/core/send_pacing.h"
#include "game/core/server_link.h"
#include "game/core/macro_store.h"
#include "game/playarea/command_line.h"
#include "platform/platform.h"
#include "tests/game/game_test.h"
#include "tests/toolkit/app_fixture.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/shell.h"

namespace {

using gametest::recordString;
using gametest::sent;
using Sent = std::vector<std::string>;

constexpr int32_t kTile = 48;
// Directions.
constexpr int32_t N = 0, NE = 1, E = 2, SE = 3, S = 4, W = 6, NW = 7;
// Cell flags the server sends.
constexpr uint8_t kTall = 0x20, kGround = 0x40;
// Stairs pictures of layer A.
constexpr uint16_t kUp = 8528, kUpToo = 15749, kDown = 8530, kDownToo = 15751;
// A wall whose kind (153..187) opens like a door.
constexpr uint16_t kDoorWall = 160;

class MoveHexTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        resetMapTargeting();
        goOnline(game);
        g_MacroStore = HalvCharacter{};
        g_Preferences.record.commandLineAlwaysOpen = 1;

        mapShell = std::make_unique<GwPlainShell>();
        auto* board = new GwBulletinBoard(9 * kTile, 9 * kTile, 0);
        MapClickContext context;
        context.map = &map;
        context.game = &game;
        context.redraw = [this](bool) { ++redraws; };
        context.useMarkerSet = [this](uint8_t set) { markerSets.push_back(set); };
        hexes = createMoveHexes(*board, kTile, context);
        for (int32_t hex = 0; hex < kMapViewHexes; ++hex)
            hexes[size_t(hex)]->MoveTo(int16_t(hex % 9 * kTile), int16_t(hex / 9 * kTile));
        mapShell->AddChild(board);
        mapShell->Popup(0, 0);

        lineShell = std::make_unique<GwPlainShell>();
        line = new HalvCommandLine(lineShell.get(), &game);
        lineShell->AddChild(line);
        lineShell->Popup(0, 9 * kTile + 8);
        lineShell->SetFocus(line);
        setCommandLine(line);
        connectCommandLineToMap(*line);

        endTargeting();
        runApplicationPasses(1);
    }
    void TearDown() override {
        lineShell.reset();
        mapShell.reset();
        resetMapTargeting();
        game.connection.reset();
        GameTest::TearDown();
    }

    // The screen point in the middle of a cell's widget.
    GwPoint screenCentre(int32_t hex) const {
        GwWidget* widget = hexes[size_t(hex)];
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        SelectScreenPort();
        return GwPoint{int16_t(r.left + kTile / 2), int16_t(r.top + kTile / 2)};
    }
    // A press and release of the button on the cell, handled by one loop pass.
    void click(int32_t hex, int32_t button = 0) {
        const GwPoint p = screenCentre(hex);
        pressMouse(p.x, p.y, button);
        releaseMouse(p.x, p.y, button);
        runApplicationPasses(1);
    }
    void wait(uint32_t milliseconds) {
        advanceToolkitTestClock(milliseconds);
        runApplicationPasses(1);
    }
    void key(uint16_t code) {
        GwEvent event(0, kEventKeyDown, uint8_t(code), 0, 0, 0, 0, nullptr);
        line->HandleEvent(&event);
    }
    std::string lineText() const { return line->Text(); }
    uint16_t targetMark(int32_t hex) const { return map.record(hex).targetMark; }

    AutotileState grids;
    MapViewModel map{grids};
    HalvrenGameState game;
    std::unique_ptr<GwPlainShell> mapShell;
    std::unique_ptr<GwPlainShell> lineShell;
    std::array<MoveHex*, kMapViewHexes> hexes{};
    HalvCommandLine* line = nullptr;
    int32_t redraws = 0;
    std::vector<uint8_t> markerSets;
};

TEST_F(MoveHexTest, ClicksSendMovesAndAttacksOnlineAndChangeOnlyTheLineOffline) {
    struct Case {
        const char* name;
        int32_t hex;
        uint8_t cellFlags;
        uint16_t layerA;
        uint8_t leftClickActs, rightClickSends;
        bool online;
        int32_t button;
        Sent expected;
        const char* line;
    };
    const Case cases[] = {
        {"a move to the corner", 0, 0, 0, 0, 0, true, 0, {"*M 0 0\r"}, ""},
        {"a move to the far corner", 80, 0, 0, 0, 0, true, 0, {"*M 8 8\r"}, ""},
        {"an attackable cell without the left-click action", 13, kTall, 0, 0, 0, true, 0, {"*M 4 1\r"}, ""},
        {"an attack on a tall target", 13, kTall, 0, 1, 0, true, 0, {"*A 4 1 0\r"}, ""},
        {"an attack on a ground target", 13, kGround, 0, 1, 0, true, 0, {"*A 4 1 0\r"}, ""},
        {"other cell flags are not a target", 13, 0x80, 0, 1, 0, true, 0, {"*M 4 1\r"}, ""},
        {"the right button does nothing", 13, 0, 0, 0, 0, true, 1, {}, ""},
        {"the own cell is an attack even on stairs", 40, 0, kUp, 0, 0, true, 0, {"*A 4 4 0\r"}, ""},
        {"the own cell with the left-click action", 40, kGround, 0, 1, 0, true, 0, {"*A 4 4 0\r"}, ""},
        {"stairs up", 40, 0, kUp, 0, 1, true, 0, {}, "up"},
        {"the other stairs up", 40, 0, kUpToo, 0, 1, true, 0, {}, "up"},
        {"stairs down", 40, 0, kDown, 0, 1, true, 0, {}, "down"},
        {"the other stairs down", 40, 0, kDownToo, 0, 1, true, 0, {}, "down"},
        {"no stairs", 40, 0, 12000, 0, 1, true, 0, {}, ""},
        {"offline a move is not sent", 0, 0, 0, 0, 0, false, 0, {}, ""},
        {"offline the own cell sends no attack", 40, 0, 0, 0, 0, false, 0, {}, ""},
        {"offline the stairs still reach the line", 40, 0, kDown, 0, 1, false, 0, {}, "down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The default mode is Talk: a word from a click makes the line a command.
        g_Preferences.record.commandLineMode = kTalkMode;
        line->clear();
        g_Preferences.record.leftClickActs = c.leftClickActs;
        g_Preferences.record.rightClickSends = c.rightClickSends;
        map.setHexCellFlags(c.hex, c.cellFlags);
        map.setLayerAIcon(c.hex, c.layerA);
        if (c.online && !game.connection) game.connection = std::make_unique<ServerConnection>();
        if (!c.online) game.connection.reset();
        ServerLink.sendString = recordString;
        sent.clear();

        click(c.hex, c.button);
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(lineText(), c.line);
        if (*c.line) {
            EXPECT_EQ(line->mode(), kCommandMode);
        }
        map.setHexCellFlags(c.hex, 0);
        map.setLayerAIcon(c.hex, 0);
    }

    // Only a fresh press of the left button clicks: a right press while it
    // is held down is no second click.
    game.connection = std::make_unique<ServerConnection>();
    ServerLink.sendString = recordString;
    sent.clear();
    const GwPoint first = screenCentre(0), second = screenCentre(13);
    pressMouse(first.x, first.y);
    pressMouse(second.x, second.y, 1);
    releaseMouse(second.x, second.y, 1);
    releaseMouse(first.x, first.y);
    runApplicationPasses(1);
    EXPECT_EQ(sent, Sent({"*M 0 0\r"}));
}

TEST_F(MoveHexTest, ADoorClickWaitsTheDoubleClickTimeAndASecondClickOpensOrClosesInstead) {
    platform::test::SetDoubleClickTime(300);
    map.setDoorState(41, 5);  // east of the player
    click(41);
    wait(299);
    EXPECT_TRUE(sent.empty()) << "the move waits for a second click";
    EXPECT_NE(g_MapTargeting.pendingMoveBack, nullptr);
    wait(1);
    EXPECT_EQ(sent, Sent({"*M 5 4\r"}));
    EXPECT_EQ(g_MapTargeting.pendingMoveBack, nullptr);
    wait(1000);
    EXPECT_EQ(sent.size(), 1u) << "it fires once";

    struct Case {
        const char* name;
        int32_t hex;
        int16_t door;
        uint16_t wall;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"a door straight ahead closes", 41, 5, 0, "", "close  E"},
        {"after a word, with an and", 41, 5, 0, "cast", "cast  and  close  E"},
        {"a door-like wall opens", 31, kNoDoor, kDoorWall, "", "open  N"},
        {"the last door-like wall kind", 39, kNoDoor, 187, "", "open  W"},
        {"a door reached diagonally gives no door word", 50, 7, 0, "x", "x  and "},
        {"a door-like wall reached diagonally neither", 30, kNoDoor, kDoorWall, "", ""},
        {"a door that is not a neighbour", 0, 5, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map.setDoorState(c.hex, c.door);
        map.setWallIcon(c.hex, c.wall);
        line->SetText(c.before);
        sent.clear();
        click(c.hex);
        wait(200);
        click(c.hex);
        EXPECT_EQ(lineText(), c.after);
        EXPECT_EQ(g_MapTargeting.pendingMoveBack, nullptr);
        wait(1000);
        EXPECT_TRUE(sent.empty()) << "a double click sends no move";
        map.setDoorState(c.hex, kNoDoor);
        map.setWallIcon(c.hex, 0);
    }
    // A wall kind just outside the door-like ones moves at once.
    map.setWallIcon(31, 188);
    click(31);
    EXPECT_EQ(sent, Sent({"*M 4 3\r"}));
}

TEST_F(MoveHexTest, AClickOnAnotherCellCompletesThePendingClickFirst) {
    map.setDoorState(62, 5);
    click(62);
    wait(100);
    click(80);
    EXPECT_EQ(sent, Sent({"*M 8 6\r", "*M 8 8\r"}));
    wait(1000);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(MoveHexTest, APendingClickGoesWithTheMapWidgets) {
    map.setWallIcon(62, kDoorWall);
    click(62);
    ASSERT_NE(g_MapTargeting.pendingMoveBack, nullptr);
    mapShell.reset();
    EXPECT_EQ(g_MapTargeting.pendingMoveBack, nullptr);
    EXPECT_EQ(g_MapTargeting.context.map, nullptr) << "the last cell takes the map's context with it";
    wait(1000);
    EXPECT_TRUE(sent.empty());
    // Ending targeting without a map touches nothing.
    const int32_t before = redraws;
    endTargeting();
    EXPECT_EQ(redraws, before);
}

TEST_F(MoveHexTest, FootStepMovesBuildAPathOfWordsAndSendNothing) {
    g_Preferences.record.footStepMoves = 1;
    click(0);
    EXPECT_EQ(lineText(), "") << "not a neighbour of the target cell";
    // North four times, east three times, then south: eight steps.
    const int32_t steps[] = {31, 22, 13, 4, 5, 6, 7, 16};
    for (int32_t hex : steps) click(hex);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(lineText(), "N N N N E E E S");
    EXPECT_EQ(g_MapTargeting.targetHex, 16);
    EXPECT_EQ(g_MapTargeting.footPathLength, 6);
    EXPECT_EQ(g_MapTargeting.footPath[5], 6);
    EXPECT_EQ(g_MapTargeting.footPath[6], 16) << "the seventh and later steps share the last entry";
    // Each marker shows the direction of its step, in the foot-step marker set.
    EXPECT_EQ(targetMark(31), 1 + N);
    EXPECT_EQ(targetMark(5), 1 + E);
    EXPECT_EQ(targetMark(16), 1 + S);
    EXPECT_EQ(markerSets.back(), 0);
    click(40);
    EXPECT_EQ(lineText(), "N N N N E E E S") << "the player's cell is no neighbour of cell 16";

    // Without foot steps a path already walked in words takes no move, but stairs join it.
    g_Preferences.record.footStepMoves = 0;
    click(80);
    EXPECT_TRUE(sent.empty());
    map.setLayerAIcon(78, kUpToo);
    click(78);
    EXPECT_EQ(lineText(), "N N N N E E E S  and  up");

    // Sending the line ends targeting: markers gone, cell 40 the target again.
    key(GwKey::Enter);
    EXPECT_EQ(sent, Sent({"N N N N E E E S  and  up\r"}));
    EXPECT_EQ(targetMark(31), 0);
    EXPECT_EQ(targetMark(16), 0);
    EXPECT_EQ(g_MapTargeting.footPathLength, 0);
    EXPECT_EQ(g_MapTargeting.targetHex, 40);
    EXPECT_EQ(hexes[31]->pendingDirection, N);
    EXPECT_EQ(hexes[16]->pendingDirection, MoveHex::kNoDirection);
}

TEST_F(MoveHexTest, TheCommandLinesDirectionKeysStepOnTheMap) {
    key(GwKey::Up);  // an empty line starts direction targeting
    EXPECT_EQ(g_MapTargeting.targetMode, MapTargeting::kDirectionKeys);
    EXPECT_EQ(lineText(), "N");
    EXPECT_EQ(targetMark(31), 1 + N);
    EXPECT_EQ(markerSets.back(), MapTargeting::kDirectionKeys);
    key(GwKey::Right);
    EXPECT_EQ(targetMark(32), 1 + E);
    key(GwKey::Home);  // north-west
    key(GwKey::Up);
    key(GwKey::Up);
    EXPECT_EQ(g_MapTargeting.targetHex, 4);
    key(GwKey::Up);  // off the map: the word alone
    EXPECT_EQ(lineText(), "N E NW N N N");
    EXPECT_EQ(g_MapTargeting.targetHex, 4);
    EXPECT_EQ(g_MapTargeting.footPathLength, 5);
    // The keys' targeting is not a command's: a click on a neighbour takes
    // no step, and a path already walked takes no move.
    click(5);
    EXPECT_EQ(lineText(), "N E NW N N N");
    EXPECT_TRUE(sent.empty());
    key(GwKey::Enter);
    EXPECT_EQ(sent, Sent({"N E NW N N N\r"}));
    EXPECT_EQ(g_MapTargeting.targetMode, MapTargeting::kNone);
    EXPECT_EQ(targetMark(31), 0);

    // A door command goes out as soon as its direction is chosen.
    g_SendPacing.sendReady = 1;
    g_MapTargeting.targetMode = MapTargeting::kDoor;
    line->SetText("open");
    click(41);
    EXPECT_EQ(sent.back(), "open E\r");
    EXPECT_EQ(targetMark(41), 0) << "no marker for a door";
    EXPECT_EQ(g_MapTargeting.targetMode, MapTargeting::kNone);
    EXPECT_EQ(g_MapTargeting.footPathLength, 0);

    // A spell without a direction is not targeting: the click moves.
    g_MapTargeting.targetMode = MapTargeting::kUndirectedSpell;
    click(41);
    EXPECT_EQ(sent.back(), "*M 5 4\r");
}

TEST_F(MoveHexTest, NeighboursStopAtTheEdgesOfTheMap) {
    struct Case {
        int32_t hex, direction, expected;
    };
    const Case cases[] = {
        {72, NW, -1}, {72, N, 63}, {72, S, -1}, {40, SE, 50}, {40, NE, 32},
        {8, E, -1},   {0, W, -1},  {80, E, -1}, {40, 8, -1},  {40, -1, -1},
    };
    for (const Case& c : cases) {
        MoveHex* next = neighbourMoveHex(hexes[size_t(c.hex)], c.direction);
        EXPECT_EQ(next, c.expected < 0 ? nullptr : hexes[size_t(c.expected)]) << c.hex << " towards " << c.direction;
    }
    EXPECT_EQ(neighbourMoveHex(nullptr, N), nullptr);
}

TEST_F(MoveHexTest, ThePointerLightsUpWhatLiesOnACell) {
    const MapCreature creature{1234, 0, 1};
    map.setHexCellFlags(13, kTall | kGround);
    map.addCreatureToHex(13, &creature);
    map.clearDirty();
    const GwPoint over = screenCentre(13);
    moveMouse(over.x, over.y);
    runApplicationPasses(1);
    EXPECT_EQ(map.record(13).flags, 1u | 2u | 4u);
    EXPECT_EQ(map.record(4).dirty, 2) << "the tall highlight reaches north";
    EXPECT_EQ(map.record(22).dirty, 2) << "and south";
    const GwPoint away = screenCentre(0);
    moveMouse(away.x, away.y);
    runApplicationPasses(1);
    EXPECT_EQ(map.record(13).flags, 0u);

    // A click takes the cell's own highlights away, not the creature's.
    moveMouse(over.x, over.y);
    runApplicationPasses(1);
    click(13);
    EXPECT_EQ(map.record(13).flags, 4u);
    map.removeCreatureFromHex(13, &creature);
}

}  // namespace
