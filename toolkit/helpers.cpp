/*
 * Finds the closest palette entry by comparing all 256, and supplies overflow-aware integer ratios
 * and a capped memory figure.
 */
#include "toolkit/helpers.h"

#include <cstdlib>

#include "frontend/frame_buffer.h"
#include "platform/platform.h"

int32_t NearestColor(uint32_t colour) {
    const int32_t red = (colour >> 16) & 0xFF;
    const int32_t green = (colour >> 8) & 0xFF;
    const int32_t blue = colour & 0xFF;
    int32_t best = 0;
    int32_t bestDistance = INT32_MAX;
    for (int32_t i = 0; i < 256; ++i) {
        const uint8_t* entry = g_PaletteColorTable[i];  // blue, green, red
        // The division drops remainders, so channel sums of 3 and 5 both give distance 1 and the
        // lower index wins.
        const int32_t distance =
            (std::abs(entry[2] - red) + std::abs(entry[1] - green) + std::abs(entry[0] - blue)) / 3;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// The products are taken in 64 bits so that large values cannot overflow.
int32_t Percent(int32_t a, int32_t b) { return b ? int32_t(int64_t(a) * 100 / b) : 0; }

int32_t MulDiv(int32_t a, int32_t b, int32_t c) { return c ? int32_t(int64_t(a) * b / c) : 0; }

uint32_t FreeMemory() {
    const uint64_t bytes = platform::AvailablePhysicalMemory();
    // A plain cast would keep just the low 32 bits and turn 8 GiB into 0.
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(bytes);
}
