#pragma once
// The patterns, dashes, font and cursors built into the library.
#include <cstddef>
#include <cstdint>

#include "graphics/graphics_types.h"

constexpr int kBuiltinFirstChar = 31;
constexpr int kBuiltinLastChar = 127;
constexpr int kBuiltinGlyphCount = kBuiltinLastChar - kBuiltinFirstChar + 1;
constexpr int kBuiltinGlyphRows = 8;

// The built-in 5x8 font as one "FNT1" block.
struct BuiltinFontBlock {
    FontHeader header;
    FontCharEntry chars[kBuiltinGlyphCount];
    uint32_t glyphOffsets[kBuiltinGlyphCount];
    uint8_t glyphBits[kBuiltinGlyphCount * kBuiltinGlyphRows];
};
static_assert(sizeof(BuiltinFontBlock) == 1588);
static_assert(offsetof(BuiltinFontBlock, chars) == 36);
static_assert(offsetof(BuiltinFontBlock, glyphOffsets) == 424);
static_assert(offsetof(BuiltinFontBlock, glyphBits) == 812);

// Built-in pattern 0 to 31. Patterns 0 and 1 are all clear and all set, 3 the checkerboard.
Pattern* builtinPattern(int index);

// A fresh copy of the built-in dash table; the segment lengths are shared.
DashTable builtinDashTable();

// Writes the built-in font into block.
void assembleBuiltinFont(BuiltinFontBlock* block);

// Built-in cursor 0 to 7: arrow, pencil, cross hair, rectangle frame, pointing
// hand, open hand, question mark, hourglass.
BuiltinCursor* builtinCursor(int slot);
