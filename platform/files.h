#pragma once
// Folder listings for the kernel's file query.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DirectoryEntry {
    std::string name;
    uint64_t size = 0;
    bool isDirectory = false;
    bool readOnly = false;        // the owner may not write it
    bool hidden = false;          // a name that begins with '.', other than "." and ".."
    int64_t modifiedSeconds = 0;  // last write, calendar time
};

// The entries of a folder whose names match the last part of a path pattern,
// sorted by name. Both '/' and '\' separate folders; a pattern without a
// folder looks in the working folder. Matching follows the system the
// programs were written for: '*' any run of characters, '?' one character,
// letters without regard to case, and a pattern ending in ".*" also matches
// names without a dot ("*.*" matches everything).
std::vector<DirectoryEntry> ListMatchingFiles(const char* pattern);

bool WildcardMatch(const char* pattern, const char* name);

}  // namespace platform
