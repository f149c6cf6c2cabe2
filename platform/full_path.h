#pragma once
// Paths spelled out in full.
#include <string>

namespace platform {

// The absolute form of a path: a relative one is taken from the working
// folder, '\' separates folders like '/', and "." and ".." are resolved by
// the text alone, as the file need not exist. Empty for a null or empty path.
std::string FullPathName(const char* path);

}  // namespace platform
