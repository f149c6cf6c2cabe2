#pragma once
// The game's picture caches. Every picture the game shows is an item of a
// picture set in the archives; reading and decoding one is slow, so the
// decoded pictures are kept in pools made once: `IconCache`, 600 pictures
// of up to 64 x 64 pixels, and the small-icon cache, 300 of up to 24 x 24
// for the creature list. A picture is named by its icon number and its
// picture set, a section index of the game archive. Both replace the entry
// used least recently on a miss. Drawing goes to the current port at port
// coordinates; see-through pixels are palette index 228 in 8-bit pictures
// and 0x010101 in 24-bit ones.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "graphics/graphics_types.h"
#include "graphics/image_runs.h"

class GwResourceFile;

// The archives pictures are read from. The user archive may be null or closed.
struct IconArchives {
    GwResourceFile* game = nullptr;    // ".\data\halvren": the sets callers name
    GwResourceFile* data24 = nullptr;  // ".\data\halv24"
    GwResourceFile* user24 = nullptr;  // ".\usr\halv24"
};

// The see-through colours.
constexpr uint8_t kIconKeyIndex = 228;
constexpr uint32_t kIconKeyColour = 0x010101;
// The small-icon cache erases the cell of an empty creature slot in this palette colour.
constexpr uint8_t kEmptySmallIconColour = 99;
constexpr uint16_t kEmptyItemCode = 0x2020;

// A picture's name: the text an item may carry after its rows.
constexpr size_t kPictureNameBytes = 20;

struct IconCacheEntry {
    uint16_t icon = 0;
    uint16_t dataWord = 0;  // the item's first 16-bit word
    // The picture's name, ended by a 0; empty for a picture without one.
    std::array<char, kPictureNameBytes> name{};
    ImageBlock* picture = nullptr;
    // Outline forms of kinds 0 (yellow) and 1 (red); width 0 until built.
    std::array<ImageBlock*, 2> outlines{};
    // The picture's runs of drawn pixels, worked out when it is loaded, in
    // the entry's block of the run pool; none for 8-bit pictures and the few
    // whose runs need more than the block.
    ImageRuns* runs = nullptr;
    uint32_t lastUse = 0;  // toolkit clock at the last load or draw
    uint8_t found = 0;     // 1 when the picture came from an archive
    int32_t set = -1;      // -1: empty
};

// What the cache has done since it was made, for the game's own figures.
struct IconCacheStatistics {
    uint32_t entries = 0;
    uint32_t lookups = 0;
    uint32_t hits = 0;
    uint32_t misses = 0;
    uint32_t missMilliseconds = 0;
    uint32_t loadMilliseconds = 0;
};

namespace iconcache_detail {
struct FreeBlock {
    void operator()(uint8_t* pool) const { std::free(pool); }
};
using Pool = std::unique_ptr<uint8_t, FreeBlock>;
// Zeroed pool memory; the pages are only touched when first written.
Pool allocatePool(size_t bytes);

// The sections of the 24-bit archives that stand for one set of the game archive.
struct SetSources {
    int32_t data24 = -1;
    int32_t user24 = -1;
    bool scrambled = false;
};
constexpr int32_t kSetSlots = 32;
}  // namespace iconcache_detail

class IconCache {
public:
    static constexpr int32_t kEntries = 600;
    static constexpr int32_t kSide = 64;
    // A 12-byte header and 64 x 64 pixels of 3 bytes.
    static constexpr uint32_t kBlockBytes = 12 + kSide * kSide * 3;
    // The largest item read: a picture's rows may be padded.
    static constexpr uint32_t kReadBufferBytes = 65536;
    // The runs of one picture: room for seven a row on average.
    static constexpr uint32_t kRunBlockBytes = 1024;

    explicit IconCache(const IconArchives& archives);
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

    // The entry of (icon, set), loaded into the least recently used entry on a miss.
    IconCacheEntry& lookup(uint16_t icon, int32_t set);
    const ImageBlock* getPixels(uint16_t icon, int32_t set) { return lookup(icon, set).picture; }
    // Fills the entry with (set, icon) from the archives.
    void load(int32_t set, uint16_t icon, IconCacheEntry& entry);

