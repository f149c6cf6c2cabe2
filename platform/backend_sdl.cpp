// The back end with a real window: SDL2 shows the window's contents and
// turns the desktop's events into window messages. SDL's video calls all
// happen on the UI thread; other threads only leave work for it and wake it.
// This part starts and ends SDL, runs the UI thread's pump and its wake-up,
// the work other threads hand it (the clipboard), and the end of the display;
// the windows and their present (platform/sdl_presenter.h), the pointer
// (platform/sdl_cursors.h), the message boxes (platform/sdl_message_boxes.h)
// and the input (platform/sdl_input.h) are parts of their own.
#include "platform/internal.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "platform/sdl_cursors.h"
#include "platform/sdl_input.h"
#include "platform/sdl_message_boxes.h"
#include "platform/sdl_presenter.h"
#include "platform/wake_signal.h"
#include "platform/x11_display.h"

namespace platform {
namespace {

// How often, while a button is held, the display is asked whether it still is.
constexpr int kButtonCheckMs = 50;

// The programs' text is Latin-1; the desktop's is UTF-8. Characters beyond
// Latin-1, and broken sequences, come back as '?'.
std::string utf8FromLatin1(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string latin1FromUtf8(const char* text) {
    std::string out;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    while (*p) {
        uint32_t code = *p++;
        int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : code >= 0x80 ? -1 : 0;
        if (more < 0) {
            out.push_back('?');
            continue;
        }
        if (more) code &= 0x3Fu >> more;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) code = (code << 6) | (*p++ & 0x3F);
        out.push_back(more == 0 && code < 0x100 ? char(code) : '?');
    }
    return out;
}

// Once the display's connection is lost, no SDL video call is made again:
// SDL would wait on the dead connection for good, or fail past it.
std::atomic<bool> displayLost{false};

// Wakes the UI thread's wait on the display; never destroyed, since other
// threads may raise it while the process's statics go.
WakeSignal& uiWake() {
    static auto* wake = new WakeSignal;
    return *wake;
}

void onDisplayLost() {
    displayLost = true;
    uiWake().Raise();
}

class SdlBackend final : public BackendImpl {
public:
    bool start() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        // The window's pixels go to the screen in software, rect by rect,
        // and nothing runs on a frame that did not change.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A window that another client destroys is told only among the
        // display's own events.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        // A button pressed over the window keeps the pointer for it until
        // released, even outside it: the drags and the releases need that.
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
        // The click that brings the window to the front is a click too.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        wakeEvent_ = SDL_RegisterEvents(1);
        uiWake();
        uiThread_ = std::this_thread::get_id();
        windows_.start();
        cursors_.start();
        return true;
    }

    ~SdlBackend() override {
        // Without its display SDL would wait on the connection for good:
        // what it holds goes with the process.
        if (displayLost) return;
        windows_.destroyWindows();
        cursors_.free();
        settleX11Display();
        SDL_Quit();
    }

    void screen(int32_t* width, int32_t* height, int32_t* bitsPerPixel) override {
        windows_.screen(width, height, bitsPerPixel);
    }

    void windowCreated(HWND hwnd) override {
        SDL_Window* window = windows_.windowCreated(hwnd);
        if (window && !displayWatched_) {
            displayWatched_ = true;
            displayFd_ = watchX11Display(window, onDisplayLost);
        }
    }

    void windowDestroyed(HWND hwnd) override { windows_.windowDestroyed(hwnd); }

    void titleChanged(HWND hwnd) override {
        if (windows_.titleChanged(hwnd)) wakeUi();
    }

    void shown(HWND hwnd) override { windows_.shown(hwnd); }

    void iconChanged(HWND hwnd, HICON icon) override {
        if (windows_.iconChanged(hwnd, icon)) wakeUi();
    }

    void contentsChanged(HWND hwnd, const RECT& rect) override {
        if (windows_.contentsChanged(hwnd, rect)) wakeUi();
    }

    void pump(ThreadQueue& queue, int timeoutMs) override {
        if (!displayLost) {
            cursors_.apply();
            runUiTasks();
            windows_.present();
            // While a button is held the display is asked now and then
            // whether it still is (SdlInput::settleButtonsLetGo).
            if (!translateEvents() && timeoutMs > 0)
                waitForEvents(input_.buttonHeld() ? std::min(timeoutMs, kButtonCheckMs) : timeoutMs);
            wakePending_ = false;
            runUiTasks();
            windows_.present();
        }
        if (displayLost) pumpWithoutDisplay(queue, timeoutMs);
    }

    void wakeUi() override {
        uiWake().Raise();
        // Until the display is watched, the wait is SDL's own.
        if (displayFd_ >= 0 || displayLost || wakePending_.exchange(true)) return;
        SDL_Event event{};
        event.type = wakeEvent_;
        SDL_PushEvent(&event);
    }

    int32_t messageBox(const std::string& text, const std::string& caption, UINT flags) override {
        if (displayLost) return closedBoxAnswer(flags);
        // Over the program's window rather than in the middle of the display.
        return boxes_.show(text, caption, flags, windows_.sdlWindowOf(firstWindow()));
    }

    bool readDesktopText(std::string* text) override {
        std::string read;
        onUiThread([&read] {
            if (!SDL_HasClipboardText()) return;
            if (char* utf8 = SDL_GetClipboardText()) {
                read = latin1FromUtf8(utf8);
                SDL_free(utf8);
            }
        });
        if (text) *text = std::move(read);
        return true;
    }

    bool writeDesktopText(const std::string& text) override {
        const std::string utf8 = utf8FromLatin1(text);
        onUiThread([&utf8] { SDL_SetClipboardText(utf8.c_str()); });
        return true;
    }

