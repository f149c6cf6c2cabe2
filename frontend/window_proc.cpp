#include "frontend/window_proc.h"

#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"

using namespace platform;

namespace {

constexpr DWORD kCloseWaitMs = 15000;

// Asks the game to stop and waits for its thread to end. A thread that does
// not end in time can't be cut off safely (it may hold a lock), so the whole
// process ends instead.
void stopGameThread() {
    if (!g_GameThread) return;
    if (ZYNRequestApplicationStop()) {
        const DWORD start = GetTickCount();
        while (g_GameThread && GetTickCount() - start < kCloseWaitMs) Sleep(1000);
    }
    if (g_GameThread) AbandonThreadAndExit(0);
    g_GameThread = nullptr;
}

// Copies the back buffer to the window for a paint or erase message.
void paintFromBackBuffer(HWND window) {
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    const RECT& r = paint.rcPaint;
    BitBlt(paint.hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, g_MemoryDC, r.left, r.top, SRCCOPY);
    EndPaint(window, &paint);
}

LRESULT passOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_DllRunMode) return 1;
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

LRESULT ZYNWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            if (g_KernelState != 0) return 0;
            g_KernelState = 1;
            ReleaseCapture();
            stopGameThread();
            if (!g_DllRunMode) PostQuitMessage(g_QuitCode);
            return 0;

        case WM_CLOSE:
            stopGameThread();
            return passOn(window, message, wParam, lParam);

        case WM_ACTIVATE:
            ZYNMarkScreenDirty();
            return passOn(window, message, wParam, lParam);

        case WM_PAINT:
            if (g_DirectDrawActive) return 0;
            // While active, the frame-buffer flush keeps the window current.
            if (g_AppActive) {
                PAINTSTRUCT paint{};
                BeginPaint(window, &paint);
                EndPaint(window, &paint);
                return 1;
            }
            paintFromBackBuffer(window);
            return 0;

        case WM_ERASEBKGND:
            if (g_DirectDrawActive) return 0;
            paintFromBackBuffer(window);
            return 1;

        case WM_ACTIVATEAPP:
            ZYNMarkScreenDirty();
            g_AppActive = int32_t(wParam);
            if (wParam) InvalidateRect(window, nullptr, 0);
            return 0;

        case WM_SETCURSOR:
            if ((lParam & 0xFFFF) == HTCLIENT) {
                SetCursor(g_CurrentCursor);
                return 0;
            }
            return passOn(window, message, wParam, lParam);

        case WM_KERNELSETCURSOR:
            SetCursor(g_CurrentCursor);
            return 0;

        case WM_KERNELSHUTDOWN:
            if (!g_GameThread) return 0;
            if (!g_ShutdownRequested) {
                g_ShutdownRequested = 1;
                ZYNRequestApplicationStop();
            } else if (!g_Application) {
                Sleep(1000);
                if (g_GameThread) AbandonThreadAndExit(0);
                g_GameThread = nullptr;
            }
            return 0;

        default:
            return passOn(window, message, wParam, lParam);
    }
}
