#pragma once
// The macro palette's pictures in the main archive: the strip's background,
// the two group arrows, the empty slot and the button pictures a slot can
// show, each with its pressed form at the next number; and the arrows'
// tooltip texts.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

// "DOBS".
constexpr uint16_t kMacroStripBackground = 2318;
constexpr int32_t kMacroStripWidth = 638;
constexpr int32_t kMacroStripHeight = 38;
constexpr uint16_t kMacroGroupBackArrow = 1001;
constexpr uint16_t kMacroGroupForwardArrow = 1009;
constexpr int32_t kMacroArrowSide = 22;
constexpr uint16_t kMacroEmptySlot = 2521;
constexpr int32_t kMacroButtonSide = 32;
// Slot pictures: 2501, 2503 .. 2559 and 2600, 2602 .. 2998 in "DOBS";
// 3000, 3002 .. 3150 in "DBTN" (the map's markers hold "DOBS" 3000 on).
constexpr uint16_t kMacroButtonSectionFrom = 3000;

// "TOOL".
constexpr uint16_t kMacroBackArrowTip = 1082;
constexpr uint16_t kMacroForwardArrowTip = 1083;

void addMacroPaletteArt(ArchiveWriter& pictures8);

}  // namespace datamaker
