#include "frontend/window_proc.h"

#include "frontend/frame_buffer.h"
#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"
#include "frontend/kernel_input.h"
#include "frontend/music_messages.h"
#include "frontend/positioned_sound.h"
#include "platform/drop.h"
#include "platform/input.h"

using namespace platform;

namespace {

// How often the wait for the game thread looks at it.
constexpr DWORD kStopPollMs = 10;

// Asks the game to stop and waits for its thread to end. A thread that does
// not end in time can't be cut off safely (it may hold a lock), so the whole
// process ends instead. The wait answers what the game thread sends to the
// window meanwhile (its tear-down sets the cursor): a send left unanswered
// would hold it until the wait ran out, short of saving.
void stopGameThread() {
    if (!g_GameThread) return;
    if (ZYNRequestApplicationStop()) {
        const DWORD start = GetTickCount();
        while (g_GameThread && GetTickCount() - start < g_CloseWaitMs) {
            Sleep(std::min(kStopPollMs, g_CloseWaitMs));
            MSG pending;
            PeekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE);
        }
    }
    if (g_GameThread) AbandonThreadAndExit(0);
    g_GameThread = nullptr;
}

// Copies the back buffer to the window: the painted rect as it is, or the
// whole buffer onto the stretched size.
void paintFromBackBuffer(HWND window, bool announce) {
    PAINTSTRUCT paint{};
    BeginPaint(window, &paint);
    const bool stretched = g_StretchSize.width > 0 && g_StretchSize.height > 0;
    if (!g_DllRunMode && !stretched) {
        if (announce) OutputDebugString("Paint...");
        const RECT& r = paint.rcPaint;
        BitBlt(paint.hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, g_MemoryDC, r.left, r.top, SRCCOPY);
    } else {
        StretchBlt(paint.hdc, 0, 0, g_StretchSize.width, g_StretchSize.height, g_MemoryDC, 0, 0, g_ScreenWidth,
                   g_ScreenHeight, SRCCOPY);
    }
    EndPaint(window, &paint);
}

LRESULT passOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_DllRunMode) return 1;
    return DefWindowProc(window, message, wParam, lParam);
}

// Both halves of a mouse message's lParam are signed: a captured pointer left
// of or above the window reports negative client coordinates.
POINT pointFrom(LPARAM lParam) {
    return POINT{int16_t(uint32_t(lParam) & 0xFFFF), int16_t((uint32_t(lParam) >> 16) & 0xFFFF)};
}

// The mouse-move path shared by the mouse messages: 1 when the point lay
// inside, 0 when it was clamped ("outside") or input is off.
int32_t moveTo(HWND window, POINT point) {
    RECT client{};
    GetClientRect(window, &client);
    ZYNScaleClientPoint(&point, &client);
    return ZYNMouseMoveEvent(point.x, point.y, &client);
}

int32_t moveToScreenPoint(HWND window, POINT point) {
    ScreenToClient(window, &point);
    return moveTo(window, point);
}

// The capture is kept only while a button is held. A pointer outside with
// no button held has left the window: it is over nothing of the screen's,
// not on the edge it was clamped to.
void releaseCaptureWhenOutside(int32_t inside) {
    if (inside || g_MouseButtonsDown != 0) return;
    ReleaseCapture();
    ZYNMouseLeaveEvent();
}

// The desktop says the pointer left the window; while a button is held the
// capture still follows it.
LRESULT onMouseLeave() {
    if (g_MouseButtonsDown != 0) return 0;
    ReleaseCapture();
    ZYNMouseLeaveEvent();
    return 0;
}

bool inForeground(HWND window) { return GetForegroundWindow() == window; }

// Keys without a character of their own are forwarded from their key-down;
// they carry no character code, so only the scan code names them.
bool isForwardedKey(WPARAM key) {
    switch (key) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
        case VK_DELETE:
        case VK_INSERT:
        case VK_CONTROL:
        case VK_SHIFT:
            return true;
        default:
            return key >= WPARAM(VK_F1) && key <= WPARAM(VK_F12);
    }
}

int32_t buttonBit(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return 1;
        default:
            return 2;
    }
}

