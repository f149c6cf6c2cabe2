#pragma once
// The pictures most recently loaded from resource archives, kept so that a
// dialog showing the same picture again does not read and decode it again.
// Entries are keyed by archive, section and id, newest first; a hit does not
// move its entry. The cache owns its pictures: one handed out stays valid
// until it is evicted, so callers draw it at once and keep no pointer across
// further lookups.
#include <cstdint>

class GwResourceFile;
class PixMap;

constexpr int32_t kPixMapCacheSize = 21;

struct PixMapCacheEntry {
    GwResourceFile* archive = nullptr;
    int32_t section = 0;
    uint16_t id = 0;
    PixMap* picture = nullptr;
    PixMapCacheEntry* next = nullptr;
};

// The cached picture of the item, or a new one loaded, cached and returned;
// it is also stored in *out when out is given. A picture that failed to load
// is cached too, as an empty one. Past kPixMapCacheSize entries the oldest goes.
PixMap* FindCachedPixMap(PixMap** out, GwResourceFile* archive, int32_t section, uint16_t id);
// The cached picture of the item, null when it is not cached; reads nothing.
PixMap* CachedPixMap(const GwResourceFile* archive, int32_t section, uint16_t id);
// Draws the held picture at (x, y) of the current port; nothing without one.
void DrawCachedPixMap(int32_t x, int32_t y, PixMap* const* holder);
// Deletes the oldest entry and its picture; nothing when the cache is empty.
void EvictOldestPixMap();
// Deletes every entry and its picture.
void ClearPixMapCache();
// Deletes the entries of one archive, for an archive about to close: a later
// archive at the same address must not find its pictures.
void ForgetCachedPixMapsOf(const GwResourceFile* archive);
// Entries in the cache.
int32_t CachedPixMapCount();
