#pragma once
// A resource archive: a data file (base name plus ".dat") of items and its
// index (base name plus ".ndx") that finds an item by section and 16-bit id.
// The game only reads archives; a new one can be made and its headers
// written. Every offset and length the files give is checked against the
// data file's size; a bad one reads as an absent item.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_streams.h"
#include "toolkit/graf_map.h"

constexpr uint32_t kResourceItemHeaderSize = 12;

class GwResourceFile {
public:
    // Opens both files read-only; '\' or '/' separate folders in the name.
    // The archive is open when the data file opened; without a usable index
    // every item is absent.
    // With `create`, makes both files anew instead, open for reading and
    // writing: the data file holds only its header (65535, 65535, 0, 0) and
    // the index a header of order 450 with every section free.
    explicit GwResourceFile(const char* baseName, bool create = false);
    ~GwResourceFile();
    GwResourceFile(const GwResourceFile&) = delete;
    GwResourceFile& operator=(const GwResourceFile&) = delete;

    int32_t IsOpen() const { return dataFile != nullptr; }
    // Section index 0..31 of the four-character tag; -1 when absent; 0 when
    // the archive is not open.
    int32_t FindSection(const char* tag) const;
    // Payload length of the item; 0 when absent.
    uint32_t ItemSize(uint16_t id, int32_t section);
    uint32_t ItemSizeByTag(uint16_t id, const char* tag);
    // Reads the payload whole into the buffer and returns its length; 0 when
    // the item is absent, empty or longer than the buffer's capacity.
    uint32_t ReadItem(uint16_t id, void* buffer, uint32_t capacity, int32_t section);
    // Data-file offset of the item's payload; 0 when absent.
    uint32_t ItemDataOffset(uint16_t id, int32_t section);

    // Positions the data file as std::fseek does for the origin (0 the
    // start, 1 the current position, 2 the end) and returns the new
    // position; -1 when the seek fails (the position stays), 0 when the
    // archive is not open. Callers compare the result with the offset asked for.
    int32_t Seek(int32_t offset, int32_t origin);
    // Reads up to count bytes at the current position; returns the bytes read.
    uint32_t ReadRaw(void* buffer, uint32_t count);
    // Reads the 16-byte data-file header into dataHeader, or writes it from
    // there; 0 on failure (an archive opened for reading only can't be written).
    int32_t ReadHeader();
    int32_t WriteHeader();

    GrafMapFile* Index() const { return index.get(); }
    int64_t DataSize() const { return dataSize; }
    // Told of each read of an item: its section and id, and whether it read
    // the payload or only the header. For tests that follow which pictures
    // are read again; raw reads belong to no item and are not told.
    using ItemReadWatcher = std::function<void(int32_t section, uint16_t id, bool payload)>;
    void WatchItemReads(ItemReadWatcher watcher) { itemReadWatcher = std::move(watcher); }

    uint32_t dataHeader[4] = {};
    uint32_t itemHeader[3] = {};  // of the item last looked up

private:
    void open(const std::string& base);
    void makeAnew(const std::string& base);
    // Finds the item and reads its header: the payload's offset and length.
    bool locate(uint16_t id, int32_t section, uint32_t* payloadOffset, uint32_t* length);

    // Every move of the data file goes through these two, so that position
    // always knows where the file stands.
    bool seekTo(int64_t offset);
    size_t read(void* buffer, size_t count);

    platform::FileStream* dataFile = nullptr;
    int64_t dataSize = 0;
    int64_t position = 0;
    ItemReadWatcher itemReadWatcher;
    std::unique_ptr<GrafMapFile> index;
};

// Item id of section "SNDS" of resources24 into the buffer; 0 when absent or too long.
uint32_t ReadSoundResource(uint16_t id, void* buffer, uint32_t capacity);
// Payload offset of item 1000 of section "CRDT" of gameResources; 0 when absent.
uint32_t CreditsDataOffset();
