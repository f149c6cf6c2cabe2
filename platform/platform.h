#pragma once
// The small set of Windows-style services the kernel is written against:
// windows and their messages, device contexts and the 24-bit back buffer,
// palettes, message boxes, threads and time. Two back ends sit behind it:
// "sdl" (a real window) and "headless" (deterministic, for tests).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using UINT = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using BOOL = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = uint16_t;

struct Window;
struct DeviceContext;
struct GdiObject;
struct Thread;
struct Cursor;
struct Module;

using HWND = Window*;
using HDC = DeviceContext*;
using HGDIOBJ = GdiObject*;
using HBITMAP = GdiObject*;
using HPALETTE = GdiObject*;
using HBRUSH = GdiObject*;
using HCURSOR = Cursor*;
using HICON = Cursor*;
using HMENU = void*;
using HANDLE = Thread*;
using HINSTANCE = void*;
using HMODULE = Module*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    int32_t x, y;
};

struct RECT {
    int32_t left, top, right, bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int32_t cbClsExtra;
    int32_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

struct PALETTEENTRY {
    uint8_t peRed, peGreen, peBlue, peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[256];
};

struct RGBQUAD {
    uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    int32_t biWidth;
    int32_t biHeight;  // negative: rows run top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

// Window messages, by their Windows numbers.
constexpr UINT WM_NULL = 0;
constexpr UINT WM_CREATE = 1;
constexpr UINT WM_DESTROY = 2;
constexpr UINT WM_SIZE = 5;
constexpr UINT WM_ACTIVATE = 6;
constexpr UINT WM_SETFOCUS = 7;
constexpr UINT WM_KILLFOCUS = 8;
constexpr UINT WM_PAINT = 15;
constexpr UINT WM_CLOSE = 16;
constexpr UINT WM_QUIT = 18;
constexpr UINT WM_ERASEBKGND = 20;
constexpr UINT WM_SYSCOLORCHANGE = 21;
constexpr UINT WM_ACTIVATEAPP = 28;
constexpr UINT WM_SETCURSOR = 32;
constexpr UINT WM_KEYDOWN = 256;
constexpr UINT WM_KEYUP = 257;
constexpr UINT WM_CHAR = 258;
constexpr UINT WM_DEADCHAR = 259;
constexpr UINT WM_SYSKEYDOWN = 260;
constexpr UINT WM_SYSKEYUP = 261;
constexpr UINT WM_SYSCHAR = 262;
constexpr UINT WM_SYSDEADCHAR = 263;
constexpr UINT WM_MOUSEMOVE = 512;
constexpr UINT WM_LBUTTONDOWN = 513;
constexpr UINT WM_LBUTTONUP = 514;
constexpr UINT WM_RBUTTONDOWN = 516;
constexpr UINT WM_RBUTTONUP = 517;
constexpr UINT WM_MBUTTONDOWN = 519;
constexpr UINT WM_MBUTTONUP = 520;
constexpr UINT WM_MOUSEWHEEL = 522;
constexpr UINT WM_MOUSELEAVE = 675;
constexpr UINT WM_DROPFILES = 563;
constexpr UINT WM_QUERYNEWPALETTE = 783;
constexpr UINT WM_PALETTECHANGED = 785;
constexpr UINT MM_MCINOTIFY = 953;
constexpr UINT WM_USER = 1024;

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;
constexpr UINT HTCLIENT = 1;

// Window and class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr int32_t CW_USEDEFAULT = int32_t(0x80000000u);

constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWMINIMIZED = 2;
constexpr int32_t SW_MAXIMIZE = 3;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_MINIMIZE = 6;

constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;
constexpr int32_t BITSPIXEL = 12;
constexpr int32_t PLANES = 14;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
constexpr UINT SYSPAL_STATIC = 1;
constexpr UINT SYSPAL_NOSTATIC = 2;
constexpr uint8_t PC_NOCOLLAPSE = 4;
constexpr int32_t WHITE_BRUSH = 0;

constexpr UINT MB_OK = 0;
constexpr UINT MB_OKCANCEL = 1;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;

constexpr uintptr_t IDC_ARROW = 32512;
constexpr uintptr_t IDC_HELP = 32651;

constexpr UINT HELP_CONTEXT = 1;
constexpr UINT HELP_QUIT = 2;
constexpr UINT HELP_CONTEXTPOPUP = 8;
constexpr UINT HELP_FINDER = 11;

// ---- start-up of the layer -------------------------------------------------

enum class Backend { Headless, Sdl };

// Chooses the back end from MORROWFEN_BACKEND (default: sdl with a display,
// else headless) and prepares it. The calling thread becomes the UI thread.
void Startup();
// Writes the headless capture, then waits briefly for the layer's threads.
// Returns false when one is still running: the caller must then end with
// ExitProcessNow rather than return from main while that thread uses the
// process's state.
bool Shutdown();
[[noreturn]] void ExitProcessNow(int code);
Backend ActiveBackend();
// The screen the program was made for, said before its main window exists.
// The sdl back end reports it (MORROWFEN_SCREEN names another) and shows it
// in a window that fits the display: 800 x 600 until a program says.
void SetProgramScreen(int32_t width, int32_t height);

void SetCommandLine(const std::string& line);
const char* GetCommandLineA();

// ---- windows and messages --------------------------------------------------

ATOM RegisterClass(const WNDCLASS* windowClass);
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int32_t x, int32_t y,
                    int32_t width, int32_t height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND FindWindow(const char* className, const char* title);
BOOL SetWindowText(HWND window, const char* text);
std::string GetWindowText(HWND window);
BOOL ShowWindow(HWND window, int32_t command);
BOOL UpdateWindow(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
HCURSOR LoadCursor(HINSTANCE instance, uintptr_t idOrName);
// The program's cursor resources ("target", "touch", "spell", "fire", "ice" and
// the others a macro waiting for a target shows), whatever the case of the
// name; null for any other name. Each call gives the same cursor.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// Gives a named cursor its picture: width x height pixels 0xAARRGGBB (alpha 0
// see-through) with the hot spot at (hotX, hotY); until then it has a look of
// the system's. Once, at start, before it is shown: false for an unknown
// name, a picture already given or a size outside 1..64.
bool SetCursorPicture(const char* name, int32_t width, int32_t height, int32_t hotX, int32_t hotY,
                      const uint32_t* argb);
// The programs' icon resource "HALVREN", whatever the case of the name; null
// for any other name or number. Each call gives the same icon.
HICON LoadIcon(HINSTANCE instance, uintptr_t idOrName);
// Gives the icon its picture (as SetCursorPicture, sides 1..256); once, at
// start. A window whose class has the icon shows it from then on.
bool SetIconPicture(const char* name, int32_t width, int32_t height, const uint32_t* argb);
HCURSOR SetCursor(HCURSOR cursor);
BOOL SetClassIcon(HWND window, HICON icon);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last);
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DispatchMessage(const MSG* message);
BOOL TranslateMessage(const MSG* message);
void PostQuitMessage(int32_t code);
UINT RegisterWindowMessage(const char* name);

int32_t GetSystemMetrics(int32_t index);
int32_t MessageBox(HWND owner, const char* text, const char* caption, UINT flags);
// Every open message box closes and later ones are not shown (until
// test::Reset), each answering as its close control does (IDOK for a box
// with OK alone, else IDCANCEL): a program asked to stop must not wait on a
// box. Any thread.
void CloseMessageBoxes();
// HELP_FINDER hands the help file to the desktop's opener (a bare name is
// looked for in the current folder, then in the program's); a file that is
// missing, or an opener that can't start, is told in a message box.
// HELP_QUIT does nothing; nothing shows a topic or pop-up by number.
BOOL WinHelp(HWND window, const char* file, UINT command, uintptr_t data);
// Sounds a short beep through the audio output, over whatever else plays.
BOOL MessageBeep(UINT type);
// Milliseconds within which a second click makes a double click.
UINT GetDoubleClickTime();

// ---- device contexts, bitmaps and palettes ---------------------------------

HDC GetDC(HWND window);
int32_t ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int32_t index);
HBRUSH CreateSolidBrush(uint32_t colour);
int32_t GetDeviceCaps(HDC dc, int32_t index);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colours);
BOOL BitBlt(HDC target, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
            int32_t sourceY, DWORD rop);
