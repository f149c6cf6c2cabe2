#pragma once
// The buttons a message box shows for its flags, and which keys answer them;
// the back ends draw them, tests read them.
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct MessageBoxButton {
    int32_t answer = IDOK;
    const char* label = "OK";
    bool onEnter = false;   // the default button
    bool onEscape = false;  // the cancel button, which answers as closing the box does
};

// In the order shown, left to right.
std::vector<MessageBoxButton> messageBoxButtons(UINT flags);

}  // namespace platform
