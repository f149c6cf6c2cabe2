/*
 * Reads and writes string values through the platform's registry calls and keeps two of them in
 * fixed buffers of g_Registry. The cached getters hold cacheMutex while fillRegistryCache reads
 * through ZYNGetRegStr, which takes readBusy in turn, so the lock order is mutex first, busy word
 * second. A cache that starts with a NUL counts as not read yet.
 */
#include "frontend/registry.h"

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/registry.h"

RegistryState g_Registry;

namespace {

// Holds a busy word for the length of one registry operation.
class BusyWord {
public:
    // The exchange returns the old value: 0 means this caller now holds the word, 1 that another
    // does. It is not recursive, so a thread asking twice for the same word would wait forever.
    explicit BusyWord(std::atomic<int32_t>& word) : word_(word) {
        while (word_.exchange(1, std::memory_order_acquire)) platform::Sleep(1);
    }
    ~BusyWord() { word_.store(0, std::memory_order_release); }
    BusyWord(const BusyWord&) = delete;
    BusyWord& operator=(const BusyWord&) = delete;

private:
    std::atomic<int32_t>& word_;
};

// The extra byte is the NUL: 499 characters fit a size of 500, while 500 do not.
bool fits(const std::string& text, size_t size) { return text.size() + 1 <= size; }

int32_t copyOut(const char* text, char* buffer, size_t size) {
    const size_t length = std::strlen(text);
    if (length + 1 > size) return -1;
    std::memcpy(buffer, text, length + 1);
    return 0;
}

}  // namespace

// Reads into a local buffer first, so a failed read leaves the cache empty and the next call tries
// again. A value that is itself empty also gives false.
bool fillRegistryCache(char (&cache)[kRegistryValueSize], const char* subkey, const char* name) {
    if (cache[0] != '\0') return true;
    char value[kRegistryValueSize];
    if (ZYNGetRegStr(subkey, name, value, sizeof value) != 0) return false;
    std::memcpy(cache, value, sizeof value);
    return cache[0] != '\0';
}

extern "C" {

int32_t ZYNGetRegStr(const char* subkey, const char* name, char* buffer, size_t size) {
    BusyWord busy(g_Registry.readBusy);
    const std::string key = std::string(kRegistryReadKey) + (subkey ? subkey : "");
    if (!name) return platform::RegistryKeyExists(key) ? 0 : -1;
    if (!buffer) return -1;
    std::string value;
    if (!platform::RegistryReadValue(key, name, &value)) return -1;
    // The second test holds a value to kRegistryValueSize even when the caller's buffer is larger.
    if (!fits(value, size) || !fits(value, kRegistryValueSize)) return -1;
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return 0;
}

int32_t ZYNSetRegStr(const char*, const char* name, const char* value) {
    BusyWord busy(g_Registry.writeBusy);
    if (!name) return platform::RegistryCreateKey(kRegistryWriteKey) ? 0 : -1;
    if (!value) return -1;
    return platform::RegistryWriteValue(kRegistryWriteKey, name, value) ? 0 : -1;
}

int32_t KernelGetPath(char* buffer, size_t size) {
    std::lock_guard lock(g_Registry.cacheMutex);
    if (!fillRegistryCache(g_Registry.pathCache, kKernelSubkey, "Path")) return -1;
    // A null buffer turns the call into a test of whether the path can be read;
    // ZYNGetFrontendVersion answers -1 in that case.
    return buffer ? copyOut(g_Registry.pathCache, buffer, size) : 0;
}

const char* ZYNGetKernelPathCached(void) {
    std::lock_guard lock(g_Registry.cacheMutex);
    fillRegistryCache(g_Registry.pathCache, kKernelSubkey, "Path");
    return g_Registry.pathCache;
}

int32_t ZYNGetFrontendVersion(const char*, char* buffer, size_t size) {
    std::lock_guard lock(g_Registry.cacheMutex);
    if (!fillRegistryCache(g_Registry.versionCache, kFrontendSubkey, "version")) return -1;
    return buffer ? copyOut(g_Registry.versionCache, buffer, size) : -1;
}

}  // extern "C"

void resetRegistryState() {
    std::lock_guard lock(g_Registry.cacheMutex);
    g_Registry.readBusy = 0;
    g_Registry.writeBusy = 0;
    std::memset(g_Registry.pathCache, 0, sizeof g_Registry.pathCache);
    std::memset(g_Registry.versionCache, 0, sizeof g_Registry.versionCache);
}
