// Linked into every test binary: before any test runs, the settings store is
// pointed at a temporary file of this process, so that no test, run by ctest
// or by hand, reads or writes the user's real settings.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct TemporaryRegistry {
    std::string path;

    TemporaryRegistry() {
        const char* folder = std::getenv("TMPDIR");
        path = std::string(folder && *folder ? folder : "/tmp") + "/morrowfen-test-registry-" +
               std::to_string(getpid()) + ".txt";
        setenv("MORROWFEN_REGISTRY", path.c_str(), 1);
    }
    ~TemporaryRegistry() { std::remove(path.c_str()); }
};

TemporaryRegistry temporaryRegistry;

}  // namespace
