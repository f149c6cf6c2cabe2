#pragma once
// The demo set's game pictures, drawn by the maker: a handful in every
// picture set the game's icon cache reads. The 8-bit archive holds them at
// 48 x 48 ("HV48", "OAN1" to "OAN3", the eight edge masks) and 24 x 24
// ("HV24", "O241" to "O243") in palette indices with 228 see-through; the
// 24-bit archive at 64 x 64 ("HV64" and the same others) and 24 x 24 in the
// palette's colours with 0x010101 see-through. The 24-bit pictures of
// "HV64", "OAN2" and "OAN3" are stored scrambled by the game's own stream,
// keyed by their number.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

// "HV48" and "HV64": terrain (opaque), objects (see-through), a wall whose
// number also names its edge masks, and the blank picture, black.
constexpr uint16_t kIconGrass = 1000;
constexpr uint16_t kIconFlagstones = 1001;
constexpr uint16_t kIconWater = 1002;
constexpr uint16_t kIconSand = 1003;
constexpr uint16_t kIconTree = 2000;
constexpr uint16_t kIconBoulder = 2001;
constexpr uint16_t kIconChest = 2002;
constexpr uint16_t kIconWall = 3000;
constexpr uint16_t kIconBlank = 9763;
// Only in "HV48": the game enlarges it for 64-pixel tiles.
constexpr uint16_t kIconMushrooms = 2100;

// Animation frames, kIconFrames of each from the first number: a torch
// ("OAN1"), a fountain ("OAN2"), a banner ("OAN3").
constexpr int32_t kIconFrames = 3;
constexpr uint16_t kIconTorchFirst = 100;
constexpr uint16_t kIconFountainFirst = 110;
constexpr uint16_t kIconBannerFirst = 120;

// The creature list's small pictures: heads in "HV24", items in "O241" to "O243".
constexpr uint16_t kIconRat = 500;
constexpr uint16_t kIconWolf = 501;
constexpr uint16_t kIconGoblin = 502;
constexpr uint16_t kIconPotion = 600;  // "O241"
constexpr uint16_t kIconSword = 610;   // "O242"
constexpr uint16_t kIconShield = 620;  // "O243"

// Edge masks: kIconWall in each of the eight sets, black over the part of
// the tile towards the set's side (north "MSKN", north-east "MKNE", ...),
// see-through elsewhere.
constexpr const char* kEdgeMaskSets[8] = {"MSKN", "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW"};

// Adds every picture to the two archives, whose sections must be there.
void addIconPictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24);

}  // namespace datamaker
