#pragma once
// Field decodings that several of the interpreter's sections share
// (interpreter*.cpp); no other file includes this header.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "game/core/protocol/command_fields.h"

namespace interpreter_detail {

// A hex byte (byte - base); anything outside the map addresses hex 0.
inline int32_t hexFromByte(uint8_t byte, int32_t base = 0x21) {
    const int32_t hex = int32_t(byte) - base;
    return hex >= 0 && hex < kMapHexes ? hex : 0;
}

inline int32_t smallNumber(uint8_t byte) { return int32_t(byte) - 0x20; }

// Decimal text as the C library's atoi reads it (leading blanks, a sign,
// digits), held to the 32-bit range instead of overflowing.
inline int32_t decimalInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

}  // namespace interpreter_detail
