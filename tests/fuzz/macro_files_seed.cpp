// Writes the seeds of macro_files_fuzz into the folder it is given: the
// head, macro and group files of the small store the macro tests check byte
// for byte.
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
    const std::string files[] = {std::string(head.begin(), head.end()), macroText(store), macroGroupText(store)};
    const char* names[] = {"/head", "/macros", "/groups"};
    for (int i = 0; i < 3; ++i) {
        std::ofstream out(std::string(argv[1]) + names[i], std::ios::binary | std::ios::trunc);
        out << files[i];
        if (!out) return 1;
    }
    return 0;
}
