// The help calls. There is no help viewer here: the contents are shown by
// handing the help file to the desktop's opener, as web addresses are; a
// topic or pop-up chosen by number has nothing that could show it.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/desktop_opener.h"
#include "platform/internal.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The help file as the opener gets it: a bare name beside the program, which
// is the folder it runs in (where its data lies) or else the one its file is
// in; a name with a folder as it stands. Absolute, so that it can't be taken
// for an option. Empty when there is no such file.
std::string findHelpFile(const std::string& name) {
    std::error_code error;
    std::vector<fs::path> candidates{fs::path(name)};
    if (name.find('/') == std::string::npos) candidates.push_back(fs::path(programFolder()) / name);
    for (const fs::path& candidate : candidates) {
        if (!fs::is_regular_file(candidate, error)) continue;
        const fs::path absolute = fs::absolute(candidate, error);
        if (!error) return absolute.lexically_normal().string();
    }
    return {};
}

}  // namespace

BOOL WinHelp(HWND window, const char* file, UINT command, uintptr_t) {
    // Nothing is ever left open to close, and a topic by number can't be shown.
    if (command == HELP_QUIT) return 1;
    if (command != HELP_FINDER || !file || !*file) return 0;
    const std::string name = file;
    const std::string path = findHelpFile(name);
    if (path.empty()) {
        MessageBox(window, ("Cannot find the help file \"" + name + "\".").c_str(), "Help", MB_OK | MB_ICONHAND);
        return 0;
    }
    if (!RunDesktopOpener(path.c_str())) {
        MessageBox(window, ("Cannot open the help file \"" + name + "\": the desktop has no program to show it.").c_str(),
                   "Help", MB_OK | MB_ICONHAND);
        return 0;
    }
    return 1;
}

}  // namespace platform
