// File streams over the C library's buffered files, or over the bytes a test
// set in memory for the path.
#include "platform/file_streams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/memory_files.h"

namespace platform {

// One stream type over two sources: a C library file, or bytes in memory. A null file marks the
// memory kind, and each call branches on it. FileStreamOpen picks the source, and FileStreamClose
// ends the stream and frees the record, also when closing fails.
struct FileStream {
    std::FILE* file = nullptr;
    // A memory file: its bytes and the position in them.
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t at = 0;
};

FileStream* FileStreamOpen(const char* path, FileAccess access) {
    if (!path || !*path) return nullptr;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    // Only reading looks in memory, with the path as given, before its separators are changed. The
    // bytes are not copied, so they must stay valid while the stream is open.
    if (access == FileAccess::read && FindMemoryFile(path, &bytes, &size)) return new FileStream{nullptr, bytes, size, 0};
    std::string local = path;
    std::replace(local.begin(), local.end(), '\\', '/');
    const char* mode = access == FileAccess::read ? "rb" : access == FileAccess::readWrite ? "r+b" : "wb";
    std::FILE* file = std::fopen(local.c_str(), mode);
    if (!file) return nullptr;
    return new FileStream{file};
}

size_t FileStreamRead(FileStream* file, void* buffer, size_t count) {
    if (!file || !buffer || count == 0) return 0;
    if (!file->file) {
        // The position may lie past the end, where the subtraction would wrap, so it is compared
        // first. With size 10 and position 8, a request for 5 takes 2.
        const size_t taken = file->at < file->size ? std::min(count, file->size - file->at) : 0;
        if (taken) std::memcpy(buffer, file->bytes + file->at, taken);
        file->at += taken;
        return taken;
    }
    return std::fread(buffer, 1, count, file->file);
}

bool FileStreamWrite(FileStream* file, const void* buffer, size_t count) {
    // Memory streams are read-only, so even a write of 0 bytes fails on them.
    if (!file || !file->file) return false;
    if (count == 0) return true;
    return buffer && std::fwrite(buffer, 1, count, file->file) == count;
}

bool FileStreamSeek(FileStream* file, int64_t offset) {
    if (!file || offset < 0) return false;
    if (!file->file) {
        // As on a file, a position past the end reads nothing.
        file->at = size_t(offset);
        return true;
    }
    return std::fseek(file->file, long(offset), SEEK_SET) == 0;
}

int64_t FileStreamSize(FileStream* file) {
    if (!file) return -1;
    if (!file->file) {
        file->at = 0;
        return int64_t(file->size);
    }
    // The size is found by moving to the end, so the position the caller had is lost.
    if (std::fseek(file->file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file->file);
    std::fseek(file->file, 0, SEEK_SET);
    return size < 0 ? -1 : int64_t(size);
}

bool FileStreamClose(FileStream* file) {
    if (!file) return false;
    // Buffered bytes may be written only here, so a full disk can first show as a failed close.
    const bool ok = !file->file || std::fclose(file->file) == 0;
    delete file;
    return ok;
}

}  // namespace platform
