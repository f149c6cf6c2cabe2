#pragma once
// The kernel's registry values: string values read under the reading key
// plus a subkey, written under one fixed key, and the two values the kernel
// caches (the install path and the frontend version). Every copy is bounded
// by the caller's size: a value that does not fit is a failure that leaves
// the buffer as it was.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

extern "C" {

// Reads a string value of "Software\Tessaline\Ostrelle\" + subkey into buffer
// (at most 500 bytes with the NUL, and at most size). 0 ok, -1 when the key or
// the value is missing or does not fit; a null name only tests that the key
// exists.
int32_t ZYNGetRegStr(const char* subkey, const char* name, char* buffer, size_t size);
// Stores a string value under the writing key, creating it when missing; the
// first argument is ignored. 0 ok, -1 on failure; a null name only creates the key.
int32_t ZYNSetRegStr(const char* ignored, const char* name, const char* value);
// Copies the cached install path into buffer when one is given, reading it
// first when the cache is empty. 0 ok, -1 when it can't be read or doesn't fit.
int32_t KernelGetPath(char* buffer, size_t size);
// The cached install path, read on first use; empty when it is missing.
const char* ZYNGetKernelPathCached(void);
// Copies the cached frontend version into buffer, reading it on first use; the
// first argument is ignored. 0 ok, -1 when it is missing or doesn't fit.
int32_t ZYNGetFrontendVersion(const char* ignored, char* buffer, size_t size);

}  // extern "C"

constexpr size_t kRegistryValueSize = 500;
constexpr char kKernelSubkey[] = "5B1E0C47-7A2D-11d3-8C41-00A0C93E27B5";
constexpr char kFrontendSubkey[] = "A4F3D912-6C08-11d3-9E27-00A0C95D61C8";
constexpr char kRegistryReadKey[] = "Software\\Tessaline\\Ostrelle\\";
constexpr char kRegistryWriteKey[] = "Software\\Ferrowind\\Ferrowlink\\5B1E0C47-7A2D-11d3-8C41-00A0C93E27B5";

struct RegistryState {
    // One reader and one writer at a time; a caller waits in 1 ms steps.
    std::atomic<int32_t> readBusy{0};
    std::atomic<int32_t> writeBusy{0};
    std::mutex cacheMutex;
    char pathCache[kRegistryValueSize] = {};
    char versionCache[kRegistryValueSize] = {};
};

extern RegistryState g_Registry;

// Fills a cache from the string value when it is empty; false when it stays
// empty. The caller keeps others out of the cache meanwhile.
bool fillRegistryCache(char (&cache)[kRegistryValueSize], const char* subkey, const char* name);

void resetRegistryState();
