#pragma once
// The demo data set: the files the programs read at start-up, written into
// one folder (the folder the programs run in).
#include <cstdint>
#include <string>

namespace datamaker {

// Where Debian's xfonts-base package puts the misc-fixed fonts.
constexpr const char* kMiscFixedFolder = "/usr/share/fonts/X11/misc";
// The misc-fixed fonts that become the toolkit's system font ("system72.fnt"),
// its widgets' font ("6x10.fnt") and, in a bold face, its thin title bars'
// font ("chicago.fnt"), which must fit the bars' ten pixels.
constexpr const char* kSystemFontSource = "6x13.pcf.gz";
constexpr const char* kWidgetFontSource = "6x10.pcf.gz";
constexpr const char* kTitleFontSource = "6x9.pcf.gz";
// The game's three text sizes ("data/small.fnt", "data/medium.fnt",
// "data/large.fnt"), all within the text window's 116 rows and 200-pixel lines.
constexpr const char* kSmallGameFontSource = "5x8.pcf.gz";
constexpr const char* kMediumGameFontSource = "6x13.pcf.gz";
constexpr const char* kLargeGameFontSource = "9x15.pcf.gz";

// The thin title bars' buttons in section "BTNS", the first section of the
// "system" archive: each picture at its id, its pressed form at id + 1.
constexpr uint16_t kBarMinimiseId = 128;
constexpr uint16_t kBarRestoreId = 132;
constexpr uint16_t kBarCloseId = 136;

// Writes "system.dat" and "system.ndx" (the toolkit's archive: "BTNS" with
// the bar buttons, then an empty "TOOL"), "tile.pcx" (the desktop
// tile, whose palette the programs take as theirs), the game's main board and
// start pictures (main_window_art.h), "halvren.prm" when there is none
// (demo_preferences.h), the fonts converted from
// the misc-fixed fonts in fontsFolder, and in the folder "data" the game's
// fonts and archives (game_archives.h), which are then read back with the
// toolkit's reader. False with a reason when a file can't be made.
bool writeDemoData(const std::string& folder, const std::string& fontsFolder, std::string* error);

}  // namespace datamaker
