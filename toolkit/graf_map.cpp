/*
 * Looks up values by 16-bit id in an index file that holds a tree of fixed-size pages for each
 * tagged section. A lookup starts at the section's root page and goes down by child numbers; pages
 * come through a small cache per section, which reads the file on a miss. The header in memory
 * holds the order, which sets the page size, and the roots, so it must be read before caches or
 * pages are used. Creating an index writes a header alone and then opens it like an existing one.
 */
#include "toolkit/graf_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "toolkit/widget.h"

namespace {

uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

void putU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void putU32(uint8_t* p, uint32_t v) {
    putU16(p, uint16_t(v));
    putU16(p + 2, uint16_t(v >> 16));
}

bool readAt(platform::FileStream* file, int64_t offset, void* buffer, size_t count) {
    return platform::FileStreamSeek(file, offset) && platform::FileStreamRead(file, buffer, count) == count;
}

bool usableOrder(int32_t order) { return order >= kGrafMapMinOrder && order <= kGrafMapMaxOrder; }

// The header as stored; false for an order no index can have.
bool decodeHeader(const uint8_t (&bytes)[kGrafMapHeaderSize], GrafMapHeader& header) {
    const int16_t order = int16_t(readU16(bytes));
    if (!usableOrder(order)) return false;
    header.order = order;
    header.second = int16_t(readU16(bytes + 2));
    header.third = int16_t(readU16(bytes + 4));
    for (int32_t s = 0; s < kGrafMapSections; ++s) {
        // Entries are 8 bytes each from offset 8: section 1 has its root at 16 and its tag at 20.
        // The two bytes between them are not read.
        const uint8_t* entry = bytes + 8 + 8 * s;
        header.sections[s].rootPage = readU16(entry);
        header.sections[s].tag = readU32(entry + 4);
    }
    return true;
}

void encodeHeader(const GrafMapHeader& header, uint8_t (&bytes)[kGrafMapHeaderSize]) {
    std::memset(bytes, 0, sizeof bytes);
    putU16(bytes, uint16_t(header.order));
    putU16(bytes + 2, uint16_t(header.second));
    putU16(bytes + 4, uint16_t(header.third));
    for (int32_t s = 0; s < kGrafMapSections; ++s) {
        uint8_t* entry = bytes + 8 + 8 * s;
        putU16(entry, header.sections[s].rootPage);
        putU32(entry + 4, header.sections[s].tag);
    }
}

void reportOpenFailure() { std::printf("\nError opening index file"); }

}  // namespace

// Packs up to four ASCII characters, the first one lowest: "AB" gives 0x4241. The 64-bit result
// keeps -1, for null or a character from 0x80 on, apart from the 32-bit tags.
int64_t grafMapTag(const char* tag) {
    if (!tag) return -1;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<unsigned char>(tag[i]);
        if (c >= 0x80) return -1;
        value |= uint32_t(c) << (8 * i);
        if (c == 0) break;
    }
    return value;
}

GrafMapPage::GrafMapPage(int32_t order)
    : keys(order - 1, kGrafMapNoPage), children(order, kGrafMapNoPage), values(order - 1, 0) {}

bool GrafMapPage::Read(platform::FileStream* file, int64_t fileSize, uint16_t pageNumber) {
    const int32_t order = int32_t(children.size());
    const int32_t size = grafMapPageSize(order);
    const int64_t offset = kGrafMapHeaderSize + int64_t(pageNumber) * size;
    std::vector<uint8_t> bytes(size);
    const bool whole = offset + size <= fileSize && readAt(file, offset, bytes.data(), bytes.size());
    const int16_t stored = whole ? int16_t(readU16(bytes.data())) : 0;
    // The count is checked before the page is changed, so a failed read leaves the old contents; a
    // count above order - 1 would send Search past the arrays.
    if (!whole || stored < 0 || stored > order - 1) {
        std::printf("\nerror reading page");
        return false;
    }
    count = stored;
    const uint8_t* p = bytes.data() + 2;
    // Keys, children and values lie one after another: at order 5 they take 8, 10 and 16 bytes
    // after the 2-byte count. Slots beyond count are loaded too, but Search ignores them.
    for (int32_t i = 0; i < order - 1; ++i, p += 2) keys[i] = readU16(p);
    for (int32_t i = 0; i < order; ++i, p += 2) children[i] = readU16(p);
    for (int32_t i = 0; i < order - 1; ++i, p += 4) values[i] = readU32(p);
    return true;
}

