#pragma once
// The demo world's items, as a server keeps them: the character's sack,
// belt, pouch, locker, brewery, worn things, hands, coins and bank balance,
// the piles on the ground (by world cell) and on the shopkeeper's counter,
// and the shopkeeper's stock. It places a shopkeeper (kind 10), a banker
// (15) and another player (a pilgrim) in the world; the merchant (18) is
// the one to talk to. It answers the client's item lines:
//   moves "*STL 4", "*RTS", "*LTOR 2", "*ETOL 3", "*STG 5", lower-case
//   shop targets "*RTp"; "*swap"/"*SWAP"; "*INVR k", "*UTR"   → 'O' lists
//       (all slots of a changed container), 'f' hands, 'F' worn slots,
//       packet 0 (brewery), 'O' 6 coins; a thing put on goes to the worn
//       slot the inventory figure draws for its kind (wornSlotsOf); the
//       coin item carries its coins wherever it goes (out of the sack, the
//       sack's coins), and back in the sack they join its coins
//   "*look g" / "*look c"                                      → 'O' 5 / 'O' 9
//       the coins lying there, then 'L' piles (the ground's with a corpse
//       heading while corpses lie in reach)
//   "*pile g n" / "*pile c n"                                  → 'l' a pile's items
//   "*itR g 1 *code", "*GTS 1 code"                            → one unit picked up;
//       "*GTS" takes from the ground here or the counter, the list of the
//       last "*pile" first, and a take from the counter also sends its 'L'
//   "*prices n"        → 'p' the shopkeeper's stock, or the banker's balance
//   "*buy n slot", "*SELLR n"         → a purchase or a sale ('f', 'O' 6);
//       a run of purchases is told in one line (settlePurchase)
//   "*buy n amount", "*SELL n amount", "take n coins from sack" then
//       "*SELLR n"                   → the bank: coins 'O' 6 (the balance
//       comes back with the "*prices n" the client sends next)
//   "*discuss n"       → 'Q' the merchant's conversation; the reply
//       bytes 0x01, index (0xFF leaves) → the next 'Q'
//   "*BUY n 0"         → 'Q' the merchant's words on what the line before
//       put into a hand (an item dropped on her conversation), or on the
//       coins offered without one
//   "*VIEWPLAYER n"    → packet 24 for the pilgrim
//   "*DESCRIBE L|R", "*DESCRIBE SACK|BELT|POUCH|LOCKER|BREW k",
//       "*DESCRIBE GROUND|COUNTER code", "*DESCRIBE SALE n slot",
//       "*UTX k"           → a line of text about that thing
//   "search", "search all", "search N corpse" (several between ';')
//                      → a line for each corpse searched; what it held
//       falls at the player's feet and the ground's 'L' follows
//   "*" 0xC2 0xD2 0xC5 0xD7 (the brewery's brew, without a line end)
//                      → a line of text: the demo never readies a brew
// n is a creature panel row, -1 when none is chosen. A refusal is a line
// of text ('D'). Asked for more coins than there are (the client's "all",
// 50,000,000, among them), the bank pays out the balance, as a deposit of
// more than is carried deposits it all, each told in a line; a leave (0xFF)
// with no conversation open gets no answer. The trainer (character_responder.h) is paid from the same coins.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_server {

class MapWorld;
struct WorldCreature;

constexpr uint16_t kEmptyItem = 0x2020;
constexpr uint8_t kShopkeeperKind = 10;
constexpr uint8_t kBankerKind = 15;
constexpr uint8_t kQuesterKind = 18;
// The other player in the village, whom a look shows and who joins a party.
constexpr uint32_t kPilgrimId = 1012;
constexpr const char* kPilgrimName = "Pilgrim Sef";
constexpr size_t kEquipmentSlots = 19;
// Only these worn slots have an 'F' field ('0'..'>').
constexpr size_t kWornFields = 15;
// The brewery's brew: '*' and "BREW" with each letter's high bit set. The
// client ends it with no line end.
constexpr std::string_view kBrewLine = "*\xC2\xD2\xC5\xD7";

// The worn slots the inventory figure draws for a thing, first choice
// first (a ring has one for each hand); none for what is not worn. The
// figure never draws the hands (slots 3 and 4) nor slots 14 and above.
std::vector<size_t> wornSlotsOf(uint16_t item);
// What a line of text calls the item: "a sword", "a pair of boots".
std::string itemName(uint16_t item);
// "the sword" for "a sword".
std::string theItem(uint16_t item);
// "a sword" for one, "3 swords", "2 loaves of bread".
std::string itemsName(uint16_t item, int64_t count);
// "1 coin", "60 coins".
std::string coinsWords(int64_t coins);

// What the character carries; the world's first frame shows it.
struct CarriedItems {
    std::array<uint16_t, 30> sack;
    std::array<uint16_t, 5> belt;
    std::array<uint16_t, 5> pouch;
    std::array<uint16_t, 20> locker;
    std::array<uint16_t, 10> brewery;
    std::array<uint16_t, kEquipmentSlots> worn;
    uint16_t rightHand = kEmptyItem, leftHand = kEmptyItem;
    int32_t rightCoins = 0, leftCoins = 0;  // coins a hand holds (its item then the coins)
    int32_t coins = 0;                      // in the sack
    int32_t balance = 0;                    // at the bank
};
CarriedItems demoCarriedItems();

// One pile on the ground or the counter: kinds of item and their units.
// Coins are one unit of the coin item standing for `coins` of them.
struct ItemPile {
    std::vector<std::pair<uint16_t, uint8_t>> items;
    int32_t coins = 0;
};

class ItemResponder {
public:
    // Places the shopkeeper, the banker and the pilgrim in the world.
    explicit ItemResponder(MapWorld& world);

