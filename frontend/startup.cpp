// Process start-up: the main window with its back buffer, the screen check,
// the game thread and the message loop, and the end of both threads.
#include "frontend/startup.h"

#include <cstdio>
#include <cstring>

#include "frontend/frame_buffer.h"
#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"
#include "frontend/sound.h"
#include "frontend/window_proc.h"
#include "graphics/ports.h"

using namespace platform;

namespace {

constexpr UINT kMessageBoxFlags = MB_ICONHAND | MB_SETFOREGROUND;
// WinMain looks at the clock once a second, so the real wait can run somewhat past this limit.
constexpr DWORD kQuitWaitMs = 5000;

// The game thread may end before the UI thread has stored its handle; it
// waits for that so the handshake always sees the handle it clears.
std::atomic<bool> gameThreadHandleStored{false};

// These are writable arrays because AppMain takes char pointers, which a string literal can't
// supply.
char frontendArgument[] = "FRONTEND";
char debugArgument[] = "DEBUG21";

// Cuts a token to 259 characters so that the NUL still fits its buffer.
void copyToken(char* target, const char* text, size_t length) {
    length = std::min(length, size_t(GameArguments::kArgumentSize - 1));
    std::memcpy(target, text, length);
    target[length] = '\0';
}

// One measure below its limit is enough: 1024x768 at 8 bits is too small.
bool screenTooSmall(int32_t width, int32_t height, int32_t depth) { return width < 800 || height < 600 || depth < 16; }

unsigned gameThreadEntry(void* argument) { return ZYNGameThread(argument); }

}  // namespace

// Works on a copy cut to 259 characters. Null or empty text gives the two fixed arguments instead.
// Otherwise the vector points into the buffers of this same object, so a copied GameArguments
// would still point into the one it came from.
void ZYNSplitCommandLine(const char* commandLine, GameArguments& arguments) {
    char line[GameArguments::kArgumentSize] = {};
    if (commandLine) std::strncpy(line, commandLine, sizeof line - 1);

    arguments = GameArguments{};
    if (line[0] == '\0') {
        arguments.vector[0] = frontendArgument;
        arguments.vector[1] = debugArgument;
        arguments.vector[2] = nullptr;
        arguments.count = 2;
        return;
    }

    const size_t length = std::strlen(line);
    size_t position = 0;
    auto add = [&](const char* text, size_t size) {
        char* buffer = arguments.buffers[arguments.count];
        copyToken(buffer, text, size);
        arguments.vector[arguments.count++] = buffer;
    };

    // Only a quote at the very start is treated specially, so that a program path may hold blanks.
    // Without a closing quote the line is split at its blanks like any other.
    if (line[0] == '"') {
        if (const char* close = std::strchr(line + 1, '"')) {
            add(line, size_t(close - line));
            // Past the closing quote and the blank after it, but never past the end.
            position = std::min(size_t(close - line) + 2, length);
        }
    }
    // Two blanks in a row give an empty token, which is skipped: "a  b" yields "a" and "b". Tokens
    // after the fifth argument are dropped.
    while (position < length && arguments.count < GameArguments::kMaxArguments) {
        const char* blank = std::strchr(line + position, ' ');
        const size_t end = blank ? size_t(blank - line) : length;
        if (end > position) add(line + position, end - position);
        if (!blank) break;
        position = end + 1;
    }
    // The count is at most 5 and the vector has 6 slots, so the closing null has room.
    arguments.vector[arguments.count] = nullptr;
}

// The quotes let ZYNSplitCommandLine keep a path with blanks in one piece: "/opt/my game/run"
// followed by -x becomes a quoted path, a blank and -x. A null entry counts as empty text.
std::string ZYNBuildCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += ' ';
        const std::string argument = argv[i] ? argv[i] : "";
        if (i == 0 && argument.find(' ') != std::string::npos)
            line += '"' + argument + '"';
        else
            line += argument;
    }
    return line;
}

