#pragma once
// Small services the toolkit and the programs call instead of the system.
#include <cstdint>

extern "C" {

// Sets the title of the main window and, when there is one, of the host window.
void ZYNSetWindowTitle(const char* text);

}  // extern "C"
