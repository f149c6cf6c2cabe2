#pragma once
// The demo set's pictures of the training window, drawn by the maker, in
// "SKLS" of the game archive: the skill pictures 6001 to 6016 (66 x 79, a
// plate of a colour of its own with a mark), the button frames 7001 (plain)
// and 7002 (selected), 72 x 85, the guild crests 8001 to 8007 (a shield on a
// see-through ground) and 10001, the 280 x 366 board behind the crest and the
// trainer's words. "TOOL": the crests' tooltips 8001 to 8007.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

constexpr uint16_t kFirstSkillPicture = 6001;
constexpr int32_t kSkillPictures = 16;
constexpr int32_t kSkillPictureWidth = 66;
constexpr int32_t kSkillPictureHeight = 79;
constexpr uint16_t kSkillFrame = 7001;
constexpr uint16_t kSkillFrameSelected = 7002;
constexpr int32_t kSkillFrameWidth = 72;
constexpr int32_t kSkillFrameHeight = 85;
constexpr uint16_t kFirstCrest = 8001;
constexpr int32_t kCrests = 7;
constexpr int32_t kCrestWidth = 178;
constexpr int32_t kCrestHeight = 240;
constexpr uint16_t kCrestBoard = 10001;
constexpr int32_t kCrestBoardWidth = 280;
constexpr int32_t kCrestBoardHeight = 366;

// Palette entries the pictures are drawn in, so that a capture can be read.
// The plate of skill picture 6001 + k, which fills at least its top-left 12 x 12.
uint8_t skillPlateColour(int32_t k);
// The frames' outer three pixels.
uint8_t skillFrameColour(bool selected);
// The shield of crest 8001 + k, which covers the crest's centre.
uint8_t crestColour(int32_t k);

void addTrainingArt(ArchiveWriter& pictures8);

}  // namespace datamaker
