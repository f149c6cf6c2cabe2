#pragma once
// The programs' icon, drawn by the maker into the "system" archive, which
// both programs read.
#include <cstdint>
#include <vector>

namespace datamaker {

class ArchiveWriter;

constexpr int kProgramIconSide = 48;

// A walled tower on a hill under a sky, in a round badge with a dark rim;
// outside the badge the picture is see-through. A 24-bit picture item.
std::vector<uint8_t> drawProgramIcon();
void addProgramIcon(ArchiveWriter& system);

}  // namespace datamaker
