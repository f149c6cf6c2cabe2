// The test server's item responder as the game sees it: every answer goes
// through the game's own interpreter into a model of what the letters set.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/protocol/interpreter.h"
#include "tools/data_maker/creature_pictures.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/data_maker/trade_pictures.h"
#include "tests/tools/pieces_client.h"
#include "tools/test_server/frames.h"
#include "tools/test_server/item_responder.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/script.h"

namespace {

using namespace test_server;
using namespace datamaker;
using Bytes = std::vector<uint8_t>;

// What the client would hold: slots by name ("S0" sack slot 0, "B", "P",
// "K" locker, "E" brewery, "W" worn, "R"/"L" hands, "coins"), the lists, the
// stock, the conversation, and the letters of the last answer in order.
struct ItemRig {
    CommandHandlers handlers;
    StreamInterpreter interpreter{handlers};
    std::map<std::string, int32_t> held;
    std::vector<std::string> letters;
    std::vector<std::string> piles, pileItems, stock, talk, texts;
    std::string viewed;

    ItemRig() {
        handlers.containerSlot = [this](const ContainerSlotFields& f) {
            static const char* names[] = {"", "S", "B", "P", "K"};
            note("O" + std::to_string(f.kind));
            if (f.kind >= 1 && f.kind <= 4 && f.inventorySlot >= 0)
                held[names[f.kind] + std::to_string(f.slot)] = f.itemCode;
        };
        handlers.containerNumber = [this](const ContainerNumberFields& f) {
            note("O" + std::to_string(f.kind));
            if (f.kind == 6) held["coins"] = f.value;
            if (f.kind == 10) held["corpses"] = f.value;
            if (f.kind == 5) held["groundCoins"] = f.value;
            if (f.kind == 9) held["counterCoins"] = f.value;
        };
        handlers.handItem = [this](const HandItemFields& f) {
            note("f");
            held[f.hand == 1 ? "R" : "L"] = f.itemCode;
        };
        handlers.setEquipment = [this](const EquipmentFields& f) {
            note("F");
            held["W" + std::to_string(f.slot)] = f.itemCode;
        };
        handlers.brewSlot = [this](const BrewSlotFields& f) {
            note("n0");
            held["E" + std::to_string(f.slot)] = f.itemCode;
        };
        handlers.categoriesBegin = [this](const ListFields& f) {
            note("L" + std::to_string(f.list));
            piles.clear();
        };
        handlers.category = [this](const CategoryFields& f) {
            piles.push_back(std::to_string(f.pileIndex) + ":" + std::to_string(f.itemCode) + "x" +
                            std::to_string(f.count));
        };
        handlers.itemsBegin = [this](const ItemListFields& f) {
            note("l" + std::to_string(f.list) + "/" + std::to_string(f.pile));
            pileItems.clear();
        };
        handlers.item = [this](const ItemRowFields& f) {
            pileItems.push_back(std::to_string(f.itemCode) + "x" + std::to_string(f.count));
        };
        handlers.shopStockBegin = [this] {
            note("p");
            stock.clear();
        };
        handlers.shopStockItem = [this](const StockFields& f) {
            stock.push_back(std::to_string(f.itemCode) + "@" + std::to_string(f.price));
        };
        handlers.quester = [this](const QuesterFields& f) {
            note("Q");
            talk = {std::to_string(f.answerCount) + " " + std::to_string(f.number1) + " " + std::to_string(f.number2),
                    std::string(f.text1), std::string(f.text2)};
        };
        handlers.questerAnswer = [this](const QuesterAnswerFields& f) {
            talk.push_back(std::to_string(f.index) + " " + std::string(f.text));
        };
        handlers.viewPlayer = [this](const ViewPlayerFields& f) {
            note("n24");
            viewed = std::string(f.name) + " " + char(f.sex) + " " + std::to_string(f.bodyKind) + " " +
                     std::to_string(f.value1) + " " + std::to_string(f.itemCodes[5]) + " " +
                     std::to_string(f.itemCodes[3]);
        };
        handlers.serverText = [this](const ServerTextFields& f) {
            note("D");
            texts.emplace_back(f.text);
        };
    }

    // Letters repeat per record; one entry per command.
    void note(const std::string& letter) {
        if (letter == "O1" || letter == "O2" || letter == "O3" || letter == "O4" || letter == "n0" || letter == "F") {
            if (!letters.empty() && letters.back() == letter && !newCommand) return;
        }
        letters.push_back(letter);
        newCommand = false;
    }
    bool newCommand = true;

    void feed(const Bytes& payload) {
        letters.clear();
        // Each command letter in the payload starts a new entry.
        for (const uint8_t byte : payload) {
            if (interpreter.idle()) newCommand = true;
            interpreter.interpretByte(byte);
        }
        EXPECT_TRUE(interpreter.idle());
    }

    std::string joined() const {
        std::string all;
        for (const auto& l : letters) all += (all.empty() ? "" : " ") + l;
        return all;
    }
};

// A world with the responder's creatures shown, the client told the first frame.
struct Demo {
    MapWorld world;
    ItemResponder items{world};
    ItemRig rig;

    Demo() { rig.feed(world.nextFrame()); }

