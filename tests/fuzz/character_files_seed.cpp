// Writes seeds of character_files_fuzz into the folder it is given: the
// head, macro and group files of the small store the macro tests check byte
// for byte, in the target's input layout, all three present and each left
// out in turn.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/character_files.h"
#include "tests/game/core/macro_test_support.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::error_code ignored;
    std::filesystem::create_directories(argv[1], ignored);
    static HalvCharacter store;
    macrotest::makeGoldenStore(store);
    const std::vector<uint8_t> head = characterHeadBytes(store);
    const std::string macros = macroText(store), groups = macroGroupText(store);
    if (head.size() > 0xFF || macros.size() > 0xFFFF) return 1;
    for (const uint8_t present : {7, 6, 5, 3}) {
        std::vector<uint8_t> input = {present, uint8_t(head.size()), uint8_t(macros.size() & 0xFF),
                                      uint8_t(macros.size() >> 8)};
        input.insert(input.end(), head.begin(), head.end());
        input.insert(input.end(), macros.begin(), macros.end());
        input.insert(input.end(), groups.begin(), groups.end());
        std::ofstream out(std::string(argv[1]) + "/present-" + std::to_string(present),
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
        if (!out) return 1;
    }
    return 0;
}
