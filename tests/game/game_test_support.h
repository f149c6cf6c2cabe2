#pragma once
// What the game's tests share: a send table entry that records the texts
// sent, and the text of a line of the text window.
#include <cstdint>
#include <string>
#include <vector>

#include "game/app/text_window.h"

namespace gametest {

// Every text sent through a table whose sendString is recordString, one entry a send.
inline std::vector<std::string> sent;
inline int32_t recordString(const char* text) {
    sent.emplace_back(text);
    return 1;
}

// All pieces of a line, in order.
inline std::string lineText(const TextLine* line) {
    std::string text;
    for (const TextPiece* p = line; p; p = p->next)
        if (p->text.length) text.append(p->text.data, size_t(p->text.length));
    return text;
}

}  // namespace gametest
