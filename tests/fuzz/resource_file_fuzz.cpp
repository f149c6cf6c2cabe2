// Feeds arbitrary index and data files to the resource archive reader and
// looks up every section with ids that the index itself names.
//
// Input: a 16-bit little-endian length n, then n bytes of the index file,
// then the data file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/memory_files.h"
#include "toolkit/resource_file.h"

namespace {

constexpr char kBase[] = "resource_fuzz_input";

uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t indexSize = std::min<size_t>(u16At(data), size - 2);
    const uint8_t* index = data + 2;
    // Read from memory: no file is written per input.
    platform::test::SetMemoryFile("resource_fuzz_input.ndx", index, indexSize);
    platform::test::SetMemoryFile("resource_fuzz_input.dat", index + indexSize, size - 2 - indexSize);

    // Ids the index holds near its start, and a few that every tree meets.
    std::vector<uint16_t> ids = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    for (size_t at = 266; at + 2 <= indexSize && ids.size() < 40; at += 2) ids.push_back(u16At(index + at));

    GwResourceFile archive(kBase);
    for (size_t at = 12; at + 4 <= indexSize && at < 264; at += 8) {
        const char tag[5] = {char(index[at]), char(index[at + 1]), char(index[at + 2]), char(index[at + 3]), 0};
        archive.FindSection(tag);
    }
    for (int32_t section = -1; section <= 32; ++section) {
        for (uint16_t id : ids) {
            const uint32_t length = archive.ItemSize(id, section);
            const uint32_t offset = archive.ItemDataOffset(id, section);
            if (length && int64_t(offset) + length > archive.DataSize()) std::abort();
            // Exactly the payload's size, so that a write past it is caught.
            std::vector<uint8_t> buffer(length);
            if (archive.ReadItem(id, buffer.data(), length, section) != length) std::abort();
            if (length && archive.ReadItem(id, buffer.data(), length - 1, section) != 0) std::abort();
        }
    }
    return 0;
}
