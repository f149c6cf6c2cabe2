#pragma once
// The main window's procedure: keyboard, mouse and wheel input into the
// graphics library's event queue, painting, activation, palettes, the music
// commands, the kernel's own messages and the shutdown handshake with the
// game thread.
#include "platform/platform.h"

constexpr platform::UINT WM_KERNELSETCURSOR = platform::WM_USER;
constexpr platform::UINT WM_KERNELMUSICPLAY = platform::WM_USER + 1;
constexpr platform::UINT WM_KERNELMUSICSTOP = platform::WM_USER + 2;
constexpr platform::UINT WM_KERNELMUSICCLOSE = platform::WM_USER + 3;
constexpr platform::UINT WM_KERNELSHUTDOWN = 5266;

platform::LRESULT ZYNWindowProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                platform::LPARAM lParam);
