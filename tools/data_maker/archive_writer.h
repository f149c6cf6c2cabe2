#pragma once
// Writes resource archives: a data file (base name plus ".dat") of items and
// an index (base name plus ".ndx") whose sections, one per four-character tag,
// are B-trees of fixed-size pages mapping a 16-bit item id to the item's
// offset in the data file.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datamaker {

constexpr int32_t kArchiveDefaultOrder = 450;
constexpr int32_t kArchiveMinOrder = 2;
constexpr int32_t kArchiveMaxOrder = 1024;
constexpr int32_t kArchiveSections = 32;
constexpr int32_t kArchiveIndexHeaderSize = 264;
constexpr int32_t kArchiveDataHeaderSize = 16;
constexpr int32_t kArchiveItemHeaderSize = 12;
constexpr uint16_t kArchiveNoPage = 0xFFFF;

// Bytes of one index page of a tree of the given order.
constexpr int32_t archivePageSize(int32_t order) { return (order - 1) * 8 + 4; }
// Where page n lies in the index file.
constexpr int64_t archivePageOffset(int32_t order, int32_t page) {
    return kArchiveIndexHeaderSize + int64_t(page) * archivePageSize(order);
}
// The tag as the index stores it: the first character in the low byte.
uint32_t archiveTag(const std::string& tag);

class ArchiveWriter {
public:
    // order: the B-tree order N; a page holds N - 1 keys.
    explicit ArchiveWriter(int32_t order = kArchiveDefaultOrder);

    // Sections are stored in the order they are first named. A section
    // without items has no tree. False for a tag that is not four ASCII
    // characters or a 33rd section.
    bool AddSection(const std::string& tag);
    // False also for an id already in the section.
    bool AddItem(const std::string& tag, uint16_t id, std::vector<uint8_t> payload);

    // Writes both files; false with a reason when they can't be written.
    bool Write(const std::string& baseName, std::string* error) const;
    // The two files' bytes; false with a reason when the archive can't be made.
    bool Encode(std::vector<uint8_t>* index, std::vector<uint8_t>* data, std::string* error) const;

    int32_t Order() const { return order; }

private:
    struct Section {
        std::string tag;
        std::map<uint16_t, std::vector<uint8_t>> items;
    };

    int32_t order;
    std::vector<Section> sections;
};

}  // namespace datamaker
