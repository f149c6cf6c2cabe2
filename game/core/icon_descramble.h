#pragma once
// The keystream that hides the pictures of some 24-bit picture sets in the
// archives. Each byte of an item is XORed with a byte of a stream that only
// the item's length and key (its icon number) decide, so one pass hides a
// picture and a second pass gives it back.
#include <cstdint>

// XORs the length bytes with the stream of that length and key.
void descrambleIconItem(uint8_t* bytes, uint32_t length, uint32_t key);

// What the processor's truncating conversion gives: the value truncated
// toward zero, and 0x80000000 for anything outside the signed 32-bit range
// (NaN included), where a plain cast is undefined.
int32_t truncateToInt32(double value);