    // The line's answer through the interpreter, after the purchases it
    // ends are told, as the demo server does; false when not the responder's.
    bool send(const std::string& line) {
        Bytes told, payload;
        items.settlePurchase(line, &told);
        if (!items.answer(line, &payload)) return false;
        told.insert(told.end(), payload.begin(), payload.end());
        rig.feed(told);
        return true;
    }
    // The client has gone quiet.
    void quiet() {
        Bytes told;
        items.settlePurchase({}, &told);
        rig.feed(told);
    }
    int32_t rowOf(const char* name) const {
        for (int32_t row = 0; row < 26; ++row)
            if (const WorldCreature* c = world.creatureInRow(row); c && std::string(c->name) == name) return row;
        return -1;
    }
};

TEST(ItemResponder, TheFirstFrameShowsWhatTheResponderKeeps) {
    Demo demo;
    const CarriedItems& c = demo.items.carried();
    for (size_t slot = 0; slot < c.sack.size(); ++slot) {
        if (c.sack[slot] != kEmptyItem) {
            EXPECT_EQ(demo.rig.held["S" + std::to_string(slot)], c.sack[slot]) << slot;
        }
    }
    EXPECT_EQ(demo.rig.held["B1"], c.belt[1]);
    EXPECT_EQ(demo.rig.held["P0"], c.pouch[0]);
    EXPECT_EQ(demo.rig.held["W8"], c.worn[8]);
    EXPECT_EQ(demo.rig.held["coins"], c.coins);
    // The new creatures are in the panel, with their kinds.
    for (const auto& [name, kind] :
         {std::pair{"Shopkeeper Tamsin", 10}, {"Banker Oswin", 15}, {"Pilgrim Sef", 0}, {"Merchant Olva", 18}}) {
        const int32_t row = demo.rowOf(name);
        ASSERT_GE(row, 0) << name;
        EXPECT_EQ(demo.world.creatureInRow(row)->kind, kind) << name;
    }
}

TEST(ItemResponder, MovesAnswerWithTheChangedSlotsAndHands) {
    struct Case {
        std::vector<std::string> before;
        std::string line;
        std::string letters;  // of the last answer
        std::map<std::string, int32_t> held;
    };
    const std::vector<Case> cases = {
        // Sack slot 1 (bread) into the left hand, and back into the first free slot.
        {{}, "*STL 1", "O1 f f", {{"S1", kEmptyItem}, {"L", kItemBread}, {"R", kEmptyItem}}},
        {{"*STL 1"}, "*LTS", "O1 f f", {{"S1", kItemBread}, {"L", kEmptyItem}}},
        {{"*BTR 0"}, "*RTP", "O3 f f", {{"P1", kItemPotion}, {"R", kEmptyItem}}},
        {{}, "*PTR 0", "O3 f f", {{"P0", kEmptyItem}, {"R", kItemAmulet}}},
        // The shop's lower-case destinations are the containers.
        {{"*STR 2"}, "*RTb", "O2 f f", {{"B2", kItemKey}}},
        // From a hand 'L' is the locker; out of it by "*LTO".
        {{"*STR 0"}, "*RTL", "O4 f f", {{"K0", kItemDagger}, {"R", kEmptyItem}}},
        {{"*STR 0", "*RTL"}, "*LTOL 0", "O4 f f", {{"K0", kEmptyItem}, {"L", kItemDagger}}},
        // The brewery answers with packet 0.
        {{"*STR 3"}, "*RTE", "n0 f f", {{"E0", kItemScroll}, {"R", kEmptyItem}}},
        {{"*STR 3", "*RTE"}, "*ETOL 0", "n0 f f", {{"E0", kEmptyItem}, {"L", kItemScroll}}},
        // The ground and the counter change only the source: "*look" shows them.
        {{}, "*STG 2", "O1", {{"S2", kEmptyItem}}},
        {{"*STR 2"}, "*RTC", "f f", {{"R", kEmptyItem}}},
        {{"*STR 1"}, "*swap", "f f", {{"L", kItemBread}, {"R", kEmptyItem}}},
        {{"*STR 1"}, "*SWAP", "f f", {{"L", kItemBread}}},
        // Worn things to a hand and back on.
        {{}, "*INVR 8", "F f f", {{"W8", kEmptyItem}, {"R", kItemBow}}},
        {{"*INVR 8"}, "*UTR", "F f f", {{"W8", kItemBow}, {"R", kEmptyItem}}},
        // Coins out of the sack, into a hand, and back.
        {{}, "take 25 coins from sack", "f f O6", {{"R", kItemGoldCoins}, {"coins", 100}}},
        {{"take 25 coins from sack"}, "*RTS", "f f O6", {{"R", kEmptyItem}, {"coins", 125}}},
        // Refusals: a line of text, nothing changed.
        {{}, "*STL 7", "D", {{"S7", 0}, {"L", 0}}},
        {{}, "*STL 29", "D", {}},
        {{"*STR 0", "*STL 1"}, "*STR 2", "D", {{"S2", kItemKey}}},
        {{}, "*INVR 5", "D", {}},
        {{}, "*UTR", "D", {}},
        {{}, "take 999 coins from sack", "D", {}},
    };
    for (const Case& c : cases) {
        Demo demo;
        for (const auto& line : c.before) ASSERT_TRUE(demo.send(line)) << line;
        ASSERT_TRUE(demo.send(c.line)) << c.line;
        EXPECT_EQ(demo.rig.joined(), c.letters) << c.line;
        for (const auto& [name, value] : c.held) EXPECT_EQ(demo.rig.held[name], value) << c.line << " " << name;
    }
}

TEST(ItemResponder, AMoveAnswersWithTheseBytes) {
    Demo demo;
    Bytes payload;
    ASSERT_TRUE(demo.items.answer("*PTL 0", &payload));
    const Bytes expected = {'O',
                            3,
                            1,
                            0x20,
                            0x20,
                            2,
                            0x20,
                            0x20,
                            3,
                            0x20,
                            0x20,
                            4,
                            0x20,
                            0x20,
                            5,
                            0x20,
                            0x20,
                            0,
                            'f',
                            0x21,
                            0x20,
                            0x20,
                            'f',
                            0x22,
                            uint8_t(kItemAmulet >> 8),
                            uint8_t(kItemAmulet & 0xFF)};
    EXPECT_EQ(payload, expected);
}

TEST(ItemResponder, GroundAndCounterListsAnswerLookAndPile) {
    Demo demo;
    ASSERT_TRUE(demo.send("*look g"));
    EXPECT_EQ(demo.rig.joined(), "O5 L1");
    EXPECT_EQ(demo.rig.piles, (std::vector<std::string>{"0:" + std::to_string(kItemBread) + "x3",
                                                        "1:" + std::to_string(kItemRing) + "x1"}));
    ASSERT_TRUE(demo.send("*pile g 1"));
    EXPECT_EQ(demo.rig.joined(), "l1/1");
    EXPECT_EQ(demo.rig.pileItems,
              (std::vector<std::string>{std::to_string(kItemBread) + "x2", std::to_string(kItemKey) + "x1"}));
    // A pile that is not at the player's feet (a list shown before a step)
    // is said to be gone.
    ASSERT_TRUE(demo.send("*pile g 9"));
    EXPECT_EQ(demo.rig.joined(), "D");
    EXPECT_EQ(demo.rig.texts.back(), "That pile is not at your feet any more.");

    // Picking a unit up, then the sack's dagger put down joins the first pile.
    ASSERT_TRUE(demo.send("*itR g 1 *" + std::to_string(kItemKey)));
    EXPECT_EQ(demo.rig.held["R"], kItemKey);
    ASSERT_TRUE(demo.send("*GTS 1 " + std::to_string(kItemRing)));
    EXPECT_EQ(demo.rig.held["S5"], kItemRing);
    ASSERT_TRUE(demo.send("*STG 0"));
    ASSERT_TRUE(demo.send("*look g"));
    EXPECT_EQ(demo.rig.piles, (std::vector<std::string>{"0:" + std::to_string(kItemBread) + "x3"}));
    ASSERT_TRUE(demo.send("*pile g 1"));
    EXPECT_EQ(demo.rig.pileItems,
              (std::vector<std::string>{std::to_string(kItemBread) + "x2", std::to_string(kItemDagger) + "x1"}));
    // Gone already: refused.
    ASSERT_TRUE(demo.send("*itL g 1 *" + std::to_string(kItemKey)));
    EXPECT_EQ(demo.rig.joined(), "D");

    ASSERT_TRUE(demo.send("*look c"));
    EXPECT_EQ(demo.rig.joined(), "O9 L2");
    EXPECT_EQ(demo.rig.piles, (std::vector<std::string>{"0:" + std::to_string(kItemScroll) + "x4"}));
    ASSERT_TRUE(demo.send("*pile c 1"));
    EXPECT_EQ(demo.rig.joined(), "l2/1");

    Bytes payload;
    ASSERT_TRUE(demo.items.answer("*pile c 1", &payload));
    EXPECT_EQ(payload, (Bytes{'l', 2, 1, uint8_t(kItemScroll >> 8), uint8_t(kItemScroll), 1, uint8_t(kItemPotion >> 8),
                              uint8_t(kItemPotion), 3, 0}));
}

// A counter pile dropped on the sack takes each unit by the ground's move,
// and the counter's list comes back with each take, since the client looks
// only at the ground after it. The list the last pile command named is
// taken from first.
TEST(ItemResponder, CounterRowsDroppedOnTheSackAreTakenFromTheCounter) {
    Demo demo;
    ASSERT_TRUE(demo.send("*pile c 1"));
    const std::string scroll = std::to_string(kItemScroll), potion = std::to_string(kItemPotion);
    const struct {
        std::string line;
        std::string letters;
        std::vector<std::string> counter;  // the piles its list shows after
    } takes[] = {
        {"*GTS 1 " + scroll, "O1 O9 L2", {"0:" + potion + "x3"}},
        {"*GTS 1 " + potion, "O1 O9 L2", {"0:" + potion + "x2"}},
        {"*GTS 1 " + potion, "O1 O9 L2", {"0:" + potion + "x1"}},
        {"*GTS 1 " + potion, "O1 O9 L2", {}},
        {"*GTS 1 " + potion, "D", {}},
    };
    for (const auto& t : takes) {
        ASSERT_TRUE(demo.send(t.line)) << t.line;
        EXPECT_EQ(demo.rig.joined(), t.letters) << t.line;
        if (t.letters != "D") EXPECT_EQ(demo.rig.piles, t.counter) << t.line;
    }
    EXPECT_EQ(demo.rig.texts.back(), "That is not there any more.");
    for (const auto& [slot, item] : {std::pair{"S5", kItemScroll}, {"S6", kItemPotion}, {"S8", kItemPotion}})
        EXPECT_EQ(demo.rig.held[slot], item) << slot;
    ASSERT_TRUE(demo.send("*look c"));
    EXPECT_TRUE(demo.rig.piles.empty());

    // A potion on the ground and one on the counter: after "*pile c" the
    // counter's goes, after "*pile g" the ground's.
    Demo again;
    ASSERT_TRUE(again.send("*BTR 0"));
    ASSERT_TRUE(again.send("*RTG"));
    ASSERT_TRUE(again.send("*pile c 1"));
    ASSERT_TRUE(again.send("*GTS 1 " + potion));
    EXPECT_EQ(again.rig.joined(), "O1 O9 L2");
    EXPECT_EQ(again.rig.piles, std::vector<std::string>{"0:" + scroll + "x3"});
    ASSERT_TRUE(again.send("*pile g 1"));
    ASSERT_TRUE(again.send("*GTS 1 " + potion));
    EXPECT_EQ(again.rig.joined(), "O1");
    ASSERT_TRUE(again.send("*look c"));
    EXPECT_EQ(again.rig.piles, std::vector<std::string>{"0:" + scroll + "x3"});
}

// Coins put on the ground or the counter keep their count: the list comes
// with it, and taking the pile brings every coin back to the sack.
TEST(ItemResponder, CoinsOnTheGroundAndTheCounterKeepTheirCount) {
    Demo demo;
    const std::string coins = std::to_string(kItemGoldCoins);
    const struct {
        std::string line;
        const char* key;  // what the answer sets
        int32_t value;
    } steps[] = {
        // The sack's coins dropped on the ground: into a hand, then down.
        {"take 40 coins from sack", "coins", 85},
        {"*RTG", "R", kEmptyItem},
        {"*look g", "groundCoins", 40},
        {"take 10 coins from sack", "coins", 75},
        {"*RTG", "R", kEmptyItem},
        {"*look g", "groundCoins", 50},
        // Taken into a hand, all of them, and put into the sack.
        {"*itR g 1 *" + coins, "R", kItemGoldCoins},
        {"*look g", "groundCoins", 0},
        {"*RTS", "coins", 125},
        // Onto the counter, and its row dropped on the sack.
        {"take 7 coins from sack", "coins", 118},
        {"*RTC", "R", kEmptyItem},
        {"*look c", "counterCoins", 7},
        {"*GTS 1 " + coins, "coins", 125},
        {"*look c", "counterCoins", 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        demo.rig.held.erase(step.key);
        ASSERT_TRUE(demo.send(step.line));
        EXPECT_TRUE(demo.rig.texts.empty()) << demo.rig.texts.back();
        EXPECT_EQ(demo.rig.held[step.key], step.value);
        demo.rig.texts.clear();
    }
    // The coins of two drops lie in one pile of their own.
    for (const char* line : {"take 3 coins from sack", "*RTG", "take 4 coins from sack", "*RTG", "*look g"})
        ASSERT_TRUE(demo.send(line)) << line;
    EXPECT_EQ(demo.rig.held["groundCoins"], 7);
    EXPECT_EQ(demo.rig.piles, (std::vector<std::string>{"0:" + std::to_string(kItemBread) + "x3",
                                                        "1:" + std::to_string(kItemRing) + "x1", "2:" + coins + "x1"}));
}

// The sack's coin item (slot 4) stands for the sack's coins: wherever it
// goes they go with it, the sum staying 125, and back in the sack they join
// its coins with the coin item in a slot again, never a second one.
TEST(ItemResponder, TheSacksCoinItemTakesItsCoinsWhereverItGoes) {
    const std::string coins = std::to_string(kItemGoldCoins);
    const int32_t coinItem = kItemGoldCoins;
    struct Route {
        std::vector<std::string> out;  // the coin item away from the sack
        std::string look;              // a line that tells where it lies
        const char* key;               // what shows it there
        int32_t value;
        std::string said;              // the words of a describe, or none
        std::vector<std::string> back;  // and into the sack again
    };
    const std::vector<Route> routes = {
        {{"*STG 4"}, "*look g", "groundCoins", 125, "", {"*GTS 1 " + coins}},
        {{"*STC 4"}, "*look c", "counterCoins", 125, "", {"*pile c 2", "*GTS 1 " + coins}},
        {{"*STR 4"}, "*DESCRIBE R", "R", coinItem, "Your right hand holds 125 gold coins.", {"*RTS"}},
        {{"*STL 4", "*swap"}, "*DESCRIBE R", "R", coinItem, "Your right hand holds 125 gold coins.", {"*RTS"}},
        {{"*STB 4"}, "*DESCRIBE BELT 2", "B2", coinItem, "You count 125 coins in your belt.", {"*BTS 2"}},
        {{"*STR 4", "*RTL"}, "*DESCRIBE LOCKER 0", "K0", coinItem, "You count 125 coins in your locker.",
         {"*LTOR 0", "*RTG", "*itL g 1 *" + coins, "*LTS"}},
        {{"*STP 4"}, "*DESCRIBE POUCH 1", "P1", coinItem, "You count 125 coins in your pouch.",
         {"*PTR 1", "*RTE", "*ETOL 0", "*LTS"}},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.out.front());
        Demo demo;
        for (const std::string& line : route.out) ASSERT_TRUE(demo.send(line)) << line;
        EXPECT_EQ(demo.rig.held["coins"], 0) << "the sack's coins left with their item";
        EXPECT_EQ(demo.rig.held["S4"], kEmptyItem);
        ASSERT_TRUE(demo.send(route.look));
        EXPECT_EQ(demo.rig.held[route.key], route.value);
        if (!route.said.empty()) EXPECT_EQ(demo.rig.texts.back(), route.said);
        for (const std::string& line : route.back) ASSERT_TRUE(demo.send(line)) << line;
        EXPECT_EQ(demo.items.carried().coins, 125);
        EXPECT_EQ(demo.rig.held["coins"], 125);
        EXPECT_EQ(std::count(demo.items.carried().sack.begin(), demo.items.carried().sack.end(), kItemGoldCoins), 1)
            << "one coin item in the sack";
        EXPECT_EQ(demo.rig.held["S4"], kItemGoldCoins) << "in its slot again";
        EXPECT_EQ(demo.items.carried().rightCoins + demo.items.carried().leftCoins, 0);
        ASSERT_TRUE(demo.send("*look g"));
        EXPECT_EQ(demo.rig.held["groundCoins"], 0);
        ASSERT_TRUE(demo.send("*look c"));
        EXPECT_EQ(demo.rig.held["counterCoins"], 0);
        EXPECT_TRUE(std::none_of(demo.rig.texts.begin(), demo.rig.texts.end(),
                                 [](const std::string& t) { return t.find("no room") != std::string::npos; }));
    }

    // A pile taken back while the coin item stays in the sack adds to its
    // coins and leaves the one coin item where it is.
    Demo demo;
    for (const char* line : {"take 25 coins from sack", "*RTG", "*pile g 3"}) ASSERT_TRUE(demo.send(line)) << line;
    EXPECT_EQ(demo.rig.held["coins"], 100);
    ASSERT_TRUE(demo.send("*GTS 1 " + coins));
    EXPECT_EQ(demo.rig.held["coins"], 125);
    EXPECT_EQ(demo.items.carried().sack[4], kItemGoldCoins);
    EXPECT_EQ(std::count(demo.items.carried().sack.begin(), demo.items.carried().sack.end(), kItemGoldCoins), 1);
}

// The fallen wolf's corpse lies on its cell: the frame of its fall tells
// the client one corpse is in reach, the ground list shows it as a corpse
// heading, a search lays what it held at the player's feet, and walking
// away takes it out of reach.
TEST(ItemResponder, TheWolfsCorpseHoldsWhatASearchFinds) {
    Demo demo;
    const auto step = [&demo](int32_t column, int32_t row) {
        ASSERT_EQ(demo.world.stepToward(column, row), MapWorld::Step::Moved);
        demo.rig.feed(demo.world.nextFrame());
    };
    for (int i = 0; i < 3; ++i) step(0, 8);
    for (int blow = 0; blow < 2; ++blow) step(3, 4);
    EXPECT_EQ(demo.rig.held.count("corpses"), 0u) << "no corpse while the wolf stands";
    step(3, 4);
    EXPECT_EQ(demo.rig.held["corpses"], 1) << "told in the frame of its fall";
    ASSERT_EQ(demo.world.corpses().size(), 1u);
    EXPECT_EQ(demo.world.corpses()[0].x, 4);
    EXPECT_EQ(demo.world.corpses()[0].y, 14);

    const std::string corpse = std::to_string(kItemCorpse);
    ASSERT_TRUE(demo.send("*look g"));
    EXPECT_EQ(demo.rig.piles, std::vector<std::string>{"0:" + corpse + "x1"});
    // Its heading's pile has nothing to take: only a search finds what it holds.
    ASSERT_TRUE(demo.send("*pile g 1"));
    EXPECT_EQ(demo.rig.joined(), "l1/1");
    EXPECT_TRUE(demo.rig.pileItems.empty());

    ASSERT_TRUE(demo.send("search 1 corpse"));
    EXPECT_EQ(demo.rig.joined(), "D O5 L1");
    EXPECT_EQ(demo.rig.texts.back(),
              "You search the grey wolf's corpse and find an amulet and a potion; you lay them on the ground.");
    EXPECT_EQ(demo.rig.piles,
              (std::vector<std::string>{"0:" + std::to_string(kItemAmulet) + "x2", "1:" + corpse + "x1"}));
    ASSERT_TRUE(demo.send("*pile g 1"));
    EXPECT_EQ(demo.rig.pileItems,
              (std::vector<std::string>{std::to_string(kItemAmulet) + "x1", std::to_string(kItemPotion) + "x1"}));
    // Searched: it stays, empty; the corpse window's batches of three.
    ASSERT_TRUE(demo.send("search 1 corpse;search 2 corpse"));
    EXPECT_EQ(demo.rig.joined(), "D D");
    ASSERT_GE(demo.rig.texts.size(), 2u);
    EXPECT_EQ(
        std::vector<std::string>(demo.rig.texts.end() - 2, demo.rig.texts.end()),
        (std::vector<std::string>{"The grey wolf's corpse holds nothing more.", "There is no such corpse here."}));
    // What was found is taken like anything on the ground.
    ASSERT_TRUE(demo.send("*GTS 1 " + std::to_string(kItemAmulet)));
    EXPECT_EQ(demo.rig.joined(), "O1");

    // Two steps east: out of reach.
    step(8, 4);
    step(8, 4);
    EXPECT_EQ(demo.rig.held["corpses"], 0);
    ASSERT_TRUE(demo.send("search"));
    EXPECT_EQ(demo.rig.texts.back(), "There is nothing here to search.");
    // Lines that only look like a search are not its own.
    Bytes payload;
    for (const char* line : {"search chest", "search x corpse", "search 0 corpse", "search 1 corpse;look"})
        EXPECT_FALSE(demo.items.answer(line, &payload)) << line;
}

TEST(ItemResponder, ShopSellsAndBuysByPanelRow) {
    Demo demo;
    const std::string shop = std::to_string(demo.rowOf("Shopkeeper Tamsin"));
    ASSERT_TRUE(demo.send("*prices " + shop));
    EXPECT_EQ(demo.rig.joined(), "p");
    ASSERT_EQ(demo.rig.stock.size(), 5u);
    EXPECT_EQ(demo.rig.stock[0], std::to_string(kItemSword) + "@60");

    // A potion (12) into the right hand, then on into the pouch: "*RTp".
    ASSERT_TRUE(demo.send("*buy " + shop + " 2"));
    EXPECT_EQ(demo.rig.joined(), "f f O6");
    EXPECT_EQ(demo.rig.held["R"], kItemPotion);
    EXPECT_EQ(demo.rig.held["coins"], 113);
    ASSERT_TRUE(demo.send("*RTp"));
    EXPECT_EQ(demo.rig.held["P1"], kItemPotion);
    // Told once the client goes quiet.
    EXPECT_TRUE(demo.rig.texts.empty());
    demo.quiet();
    EXPECT_EQ(demo.rig.texts, std::vector<std::string>{"You buy a potion from Shopkeeper Tamsin for 12 coins."});
    // Sold back for half.
    ASSERT_TRUE(demo.send("*PTL 1"));
    ASSERT_TRUE(demo.send("*SELLL " + shop));
    EXPECT_EQ(demo.rig.joined(), "f f O6 D");
    EXPECT_EQ(demo.rig.texts.back(), "You sell the potion to Shopkeeper Tamsin for 6 coins.");
    EXPECT_EQ(demo.rig.held["L"], kEmptyItem);
    EXPECT_EQ(demo.rig.held["coins"], 119);

    // Refusals: too dear, no such slot, no merchant in that row, empty hand.
    for (const std::string& line :
         {"*buy " + shop + " 4", "*buy " + shop + " 5", std::string("*buy 25 0"), "*SELLR " + shop}) {
        ASSERT_TRUE(demo.send(line)) << line;
        EXPECT_EQ(demo.rig.joined(), "D") << line;
    }
    ASSERT_TRUE(demo.send("*buy " + shop + " 4"));
    EXPECT_EQ(demo.rig.texts.back(), "That costs 150 coins; you carry 119.");
    EXPECT_EQ(demo.rig.held["coins"], 119);
    // The merchant who talks sells nothing: her prices are an empty answer.
    Bytes payload;
    ASSERT_TRUE(demo.items.answer("*prices " + std::to_string(demo.rowOf("Merchant Olva")), &payload));
    EXPECT_TRUE(payload.empty());
}

// The shop's amount prompt buys one unit a line: the run is told in one
// line, when the client goes quiet or a line of another kind ends it.
TEST(ItemResponder, ARunOfPurchasesIsToldInOneLine) {
    Demo demo;
    const std::string shop = std::to_string(demo.rowOf("Shopkeeper Tamsin"));
    for (int unit = 0; unit < 5; ++unit) {
        ASSERT_TRUE(demo.send("*buy " + shop + " 3"));  // bread, 2 coins
        ASSERT_TRUE(demo.send("*RTs"));
    }
    EXPECT_TRUE(demo.rig.texts.empty());
    EXPECT_EQ(demo.rig.held["coins"], 115);
    demo.quiet();
    EXPECT_EQ(demo.rig.texts, std::vector<std::string>{"You buy 5 loaves of bread from Shopkeeper Tamsin for 10 coins."});
    demo.rig.texts.clear();
    demo.quiet();
    EXPECT_TRUE(demo.rig.texts.empty()) << "told once";

    // Another ware starts a run of its own; a look ends it, told first.
    for (const std::string& line : {"*buy " + shop + " 3", std::string("*RTs"), "*buy " + shop + " 2",
                                    std::string("*RTs"), "*buy " + shop + " 2", std::string("*RTs")})
        ASSERT_TRUE(demo.send(line)) << line;
    EXPECT_EQ(demo.rig.texts, std::vector<std::string>{"You buy a loaf of bread from Shopkeeper Tamsin for 2 coins."});
    demo.rig.texts.clear();
    ASSERT_TRUE(demo.send("*look g"));
    EXPECT_EQ(demo.rig.texts, std::vector<std::string>{"You buy 2 potions from Shopkeeper Tamsin for 24 coins."});
    EXPECT_EQ(demo.rig.letters.front(), "D") << "before the look's answer";

    // A refusal ends it too, after the line of what was bought.
    demo.rig.texts.clear();
    for (const std::string& line : {"*buy " + shop + " 0", std::string("*RTs"), "*buy " + shop + " 0"})
        ASSERT_TRUE(demo.send(line)) << line;
    EXPECT_EQ(demo.rig.texts, (std::vector<std::string>{"You buy a sword from Shopkeeper Tamsin for 60 coins.",
                                                        "That costs 60 coins; you carry 29."}));
}

TEST(ItemResponder, BankKeepsTheBalanceInItsOneStockEntry) {
    Demo demo;
    const std::string bank = std::to_string(demo.rowOf("Banker Oswin"));
    Bytes payload;
    ASSERT_TRUE(demo.items.answer("*prices " + bank, &payload));
    EXPECT_EQ(payload, (Bytes{'p', 0x78, 0x32, 0, 0, 0, 40, 0}));

    // Deposit 25 of the 125 coins, withdraw 10, deposit 20 from a hand.
    ASSERT_TRUE(demo.send("*SELL " + bank + " 25"));
    EXPECT_EQ(demo.rig.joined(), "O6 D");
    EXPECT_EQ(demo.rig.texts.back(), "You deposit 25 coins; 65 coins are on deposit now.");
    EXPECT_EQ(demo.rig.held["coins"], 100);
    ASSERT_TRUE(demo.send("*buy " + bank + " 10"));
    EXPECT_EQ(demo.rig.texts.back(), "You withdraw 10 coins; 55 coins stay on deposit.");
    EXPECT_EQ(demo.rig.held["coins"], 110);
    ASSERT_TRUE(demo.send("take 20 coins from sack"));
    ASSERT_TRUE(demo.send("*SELLR " + bank));
    EXPECT_EQ(demo.rig.texts.back(), "You deposit 20 coins; 75 coins are on deposit now.");
    EXPECT_EQ(demo.rig.held["R"], kEmptyItem);
    EXPECT_EQ(demo.rig.held["coins"], 90);
    ASSERT_TRUE(demo.send("*prices " + bank));
    EXPECT_EQ(demo.rig.stock, (std::vector<std::string>{std::to_string(kItemGoldCoins) + "@75"}));

    // Refused amounts are each answered in a line: no amount at all, below 1.
    const struct {
        std::string line, said;
    } refused[] = {
        {"*buy " + bank + " 0", "Oswin asks how many coins you want."},
        {"*buy " + bank + " abc", "Oswin asks how many coins you want."},
        {"*buy " + bank + " -5", "Oswin asks how many coins you want."},
        {"*SELL " + bank + " 0", "Oswin asks how many coins you want to deposit."},
        {"*SELL " + bank + " abc", "Oswin asks how many coins you want to deposit."},
        {"*SELL " + bank + " -5", "Oswin asks how many coins you want to deposit."},
    };
    for (const auto& r : refused) {
        ASSERT_TRUE(demo.send(r.line)) << r.line;
        EXPECT_EQ(demo.rig.joined(), "D") << r.line;
        EXPECT_EQ(demo.rig.texts.back(), r.said) << r.line;
    }
    EXPECT_EQ(demo.items.carried().balance, 75);
    EXPECT_EQ(demo.items.carried().coins, 90);
}

// Coins paid into a sack whose coin item is away (in the right hand) bring
// a coin item back into a free sack slot, as coins dropped on the sack do.
TEST(ItemResponder, CoinsPaidIntoTheSackComeWithTheirCoinItem) {
    const std::string bank = std::to_string(Demo().rowOf("Banker Oswin"));
    const std::string shop = std::to_string(Demo().rowOf("Shopkeeper Tamsin"));
    const struct {
        std::vector<std::string> lines;
        int32_t coins;
    } cases[] = {
        {{"*STR 4", "*buy " + bank + " 10"}, 10},
        {{"*STR 4", "*PTL 0", "*SELLL " + shop}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        Demo demo;
        for (const std::string& line : c.lines) ASSERT_TRUE(demo.send(line)) << line;
        EXPECT_EQ(demo.rig.held["coins"], c.coins);
        EXPECT_EQ(demo.items.carried().sack[4], kItemGoldCoins) << "the coin item in the free slot";
        EXPECT_EQ(demo.rig.held["S4"], kItemGoldCoins) << "and the client told";
        EXPECT_EQ(demo.rig.held["R"], kItemGoldCoins) << "the hand keeps its own coins";
    }
}

// A deposit and a withdrawal of more than there is are treated alike: all
// there is moves, and the line says so; the client's deposit, which it caps
// at the coins carried, is told the same way. 125 coins carried, 40 on deposit.
TEST(ItemResponder, DepositsAndWithdrawalsOverWhatThereIsMoveAllThereIsAlike) {
    const std::string bank = std::to_string(Demo().rowOf("Banker Oswin"));
    const struct {
        std::vector<std::string> before;
        std::string line, said;
        int32_t coins, balance;
    } cases[] = {
        {{}, "*buy " + bank + " 1000", "You withdraw all you have on deposit, 40 coins; 0 coins stay on deposit.", 165, 0},
        {{}, "*buy " + bank + " 40", "You withdraw all you have on deposit, 40 coins; 0 coins stay on deposit.", 165, 0},
        {{}, "*buy " + bank + " 99999999999", "You withdraw all you have on deposit, 40 coins; 0 coins stay on deposit.",
         165, 0},
        {{}, "*buy " + bank + " 39", "You withdraw 39 coins; 1 coin stays on deposit.", 164, 1},
        {{}, "*SELL " + bank + " 500", "You deposit all you carry, 125 coins; 165 coins are on deposit now.", 0, 165},
        {{}, "*SELL " + bank + " 125", "You deposit all you carry, 125 coins; 165 coins are on deposit now.", 0, 165},
        {{}, "*SELL " + bank + " 99999999999", "You deposit all you carry, 125 coins; 165 coins are on deposit now.", 0,
         165},
        {{}, "*SELL " + bank + " 124", "You deposit 124 coins; 164 coins are on deposit now.", 1, 164},
        {{"*SELL " + bank + " 125"}, "*SELL " + bank + " 5", "You carry no coins to deposit.", 0, 165},
        {{"*buy " + bank + " 40"}, "*buy " + bank + " 5", "You have nothing on deposit.", 165, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Demo demo;
        for (const std::string& line : c.before) ASSERT_TRUE(demo.send(line)) << line;
        ASSERT_TRUE(demo.send(c.line));
        ASSERT_FALSE(demo.rig.texts.empty());
        EXPECT_EQ(demo.rig.texts.back(), c.said);
        EXPECT_EQ(demo.items.carried().coins, c.coins);
        EXPECT_EQ(demo.items.carried().balance, c.balance);
        EXPECT_EQ(demo.rig.held["coins"], c.coins);
    }
}

// The bank's "all" button withdraws 50,000,000, which the bank takes as all
// there is; with nothing left it says so.
TEST(ItemResponder, WithdrawingEverythingPaysOutTheBalance) {
    Demo demo;
    const std::string bank = std::to_string(demo.rowOf("Banker Oswin"));
    ASSERT_TRUE(demo.send("*buy " + bank + " 50000000"));
    EXPECT_EQ(demo.rig.joined(), "O6 D");
    EXPECT_EQ(demo.rig.texts.back(), "You withdraw all you have on deposit, 40 coins; 0 coins stay on deposit.");
    EXPECT_EQ(demo.rig.held["coins"], 165);
    ASSERT_TRUE(demo.send("*prices " + bank));
    EXPECT_EQ(demo.rig.stock, (std::vector<std::string>{std::to_string(kItemGoldCoins) + "@0"}));
    for (const char* amount : {"50000000", "1"}) {
        ASSERT_TRUE(demo.send("*buy " + bank + " " + amount)) << amount;
        EXPECT_EQ(demo.rig.joined(), "D") << amount;
        EXPECT_EQ(demo.rig.texts.back(), "You have nothing on deposit.") << amount;
    }
    EXPECT_EQ(demo.items.carried().coins, 165);
}

// A double click on a hand asks what it holds: its item, its coins, or nothing.
TEST(ItemResponder, DescribingAHandNamesWhatItHolds) {
    Demo demo;
    const struct {
        const char* before;  // a line that fills a hand first, or null
        const char* describe;
        const char* said;
    } cases[] = {
        {nullptr, "*DESCRIBE L", "Your left hand is empty."},
        {nullptr, "*DESCRIBE R", "Your right hand is empty."},
        {"take 20 coins from sack", "*DESCRIBE R", "Your right hand holds 20 gold coins."},
        {"*STL 0", "*DESCRIBE L", "Your left hand holds a dagger."},
        {"*swap", "*DESCRIBE R", "Your right hand holds a dagger."},
        {nullptr, "*DESCRIBE L", "Your left hand holds 20 gold coins."},
    };
    for (const auto& c : cases) {
        if (c.before) ASSERT_TRUE(demo.send(c.before)) << c.before;
        ASSERT_TRUE(demo.send(c.describe)) << c.describe;
        EXPECT_EQ(demo.rig.joined(), "D") << c.describe;
        EXPECT_EQ(demo.rig.texts.back(), c.said);
    }
    // Other things to describe are not the hands'.
    Bytes payload;
    EXPECT_FALSE(demo.items.answer("*DESCRIBE X", &payload));
    EXPECT_FALSE(demo.items.answer("*DESCRIBE", &payload));
}

TEST(ItemResponder, TheMerchantTalksAndAnswersReplies) {
    Demo demo;
    const std::string olva = std::to_string(demo.rowOf("Merchant Olva"));
    // No conversation yet: a reply is refused.
    ASSERT_TRUE(demo.send(std::string("\x01\x01", 2)));
    EXPECT_EQ(demo.rig.joined(), "D");

    ASSERT_TRUE(demo.send("*discuss " + olva));
    EXPECT_EQ(demo.rig.joined(), "Q");
    ASSERT_EQ(demo.rig.talk.size(), 6u);
    // Her own portrait, not the banker's.
    EXPECT_EQ(demo.rig.talk[0], "3 " + std::to_string(kMerchantPortrait) + " 0");
    EXPECT_EQ(demo.rig.talk[2], "Farewell.");
    EXPECT_EQ(demo.rig.talk[3], "0 What news from the road?");
    EXPECT_EQ(demo.rig.talk[5], "2 Who is the pilgrim?");

    ASSERT_TRUE(demo.send(std::string("\x01\x01", 2)));
    EXPECT_EQ(demo.rig.joined(), "Q");
    EXPECT_NE(demo.rig.talk[1].find("Tamsin keeps the shop"), std::string::npos);
    ASSERT_TRUE(demo.send(std::string("\x01\x07", 2)));
    EXPECT_EQ(demo.rig.joined(), "D");
    // Leaving by a corner (0xFF) or the closing line ends it.
    ASSERT_TRUE(demo.send(std::string("\x01\xFF", 2)));
    EXPECT_EQ(demo.rig.joined(), "D");
    ASSERT_TRUE(demo.send(std::string("\x01\x01", 2)));
    EXPECT_EQ(demo.rig.texts.back(), "Nobody is listening.");
    // Leaving again, or leaving the bank by a corner, has nothing to end: no answer.
    Bytes payload;
    ASSERT_TRUE(demo.items.answer(std::string("\x01\xFF", 2), &payload));
    EXPECT_TRUE(payload.empty());
    ASSERT_TRUE(demo.send("*discuss " + olva));
    ASSERT_TRUE(demo.send(std::string("\x01\x03", 2)));
    EXPECT_EQ(demo.rig.texts.back(), "Olva waves you goodbye.");

    // Only she talks.
    ASSERT_TRUE(demo.send("*discuss " + std::to_string(demo.rowOf("Banker Oswin"))));
    EXPECT_EQ(demo.rig.joined(), "D");
}

TEST(ItemResponder, ThePilgrimAnswersALookWithPacket24) {
    Demo demo;
    ASSERT_TRUE(demo.send("*VIEWPLAYER " + std::to_string(demo.rowOf("Pilgrim Sef"))));
    EXPECT_EQ(demo.rig.joined(), "n24");
    // His sword where his figure shows it, at the waist; nothing in the hand slot it never shows.
    EXPECT_EQ(demo.rig.viewed, "Pilgrim Sef M 1 1012 " + std::to_string(kItemSword) + " " + std::to_string(kEmptyItem));
    Bytes payload;
    ASSERT_TRUE(demo.items.answer("*VIEWPLAYER " + std::to_string(demo.rowOf("Pilgrim Sef")), &payload));
    EXPECT_EQ(payload.size(), 2u + 101u);
    ASSERT_TRUE(demo.send("*VIEWPLAYER " + std::to_string(demo.rowOf("Banker Oswin"))));
    EXPECT_EQ(demo.rig.joined(), "D");
}

TEST(ItemResponder, MalformedLinesAreNotItsOwn) {
    const char* lines[] = {
        "*STL",
        "*STL x",
        "*STL 1 2",
        "*STL -1",
        "*STL 4000000000",
        "*RTS 1",
        "*XTS 1",
        "*STQ 1",
        "*STS 1",
        "*LTO",
        "*swap now",
        "*look",
        "*look x",
        "*pile g",
        "*pile g 0",
        "*pile g 256",
        "*pile q 1",
        "*itR g 2 *4209",
        "*itR g 1 4209",
        "*itX g 1 *4209",
        "*GTS 1",
        "*GTS 1 0",
        "*GTS 1 70000",
        "*INVR",
        "*INVR 19",
        "*INVX 1",
        "*UTR 1",
        "*prices",
        "*buy 1",
        "*buy x 1",
        "*SELLR",
        "*SELLQ 1",
        "*SELL 1",
        "take coins from sack",
        "take 5 coins",
        "take x coins from sack",
        "*discuss",
        "*VIEWPLAYER",
        "\x01",
        "",
        "hello",
        "*",
    };
    for (const char* line : lines) {
        Demo demo;
        Bytes payload;
        EXPECT_FALSE(demo.items.answer(line, &payload)) << line;
    }
    // Rows the panel does not have are refused, not crashed on.
    Demo demo;
    for (const char* line : {"*prices 25", "*prices 26", "*discuss 99", "*VIEWPLAYER 30", "*SELLR 40"}) {
        ASSERT_TRUE(demo.send(line)) << line;
        EXPECT_EQ(demo.rig.joined(), "D") << line;
    }
}

// The script step: "map-world items" answers item lines, walks and the echo alike.
TEST(ItemResponderStep, TheDemoWorldWithItemsAnswersItemLines) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseScript("map-world items\n", &steps, &error)) << error;
    PiecesClient client({"*STP 1\r", "hello\r", "*M 4 3\r", "quit\r"});
    EXPECT_FALSE(playScript(steps, client));
    ItemRig rig;
    std::string letters;
    for (const PiecesClient::Sent& frame : client.sent) {
        const Bytes payload = payloadOf(frame.bytes);
        ASSERT_FALSE(payload.empty());
        letters += char(payload[0]);
        rig.feed(payload);
    }
    // The world and ready, the move's slots and ready, the echo, a step, the end.
    EXPECT_EQ(letters, "RBOBDBRBe");
    EXPECT_EQ(rig.held["P1"], kItemBread);
    EXPECT_EQ(rig.held["S1"], kEmptyItem);

    // A run of purchases is told once the client has sent nothing in a wait.
    const std::string buy = "*buy " + std::to_string(Demo().rowOf("Shopkeeper Tamsin")) + " 3\r";
    PiecesClient buyer({buy + "*RTs\r", buy, "*RTs\r", "", "quit\r"});
    EXPECT_FALSE(playScript(steps, buyer));
    std::vector<std::string> texts;
    for (const PiecesClient::Sent& frame : buyer.sent) {
        const Bytes payload = payloadOf(frame.bytes);
        if (payload.size() > 2 && payload[0] == 'D') texts.emplace_back(payload.begin() + 1, payload.end() - 1);
    }
    EXPECT_EQ(texts, std::vector<std::string>{"You buy 2 loaves of bread from Shopkeeper Tamsin for 4 coins."});

    // The demo turns the items on.
    std::ifstream file(DEMO_SCRIPT, std::ios::binary);
    std::stringstream demo;
    demo << file.rdbuf();
    ASSERT_TRUE(parseScript(demo.str(), &steps, &error)) << error;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().kind, ScriptStep::Kind::MapWorld);
    EXPECT_EQ(steps.back().amount, kWorldItems | kWorldSheets);

    EXPECT_FALSE(parseScript("map-world shop\n", &steps, &error));
    EXPECT_EQ(error, "line 1: map-world takes nothing, \"items\", \"items sheets\" or \"items sheets tour\"");
}

}  // namespace
