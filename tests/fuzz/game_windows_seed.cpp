// Writes seeds of game_windows_fuzz into the folder it is given: the demo
// server's first view (the village, its creatures, the character's items and
// sheets), then for each window what opens it (a click on the creature's
// row and the server's answer to the line it sends) and a few clicks and
// drags that reach its buttons and drops.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/test_server/character_responder.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"

namespace {

using namespace test_server;

// Steps in the fuzz target's input format.
class Steps {
public:
    struct Place {
        uint8_t a, b;
    };
    // The inventory's slots: sack 0..29, belt 30..34, pouch 35..39, locker
    // 40..59, brewery 60..69, the figure's 70..88.
    static Place slot(int32_t n) { return {uint8_t(n), 0}; }
    // A window's corner (widget 0) or its widget n - 1.
    static Place window(int32_t which, int32_t widget = 0) { return {uint8_t(89 + which), uint8_t(widget)}; }

    explicit Steps(bool stats) { bytes.push_back(stats ? 1 : 0); }

    void frames(const std::vector<uint8_t>& payload) {
        for (size_t at = 0; at < payload.size(); at += 64) {
            const size_t length = std::min<size_t>(64, payload.size() - at);
            bytes.push_back(0);
            bytes.push_back(uint8_t(length - 1));
            bytes.insert(bytes.end(), payload.begin() + ptrdiff_t(at), payload.begin() + ptrdiff_t(at + length));
        }
    }
    void clickRow(int32_t row, bool right = false) { bytes.insert(bytes.end(), {5, uint8_t(row | (right ? 0x80 : 0))}); }
    void click(Place place, uint8_t flags = 0) { bytes.insert(bytes.end(), {3, place.a, place.b, flags}); }
    void drag(Place from, Place to, uint8_t flags = 0) {
        bytes.insert(bytes.end(), {4, from.a, from.b, to.a, to.b, flags});
    }
    void pass(uint8_t ticks) { bytes.insert(bytes.end(), {6, ticks}); }

    std::vector<uint8_t> bytes;
};

constexpr int32_t kMain = 0, kShop = 1, kBank = 2, kConversation = 3, kGround = 4, kCounter = 5, kTraining = 6,
                  kViewPlayer = 7, kInventory = 9, kSack = 10, kBelt = 11, kPouch = 12, kLocker = 13, kBrewery = 14,
                  kDesktop = 15, kLeftHand = 16, kRightHand = 17;

int32_t rowNamed(const MapWorld& world, std::string_view prefix) {
    for (int32_t row = 0; row < 26; ++row)
        if (const WorldCreature* c = world.creatureInRow(row); c && std::string_view(c->name).starts_with(prefix))
            return row;
    return 0;
}

struct Demo {
    MapWorld world;
    ItemResponder items{world};
    CharacterResponder sheets{world, items};
    std::vector<uint8_t> first;

