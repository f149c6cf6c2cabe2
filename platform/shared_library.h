#pragma once
// Libraries bound at run time by file name, as the kernel binds outside
// components. A bare name is looked for first in the program's own folder,
// then where the system looks for libraries.
#include <string>

namespace platform {

struct SharedLibrary;

// Null when the library is missing or can't be loaded.
SharedLibrary* LoadSharedLibrary(const char* name);
// The entry point of that name, or null.
void* SharedLibraryEntry(SharedLibrary* library, const char* name);
void FreeSharedLibrary(SharedLibrary* library);

namespace test {

// Stands in for the program's own folder (empty: the real one again).
void SetProgramFolder(const std::string& folder);

}  // namespace test

}  // namespace platform
