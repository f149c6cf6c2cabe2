#pragma once
// The demo set's item pictures: what the sack, belt, pouch, locker, brewery
// and equipment slots show, at 48 x 48 in "HV48" of the 8-bit archive and
// 64 x 64 in "HV64" of the 24-bit one (scrambled, like the other game
// pictures). The four items the creatures carry (creature_pictures.h) keep
// their small drawing at the large sizes.
//
// Only constants here besides the one writer, so that the test server can
// name the same items without linking the maker.
#include <cstdint>
#include <string>

namespace datamaker {

class ArchiveWriter;

// Everyday items, from the creatures' four on.
constexpr uint16_t kItemFirst = 4200;  // sword, shield, potion, heap of coins, then those below
constexpr uint16_t kItemDagger = 4204;
constexpr uint16_t kItemHelm = 4205;
constexpr uint16_t kItemBoots = 4206;
constexpr uint16_t kItemRing = 4207;
constexpr uint16_t kItemAmulet = 4208;
constexpr uint16_t kItemBread = 4209;
constexpr uint16_t kItemKey = 4210;
constexpr uint16_t kItemScroll = 4211;
constexpr uint16_t kItemBow = 4212;
constexpr uint16_t kItemRobe = 4213;
constexpr uint16_t kItemLast = kItemRobe;

// The items the game treats by their code: the sack's coins, the sack's
// counted item, a corpse in the ground list, and the fourth one beside them.
constexpr uint16_t kItemGoldCoins = 0x7832;
constexpr uint16_t kItemCountedTokens = 0x7913;
constexpr uint16_t kItemCorpse = 0x783D;
constexpr uint16_t kItemSatchel = 0x7914;

// A gem whose glow pulses: it animates 3 frames a second through "OAN2"
// and "OAN3" (frames 1 and 3 from "OAN2", 2 from "OAN3").
constexpr uint16_t kItemGlowingGem = 13090;

// The name an item's picture carries (one of the catalogue's object names,
// capitalised), empty for a picture without a name.
std::string itemPictureName(uint16_t id);

// Adds every item picture to the two archives, whose sections must be there.
void addItemPictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24);

}  // namespace datamaker