    // Opaque at native size; a picture that no archive has shows the blank
    // picture with its number over it.
    void drawTerrainIcon(uint16_t icon, int32_t x, int32_t y, int32_t set);
    // See-through at native size; with the flag, its outline of the kind.
    void drawIcon(uint16_t icon, int32_t x, int32_t y, int32_t set, bool outline = false, int32_t outlineKind = 0);
    void drawIcon48(uint16_t icon, int32_t x, int32_t y, int32_t set, bool outline = false, int32_t outlineKind = 0);
    void drawIconHalf(uint16_t icon, int32_t x, int32_t y, int32_t set);
    // The "HV48" picture written into the port's bitmap where the mask is
    // not see-through; a mask that is see-through everywhere is taken
    // inverted from the second mask set. With side 48, 64-pixel pictures and
    // masks are reduced to 48 first.
    void drawIconEdgeMasked(uint16_t icon, int32_t x, int32_t y, uint16_t maskIcon, int32_t maskSet,
                            int32_t secondMaskSet, int32_t side = kSide);

    // Empties every entry and clears every block of the pools (the artwork
    // switch changed).
    void empty();

    const IconCacheEntry& entry(int32_t index) const { return entries[size_t(index)]; }
    const IconCacheStatistics& statistics() const { return stats; }
    // The game archive's section of "HV48", the set of the masked draw.
    int32_t mainSet() const { return hv48Set; }

private:
    // Every entry empty, stamped with the time now.
    void emptyEntries();
    // The entry of (icon, set) when cached, without counting a lookup.
    const IconCacheEntry* find(uint16_t icon, int32_t set) const;
    const ImageBlock* outlineOf(IconCacheEntry& entry, int32_t kind);

    IconArchives archives;
    std::array<iconcache_detail::SetSources, iconcache_detail::kSetSlots> sources{};
    int32_t hv48Set = -1;
    iconcache_detail::Pool picturePool;
    iconcache_detail::Pool outlinePool;
    iconcache_detail::Pool runPool;
    iconcache_detail::Pool readBuffer;
    iconcache_detail::Pool scratch;  // a reduced picture, or the masked draw's picture
    iconcache_detail::Pool maskScratch;  // the masked draw's reduced mask
    std::array<IconCacheEntry, kEntries> entries;
    IconCacheStatistics stats;
};

struct SmallIconEntry {
    uint16_t icon = 0;  // 0: nothing cached
    ImageBlock* picture = nullptr;
    uint32_t lastUse = 0;
    int32_t set = -1;
};

class SmallIconCache {
public:
    static constexpr int32_t kEntries = 300;
    static constexpr int32_t kSide = 24;
    static constexpr uint32_t kBlockBytes = 12 + kSide * kSide * 3;
    static constexpr uint32_t kReadBufferBytes = 8192;

    explicit SmallIconCache(const IconArchives& archives);
    SmallIconCache(const SmallIconCache&) = delete;
    SmallIconCache& operator=(const SmallIconCache&) = delete;

    // Erases the 24 x 24 cell in the palette colour of the window's
    // background and draws the picture see-through; icons 0 and 0x2020
    // (nobody there) fill the cell with palette colour 99.
    void draw(uint16_t icon, int32_t x, int32_t y, int32_t set, uint8_t windowBackColour);
    SmallIconEntry& lookup(uint16_t icon, int32_t set);
    void empty();

    const SmallIconEntry& entry(int32_t index) const { return entries[size_t(index)]; }

private:
    void emptyEntries();
    void load(int32_t set, uint16_t icon, SmallIconEntry& entry);

    IconArchives archives;
    std::array<iconcache_detail::SetSources, iconcache_detail::kSetSlots> sources{};
    iconcache_detail::Pool picturePool;
    iconcache_detail::Pool readBuffer;
    std::array<SmallIconEntry, kEntries> entries;
};

// The game's two caches, made once over the open archives and freed before
// the archives are closed.
struct IconCacheState {
    std::unique_ptr<IconCache> icons;
    std::unique_ptr<SmallIconCache> smallIcons;
};
extern IconCacheState g_IconCaches;

void createIconCaches(const IconArchives& archives);
void destroyIconCaches();
// Null before createIconCaches.
inline IconCache* iconCache() { return g_IconCaches.icons.get(); }
// The creature list's draw through the game's small-icon cache; nothing before it exists.
void drawSmallIcon(uint16_t icon, int32_t x, int32_t y, int32_t set, uint8_t windowBackColour);
