#pragma once
// The index of a resource archive (the ".ndx" file): up to 32 sections by
// four-character tag, each a B-tree of fixed-size pages that maps a 16-bit
// item id to the item's offset in the data file. Pages are read on demand
// through a four-page cache per section. The game only reads indexes; a new
// one can be made and its header written.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_streams.h"

constexpr int32_t kGrafMapSections = 32;
constexpr int32_t kGrafMapHeaderSize = 264;
constexpr int32_t kGrafMapCacheSlots = 4;
constexpr uint16_t kGrafMapNoPage = 0xFFFF;
// What a lookup answers for an absent item; no item can sit at this offset.
constexpr uint32_t kGrafMapAbsent = 65535;
// Orders outside this range are refused as corrupt.
constexpr int32_t kGrafMapMinOrder = 2;
constexpr int32_t kGrafMapMaxOrder = 1024;
// A lookup that descends further than this is caught in a cycle of pages.
constexpr int32_t kGrafMapMaxDepth = 32;
// What a new index's header holds.
constexpr int32_t kGrafMapNewOrder = 450;
constexpr int16_t kGrafMapNewSecond = 2;

// Bytes of one page of a tree of order N.
constexpr int32_t grafMapPageSize(int32_t order) { return (order - 1) * 8 + 4; }

struct GrafMapSection {
    uint16_t rootPage = kGrafMapNoPage;  // kGrafMapNoPage: the section has no tree
    uint32_t tag = 0;                    // first character in the low byte; 0 marks a free entry
};

struct GrafMapHeader {
    int16_t order = 0;
    int16_t second = 0;
    int16_t third = 0;
    GrafMapSection sections[kGrafMapSections];
};

// The tag of four characters as stored; -1 when a character is not ASCII,
// since such a tag can never match.
int64_t grafMapTag(const char* tag);

struct GrafMapPage {
    GrafMapPage() = default;
    explicit GrafMapPage(int32_t order);

    // Page n of the file, which holds `fileSize` bytes. False, with a line on
    // the standard output, when the page lies past the end of the file, can't
    // be read whole or holds more keys than a page can.
    bool Read(platform::FileStream* file, int64_t fileSize, uint16_t pageNumber);
    // The index of the first key not below id; true when that key is id.
    bool Search(uint16_t id, int32_t* index) const;

    int16_t count = 0;
    std::vector<uint16_t> keys;      // order - 1
    std::vector<uint16_t> children;  // order; kGrafMapNoPage for none
    std::vector<uint32_t> values;    // order - 1
};

struct GrafMapCachedPage {
    GrafMapPage page;
    uint16_t pageNumber = kGrafMapNoPage;  // kGrafMapNoPage: the slot is empty
    uint32_t stamp = 0;                    // the clock when the page was loaded
};

class GrafMapFile;

class GrafMapPageCache {
public:
    GrafMapPageCache(int32_t order, int32_t sectionIndex);

    // Page n from a slot, or loaded into one: the first empty slot, else the
    // slot loaded longest ago, sparing the section's root unless it is
    // strictly the oldest. `now` stamps a loaded page. Null when the page
    // cannot be read; the slot is then left empty. The page stays valid until
    // the next fetch.
    const GrafMapPage* Fetch(GrafMapFile& file, uint16_t pageNumber, uint32_t now);

    GrafMapCachedPage slots[kGrafMapCacheSlots];
    int32_t sectionIndex;
};

class GrafMapFile {
public:
    ~GrafMapFile() { Close(); }
    GrafMapFile(const GrafMapFile&) = delete;
    GrafMapFile& operator=(const GrafMapFile&) = delete;

    // Writes the header back at offset 0 (WriteHeader), closes the file and
    // frees the page caches.
    void Close();

    // The 264-byte header at offset 0: read again (the page caches follow the
    // sections it lists), or written from Header. False when the file can't
    // be read or written (an index opened for reading only), or the stored
    // order is unusable; the header in memory then stays.
    bool ReadHeader();
    bool WriteHeader();
    // Every one of the 32 entries free: no tree, tag 0.
    void ClearSections();

    // kGrafMapNoPage for a section out of range.
    uint16_t RootPage(int32_t section) const;
    // Index of the entry with that tag, stopping at the first free entry; -1 when absent.
    int32_t SectionIndex(uint32_t tag) const;
    // The B-tree search from a page: the item's offset, or kGrafMapAbsent.
    uint32_t Find(uint16_t pageNumber, uint16_t id, int32_t section);
    // Find from the section's root; kGrafMapAbsent for a section out of range,
    // past the first free entry or without a tree.
    uint32_t FindInSection(uint16_t id, int32_t section);

    const GrafMapHeader& Header() const { return header; }
    // For a writer: lookups see the sections once the header is read again.
    GrafMapHeader& EditHeader() { return header; }
    GrafMapPageCache* Cache(int32_t section) const;
    // Reads page n for a cache; counted in PagesRead.
    bool ReadPage(uint16_t pageNumber, GrafMapPage& page);
    int32_t PagesRead() const { return pagesRead; }

private:
    GrafMapFile() = default;
    friend std::unique_ptr<GrafMapFile> openGrafMapFile(const char* baseName, platform::FileAccess access);
    // One page cache for each used entry, in entry order, up to the first free one.
    void makeCaches();

    GrafMapHeader header;
    platform::FileStream* file = nullptr;
    int64_t fileSize = 0;
    std::unique_ptr<GrafMapPageCache> caches[kGrafMapSections];
    int32_t pagesRead = 0;
};

// Opens the base name plus ".ndx" read-only ('\' or '/' separate folders)
// and reads its header. Null, with "\nError opening index file" on the
// standard output, when the file does not open or its header is unusable.
std::unique_ptr<GrafMapFile> openGrafMap(const char* baseName);
// With order 0 the same. Otherwise creates the index anew (its header: the
// order, the second value, -1 and every section free), writes it and opens
// it again for reading and writing; null, with the same line, when the order
// is out of range or the file can't be made.
std::unique_ptr<GrafMapFile> openGrafMap(const char* baseName, int32_t order, int16_t second);
