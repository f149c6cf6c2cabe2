#include "tools/test_server/world_tour.h"

#include <array>
#include <numeric>
#include <string_view>

#include "tools/test_server/character_responder.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/wire_bytes.h"

namespace test_server {

namespace {

// View cells one step from the player's: the walk line a click would send.
struct Direction {
    int32_t column, row;
};
constexpr Direction kNorth{4, 3}, kSouth{4, 5}, kEast{5, 4}, kWest{3, 4};

// From the start north through the door into the house and along its
// carpet, back out, south past the fountain, west until the wolf bites, and
// home again. No creature stands on the way.
constexpr std::array<Direction, 22> kWalk = {
    kNorth, kNorth, kNorth, kEast, kEast, kWest, kWest, kSouth, kSouth, kSouth, kSouth,
    kSouth, kSouth, kWest,  kWest, kWest, kEast, kEast, kEast,  kNorth, kNorth, kNorth,
};

// A catalogue message (the letter d, its number plus one, one argument byte,
// 0) and a sample (kind 0, sound 201), as the demo script sends them.
const std::vector<uint8_t> kCatalogueMessage = {'d', 0x01, 0x02, 0x00};
const std::vector<uint8_t> kSample = {'S', 0x00, 0x00, 0xC9, 0x07, 0x07, 0x07};

enum class Piece { Text, Catalogue, Sound, SwapHands, UsePower, DescribeHand, LookAtGround };
constexpr std::array<Piece, 7> kPieces = {Piece::Text,     Piece::Catalogue,    Piece::Sound,       Piece::SwapHands,
                                          Piece::UsePower, Piece::DescribeHand, Piece::LookAtGround};

std::vector<uint8_t> textLine(std::string_view text) {
    std::vector<uint8_t> out = {'D'};
    putText(out, text);
    return out;
}

}  // namespace

size_t WorldTour::lapSteps() { return kWalk.size(); }

size_t WorldTour::fullCycleSteps() { return std::lcm(kWalk.size(), kPieces.size()); }

std::vector<std::vector<uint8_t>> WorldTour::nextStep() {
    std::vector<std::vector<uint8_t>> frames;
    const Direction to = kWalk[step_ % kWalk.size()];
    switch (world_.stepToward(to.column, to.row)) {
        case MapWorld::Step::Moved:
            frames.push_back(world_.nextFrame());
            break;
        case MapWorld::Step::Blocked:
            frames.push_back(textLine("There is a wall there."));
            break;
        case MapWorld::Step::Stayed:
            break;
    }
    std::vector<uint8_t> answer;
    switch (kPieces[step_ % kPieces.size()]) {
        case Piece::Text:
            answer = textLine("A breeze passes through the village.");
            break;
        case Piece::Catalogue:
            answer = kCatalogueMessage;
            break;
        case Piece::Sound:
            answer = kSample;
            break;
        case Piece::SwapHands:
            items_.answer("*swap", &answer);
            break;
        case Piece::UsePower:
            sheets_.answer("*UTX 3", &answer);
            break;
        case Piece::DescribeHand:
            items_.answer("*DESCRIBE L", &answer);
            break;
        case Piece::LookAtGround:
            items_.answer("*look g", &answer);
            break;
    }
    if (!answer.empty()) frames.push_back(std::move(answer));
    frames.push_back({'B'});
    ++step_;
    return frames;
}

}  // namespace test_server