// Needs ascending keys. index is the first key not below id, and also the child to go to on a
// miss: with 10, 20, 30, id 25 gives 2 and id 40 gives 3, the last child.
bool GrafMapPage::Search(uint16_t id, int32_t* index) const {
    int32_t i = 0;
    while (i < count && keys[i] < id) ++i;
    *index = i;
    return i < count && keys[i] == id;
}

GrafMapPageCache::GrafMapPageCache(int32_t order, int32_t sectionIndex) : sectionIndex(sectionIndex) {
    for (GrafMapCachedPage& slot : slots) slot.page = GrafMapPage(order);
}

const GrafMapPage* GrafMapPageCache::Fetch(GrafMapFile& file, uint16_t pageNumber, uint32_t now) {
    // A hit leaves the stamp alone, so a page's age counts from its loading. The pointer handed
    // out holds until a later call reuses the slot.
    for (GrafMapCachedPage& slot : slots) {
        if (slot.pageNumber == pageNumber) return &slot.page;
    }

    int32_t choice = -1;
    for (int32_t i = 0; i < kGrafMapCacheSlots && choice < 0; ++i) {
        if (slots[i].pageNumber == kGrafMapNoPage) choice = i;
    }
    if (choice < 0) {
        const uint16_t root = file.RootPage(sectionIndex);
        // Starts from the highest slot that does not hold the root; with equal stamps the strict
        // comparison below keeps this choice.
        for (int32_t i = kGrafMapCacheSlots - 1; i >= 0 && choice < 0; --i) {
            if (slots[i].pageNumber != root) choice = i;
        }
        if (choice < 0) {
            choice = 0;
        } else {
            // The clock wraps, so stamps compare by their difference.
            for (int32_t i = 0; i < kGrafMapCacheSlots; ++i) {
                // Stamps 0xFFFFFFF0 and 0x10 differ by -32, so the one from before the wrap counts
                // as older.
                if (int32_t(slots[i].stamp - slots[choice].stamp) < 0) choice = i;
            }
        }
    }

    GrafMapCachedPage& slot = slots[choice];
    if (!file.ReadPage(pageNumber, slot.page)) {
        // The slot's former page is given up even when the read fails, so the slot is marked empty
        // and can be filled by the next miss.
        slot.pageNumber = kGrafMapNoPage;
        return nullptr;
    }
    slot.pageNumber = pageNumber;
    slot.stamp = now;
    return &slot.page;
}

void GrafMapFile::Close() {
    // The header goes back as it stands, so a writer's last change to the
    // sections is kept; an index opened for reading only is not written.
    if (file) {
        WriteHeader();
        platform::FileStreamClose(file);
    }
    file = nullptr;
    for (auto& cache : caches) cache.reset();
}

uint16_t GrafMapFile::RootPage(int32_t section) const {
    if (section < 0 || section >= kGrafMapSections) return kGrafMapNoPage;
    return header.sections[section].rootPage;
}

int32_t GrafMapFile::SectionIndex(uint32_t tag) const {
    for (int32_t i = 0; i < kGrafMapSections; ++i) {
        // A zero tag ends the list, so used sections must lie without gaps from the start.
        if (header.sections[i].tag == 0) break;
        if (header.sections[i].tag == tag) return i;
    }
    return -1;
}

GrafMapPageCache* GrafMapFile::Cache(int32_t section) const {
    if (section < 0 || section >= kGrafMapSections) return nullptr;
    return caches[section].get();
}

bool GrafMapFile::ReadPage(uint16_t pageNumber, GrafMapPage& page) {
    if (!file) return false;
    ++pagesRead;
    return page.Read(file, fileSize, pageNumber);
}

