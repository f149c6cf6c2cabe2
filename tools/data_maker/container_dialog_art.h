#pragma once
// The container windows' pictures in the main archive: the sack's title-bar
// button that switches its rows, with its pressed form at the next number.
// Their background is the run folder's "nmarble2.pcx", made for the main board.
#include <cstdint>

namespace datamaker {

class ArchiveWriter;

// "BTNS".
constexpr uint16_t kSackRowButton = 3;
constexpr int32_t kSackRowButtonWidth = 14;
constexpr int32_t kSackRowButtonHeight = 12;

void addContainerDialogArt(ArchiveWriter& pictures8);

}  // namespace datamaker
