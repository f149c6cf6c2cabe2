// The test server's demo world as the game sees it: its frames go through
// the game's own interpreter into a map model, and a walked map must equal
// the map a fresh client is shown at the same place.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/app/protocol/interpreter.h"
#include "game/playarea/map_commands.h"
#include "tools/data_maker/map_pictures.h"
#include "tools/test_server/frames.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/script.h"

namespace {

using namespace test_server;
using Bytes = std::vector<uint8_t>;

// A map wired to the real interpreter, as the game wires it.
struct MapRig {
    AutotileState grids;
    MapViewModel map{grids};
    CommandHandlers handlers;
    StreamInterpreter interpreter{handlers};
    uint32_t frames = 0;

    MapRig() {
        installMapCommands(handlers, map);
        handlers.frameEnd = [this](const FrameEndFields&) { ++frames; };
    }

    void feed(const Bytes& payload) { interpreter.interpretBytes(payload); }

    // What the redraw composes before it draws.
    void compose() {
        const FloorBlankQuery blank = [this](int32_t hex) { return map.record(hex).floor == kBlankPicture; };
        composeWalls(grids.walls, blank, [this](int32_t hex, uint16_t p) { map.setWallIcon(hex, p); });
        composeAutotile(grids.objectTiles, [this](int32_t hex, uint16_t p) { map.setObjectTileIcon(hex, p); });
        composeAutotile(grids.effects, [this](int32_t hex, uint16_t p) { map.setFxIcon(hex, p); });
    }

