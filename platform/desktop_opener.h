#pragma once
// The desktop's opener ("xdg-open"), which hands an address to the user's
// web browser.
#include <string>

namespace platform {

// Starts the opener with the address as its one argument, directly and not
// through a shell, and does not wait for it. False when it can't be started.
bool RunDesktopOpener(const char* address);

namespace test {

// Runs this program instead of the desktop's opener (empty: the real one).
void SetDesktopOpener(const std::string& program);

}  // namespace test

}  // namespace platform
