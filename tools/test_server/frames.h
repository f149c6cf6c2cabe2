#pragma once
// The game server's side of the stream: frames of two length bytes, low
// first, then the payload scrambled by position, and the small text forms
// the test scripts write bytes in.
#include <cstdint>
#include <string_view>
#include <vector>

namespace test_server {

// The byte a plain payload byte travels as at payload position p.
uint8_t scrambleByte(uint8_t plain, uint32_t position);
// The client's inverse: the plain byte of a received one.
uint8_t descrambleByte(uint8_t received, uint32_t position);

constexpr size_t kMaxFramePayload = 0xFFFF;
// A whole frame for the payload; false when the payload is too long for the
// two length bytes.
bool buildFrame(const std::vector<uint8_t>& payload, std::vector<uint8_t>* frame);

// "01 02 ff" or "0102ff" (blanks between bytes are optional); false on
// anything else, such as an odd digit count.
bool parseHex(std::string_view text, std::vector<uint8_t>* bytes);
// Text with the escapes \r \n \t \0 \\ and \xNN; false on an unknown escape.
bool parseEscapedText(std::string_view text, std::vector<uint8_t>* bytes);

}  // namespace test_server
