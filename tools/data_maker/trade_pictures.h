#pragma once
// The demo set's pictures of the trade windows, drawn by the maker:
//
// Game archive, "SHOP": 1001 the shop's 408 x 408 backdrop; 2001 to 2004 the
// merchant figures (female 2001, 2002; male 2003, 2004); 3003 the coin
// display; the drop buttons 3005 (belt), 3007 (pouch), 3009 (sack) and the
// close button 3015, each with its pressed twin at id + 1; 4001 an empty
// stock slot. "TOOL": the shop's tooltips 1072 to 1076.
// 24-bit archive, "ADVS": 2005 the conversation parchment; the top roller
// 2006 (most unrolled) to 2012 (rolled up) and the bottom roller 2014 to
// 2020, even ids; 10040 the merchant Olva's portrait (64 x 64, see-through
// around her), whom the demo server shows in her conversation. "DOBS":
// 40005 the corner button and its pressed twin 40006.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

constexpr uint16_t kShopBackdrop = 1001;
constexpr int32_t kShopSide = 408;
constexpr uint16_t kShopFirstMerchant = 2001;
constexpr uint16_t kShopCoins = 3003;
constexpr uint16_t kShopBeltButton = 3005;
constexpr uint16_t kShopPouchButton = 3007;
constexpr uint16_t kShopSackButton = 3009;
constexpr uint16_t kShopCloseButton = 3015;
constexpr uint16_t kShopEmptySlot = 4001;
constexpr uint16_t kShopFirstTip = 1072;

constexpr uint16_t kParchment = 2005;
constexpr int32_t kParchmentSide = 600;
constexpr uint16_t kTopRollerFirst = 2006;
constexpr uint16_t kBottomRollerFirst = 2014;
constexpr int32_t kRollerWidth = 336;
constexpr int32_t kRollerHeight = 28;
// Past the advisor's faces (10001 to 10026), which the 24-bit set would
// otherwise stand in for.
constexpr uint16_t kMerchantPortrait = 10040;
constexpr int32_t kMerchantPortraitSide = 64;
constexpr uint16_t kCornerButton = 40005;
constexpr int32_t kCornerButtonSide = 38;

void addTradePictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24);

}  // namespace datamaker
