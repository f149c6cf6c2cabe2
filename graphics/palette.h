#pragma once
// The palette side of 8-bit colour: the display palette as the kernel keeps it
// and a sorted index of it that turns 0x00RRGGBB colours into palette indices.
#include <cstdint>

#include "graphics/kernel_seam.h"

// Palette entry numbers sorted by the key blue << 16 | green << 8 | red of
// their colour, without duplicate colours, and the last lookup.
struct PaletteIndexState {
    uint8_t entries[256];
    int32_t count;
    bool cacheValid;
    uint32_t cachedKey;
    uint8_t cachedIndex;
};

extern PaletteIndexState g_PaletteIndex;

void resetPaletteIndex();

extern "C" {

// Sets palette entries first to last (clamped to 0..255) from red, green,
// blue triples of 16-bit values and rebuilds the index.
void gwgxWritePalette(int32_t unused, int32_t first, int32_t last, const uint16_t* colours);
// Kept for callers of the exported family; it does nothing.
void gwgxReadPalette();
int32_t gwgxQueryColors();

}  // extern "C"

inline uint32_t gwgxPaletteKey(uint32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// The palette colour of an entry as 0x00RRGGBB.
inline uint32_t gwgxPaletteColour(uint32_t index) {
    const uint8_t* e = g_PaletteColorTable[index & 0xFF];
    return e[0] | (e[1] << 8) | (static_cast<uint32_t>(e[2]) << 16);
}

// The palette index whose colour is exactly the colour, 0 when there is none
// (or the palette is empty).
inline uint8_t gwgxNearestIndex(uint32_t colour) {
    PaletteIndexState& p = g_PaletteIndex;
    const uint32_t key = gwgxPaletteKey(colour);
    if (p.cacheValid && key == p.cachedKey) return p.cachedIndex;
    int32_t low = 0, high = p.count - 1;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const uint8_t entry = p.entries[middle];
        const uint32_t entryKey = gwgxPaletteKey(gwgxPaletteColour(entry));
        if (entryKey == key) {
            p.cacheValid = true;
            p.cachedKey = key;
            p.cachedIndex = entry;
            return entry;
        }
        if (entryKey < key)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}

inline void gwgxStoreNearestIndex(uint32_t colour, uint8_t* out) { *out = gwgxNearestIndex(colour); }

// Converts count blue, green, red pixels to palette indices.
void gwgxRunToIndices(uint8_t* target, const uint8_t* source, int32_t count);

// Red, green and blue of a palette entry.
void gwgxPaletteEntryRGB(int32_t index, uint8_t* out);
