// File streams over the C library's buffered files.
#include "platform/file_streams.h"

#include <cstdio>
#include <string>

namespace platform {

struct FileStream {
    std::FILE* file;
};

FileStream* FileStreamOpen(const char* path, FileAccess access) {
    if (!path || !*path) return nullptr;
    std::string local = path;
    for (char& c : local)
        if (c == '\\') c = '/';
    const char* mode = access == FileAccess::read ? "rb" : access == FileAccess::readWrite ? "r+b" : "wb";
    std::FILE* file = std::fopen(local.c_str(), mode);
    if (!file) return nullptr;
    return new FileStream{file};
}

size_t FileStreamRead(FileStream* file, void* buffer, size_t count) {
    if (!file || !buffer || count == 0) return 0;
    return std::fread(buffer, 1, count, file->file);
}

bool FileStreamWrite(FileStream* file, const void* buffer, size_t count) {
    if (!file) return false;
    if (count == 0) return true;
    return buffer && std::fwrite(buffer, 1, count, file->file) == count;
}

bool FileStreamSeek(FileStream* file, int64_t offset) {
    return file && offset >= 0 && std::fseek(file->file, long(offset), SEEK_SET) == 0;
}

int64_t FileStreamSize(FileStream* file) {
    if (!file || std::fseek(file->file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file->file);
    std::fseek(file->file, 0, SEEK_SET);
    return size < 0 ? -1 : int64_t(size);
}

bool FileStreamClose(FileStream* file) {
    if (!file) return false;
    const bool ok = std::fclose(file->file) == 0;
    delete file;
    return ok;
}

}  // namespace platform
