/*
 * Turns Base64 text into bytes, one group of four characters at a time, and zero-terminates the
 * result. A group that yields fewer than three bytes ends the text, which is how '=' padding stops
 * the loop without being treated specially.
 */
#include "game/core/base64.h"

#include <cstdint>

namespace {

// The value of a Base64 character, -1 outside the alphabet.
int32_t base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

size_t decodeBase64(char* output, const char* input, size_t length) {
    size_t written = 0;
    output[0] = 0;
    if (length == 0 || input[0] == 0) return 0;
    size_t position = 0;
    size_t counter = length;
    for (;;) {
        int32_t v[4];
        bool inside[4];
        for (int i = 0; i < 4; ++i) {
            // Nothing after the terminator is read: it stands for the rest of the group.
            const int32_t value = input[position] != 0 ? base64Value(input[position]) : -1;
            if (input[position] != 0) ++position;
            inside[i] = value >= 0;
            v[i] = inside[i] ? value : 0;
        }
        const char bytes[3] = {char(v[0] << 2 | v[1] >> 4), char((v[1] & 15) << 4 | v[2] >> 2),
                               char((v[2] & 3) << 6 | v[3])};
        // '=' is outside the alphabet, so "QQ==" keeps one byte, 16 << 2 | 16 >> 4 = 65 ('A'), and
        // "QUI=" keeps two, "AB".
        const size_t keep = !inside[1] || !inside[2] ? 1 : !inside[3] ? 2 : 3;
        for (size_t i = 0; i < keep; ++i) output[written++] = bytes[i];
        if (keep < 3) break;
        while (input[position] == '\r' || input[position] == '\n') ++position;
        if (counter <= 4) break;
        counter -= 4;
    }
    output[written] = 0;
    return written;
}
