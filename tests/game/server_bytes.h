#pragma once
// The server's command bytes as the tests build them: texts with and
// without their 0, 16-bit values high byte first, 32-bit values either way,
// and cells as the server numbers them.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace serverbytes {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all = all + p;
    return all;
}
// Bytes of a text without its terminator.
inline Bytes raw(std::string_view text) { return Bytes(text.begin(), text.end()); }
// A text and its 0.
inline Bytes text(std::string_view s) { return raw(s) + Bytes{0}; }
inline Bytes u16(uint16_t v) { return {uint8_t(v >> 8), uint8_t(v)}; }
inline Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
inline Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
inline Bytes repeat(size_t count, uint8_t byte) { return Bytes(count, byte); }
inline Bytes counting(size_t count, uint8_t from = 0) {
    Bytes bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(uint8_t(from + i));
    return bytes;
}
// A payload as one frame on the wire: its length low byte first, then each
// byte p scrambled as ((byte + 5) mod 256) XOR (p mod 256).
inline Bytes frame(const Bytes& plain) {
    Bytes wire{uint8_t(plain.size()), uint8_t(plain.size() >> 8)};
    for (size_t p = 0; p < plain.size(); ++p) wire.push_back(uint8_t(uint8_t(plain[p] + 5) ^ uint8_t(p)));
    return wire;
}
// Cell and row bytes as the server sends them.
inline uint8_t hexByte(int hex) { return uint8_t(hex + 0x21); }
// An advanced packet: the letter, its type and its body.
inline Bytes advanced(uint8_t type, const Bytes& body = {}) { return cat({raw("n"), Bytes{type}, body}); }

}  // namespace serverbytes
