/*
 * Keeps loaded pictures in a singly linked list headed by g_Toolkit.pixMapCache, searched from the
 * newest entry to the oldest. A miss loads the picture and links it at the head, and the tail goes
 * once the list grows past kPixMapCacheSize. Every removal ends in deleteEntry, so an entry and
 * its picture go together.
 */
#include "toolkit/pixmap_cache.h"

#include "toolkit/pixmap.h"
#include "toolkit/toolkit_state.h"

namespace {

void deleteEntry(PixMapCacheEntry* entry) {
    delete entry->picture;
    delete entry;
}

}  // namespace

PixMap* FindCachedPixMap(PixMap** out, GwResourceFile* archive, int32_t section, uint16_t id) {
    PixMapCacheEntry*& head = g_Toolkit.pixMapCache;
    int32_t count = 0;
    for (PixMapCacheEntry* entry = head; entry; entry = entry->next, ++count) {
        if (entry->archive == archive && entry->section == section && entry->id == id) {
            if (out) *out = entry->picture;
            return entry->picture;
        }
    }
    auto* entry = new PixMapCacheEntry{archive, section, id, new PixMap(archive, section, id), head};
    head = entry;
    // count is the length before the new entry was linked: at 21 the list now holds 22, so the
    // tail goes. The new entry sits at the head and is not the one evicted.
    if (count >= kPixMapCacheSize) EvictOldestPixMap();
    if (out) *out = entry->picture;
    return entry->picture;
}

PixMap* CachedPixMap(const GwResourceFile* archive, int32_t section, uint16_t id) {
    for (PixMapCacheEntry* entry = g_Toolkit.pixMapCache; entry; entry = entry->next)
        if (entry->archive == archive && entry->section == section && entry->id == id) return entry->picture;
    return nullptr;
}

void DrawCachedPixMap(int32_t x, int32_t y, PixMap* const* holder) {
    if (holder && *holder) (*holder)->Draw(x, y);
}

void EvictOldestPixMap() {
    PixMapCacheEntry** link = &g_Toolkit.pixMapCache;
    if (!*link) return;
    while ((*link)->next) link = &(*link)->next;
    deleteEntry(*link);
    *link = nullptr;
}

void ClearPixMapCache() {
    PixMapCacheEntry* entry = g_Toolkit.pixMapCache;
    // The head is cleared before the deletes, so the global never points at a deleted entry.
    g_Toolkit.pixMapCache = nullptr;
    while (entry) {
        PixMapCacheEntry* next = entry->next;
        deleteEntry(entry);
        entry = next;
    }
}

void ForgetCachedPixMapsOf(const GwResourceFile* archive) {
    for (PixMapCacheEntry** link = &g_Toolkit.pixMapCache; *link;) {
        PixMapCacheEntry* entry = *link;
        if (entry->archive != archive) {
            link = &entry->next;
            continue;
        }
        *link = entry->next;
        // link stays where it is: it already leads to the entry that followed, which the loop
        // tests next.
        deleteEntry(entry);
    }
}

int32_t CachedPixMapCount() {
    int32_t count = 0;
    for (const PixMapCacheEntry* entry = g_Toolkit.pixMapCache; entry; entry = entry->next) ++count;
    return count;
}