    const HexRecord& at(int32_t hex) const { return map.record(hex); }
};

// What a player sees of the map, as text so that two maps compare whole.
// (A removed wall leaves its cell's base picture behind, so the grids stand
// for the walls the server sent.)
std::string describe(const MapRig& rig) {
    std::ostringstream out;
    for (const HexRecord& r : rig.map.allRecords()) {
        out << int(r.hex) << ": " << r.floor << ' ' << r.wall << ' ' << r.door << ' ' << r.objectTile << ' ' << r.fxTile
            << ' ' << r.layerA << " [";
        for (uint16_t object : rig.map.objectsAt(r.hex)) out << object << ',';
        out << "]\n";
    }
    for (const AutotileGrid* grid : {&rig.grids.walls, &rig.grids.objectTiles, &rig.grids.effects}) {
        out << "grid:";
        for (int32_t c = 0; c < kAutotileCells; ++c) {
            const AutotileCell& cell = grid->cells[size_t(c)];
            if (cell.tile || cell.present) out << ' ' << c << '=' << cell.tile << '/' << int(cell.present);
        }
        out << '\n';
    }
    out << "light";
    for (uint8_t byte : rig.map.currentLightRecord()) out << ' ' << int(byte);
    return out.str();
}

int32_t hexOf(int32_t column, int32_t row) { return row * kViewSide + column; }

TEST(MapWorld, TheFirstFrameShowsTheViewAroundThePlayer) {
    MapWorld world;
    MapRig rig;
    rig.feed(world.nextFrame());
    EXPECT_TRUE(rig.interpreter.idle());
    EXPECT_FALSE(rig.interpreter.frameOpen());
    EXPECT_EQ(rig.frames, 1u);
    rig.compose();

    // The player stands on the path at (8, 11): view column = x - 4, row = y - 7.
    using namespace datamaker;
    EXPECT_EQ(rig.at(kPlayerViewCell).floor, kMapFloorEarth);
    EXPECT_EQ(rig.at(hexOf(0, 4)).floor, kMapFloorGrass);
    EXPECT_EQ(rig.at(hexOf(1, 1)).floor, kMapFloorFlagstones);
    // The house's south wall with its door in row 2: the door joins the run.
    const int32_t door = hexOf(4, 2);
    EXPECT_EQ(rig.at(door).door, kMapDoorValue);
    EXPECT_EQ(rig.at(door).wall, kMapWallBase + 15);
    EXPECT_EQ(rig.at(hexOf(2, 2)).wall, kMapWallBase + 15);
    EXPECT_EQ(rig.at(hexOf(3, 2)).door, kNoDoor);
    // Its west corner, and the west wall going north out of the view.
    EXPECT_EQ(rig.at(hexOf(0, 2)).wall, kMapWallBase + 9);
    EXPECT_EQ(rig.at(hexOf(0, 1)).wall, kMapWallBase + 14);
    // The carpet: three by two cells in view, joined.
    for (int32_t column = 5; column <= 7; ++column)
        for (int32_t row = 0; row <= 1; ++row) EXPECT_GT(rig.at(hexOf(column, row)).objectTile, kMapCarpetTile);
    EXPECT_EQ(rig.at(hexOf(6, 1)).objectTile, kMapCarpetTile + 17) << "joined all round but south";
    EXPECT_EQ(rig.at(hexOf(6, 3)).layerA, kMapTorch);
    EXPECT_EQ(rig.at(hexOf(4, 6)).layerA, kMapFountain);
    EXPECT_EQ(rig.map.objectsAt(hexOf(1, 6)), std::vector<uint16_t>{kMapBoulder});
    // Lit outdoors, darker indoors, with shadowing walls and three lights.
    const auto record = rig.map.currentLightRecord();
    ASSERT_GT(record.size(), size_t(kViewCells + 2));
    EXPECT_EQ(record[kPlayerViewCell], 150);
    EXPECT_EQ(record[hexOf(1, 1)], 90);
    const uint8_t segments = record[kViewCells];
    EXPECT_GT(segments, 0);
    ASSERT_GT(record.size(), size_t(kViewCells + 1 + 4 * segments));
    const uint8_t lights = record[kViewCells + 1 + 4 * segments];
    EXPECT_EQ(lights, 2) << "the torch by the door and the player's lantern";
    EXPECT_EQ(record.size(), size_t(kViewCells + 2 + 4 * segments + 6 * lights));
}

TEST(MapWorld, AWalkedMapIsTheMapShownAfreshAtEveryStep) {
    MapWorld world;
    MapRig walked;
    walked.feed(world.nextFrame());
    // North through the door into the house, round it, out again, then off to
    // the world's south-east corner past the mist; walls and the edge stop it.
    const std::vector<std::pair<int32_t, int32_t>> clicks = {
        {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {0, 4}, {0, 4}, {0, 4}, {0, 4}, {0, 0}, {8, 0}, {8, 4},
        {8, 4}, {8, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 8}, {4, 8}, {4, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8},
        {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 4}, {8, 4}, {8, 4}, {4, 8}, {4, 4}, {9, 4}, {-1, 4},
    };
    size_t moved = 0, blocked = 0;
    for (const auto& [column, row] : clicks) {
        const int32_t x = world.playerX(), y = world.playerY();
        const MapWorld::Step step = world.stepToward(column, row);
        const int32_t dx = column < 4 ? -1 : column > 4, dy = row < 4 ? -1 : row > 4;
        const bool onView = column >= 0 && column < 9 && row >= 0 && row < 9;
        if (!onView || (dx == 0 && dy == 0)) {
            EXPECT_EQ(step, MapWorld::Step::Stayed);
        } else if (world.blocked(x + dx, y + dy)) {
            EXPECT_EQ(step, MapWorld::Step::Blocked);
            ++blocked;
        } else {
            ASSERT_EQ(step, MapWorld::Step::Moved);
            EXPECT_EQ(world.playerX(), x + dx);
            EXPECT_EQ(world.playerY(), y + dy);
            ++moved;
        }
        if (step != MapWorld::Step::Moved) continue;

        walked.feed(world.nextFrame());
        walked.compose();
        MapRig fresh;
        fresh.feed(mapFrame(1, nullptr, world.viewAt(world.playerX(), world.playerY())));
        fresh.compose();
        ASSERT_EQ(describe(walked), describe(fresh)) << "at " << world.playerX() << ", " << world.playerY();
        EXPECT_TRUE(walked.interpreter.idle());
    }
    EXPECT_GE(moved, 20u);
    EXPECT_GE(blocked, 3u);
    EXPECT_EQ(world.playerX(), MapWorld::kSide - 1);
    EXPECT_EQ(world.playerY(), MapWorld::kSide - 1);
}

TEST(MapWorld, AStepSendsOnlyWhatChanged) {
    MapWorld world;
    const Bytes first = world.nextFrame();
    ASSERT_EQ(world.stepToward(4, 3), MapWorld::Step::Moved);
    const Bytes step = world.nextFrame();
    EXPECT_LT(step.size(), first.size());
    // A view that did not change: the round, the door again (cheap, and
    // right after any wall that cleared it), the light record and the end.
    const MapView view = world.viewAt(world.playerX(), world.playerY());
    const Bytes same = mapFrame(7, &view, view);
    Bytes expected = {'R', 7, 0, 0, 0, 'o', uint8_t(hexOf(4, 3) + 0x20), datamaker::kMapDoorValue, 0, '9'};
    expected.insert(expected.end(), view.light.begin(), view.light.end());
    expected.push_back('r');
    EXPECT_EQ(same, expected);
}

TEST(MapWorld, WalkLinesParseOnlyInTheirShape) {
    struct Case {
        const char* line;
        bool ok;
        int32_t column, row;
    };
    const std::vector<Case> cases = {
        {"*M 4 3", true, 4, 3},   {"*M 0 8", true, 0, 8},    {"*M 12 -1", true, 12, -1},
        {"*M 4", false, 0, 0},    {"*M 4 3 0", false, 0, 0}, {"*A 4 3 0", false, 0, 0},
        {"*M  4 3", false, 0, 0}, {"*M x 3", false, 0, 0},   {"*M 4 ", false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t column = 0, row = 0;
        EXPECT_EQ(parseMoveLine(c.line, &column, &row), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(column, c.column) << c.line;
        EXPECT_EQ(row, c.row) << c.line;
    }
}

// A client that sends the given pieces, one each time the server waits for
// more, then leaves.
class PiecesClient : public ScriptLink {
public:
    explicit PiecesClient(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
    void send(const Bytes& bytes) override { sent.push_back({bytes, next_}); }
    const Bytes& received() const override { return received_; }
    bool receiveMore() override {
        if (next_ == pieces_.size()) return false;
        received_.insert(received_.end(), pieces_[next_].begin(), pieces_[next_].end());
        ++next_;
        return true;
    }
    void sleep(uint64_t) override {}
    void close() override {}

    struct Sent {
        Bytes bytes;
        size_t piecesBefore;
    };
    std::vector<Sent> sent;

private:
    std::vector<std::string> pieces_;
    size_t next_ = 0;
    Bytes received_;
};

Bytes payloadOf(const Bytes& frame) {
    Bytes payload;
    for (size_t i = 2; i < frame.size(); ++i) payload.push_back(descrambleByte(frame[i], uint32_t(i - 2)));
    return payload;
}

TEST(MapWorldStep, AnswersWalkLinesWithFramesTheGameReadsAndEchoesTheRest) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript("map-world\n", &steps, &error)) << error;
    PiecesClient client({"*M 4 3\r", "hello\r*M 3 3\r", "*M 4 4\r*\r", "quit\r", "late\r"});
    EXPECT_FALSE(playScript(steps, client));

    // Each answer's letter, and after how many of the client's pieces it went.
    std::vector<std::string> answers;
    MapRig rig;
    for (size_t i = 0; i < client.sent.size(); ++i) {
        const Bytes payload = payloadOf(client.sent[i].bytes);
        ASSERT_FALSE(payload.empty());
        answers.push_back(std::string(1, char(payload[0])) + std::to_string(client.sent[i].piecesBefore));
        if (payload[0] == 'D') answers.back() += std::string(payload.begin() + 1, payload.end() - 1);
        rig.feed(payload);
        if (i == 0) {
            EXPECT_EQ(rig.at(kPlayerViewCell).floor, datamaker::kMapFloorEarth);
            EXPECT_EQ(rig.at(hexOf(4, 2)).door, datamaker::kMapDoorValue);
        }
        if (i == 2) {
            // One step north: the door is a row nearer, the torch a row lower.
            EXPECT_EQ(rig.at(hexOf(4, 3)).door, datamaker::kMapDoorValue);
            EXPECT_EQ(rig.at(hexOf(4, 2)).door, kNoDoor);
            EXPECT_EQ(rig.at(hexOf(6, 4)).layerA, datamaker::kMapTorch);
            EXPECT_EQ(rig.at(hexOf(6, 3)).layerA, 0);
        }
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"R0", "B0", "R1", "B1", "D2hello", "B2", "D2There is a wall there.",
                                                 "B2", "B3", "B3", "e4"}));
    EXPECT_EQ(rig.frames, 2u);
    EXPECT_TRUE(rig.interpreter.idle());
}

TEST(MapWorldStep, IsTheLastStepAndNotRepeated) {
    const std::pair<const char*, const char*> cases[] = {
        {"map-world now\n", "line 1: map-world takes nothing"},
        {"map-world\nready\n", "line 2: nothing may follow map-world"},
        {"repeat 2\nmap-world\nend\n", "line 2: map-world can't be repeated"},
        {"echo\nmap-world\n", "line 2: nothing may follow echo"},
    };
    for (const auto& [text, message] : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(parseScript(text, &steps, &error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

}  // namespace
