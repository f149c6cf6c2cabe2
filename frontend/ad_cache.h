#pragma once
// The advertisement cache below the install path: "%s/cache/%s" by cache
// name, with a size limit and an age limit kept as registry values, and
// cleaned once per process.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "frontend/ad_request.h"

extern "C" {

// The cache name of an address: "_" + host + path with every '/', '\' and
// '?' turned into '_', '.' into '-' and ':' into 'I', so that it names a file
// inside the cache folder. 1 ok; 0 when size is less than host + path + 10.
int32_t ZYNAdCacheName(const char* host, const char* path, char* out, size_t size);
// 1 when the address has a file in the cache.
int32_t ZYNIsAdInCache(const char* host, const char* path);
// For the request's address: with kAdKeepInCache the cached file's path
// becomes the result, else the cached file is copied to destination. 1; 0
// when it is not cached or can't be copied.
int32_t ZYNUseCachedAd(ZYNAdRequest* request, const char* destination);
// Cleans the cache, then copies file there under the request's cache name; 1,
// and with kAdKeepInCache file is deleted and the cache path is the result.
// On failure file moves to "_dummy.ad" in the temporary folder, which becomes
// the result; 0.
int32_t ZYNStoreAdInCache(ZYNAdRequest* request, const char* file);
// Keep n (as a 16-bit number) and write it to the registry when it changed.
void ZYNSetCacheLimit(int32_t n);
void ZYNSetCacheExpiration(int32_t n);
// "Cache Limit" in units of 102400 bytes (5 to 999, default 10) and "Cache
// Expiration" in days (1 to 99, default 10), read once; a value out of range
// is held to it and written back.
int32_t ZYNGetCacheLimit(void);
int32_t ZYNGetCacheExpiration(void);
// The total size of the files in a folder tree.
uint64_t ZYNTreeSize(const char* path);
uint64_t ZYNGetTreeSize(const char* path);
// Deletes files older than the age limit, then the oldest ones while the
// cache is larger than the size limit. Runs once per process.
void ZYNCleanAdCache(void);

}  // extern "C"

constexpr uint32_t kCacheLimitUnit = 102400;
constexpr int64_t kSecondsPerDay = 86400;

struct AdCacheState {
    std::mutex settingsMutex;
    int32_t limit = -1;  // -1: not read yet
    int32_t expiration = -1;
    std::mutex cleanMutex;
    bool cleaned = false;
    std::mutex treeMutex;
};

extern AdCacheState g_AdCache;

void resetAdCacheState();

// The install path's cache and temporary folders; false when the install
// path can't be read.
bool adCacheFolder(char (&out)[kAdTextSize]);
bool adTemporaryFolder(char (&out)[kAdTextSize]);
// Copies a file whole; false when it can't be read or written.
bool copyAdFile(const char* from, const char* to);