LRESULT onButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_DllRunMode) SetFocus(g_MainWindow);
    ++g_MouseButtonsDown;
    if (!g_DllRunMode && !inForeground(window)) return DefWindowProc(window, message, wParam, lParam);
    moveTo(window, pointFrom(lParam));
    ZYNMouseButtonEvent(buttonBit(message), 1);
    SetCapture(window);
    return 0;
}

LRESULT onButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A release whose press went elsewhere must not leave the count below 0.
    if (g_MouseButtonsDown > 0) --g_MouseButtonsDown;
    const int32_t inside = moveTo(window, pointFrom(lParam));
    if (GetCapture() != window) return DefWindowProc(window, message, wParam, lParam);
    // The release's record says whether its own point lay outside, with or
    // without another button held; with none held the pointer has also left
    // the window, before the release is queued.
    releaseCaptureWhenOutside(inside);
    ZYNMouseButtonEvent(buttonBit(message), 0);
    ReleaseCapture();
    return 0;
}

LRESULT onMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!g_DllRunMode) {
        if (!inForeground(window)) return DefWindowProc(window, message, wParam, lParam);
        if (GetCapture() != window) SetCapture(window);
    } else {
        if (GetCapture() != window) SetCapture(window);
        SetFocus(window);
    }
    releaseCaptureWhenOutside(moveTo(window, pointFrom(lParam)));
    return 0;
}

LRESULT onMouseWheel(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!inForeground(window)) return DefWindowProc(window, message, wParam, lParam);
    ZYNMarkScreenDirty();
    SetForegroundWindow(window);
    // The wheel reports the pointer in screen coordinates.
    moveToScreenPoint(window, pointFrom(lParam));
    const int32_t notches = int16_t((uint32_t(wParam) >> 16) & 0xFFFF) / WHEEL_DELTA;
    ZYNWheelEvent(int16_t(notches * 3));
    return 0;
}

// The window was resized: its picture is scaled anew under a pointer that
// did not move, which therefore lies over another point of the screen now.
// The game learns where, as from a move, so that what it lit or tipped for
// the old point goes.
LRESULT onSize(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (inForeground(window)) {
        POINT cursor{};
        GetCursorPos(&cursor);
        releaseCaptureWhenOutside(moveToScreenPoint(window, cursor));
    }
    return passOn(window, message, wParam, lParam);
}

LRESULT onActivateApp(HWND window, WPARAM wParam) {
    ZYNMarkScreenDirty();
    g_AppActive = int32_t(wParam);
    if (!wParam && g_NoStaticPalette) {
        SetSystemPaletteUse(g_WindowDC, SYSPAL_STATIC);
        UnrealizeObject(g_Palette);
    }
    if (g_ActivateHook) g_ActivateHook(int32_t(wParam));
    if (!wParam) {
        if (g_DirectDrawActive) {
            ZYNSwitchToDIBSection();
            InvalidateRect(window, nullptr, 1);
            ShowWindow(window, SW_MAXIMIZE);
            UpdateWindow(window);
        }
        return 0;
    }
    ZYNRestoreSoundSlots();
    POINT cursor{};
    GetCursorPos(&cursor);
    releaseCaptureWhenOutside(moveToScreenPoint(window, cursor));
    InvalidateRect(window, nullptr, 0);
    if (g_DirectDrawActive) {
        ZYNSwitchToDirectDraw();
        ShowWindow(window, SW_MAXIMIZE);
        UpdateWindow(window);
    }
    return 0;
}

LRESULT onDropFiles(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_DropHandled) return DefWindowProc(window, message, wParam, lParam);
    auto drop = reinterpret_cast<HDROP>(wParam);
    POINT point{};
    {
        std::lock_guard lock(g_KernelDrop.mutex);
        char(&file)[260] = g_KernelDrop.file;
        file[0] = '\0';
        DragQueryFile(drop, 0, file, sizeof file);
        DragQueryPoint(drop, &point);
        g_KernelDrop.point = point;
    }
    DragFinish(drop);
    releaseCaptureWhenOutside(moveTo(window, point));
    ZYNSaveMousePosition();
    g_DropHandled = 1;
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT onQueryNewPalette(HWND window) {
    if (g_NoStaticPalette && GetSystemPaletteUse(g_WindowDC) == SYSPAL_STATIC) {
        SetSystemPaletteUse(g_WindowDC, SYSPAL_NOSTATIC);
        UnrealizeObject(g_Palette);
    }
    SelectPalette(g_WindowDC, g_Palette, 0);
    const UINT changed = RealizePalette(g_WindowDC);
    if (changed) InvalidateRect(window, nullptr, 0);
    SendMessage(g_MainWindow, WM_SYSCOLORCHANGE, 0, 0);
    return LRESULT(changed);
}