// Returns 1 when everything is ready and 0 at the first piece that fails. The order matters: the
// contexts come from the window, and the bitmap's bits must exist before the display is
// initialised with them. In DLL run mode the window in g_MainWindow is used as it stands.
int32_t ZYNCreateMainWindow(HINSTANCE instance, HINSTANCE previous, const char*) {
    if (!g_DllRunMode) {
        if (!previous) {
            WNDCLASS windowClass{};
            // CS_OWNDC gives the window a device context of its own, which fits g_WindowDC being
            // fetched once and kept for later use.
            windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC | CS_BYTEALIGNCLIENT;
            windowClass.lpfnWndProc = ZYNWindowProc;
            windowClass.hInstance = instance;
            windowClass.hIcon = nullptr;  // the program carries no "IDI_ICON"
            windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
            windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            windowClass.lpszMenuName = "AppMenu";
            windowClass.lpszClassName = "VizeDadu";
            if (!RegisterClass(&windowClass)) return 0;
        }
        g_CurrentCursor = LoadCursor(nullptr, IDC_ARROW);
        const int32_t width = GetSystemMetrics(SM_CXSCREEN);
        // Rounds the width down to a multiple of 4, so 1366 becomes 1364.
        g_ScreenWidth = width - width % 4;
        g_ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
        g_MainWindow = CreateWindowEx(0, "VizeDadu", nullptr, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, g_ScreenWidth,
                                      g_ScreenHeight, nullptr, nullptr, instance, nullptr);
        SetWindowText(g_MainWindow, "Loading...");
        ShowWindow(g_MainWindow, SW_MAXIMIZE);
        SetForegroundWindow(g_MainWindow);
    } else {
        g_ScreenWidth = 640;
        g_ScreenHeight = 480;
        g_CurrentCursor = LoadCursor(nullptr, IDC_ARROW);
    }
    RegisterWindowMessage("MSWHEEL_ROLLMSG");

    g_WindowDC = GetDC(g_MainWindow);
    g_MemoryDC = CreateCompatibleDC(g_WindowDC);
    g_ScratchDC = CreateCompatibleDC(g_WindowDC);
    if (!g_WindowDC || !g_MemoryDC || !g_ScratchDC) return 0;

    g_Palette = static_cast<HPALETTE>(ZYNCreateSystemPalette());
    if (!g_Palette) return 0;

    // Cleared first so that the check below can't pass on a pointer left from before the call.
    g_DIBBits = nullptr;
    g_DIBSection = static_cast<HBITMAP>(ZYNCreateDIBSection());
    if (!g_DIBSection || !g_DIBBits) return 0;

    ZYNSelectDIBSection();
    SetFocus(g_MainWindow);
    g_BlackBrush = CreateSolidBrush(0);
    // The height goes before the width here.
    gwgxInitDisplay(g_ScreenHeight, g_ScreenWidth, 24, g_DIBBits);
    return 1;
}

// Runs the game from start to end on its own thread. COM is initialised per thread, so this pair
// of calls is separate from the one in WinMain.
unsigned ZYNGameThread(void*) {
    auto* arguments = new GameArguments;
    CoInitialize(nullptr);
    ZYNSplitCommandLine(g_DllRunMode ? g_StoredCommandLine : GetCommandLineA(), *arguments);
    while (!gameThreadHandleStored) Sleep(1);

    AppMain(arguments->count, arguments->vector);

    CoUninitialize();
    delete arguments;
    // One atomic step clears the handle and tells which side was first. It must come before the
    // SendMessage below: that call blocks until WM_DESTROY is handled, and the handler waits for
    // the game thread while the handle is set, so each would wait for the other.
    if (g_GameThread.exchange(nullptr) != nullptr) {
        // The game ended by itself.
        g_QuitCode = 0;
        if (g_KernelState == 0 && !g_DllRunMode) SendMessage(g_MainWindow, WM_DESTROY, 0, 0);
    } else if (!g_DllRunMode) {
        // The UI thread has given up on this thread already.
        PostMessage(g_MainWindow, WM_DESTROY, 0, 0);
    }
    return 0;
}

