#pragma once
// A whole file mapped into memory for reading.
#include <cstddef>
#include <cstdint>

namespace platform {

struct MappedFile;

// Null when the file can't be opened or mapped, or is empty.
MappedFile* MapFileForReading(const char* path);
const uint8_t* MappedFileData(const MappedFile* file);
size_t MappedFileSize(const MappedFile* file);
void UnmapFile(MappedFile* file);

}  // namespace platform
