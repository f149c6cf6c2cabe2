#pragma once
// The creator's kernel utilities beyond the game's: the log entry, the
// shut-down routine, the pointer, keyboard and window calls, help, movies
// and a message pump. All work on the kernel's process-wide state.
#include <atomic>
#include <cstdint>

#include "platform/platform.h"

struct KernelUtilitiesState {
    // Captures not yet released; never below 0.
    std::atomic<int32_t> captureCount{0};
    int32_t debugLevel = 0;
    // ShowCursor as looked up by name; looked up once.
    bool showCursorLookedUp = false;
    int32_t (*showCursorEntry)(platform::BOOL show) = nullptr;
    // The help viewer; tests put a recorder in its place.
    platform::BOOL (*winHelp)(platform::HWND window, const char* file, platform::UINT command,
                              uintptr_t data) = platform::WinHelp;
};

extern KernelUtilitiesState g_KernelUtilities;

void resetKernelUtilities();

extern "C" {

// The kernel's log sink: this build writes no log, so the text is dropped.
void ZYNEventLog(const char* text);
void ZYNOutputDebugString(const char* text);
// Stores the debug level (nothing reads it) and returns it.
int32_t ZYNSetDebugLevel(int32_t level);

// Ends the game thread (asking the application to stop, waiting at most
// 5 seconds), shuts sound and help down and frees the frame buffer's
// drawing objects, the palette and the window's device context. 1.
int32_t DLLCleanup(void);

// Counts a capture while the main window is the foreground one, and
// captures the mouse when the window does not hold it yet.
void ZYNCaptureCursor(void);
// Counts a release; once the count is back at 0 the capture ends.
void ZYNReleaseCursor(void);
platform::BOOL ZYNSetCursorPos(int32_t x, int32_t y);
int32_t ZYNShowCursor(platform::BOOL show);
int16_t ZYNGetAsyncKeyState(int32_t key);
platform::BOOL ZYNGetKeyboardState(uint8_t* table);
platform::HCURSOR ZYNLoadCursorFromFile(const char* path);
// ShowCursor through its entry looked up by name in "gdi32"; nothing when
// the look-up failed.
void ZYNShowCursorByName(platform::BOOL show);
void ZYNAcceptDroppedFiles(platform::BOOL on);
// Once after each drop the kernel took: the first file's name (at most 260
// characters and at most size - 1, always terminated) and the drop point;
// 1, or 0 when there is none or no room for the name.
int32_t ZYNGetDroppedFile(char* buffer, int32_t size, int32_t* x, int32_t* y);
void ZYNMinimizeWindow(void);
// Makes the cursor current and has the main window show it.
void ZYNRequestCursor(platform::HCURSOR cursor);
// Remember the help file and show the topic (HELP_CONTEXT) or a pop-up of
// it (HELP_CONTEXTPOPUP).
void ZYNHelpTopic(const char* file, int32_t id);
void ZYNHelpContext(const char* file, int32_t id);
void ZYNCloseMovie(void);
void ZYNPlayMovie(void);
// Dispatches every message waiting for the calling thread; 0 once WM_QUIT
// was read, else 1.
int32_t ZYNPumpMessages(void);

}  // extern "C"
