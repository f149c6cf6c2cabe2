#pragma once
// Small services the toolkit and the programs call instead of the system:
// the window title, client size, cursors, help, the program icon, time and
// text formatting. The registry values and the folder query have their own
// headers (frontend/registry.h, frontend/file_query.h).
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "platform/platform.h"

extern "C" {

// Sets the title of the main window and, when there is one, of the host window.
void ZYNSetWindowTitle(const char* text);

// The main window's client size as inclusive counts (right - left + 1); a
// minimised window reports its restored size.
int32_t ZYNGetClientWidth(void);
int32_t ZYNGetClientHeight(void);

// Makes a cursor current and tells the main window: a number below 65536 is a
// system cursor, anything else names one of the program's cursors. A cursor
// that can't be loaded leaves the current one in place.
void ZYNSetUserCursor(const char* cursor);
void ZYNSetHelpCursor(void);
void ZYNSetStandardCursor(void);

// Marks the whole screen for the next flush and brings the main window forward.
void ZYNBringToFront(void);
// Remembers the help file (it is closed at exit) and asks for it to be shown.
void ZYNShowHelp(const char* file);
// Gives the main window's class the program's icon "HALVREN".
void ZYNSetAppIcon(void);
// The system's font folder, bounded by size and always terminated.
void ZYNGetFontsPath(char* buffer, size_t size);
void* ZYNGetProcAddress(platform::HMODULE module, const char* name);
// 0 standard time, 1 daylight time, -1 unknown.
int32_t ZYNIsDaylightTime(void);
// The program's log sink, one per program (its variant library); neither
// program keeps a log, so both discard the text.
void ZYNEventLog(const char* text);
// Formats the text when it holds '%' and hands the line to ZYNEventLog.
void ZYNDebugLog(const char* format, ...);
// The current calendar time, also kept as g_KernelServices.currentTime.
std::time_t ZYNGetTime(void);
// The calendar time of a broken-down local time; -1 when there is none.
std::time_t ZYNMakeTime(std::tm* local);
// Formats into buffer, never more than size bytes with the NUL, always
// terminated when size > 0; the number of characters stored, -1 on an error.
int32_t ZYNFormat(char* buffer, size_t size, const char* format, va_list arguments);
// Called before the toolkit ends the process on a failed start; does nothing.
void ZYNBeforeExit(void);

}  // extern "C"

struct KernelServicesState {
    std::time_t currentTime = 0;
};

extern KernelServicesState g_KernelServices;

void resetKernelServices();
