/*
 * Answers the client's lines about things and coins from one record of what the player carries,
 * the piles on the ground and the counter, and a small stock for sale. answer() handles a line
 * itself or tries move(), answerTrade() and answerTalk() in turn, gathering what changed in a
 * Changes record that writeChanges() turns into packets. Some state outlives a line: the hand a
 * move has just filled, the pile list last opened, the conversation partner and a run of
 * purchases, which settlePurchase() tells when a line ends it.
 */
#include "tools/test_server/item_responder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "tools/data_maker/creature_pictures.h"
#include "tools/data_maker/item_pictures.h"
#include "tools/data_maker/trade_pictures.h"
#include "tools/test_server/map_world.h"
#include "tools/test_server/wire_bytes.h"
#include "tools/test_server/words.h"

namespace test_server {

namespace {

using namespace datamaker;

// The bank's caps: what a deposit or withdrawal may move at once.
constexpr int64_t kMostCoins = 500'000'000;
// A slot or pile with this item stores just the item; the number of coins is kept beside it.
constexpr uint16_t kHandCoins = kItemGoldCoins;
constexpr uint8_t kGroundList = 1, kCounterList = 2;
// The 'O' kinds of the coins on the ground and on the counter.
constexpr uint8_t kGroundCoins = 5, kCounterCoins = 9;
// The table of topics has to stay shorter than this value, because answerTalk() tests for leaving
// before it reads the index as a topic.
constexpr uint8_t kLeave = 0xFF;

// "40 coins are on deposit now."
std::string onDeposit(int64_t balance) {
    return coinsWords(balance) + (balance == 1 ? " is" : " are") + " on deposit now.";
}

// The value goes out as decimal text, not as binary: 125 coins in the sack are 'O', 6 and the text
// "125".
void putNumber(std::vector<uint8_t>& out, uint8_t kind, int64_t value) {
    out.insert(out.end(), {'O', kind});
    putText(out, std::to_string(value));
}

bool isHand(char letter) { return letter == 'L' || letter == 'R'; }

// The merchant's talk: what each answer leads to.
struct Topic {
    const char* choice;
    const char* answer;
};
// The client replies with an index into this table, so a new order changes what a reply means. The
// index one past the last entry, 3 here, is the farewell.
constexpr Topic kTopics[] = {
    {"What news from the road?", "The road south is quiet, but a grey wolf has been seen near the village."},
    {"Who keeps the shop here?", "Tamsin keeps the shop by the fountain; Oswin the banker guards our coins."},
    {"Who is the pilgrim?", "A traveller like you. Look at him closely if you like."},
};
// Where the figure shows each kind of thing worn: the head and the neck
// above the shoulders, the robe on the body, a bow on the back, a blade at
// the waist, the shield on the arm, a ring on either hand, boots at the feet.
constexpr size_t kHeadSlot = 11, kNeckSlot = 7, kBodySlot = 12, kBackSlot = 8, kWaistSlot = 5, kArmSlot = 6,
                 kLeftFingerSlot = 9, kRightFingerSlot = 10, kFeetSlot = 1;
// The slots stand in order of preference. wear() takes the first free one, while
// demoCarriedItems() and writeViewPlayer() take the first outright.
struct WornPlace {
    uint16_t item;
    std::vector<size_t> slots;
};
const WornPlace kWornPlaces[] = {
    {kItemHelm, {kHeadSlot}},
    {kItemAmulet, {kNeckSlot}},
    {kItemRobe, {kBodySlot}},
    {kItemBow, {kBackSlot, kWaistSlot}},
    {kItemSword, {kWaistSlot, kBackSlot}},
    {kItemDagger, {kWaistSlot, kBackSlot}},
    {kItemShield, {kArmSlot}},
    {kItemRing, {kLeftFingerSlot, kRightFingerSlot}},
    {kItemBoots, {kFeetSlot}},
};

// Digits alone, not all of them 0: an amount, however large.
bool isCount(std::string_view word) {
    // An empty word passes the digit test but fails the second one, as "0" and "000" do.
    // "600000000" passes although it lies above kMostCoins; the bank uses this to tell an amount
    // too large to parse from a word that is no amount.
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           word.find_first_not_of('0') != std::string_view::npos;
}


// What an offer dropped on her conversation gets.
std::string offerAnswer(uint16_t item) {
    return "Olva turns " + theItem(item) +
           " over in her hands and gives it back. \"A fine thing, Wanderer, but I trade in news, not goods. Ask "
           "me something instead.\"";
}
constexpr std::string_view kCoinsAnswer =
    "Olva laughs and pushes your coins away. \"Keep them, Wanderer: my news is free to a friend.\"";

constexpr std::string_view kGreeting = "Welcome, Wanderer. Olva trades in news as much as in goods. Ask away.";
constexpr std::string_view kFarewell = "Farewell.";

}  // namespace

// A name that has an article starts with it, and dropArticle() takes it off for theItem() and
// itemsName(). A new name therefore needs "a " or "an " in front if those two are to reword it.
std::string itemName(uint16_t item) {
    switch (item) {
        case kItemSword:
            return "a sword";
        case kItemShield:
            return "a shield";
        case kItemPotion:
            return "a potion";
        case kItemCoins:
            return "a heap of coins";
        case kItemDagger:
            return "a dagger";
        case kItemHelm:
            return "a helm";
        case kItemBoots:
            return "a pair of boots";
        case kItemRing:
            return "a ring";
        case kItemAmulet:
            return "an amulet";
        case kItemBread:
            return "a loaf of bread";
        case kItemKey:
            return "a key";
        case kItemScroll:
            return "a scroll";
        case kItemBow:
            return "a bow";
        case kItemRobe:
            return "a robe";
        case kItemGoldCoins:
            return "gold coins";
        case kItemCorpse:
            return "a corpse";
        default:
            return "something you can't name";
    }
}

namespace {

// "sword" for "a sword"; false, the name kept, when it has no article.
bool dropArticle(std::string& name) {
    // The blank belongs to the article: "an amulet" does not match "a " and loses its "an " on the
    // second try.
    for (const std::string_view article : {"a ", "an "})
        if (name.compare(0, article.size(), article) == 0) {
            name.erase(0, article.size());
            return true;
        }
    return false;
}

}  // namespace

// "the sword" for "a sword".
std::string theItem(uint16_t item) {
    std::string name = itemName(item);
    return dropArticle(name) ? "the " + name : name;
}

std::string coinsWords(int64_t coins) { return std::to_string(coins) + (coins == 1 ? " coin" : " coins"); }

// For three loaves, "a loaf of bread" loses its article, "loaf" becomes "loaves" and the rest is
// put back: "3 loaves of bread". A count of 1 returns the name with its article. In a name of one
// word find() gives npos, which min() brings down to the length, so the whole word is the head.
std::string itemsName(uint16_t item, int64_t count) {
    std::string name = itemName(item);
    if (count == 1) return name;
    dropArticle(name);
    // The first word counts: "loaves of bread", "pairs of boots".
    const size_t end = std::min(name.find(' '), name.size());
    std::string head = name.substr(0, end);
    if (head == "loaf")
        head = "loaves";
    else if (head.back() != 's')
        head += 's';
    return std::to_string(count) + " " + head + name.substr(end);
}

// An empty result means the item can't be worn. Callers that take front() at once must pass an
// item listed in kWornPlaces.
std::vector<size_t> wornSlotsOf(uint16_t item) {
    for (const WornPlace& place : kWornPlaces)
        if (place.item == item) return place.slots;
    return {};
}

CarriedItems demoCarriedItems() {
    // The places are filled explicitly because the other methods recognise a free one by comparing
    // it with kEmptyItem.
    CarriedItems c;
    c.sack.fill(kEmptyItem);
    c.belt.fill(kEmptyItem);
    c.pouch.fill(kEmptyItem);
    c.locker.fill(kEmptyItem);
    c.brewery.fill(kEmptyItem);
    c.worn.fill(kEmptyItem);
    // The coins' item lies in the sack to go with the 125 coins set below; coinsIntoSack() looks
    // for it and adds one when it is missing.
    const uint16_t sack[] = {kItemDagger, kItemBread, kItemKey, kItemScroll, kItemGoldCoins};
    std::copy(std::begin(sack), std::end(sack), c.sack.begin());
    c.belt[0] = kItemPotion;
    c.belt[1] = kItemRing;
    c.pouch[0] = kItemAmulet;
    // The first choices are helm 11, robe 12, boots 1 and bow 8, so the back is taken from the
    // start.
    for (const uint16_t item : {kItemHelm, kItemRobe, kItemBoots, kItemBow}) c.worn[wornSlotsOf(item).front()] = item;
    c.coins = 125;
    c.balance = 40;
    return c;
}

// Building a responder also changes the world, as it adds three creatures. The kind passed to
// make() decides how answerTrade() treats them: one sells and buys, one keeps the balance, and the
// pilgrim with kind 0 does neither and is recognised by his id in answerTalk().
ItemResponder::ItemResponder(MapWorld& world) : world_(world), carried_(demoCarriedItems()) {
    const auto make = [](int32_t x, int32_t y, uint16_t picture, const char* name, uint32_t id, uint8_t kind) {
        WorldCreature c;
        c.x = x;
        c.y = y;
        c.picture = picture;
        c.name = name;
        c.id = id;
        c.kind = kind;
        return c;
    };
    // West of the path, where no walk of the demo's tests goes.
    WorldCreature shopkeeper = make(5, 11, kCreatureMerchant, "Shopkeeper Tamsin", 1010, kShopkeeperKind);
    shopkeeper.sex = 'F';
    shopkeeper.itemA = kItemPotion;
    world_.addCreature(shopkeeper);
    WorldCreature banker = make(6, 10, kCreatureTrainer, "Banker Oswin", 1011, kBankerKind);
    banker.itemA = kItemCoins;
    world_.addCreature(banker);
    WorldCreature pilgrim = make(5, 12, kCreatureGoblin, kPilgrimName, kPilgrimId, 0);
    pilgrim.itemA = kItemSword;
    world_.addCreature(pilgrim);

    // A purchase names an entry by its index, counted from 0: 3 is the bread at 2 coins. The same
    // prices, halved, are paid when the player sells.
    stock_ = {{kItemSword, 60}, {kItemShield, 45}, {kItemPotion, 12}, {kItemBread, 2}, {kItemRing, 150}};
    // Piles belong to a cell. These lie where the player stands now and are not listed once the
    // player stands elsewhere, whereas the counter's are the same from any cell.
    ground_[{world.playerX(), world.playerY()}] = {ItemPile{{{kItemBread, 2}, {kItemKey, 1}}},
                                                   ItemPile{{{kItemRing, 1}}}};
    counter_ = {ItemPile{{{kItemScroll, 1}, {kItemPotion, 3}}}};
}

// Looks the cell up without adding it to the map; a cell with nothing recorded gives a shared
// empty list.
const std::vector<ItemPile>& ItemResponder::groundHere() const {
    static const std::vector<ItemPile> none;
    const auto found = ground_.find({world_.playerX(), world_.playerY()});
    return found == ground_.end() ? none : found->second;
}

// The subscript adds an empty list for a cell that has none yet, so things can be put down there
// at once. groundHere() is the one to use for reading.
std::vector<ItemPile>& ItemResponder::groundPiles() { return ground_[{world_.playerX(), world_.playerY()}]; }

// Null means there is no such slot: the number is negative or too large, or the place has no
// slots, as the ground and the counter. putInto() relies on this to end its search. For a hand the
// slot number is ignored.
uint16_t* ItemResponder::slotOf(Place place, int32_t slot) {
    const auto at = [slot](auto& slots) -> uint16_t* {
        return slot >= 0 && size_t(slot) < slots.size() ? &slots[size_t(slot)] : nullptr;
    };
    switch (place) {
        case Place::Sack:
            return at(carried_.sack);
        case Place::Belt:
            return at(carried_.belt);
        case Place::Pouch:
            return at(carried_.pouch);
        case Place::Locker:
            return at(carried_.locker);
        case Place::Brewery:
            return at(carried_.brewery);
        case Place::RightHand:
            return &carried_.rightHand;
        case Place::LeftHand:
            return &carried_.leftHand;
        default:
            return nullptr;
    }
}

// A letter other than 'L' gives the right hand, so the letter has to be checked with isHand() or
// chosen by the caller before it comes here.
uint16_t* ItemResponder::handOf(char letter) { return letter == 'L' ? &carried_.leftHand : &carried_.rightHand; }
int32_t* ItemResponder::handCoinsOf(char letter) { return letter == 'L' ? &carried_.leftCoins : &carried_.rightCoins; }

// The ground and the counter set no flag, because their lists are written by writePiles() and not
// by writeChanges().
void ItemResponder::marked(Place place, Changes& changes) {
    switch (place) {
        case Place::Sack:
            changes.sack = true;
            break;
        case Place::Belt:
            changes.belt = true;
            break;
        case Place::Pouch:
            changes.pouch = true;
            break;
        case Place::Locker:
            changes.locker = true;
            break;
        case Place::Brewery:
            changes.brewery = true;
            break;
        case Place::RightHand:
        case Place::LeftHand:
            changes.hands = true;
            break;
        default:
            break;
    }
}

void ItemResponder::addToPile(std::vector<ItemPile>& piles, uint16_t item, int32_t coins) {
    if (item == kHandCoins) {
        // Coins lie in a pile of their own, one row however many.
        auto pile = std::find_if(piles.begin(), piles.end(), [item](const ItemPile& p) {
            return std::any_of(p.items.begin(), p.items.end(), [item](const auto& i) { return i.first == item; });
        });
        // The pile's coins hold the amount while the item stays at one unit: 30 coins dropped on
        // 12 leave one row with 42.
        if (pile == piles.end()) pile = piles.insert(piles.end(), ItemPile{{{item, uint8_t(1)}}, 0});
        // A negative amount counts as 0, and the sum is made and capped in 64 bits before it is
        // narrowed.
        pile->coins = int32_t(std::min<int64_t>(int64_t(pile->coins) + std::max(coins, 0), kMostCoins));
        return;
    }
    if (piles.empty()) piles.emplace_back();
    // What is put down joins the first pile, at the player's feet.
    auto& items = piles.front().items;
    // Units are kept in a byte, which writePile() sends as it is, so a full entry of 255 is left
    // alone and another one is begun.
    const auto same = std::find_if(items.begin(), items.end(), [item](const auto& i) { return i.first == item; });
    if (same != items.end() && same->second < 255) {
        ++same->second;
    } else {
        items.emplace_back(item, uint8_t(1));
    }
}

// Takes one unit from the first pile that holds the item, or the whole amount if it is coins.
// *coins is written for coins alone, so a caller has to start it at 0.
bool ItemResponder::takeFromPiles(std::vector<ItemPile>& piles, uint16_t item, int32_t* coins) {
    for (auto pile = piles.begin(); pile != piles.end(); ++pile) {
        auto& items = pile->items;
        const auto found = std::find_if(items.begin(), items.end(), [item](const auto& i) { return i.first == item; });
        if (found == items.end()) continue;
        // The coins go together: their item is one unit.
        if (item == kHandCoins) {
            if (coins) *coins = pile->coins;
            pile->coins = 0;
            items.erase(found);
        } else if (--found->second == 0) {
            items.erase(found);
        }
        // An emptied pile is removed, which moves the later ones up by one number. Erasing also
        // invalidates the loop's iterator, so the return has to follow at once.
        if (items.empty()) piles.erase(pile);
        return true;
    }
    return false;
}

// The sack has one amount, whichever slot the coins' item lies in, and each hand has its own. The
// other containers keep theirs by place and slot, where a missing entry means 0.
int32_t ItemResponder::coinsAt(Place place, int32_t slot) const {
    switch (place) {
        case Place::Sack:
            return carried_.coins;
        case Place::RightHand:
            return carried_.rightCoins;
        case Place::LeftHand:
            return carried_.leftCoins;
        default: {
            const auto found = slotCoins_.find({place, slot});
            return found == slotCoins_.end() ? 0 : found->second;
        }
    }
}

// Only the sack's amount sets changes.coins, since it is the one writeChanges() sends; a hand's
// amount is told when the client asks for a description of the hand.
void ItemResponder::clearCoinsAt(Place place, int32_t slot, Changes& changes) {
    switch (place) {
        case Place::Sack:
            carried_.coins = 0;
            changes.coins = true;
            break;
        case Place::RightHand:
            carried_.rightCoins = 0;
            break;
        case Place::LeftHand:
            carried_.leftCoins = 0;
            break;
        default:
            slotCoins_.erase({place, slot});
            break;
    }
}

void ItemResponder::coinsIntoSack(int32_t coins, Changes& changes) {
    // The amount grows before a slot is looked for and does not depend on finding one: in a full
    // sack without the coins' item, the coins count all the same and no item appears. When the
    // item is there already, changes.sack stays as it was, as only the number has changed.
    carried_.coins = int32_t(std::min<int64_t>(int64_t(carried_.coins) + std::max(coins, 0), kMostCoins));
    changes.coins = true;
    if (std::find(carried_.sack.begin(), carried_.sack.end(), kHandCoins) != carried_.sack.end()) return;
    const auto free = std::find(carried_.sack.begin(), carried_.sack.end(), kEmptyItem);
    if (free == carried_.sack.end()) return;
    *free = kHandCoins;
    changes.sack = true;
}

void ItemResponder::coinsOntoBalance(int64_t coins) {
    carried_.balance = int32_t(std::min<int64_t>(int64_t(carried_.balance) + std::max<int64_t>(coins, 0), kMostCoins));
}

// Into a container's first free slot, a hand, the ground or the counter.
// Coins go with their item wherever it goes; into the sack they join its
// coins.
bool ItemResponder::putInto(Place place, uint16_t item, int32_t coins, Changes& changes, std::string* refusal) {
    // This comes before the search for a free slot, so coins are accepted into a full sack too.
    if (item == kHandCoins && place == Place::Sack) {
        coinsIntoSack(coins, changes);
        return true;
    }
    switch (place) {
        case Place::Ground:
            addToPile(groundPiles(), item, coins);
            return true;
        case Place::Counter:
            addToPile(counter_, item, coins);
            return true;
        case Place::RightHand:
        case Place::LeftHand: {
            uint16_t* hand = slotOf(place, 0);
            if (*hand != kEmptyItem) {
                *refusal = "Your hand is full.";
                return false;
            }
            *hand = item;
            // Remembers the hand for the next line, where answerOffer() may read it. For things
            // other than coins the amount passed in is 0, so the hand's amount is reset along with
            // it.
            filledHand_ = place == Place::LeftHand ? 'L' : 'R';
            *handCoinsOf(filledHand_) = coins;
            changes.hands = true;
            return true;
        }
        default:
            break;
    }
    // The loop has no limit of its own; slotOf() gives null past the last slot. With slots 0 and 1
    // taken, the item goes into slot 2.
    for (int32_t slot = 0;; ++slot) {
        uint16_t* at = slotOf(place, slot);
        if (!at) break;
        if (*at != kEmptyItem) continue;
        *at = item;
        if (item == kHandCoins) slotCoins_[{place, slot}] = coins;
        marked(place, changes);
        return true;
    }
    *refusal = "There is no room for that.";
    return false;
}

// "*" source 'T' target [count], "*LTO" target [count] (the locker), "*ETO"
// target [count] (the brewery). A hand as source means the hand's item; a
// container as source needs the slot in count.
bool ItemResponder::move(std::string_view line, Changes& changes, std::string* refusal) {
    // False means the line is no move and the next reader may try it; true with a refusal means it
    // was one but could not be done. "*STR 4" brings the sack's slot 4 to the right hand, "*LTOR
    // 3" the locker's slot 3 to the same hand, and "*RTL" puts the right hand's item into the
    // locker.
    std::vector<std::string_view> words = wordsOf(line);
    if (words.size() > 2) return false;
    const std::string_view head = words[0];
    char source = 0, target = 0;
    // The length tells the locker's "*LTOR" from the left hand's "*LTR". From here on the locker
    // as a source goes by 'K', since 'L' is the hand.
    if (head.size() == 5 && (head.substr(0, 4) == "*LTO" || head.substr(0, 4) == "*ETO")) {
        source = head[1] == 'L' ? 'K' : 'E';
        target = head[4];
    } else if (head.size() == 4 && head[0] == '*' && head[2] == 'T') {
        source = head[1];
        target = head[3];
    } else {
        return false;
    }
    // -1 marks that no count was given; a given one is 0 or more.
    int64_t count = -1;
    if (words.size() == 2 && !parseNumber(words[1], &count, 0, 255)) return false;

    Place from = Place::None;
    switch (source) {
        case 'S':
            from = Place::Sack;
            break;
        case 'B':
            from = Place::Belt;
            break;
        case 'P':
            from = Place::Pouch;
            break;
        case 'K':
            from = Place::Locker;
            break;
        case 'E':
            from = Place::Brewery;
            break;
        case 'L':
            from = Place::LeftHand;
            break;
        case 'R':
            from = Place::RightHand;
            break;
        default:
            return false;
    }
    const bool fromHand = isHand(source);
    Place to = Place::None;
    switch (target) {
        case 'S':
        case 's':
            to = Place::Sack;
            break;
        case 'B':
        case 'b':
            to = Place::Belt;
            break;
        case 'P':
        case 'p':
            to = Place::Pouch;
            break;
        case 'E':
            to = Place::Brewery;
            break;
        case 'C':
            to = Place::Counter;
            break;
        case 'G':
            to = Place::Ground;
            break;
        // 'L' from a hand is the locker, from a container the left hand.
        case 'L':
            to = fromHand ? Place::Locker : Place::LeftHand;
            break;
        case 'R':
            to = Place::RightHand;
            break;
        default:
            return false;
    }
    // The comparison turns away both wrong shapes at once, a hand with a count and a container
    // without one. A move back to the same place, such as "*STS 2", is not taken either.
    if (fromHand == (count >= 0) || from == to) return false;

    const int32_t slot = fromHand ? 0 : int32_t(count);
    uint16_t* at = slotOf(from, slot);
    if (!at) {
        *refusal = "There is no such slot.";
        return true;
    }
    if (*at == kEmptyItem) {
        *refusal = "There is nothing there.";
        return true;
    }
    // Item and amount are read before anything is written, because the steps below clear them.
    const uint16_t item = *at;
    const int32_t coins = item == kHandCoins ? coinsAt(from, slot) : 0;
    // The target is filled before the source is emptied, so a full hand or container leaves the
    // item where it was.
    if (!putInto(to, item, coins, changes, refusal)) return true;
    *at = kEmptyItem;
    if (item == kHandCoins) clearCoinsAt(from, slot, changes);
    marked(from, changes);
    return true;
}

// The number -1, sent when no creature is chosen, parses and goes on to the world as it is; a word
// that is no number in range gives null.
const WorldCreature* ItemResponder::creatureInRow(std::string_view number) const {
    int64_t row = 0;
    if (!parseNumber(number, &row, -1, 255)) return nullptr;
    return world_.creatureInRow(int32_t(row));
}

// True means the line was one of these, done or refused; false lets answerTalk() try it. Case
// matters: "*buy" is a purchase or a withdrawal here, while "*BUY" is an offer that answerTalk()
// passes on.
bool ItemResponder::answerTrade(std::string_view line, Changes& changes, std::vector<uint8_t>& out,
                                std::string* refusal) {
    const std::vector<std::string_view> words = wordsOf(line);
    const std::string_view head = words[0];
    // "take n coins from sack": into the right hand, else the left.
    if (head == "take" && words.size() == 5 && words[2] == "coins" && words[3] == "from" && words[4] == "sack") {
        int64_t amount = 0;
        if (!parseNumber(words[1], &amount, 1, kMostCoins)) return false;
        // The right hand is preferred, and 0 means both are full. A hand that holds coins counts
        // as full too, so newly taken coins are not added to them.
        const char hand = carried_.rightHand == kEmptyItem ? 'R' : carried_.leftHand == kEmptyItem ? 'L' : 0;
        if (!hand) {
            *refusal = "You can't do that with your hands full!";
        } else if (amount > carried_.coins) {
            *refusal = "You don't carry that many coins.";
        } else {
            carried_.coins -= int32_t(amount);
            *handOf(hand) = kHandCoins;
            *handCoinsOf(hand) = int32_t(amount);
            changes.hands = changes.coins = true;
        }
        return true;
    }
    // The row of the chosen creature, -1 when none is chosen.
    int64_t row = 0;
    // The forms below share the row as their second word, so a line without a valid one is turned
    // away here for all of them.
    if (words.size() < 2 || !parseNumber(words[1], &row, -1, 255)) return false;

    if (head == "*prices" && words.size() == 2) {
        const WorldCreature* c = creatureInRow(words[1]);
        if (!c) {
            *refusal = "There is nobody there.";
        } else if (c->kind == kShopkeeperKind) {
            out.push_back('p');
            // The price takes four bytes, high byte first. answerPurchase() reads the client's
            // slot as an index into the same stock, so the entries must go out in the stock's
            // order.
            for (const StockEntry& s : stock_) {
                putWord(out, s.item);
                putHighFirst(out, s.price);
            }
            out.push_back(0);
        } else if (c->kind == kBankerKind) {
            // The bank's one entry carries the balance.
            out.push_back('p');
            putWord(out, kItemGoldCoins);
            putHighFirst(out, uint32_t(carried_.balance));
            out.push_back(0);
        }
        // Others sell nothing: the client asked in passing.
        return true;
    }

    // "*buy n slot" from a shop, "*buy n amount" from the bank: the
    // creature in the row says which.
    if (head == "*buy" && words.size() == 3) {
        const WorldCreature* c = creatureInRow(words[1]);
        if (c && c->kind == kBankerKind) return answerWithdrawal(words[2], changes, out, refusal);
        return answerPurchase(c, words[2], changes, out, refusal);
    }

    // "*SELLR n" sells (or banks) a hand's item; "*SELL n amount" deposits.
    if (head.substr(0, 5) == "*SELL" && (words.size() == 2 || words.size() == 3)) {
        // "*SELL 2 30" deposits 30 coins with the creature in row 2, and "*SELLR 2" hands over
        // what the right hand holds. Other combinations of length and word count are not taken.
        const bool deposit = head.size() == 5 && words.size() == 3;
        if (!deposit && !(head.size() == 6 && isHand(head[5]) && words.size() == 2)) return false;
        const WorldCreature* c = creatureInRow(words[1]);
        if (!c) {
            *refusal = "There is nobody there.";
            return true;
        }
        if (deposit) {
            int64_t amount = 0;
            // "0" is below the lower limit and isCount() turns it down too, so it gets the
            // banker's question. "600000000" fails to parse as well, but isCount() accepts it, and
            // it then deposits everything carried.
            const bool counted = parseNumber(words[2], &amount, 1, kMostCoins);
            if (c->kind != kBankerKind) {
                if (!counted) return false;
                *refusal = std::string(c->name) + " is no banker.";
            } else if (!counted && !isCount(words[2])) {
                *refusal = "Oswin asks how many coins you want to deposit.";
            } else if (carried_.coins <= 0) {
                *refusal = "You carry no coins to deposit.";
            } else {
                // More than is carried (a count too large to take among
                // them) deposits all of it, as a withdrawal of more than
                // there is pays out all there is.
                const bool all = !counted || amount >= carried_.coins;
                // With 125 coins carried, 200 deposits 125 and is told as all, while 100 leaves
                // 25. When the word was too large to parse, this line is also what gives amount
                // its value.
                if (all) amount = carried_.coins;
                carried_.coins -= int32_t(amount);
                coinsOntoBalance(amount);
                changes.coins = true;
                putTextLine(out, (all ? "You deposit all you carry, " : "You deposit ") + coinsWords(amount) + "; " +
                                     onDeposit(carried_.balance));
            }
            return true;
        }
        const char side = head[5];
        // These are references, so emptying them further down empties the hand itself. The
        // sentences that name the item or the amount have to be built before that.
        uint16_t& hand = *handOf(side);
        int32_t& handCoins = *handCoinsOf(side);
        if (hand == kEmptyItem) {
            *refusal = "Your hand is empty.";
        } else if (c->kind == kBankerKind && hand == kHandCoins) {
            // Coins go from the hand straight to the balance. The sack's amount is not touched, so
            // changes.coins stays unset.
            coinsOntoBalance(handCoins);
            putTextLine(out,
                 "You deposit " + coinsWords(handCoins) + "; " + onDeposit(carried_.balance));
            hand = kEmptyItem;
            handCoins = 0;
            changes.hands = true;
        } else if (c->kind == kShopkeeperKind && hand != kHandCoins) {
            // The price comes from the same stock the shop sells from. A shield listed at 45
            // brings 22, as the half is rounded down, and a key, which is not listed, brings 3.
            const auto listed =
                std::find_if(stock_.begin(), stock_.end(), [&](const StockEntry& s) { return s.item == hand; });
            // Half the price she asks, or a little for what she does not stock.
            const int32_t price = listed == stock_.end() ? 3 : int32_t(listed->price / 2);
            coinsIntoSack(price, changes);
            putTextLine(out, "You sell " + theItem(hand) + " to " + std::string(c->name) + " for " + coinsWords(price) + ".");
            hand = kEmptyItem;
            changes.hands = changes.coins = true;
        } else {
            *refusal = std::string(c->name) + " doesn't want that.";
        }
        return true;
    }

    return false;
}

// "*buy n slot": one unit of the stock's slot into a free hand. A run of
// purchases of one thing is told once it ends (settlePurchase).
bool ItemResponder::answerPurchase(const WorldCreature* seller, std::string_view slotWord, Changes& changes,
                                   std::vector<uint8_t>& out, std::string* refusal) {
    int64_t slot = 0;
    if (!parseNumber(slotWord, &slot, 0, kMostCoins)) return false;
    if (!seller || seller->kind != kShopkeeperKind) {
        *refusal = "Nobody there sells anything.";
        return true;
    }
    // The same choice of hand as for taking coins from the sack: right before left, and 0 when
    // neither is free.
    const char hand = carried_.rightHand == kEmptyItem ? 'R' : carried_.leftHand == kEmptyItem ? 'L' : 0;
    std::string refused;
    // The index has to be checked before the price, which is read through it. With the demo's 125
    // coins, slot 4, the ring at 150, is refused with both numbers told. A full hand is the last
    // thing tested.
    if (size_t(slot) >= stock_.size())
        refused = "That is not for sale.";
    else if (carried_.coins < int64_t(stock_[size_t(slot)].price))
        refused = "That costs " + std::to_string(stock_[size_t(slot)].price) + " coins; you carry " +
                  std::to_string(carried_.coins) + ".";
    else if (!hand)
        refused = "You can't do that with your hands full!";
    if (!refused.empty()) {
        // A refusal ends the run: what was bought is told before it.
        writePurchase(out);
        *refusal = refused;
        return true;
    }
    const StockEntry& bought = stock_[size_t(slot)];
    carried_.coins -= int32_t(bought.price);
    *handOf(hand) = bought.item;
    changes.coins = changes.hands = true;
    // Another seller or another item ends the run so far, so its sentence is written before the
    // new one is counted. The seller is kept and compared as a pointer, which means the creature
    // must stay where it is in memory until writePurchase() has read its name.
    if (purchase_.seller != seller || purchase_.item != bought.item) writePurchase(out);
    purchase_.seller = seller;
    purchase_.item = bought.item;
    ++purchase_.units;
    purchase_.coins += bought.price;
    return true;
}

// "*buy n amount" at the bank: coins from the balance into the sack.
bool ItemResponder::answerWithdrawal(std::string_view amountWord, Changes& changes, std::vector<uint8_t>& out,
                                     std::string* refusal) {
    // Tested before the amount is read, so with an empty account the answer is the same whatever
    // word was sent.
    if (carried_.balance <= 0) {
        *refusal = "You have nothing on deposit.";
        return true;
    }
    int64_t amount = 0;
    const bool counted = parseNumber(amountWord, &amount, 0, kMostCoins);
    // A count too large to take is more than there is.
    if (!counted && isCount(amountWord)) amount = kMostCoins + 1;
    // Here "0" does parse, unlike in a deposit, and is caught by the first condition; a word such
    // as "some" is caught by the second.
    if (amount < 1 || (!counted && !isCount(amountWord))) {
        *refusal = "Oswin asks how many coins you want.";
        return true;
    }
    // Asked for more than there is (the client's "all" among them), the bank
    // pays out all there is, as a deposit takes all the coins carried, and
    // says so.
    const bool all = amount >= carried_.balance;
    // With 40 on deposit, 50 pays out 40 and leaves 0, while 15 pays out 15 and leaves 25. An
    // amount of exactly 40 also counts as all.
    amount = std::min<int64_t>(amount, carried_.balance);
    carried_.balance -= int32_t(amount);
    coinsIntoSack(int32_t(amount), changes);
    putTextLine(out, (all ? "You withdraw all you have on deposit, " : "You withdraw ") + coinsWords(amount) + "; " +
                         coinsWords(carried_.balance) + (carried_.balance == 1 ? " stays" : " stay") + " on deposit.");
    return true;
}

// Three loaves bought one at a time at 2 coins become "You buy 3 loaves of bread from Shopkeeper
// Tamsin for 6 coins." Without an open run nothing is written, so it may be called wherever a run
// might end.
void ItemResponder::writePurchase(std::vector<uint8_t>& out) {
    if (purchase_.units > 0 && purchase_.seller)
        putTextLine(out, "You buy " + itemsName(purchase_.item, purchase_.units) + " from " +
                             std::string(purchase_.seller->name) + " for " + coinsWords(purchase_.coins) + ".");
    purchase_ = PurchaseRun{};
}

// Holds the sentence back while the lines still belong to buying: "*buy 2 3", "*RTS", "*buy 2 3"
// is one run, and a "*look g" after it ends the run. An empty line ends it as well. *payload is
// cleared first, so it comes back empty while the run goes on or when there was none.
void ItemResponder::settlePurchase(std::string_view line, std::vector<uint8_t>* payload) {
    payload->clear();
    const std::vector<std::string_view> words = wordsOf(line);
    const std::string_view head = words.empty() ? std::string_view() : words[0];
    // Another unit, its move from the hand into a container, or the swap
    // that brings it to the other hand.
    const bool carriesOn = !line.empty() && (head == "*buy" || head == "*swap" || head == "*SWAP" ||
                                             (words.size() == 1 && head.size() == 4 && head[0] == '*' &&
                                              isHand(head[1]) && head[2] == 'T'));
    if (!carriesOn) writePurchase(*payload);
}

std::string ItemResponder::describeHand(char letter) {
    const std::string hand = letter == 'L' ? "left hand" : "right hand";
    const uint16_t item = *handOf(letter);
    if (item == kEmptyItem) return "Your " + hand + " is empty.";
    // Coins are described by their number, which the item alone does not tell.
    if (item == kHandCoins) {
        const int32_t coins = *handCoinsOf(letter);
        return "Your " + hand + " holds " + std::to_string(coins) + (coins == 1 ? " gold coin." : " gold coins.");
    }
    return "Your " + hand + " holds " + itemName(item) + ".";
}

// The amount is paid in full or not at all: a negative one, or one above the sack's coins, gives
// false and changes nothing. The new number is appended here because no Changes record is passed
// in to carry it.
bool ItemResponder::payCoins(int64_t amount, std::vector<uint8_t>* out) {
    if (amount < 0 || amount > carried_.coins) return false;
    carried_.coins -= int32_t(amount);
    putNumber(*out, 6, carried_.coins);
    return true;
}

// The count covers the topics alone. The farewell goes out as a text of its own before the
// choices, although the client's reply for it is the index after the last of them.
void ItemResponder::writeConversation(std::vector<uint8_t>& out, std::string_view text) const {
    out.push_back('Q');
    out.push_back(uint8_t(std::size(kTopics)));
    putLowFirst(out, kMerchantPortrait);
    putLowFirst(out, 0);
    putText(out, text);
    putText(out, kFarewell);
    for (const Topic& t : kTopics) putText(out, t.choice);
}

void ItemResponder::writeViewPlayer(std::vector<uint8_t>& out) const {
    out.insert(out.end(), {'n', 24});
    putLowFirst(out, kPilgrimId);
    putLowFirst(out, 7);
    // The elements are wider than those of the player's own worn slots, because this packet
    // carries four bytes for each slot.
    std::array<uint32_t, kEquipmentSlots> worn{};
    worn.fill(kEmptyItem);
    // Where his own figure shows them.
    for (const uint16_t item : {kItemHelm, kItemRobe, kItemSword, kItemShield}) worn[wornSlotsOf(item).front()] = item;
    for (const uint32_t item : worn) putLowFirst(out, item);
    out.push_back('M');
    out.push_back(1);
    const std::string_view name = kPilgrimName;
    out.insert(out.end(), name.begin(), name.end());
    // The name gets a field of exactly 15 bytes. Its letters are already appended, so the new size
    // lies 15 past the point where the name began: a shorter name is filled up with 0 bytes, and a
    // longer one would be cut.
    out.resize(out.size() + 15 - name.size(), 0);
}

bool ItemResponder::answerTalk(std::string_view line, std::vector<uint8_t>& out, std::string* refusal) {
    // A conversation's reply: 0x01 and the chosen line's index (the client's
    // carriage return ended the line).
    if (line.size() == 2 && uint8_t(line[0]) == 0x01) {
        // With three topics, 0 to 2 ask about one and keep the conversation open, 3 and kLeave end
        // it, and other values are not understood. A talkingTo_ of 0 means that no conversation is
        // open.
        const uint8_t index = uint8_t(line[1]);
        if (talkingTo_ == 0) {
            // Leaving what the server never opened (the bank's corners leave
            // this way too) needs no answer.
            if (index != kLeave) *refusal = "Nobody is listening.";
        } else if (index == kLeave || index == std::size(kTopics)) {
            talkingTo_ = 0;
            out.push_back('D');
            putText(out, "Olva waves you goodbye.");
        } else if (index < std::size(kTopics)) {
            writeConversation(out, kTopics[index].answer);
        } else {
            *refusal = "Olva doesn't understand.";
        }
        return true;
    }
    const std::vector<std::string_view> words = wordsOf(line);
    // Passed on before the check below, which demands two words, because an offer has three.
    if (words[0] == "*BUY") return answerOffer(words, out, refusal);
    int64_t row = 0;
    if (words.size() != 2 || !parseNumber(words[1], &row, -1, 255)) return false;
    if (words[0] == "*discuss") {
        const WorldCreature* c = creatureInRow(words[1]);
        if (!c || c->kind != kQuesterKind) {
            *refusal = "Nobody there wants to talk.";
            return true;
        }
        // From now on replies are accepted, until the farewell or leaving sets this back to 0.
        talkingTo_ = c->id;
        writeConversation(out, kGreeting);
        return true;
    }
    if (words[0] == "*VIEWPLAYER") {
        const WorldCreature* c = creatureInRow(words[1]);
        if (!c || c->id != kPilgrimId) {
            *refusal = "You see nothing special.";
            return true;
        }
        writeViewPlayer(out);
        return true;
    }
    return false;
}

void ItemResponder::writePiles(uint8_t list, const std::vector<ItemPile>& piles, std::vector<uint8_t>& out,
                               size_t corpses) const {
    // A coin row shows the coins lying there, told before the rows.
    int64_t coins = 0;
    for (const ItemPile& pile : piles) coins += pile.coins;
    putNumber(out, list == kGroundList ? kGroundCoins : kCounterCoins, coins);
    out.insert(out.end(), {'L', list});
    // A row's number is the pile's position plus 1, which leaves 0 free to end the list, and it
    // has to fit into a byte. The client sends it back in "*pile", where writePile() takes the 1
    // off again.
    for (size_t p = 0; p < piles.size() && p < 255; ++p) {
        const auto& items = piles[p].items;
        if (items.empty()) continue;
        // A row shows the pile's first item with the units of everything in it: 2 loaves and 1 key
        // go out as bread with 3. The sum is made in a wider type and capped at 255 for its byte.
        int32_t units = 0;
        for (const auto& i : items) units += i.second;
        out.push_back(uint8_t(p + 1));
        putWord(out, items.front().first);
        out.push_back(uint8_t(std::min(units, 255)));
    }
    // The corpses are a heading of their own after the piles; its pile has
    // no items to take, only a search finds what they hold.
    if (corpses > 0 && piles.size() < 255) {
        // The heading takes the number after the last pile; answer() counts it in when it checks a
        // "*pile" for the ground.
        out.push_back(uint8_t(piles.size() + 1));
        putWord(out, kItemCorpse);
        out.push_back(uint8_t(std::min<size_t>(corpses, 255)));
    }
    out.push_back(0);
}

void ItemResponder::writePile(uint8_t list, const std::vector<ItemPile>& piles, int32_t pile,
                              std::vector<uint8_t>& out) const {
    // A number without a pile gives a list with no entries. The corpses' heading has such a
    // number, so opening it shows an empty list.
    out.insert(out.end(), {'l', list, uint8_t(pile)});
    if (pile >= 1 && size_t(pile) <= piles.size())
        for (const auto& [item, units] : piles[size_t(pile - 1)].items) {
            putWord(out, item);
            out.push_back(units);
        }
    out.push_back(0);
}

void ItemResponder::writeChanges(const Changes& changes, std::vector<uint8_t>& out) const {
    // A changed container is sent whole, empty slots included, not just the slot that changed.
    // Slots are numbered from 1 here, because a 0 ends the list.
    const auto slots = [&out](uint8_t kind, const auto& items) {
        out.insert(out.end(), {'O', kind});
        for (size_t slot = 0; slot < items.size(); ++slot) {
            out.push_back(uint8_t(slot + 1));
            putWord(out, items[slot]);
        }
        out.push_back(0);
    };
    if (changes.sack) slots(1, carried_.sack);
    if (changes.belt) slots(2, carried_.belt);
    if (changes.pouch) slots(3, carried_.pouch);
    if (changes.locker) slots(4, carried_.locker);
    if (changes.brewery) {
        // Packet 0: a container byte, a byte not used, the count, the slots.
        out.insert(out.end(), {'n', 0, 1, 0, uint8_t(carried_.brewery.size())});
        // Slots count from 0 in this packet: the count sent ahead tells where they end, so no
        // closing 0 is needed.
        for (size_t slot = 0; slot < carried_.brewery.size(); ++slot) {
            out.push_back(uint8_t(slot));
            putWord(out, carried_.brewery[slot]);
        }
    }
    for (const size_t slot : changes.worn) {
        // The slot is sent as the character that many places after '0': slot 5 is '5' and slot 11
        // is ';'.
        out.insert(out.end(), {'F', uint8_t('0' + slot)});
        putWord(out, carried_.worn[slot]);
    }
    // Both hands are sent whichever of them changed, so a single flag is enough for moves, swaps
    // and sales.
    if (changes.hands) {
        out.push_back('f');
        out.push_back(0x21);
        putWord(out, carried_.rightHand);
        out.push_back('f');
        out.push_back(0x22);
        putWord(out, carried_.leftHand);
    }
    if (changes.coins) putNumber(out, 6, carried_.coins);
}

// Returns the refusal, or an empty text once the item is worn. With the demo's bow on the back
// (8), a sword goes to the waist (5); a dagger after it finds both of its slots taken and is
// refused.
std::string ItemResponder::wear(char hand, Changes& changes) {
    uint16_t& held = *handOf(hand);
    if (held == kEmptyItem) return "Your hand is empty.";
    const std::vector<size_t> places = wornSlotsOf(held);
    if (places.empty()) return "You can't wear " + theItem(held) + ".";
    const auto free =
        std::find_if(places.begin(), places.end(), [this](size_t slot) { return carried_.worn[slot] == kEmptyItem; });
    if (free == places.end()) {
        // A name that is already in the list is skipped, so a ring on either hand is told once as
        // "a ring".
        std::vector<std::string> worn;
        for (const size_t slot : places)
            if (const std::string name = itemName(carried_.worn[slot]);
                std::find(worn.begin(), worn.end(), name) == worn.end())
                worn.push_back(name);
        return "You already wear " + listed(worn) + " there.";
    }
    carried_.worn[*free] = held;
    held = kEmptyItem;
    changes.hands = true;
    changes.worn.push_back(*free);
    return {};
}

std::vector<ItemPile>* ItemResponder::takeFromLists(uint16_t item, int32_t* coins) {
    // The dropped row does not say which list it came from, so the one last opened with "*pile" is
    // tried first and the other after it. The result tells the caller which list was changed; null
    // means that neither held the item and no pile was touched.
    std::vector<ItemPile>* first = pileList_ == 'c' ? &counter_ : &groundPiles();
    std::vector<ItemPile>* second = first == &counter_ ? &groundPiles() : &counter_;
    for (std::vector<ItemPile>* piles : {first, second})
        if (takeFromPiles(*piles, item, coins)) return piles;
    return nullptr;
}

// "*DESCRIBE" and what to describe: a container's slot, an item of the
// ground or the counter by its code, a shop's wares by merchant and slot.
bool ItemResponder::answerDescribe(const std::vector<std::string_view>& words, std::string* said) {
    // When this returns true, *said holds the answer, including the one for a slot or item that is
    // not there. False is left for lines of the wrong shape, which answer() then does not take.
    if (words.size() == 4 && words[1] == "SALE") {
        int64_t row = 0, slot = 0;
        if (!parseNumber(words[2], &row, -1, 255) || !parseNumber(words[3], &slot, 0, 255)) return false;
        const WorldCreature* c = creatureInRow(words[2]);
        if (!c || c->kind != kShopkeeperKind)
            *said = "Nobody there sells anything.";
        else if (size_t(slot) >= stock_.size())
            *said = "That is not for sale.";
        else
            *said = std::string(c->name) + " offers you " + itemName(stock_[size_t(slot)].item) + " for " +
                    std::to_string(stock_[size_t(slot)].price) + " coins.";
        return true;
    }
    if (words.size() != 3) return false;
    const std::string_view what = words[1];
    if (what == "GROUND" || what == "COUNTER") {
        int64_t item = 0;
        if (!parseNumber(words[2], &item, 1, 0xFFFF)) return false;
        const std::vector<ItemPile>& piles = what == "GROUND" ? groundHere() : counter_;
        // The client's list may be older than the last change or step, so the item is looked up
        // again in what lies there now.
        const bool there = std::any_of(piles.begin(), piles.end(), [&](const ItemPile& pile) {
            return std::any_of(pile.items.begin(), pile.items.end(), [&](const auto& i) { return i.first == item; });
        });
        if (!there)
            *said = "That is not there any more.";
        else
            *said = "You look closely at " + theItem(uint16_t(item)) +
                    (what == "GROUND" ? " on the ground." : " on the counter.");
        return true;
    }
    static const struct {
        std::string_view word;
        Place place;
        const char* name;
    } kContainers[] = {{"SACK", Place::Sack, "sack"},
                       {"BELT", Place::Belt, "belt"},
                       {"POUCH", Place::Pouch, "pouch"},
                       {"LOCKER", Place::Locker, "locker"},
                       {"BREW", Place::Brewery, "brewery"}};
    for (const auto& c : kContainers) {
        if (what != c.word) continue;
        int64_t slot = 0;
        if (!parseNumber(words[2], &slot, 0, 255)) return false;
        // Slots in these lines count from 0, while writeChanges() numbers them from 1. "*DESCRIBE
        // SACK 4" therefore means the slot sent as 5, where the demo's coins lie.
        const uint16_t* at = slotOf(c.place, int32_t(slot));
        if (!at)
            *said = std::string("There is no such place in your ") + c.name + ".";
        else if (*at == kEmptyItem)
            *said = std::string("There is nothing there in your ") + c.name + ".";
        else if (*at == kHandCoins)
            *said = "You count " + coinsWords(coinsAt(c.place, int32_t(slot))) + " in your " + c.name + ".";
        else
            *said = "You look closely at " + theItem(*at) + " in your " + c.name + ".";
        return true;
    }
    return false;
}

// "*BUY n 0": what the line before put into a hand is offered to the one
// in panel row n; without such a line, the coins dropped on her window.
bool ItemResponder::answerOffer(const std::vector<std::string_view>& words, std::vector<uint8_t>& out,
                                std::string* refusal) {
    int64_t amount = 0;
    if (words.size() != 3 || !parseNumber(words[2], &amount, 0, kMostCoins)) return false;
    int64_t row = 0;
    if (!parseNumber(words[1], &row, -1, 255)) return false;
    const WorldCreature* c = creatureInRow(words[1]);
    // The hand counts if the line directly before this one filled it by a move. "*STR 0" and then
    // "*BUY n 0" offers the demo's dagger. The item stays in the hand, since nothing is taken from
    // it here.
    const uint16_t offered = filledBefore_ ? *handOf(filledBefore_) : kEmptyItem;
    if (!c) {
        *refusal = "There is nobody there to take it.";
    } else if (c->kind != kQuesterKind) {
        *refusal = std::string(c->name) + " doesn't want that.";
    } else {
        // An offer opens the conversation just as "*discuss" does, so replies to its topics are
        // accepted afterwards.
        talkingTo_ = c->id;
        writeConversation(out, offered == kEmptyItem ? std::string(kCoinsAnswer) : offerAnswer(offered));
    }
    return true;
}

// "search", "search all" and "search corpse" search every corpse in reach;
// "search N corpse" the Nth of them (the corpse window sends up to three
// of those in one line, between semicolons). What a corpse held falls at
// the player's feet.
bool ItemResponder::answerSearch(std::string_view line, std::vector<uint8_t>& out) {
    std::vector<std::vector<std::string_view>> searches;
    for (;;) {
        const size_t end = line.find(';');
        searches.push_back(wordsOf(line.substr(0, end)));
        if (end == std::string_view::npos) break;
        line.remove_prefix(end + 1);
    }
    // Read once, before the first search, so the numbers in the whole line refer to one list. In
    // "search 1 corpse;search 2 corpse" the second part means reach[1], whatever the first one
    // did.
    const std::vector<size_t> reach = world_.corpsesInReach();
    std::vector<std::vector<size_t>> corpses;
    // The whole line is checked before a corpse is searched. A part with a wrong shape therefore
    // leaves the line untaken and nothing changed, while a number past the list is accepted with
    // an empty selection and gets its own sentence below.
    for (const auto& words : searches) {
        if (words[0] != "search") return false;
        int64_t number = 0;
        if (words.size() == 1 || (words.size() == 2 && (words[1] == "all" || words[1] == "corpse")))
            corpses.push_back(reach);
        else if (words.size() == 3 && words[2] == "corpse" && parseNumber(words[1], &number, 1, 255))
            corpses.push_back(size_t(number) <= reach.size() ? std::vector<size_t>{reach[size_t(number - 1)]}
                                                             : std::vector<size_t>{});
        else
            return false;
    }
    bool found = false;
    for (const std::vector<size_t>& which : corpses) {
        std::string said;
        if (which.empty()) said = reach.empty() ? "There is nothing here to search." : "There is no such corpse here.";
        for (const size_t index : which) {
            std::string corpse = world_.corpses()[index].name;
            // A name such as "Grey wolf" becomes "the grey wolf's corpse". The cast matters
            // because tolower() is not defined for negative values, which a plain char may have.
            if (!corpse.empty()) corpse[0] = char(std::tolower(uint8_t(corpse[0])));
            corpse = "the " + corpse + "'s corpse";
            const std::vector<uint16_t> held = world_.searchCorpse(index);
            std::vector<std::string> names;
            for (const uint16_t item : held) {
                addToPile(groundPiles(), item);
                names.push_back(itemName(item));
            }
            // One corpse that held something is enough; the list is then written once, after the
            // words for the whole line.
            found = found || !held.empty();
            if (!said.empty()) said += " ";
            said += held.empty() ? capitalised(corpse) + " holds nothing more."
                                 : "You search " + corpse + " and find " + listed(names) + "; you lay " +
                                       (held.size() == 1 ? "it" : "them") + " on the ground.";
        }
        out.push_back('D');
        putText(out, said);
    }
    // The ground window opens with what was found.
    if (found) writeGround(out);
    return true;
}

void ItemResponder::writeGround(std::vector<uint8_t>& out) const {
    writePiles(kGroundList, groundHere(), out, world_.corpsesInReach().size());
}

// False leaves *payload empty, as it is filled only after the line has been taken. True may come
// with an empty payload as well, for example when "*prices" asks someone who sells nothing.
bool ItemResponder::answer(std::string_view line, std::vector<uint8_t>* payload) {
    payload->clear();
    // Passes the filled hand on by one line and forgets it after that. Without the reset, an offer
    // would still name an item moved several lines earlier.
    filledBefore_ = std::exchange(filledHand_, 0);
    Changes changes;
    std::string refusal;
    std::vector<uint8_t> out;
    const std::vector<std::string_view> words = wordsOf(line);
    const std::string_view head = words[0];

    bool taken = true;
    // The form for a hand has two words, which answerDescribe() would not take, so it is picked
    // out first.
    if (head == "*DESCRIBE" && words.size() == 2 && words[1].size() == 1 && isHand(words[1][0])) {
        out.push_back('D');
        putText(out, describeHand(words[1][0]));
    } else if (head == "*DESCRIBE") {
        std::string said;
        if (!answerDescribe(words, &said)) return false;
        out.push_back('D');
        putText(out, said);
    } else if (line == kBrewLine) {
        refusal = "Nothing in your brewery is ready to brew.";
    } else if (head == "search") {
        if (!answerSearch(line, out)) return false;
    } else if (head == "*UTX" && words.size() == 2) {
        int64_t slot = 0;
        if (!parseNumber(words[1], &slot, 0, int64_t(kEquipmentSlots) - 1)) return false;
        // Slots 3 and 4 are the hands.
        const uint16_t item = slot == 3   ? carried_.leftHand
                              : slot == 4 ? carried_.rightHand
                                          : carried_.worn[size_t(slot)];
        if (item == kEmptyItem)
            refusal = slot == 3 || slot == 4 ? "Your hand is empty." : "You wear nothing there.";
        else
            refusal = "You call on " + theItem(item) + ", but it holds no power.";
    } else if (head == "*swap" || head == "*SWAP") {
        if (words.size() != 1) return false;
        // Items and amounts have to change places together; otherwise a hand would show coins with
        // the other hand's number.
        std::swap(carried_.leftHand, carried_.rightHand);
        std::swap(carried_.leftCoins, carried_.rightCoins);
        changes.hands = true;
    } else if (head == "*look" && words.size() == 2 && (words[1] == "g" || words[1] == "c")) {
        if (words[1] == "g")
            writeGround(out);
        else
            writePiles(kCounterList, counter_, out);
    } else if (head == "*pile" && words.size() == 3 && (words[1] == "g" || words[1] == "c")) {
        int64_t pile = 0;
        if (!parseNumber(words[2], &pile, 1, 255)) return false;
        // Kept even if the number is refused below, since takeFromLists() needs to know which list
        // the client is looking at.
        pileList_ = words[1][0];
        // A list shown before a step names piles of the cell the player left.
        const bool ground = words[1] == "g";
        // The corpses' heading counts as one pile more, as writePiles() numbers it. With two piles
        // and a corpse in reach, 3 is accepted and 4 is refused.
        const size_t piles = ground ? groundHere().size() + (world_.corpsesInReach().empty() ? 0 : 1) : counter_.size();
        if (size_t(pile) > piles)
            refusal = ground ? "That pile is not at your feet any more." : "That pile is not on the counter any more.";
        else if (ground)
            writePile(kGroundList, groundHere(), int32_t(pile), out);
        else
            writePile(kCounterList, counter_, int32_t(pile), out);
    } else if (head.size() == 4 && head.substr(0, 3) == "*it" && isHand(head[3]) && words.size() == 4 &&
               (words[1] == "g" || words[1] == "c") && words[2] == "1" && words[3].substr(0, 1) == "*") {
        // One unit of the item from a list into the hand.
        int64_t item = 0;
        if (!parseNumber(words[3].substr(1), &item, 1, 0xFFFF)) return false;
        std::vector<ItemPile>& piles = words[1] == "g" ? groundPiles() : counter_;
        int32_t coins = 0;
        // The hand is tested first because takeFromPiles() changes the pile at once. In the other
        // order a full hand would lose the item.
        if (*handOf(head[3]) != kEmptyItem)
            refusal = "Your hand is full.";
        else if (!takeFromPiles(piles, uint16_t(item), &coins))
            refusal = "That is not there any more.";
        else {
            *handOf(head[3]) = uint16_t(item);
            *handCoinsOf(head[3]) = coins;
            changes.hands = true;
        }
    } else if (head == "*GTS" && words.size() == 3 && words[1] == "1") {
        // A row of the ground or the counter dropped on the sack.
        int64_t item = 0;
        if (!parseNumber(words[2], &item, 1, 0xFFFF)) return false;
        const auto free = std::find(carried_.sack.begin(), carried_.sack.end(), kEmptyItem);
        std::vector<ItemPile>* from = nullptr;
        int32_t coins = 0;
        // Coins join the sack's coins: they need no free slot, and their item
        // takes one only when the sack has none and room for it.
        if (free == carried_.sack.end() && item != kHandCoins)
            refusal = "Your sack is full.";
        else if (!(from = takeFromLists(uint16_t(item), &coins)))
            refusal = "That is not there any more.";
        else {
            // For coins, free may be the end of the sack and must not be written to. For other
            // items the first check above has made sure it is a real slot.
            if (item == kHandCoins) {
                coinsIntoSack(coins, changes);
            } else {
                *free = uint16_t(item);
                changes.sack = true;
            }
            // The client looks at the ground after such a drop, never at the counter.
            if (from == &counter_) writePiles(kCounterList, counter_, out);
        }
    } else if (head.size() == 5 && head.substr(0, 4) == "*INV" && isHand(head[4]) && words.size() == 2) {
        int64_t slot = 0;
        if (!parseNumber(words[1], &slot, 0, int64_t(kEquipmentSlots) - 1)) return false;
        uint16_t& worn = carried_.worn[size_t(slot)];
        // The three checks come before the change, so a refusal leaves both the figure and the
        // hand as they were.
        if (worn == kEmptyItem)
            refusal = "You wear nothing there.";
        else if (size_t(slot) >= kWornFields)
            refusal = "That can't be taken off.";
        else if (*handOf(head[4]) != kEmptyItem)
            refusal = "Your hand is full.";
        else {
            *handOf(head[4]) = worn;
            worn = kEmptyItem;
            changes.hands = true;
            changes.worn.push_back(size_t(slot));
        }
    } else if (head.size() == 4 && head.substr(0, 3) == "*UT" && isHand(head[3]) && words.size() == 1) {
        // An empty text from wear() means it worked, and then no refusal is written.
        refusal = wear(head[3], changes);
    } else {
        // The first method that takes the line ends the search. They can share changes and out
        // because a method that returns false has written nothing into them.
        taken = move(line, changes, &refusal) || answerTrade(line, changes, out, &refusal) ||
                answerTalk(line, out, &refusal);
    }
    if (!taken) return false;
    writeChanges(changes, *payload);
    // The words go before the refusal. answerPurchase() counts on this order, as it tells a
    // finished run in out and refuses the next unit after it.
    payload->insert(payload->end(), out.begin(), out.end());
    if (!refusal.empty()) {
        payload->push_back('D');
        putText(*payload, refusal);
    }
    return true;
}

}  // namespace test_server