BOOL StretchBlt(HDC target, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sourceX,
                int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, DWORD rop);

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
HPALETTE CreatePalette(const LOGPALETTE* palette);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);
BOOL UnrealizeObject(HGDIOBJ object);
UINT SetSystemPaletteUse(HDC dc, UINT use);
UINT GetSystemPaletteUse(HDC dc);

// Entry points looked up by name, as the kernel does for the two DIB calls.
HMODULE GetModuleHandle(const char* name);
void* GetProcAddress(HMODULE module, const char* name);

// ---- threads, time, process ------------------------------------------------

using ThreadBody = unsigned (*)(void*);
// Starts a thread; stackSize is raised to at least 1 MiB. Null on failure.
HANDLE BeginThread(unsigned stackSize, ThreadBody body, void* argument);
BOOL CloseHandle(HANDLE thread);
// Ends the calling thread (it must be one started by BeginThread).
[[noreturn]] void EndThread(unsigned code);
// Stands in for killing a thread that would not stop: a thread that may hold
// a lock can't be cut off safely, so the whole process ends cleanly instead.
[[noreturn]] void AbandonThreadAndExit(int code);
void Sleep(DWORD milliseconds);
// Monotonic milliseconds; wraps at 2^32, so compare differences.
DWORD GetTickCount();
uint64_t AvailablePhysicalMemory();

