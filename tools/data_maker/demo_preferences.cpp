#include "tools/data_maker/demo_preferences.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game/core/preferences.h"
#include "game/playarea/lighting.h"

namespace datamaker {

bool writeDemoPreferences(const std::string& folder, std::string* error) {
    const std::filesystem::path path = std::filesystem::path(folder) / kPreferencesFileName;
    std::error_code failure;
    const bool present = std::filesystem::exists(path, failure);
    if (failure) {
        *error = "can't look at " + path.string();
        return false;
    }
    if (present) return true;

    LocalPreferences preferences;
    applyPreferenceDefaults(preferences);
    preferences.lighting = kLightingDynamicLow;
    // The arrow keys and the map's clicks put words on the line: the player
    // sees them there before Enter sends them.
    preferences.commandLineAlwaysOpen = 1;
    // Under the board, where it hides nothing: of the small layout when the
    // file is written for it (MORROWFEN_TILE=48, as the game reads it), else
    // of the large one.
    const char* tile = std::getenv("MORROWFEN_TILE");
    const bool small = tile && std::strcmp(tile, "48") == 0;
    preferences.commandWindow = {15, int16_t(small ? 482 : 620)};
    const auto image = writePreferences(preferences);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    if (out) return true;
    *error = "can't write " + path.string();
    return false;
}

}  // namespace datamaker
