/*
 * Reads numbered items out of a .dat file with the help of a separate index that maps a section
 * and an id to an offset. Every item query goes through locate, which checks the item's header and
 * extent against dataSize and leaves the file at the payload for ReadItem. The current offset is
 * tracked in position rather than asked of the platform, so seeks and reads must go through seekTo
 * and read to keep it true.
 */
#include "toolkit/resource_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "toolkit/pixmap_cache.h"
#include "toolkit/toolkit_state.h"

GwResourceFile::GwResourceFile(const char* baseName, bool create) {
    const std::string base = baseName ? baseName : "";
    if (create)
        makeAnew(base);
    else
        open(base);
}

void GwResourceFile::open(const std::string& base) {
    dataFile = platform::FileStreamOpen((base + ".dat").c_str(), platform::FileAccess::read);
    if (!dataFile) return;
    // A failed size query counts as an empty file, which makes locate refuse every item.
    dataSize = std::max<int64_t>(platform::FileStreamSize(dataFile), 0);
    index = openGrafMap(base.c_str());
}

// The file is first created and closed, then opened again for reading and writing, so that one
// stream serves both. A failure in any of these steps returns before the header or the index is
// made.
void GwResourceFile::makeAnew(const std::string& base) {
    const std::string data = base + ".dat";
    platform::FileStream* made = platform::FileStreamOpen(data.c_str(), platform::FileAccess::createWrite);
    if (!made || !platform::FileStreamClose(made)) return;
    dataFile = platform::FileStreamOpen(data.c_str(), platform::FileAccess::readWrite);
    if (!dataFile) return;
    const uint32_t fresh[4] = {65535, 65535, 0, 0};
    std::memcpy(dataHeader, fresh, sizeof fresh);
    WriteHeader();
    index = openGrafMap(base.c_str(), kGrafMapNewOrder, kGrafMapNewSecond);
}

GwResourceFile::~GwResourceFile() {
    // Cached pictures of this archive must not answer for one opened at the same address later.
    ForgetCachedPixMapsOf(this);
    if (dataFile) platform::FileStreamClose(dataFile);
    index.reset();
}

// The 0 for a closed file never reaches the index, because locate tests IsOpen again before its
// lookup.
int32_t GwResourceFile::FindSection(const char* tag) const {
    if (!IsOpen()) return 0;
    const int64_t value = grafMapTag(tag);
    if (!index || value < 0) return -1;
    return index->SectionIndex(uint32_t(value));
}

// The outputs are written only on success. An id missing from the index leaves itemHeader as it
// was, while a failed seek or short read leaves it zeroed. The watcher hears of the header read
// even when it came up short.
bool GwResourceFile::locate(uint16_t id, int32_t section, uint32_t* payloadOffset, uint32_t* length) {
    if (!IsOpen() || !index) return false;
    const uint32_t offset = index->FindInSection(id, section);
    if (offset == kGrafMapAbsent) return false;
    const int64_t payload = int64_t(offset) + kResourceItemHeaderSize;
    if (payload > dataSize) return false;

    uint8_t header[kResourceItemHeaderSize] = {};
    std::memset(itemHeader, 0, sizeof itemHeader);
    if (!seekTo(offset)) return false;
    const size_t got = read(header, sizeof header);
    if (itemReadWatcher) itemReadWatcher(section, id, false);
    if (got != sizeof header) return false;
    std::memcpy(itemHeader, header, sizeof header);
    // The length is stored low byte first in bytes 4 to 7, so 16, 39, 0, 0 means 16 + 39 * 256 =
    // 10000 on any host.
    const uint32_t bytes = header[4] | (header[5] << 8) | (header[6] << 16) | (uint32_t(header[7]) << 24);
    // The sum is made in 64 bits, so a huge length cannot wrap around and pass the test.
    if (payload + bytes > dataSize) return false;

    *payloadOffset = uint32_t(payload);
    *length = bytes;
    return true;
}

