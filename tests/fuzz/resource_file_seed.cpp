// Writes a seed for resource_file_fuzz into the folder it is given: an
// archive with a three-level tree, an empty item and a section without a
// tree, in the fuzz input's layout.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/data_maker/archive_writer.h"

// Builds the archive as a temporary .ndx and .dat pair, reads both back whole, and joins them
// behind a two-byte length into one file named "archive", then deletes the pair. The exit code is
// 2 for a wrong argument count and 1 when the archive cannot be written or its index is too long.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::error_code ignored;
    std::filesystem::create_directories(argv[1], ignored);
    const std::string seed = std::string(argv[1]) + "/archive";
    datamaker::ArchiveWriter writer(4);
    // Lengths cycle through 0 to 4: id 7 holds two bytes of value 7, while ids 5, 10 and so on are
    // empty.
    for (uint16_t id = 1; id <= 30; ++id) writer.AddItem("TOOL", id, std::vector<uint8_t>(id % 5, uint8_t(id)));
    writer.AddItem("TOOL", 0xFFF0, {1, 2, 3});
    writer.AddItem("SNDS", 7, {});
    writer.AddSection("EMPT");
    writer.AddItem("CRDT", 1000, {'c', 'r'});
    const std::string base = seed + ".tmp";
    std::string error;
    if (!writer.Write(base, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto read = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::vector<char>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    const std::vector<char> index = read(base + ".ndx");
    const std::vector<char> data = read(base + ".dat");
    // The length prefix has 16 bits; a longer index would wrap and move the split between index
    // and data.
    if (index.size() > 0xFFFF) return 1;
    std::ofstream out(seed, std::ios::binary | std::ios::trunc);
    // Low byte first, as the fuzz target reads it: a size of 0x0123 is written as 0x23, 0x01.
    out.put(char(index.size() & 0xFF)).put(char(index.size() >> 8));
    out.write(index.data(), std::streamsize(index.size()));
    out.write(data.data(), std::streamsize(data.size()));
    std::remove((base + ".ndx").c_str());
    std::remove((base + ".dat").c_str());
    return out ? 0 : 1;
}
