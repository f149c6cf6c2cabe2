// The palette colour search and the Base64 decoder of the game's services.
#include "game/app/game_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/kernel_seam.h"

namespace {

void setEntry(int index, uint8_t blue, uint8_t green, uint8_t red) {
    g_PaletteColorTable[index][0] = blue;
    g_PaletteColorTable[index][1] = green;
    g_PaletteColorTable[index][2] = red;
}

TEST(NearestPaletteIndex, TakesTheLowestEntryOfTheSmallestThirdOfTheDistance) {
    for (int i = 0; i < 256; ++i) setEntry(i, 200, 200, 200);
    setEntry(10, 10, 20, 30);
    setEntry(40, 10, 20, 30);   // the same colour later: the first one wins
    setEntry(50, 12, 20, 30);   // 2 / 3 = 0: as near as the exact colour, but later
    setEntry(60, 100, 0, 0);
    EXPECT_EQ(nearestPaletteIndex(10, 20, 30), 10);
    EXPECT_EQ(nearestPaletteIndex(12, 20, 30), 10);
    EXPECT_EQ(nearestPaletteIndex(99, 1, 0), 60);
    EXPECT_EQ(nearestPaletteIndex(255, 255, 255), 0);
}

std::string decode(const char* text, size_t length) {
    char out[64];
    std::memset(out, 'Z', sizeof out);
    const size_t n = decodeBase64(out, text, length);
    EXPECT_EQ(out[n], 0);
    return std::string(out, n);
}

TEST(DecodeBase64, GroupsPaddingLineBreaksAndTheLengthCounter) {
    struct Case {
        const char* input;
        size_t length;
        std::string expected;
    } cases[] = {
        {"", 0, ""},
        {"TWFu", 4, "Man"},
        {"TWFuTWFu", 8, "ManMan"},
        {"TWFuTWFuTWFu", 8, "ManMan"},  // length 4n decodes n groups
        {"TWE=", 4, "Ma"},
        {"TQ==", 4, std::string("M")},
        {"TWFu\r\nTWFu", 8, "ManMan"},  // breaks after a group are skipped and not counted
        {"T", 1, std::string("L")},     // the missing second character ends it after one byte
        {"TW\0u", 4, std::string("M")},  // nothing is read past the terminator
        {"*WFu", 4, std::string("\x01\x61\x6e", 3)},  // a first character outside counts as 0
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.input, c.length), c.expected) << c.input;
}

}  // namespace
