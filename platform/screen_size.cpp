// The screen the layer reports: the one the program was made for, unless
// MORROWFEN_SCREEN names another.
#include <cstdio>
#include <cstdlib>

#include "platform/internal.h"

namespace platform {
namespace {

// Larger sides would ask for back buffers of gigabytes.
constexpr int32_t kLargestSide = 16384;
constexpr int32_t kLargestDepth = 32;

std::atomic<int32_t> programWidth{800}, programHeight{600};

bool fits(int32_t width, int32_t height) {
    return width >= 1 && height >= 1 && width <= kLargestSide && height <= kLargestSide;
}

}  // namespace

void SetProgramScreen(int32_t width, int32_t height) {
    // A size out of range is dropped whole, so the last good one stays, 800x600 at first.
    if (!fits(width, height)) return;
    programWidth = width;
    programHeight = height;
}

ScreenSize programScreen() { return ScreenSize{programWidth, programHeight, 24}; }

bool parseScreenSetting(const char* text, ScreenSize* size) {
    if (!text || !size) return false;
    // The depth starts as the caller's, so 1024x768 alone keeps it.
    int width = 0, height = 0, depth = size->bitsPerPixel, used = 0;
    // %n adds nothing to sscanf's count, so 2 means both sides were read; used is then the
    // characters taken, 8 for 1024x768.
    if (std::sscanf(text, "%dx%d%n", &width, &height, &used) != 2) return false;
    if (text[used] == 'x') {
        const char* rest = text + used + 1;
        used = 0;
        if (std::sscanf(rest, "%d%n", &depth, &used) != 1) return false;
        text = rest;
    }
    // The text must end where the last number does: for 1024x768x24, text is now the 24 and used
    // is 2. *size is written only after this test, so a refused setting leaves the caller's values
    // alone.
    if (text[used] != '\0' || !fits(width, height) || depth < 1 || depth > kLargestDepth) return false;
    *size = ScreenSize{width, height, depth};
    return true;
}

bool screenFromEnvironment(ScreenSize* size) {
    const char* text = std::getenv("MORROWFEN_SCREEN");
    if (!text || !*text) return false;
    if (parseScreenSetting(text, size)) return true;
    std::fprintf(stderr, "MORROWFEN_SCREEN must look like 1024x768 or 1024x768x24; \"%s\" is ignored\n", text);
    return false;
}

}  // namespace platform
