/*
 * Wraps window, cursor, help, time and text calls for the toolkit, acting on the handles kept in
 * the kernel's globals. The cursor setters share useCursor, and the two size functions share
 * clientRect. Debug text passes through ZYNFormat, which bounds it, on to ZYNEventLog.
 */
#include "frontend/kernel_services.h"

#include <cstdio>
#include <cstring>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "frontend/window_proc.h"
#include "platform/local_time.h"

using namespace platform;

KernelServicesState g_KernelServices;

namespace {

constexpr uintptr_t kLargestCursorNumber = 0xFFFF;
constexpr char kSystemFolder[] = "/usr/share";
// Folder names are case-sensitive here, so the font folder is spelt as the system spells it.
constexpr char kFontsFolder[] = "fonts";

RECT clientRect() {
    RECT rect{};
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement needs the structure's size filled in before the call.
    placement.length = sizeof placement;
    if (GetWindowPlacement(g_MainWindow, &placement) &&
        (placement.showCmd == UINT(SW_SHOWMINIMIZED) || placement.showCmd == UINT(SW_MINIMIZE)))
        rect = placement.rcNormalPosition;
    else
        GetClientRect(g_MainWindow, &rect);
    return rect;
}

void useCursor(HCURSOR cursor) {
    // Stored before the message is sent, because the message carries no cursor itself. After a
    // failed load the message still goes out, with the old cursor in place.
    if (cursor) g_CurrentCursor = cursor;
    SendMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
}

}  // namespace

extern "C" {

void ZYNSetWindowTitle(const char* text) {
    SetWindowText(g_MainWindow, text);
    if (g_HostWindow) SetWindowText(g_HostWindow, text);
}

int32_t ZYNGetClientWidth(void) {
    const RECT rect = clientRect();
    // Both edges are counted, so left 0 and right 799 give 800, and an all-zero rect gives 1.
    return rect.right - rect.left + 1;
}

int32_t ZYNGetClientHeight(void) {
    const RECT rect = clientRect();
    return rect.bottom - rect.top + 1;
}

void ZYNSetUserCursor(const char* cursor) {
    // The pointer may be a plain number, so it is not read as text here: 32512 goes to the system
    // cursors, an ordinary string address to those of g_Instance.
    const auto id = reinterpret_cast<uintptr_t>(cursor);
    useCursor(id <= kLargestCursorNumber ? LoadCursor(nullptr, id) : LoadCursor(g_Instance, id));
}

void ZYNSetHelpCursor(void) { useCursor(LoadCursor(nullptr, IDC_HELP)); }

void ZYNSetStandardCursor(void) { useCursor(LoadCursor(nullptr, IDC_ARROW)); }

void ZYNBringToFront(void) {
    ZYNMarkScreenDirty();
    SetForegroundWindow(g_MainWindow);
}

void ZYNShowHelp(const char* file) {
    // Names longer than 259 characters are cut, and null stores an empty name.
    std::snprintf(g_HelpFile, sizeof g_HelpFile, "%s", file ? file : "");
    WinHelp(g_MainWindow, g_HelpFile, HELP_FINDER, 0);
}

void ZYNSetAppIcon(void) {
    HWND window = FindWindow("VizeDadu", nullptr);
    if (!window) return;
    if (HICON icon = LoadIcon(g_Instance, reinterpret_cast<uintptr_t>("HALVREN"))) SetClassIcon(window, icon);
}

void ZYNGetFontsPath(char* buffer, size_t size) {
    if (buffer && size > 0) std::snprintf(buffer, size, "%s/%s", kSystemFolder, kFontsFolder);
}

void* ZYNGetProcAddress(HMODULE module, const char* name) { return GetProcAddress(module, name); }

int32_t ZYNIsDaylightTime(void) { return DaylightTimeState(); }

void ZYNDebugLog(const char* format, ...) {
    // Text without '%' is dropped here and does not reach ZYNEventLog.
    if (!format || !std::strchr(format, '%')) return;
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    ZYNFormat(line, sizeof line, format, arguments);
    va_end(arguments);
    ZYNEventLog(line);
}

std::time_t ZYNGetTime(void) {
    g_KernelServices.currentTime = std::time(nullptr);
    return g_KernelServices.currentTime;
}

// mktime also normalises the caller's structure in place.
std::time_t ZYNMakeTime(std::tm* local) { return local ? std::mktime(local) : std::time_t(-1); }

int32_t ZYNFormat(char* buffer, size_t size, const char* format, va_list arguments) {
    if (!buffer || size == 0 || !format) return -1;
    const int needed = std::vsnprintf(buffer, size, format, arguments);
    if (needed < 0) {
        buffer[0] = '\0';
        return -1;
    }
    // vsnprintf returns the length the full text needs. Ten characters formatted into a buffer of
    // 8 leave 7 and the NUL, so 7 is returned.
    return size_t(needed) < size ? needed : int32_t(size - 1);
}

void ZYNBeforeExit(void) {}

}  // extern "C"

void resetKernelServices() { g_KernelServices = KernelServicesState{}; }
