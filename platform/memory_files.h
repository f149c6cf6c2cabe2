#pragma once
// Files that a test keeps in memory: while a path is set here, the readers
// of the platform layer (file streams and whole-file reads) read these bytes
// instead of a file. A fuzz target hands its input over this way, without a
// disk write per run. Writes always go to the disk.
#include <cstddef>
#include <cstdint>

namespace platform {

// The bytes set for the path ('/' or '\' separate folders); false when none are.
bool FindMemoryFile(const char* path, const uint8_t** bytes, size_t* size);

namespace test {
// The bytes must stay valid until the path is set again or cleared.
void SetMemoryFile(const char* path, const void* bytes, size_t size);
void ClearMemoryFiles();
}  // namespace test

}  // namespace platform
