/*
 * Keeps downloaded advertisements as files in one folder below the install path, each named after
 * its host and path. Lookups and stores turn the address into the same file path, so no index is
 * needed. The two limits are read from the registry once and then held in g_AdCache, where -1
 * means not read yet. The first store of the process cleans the folder by age and then by size.
 * Separate mutexes guard the settings, the cleaning and the public tree count.
 */
#include "frontend/ad_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "frontend/registry.h"
#include "platform/file_operations.h"
#include "platform/file_streams.h"
#include "platform/files.h"

using namespace platform;

AdCacheState g_AdCache;

namespace {

// A name needs only two bytes beyond host and path, the leading '_' and the terminator.
// kCacheNameRoom is above this slack, so the buffer cachePath makes is large enough for
// ZYNAdCacheName.
constexpr size_t kCacheNameSlack = 10;
constexpr size_t kCacheNameRoom = 16;
// Bounds the recursion of treeSize; folders deeper than this count as 0 bytes.
constexpr int32_t kTreeDepth = 32;

struct Setting {
    const char* name;
    int32_t lowest, highest, fallback;
};

constexpr Setting kLimit{"Cache Limit", 5, 999, 10};
constexpr Setting kExpiration{"Cache Expiration", 1, 99, 10};

void writeSetting(const Setting& setting, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    ZYNSetRegStr(nullptr, setting.name, text);
}

// The lock is held across the check and the registry read, so threads that ask at the same time
// cause one read. A missing value is replaced by the fallback, which is also written to the
// registry.
int32_t readSetting(const Setting& setting, int32_t& cached) {
    std::lock_guard lock(g_AdCache.settingsMutex);
    if (cached != -1) return cached;
    char text[kRegistryValueSize];
    if (ZYNGetRegStr(kKernelSubkey, setting.name, text, sizeof text) != 0) {
        cached = setting.fallback;
        writeSetting(setting, cached);
        return cached;
    }
    // Text without a number gives 0, which the clamp raises to the lowest value. For the cache
    // limit "0" becomes 5 and "2000" becomes 999.
    const long value = std::strtol(text, nullptr, 10);
    cached = int32_t(std::clamp<long>(value, setting.lowest, setting.highest));
    // Compares with the number as read, so the registry is written only when the clamp changed it.
    if (cached != value) writeSetting(setting, cached);
    return cached;
}

void changeSetting(const Setting& setting, int32_t& cached, int32_t n) {
    // Only the low 16 bits count: 65546 is kept as 10.
    const int32_t value = int16_t(n);
    std::lock_guard lock(g_AdCache.settingsMutex);
    if (cached == value) return;
    cached = value;
    writeSetting(setting, value);
}

bool folderBelowInstall(const char* name, char (&out)[kAdTextSize]) {
    char install[kRegistryValueSize];
    if (KernelGetPath(install, sizeof install) != 0 || install[0] == '\0') return false;
    const int length = std::snprintf(out, sizeof out, "%s/%s", install, name);
    // snprintf returns the length the whole text needs, so a result of the buffer's size or more
    // means the path was cut.
    return length > 0 && size_t(length) < sizeof out;
}

// The cache path of an address; false when it does not fit.
bool cachePath(const char* host, const char* path, char (&out)[kAdTextSize]) {
    char folder[kAdTextSize];
    if (!host || !path || !adCacheFolder(folder)) return false;
    const size_t room = std::strlen(host) + std::strlen(path) + kCacheNameRoom;
    // Refuses an overlong address before the buffer is allocated. The room is at least 16, so the
    // subtraction can't wrap.
    if (room - 1 >= kAdTextSize) return false;
    std::vector<char> name(room);
    if (!ZYNAdCacheName(host, path, name.data(), room)) return false;
    const int length = std::snprintf(out, sizeof out, "%s/%s", folder, name.data());
    return length > 0 && size_t(length) < sizeof out;
}

struct CachedFile {
    std::string path;
    uint64_t size;
    int64_t modified;
};

uint64_t treeSize(const std::string& folder, int32_t depth) {
    if (depth > kTreeDepth) return 0;
    uint64_t total = 0;
    for (const DirectoryEntry& entry : ListMatchingFiles((folder + "/*.*").c_str())) {
        // Following these two entries would count the same folders again at each level.
        if (entry.name == "." || entry.name == "..") continue;
        total += entry.isDirectory ? treeSize(folder + "/" + entry.name, depth + 1) : entry.size;
    }
    return total;
}

}  // namespace

bool adCacheFolder(char (&out)[kAdTextSize]) { return folderBelowInstall("cache", out); }

bool adTemporaryFolder(char (&out)[kAdTextSize]) { return folderBelowInstall("temp", out); }

bool copyAdFile(const char* from, const char* to) {
    FileStream* in = FileStreamOpen(from, FileAccess::read);
    if (!in) return false;
    FileStream* out = FileStreamOpen(to, FileAccess::createWrite);
    bool ok = out != nullptr;
    char chunk[4096];
    while (ok) {
        const size_t count = FileStreamRead(in, chunk, sizeof chunk);
        if (count == 0) break;
        ok = FileStreamWrite(out, chunk, count);
    }
    FileStreamClose(in);
    // A failed close counts as a failed copy. The partial file is then deleted, because the cache
    // takes a file that exists for a complete one.
    if (out && !FileStreamClose(out)) ok = false;
    if (!ok && out) DeleteFile(to);
    return ok;
}