    bool keyDown(int32_t virtualKey) override { return input_.keyDown(virtualKey); }

    POINT cursorPosition() override { return input_.cursorPosition(); }

    POINT screenToClient(HWND hwnd, POINT point) override { return windows_.screenToClient(hwnd, point); }

    void cursorChanged(HCURSOR cursor) override {
        cursors_.cursorChanged(cursor);
        pointerChanged();
    }

    bool warpPointer(int32_t x, int32_t y) override {
        cursors_.warpPointer(x, y);
        pointerChanged();
        return true;
    }

    void cursorDisplayChanged(bool shown) override {
        cursors_.cursorDisplayChanged(shown);
        pointerChanged();
    }

    // The kernel takes the capture on each move over the window and lets it
    // go on one outside; here that is no pointer grab. A grab and its end
    // come back as the pointer entering and leaving, and a leave uncaptured
    // comes at the window's edge, which the kernel reads as a move inside and
    // captures again; in that churn SDL gave the press of a pointer that came
    // back from outside before its entry, at the edge. SDL keeps the pointer
    // for the window while a button is held (auto-capture), which is all the
    // capture is for.
    void captureChanged(bool) override {}

private:
    // Turns what SDL has gathered into window messages; whether anything came.
    bool translateEvents() {
        bool any = false;
        SDL_Event event;
        while (!displayLost && SDL_PollEvent(&event)) {
            input_.translate(event);
            any = true;
        }
        input_.flush();
        if (!any) input_.settleButtonsLetGo();
        return any;
    }

    // Sleeps until the display has something to say, another thread wakes
    // the UI thread, or the time runs out. Waiting on the display's
    // connection rather than in SDL: past a lost connection, SDL's wait
    // would read on from it.
    void waitForEvents(int timeoutMs) {
        if (const Socket display = displayFd_; display >= 0) {
            const Socket watched[] = {display};
            uiWake().Wait(timeoutMs, watched);
            translateEvents();
            return;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeoutMs) == 0) return;
        input_.translate(event);
        translateEvents();
    }

    // The display is gone: the program ends as when its window is closed,
    // the window's side answering the game's sends without SDL meanwhile.
    void pumpWithoutDisplay(ThreadQueue& queue, int timeoutMs) {
        if (!closeAsked_) {
            if (HWND main = firstWindow(); IsWindow(main)) {
                PostMessage(main, WM_CLOSE, 0, 0);
                closeAsked_ = true;
            }
        }
        if (timeoutMs <= 0) return;
        {
            std::lock_guard lock(queue.mutex);
            if (!queue.posted.empty() || !queue.sent.empty()) return;
        }
        uiWake().Wait(timeoutMs);
    }

    // Runs work on the UI thread and waits for it. A waiter gives up once no
    // main window is left, since then the UI thread pumps no more, or once
    // the display is lost; work not yet started is then dropped.
    void onUiThread(const std::function<void()>& work) {
        if (displayLost) return;
        if (std::this_thread::get_id() == uiThread_) {
            work();
            return;
        }
        auto task = std::make_shared<UiTask>();
        task->work = &work;
        {
            std::lock_guard lock(tasksMutex_);
            uiTasks_.push_back(task);
        }
        wakeUi();
        std::unique_lock lock(tasksMutex_);
        while (task->state != UiTask::Done) {
            tasksDone_.wait_for(lock, std::chrono::milliseconds(50));
            if (task->state == UiTask::Waiting && (displayLost || !IsWindow(firstWindow()))) {
                task->state = UiTask::Dropped;
                return;
            }
        }
    }

    void runUiTasks() {
        for (;;) {
            std::shared_ptr<UiTask> task;
            {
                std::lock_guard lock(tasksMutex_);
                if (uiTasks_.empty()) return;
                task = uiTasks_.front();
                uiTasks_.pop_front();
                if (task->state != UiTask::Waiting) continue;
                task->state = UiTask::Running;
            }
            (*task->work)();
            std::lock_guard lock(tasksMutex_);
            task->state = UiTask::Done;
            tasksDone_.notify_all();
        }
    }

    // SDL's video calls belong to the UI thread; other threads leave the change for its next pump.
    void pointerChanged() {
        if (std::this_thread::get_id() == uiThread_)
            cursors_.apply();
        else
            wakeUi();
    }

    uint32_t wakeEvent_ = 0;
    std::atomic<bool> wakePending_{false};
    std::thread::id uiThread_;
    // The X display's connection, which the UI thread waits on once its
    // first window exists; -1 when SDL drives no X display.
    bool displayWatched_ = false;
    std::atomic<Socket> displayFd_{-1};
    // The display was lost and the main window asked to close.
    bool closeAsked_ = false;

    // Work other threads wait for (the clipboard), run by pump().
    struct UiTask {
        enum State { Waiting, Running, Done, Dropped };
        const std::function<void()>* work = nullptr;
        State state = Waiting;
    };
    std::mutex tasksMutex_;
    std::condition_variable tasksDone_;
    std::deque<std::shared_ptr<UiTask>> uiTasks_;

    SdlPresenter windows_{displayLost};
    SdlCursors cursors_{displayLost};
    SdlMessageBoxes boxes_;
    SdlInput input_{windows_, boxes_, displayLost};
};

}  // namespace

std::unique_ptr<BackendImpl> makeSdlBackend() {
    auto sdl = std::make_unique<SdlBackend>();
    if (!sdl->start()) return nullptr;
    return sdl;
}

}  // namespace platform
