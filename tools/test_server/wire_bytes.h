#pragma once
// How the demo server writes numbers and texts into its commands, and reads
// the client's lines.
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/test_server/frames.h"

namespace test_server {

inline void putWord(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}
inline void putHighFirst(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}
inline void putLowFirst(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}
// The text and its ending 0; a 0 inside would end it early, so none is written.
inline void putText(std::vector<uint8_t>& out, std::string_view text) {
    for (const char c : text)
        if (c != 0) out.push_back(uint8_t(c));
    out.push_back(0);
}

// The most a text line writes: 'D', the text and its 0 fill one frame.
constexpr size_t kMostTextLine = kMaxFramePayload - 2;

// A line for the text window among a frame's commands. A text that quotes
// the client may be any length; past kMostTextLine it is cut, since a frame
// too long to build would never be sent.
inline void putTextLine(std::vector<uint8_t>& out, std::string_view text) {
    out.push_back('D');
    size_t written = 0;
    for (const char c : text) {
        if (written == kMostTextLine) break;
        if (c == 0) continue;
        out.push_back(uint8_t(c));
        ++written;
    }
    out.push_back(0);
}

// A whole decimal number, nothing else; false when it is not one or is
// beyond the range.
inline bool parseNumber(std::string_view text, int64_t* value, int64_t lowest, int64_t highest) {
    int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
    if (number < lowest || number > highest) return false;
    *value = number;
    return true;
}

// The words of a line, split at single blanks.
inline std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    for (;;) {
        const size_t blank = line.find(' ');
        words.push_back(line.substr(0, blank));
        if (blank == std::string_view::npos) return words;
        line.remove_prefix(blank + 1);
    }
}

}  // namespace test_server
