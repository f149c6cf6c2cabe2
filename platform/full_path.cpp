/*
 * Turns backslashes into slashes before std::filesystem sees the path, since POSIX takes '\' as an
 * ordinary character; an error from absolute() yields an empty string.
 */
#include "platform/full_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {

std::string FullPathName(const char* path) {
    if (!path || !*path) return {};
    std::string local = path;
    std::replace(local.begin(), local.end(), '\\', '/');
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(local, error);
    if (error) return {};
    return absolute.lexically_normal().string();
}

}  // namespace platform
