#pragma once
// The desktop's opener ("xdg-open"), which hands an address to the user's
// web browser and a file to the program the desktop shows it with.
#include <string>
#include <vector>

namespace platform {

// Starts the opener with the address as its one argument, directly and not
// through a shell, and does not wait for it. False when it can't be started.
bool RunDesktopOpener(const char* address);

namespace test {

// Runs this program instead of the desktop's opener (empty: the real one).
void SetDesktopOpener(const std::string& program);
// While on, what would go to the opener is kept here instead and nothing
// is started; each counts as started. Reset turns it off.
void KeepDesktopOpenings(bool keep);
// What was kept since the last call, oldest first.
std::vector<std::string> TakeDesktopOpenings();

}  // namespace test

}  // namespace platform
