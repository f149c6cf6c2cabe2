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
    const fs::path writing = folder.string() + ".writing";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::remove_all(writing, ignored);
    fs::create_directories(writing, ignored);
    std::string error;
    if (!datamaker::writeDemoData(writing.string(), datamaker::kMiscFixedFolder, &error)) {
        std::fprintf(stderr, "the demo data was not written: %s\n", error.c_str());
        return 1;
    }
    // Whole or not at all: a test finds the folder only once every file is in it.
    std::error_code failure;
    fs::rename(writing, folder, failure);
    if (failure) {
        std::fprintf(stderr, "the demo data was not moved into place: %s\n", failure.message().c_str());
        return 1;
    }
    return 0;
}