// Reads the item's header from the file, so it moves the position; 0 means either a missing or an
// empty item.
uint32_t GwResourceFile::ItemSize(uint16_t id, int32_t section) {
    uint32_t offset = 0, length = 0;
    return locate(id, section, &offset, &length) ? length : 0;
}

uint32_t GwResourceFile::ItemSizeByTag(uint16_t id, const char* tag) { return ItemSize(id, FindSection(tag)); }

uint32_t GwResourceFile::ReadItem(uint16_t id, void* buffer, uint32_t capacity, int32_t section) {
    uint32_t offset = 0, length = 0;
    if (!buffer || !locate(id, section, &offset, &length)) return 0;
    // An item larger than the buffer is refused whole, not cut to fit.
    if (length == 0 || length > capacity) return 0;
    // locate left the file just past the item's header.
    const size_t got = read(buffer, length);
    if (itemReadWatcher) itemReadWatcher(section, id, true);
    return uint32_t(got);
}

// Counts from the start of the data file and points past the item's header, so 0 can only mean
// that the item was not found.
uint32_t GwResourceFile::ItemDataOffset(uint16_t id, int32_t section) {
    uint32_t offset = 0, length = 0;
    return locate(id, section, &offset, &length) ? offset : 0;
}

bool GwResourceFile::seekTo(int64_t offset) {
    if (!platform::FileStreamSeek(dataFile, offset)) return false;
    position = offset;
    return true;
}

size_t GwResourceFile::read(void* buffer, size_t count) {
    const size_t got = platform::FileStreamRead(dataFile, buffer, count);
    // Advances by what was really read, so a short read keeps position right.
    position += int64_t(got);
    return got;
}

// From the end of a 1000-byte file, an offset of -16 gives 984. A closed file returns 0, the same
// as a seek to the start, which is why ReadHeader tests IsOpen itself.
int32_t GwResourceFile::Seek(int32_t offset, int32_t origin) {
    if (!IsOpen()) return 0;
    int64_t base = 0;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = position; break;
        case 2: base = dataSize; break;
        default: return -1;
    }
    // Before the start fails as std::fseek does; past the end is allowed.
    // A position the result cannot hold fails too, as it would for std::ftell.
    const int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX || !seekTo(target)) return -1;
    return int32_t(target);
}

uint32_t GwResourceFile::ReadRaw(void* buffer, uint32_t count) {
    if (!IsOpen() || !buffer) return 0;
    return uint32_t(read(buffer, count));
}

int32_t GwResourceFile::ReadHeader() {
    if (!IsOpen() || Seek(0, 0) != 0) return 0;
    // Read into a local copy first, so a short read leaves dataHeader unchanged.
    uint8_t bytes[sizeof dataHeader];
    if (read(bytes, sizeof bytes) != sizeof bytes) return 0;
    std::memcpy(dataHeader, bytes, sizeof bytes);
    return 1;
}

int32_t GwResourceFile::WriteHeader() {
    if (!IsOpen() || !seekTo(0)) return 0;
    uint8_t bytes[sizeof dataHeader];
    std::memcpy(bytes, dataHeader, sizeof bytes);
    if (!platform::FileStreamWrite(dataFile, bytes, sizeof bytes)) return 0;
    // The write bypasses seekTo and read, so position is set by hand; dataSize only grows, as
    // rewriting the header of a longer file must not hide its items.
    position = sizeof bytes;
    dataSize = std::max<int64_t>(dataSize, sizeof bytes);
    return 1;
}

uint32_t ReadSoundResource(uint16_t id, void* buffer, uint32_t capacity) {
    GwResourceFile* archive = g_Toolkit.resources24;
    if (!archive) return 0;
    return archive->ReadItem(id, buffer, capacity, archive->FindSection("SNDS"));
}

uint32_t CreditsDataOffset() {
    GwResourceFile* archive = g_Toolkit.gameResources;
    if (!archive) return 0;
    return archive->ItemDataOffset(1000, archive->FindSection("CRDT"));
}