extern "C" {

// Writes one character for each one read, so host "h.x" and path "/a.gif" give "_h-x_a-gif". With
// the separators replaced, the name can't lead into another folder.
int32_t ZYNAdCacheName(const char* host, const char* path, char* out, size_t size) {
    if (!host || !path || !out) return 0;
    const size_t hostLength = std::strlen(host), pathLength = std::strlen(path);
    if (size < hostLength + pathLength + kCacheNameSlack) return 0;
    size_t at = 0;
    out[at++] = '_';
    for (const char* part : {host, path})
        for (const char* c = part; *c; ++c) {
            switch (*c) {
                case '/':
                case '\\':
                case '?':
                    out[at++] = '_';
                    break;
                case '.':
                    out[at++] = '-';
                    break;
                case ':':
                    out[at++] = 'I';
                    break;
                default:
                    out[at++] = *c;
            }
        }
    out[at] = '\0';
    return 1;
}

int32_t ZYNIsAdInCache(const char* host, const char* path) {
    char cached[kAdTextSize];
    return cachePath(host, path, cached) && FileExists(cached) ? 1 : 0;
}

int32_t ZYNUseCachedAd(ZYNAdRequest* request, const char* destination) {
    char cached[kAdTextSize];
    if (!request || !cachePath(request->host, request->data, cached) || !FileExists(cached)) return 0;
    // The cached file itself is handed out here, so nothing is copied and destination is not used.
    if (request->flags & kAdKeepInCache) return copyAdText(request->result, cached) ? 1 : 0;
    return destination && copyAdFile(cached, destination) ? 1 : 0;
}

int32_t ZYNStoreAdInCache(ZYNAdRequest* request, const char* file) {
    if (!request || !file) return 0;
    // Cleaning comes before the copy, so the new file is not among those weighed for deletion.
    ZYNCleanAdCache();
    char cached[kAdTextSize];
    if (cachePath(request->host, request->data, cached) && copyAdFile(file, cached)) {
        if (request->flags & kAdKeepInCache) {
            DeleteFile(file);
            copyAdText(request->result, cached);
        }
        return 1;
    }
    // Stays empty when the fallback copy can't be made either; the result is then empty text. The
    // caller's file is deleted in both cases.
    char dummy[kAdTextSize] = {};
    char folder[kAdTextSize];
    if (adTemporaryFolder(folder) && CreateFolder(folder)) {
        const int length = std::snprintf(dummy, sizeof dummy, "%s/_dummy.ad", folder);
        if (length < 0 || size_t(length) >= sizeof dummy || !copyAdFile(file, dummy)) dummy[0] = '\0';
    }
    DeleteFile(file);
    copyAdText(request->result, dummy);
    return 0;
}

void ZYNSetCacheLimit(int32_t n) { changeSetting(kLimit, g_AdCache.limit, n); }

void ZYNSetCacheExpiration(int32_t n) { changeSetting(kExpiration, g_AdCache.expiration, n); }

int32_t ZYNGetCacheLimit(void) { return readSetting(kLimit, g_AdCache.limit); }

int32_t ZYNGetCacheExpiration(void) { return readSetting(kExpiration, g_AdCache.expiration); }

uint64_t ZYNTreeSize(const char* path) { return path ? treeSize(path, 0) : 0; }

uint64_t ZYNGetTreeSize(const char* path) {
    // Lets one public count run at a time. ZYNCleanAdCache calls ZYNTreeSize directly and does not
    // take this lock.
    std::lock_guard lock(g_AdCache.treeMutex);
    return ZYNTreeSize(path);
}

void ZYNCleanAdCache(void) {
    std::lock_guard lock(g_AdCache.cleanMutex);
    if (g_AdCache.cleaned) return;
    // Set before the work, so a run that can't reach the folder is not repeated by later stores.
    g_AdCache.cleaned = true;
    // With the default of 10 days the cut-off lies 864000 seconds back.
    const int64_t cutOff = int64_t(std::time(nullptr)) - int64_t(ZYNGetCacheExpiration()) * kSecondsPerDay;
    // The default of 10 allows 1024000 bytes.
    const uint64_t sizeLimit = uint64_t(ZYNGetCacheLimit()) * kCacheLimitUnit;
    char folder[kAdTextSize];
    if (!adCacheFolder(folder) || !CreateFolder(folder)) return;
    // Counts subfolders too, though the loops below delete only files directly in the folder.
    uint64_t total = ZYNTreeSize(folder);
    std::vector<CachedFile> kept;
    for (const DirectoryEntry& entry : ListMatchingFiles((std::string(folder) + "/*.*").c_str())) {
        if (entry.isDirectory) continue;
        CachedFile file{std::string(folder) + "/" + entry.name, entry.size, entry.modifiedSeconds};
        if (file.modified < cutOff) {
            // The file may have changed size since the count; the min keeps the unsigned total
            // from wrapping below zero.
            if (DeleteFile(file.path.c_str())) total -= std::min(total, file.size);
        } else {
            kept.push_back(std::move(file));
        }
    }
    // Oldest first, so the loop below gives up the newest files last.
    std::sort(kept.begin(), kept.end(),
              [](const CachedFile& a, const CachedFile& b) { return a.modified < b.modified; });
    for (const CachedFile& file : kept) {
        if (total <= sizeLimit) break;
        // A file that can't be deleted leaves the total as it was, and the next oldest is tried.
        if (DeleteFile(file.path.c_str())) total -= std::min(total, file.size);
    }
}

}  // extern "C"

void resetAdCacheState() {
    {
        // Released before cleanMutex is taken. ZYNCleanAdCache takes settingsMutex while it holds
        // cleanMutex, so holding both here in the opposite order could deadlock.
        std::lock_guard lock(g_AdCache.settingsMutex);
        g_AdCache.limit = -1;
        g_AdCache.expiration = -1;
    }
    std::lock_guard lock(g_AdCache.cleanMutex);
    g_AdCache.cleaned = false;
}
