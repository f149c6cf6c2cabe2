// Read-only file mappings.
#include "platform/file_mapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace platform {

// Maps a regular file into memory and owns the mapping through a small record. MapFileForReading
// makes both, the accessors take null as no data and size 0, and UnmapFile ends both, so pointers
// from MappedFileData must not be used after it.
struct MappedFile {
    void* data;
    size_t size;
};

MappedFile* MapFileForReading(const char* path) {
    if (!path || !*path) return nullptr;
    std::string local = path;
    std::replace(local.begin(), local.end(), '\\', '/');
    const int descriptor = open(local.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    // Stays at this value when a check below fails, so one test after the close covers both a
    // refused file and a failed mapping.
    void* data = MAP_FAILED;
    // An empty file is refused here because mmap fails for length 0; folders and devices are
    // refused by type.
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        data = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    // The mapping keeps the file's contents; the descriptor is no longer needed.
    close(descriptor);
    if (data == MAP_FAILED) return nullptr;
    return new MappedFile{data, size_t(info.st_size)};
}

const uint8_t* MappedFileData(const MappedFile* file) {
    return file ? static_cast<const uint8_t*>(file->data) : nullptr;
}

size_t MappedFileSize(const MappedFile* file) { return file ? file->size : 0; }

void UnmapFile(MappedFile* file) {
    if (!file) return;
    // Needs the start and length of the original mapping, which is why the record keeps the size.
    munmap(file->data, file->size);
    delete file;
}

}  // namespace platform