LRESULT onPaletteChanged(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<HWND>(wParam) == g_MainWindow) return DefWindowProc(window, message, wParam, lParam);
    UnrealizeObject(g_Palette);
    HPALETTE previous = SelectPalette(g_WindowDC, g_Palette, 0);
    RealizePalette(g_WindowDC);
    SelectPalette(g_WindowDC, previous, 1);
    RealizePalette(g_WindowDC);
    InvalidateRect(window, nullptr, 0);
    return 0;
}

}  // namespace

LRESULT ZYNWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            if (g_KernelState != 0) return 0;
            g_KernelState = 1;
            ReleaseCapture();
            stopGameThread();
            if (g_DirectDrawActive) ZYNDDShutdown();
            if (!g_DllRunMode) PostQuitMessage(g_QuitCode);
            return 0;

        case WM_CLOSE:
            stopGameThread();
            return passOn(window, message, wParam, lParam);

        case WM_ACTIVATE:
            ZYNMarkScreenDirty();
            if (wParam == WA_INACTIVE && g_DirectDrawActive) {
                ZYNSwitchToDIBSection();
                InvalidateRect(window, nullptr, 1);
                ShowWindow(window, SW_SHOWNORMAL);
                UpdateWindow(window);
            }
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
            paintFromBackBuffer(window, true);
            return 0;

        case WM_ERASEBKGND:
            if (g_DirectDrawActive) return 0;
            paintFromBackBuffer(window, false);
            return 1;

        case WM_ACTIVATEAPP:
            return onActivateApp(window, wParam);

        case WM_SIZE:
            return onSize(window, message, wParam, lParam);

        case WM_SETCURSOR:
            if ((lParam & 0xFFFF) == HTCLIENT) {
                SetCursor(g_CurrentCursor);
                return 0;
            }
            return passOn(window, message, wParam, lParam);

        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            SetFocus(window);
            if (!isForwardedKey(wParam)) return passOn(window, message, wParam, lParam);
            ZYNKeyEvent(lParam, 0, GenerateKeyState(lParam), 1);
            return 0;

        case WM_KEYUP:
        case WM_SYSKEYUP:
            ZYNKeyEvent(lParam, isForwardedKey(wParam) ? 0 : int32_t(wParam), GenerateKeyState(lParam), 0);
            return 0;

        case WM_CHAR:
        case WM_DEADCHAR:
        case WM_SYSCHAR:
        case WM_SYSDEADCHAR:
            SetFocus(window);
            ZYNKeyEvent(lParam, int32_t(wParam), GenerateKeyState(lParam), 1);
            return 0;

        case WM_MOUSEMOVE:
            return onMouseMove(window, message, wParam, lParam);

        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            return onButtonDown(window, message, wParam, lParam);

        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            return onButtonUp(window, message, wParam, lParam);

        case WM_MOUSEWHEEL:
            return onMouseWheel(window, message, wParam, lParam);

        case WM_MOUSELEAVE:
            return onMouseLeave();

        case WM_DROPFILES:
            return onDropFiles(window, message, wParam, lParam);

        case WM_QUERYNEWPALETTE:
            return onQueryNewPalette(window);

        case WM_PALETTECHANGED:
            return onPaletteChanged(window, message, wParam, lParam);

        case MM_MCINOTIFY:
            if (ZYNMusicNotify(window, wParam, lParam)) return 0;
            return passOn(window, message, wParam, lParam);

        case WM_KERNELSETCURSOR:
            SetCursor(g_CurrentCursor);
            return 0;

        case WM_KERNELMUSICPLAY:
            ZYNMusicPlay(window, lParam);
            return 0;

        case WM_KERNELMUSICSTOP:
            ZYNMusicStop();
            return 0;

        case WM_KERNELMUSICCLOSE:
            ZYNMusicCloseSequencer();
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
