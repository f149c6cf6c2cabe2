/*
 * Reads and sets index bytes the buffer must already hold, unchecked, while the put helpers grow
 * it; 32-bit writes go through the 16-bit ones, low half first.
 */
#pragma once
// Reading, patching and appending little-endian numbers in byte fixtures.
#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline uint16_t u16At(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

inline uint32_t u32At(const Bytes& b, size_t at) {
    // The top byte is widened before its shift: as a promoted int, 0x80 << 24 would not fit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

inline void setU16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

inline void setU32(Bytes& b, size_t at, uint32_t v) {
    setU16(b, at, uint16_t(v));
    setU16(b, at + 2, uint16_t(v >> 16));
}

// Bits above the low 16 are dropped: 0x12345 appends 0x45, 0x23.
inline void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A four-character chunk name.
inline void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
