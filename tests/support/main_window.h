#pragma once
// A bare 800 x 600 main window of the kernel's class, for tests of the
// services that act on it; g_MainWindow is set to it.
#include "frontend/kernel_globals.h"
#include "platform/platform.h"

inline platform::HWND createTestMainWindow(platform::WNDPROC procedure) {
    platform::WNDCLASS windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = "VizeDadu";
    if (!platform::RegisterClass(&windowClass)) return nullptr;
    g_MainWindow = platform::CreateWindowEx(0, "VizeDadu", "Loading...", 0, 0, 0, 800, 600, nullptr, nullptr,
                                            nullptr, nullptr);
    return g_MainWindow;
}
