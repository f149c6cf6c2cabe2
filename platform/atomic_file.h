#pragma once
// Whole files read into memory and replaced in one step: a save that fails
// or is cut short leaves the previous file as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class FileReadStatus {
    ok,
    missing,     // no such file
    unreadable,  // there, but not a regular file, not readable, or over the limit
};

// Reads the whole regular file if it holds at most `limit` bytes (or the
// bytes a test set in memory for the path). Both '/' and '\' separate folders.
FileReadStatus ReadWholeFile(const char* path, size_t limit, std::vector<uint8_t>* bytes);

// Writes the bytes to a temporary file in the target's folder, flushes it to
// the disk, renames it over the target and flushes the folder. False when any
// step failed: the temporary is removed and the old file is kept.
bool WriteFileAtomically(const char* path, const void* bytes, size_t count);

namespace test {

enum class AtomicWriteStage {
    halfWritten,   // half the bytes are in the temporary
    beforeRename,  // the temporary is complete and flushed
};
// Called at each stage of every atomic write (a test may end the process
// there); null for none.
using AtomicWriteHook = void (*)(AtomicWriteStage stage, const char* temporaryPath);
void SetAtomicWriteHook(AtomicWriteHook hook);

}  // namespace test

}  // namespace platform
