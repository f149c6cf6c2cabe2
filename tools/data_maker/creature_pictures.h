#pragma once
// The creature panel's pictures and sounds in the demo set: creatures in
// the map's picture sets, the small 24 x 24 item pictures ("HV24"), the
// health gauges, the status and marker pictures, the flag markers ("DOBS"),
// the result frames ("ANIM"), the number labels the map draws over a
// creature ("HV48", "HV64") and the combat samples ("SNDS") the demo set's
// other sounds leave out.
//
// Only constants here besides the writer, so that the test server can name
// the same pictures without linking the maker.
#include <array>
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

// Creature pictures of "HV48" (48 x 48) and "HV64" (64 x 64).
constexpr uint16_t kCreatureRat = 4100;
constexpr uint16_t kCreatureGoblin = 4101;
constexpr uint16_t kCreatureMerchant = 4102;
constexpr uint16_t kCreatureTrainer = 4103;
constexpr uint16_t kCreatureWolf = 4104;
constexpr int32_t kCreaturePictures = 5;

// The player's figure. The server sends kPlayerPicture; the game keeps it
// 1536 higher (its low byte names the second set) and draws pose p as
// kPlayerFigure + 40 * p: standing 3, the idle moves 8, 9 and 10. Each pose
// is in "HV48" and "HV64" like the creatures.
constexpr uint16_t kPlayerPicture = 17591;
constexpr uint16_t kPlayerFigure = kPlayerPicture + 1536;
constexpr std::array<int32_t, 4> kPlayerPoses = {3, 8, 9, 10};
constexpr uint16_t playerPosePicture(int32_t pose) { return uint16_t(kPlayerFigure + 40 * pose); }

// Items the creatures carry, 24 x 24 in "HV24".
constexpr uint16_t kItemSword = 4200;
constexpr uint16_t kItemShield = 4201;
constexpr uint16_t kItemPotion = 4202;
constexpr uint16_t kItemCoins = 4203;
constexpr int32_t kItemPictures = 4;
// The drawing of item `which` (0 .. kItemPictures - 1) at any size, so that
// the item's large pictures look like its small one.
uint8_t carriedItemPicture(double u, double v, int32_t which);

// "DOBS": the gauges 1501..1507 and the alternate set 1508..1514 (full to
// nearly empty: the game counts them down from 1507 and 1514), the status
// picture 1801, the marker 1901, flags 6000..6103.
constexpr uint16_t kGaugeFirst = 1501;
constexpr uint16_t kAlternateGaugeFirst = 1508;
constexpr int32_t kGaugeSteps = 7;
constexpr uint16_t kStatusPicture = 1801;
constexpr uint16_t kMarkerPicture = 1901;
constexpr uint16_t kFlagFirst = 6000;
constexpr int32_t kFlags = 104;
// "ANIM" 1..48: sixteen results of three frames.
constexpr int32_t kResultFrames = 48;

// Combat samples 3000..3040 of "SNDS" that the demo sounds do not make.
constexpr uint16_t kCombatSampleFirst = 3000;
constexpr uint16_t kCombatSampleLast = 3040;

// Adds the pictures and samples to the two archives; the number labels go
// where the game looks for them (kNumberLabelFirst of the map view).
void addCreaturePictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24);

}  // namespace datamaker
