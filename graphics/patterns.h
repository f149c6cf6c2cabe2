#pragma once
// The current port's pattern choices and its pattern table: the shared
// built-in table or a private table of its own, with slots 8 to 31 open to
// patterns of the caller's.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

// Pattern indices outside 0..31 are ignored.
void gwgxPenPattern(int32_t n);
void gwgxBackPattern(int32_t n);
void gwgxAlignPattern(int32_t n, int32_t x, int32_t y);
// Slots 8 to 31 only. A 1-bit image is stored as an 8x8 pattern of one byte a
// row, repeating the image as often as it fits; other images are refused.
// Null puts the built-in pattern back.
void gwgxDefinePattern(int32_t n, const ImageBlock* image);
// Gives the current port a private table (slots 9 to 31 copied from the
// table, the rest built-in), or with null takes it back to the shared table;
// a private table it had before is freed with the patterns defined in it.
void gwgxPortPattern(const PatternTable* table);

}  // extern "C"

// The pattern the fillers read for an index of the port's table: the
// table's entry, or the built-in pattern where the table or entry is missing;
// null for an index outside 0..31.
const Pattern* gwgxPortPatternAt(const GrafPort* port, int32_t index);

// Frees the patterns defined into a table since start-up and puts the
// built-ins back.
void gwgxFreeDefinedPatterns(PatternTable* table);
