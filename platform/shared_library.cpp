// Run-time binding through the dynamic loader.
#include "platform/shared_library.h"

#include "platform/internal.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

namespace platform {

// Opens, queries and closes libraries through a small heap-allocated handle, which the caller owns
// from a successful load until it is freed. A load tries the running program's folder first; an
// override kept under a mutex can replace that folder.
struct SharedLibrary {
    void* handle;
};

namespace {

std::mutex folderMutex;
std::string programFolderOverride;

}  // namespace

std::string programFolder() {
    {
        std::lock_guard lock(folderMutex);
        if (!programFolderOverride.empty()) return programFolderOverride;
    }
    char path[4096];
    // readlink adds no terminator, so one byte is held back for the one written below.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (!slash) return ".";
    *slash = '\0';
    return path;
}

SharedLibrary* LoadSharedLibrary(const char* name) {
    if (!name || !*name) return nullptr;
    void* handle = nullptr;
    if (!std::strchr(name, '/')) {
        const std::string beside = programFolder() + "/" + name;
        handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // Reached for a name with a slash, which skips the folder search, or when no copy beside the
    // program could be loaded.
    if (!handle) handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return new SharedLibrary{handle};
}

void* SharedLibraryEntry(SharedLibrary* library, const char* name) {
    if (!library || !name) return nullptr;
    return dlsym(library->handle, name);
}

void FreeSharedLibrary(SharedLibrary* library) {
    if (!library) return;
    dlclose(library->handle);
    delete library;
}

namespace test {

void SetProgramFolder(const std::string& folder) {
    std::lock_guard lock(folderMutex);
    programFolderOverride = folder;
}

}  // namespace test

}  // namespace platform
