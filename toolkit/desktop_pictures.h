#pragma once
// Pictures of the archives that the desktop shows for the programs: the
// cursors' and the programs' icon, handed to the platform as 0xAARRGGBB.
#include <cstdint>
#include <vector>

class GwResourceFile;

struct DesktopPicture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> argb;  // row by row; the see-through colour 0x010101 clear
};

// A 24-bit picture of the archive; false for a missing archive, section or
// item, or a picture of another depth.
bool readDesktopPicture(GwResourceFile* archive, int32_t section, uint16_t id, DesktopPicture* out);

// The programs' icon lies in the "system" archive, "ICON" section, item 1,
// and is the icon resource "HALVREN" (the kernel makes it the class icon).
inline constexpr const char* kProgramIconSection = "ICON";
inline constexpr uint16_t kProgramIconId = 1;
inline constexpr const char* kProgramIconName = "HALVREN";

// Gives the platform's icon resource its picture; false when the archive
// has none, and the window then shows the desktop's own.
bool loadProgramIcon(GwResourceFile* system);