int32_t CoInitialize(void* reserved);
void CoUninitialize();
int32_t WSAStartup(WORD version, void* data);
int32_t WSACleanup();
void OutputDebugString(const char* text);

// ---- for tests (headless back end) -----------------------------------------

namespace test {

// Screen size and depth the headless back end reports.
void SetScreen(int32_t width, int32_t height, int32_t bitsPerPixel);

struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT flags;
};
std::vector<MessageBoxRecord> MessageBoxes();
// The buttons the next message boxes answer with, in order; once they are
// used up, and after Reset, every box answers IDOK.
void SetMessageBoxAnswers(const std::vector<int32_t>& answers);
// An answer for SetMessageBoxAnswers: that box stays open, holding the
// thread that asked for it, until CloseMessageBoxes().
constexpr int32_t kBoxStaysOpen = -1;
// Runs on the thread that shows each message box, while the box is up and
// before it answers, as the player's acting on the windows behind it would
// (until Reset).
void WhileMessageBoxShows(std::function<void()> action);
// The types MessageBeep was called with, in order.
std::vector<UINT> Beeps();
// What GetDoubleClickTime answers until the next Reset (500).
void SetDoubleClickTime(UINT milliseconds);
// Which cursor this is: "arrow", "help", "target"...; null for none.
const char* CursorName(HCURSOR cursor);
// Whether the cursor (or the icon) has a picture of its own (SetCursorPicture).
bool CursorHasPicture(HCURSOR cursor);
// The icon of the window's class.
HICON ClassIcon(HWND window);

// What the flushes have copied to the window: width x height pixels, BGR.
struct WindowImage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
WindowImage ReadWindow(HWND window);
// Rectangles copied to the window since the last call, in order.
std::vector<RECT> TakeWindowCopies(HWND window);

// Forgets every window, class, queue and record; call between tests.
void Reset();

}  // namespace test

}  // namespace platform
