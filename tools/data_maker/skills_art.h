#pragma once
// The demo set's pictures of the Stats and Skills windows, drawn by the
// maker, in "SKLS" of the game archive: the 640 x 475 backgrounds 4001
// (stats) and 5001 (skills) with a plate for every stat or skill, a well for
// every value field and one for the name line; the tally pictures 1001 to
// 1004 (one to four strokes), 1005 (a bundle of five) and 2002 (a token for
// twenty), drawn on the fields' colour. "TOOL": the windows' tooltips.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

constexpr uint16_t kStatsBackground = 4001;
constexpr uint16_t kSkillsBackground = 5001;
constexpr int32_t kSheetWidth = 640;
constexpr int32_t kSheetHeight = 475;
constexpr uint16_t kFirstStroke = 1001;
constexpr uint16_t kStrokeBundle = 1005;
constexpr uint16_t kTallyToken = 2002;
constexpr int32_t kStrokeHeight = 12;
constexpr int32_t kTokenSide = 8;
// The palette entry the value fields are cleared to; the tallies' ground.
constexpr uint8_t kSheetFieldColour = 65;
// The ink of the strokes and the token's rim.
constexpr uint8_t kStrokeInk = 0;
// The token's face, a gold.
uint8_t tallyTokenFace();

void addSkillsArt(ArchiveWriter& pictures8);

}  // namespace datamaker
