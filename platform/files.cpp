// Folder listings over opendir and stat.
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Lowers ASCII letters only, so matching ignores case for A to Z regardless of the locale and
// compares other bytes exactly.
char lowered(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// '*' and '?' matching without recursion: on a mismatch, the last '*' takes
// one more character.
bool globMatch(const char* pattern, size_t patternLength, const char* name) {
    size_t p = 0, n = 0;
    // starAt is the last '*' seen, npos before the first; starName is where in the name the text
    // after that star is being tried.
    size_t starAt = std::string::npos, starName = 0;
    const size_t nameLength = std::strlen(name);
    while (n < nameLength) {
        if (p < patternLength && pattern[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (p < patternLength && (pattern[p] == '?' || lowered(pattern[p]) == lowered(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string::npos) {
            // For "*ab" on "aab": the first 'a' matches, 'b' fails on the second 'a', so the star
            // takes one character and the match restarts at name position 1, where "ab" fits.
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < patternLength && pattern[p] == '*') ++p;
    // The name is used up, so whatever is left of the pattern after its stars has nothing to
    // match.
    return p == patternLength;
}

}  // namespace

bool WildcardMatch(const char* pattern, const char* name) {
    if (!pattern || !name) return false;
    const size_t length = std::strlen(pattern);
    if (globMatch(pattern, length, name)) return true;
    // A closing ".*" also matches a name without an extension: "readme.*" is tried again as
    // "readme", and "*.*" as "*".
    return length >= 2 && pattern[length - 2] == '.' && pattern[length - 1] == '*' &&
           globMatch(pattern, length - 2, name);
}

std::vector<DirectoryEntry> ListMatchingFiles(const char* pattern) {
    std::vector<DirectoryEntry> entries;
    if (!pattern || !*pattern) return entries;
    std::string path = pattern;
    std::replace(path.begin(), path.end(), '\\', '/');
    const size_t slash = path.rfind('/');
    // The folder is the part before the last separator: "." without one, the root for a leading one.
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    // Only the last part may hold wildcards; the folder part is opened literally. A pattern ending
    // in a separator leaves nothing to match and lists nothing.
    const std::string namePattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (namePattern.empty()) return entries;

    DIR* directory = opendir(folder.c_str());
    if (!directory) return entries;
    while (const dirent* item = readdir(directory)) {
        if (!WildcardMatch(namePattern.c_str(), item->d_name)) continue;
        const std::string full = folder + "/" + item->d_name;
        struct stat info {};
        // An entry can vanish after it was read, or be a link to nothing; it is left out and the
        // listing goes on.
        if (stat(full.c_str(), &info) != 0) continue;
        DirectoryEntry entry;
        entry.name = item->d_name;
        entry.size = uint64_t(info.st_size);
        entry.isDirectory = S_ISDIR(info.st_mode);
        // Looks at the owner's write bit alone, not at whether this process may write.
        entry.readOnly = !(info.st_mode & S_IWUSR);
        // A leading dot means hidden, except for "." and "..", which are listed like other folders
        // when they match.
        entry.hidden =
            item->d_name[0] == '.' && std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0;
        entry.modifiedSeconds = int64_t(info.st_mtime);
        entries.push_back(std::move(entry));
    }
    closedir(directory);
    // readdir gives no useful order. Names sort by byte, so "B" comes before "a" although matching
    // ignores case.
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace platform
