#pragma once
// Process-wide words of the kernel that other parts of the program read or
// write. The ones both threads touch are atomics.
#include <atomic>
#include <cstdint>

#include "platform/platform.h"

// What the kernel knows of the running application: its stop flag, which the
// UI thread sets to ask the game to end. Constructing one publishes it in
// g_Application; destroying it withdraws it.
struct KernelApplication {
    KernelApplication();
    virtual ~KernelApplication();
    KernelApplication(const KernelApplication&) = delete;
    KernelApplication& operator=(const KernelApplication&) = delete;

    std::atomic<uint32_t> stopFlag{0};
};

extern std::atomic<KernelApplication*> g_Application;

// Sets the running application's stop flag from any thread; false when no
// application exists. Safe against the application being deleted meanwhile.
bool ZYNRequestApplicationStop();

extern platform::HWND g_MainWindow;
extern platform::HWND g_HostWindow;
extern platform::HDC g_WindowDC;
extern platform::HDC g_MemoryDC;
extern platform::HDC g_ScratchDC;
extern platform::HPALETTE g_Palette;
extern platform::HBITMAP g_DIBSection;
extern uint8_t* g_DIBBits;
extern platform::HBRUSH g_BlackBrush;
extern int32_t g_ScreenWidth;
extern int32_t g_ScreenHeight;
// Set by the game thread, applied by the UI thread (WM_KERNELSETCURSOR).
extern std::atomic<platform::HCURSOR> g_CurrentCursor;
extern platform::HINSTANCE g_Instance;
extern std::atomic<platform::HANDLE> g_GameThread;
extern int32_t g_DllRunMode;
extern char g_StoredCommandLine[260];
extern std::atomic<int32_t> g_KernelState;
extern int32_t g_QuitCode;
extern std::atomic<int32_t> g_ShutdownRequested;
extern int32_t g_DirectDrawWanted;
extern int32_t g_DirectDrawAvailable;
extern int32_t g_DirectDrawActive;
extern char g_HelpFile[260];
extern int32_t g_AppActive;
extern int32_t g_NoStaticPalette;
// The music: the MCI device of the open piece (0 when none) and whether it
// starts again when it ends.
extern std::atomic<uint32_t> g_MusicDevice;
extern std::atomic<int32_t> g_MusicLoop;
// How long closing or destroying the window waits for the game thread to end.
extern platform::DWORD g_CloseWaitMs;

// Puts every kernel word back to its start value (tests run the kernel more
// than once in one process).
void resetKernelGlobals();
