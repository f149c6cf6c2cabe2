#pragma once
// The demo set's HUD pictures, drawn by the maker:
//
// Game archive, "DOBS": 1601 and 1602 the round display's plates (ready,
// busy; 101 x 13 masked); 1301 to 1311 the load gauge's pictures (22 x 21
// masked); 7001 to 7132 twelve portrait sets of 11 frames (80 x 80).
// "DISC": the effect icons 2001 to 2049 (32 x 32).
// 24-bit archive, "DOBS": 1 the level badge; 2203 the face panel (248 x 115)
// with see-through windows where the HUD shows; 2204 to 2207 the round
// indicator's lamps (14 x 7 ready and busy, 7 x 15 ready and busy). "DISC":
// 2864 an icon of the second range.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

constexpr uint16_t kRoundReadyPlate = 1601;
constexpr uint16_t kRoundBusyPlate = 1602;
constexpr int32_t kRoundPlateWidth = 101;
constexpr int32_t kRoundPlateHeight = 13;
constexpr uint16_t kFirstLoadPicture = 1301;
constexpr int32_t kLoadLevels = 11;
constexpr uint16_t kFirstPortrait = 7001;
constexpr int32_t kPortraitSets = 12;
constexpr int32_t kPortraitFrames = 11;
constexpr int32_t kPortraitSide = 80;
constexpr uint16_t kFirstEffectIcon = 2001;
constexpr int32_t kEffectIcons = 49;
constexpr uint16_t kSecondRangeIcon = 2864;
constexpr uint16_t kLevelBadge = 1;
constexpr uint16_t kFacePanel = 2203;
constexpr int32_t kFacePanelWidth = 248;
constexpr int32_t kFacePanelHeight = 115;
constexpr uint16_t kFirstIndicator = 2204;

void addHudArt(ArchiveWriter& pictures8, ArchiveWriter& pictures24);

}  // namespace datamaker
