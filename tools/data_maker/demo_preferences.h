#pragma once
// The demo set's preferences file: the game's own defaults with the map lit,
// so that a first run shows its lights. A file already there is the
// player's and is left alone.
#include <string>

namespace datamaker {

// Writes folder/halvren.prm unless it exists, with "Dynamic (low)"
// lighting, which also makes the lights flicker. False with a reason when it
// can't be written.
bool writeDemoPreferences(const std::string& folder, std::string* error);

}  // namespace datamaker
