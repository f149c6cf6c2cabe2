#pragma once
// The process entry, the main window and the game thread.
#include <cstdint>
#include <string>

#include "platform/platform.h"

// The application entry each program provides; called once on the game thread.
int32_t AppMain(int32_t argc, char** argv);
// The program's own start-up before the kernel's, on the process's first
// thread once the platform layer is up; each program provides it.
void AppStaticStartUp();

int32_t WinMain(platform::HINSTANCE instance, platform::HINSTANCE previous, const char* commandLine, int32_t show);
int32_t ZYNCreateMainWindow(platform::HINSTANCE instance, platform::HINSTANCE previous, const char* commandLine);
unsigned ZYNGameThread(void* unused);
[[noreturn]] void ZYNProcessExit();

// The argument vector handed to AppMain: five buffers of 260 bytes, the vector
// always ended by a null pointer.
struct GameArguments {
    static constexpr int kMaxArguments = 5;
    static constexpr int kArgumentSize = 260;
    int32_t count = 0;
    char* vector[kMaxArguments + 1] = {};
    char buffers[kMaxArguments][kArgumentSize] = {};
};

void ZYNSplitCommandLine(const char* commandLine, GameArguments& arguments);

// A Windows-style command line from argv: the program path quoted when it
// holds a blank, the other arguments as given, separated by blanks.
std::string ZYNBuildCommandLine(int argc, char** argv);
