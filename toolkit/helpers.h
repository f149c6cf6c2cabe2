#pragma once
// Small free helpers of the toolkit: palette lookup and integer arithmetic.
#include <cstdint>

// The index of the palette entry nearest to 0x00RRGGBB, by
// (|dr| + |dg| + |db|) / 3; the lowest index wins among equals.
int32_t NearestColor(uint32_t colour);
// a x 100 / b; 0 when b is 0.
int32_t Percent(int32_t a, int32_t b);
// a x b / c, truncated toward zero; 0 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
// Available physical memory in bytes, at most 0xFFFFFFFF.
uint32_t FreeMemory();