    Demo() {
        std::vector<uint8_t> commands;
        sheets.firstCommands(commands);
        world.addToNextFrame(commands);
        first = world.nextFrame();
    }
    std::vector<uint8_t> answer(const std::string& line) {
        std::vector<uint8_t> payload;
        if (!sheets.answer(line, &payload)) items.answer(line, &payload);
        payload.push_back('B');
        return payload;
    }
};

bool write(const std::filesystem::path& file, const Steps& steps) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(steps.bytes.data()), std::streamsize(steps.bytes.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path folder = argv[1];
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    bool written = true;
    using Place = Steps::Place;

    // Each seed begins with the first view; the scene after it opens one
    // window. The item windows are up first; a click on the main window
    // brings it, and the creature panel, over them.
    const auto scene = [&](const char* name, bool stats, auto&& play) {
        Demo demo;
        Steps steps(stats);
        steps.frames(demo.first);
        steps.frames({'B'});
        play(demo, steps);
        steps.pass(40);
        written = write(folder / name, steps) && written;
    };
    const auto hands = {Steps::window(kLeftHand), Steps::window(kRightHand)};

    scene("shop", true, [&](Demo& demo, Steps& steps) {
        const int32_t row = rowNamed(demo.world, "Shopkeeper");
        steps.click(Steps::window(kMain));
        steps.clickRow(row);
        steps.frames(demo.answer("*prices " + std::to_string(row)));
        for (uint8_t widget : {3, 6, 9, 12, 15})
            for (const Place hand : hands) steps.drag(Steps::window(kShop, widget), hand);
        for (const Place hand : hands) steps.drag(hand, Steps::window(kShop));
        steps.drag(Steps::window(kShop, 4), Steps::window(kMain));
        steps.click(Steps::window(kShop, 6), 4);
    });
    scene("bank", false, [&](Demo& demo, Steps& steps) {
        const int32_t row = rowNamed(demo.world, "Banker");
        steps.click(Steps::window(kMain));
        steps.clickRow(row);
        steps.frames(demo.answer("*prices " + std::to_string(row)));
        for (const Place hand : hands) steps.drag(hand, Steps::window(kBank));
        for (uint8_t widget : {2, 5, 9, 12}) steps.click(Steps::window(kBank, widget));
    });
    scene("conversation", true, [&](Demo& demo, Steps& steps) {
        const int32_t row = rowNamed(demo.world, "Merchant");
        steps.click(Steps::window(kMain));
        steps.clickRow(row);
        steps.frames(demo.answer("*prices " + std::to_string(row)));
        steps.frames(demo.answer("*discuss " + std::to_string(row)));
        for (uint8_t widget : {3, 6, 10}) steps.click(Steps::window(kConversation, widget));
        for (const Place hand : hands) steps.drag(hand, Steps::window(kConversation));
    });
    scene("ground", false, [&](Demo& demo, Steps& steps) {
        steps.click(Steps::window(kMain));
        steps.frames(demo.answer("*look g"));
        steps.frames(demo.answer("*look c"));
        for (uint8_t widget : {2, 4, 7}) {
            steps.drag(Steps::window(kGround, widget), Steps::window(kLeftHand));
            steps.drag(Steps::window(kCounter, widget), Steps::window(kRightHand));
        }
        steps.drag(Steps::window(kLeftHand), Steps::window(kGround));
        steps.drag(Steps::window(kRightHand), Steps::window(kCounter));
        steps.click(Steps::window(kGround, 3), 4);
    });
    scene("training", true, [&](Demo& demo, Steps& steps) {
        const int32_t row = rowNamed(demo.world, "Trainer");
        steps.click(Steps::window(kMain));
        steps.clickRow(row);
        steps.frames(demo.answer("*TRAIN " + std::to_string(row) + " 0 0"));
        for (uint8_t widget : {2, 5, 8, 11}) steps.click(Steps::window(kTraining, widget));
    });
    scene("view_player", false, [&](Demo& demo, Steps& steps) {
        const int32_t row = rowNamed(demo.world, "Pilgrim");
        steps.click(Steps::window(kMain));
        steps.clickRow(row, true);
        steps.frames(demo.answer("*VIEWPLAYER " + std::to_string(row)));
        steps.click(Steps::window(kViewPlayer, 2));
    });
    scene("containers", true, [&](Demo&, Steps& steps) {
        // Each window brought up, then its items dragged to the others, the
        // figure, the map, the desktop and the hands, with Shift now and
        // then; a double click describes, a right click uses.
        const std::pair<int32_t, int32_t> windows[] = {{kSack, 0},    {kBelt, 30},    {kPouch, 35},
                                                       {kLocker, 40}, {kBrewery, 60}, {kInventory, 72}};
        const Place targets[] = {Steps::slot(31), Steps::slot(36), Steps::slot(41), Steps::slot(61),
                                 Steps::slot(4),  Steps::slot(75), Steps::window(kMain), Steps::window(kDesktop),
                                 Steps::window(kLeftHand)};
        uint8_t flags = 0;
        size_t next = 0;
        for (const auto& [window, first] : windows) {
            steps.click(Steps::window(window));
            for (int32_t k = 0; k < 3; ++k)
                steps.drag(Steps::slot(first + k), targets[next++ % std::size(targets)], flags ^= 2);
            steps.click(Steps::slot(first + 1), 4);
            steps.click(Steps::slot(first + 2), 1);
        }
    });
    return written ? 0 : 1;
}
