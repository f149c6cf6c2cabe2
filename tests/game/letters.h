#pragma once
// Server letters for tests of the wired game, built up piece by piece the
// way the command language has them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/items/drag_item.h"

namespace gametest {

// The pieces every letter is made of; Self is the builder that adds letters
// of its own, so that they chain with these.
template <typename Self>
struct LetterBytes {
    std::vector<uint8_t> bytes;
    Self& text(std::string_view t) {
        bytes.insert(bytes.end(), t.begin(), t.end());
        return self();
    }
    // A text and its closing 0.
    Self& field(std::string_view t) {
        text(t);
        bytes.push_back(0);
        return self();
    }
    Self& b(std::initializer_list<int> values) {
        for (int v : values) bytes.push_back(uint8_t(v));
        return self();
    }
    Self& word(uint16_t v) { return b({v >> 8, v & 0xFF}); }
    Self& lowFirst(uint32_t v) { return b({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); }
    Self& highFirst(uint32_t v) { return b({int(v >> 24), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)}); }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

struct Letters : LetterBytes<Letters> {
    // A character field letter ("F" and its code) with a decimal value.
    Letters& number(const char* code, long long value) { return text("F").text(code).field(std::to_string(value)); }
    // A round's frame opens ('R' and the round) and closes ('r'): the map
    // and the creature panel show what came in between.
    Letters& round(uint32_t n) { return text("R").lowFirst(n); }
    Letters& roundEnd() { return text("r"); }
    // An advanced packet: 'n', its type byte, its body.
    Letters& packet(uint8_t type) { return b({'n', type}); }
    // 'C': a creature in panel row `row`, on the map's cell `hex`, of that
    // kind (10 a merchant) and flags word, with that name, no flag marker and
    // 80% health, of that status (4: attackable) and carrying the three items
    // in the order the letter has them (the panel shows the first in the
    // middle cell); 52 bytes after the letter.
    Letters& creature(int row, int hex, uint8_t kind, const std::string& name, uint16_t flags = 0, char sex = 'M',
                      uint8_t status = 0, std::initializer_list<uint16_t> carried = {}) {
        b({'C', 0x21 + row, 0x21 + hex}).word(1).b({status == 0 ? 0x20 : 64 + status, 0x20, 0x20 + 80});
        for (size_t i = 0; i < 3; ++i) word(i < carried.size() ? carried.begin()[i] : kNoItem);
        b({kind, sex, flags >> 8, flags & 0xFF});
        for (size_t i = 0; i < 34; ++i) b({i < name.size() ? uint8_t(name[i]) : 0});
        return b({0});
    }
};

}  // namespace gametest
