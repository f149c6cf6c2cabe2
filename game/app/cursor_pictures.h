#pragma once
// The pictures of the program's named cursors (a macro or a creature waiting
// for a target shows them). They lie in the 24-bit archive's "CURS" section,
// item i + 1 for name i, and are handed to the platform at start.
#include <array>
#include <cstdint>

class GwResourceFile;

inline constexpr std::array<const char*, 17> kCursorNames = {
    "target", "touch", "spell", "fire",    "ice",      "blast",    "door",     "atkspell", "earth",
    "acid",   "dark",  "light", "lightng", "icebrth",  "firebrth", "firestrm", "path",
};
inline constexpr const char* kCursorSection = "CURS";

// The number of cursors that took their picture; a missing archive, section
// or item leaves that cursor with its system look.
int32_t loadCursorPictures(GwResourceFile* archive24);
