#pragma once
// Other programs started from a command line, directly and never through a
// shell, so that nothing in the line is run as a second command.
#include <string>
#include <vector>

namespace platform {

// The words of a command line: blanks and tabs separate them, and double
// quotes group blanks into a word (the quotes themselves are dropped; "" is an
// empty word). No other character means anything.
std::vector<std::string> SplitCommandLine(const char* command);

// Starts the first word (looked up on the search path when it holds no '/')
// with all the words as its arguments and does not wait for it; a waiter
// thread reaps it when it ends. False when there is no word or the program
// can't be started.
bool StartProgram(const char* command);

}  // namespace platform
