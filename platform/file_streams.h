#pragma once
// Plain files read or written whole through a stream: pictures, captures.
// A path a test set in memory (platform/memory_files.h) reads those bytes.
#include <cstddef>
#include <cstdint>

namespace platform {

struct FileStream;

enum class FileAccess {
    read,         // an existing file, for reading only
    createWrite,  // a new or emptied file, for writing
    readWrite,    // an existing file, for reading and writing in place
};

// Both '/' and '\' separate folders. Null when the file can't be opened.
FileStream* FileStreamOpen(const char* path, FileAccess access);
// Bytes read, fewer at the end of the file or on an error.
size_t FileStreamRead(FileStream* file, void* buffer, size_t count);
// True when every byte was written. On a file open both ways, seek between
// a read and a write.
bool FileStreamWrite(FileStream* file, const void* buffer, size_t count);
// Moves to an offset from the start; false when that fails.
bool FileStreamSeek(FileStream* file, int64_t offset);
// The file's size in bytes, or -1; the position moves to the start.
int64_t FileStreamSize(FileStream* file);
// True when everything written reached the file.
bool FileStreamClose(FileStream* file);

}  // namespace platform
