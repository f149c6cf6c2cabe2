#pragma once
// Shared state of the platform layer; not seen above platform/.
#include "platform/platform.h"
#include "platform/sockets.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// A rectangle that grows to cover what is added to it; empty until then.
struct PendingRect {
    bool pending = false;
    RECT rect{};

    void add(const RECT& area) {
        if (!pending) {
            rect = area;
        } else {
            rect.left = std::min(rect.left, area.left);
            rect.top = std::min(rect.top, area.top);
            rect.right = std::max(rect.right, area.right);
            rect.bottom = std::max(rect.bottom, area.bottom);
        }
        pending = true;
    }
};

struct SentMessage {
    MSG message{};
    LRESULT result = 0;
    bool done = false;
};

// One per thread that uses messages: what was posted to it and what other
// threads sent to its windows and wait for.
struct ThreadQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool isUiThread = false;
};

struct WindowClass {
    std::string name;
    WNDCLASS info{};
};

struct Window {
    WindowClass* windowClass = nullptr;
    std::shared_ptr<ThreadQueue> owner;
    std::string title;
    bool destroyed = false;
    bool visible = false;
    int32_t showCommand = 0;
    int32_t width = 0, height = 0;
    HICON icon = nullptr;
    std::unique_ptr<DeviceContext> dc;

    // The window's contents: what has been copied to it, BGR rows.
    std::mutex contentsMutex;
    std::vector<uint8_t> contents;
    std::vector<RECT> copies;
};

enum class GdiKind { Bitmap, Palette, Brush };

struct GdiObject {
    GdiKind kind = GdiKind::Bitmap;
    bool stock = false;
    // Bitmap: a top-down 24-bit pixel block at a stable address.
    int32_t width = 0, height = 0;
    std::unique_ptr<uint8_t[]> bits;
    RGBQUAD colourTable[256]{};
    // Palette.
    PALETTEENTRY entries[256]{};
    UINT entryCount = 0;
    // Brush.
    uint32_t colour = 0;
};

struct DeviceContext {
    HWND window = nullptr;  // null for memory DCs
    HGDIOBJ bitmap = nullptr;
    HPALETTE palette = nullptr;
};

// How a cursor looks; the sdl back end makes one desktop cursor per look.
enum class CursorLook { Arrow, Help, Target, Crosshair, Hand };
constexpr int kCursorLooks = 5;

struct Cursor {
    uintptr_t id = 0;
    const char* name = nullptr;  // what tests see: "arrow", "help", "target"...
    CursorLook look = CursorLook::Arrow;
    // A picture of the program's own, given once at start (SetCursorPicture);
    // `pictured` publishes it to the window's thread.
    std::vector<uint32_t> picture;  // 0xAARRGGBB, row by row
    int32_t pictureWidth = 0, pictureHeight = 0, hotX = 0, hotY = 0;
    std::atomic<bool> pictured{false};
};

// Message boxes (platform/message_boxes.cpp). What a box answers when it is
// closed without a choice: IDOK for a box with OK alone, else IDCANCEL.
int32_t closedBoxAnswer(UINT flags);
bool messageBoxesClosed();
// A message box is showing; the program's windows take no clicks meanwhile.
bool messageBoxShowing();
// Counts a box shown from the call to its answer.
struct ShowingMessageBox {
    ShowingMessageBox();
    ~ShowingMessageBox();
    ShowingMessageBox(const ShowingMessageBox&) = delete;
    ShowingMessageBox& operator=(const ShowingMessageBox&) = delete;
};
// Blocks until CloseMessageBoxes().
void waitUntilBoxesClose();
// Runs `show`, which shows a box and waits for the choice, on a thread of
// its own and gives its answer; when the boxes are closed first, takes the
// box down as well as it can and gives closedBoxAnswer(flags).
int32_t showClosableBox(const std::function<int32_t()>& show, UINT flags);

// The part of the layer that differs between a real window and none.
class BackendImpl {
public:
    virtual ~BackendImpl() = default;
    virtual void screen(int32_t* width, int32_t* height, int32_t* bitsPerPixel) = 0;
    virtual void windowCreated(HWND window) = 0;
    virtual void windowDestroyed(HWND window) = 0;
    virtual void titleChanged(HWND window) = 0;
    virtual void shown(HWND window) = 0;
    // The window's class took another icon (any thread).
    virtual void iconChanged(HWND, HICON) {}
    // Called after pixels reached the window's contents (any thread).
    virtual void contentsChanged(HWND window, const RECT& rect) = 0;
    // UI thread only: turn pending device events into window messages, waiting
    // at most timeoutMs for something to happen.
    virtual void pump(ThreadQueue& queue, int timeoutMs) = 0;
    // Any thread: make a pump that waits return early.
    virtual void wakeUi() = 0;
    // Shows the box and gives the button chosen (IDOK, IDCANCEL).
    virtual int32_t messageBox(const std::string& text, const std::string& caption, UINT flags) = 0;

    // Live input state (UI thread). The defaults are the headless answers,
    // taken from what tests set (platform/input.cpp).
    virtual bool keyDown(int32_t virtualKey);
    virtual POINT cursorPosition();
    virtual POINT screenToClient(HWND window, POINT point);
    // The pointer's look and the mouse capture changed; any thread.
    virtual void cursorChanged(HCURSOR cursor);
    virtual void captureChanged(bool captured);
    // ShowCursor's count crossed zero: the pointer is shown or hidden; any thread.
    virtual void cursorDisplayChanged(bool shown);
    // Moves the pointer to a screen point; any thread. False when the back
    // end has no pointer of its own to move.
    virtual bool warpPointer(int32_t x, int32_t y);
    // The desktop's text clipboard (Latin-1), from any thread. False when the
    // back end shares none: the clipboard then keeps its text in-process
    // (platform/clipboard.cpp).
    virtual bool readDesktopText(std::string* text);
    virtual bool writeDesktopText(const std::string& text);
};

// A screen's size and depth.
struct ScreenSize {
    int32_t width = 0, height = 0, bitsPerPixel = 24;
};
// The screen the program said it was made for (800 x 600 until it says).
ScreenSize programScreen();
// "WxH" or "WxHxBPP" into `size`, whose depth stays when the text names
// none; false, leaving it, for anything else.
bool parseScreenSetting(const char* text, ScreenSize* size);
// MORROWFEN_SCREEN into `size` as above; a malformed one is reported on
// stderr and ignored.
bool screenFromEnvironment(ScreenSize* size);

BackendImpl& backend();
std::unique_ptr<BackendImpl> makeHeadlessBackend();
std::unique_ptr<BackendImpl> makeSdlBackend();

// The windows' registry and the main window as the back ends see it.
std::mutex& windowsMutex();
HWND firstWindow();
// The window stops being the active one (the desktop moved the focus away).
void loseForeground(HWND window);

// Forgets the key state, pointer position, MCI devices and drops tests set.
void resetInput();
void resetMci();
void resetDrops();
// Forgets the beeps asked for and silences one still sounding.
void resetBeeps();
// The double-click time back to 500 ms.
void resetDoubleClickTime();
// The named cursors lose the pictures the program gave them.
void resetCursorPictures();

// The folder the program's file lies in ("." when unknown), or the one a
// test named (shared_library.h).
std::string programFolder();

// Writes the main window's contents to MORROWFEN_CAPTURE as a binary PPM.
void writeCapture();

DWORD tickCount();

// The socket calls tell the socket watcher what re-arms its notices.
void socketReceived(Socket socket);
void socketSendBlocked(Socket socket);
void socketClosing(Socket socket);

}  // namespace platform
