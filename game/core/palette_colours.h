#pragma once
// Text colours given as colours: the palette entry that shows them.
#include <cstdint>

// The lowest palette entry nearest to the colour: the distance is the sum of
// the three differences divided by 3 (integer division).
int32_t nearestPaletteIndex(uint8_t blue, uint8_t green, uint8_t red);
