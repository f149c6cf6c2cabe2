#pragma once
// What the game's tests share: a send table entry that records the texts
// sent, the text of a line of the text window, and finding a push button or
// a menu entry by its label.
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/comm_link.h"
#include "game/core/preferences.h"
#include "game/core/protocol/stream_reader.h"
#include "game/core/server_link.h"
#include "game/core/text_window.h"
#include "toolkit/composite.h"
#include "toolkit/gw_string.h"
#include "toolkit/label_buttons.h"
#include "toolkit/menus.h"
#include "toolkit/widget.h"

namespace gametest {

// Every text sent through a table whose sendString is recordString, one entry a send;
// recordByte adds a single byte as "#n".
inline std::vector<std::string> sent;
inline int32_t recordString(const char* text) {
    sent.emplace_back(text);
    return 1;
}
inline int32_t recordByte(uint8_t byte) {
    sent.push_back("#" + std::to_string(int(byte)));
    return 1;
}

// All pieces of a line, in order.
inline std::string lineText(const TextLine* line) {
    std::string text;
    for (const TextPiece* p = line; p; p = p->next)
        if (p->text.length) text.append(p->text.data, size_t(p->text.length));
    return text;
}

inline std::string text(const GwString& string) {
    return string.data ? std::string(string.data, size_t(string.length)) : "";
}

// The first push button with that label under the widget.
inline GwPushButton* findButton(GwWidget* root, const std::string& label) {
    if (auto* button = dynamic_cast<GwPushButton*>(root); button && text(button->label.text) == label) return button;
    GwPtrList* children = root->GetChildList();
    if (!children) return nullptr;
    GwPushButton* found = nullptr;
    ForEachChild(*children, [&](GwWidget* child) {
        if (!found) found = findButton(child, label);
    });
    return found;
}

// The entry of that label in a menu bar or pull-down menu, or null.
inline GwCascadeButton* menuEntry(GwWidget* menu, const std::string& label) {
    GwPtrList* entries = menu ? menu->GetChildList() : nullptr;
    if (!entries) return nullptr;
    GwCascadeButton* found = nullptr;
    ForEachChild(*entries, [&](GwWidget* child) {
        auto* entry = dynamic_cast<GwCascadeButton*>(child);
        if (!found && entry && text(entry->label) == label) found = entry;
    });
    return found;
}

}  // namespace gametest
