/*
 * Turns payloads into the frames the client reads, and script text into bytes. The parsers build
 * their result aside and hand it over at the end, so a failure leaves the caller's bytes as they
 * were.
 */
#include "tools/test_server/frames.h"

namespace test_server {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Both directions work modulo 256. The byte FE at position 3 becomes 103 after the addition, 100
// after the exclusive or, and travels as 00; descrambleByte() undoes the steps in reverse order.
uint8_t scrambleByte(uint8_t plain, uint32_t position) { return uint8_t((plain + 5) ^ (position & 0xFF)); }

uint8_t descrambleByte(uint8_t received, uint32_t position) { return uint8_t((received ^ (position & 0xFF)) - 5); }

bool buildFrame(const std::vector<uint8_t>& payload, std::vector<uint8_t>* frame) {
    if (payload.size() > kMaxFramePayload) return false;
    frame->clear();
    frame->reserve(payload.size() + 2);
    // A payload of 300 bytes, 012C, starts with 2C 01. Positions count from the first payload
    // byte, not from the length bytes.
    frame->push_back(uint8_t(payload.size() & 0xFF));
    frame->push_back(uint8_t(payload.size() >> 8));
    for (size_t i = 0; i < payload.size(); ++i) frame->push_back(scrambleByte(payload[i], uint32_t(i)));
    return true;
}

bool parseHex(std::string_view text, std::vector<uint8_t>* bytes) {
    std::vector<uint8_t> out;
    // -1 means that no first digit is waiting. A blank or the end of the text while one waits is
    // an error, so "0 1" fails.
    int high = -1;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            if (high >= 0) return false;
            continue;
        }
        const int value = hexValue(c);
        if (value < 0) return false;
        if (high < 0) {
            high = value;
        } else {
            out.push_back(uint8_t(high << 4 | value));
            high = -1;
        }
    }
    if (high >= 0) return false;
    *bytes = std::move(out);
    return true;
}

bool parseEscapedText(std::string_view text, std::vector<uint8_t>* bytes) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(uint8_t(text[i]));
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case 'r':
                out.push_back('\r');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case '0':
                out.push_back(0);
                break;
            case '\\':
                out.push_back('\\');
                break;
            case 'x': {
                // Both digits must be there: "\x4" at the end of the text fails.
                if (i + 2 >= text.size()) return false;
                const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
                if (high < 0 || low < 0) return false;
                out.push_back(uint8_t(high << 4 | low));
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    *bytes = std::move(out);
    return true;
}

}  // namespace test_server
