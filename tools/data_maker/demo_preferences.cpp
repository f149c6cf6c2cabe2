#include "tools/data_maker/demo_preferences.h"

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
    // Under the large layout's board and so under the small one's too: on
    // the screen both layouts share it hides nothing of either, and a file
    // saved in one layout serves the other.
    preferences.commandWindow = {15, 624};
    const auto image = writePreferences(preferences);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    if (out) return true;
    *error = "can't write " + path.string();
    return false;
}

}  // namespace datamaker
