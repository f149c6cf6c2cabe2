#pragma once
// The demo data set for a test case's working folder, copied from the set
// that CTest writes once a run (MORROWFEN_DEMO_SET names its folder) or,
// when a binary runs alone, from one written once a process into a scratch
// folder: drawing every picture of the set costs far more than most cases
// that need it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/temp_names.h"
#include "tools/data_maker/demo_data.h"

namespace demo_data_copy_detail {

// The written set (a scratch name, removed when the process that wrote it
// ends), or the run's shared one.
struct WrittenSet {
    std::filesystem::path folder;
    std::string error;

    WrittenSet() {
        std::error_code ignored;
        if (const char* shared = std::getenv("MORROWFEN_DEMO_SET");
            shared && *shared && std::filesystem::is_directory(shared, ignored)) {
            folder = shared;
            return;
        }
        folder = processTempPath("demo_data_set");
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder, ignored);
        if (!datamaker::writeDemoData(folder.string(), datamaker::kMiscFixedFolder, &error) && error.empty())
            error = "the demo data was not written";
    }
};

}  // namespace demo_data_copy_detail

// Copies the demo data set into the folder; false with *error when it could not be had.
inline bool copyDemoData(const std::filesystem::path& to, std::string* error) {
    static const demo_data_copy_detail::WrittenSet written;
    if (!written.error.empty()) {
        *error = written.error;
        return false;
    }
    std::error_code failure;
    std::filesystem::copy(written.folder, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          failure);
    if (failure) *error = "copying the demo data: " + failure.message();
    return !failure;
}
