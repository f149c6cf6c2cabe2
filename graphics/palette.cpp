#include "graphics/palette.h"

#include <algorithm>

PaletteIndexState g_PaletteIndex{};

void resetPaletteIndex() { g_PaletteIndex = PaletteIndexState{}; }

namespace {

// Inserts entry numbers 0..last in ascending key order; a colour already in
// the index keeps its lowest entry number.
void rebuildIndex(int32_t last) {
    PaletteIndexState& p = g_PaletteIndex;
    p.count = 0;
    p.cacheValid = false;
    for (int32_t entry = 0; entry <= last; ++entry) {
        const uint32_t key = gwgxPaletteKey(gwgxPaletteColour(static_cast<uint32_t>(entry)));
        uint8_t* end = p.entries + p.count;
        uint8_t* at = std::lower_bound(p.entries, end, key,
                                       [](uint8_t e, uint32_t k) { return gwgxPaletteKey(gwgxPaletteColour(e)) < k; });
        if (at != end && gwgxPaletteKey(gwgxPaletteColour(*at)) == key) continue;
        std::move_backward(at, end, end + 1);
        *at = static_cast<uint8_t>(entry);
        ++p.count;
    }
}

}  // namespace

void gwgxRunToIndices(uint8_t* target, const uint8_t* source, int32_t count) {
    for (int32_t i = 0; i < count; ++i, source += 3)
        target[i] = gwgxNearestIndex(source[0] | (source[1] << 8) | (static_cast<uint32_t>(source[2]) << 16));
}

void gwgxPaletteEntryRGB(int32_t index, uint8_t* out) {
    if (!out) return;
    const uint8_t* e = g_PaletteColorTable[index & 0xFF];
    out[0] = e[2];
    out[1] = e[1];
    out[2] = e[0];
}

extern "C" {

void gwgxWritePalette(int32_t, int32_t first, int32_t last, const uint16_t* colours) {
    if (!colours) return;
    // The caller's colours start at entry first; entries outside the table are dropped.
    const int32_t from = std::max(first, 0);
    const int32_t to = std::min(last, 255);
    if (from > to) {
        g_PaletteIndex.count = 0;
        g_PaletteIndex.cacheValid = false;
        return;
    }
    graphicsKernel().setPalette(from, to + 1, colours + static_cast<int64_t>(from - first) * 3);
    // The index covers every entry up to the last one written.
    rebuildIndex(to);
}

void gwgxReadPalette() {}

int32_t gwgxQueryColors() { return 255; }

}  // extern "C"