// Ends the game from wherever it stands, without a return through AppMain. The handle is cleared
// before the message for the same reason as in ZYNGameThread.
void ZYNProcessExit() {
    g_GameThread = nullptr;
    g_QuitCode = 0;
    if (g_KernelState == 0 && !g_DllRunMode) SendMessage(g_MainWindow, WM_DESTROY, 0, 0);
    EndThread(0);
}

int32_t WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int32_t) {
    std::memset(g_SoundSlots, 0, sizeof g_SoundSlots);
    CoInitialize(nullptr);

    // DirectDraw is only tried out here: when it starts, it is shut down again at once and marked
    // inactive, while g_DirectDrawAvailable keeps the answer.
    if (g_DirectDrawWanted) g_DirectDrawAvailable = ZYNDDInitDirectDraw();
    if (g_DirectDrawAvailable) {
        ZYNDDShutdown();
        g_DirectDrawActive = 0;
    }

    // A main window that exists before this call means DLL run mode; otherwise the window is
    // created below.
    if (g_MainWindow) {
        g_DllRunMode = 1;
    } else {
        g_DllRunMode = 0;
        g_Instance = instance;
    }

    if (WSAStartup(514, nullptr) != 0) return 0;

    ZYNCreateMainWindow(instance, previous, commandLine);

    const int32_t width = GetSystemMetrics(SM_CXSCREEN);
    const int32_t height = GetSystemMetrics(SM_CYSCREEN);
    const int32_t depth = GetDeviceCaps(g_WindowDC, BITSPIXEL) * GetDeviceCaps(g_WindowDC, PLANES);
    if (screenTooSmall(width, height, depth)) {
        char text[300];
        std::snprintf(text, sizeof text,
                      "Your screen resolution is currently set to %dx%dx%d bit.\nIn order for this program to run "
                      "properly you will need to change it to at least 800x600x16 bit!",
                      width, height, depth);
        MessageBox(nullptr, text, "Glowmesh", kMessageBoxFlags);
        return 0;
    }

    // The flag is lowered before the thread starts and raised once the handle is stored. Without
    // this gate a game that ended quickly could clear the handle first, and the assignment would
    // then put back the handle of a finished thread.
    gameThreadHandleStored = false;
    g_GameThread = BeginThread(32768, gameThreadEntry, nullptr);
    gameThreadHandleStored = true;

    int32_t exitCode = 0;
    // This thread runs the message loop only outside DLL run mode. In that mode it just polls
    // until the game thread clears its handle, and the exit code stays 0.
    if (!g_DllRunMode) {
        if (g_MainWindow) SetForegroundWindow(g_MainWindow);
        MSG message;
        while (GetMessage(&message, nullptr, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        // GetMessage returns 0 for WM_QUIT, whose wParam is the code given to PostQuitMessage when
        // WM_DESTROY was handled.
        exitCode = int32_t(message.wParam);
        if (g_GameThread) {
            if (ZYNRequestApplicationStop()) {
                // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00
                // to 0x100 is 512 ms.
                const DWORD start = GetTickCount();
                while (g_GameThread && GetTickCount() - start < kQuitWaitMs) Sleep(1000);
            }
            if (g_GameThread) AbandonThreadAndExit(0);
            g_GameThread = nullptr;
        }
    } else if (g_GameThread) {
        while (g_GameThread) Sleep(1000);
    }

    // Both branches above leave g_GameThread null before the tear-down starts.
    ZYNSoundKill();
    WinHelp(g_MainWindow, g_HelpFile, HELP_QUIT, 0);
    ZYNReleaseDrawingObjects();
    g_KernelState = 2;
    CoUninitialize();
    return exitCode;
}
