/*
 * Keeps a list of paths with the bytes set for them, guarded by one lock. Setting and finding both
 * turn a path into the same form with forward slashes, so either separator matches; case still
 * counts. Only pointers are stored, and a lookup hands out the caller's own bytes.
 */
#include "platform/memory_files.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

struct MemoryFile {
    std::string path;
    const uint8_t* bytes;
    size_t size;
};

struct MemoryFiles {
    std::mutex lock;
    std::vector<MemoryFile> files;
};

MemoryFiles& memoryFiles() {
    // Never destroyed, so lookups still work while static objects are torn down at exit.
    static MemoryFiles* files = new MemoryFiles;
    return *files;
}

std::string localPath(const char* path) {
    std::string local = path ? path : "";
    std::replace(local.begin(), local.end(), '\\', '/');
    return local;
}

}  // namespace

bool FindMemoryFile(const char* path, const uint8_t** bytes, size_t* size) {
    MemoryFiles& memory = memoryFiles();
    std::lock_guard hold(memory.lock);
    // Spares the path copy when nothing is set.
    if (memory.files.empty()) return false;
    const std::string local = localPath(path);
    for (const MemoryFile& file : memory.files) {
        if (file.path != local) continue;
        *bytes = file.bytes;
        *size = file.size;
        return true;
    }
    return false;
}

namespace test {

void SetMemoryFile(const char* path, const void* bytes, size_t size) {
    MemoryFiles& memory = memoryFiles();
    std::lock_guard hold(memory.lock);
    const std::string local = localPath(path);
    // Removes the older entry first, so a path has at most one.
    std::erase_if(memory.files, [&local](const MemoryFile& file) { return file.path == local; });
    // Null bytes give an empty file, which is still found.
    memory.files.push_back({local, static_cast<const uint8_t*>(bytes), bytes ? size : 0});
}

void ClearMemoryFiles() {
    MemoryFiles& memory = memoryFiles();
    std::lock_guard hold(memory.lock);
    memory.files.clear();
}

}  // namespace test
}  // namespace platform
