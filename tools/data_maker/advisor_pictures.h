#pragma once
// The demo set's advisor pictures, drawn by the maker into the 8-bit game
// archive: the boards' backgrounds, faces and answer buttons.
//
// "ADVS": 2001 and 2002 the notice and question boards' backgrounds, 10001
// to 10026 the faces (64 x 64, see-through around the head), 1001/1002 and
// 1003/1004 the question's "yes" and "no" buttons (normal and pressed).
// "DOBS": 2001 to 2005 the large text board's unrolling scroll and 2006 the
// scroll itself; 2321 the spell target board and 2322 to 2333 its six
// buttons (wall, clear, fire, path, water, clear; normal and pressed).
// "BACK", "FACE" and "BUTN" 1 (and "BUTN" 2): what a board shows before it
// is given pictures of its own.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

constexpr uint16_t kAdvisorNoticeBack = 2001;
constexpr uint16_t kAdvisorQuestionBack = 2002;
constexpr uint16_t kAdvisorFirstFace = 10001;
constexpr int32_t kAdvisorFaces = 26;
constexpr int32_t kAdvisorFaceSide = 64;
constexpr uint16_t kAdvisorYesButton = 1001;
constexpr uint16_t kAdvisorNoButton = 1003;
constexpr uint16_t kAdvisorScrollFirst = 2001;  // in "DOBS"
constexpr int32_t kAdvisorScrollFrames = 5;
constexpr uint16_t kAdvisorScroll = 2006;
constexpr uint16_t kAdvisorTargetBack = 2321;
constexpr uint16_t kAdvisorTargetFirstButton = 2322;
constexpr int32_t kAdvisorTargetButtons = 6;

// Adds them to the 8-bit archive; "ADVS", "BACK", "FACE" and "BUTN" are
// added as sections when missing.
void addAdvisorPictures(ArchiveWriter& pictures8);

}  // namespace datamaker
