#pragma once
// Making and removing files and folders. Both '/' and '\' separate folders.
#include <string>

namespace platform {

// True when the folder exists afterwards (made now or already there).
bool CreateFolder(const char* path);
// True for an existing regular file.
bool FileExists(const char* path);
bool DeleteFile(const char* path);
// Makes a new empty file with a name of its own in folder, beginning with
// prefix, and stores its path; false when none can be made.
bool CreateUniqueFile(const char* folder, const char* prefix, std::string* path);

}  // namespace platform
