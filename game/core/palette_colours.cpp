/*
 * Scans all 256 palette entries and keeps the first at the smallest distance; the division rounds
 * down, so a difference sum of 2 equals an exact match.
 */
#include "game/core/palette_colours.h"

#include <cstdlib>

#include "graphics/palette.h"

int32_t nearestPaletteIndex(uint8_t blue, uint8_t green, uint8_t red) {
    int32_t best = 1000;
    int32_t index = -1;
    for (int32_t i = 0; i < 256; ++i) {
        const uint8_t* e = g_PaletteColorTable[i];
        const int32_t distance = (std::abs(blue - e[0]) + std::abs(green - e[1]) + std::abs(red - e[2])) / 3;
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    return index;
}