    // True when the line is one of the item lines; *payload then holds the
    // commands of the answer (empty when there is nothing to tell).
    bool answer(std::string_view line, std::vector<uint8_t>* payload);

    const CarriedItems& carried() const { return carried_; }
    // Takes `amount` coins from the sack for a service and appends their new
    // count ('O' 6) to *out; false, nothing taken, when the sack holds fewer.
    bool payCoins(int64_t amount, std::vector<uint8_t>* out);
    const std::vector<ItemPile>& groundHere() const;
    // The shop's amount prompt buys one unit a line ("*buy n slot", then the
    // move into the container): the whole run is told in one line, once
    // `line` does not carry it on, or the client has gone quiet (an empty
    // line). *payload gets that line, or stays empty.
    void settlePurchase(std::string_view line, std::vector<uint8_t>* payload);
    const std::vector<ItemPile>& counter() const { return counter_; }

    struct StockEntry {
        uint16_t item;
        uint32_t price;
    };
    const std::vector<StockEntry>& stock() const { return stock_; }

private:
    enum class Place { None, Sack, Belt, Pouch, Locker, Brewery, Ground, Counter, RightHand, LeftHand };
    struct Changes {
        bool sack = false, belt = false, pouch = false, locker = false, brewery = false;
        bool hands = false, coins = false;
        std::vector<size_t> worn;
    };

    uint16_t* slotOf(Place place, int32_t slot);
    uint16_t* handOf(char letter);
    int32_t* handCoinsOf(char letter);
    // The coins that go with the coin item in that place: the sack's coin
    // item carries the sack's coins, a hand's or another container's its own.
    int32_t coinsAt(Place place, int32_t slot) const;
    void clearCoinsAt(Place place, int32_t slot, Changes& changes);
    // Coins into the sack: they join its coins, and its coin item takes a
    // slot when none holds it yet.
    void coinsIntoSack(int32_t coins, Changes& changes);
    // Coins onto the bank balance, which holds at most kMostCoins.
    void coinsOntoBalance(int64_t coins);
    bool putInto(Place place, uint16_t item, int32_t coins, Changes& changes, std::string* refusal);
    void marked(Place place, Changes& changes);
    std::vector<ItemPile>& groundPiles();
    // Coins join the coins of the first pile.
    void addToPile(std::vector<ItemPile>& piles, uint16_t item, int32_t coins = 0);
    // One unit of the item; *coins (when given) the coins it stood for.
    bool takeFromPiles(std::vector<ItemPile>& piles, uint16_t item, int32_t* coins = nullptr);

    bool move(std::string_view line, Changes& changes, std::string* refusal);
    bool answerTrade(std::string_view line, Changes& changes, std::vector<uint8_t>& out, std::string* refusal);
    // The two "*buy" lines: a shop's slot from the shopkeeper (or nobody),
    // an amount from the banker.
    bool answerPurchase(const WorldCreature* seller, std::string_view slotWord, Changes& changes,
                        std::vector<uint8_t>& out, std::string* refusal);
    bool answerWithdrawal(std::string_view amountWord, Changes& changes, std::vector<uint8_t>& out,
                          std::string* refusal);
    bool answerTalk(std::string_view line, std::vector<uint8_t>& out, std::string* refusal);
    void writeChanges(const Changes& changes, std::vector<uint8_t>& out) const;
    bool answerDescribe(const std::vector<std::string_view>& words, std::string* said);
    bool answerSearch(std::string_view line, std::vector<uint8_t>& out);
    bool answerOffer(const std::vector<std::string_view>& words, std::vector<uint8_t>& out, std::string* refusal);
    std::string wear(char hand, Changes& changes);
    // Takes one unit of the item from the ground here or the counter, the
    // list of the last "*pile" first; the list it came from, or null.
    std::vector<ItemPile>* takeFromLists(uint16_t item, int32_t* coins);
    // The ground's piles here, with a corpse heading after them while
    // corpses lie in reach.
    void writeGround(std::vector<uint8_t>& out) const;
    void writePiles(uint8_t list, const std::vector<ItemPile>& piles, std::vector<uint8_t>& out,
                    size_t corpses = 0) const;
    void writePile(uint8_t list, const std::vector<ItemPile>& piles, int32_t pile, std::vector<uint8_t>& out) const;
    void writeConversation(std::vector<uint8_t>& out, std::string_view text) const;
    void writeViewPlayer(std::vector<uint8_t>& out) const;
    std::string describeHand(char letter);
    // The creature in panel row n of the line's number, or null.
    const WorldCreature* creatureInRow(std::string_view number) const;

    MapWorld& world_;
    CarriedItems carried_;
    // The coins of a coin item in the belt, pouch, locker or brewery, by slot.
    std::map<std::pair<Place, int32_t>, int32_t> slotCoins_;
    std::map<std::pair<int32_t, int32_t>, std::vector<ItemPile>> ground_;
    std::vector<ItemPile> counter_;
    std::vector<StockEntry> stock_;
    uint32_t talkingTo_ = 0;  // the id of the creature in conversation, 0 none
    char pileList_ = 'g';     // the list of the last "*pile": 'g' or 'c'
    char filledHand_ = 0;     // the hand the line being answered filled, 0 none
    char filledBefore_ = 0;   // the hand the line before filled
    // The purchases not yet told: what, from whom, how many and for how much.
    struct PurchaseRun {
        const WorldCreature* seller = nullptr;
        uint16_t item = kEmptyItem;
        int64_t units = 0, coins = 0;
    } purchase_;
    void writePurchase(std::vector<uint8_t>& out);
};

}  // namespace test_server