uint32_t GrafMapFile::Find(uint16_t pageNumber, uint16_t id, int32_t section) {
    GrafMapPageCache* cache = Cache(section);
    if (!cache) return kGrafMapAbsent;
    // The depth limit ends a walk through pages that point back at each other. Values sit beside
    // the keys on inner pages too, so a match can end the walk at any level.
    for (int32_t depth = 0; depth < kGrafMapMaxDepth; ++depth) {
        // Must come before the fetch: an emptied slot carries this number and would pass for a
        // hit.
        if (pageNumber == kGrafMapNoPage) return kGrafMapAbsent;
        // The toolkit's clock, which tests freeze: which page goes first then
        // depends on the lookups alone.
        const GrafMapPage* page = cache->Fetch(*this, pageNumber, toolkitMilliseconds());
        if (!page) return kGrafMapAbsent;
        int32_t index = 0;
        if (page->Search(id, &index)) return page->values[index];
        pageNumber = page->children[index];
    }
    return kGrafMapAbsent;
}

uint32_t GrafMapFile::FindInSection(uint16_t id, int32_t section) { return Find(RootPage(section), id, section); }

bool GrafMapFile::ReadHeader() {
    uint8_t bytes[kGrafMapHeaderSize];
    GrafMapHeader read;
    // Decoded into a local copy, so a failed read leaves the present header and its caches in use.
    if (!file || !readAt(file, 0, bytes, sizeof bytes) || !decodeHeader(bytes, read)) return false;
    // A different order changes every page's size: the pages cached are of no use.
    for (auto& cache : caches) cache.reset();
    header = read;
    makeCaches();
    return true;
}

bool GrafMapFile::WriteHeader() {
    uint8_t bytes[kGrafMapHeaderSize];
    encodeHeader(header, bytes);
    if (!file || !platform::FileStreamSeek(file, 0) || !platform::FileStreamWrite(file, bytes, sizeof bytes))
        return false;
    // Page reads are held to this size, so it must not lag behind a header just written to a
    // shorter file.
    fileSize = std::max<int64_t>(fileSize, kGrafMapHeaderSize);
    return true;
}

void GrafMapFile::ClearSections() {
    for (GrafMapSection& section : header.sections) section = GrafMapSection{};
    // Cached pages belong to the sections just cleared. The file keeps its old sections until the
    // header is written.
    for (auto& cache : caches) cache.reset();
}

void GrafMapFile::makeCaches() {
    for (int32_t s = 0; s < kGrafMapSections && header.sections[s].tag != 0; ++s) {
        if (!caches[s]) caches[s] = std::make_unique<GrafMapPageCache>(header.order, s);
    }
}

std::unique_ptr<GrafMapFile> openGrafMapFile(const char* baseName, platform::FileAccess access) {
    const std::string name = std::string(baseName ? baseName : "") + ".ndx";
    platform::FileStream* file = platform::FileStreamOpen(name.c_str(), access);
    const int64_t size = file ? platform::FileStreamSize(file) : -1;
    std::unique_ptr<GrafMapFile> index(new GrafMapFile());
    index->file = file;
    index->fileSize = size;
    if (size < kGrafMapHeaderSize || !index->ReadHeader()) {
        reportOpenFailure();
        return nullptr;
    }
    return index;
}

std::unique_ptr<GrafMapFile> openGrafMap(const char* baseName) {
    return openGrafMapFile(baseName, platform::FileAccess::read);
}

std::unique_ptr<GrafMapFile> openGrafMap(const char* baseName, int32_t order, int16_t second) {
    if (order == 0) return openGrafMap(baseName);
    if (!usableOrder(order)) {
        reportOpenFailure();
        return nullptr;
    }
    GrafMapHeader header;
    header.order = int16_t(order);
    header.second = second;
    header.third = -1;
    uint8_t bytes[kGrafMapHeaderSize];
    encodeHeader(header, bytes);
    const std::string name = std::string(baseName ? baseName : "") + ".ndx";
    platform::FileStream* made = platform::FileStreamOpen(name.c_str(), platform::FileAccess::createWrite);
    const bool written = made && platform::FileStreamWrite(made, bytes, sizeof bytes);
    // The close comes before the test of written, so a stream whose write failed is closed too.
    if (!made || !platform::FileStreamClose(made) || !written) {
        reportOpenFailure();
        return nullptr;
    }
    return openGrafMapFile(baseName, platform::FileAccess::readWrite);
}
