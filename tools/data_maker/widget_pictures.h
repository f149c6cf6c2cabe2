#pragma once
// The demo set's pictures for the game's own small widgets, drawn by the
// maker into the 24-bit archive:
//
// "FONT": the picture fonts 9, 11 and 12, character c of font n at
// n * 128 + c for every code of 0 to 127 with an advance (and the base
// picture n * 128, whose height is the font's line height), each glyph as
// wide as its advance; 2000 the entry field's caret, six frames one under
// another.
// "ADVS": the text prompt's picture 2004 and face 10005, its buttons 1005
// ("OK") and 1009 ("MAX": all or as many as may be) with their pressed
// twins 1006 and 1010.
#include <array>
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

constexpr std::array<uint16_t, 3> kDemoPictureFonts = {9, 11, 12};
// Line heights of the three fonts.
constexpr std::array<int32_t, 3> kDemoPictureFontHeights = {14, 16, 20};
constexpr uint16_t kDemoCaret = 2000;
constexpr int32_t kDemoCaretFrames = 6;
constexpr int32_t kDemoCaretWidth = 12;
constexpr int32_t kDemoCaretFrameHeight = 20;

constexpr uint16_t kDemoPromptBack = 2004;
constexpr int32_t kDemoPromptWidth = 500;
constexpr int32_t kDemoPromptHeight = 320;
constexpr uint16_t kDemoPromptFace = 10005;
constexpr uint16_t kDemoPromptAccept = 1005;
constexpr uint16_t kDemoPromptAll = 1009;

// "FONT" and "ADVS" are added as sections when missing.
void addWidgetPictures(ArchiveWriter& pictures24);

}  // namespace datamaker
