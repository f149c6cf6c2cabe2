#pragma once
// Small helpers for files read whole or line by line.
#include <cstdint>

namespace platform {
struct FileStream;
}

// The size in bytes of the file the kernel's folder query finds under the
// name; 0 when there is none.
int32_t FileSize(const char* name);

// Reads the whole file into the buffer: 0 read; 1 missing or empty; 2 it
// does not open for reading; 3 the whole file did not arrive, or it holds
// more than `capacity` bytes.
int32_t ReadWholeFile(const char* name, void* buffer, int32_t capacity);

// Skips white space, then stores the characters up to the next carriage
// return or line feed (which is consumed) or the end of the file, followed
// by two NULs. A line longer than capacity - 2 keeps its first characters
// and drops the rest. 1 when a line was read, 0 at the end of the file
// before any non-blank character (or with a capacity below 2).
int32_t ReadLine(platform::FileStream* file, char* buffer, int32_t capacity);
