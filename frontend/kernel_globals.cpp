/*
 * Holds the process-wide state of the kernel and the way another thread asks the application to
 * stop. A KernelApplication publishes itself in g_Application while it lives, and a stop request
 * looks it up there under applicationMutex. resetKernelGlobals puts the shared words back and then
 * has the frame buffer, input and music modules reset their own state.
 */
#include "frontend/kernel_globals.h"

#include <cstring>
#include <mutex>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_input.h"
#include "frontend/music_messages.h"
#include "platform/wake_signal.h"

std::atomic<KernelApplication*> g_Application{nullptr};

namespace {
// Keeps the UI thread from setting the flag of an application being deleted.
std::mutex applicationMutex;
}  // namespace

KernelApplication::KernelApplication() {
    std::lock_guard lock(applicationMutex);
    // The newest application wins: constructing a second one replaces the pointer to the first.
    g_Application = this;
}

KernelApplication::~KernelApplication() {
    std::lock_guard lock(applicationMutex);
    // With A built first and B second, g_Application holds B, so destroying A must leave it alone;
    // otherwise stop requests would miss B.
    if (g_Application == this) g_Application = nullptr;
}

bool ZYNRequestApplicationStop() {
    std::lock_guard lock(applicationMutex);
    // The lock is held until the return, so the destructor can't finish between this read and the
    // setting of stopFlag.
    KernelApplication* application = g_Application;
    if (!application) return false;
    application->stopFlag = 1;
    // A sleeping loop reads the flag only at the end of a pass.
    platform::IdleWake().Raise();
    // A box would hold the game thread short of its tear-down.
    platform::CloseMessageBoxes();
    return true;
}

platform::HWND g_MainWindow = nullptr;
platform::HWND g_HostWindow = nullptr;
platform::HDC g_WindowDC = nullptr;
platform::HDC g_MemoryDC = nullptr;
platform::HDC g_ScratchDC = nullptr;
platform::HPALETTE g_Palette = nullptr;
platform::HBITMAP g_DIBSection = nullptr;
uint8_t* g_DIBBits = nullptr;
platform::HBRUSH g_BlackBrush = nullptr;
int32_t g_ScreenWidth = 800;
int32_t g_ScreenHeight = 600;
std::atomic<platform::HCURSOR> g_CurrentCursor{nullptr};
platform::HINSTANCE g_Instance = nullptr;
std::atomic<platform::HANDLE> g_GameThread{nullptr};
int32_t g_DllRunMode = 0;
char g_StoredCommandLine[260] = {};
std::atomic<int32_t> g_KernelState{0};
int32_t g_QuitCode = 0;
std::atomic<int32_t> g_ShutdownRequested{0};
int32_t g_DirectDrawWanted = 0;
int32_t g_DirectDrawAvailable = 0;
int32_t g_DirectDrawActive = 0;
char g_HelpFile[260] = {};
int32_t g_AppActive = 0;
int32_t g_NoStaticPalette = 0;
std::atomic<uint32_t> g_MusicDevice{0};
std::atomic<int32_t> g_MusicLoop{0};
platform::DWORD g_CloseWaitMs = 15000;

// Handles are only forgotten here, not released, so they must have been freed before. Start values
// such as 800 x 600 and 15000 ms stand both here and in the definitions above, and must be changed
// in both places.
void resetKernelGlobals() {
    g_Application = nullptr;
    g_MainWindow = g_HostWindow = nullptr;
    g_WindowDC = g_MemoryDC = g_ScratchDC = nullptr;
    g_Palette = nullptr;
    g_DIBSection = nullptr;
    g_DIBBits = nullptr;
    g_BlackBrush = nullptr;
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
    g_CurrentCursor = nullptr;
    g_Instance = nullptr;
    g_GameThread = nullptr;
    g_DllRunMode = 0;
    std::memset(g_StoredCommandLine, 0, sizeof g_StoredCommandLine);
    g_KernelState = 0;
    g_QuitCode = 0;
    g_ShutdownRequested = 0;
    g_DirectDrawWanted = g_DirectDrawAvailable = g_DirectDrawActive = 0;
    std::memset(g_HelpFile, 0, sizeof g_HelpFile);
    g_AppActive = 0;
    g_NoStaticPalette = 0;
    g_MusicDevice = 0;
    g_MusicLoop = 0;
    g_CloseWaitMs = 15000;
    resetFrameBuffer();
    resetKernelInput();
    resetMusicMessages();
}
