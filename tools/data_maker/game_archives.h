#pragma once
// The game client's resource archives in the demo data set, in the folder
// "data" of the run folder: "halvren" with the 8-bit pictures and "halv24"
// with the 24-bit ones. The game looks up a fixed list of sections in each
// when it starts; every one is there.
#include <array>
#include <string>

namespace datamaker {

// The game's archives, their base names relative to the run folder.
constexpr const char* kGameArchive8 = "data/halvren";
constexpr const char* kGameArchive24 = "data/halv24";

// The sections of each archive, in the order the game looks them up.
constexpr std::array<const char*, 19> kGameArchive8Tags = {
    "HV24", "HV48", "O241", "O242", "O243", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN",
    "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW", "SNDS", "FONT",
};
constexpr std::array<const char*, 20> kGameArchive24Tags = {
    "HV64", "HV24", "O241", "O242", "O243", "OAN1", "OAN2", "OAN3", "DOBS", "MSKN",
    "MKNE", "MSKE", "MKSE", "MSKS", "MKSW", "MSKW", "MKNW", "SNDS", "ADVS", "FONT",
};

// Writes both archives under folder (whose "data" folder must exist) with
// the text window's and the main window's pictures, the map's pictures and
// the sounds. False with a reason when a file can't be written.
bool writeGameArchives(const std::string& folder, std::string* error);

}  // namespace datamaker
