#pragma once
// The character creator's pictures in its archive: the boards' pictures,
// captions and picture buttons in "RRLR" (each button's pressed form at the
// next number) and the class emblems in "HV48". Its windows give widgets
// tooltip numbers for help mode only and show no tooltip text, so the
// archive holds none. Sizes fit the creator's 640 x 480 boards; the backdrop
// is the run folder's "nmarble2.pcx".
#include <cstdint>
#include <string>

namespace datamaker {

class ArchiveWriter;

// Sizes the creator's boards are laid out for.
constexpr int32_t kCreatorColumnWidth = 100;  // one class column (columns are 104 apart)
constexpr int32_t kCreatorFieldWidth = 44;
constexpr int32_t kCreatorFieldHeight = 34;
constexpr int32_t kCreatorEmblemSide = 48;
constexpr int32_t kCreatorButtonWidth = 84;
constexpr int32_t kCreatorButtonHeight = 26;

// False, with nothing added, when the archive has no room for the two sections.
bool addCreatorArt(ArchiveWriter& pictures8);

// The creator's own "data/halvren" under folder (whose "data" folder must
// exist): its pictures and emblems only. False with a reason when it can't
// be written.
bool writeCreatorArchive(const std::string& folder, std::string* error);

}  // namespace datamaker
