// Files and folders through the POSIX calls.
#include "platform/file_operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// Turns backslashes into slashes for the POSIX calls and null into an empty string, which the
// callers that take a whole path then refuse.
std::string local(const char* path) {
    std::string text = path ? path : "";
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool CreateFolder(const char* path) {
    const std::string folder = local(path);
    if (folder.empty()) return false;
    if (mkdir(folder.c_str(), 0755) == 0) return true;
    // EEXIST also comes back when a file has that name, so the type is checked. errno is read
    // first because the stat inside isFolder may change it.
    return errno == EEXIST && isFolder(folder);
}

bool FileExists(const char* path) {
    struct stat info {};
    const std::string file = local(path);
    // stat follows links, so a link to a regular file counts and a folder does not.
    return !file.empty() && stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DeleteFile(const char* path) {
    const std::string file = local(path);
    return !file.empty() && unlink(file.c_str()) == 0;
}

bool CreateUniqueFile(const char* folder, const char* prefix, std::string* path) {
    if (!path) return false;
    // mkstemp requires the six X at the end: folder "tmp" and prefix "ab" give "tmp/abXXXXXX".
    std::string pattern = local(folder) + "/" + (prefix ? prefix : "") + "XXXXXX";
    // A writable copy, since mkstemp puts the chosen name in place of the X.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) return false;
    // Only the descriptor goes; the empty file stays and keeps the name taken.
    close(descriptor);
    *path = name.data();
    return true;
}

}  // namespace platform
