// The CD drives: the mount table's iso9660 and udf entries, labelled through
// the by-label links, whose names escape awkward characters as \xNN.
#include "platform/cd_drives.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr char kSystemMounts[] = "/proc/self/mounts";
constexpr char kSystemLabels[] = "/dev/disk/by-label";

// Guards the two paths below, which are set as a pair. ListCdDrives copies both under it and reads
// the files after letting go.
std::mutex sourcesMutex;
std::string mountsFile = kSystemMounts;
std::string labelFolder = kSystemLabels;

// Gives -1 for anything but a hex digit, so a caller must check for >= 0 before computing with the
// result.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// The mount table writes blanks, tabs, line feeds and backslashes as \ and
// three octal digits.
std::string unescapeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Needs the backslash and three more characters. The first digit stops at 3 because \377
        // is 255, the largest byte. \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash that
        // starts no such escape is kept as it stands.
        if (field[i] == '\\' && field.size() - i > 3 && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            out.push_back(char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.push_back(field[i]);
    }
    return out;
}

// The label links write every byte that could upset a shell as \xNN.
std::string unescapeLabel(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // Both digits are checked before either is used: \x20 gives 2 * 16 + 0 = 32, a blank,
        // while \xZZ stays as written.
        if (name[i] == '\\' && name.size() - i > 3 && name[i + 1] == 'x' && hexDigit(name[i + 2]) >= 0 &&
            hexDigit(name[i + 3]) >= 0) {
            out.push_back(char(hexDigit(name[i + 2]) * 16 + hexDigit(name[i + 3])));
            i += 3;
            continue;
        }
        out.push_back(name[i]);
    }
    return out;
}

// The device a path names once links are followed; the path as written when
// it does not exist.
std::string devicePath(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    if (error) resolved = path.lexically_normal();
    return resolved.string();
}

// Keyed by the resolved device path, so a lookup must go through devicePath too. A folder that
// can't be opened gives an empty map, and the drives are then listed without labels.
std::map<std::string, std::string> labelsByDevice(const std::string& folder) {
    std::map<std::string, std::string> labels;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return labels;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path link = entries->path();
        std::error_code linkError;
        fs::path target = fs::read_symlink(link, linkError);
        if (linkError) continue;
        // A relative target counts from the link's own folder, not from the process's working
        // directory: ../../sr0 in /dev/disk/by-label is /dev/sr0.
        if (target.is_relative()) target = link.parent_path() / target;
        // When two links lead to one device, emplace keeps the label met first.
        labels.emplace(devicePath(target), unescapeLabel(link.filename().string()));
    }
    return labels;
}

}  // namespace

std::vector<CdDrive> ListCdDrives() {
    std::string mounts, folder;
    {
        std::lock_guard lock(sourcesMutex);
        mounts = mountsFile;
        folder = labelFolder;
    }
    std::ifstream table(mounts);
    if (!table) return {};
    std::vector<CdDrive> drives;
    std::map<std::string, std::string> labels;
    bool labelsRead = false;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        // The line is split at blanks while still escaped. Unescaping first would break a mount
        // point such as My\040Disc in two.
        if (!(fields >> device >> mountPoint >> type)) continue;
        if (type != "iso9660" && type != "udf") continue;
        // The links are read at the first CD entry and at most once a call; a table without one
        // never touches the folder.
        if (!labelsRead) {
            labels = labelsByDevice(folder);
            labelsRead = true;
        }
        CdDrive drive;
        drive.root = unescapeMountField(mountPoint);
        if (drive.root.empty() || drive.root.back() != '/') drive.root.push_back('/');
        // Unescaped and resolved like the link targets, so a device mounted through a symbolic
        // link still finds its label.
        const auto label = labels.find(devicePath(unescapeMountField(device)));
        if (label != labels.end()) drive.label = label->second;
        drives.push_back(std::move(drive));
    }
    return drives;
}

void resetCdDriveSources() {
    std::lock_guard lock(sourcesMutex);
    mountsFile = kSystemMounts;
    labelFolder = kSystemLabels;
}

namespace test {

// Each path falls back on its own. A ListCdDrives call that has already copied the paths finishes
// with the old ones.
void SetCdDriveSources(const std::string& mounts, const std::string& labels) {
    std::lock_guard lock(sourcesMutex);
    mountsFile = mounts.empty() ? kSystemMounts : mounts;
    labelFolder = labels.empty() ? kSystemLabels : labels;
}

}  // namespace test

}  // namespace platform
