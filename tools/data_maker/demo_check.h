#pragma once
// Reads the game's archives of a written demo data set back with the
// toolkit's own reader, so that a writer that drifts from the format the
// programs read fails where the set is made rather than as missing pictures
// in the game.
#include <string>

namespace datamaker {

// True when both game archives under folder open, every section the game
// looks up lies at its place in the lookup order, and the 8-bit archive's
// text window pictures read as 8-bit pictures of their sizes. False with a
// reason otherwise.
bool checkGameArchives(const std::string& folder, std::string* error);

}  // namespace datamaker
