// The settings text file that stands in for the registry, read from any
// bytes and written back: the text written then reads back to the same
// keys and values, so a second write changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string written = platform::test::RegistryTextRewritten(text);
    if (platform::test::RegistryTextRewritten(written) != written) std::abort();
    return 0;
}
