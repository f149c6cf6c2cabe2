// The creator's kernel utilities. Thin passes to the platform, except the
// capture count, the shut-down and the dropped file.
#include "creator/libvariants/kernel_utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "frontend/kernel_input.h"
#include "frontend/sound.h"
#include "frontend/window_proc.h"
#include "platform/cursor_services.h"
#include "platform/drop.h"
#include "platform/input.h"
#include "platform/mci.h"

using namespace platform;

KernelUtilitiesState g_KernelUtilities{};

namespace {

constexpr DWORD kStopWaitMs = 5000;
// How often the wait looks, so that a thread that ends early is seen at once.
constexpr DWORD kStopLookMs = 5;

// The game thread clears g_GameThread as it ends, and nothing signals that,
// so the wait looks at it in short steps until the time allowed has passed.
bool waitForGameThreadEnd() {
    const DWORD start = GetTickCount();
    while (g_GameThread) {
        if (GetTickCount() - start >= kStopWaitMs) return false;
        Sleep(kStopLookMs);
    }
    return true;
}

void stopGameThread() {
    if (!g_GameThread) return;
    // Asking an application already asked changes nothing, and the request
    // is safe against the application going meanwhile.
    ZYNRequestApplicationStop();
    if (waitForGameThreadEnd()) return;
    // A thread can't be killed here: the handle is let go and the thread
    // left to end on its own, or with the process.
    if (HANDLE thread = g_GameThread.exchange(nullptr)) CloseHandle(thread);
}

void showHelp(const char* file, UINT command, int32_t id) {
    std::snprintf(g_HelpFile, sizeof g_HelpFile, "%s", file ? file : "");
    g_KernelUtilities.winHelp(g_MainWindow, g_HelpFile, command, uintptr_t(uint32_t(id)));
}

}  // namespace

void resetKernelUtilities() {
    g_KernelUtilities.captureCount = 0;
    g_KernelUtilities.debugLevel = 0;
    g_KernelUtilities.showCursorLookedUp = false;
    g_KernelUtilities.showCursorEntry = nullptr;
    g_KernelUtilities.winHelp = WinHelp;
}

extern "C" {

void ZYNEventLog(const char*) {}

void ZYNOutputDebugString(const char* text) { OutputDebugString(text); }

int32_t ZYNSetDebugLevel(int32_t level) {
    g_KernelUtilities.debugLevel = level;
    return level;
}

int32_t DLLCleanup(void) {
    stopGameThread();
    ZYNSoundKill();
    g_KernelUtilities.winHelp(g_MainWindow, g_HelpFile, HELP_QUIT, 0);
    ZYNReleaseDrawingObjects();
    return 1;
}

void ZYNCaptureCursor(void) {
    if (!g_MainWindow || GetForegroundWindow() != g_MainWindow) return;
    // Every capture counts, so that each one needs its own release.
    ++g_KernelUtilities.captureCount;
    if (GetCapture() != g_MainWindow) SetCapture(g_MainWindow);
}

void ZYNReleaseCursor(void) {
    int32_t count = g_KernelUtilities.captureCount;
    while (count > 0 && !g_KernelUtilities.captureCount.compare_exchange_weak(count, count - 1)) {
    }
    if (count <= 1) ReleaseCapture();
}

BOOL ZYNSetCursorPos(int32_t x, int32_t y) { return SetCursorPos(x, y); }

int32_t ZYNShowCursor(BOOL show) { return ShowCursor(show); }

int16_t ZYNGetAsyncKeyState(int32_t key) { return GetAsyncKeyState(key); }

BOOL ZYNGetKeyboardState(uint8_t* table) { return GetKeyboardState(table); }

HCURSOR ZYNLoadCursorFromFile(const char* path) { return LoadCursorFromFile(path); }

void ZYNShowCursorByName(BOOL show) {
    if (!g_KernelUtilities.showCursorLookedUp) {
        g_KernelUtilities.showCursorLookedUp = true;
        if (HMODULE gdi32 = GetModuleHandle("gdi32"))
            g_KernelUtilities.showCursorEntry =
                reinterpret_cast<int32_t (*)(BOOL)>(GetProcAddress(gdi32, "ShowCursor"));
    }
    if (g_KernelUtilities.showCursorEntry) g_KernelUtilities.showCursorEntry(show);
}

void ZYNAcceptDroppedFiles(BOOL on) { DragAcceptFiles(g_MainWindow, on); }

int32_t ZYNGetDroppedFile(char* buffer, int32_t size, int32_t* x, int32_t* y) {
    if (!buffer || size <= 0) return 0;
    std::lock_guard lock(g_KernelDrop.mutex);
    if (!g_DropHandled) return 0;
    const char* file = g_KernelDrop.file;
    const size_t length = std::min(strnlen(file, sizeof g_KernelDrop.file - 1), size_t(size - 1));
    std::memcpy(buffer, file, length);
    buffer[length] = '\0';
    if (x) *x = g_KernelDrop.point.x;
    if (y) *y = g_KernelDrop.point.y;
    // The kernel takes the next drop once this one is handed on.
    g_DropHandled = 0;
    return 1;
}

void ZYNMinimizeWindow(void) {
    ShowWindow(g_MainWindow, SW_MINIMIZE);
    UpdateWindow(g_MainWindow);
}

void ZYNRequestCursor(HCURSOR cursor) {
    g_CurrentCursor = cursor;
    SendMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
}

void ZYNHelpTopic(const char* file, int32_t id) { showHelp(file, HELP_CONTEXT, id); }

void ZYNHelpContext(const char* file, int32_t id) { showHelp(file, HELP_CONTEXTPOPUP, id); }

void ZYNCloseMovie(void) { mciSendString("close mov", nullptr, 0, nullptr); }

void ZYNPlayMovie(void) {}

int32_t ZYNPumpMessages(void) {
    MSG message{};
    while (PeekMessage(&message, g_MainWindow, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) return 0;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return 1;
}

}  // extern "C"
