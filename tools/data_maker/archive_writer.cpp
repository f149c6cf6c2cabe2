/*
 * Turns items held in memory into the bytes of a data file and of a B-tree index over it.
 * AddSection and AddItem collect payloads by tag and id. Encode lays the items out one after
 * another and hands each section's id and offset pairs to TreeBuilder, which appends pages to one
 * list shared by the sections. The section table comes after the trees are built, since it needs
 * their root page numbers. Write saves what Encode produced.
 */
#include "tools/data_maker/archive_writer.h"

#include <fstream>

#include "tools/data_maker/byte_writer.h"

namespace datamaker {

namespace {

// values[i] belongs to keys[i]. In an inner page children[i] leads to the ids below keys[i], and
// the last child to those above the last key.
struct Page {
    std::vector<uint16_t> keys;
    std::vector<uint32_t> values;
    std::vector<uint16_t> children;  // keys.size() + 1, or empty for a leaf
};

struct Entry {
    uint16_t id;
    uint32_t offset;
};

// Builds B-tree pages over sorted entries, keeping subtrees of one level the
// same size so that the tree stays balanced.
class TreeBuilder {
public:
    TreeBuilder(int32_t order, std::vector<Page>& pages) : maxKeys(order - 1), pages(pages) {}

    // The page number of the subtree's root; kArchiveNoPage for no entries.
    bool Build(const Entry* entries, int64_t count, uint16_t* root) {
        if (count == 0) {
            *root = kArchiveNoPage;
            return true;
        }
        // Page number 0xFFFF would read as kArchiveNoPage, so 65534 is the highest one handed out.
        if (pages.size() >= kArchiveNoPage) return false;
        const auto number = uint16_t(pages.size());
        pages.emplace_back();
        *root = number;
        if (count <= maxKeys) {
            for (int64_t i = 0; i < count; ++i) {
                pages[number].keys.push_back(entries[i].id);
                pages[number].values.push_back(entries[i].offset);
            }
            return true;
        }

        // The capacity of the children's level.
        int64_t childCapacity = maxKeys;
        while ((childCapacity + 1) * (maxKeys + 1) - 1 < count) childCapacity = (childCapacity + 1) * (maxKeys + 1) - 1;
        // Rounds (count + 1) / (childCapacity + 1) up, as each child but the last brings one
        // separator along. With order 3 and 10 entries childCapacity grows from 2 to 8, giving 19
        // / 9 = 2 children; one entry separates them and the other 9 split into 5 and 4.
        const int64_t children = (count + 1 + childCapacity) / (childCapacity + 1);
        const int64_t inChildren = count - (children - 1);

        std::vector<uint16_t> childPages;
        std::vector<Entry> separators;
        int64_t position = 0;
        for (int64_t c = 0; c < children; ++c) {
            const int64_t size = inChildren / children + (c < inChildren % children ? 1 : 0);
            uint16_t child = kArchiveNoPage;
            if (!Build(entries + position, size, &child)) return false;
            childPages.push_back(child);
            position += size;
            if (c + 1 < children) separators.push_back(entries[position++]);
        }
        // Taken only after the recursion: the nested Build calls append to pages, which may move
        // its elements and would leave an earlier reference dangling.
        Page& page = pages[number];
        for (const Entry& e : separators) {
            page.keys.push_back(e.id);
            page.values.push_back(e.offset);
        }
        page.children = childPages;
        return true;
    }

private:
    int64_t maxKeys;
    std::vector<Page>& pages;
};

bool writeFile(const std::string& name, const std::vector<uint8_t>& bytes, std::string* error) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) return true;
    if (error) *error = "can't write " + name;
    return false;
}

}  // namespace

// "ADVS" gives 0x53564441. The step through uint8_t keeps a negative char from setting the higher
// bytes.
uint32_t archiveTag(const std::string& tag) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && i < tag.size(); ++i) value |= uint32_t(uint8_t(tag[i])) << (8 * i);
    return value;
}

ArchiveWriter::ArchiveWriter(int32_t order) : order(order) {}

