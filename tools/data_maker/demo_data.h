#pragma once
// The demo data set: the files the programs read at start-up, written into
// one folder (the folder the programs run in).
#include <string>

namespace datamaker {

// Where Debian's xfonts-base package puts the misc-fixed fonts.
constexpr const char* kMiscFixedFolder = "/usr/share/fonts/X11/misc";
// The misc-fixed font that becomes the toolkit's system font.
constexpr const char* kSystemFontSource = "6x13.pcf.gz";

// Writes "system.dat" and "system.ndx" (the toolkit's archive, its "TOOL"
// section still without items) and "system72.fnt" (converted from the
// misc-fixed font in fontsFolder). False with a reason when a file can't be
// made.
bool writeDemoData(const std::string& folder, const std::string& fontsFolder, std::string* error);

}  // namespace datamaker
