// Writes the demo data set once for a whole test run (a CTest fixture): the
// test binaries copy it from there instead of each drawing it again.
//   morrowfen_demo_set <folder>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/data_maker/demo_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: morrowfen_demo_set <folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = argv[1];
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    // CTest runs none of the tests that need the set when this fails.
    std::string error;
    if (!datamaker::writeDemoData(folder.string(), datamaker::kMiscFixedFolder, &error)) {
        std::fprintf(stderr, "the demo data was not written: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