bool ArchiveWriter::AddSection(const std::string& tag) {
    if (tag.size() != 4) return false;
    for (char c : tag) {
        if (uint8_t(c) == 0 || uint8_t(c) >= 0x80) return false;
    }
    // A known tag succeeds before the limit is tested, so items can still be added to the existing
    // sections when all 32 are taken.
    for (const Section& s : sections) {
        if (s.tag == tag) return true;
    }
    if (int32_t(sections.size()) >= kArchiveSections) return false;
    sections.push_back(Section{tag, {}});
    return true;
}

// A repeated id keeps the first payload. The section is created on the way if it is new.
bool ArchiveWriter::AddItem(const std::string& tag, uint16_t id, std::vector<uint8_t> payload) {
    if (!AddSection(tag)) return false;
    for (Section& s : sections) {
        if (s.tag == tag) return s.items.emplace(id, std::move(payload)).second;
    }
    return false;
}

bool ArchiveWriter::Encode(std::vector<uint8_t>* indexBytes, std::vector<uint8_t>* dataBytes,
                           std::string* error) const {
    if (order < kArchiveMinOrder || order > kArchiveMaxOrder) {
        if (error) *error = "the index order must be from 2 to 1024";
        return false;
    }

    ByteWriter data;
    data.u32(65535);
    data.u32(65535);
    data.u32(0);
    data.u32(0);

    ByteWriter index;
    index.i16(int16_t(order));
    index.i16(2);
    index.i16(-1);
    index.u16(0);

    std::vector<Page> pages;
    std::vector<uint16_t> roots;
    for (const Section& section : sections) {
        std::vector<Entry> entries;
        // The map yields ids in ascending order, which Build needs for its separators to divide
        // the children correctly.
        for (const auto& [id, payload] : section.items) {
            // A lookup answers 65535 for an absent item, so no item may start there.
            if (data.size() == 65535) data.u8(0);
            // Keeps every item's start and end within 32 bits, so the casts below lose nothing.
            if (data.size() + kArchiveItemHeaderSize + payload.size() > 0xFFFFFFFFu) {
                if (error) *error = "the data file would pass 4 GiB";
                return false;
            }
            entries.push_back(Entry{id, uint32_t(data.size())});
            data.u32(id);
            data.u32(uint32_t(payload.size()));
            data.u32(archiveTag(section.tag));
            data.bytes(payload.data(), payload.size());
        }
        uint16_t root = kArchiveNoPage;
        if (!TreeBuilder(order, pages).Build(entries.data(), int64_t(entries.size()), &root)) {
            if (error) *error = "the index would need more than 65535 pages";
            return false;
        }
        roots.push_back(root);
    }

    // All 32 slots are written, 8 bytes each, which with the 8 bytes above makes
    // kArchiveIndexHeaderSize. An empty section has no root page either, but unlike an unused slot
    // it keeps its tag.
    for (int32_t s = 0; s < kArchiveSections; ++s) {
        const bool used = s < int32_t(sections.size());
        index.u16(used ? roots[s] : kArchiveNoPage);
        index.u16(0);
        index.u32(used ? archiveTag(sections[s].tag) : 0);
    }
    // Short pages are padded to archivePageSize(order), so that a page's place follows from its
    // number alone. The leading key count tells real keys from padding, as 0xFFFF is also a
    // possible id.
    for (const Page& page : pages) {
        index.i16(int16_t(page.keys.size()));
        for (int32_t i = 0; i < order - 1; ++i) index.u16(i < int32_t(page.keys.size()) ? page.keys[i] : 0xFFFF);
        for (int32_t i = 0; i < order; ++i) index.u16(i < int32_t(page.children.size()) ? page.children[i] : 0xFFFF);
        for (int32_t i = 0; i < order - 1; ++i) index.u32(i < int32_t(page.values.size()) ? page.values[i] : 0);
    }

    *indexBytes = std::move(index.data());
    *dataBytes = std::move(data.data());
    return true;
}

// Nothing is written if Encode fails; if only the index can't be written, the new data file stays
// behind.
bool ArchiveWriter::Write(const std::string& baseName, std::string* error) const {
    std::vector<uint8_t> index, data;
    return Encode(&index, &data, error) && writeFile(baseName + ".dat", data, error) &&
           writeFile(baseName + ".ndx", index, error);
}

}  // namespace datamaker
