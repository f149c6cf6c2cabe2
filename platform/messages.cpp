// Windows, window classes and the per-thread message queues.
#include "platform/input.h"
#include "platform/internal.h"

#include <chrono>
#include <cstring>
#include <map>
#include <utility>

namespace platform {
namespace {

// Windows, classes, focus, capture and pending paints live in one registry under one mutex, while
// posted and sent messages wait in a queue per thread. GetMessage and PeekMessage run what other
// threads sent, then hand out a posted message, then a paint; DispatchMessage and SendMessage both
// end in callProcedure. The mutex is not recursive, so the code lets go of it before it calls a
// window procedure or the back end, which may call back into these functions. Destroyed windows
// stay in the list, marked, until resetWindows.
struct WindowRegistry {
    std::mutex mutex;
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::vector<std::unique_ptr<Window>> windows;
    std::map<Window*, PendingRect> paints;
    std::map<std::string, UINT> registeredMessages;
    HWND foreground = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HCURSOR cursor = nullptr;
};

WindowRegistry& registry() {
    static WindowRegistry instance;
    return instance;
}

// One mutex and one condition serve the sent messages of all threads. A thread may take the
// registry's mutex while holding this one, as SendMessage does through isLive, so the reverse
// nesting could deadlock.
std::mutex sentMutex;
std::condition_variable sentDone;

// Windows hold a second reference to the queue of the thread that created them, so it outlives
// that thread while such a window exists.
thread_local std::shared_ptr<ThreadQueue> threadQueue;

ThreadQueue& currentQueue() {
    if (!threadQueue) threadQueue = std::make_shared<ThreadQueue>();
    return *threadQueue;
}

// Compares addresses before reading a field, so a handle that is not in the list is never
// dereferenced. Takes the registry's mutex: calling it with that mutex held would deadlock.
bool isLive(HWND window) {
    if (!window) return false;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& w : r.windows)
        if (w.get() == window) return !w->destroyed;
    return false;
}

// The button a press or release message is about (1 left, 2 right, 4
// middle); 0 for other messages.
uint32_t buttonOf(UINT message, bool* press) {
    *press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            return 1;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return 2;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return 4;
        default:
            return 0;
    }
}

// Buttons pressed while a message box stood over the windows, not yet released.
std::atomic<uint32_t> pressesUnderBox{0};

// A message box stands over the program's windows as a modal one: a press
// or a wheel turn made on them meanwhile is dropped, and so is the release
// of such a press, rather than carried out once the box is answered. The
// release of a press the windows took before the box still comes, so that
// the program never sees a button held that is not.
bool droppedUnderBox(UINT message) {
    bool press = false;
    const uint32_t button = buttonOf(message, &press);
    if (!button) return message == WM_MOUSEWHEEL && messageBoxShowing();
    // Reads the old mask and clears this button's bit in one atomic step. With 3 in the mask (left
    // and right), a left release gets 3 back, 3 & 1 drops the release, and 2 stays behind for the
    // right button.
    if (!press) return pressesUnderBox.fetch_and(~button) & button;
    if (!messageBoxShowing()) return false;
    pressesUnderBox |= button;
    return true;
}

// Posted, sent and direct messages all come through here. The box check has a side effect on the
// button mask, so it must run once per delivery, and it comes before the liveness check so that a
// release clears its bit even when its window is gone.
LRESULT callProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (droppedUnderBox(message)) return 0;
    if (!isLive(window) || !window->windowClass || !window->windowClass->info.lpfnWndProc) return 0;
    return window->windowClass->info.lpfnWndProc(window, message, wParam, lParam);
}

void completeSent(SentMessage& sent) {
    LRESULT result = callProcedure(sent.message.hwnd, sent.message.message, sent.message.wParam, sent.message.lParam);
    // The procedure has already run without this lock, so it may send messages itself. Result and
    // flag are set together under it, so a sender that sees done also sees the result.
    std::lock_guard lock(sentMutex);
    sent.result = result;
    sent.done = true;
    sentDone.notify_all();
}

// Runs every message other threads sent to this thread's windows.
void runSentMessages(ThreadQueue& queue) {
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.sent.empty()) return;
            // The shared pointer keeps the message alive even if its sender has given up waiting.
            // The queue is unlocked before the procedure runs, so that the procedure can post or
            // send to this same queue.
            sent = queue.sent.front();
            queue.sent.pop_front();
        }
        completeSent(*sent);
    }
}

bool takePaint(ThreadQueue& queue, MSG* message, bool remove) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& [window, paint] : r.paints) {
        if (!paint.pending || window->destroyed || window->owner.get() != &queue) continue;
        *message = MSG{window, WM_PAINT, 0, 0, tickCount(), {}};
        // Clears just the flag; the rectangle stays for BeginPaint to hand out.
        if (remove) paint.pending = false;
        return true;
    }
    return false;
}

bool takePosted(ThreadQueue& queue, MSG* message, bool remove) {
    std::lock_guard lock(queue.mutex);
    if (queue.posted.empty()) return false;
    *message = queue.posted.front();
    if (remove) queue.posted.pop_front();
    return true;
}

constexpr int kLongestMessageWaitMs = 1000;

void waitForWork(ThreadQueue& queue, int timeoutMs) {
    // The UI thread waits inside the back end's pump, not on the queue's condition. That is why
    // those who queue work for it also call wakeUi.
    if (queue.isUiThread) {
        backend().pump(queue, timeoutMs);
        return;
    }
    std::unique_lock lock(queue.mutex);
    queue.wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [&] { return !queue.posted.empty() || !queue.sent.empty(); });
}

}  // namespace

// The holder must not call the functions here that take the same mutex, such as IsWindow or
// GetFocus.
std::mutex& windowsMutex() { return registry().mutex; }

// Windows are appended as they are created, so the front one is the oldest; a destroyed one keeps
// its place.
HWND firstWindow() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.windows.empty() ? nullptr : r.windows.front().get();
}

// Clears the foreground and focus before it sends anything, so the handlers already see them empty
// and a second call for the same window does nothing.
void loseForeground(HWND window) {
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        if (r.foreground != window) return;
        r.foreground = nullptr;
        r.focus = nullptr;
    }
    SendMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessage(window, WM_ACTIVATEAPP, 0, 0);
    SendMessage(window, WM_KILLFOCUS, 0, 0);
}

void markUiThread() { currentQueue().isUiThread = true; }

// Marks the windows without sending WM_DESTROY or telling the back end. Threads blocked in
// SendMessage wake, find their window dead and return 0. The registry's lock ends first, to keep
// the lock order described at sentMutex.
void abandonWindows() {
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        for (auto& w : r.windows) w->destroyed = true;
    }
    std::lock_guard lock(sentMutex);
    sentDone.notify_all();
}

void resetWindows() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.windows.clear();
    r.classes.clear();
    r.paints.clear();
    r.registeredMessages.clear();
    r.foreground = r.focus = r.capture = nullptr;
    r.cursor = nullptr;
    pressesUnderBox = 0;
    // Empties the calling thread's queue alone; other threads' queues are not reached from here.
    if (threadQueue) {
        std::lock_guard qlock(threadQueue->mutex);
        threadQueue->posted.clear();
        threadQueue->sent.clear();
    }
}

ATOM RegisterClass(const WNDCLASS* windowClass) {
    if (!windowClass || !windowClass->lpszClassName) return 0;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& c : r.classes)
        if (c->name == windowClass->lpszClassName) return 0;
    auto c = std::make_unique<WindowClass>();
    c->name = windowClass->lpszClassName;
    c->info = *windowClass;
    r.classes.push_back(std::move(c));
    // The count after adding serves as the atom, so the first class gets 1 and 0 remains free to
    // mean failure: missing name or one already registered.
    return ATOM(r.classes.size());
}

HWND CreateWindowEx(DWORD, const char* className, const char* title, DWORD, int32_t, int32_t, int32_t width,
                    int32_t height, HWND, HMENU, HINSTANCE, void*) {
    auto& r = registry();
    HWND window = nullptr;
    {
        std::lock_guard lock(r.mutex);
        WindowClass* found = nullptr;
        for (auto& c : r.classes)
            if (className && c->name == className) found = c.get();
        if (!found) return nullptr;
        auto w = std::make_unique<Window>();
        w->windowClass = found;
        w->title = title ? title : "";
        // Negative sizes become 0, and so does CW_USEDEFAULT, which is negative as an int32_t.
        w->width = width > 0 ? width : 0;
        w->height = height > 0 ? height : 0;
        w->icon = found->info.hIcon;
        // Three bytes a pixel, all black: 640 x 480 takes 921600 bytes. The cast comes first so
        // that the product is worked out in size_t, not in 32 bits.
        w->contents.assign(size_t(w->width) * w->height * 3, 0);
        w->dc = std::make_unique<DeviceContext>();
        w->dc->window = w.get();
        // The creating thread owns the window: its loop must run for posted messages, paints and
        // other threads' sends to arrive.
        if (!threadQueue) threadQueue = std::make_shared<ThreadQueue>();
        w->owner = threadQueue;
        window = w.get();
        r.windows.push_back(std::move(w));
    }
    backend().windowCreated(window);
    callProcedure(window, WM_CREATE, 0, 0);
    return window;
}

BOOL DestroyWindow(HWND window) {
    if (!isLive(window)) return 0;
    // Sent while the window still counts as live, because callProcedure refuses a destroyed one.
    callProcedure(window, WM_DESTROY, 0, 0);
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        window->destroyed = true;
        window->visible = false;
        if (r.foreground == window) r.foreground = nullptr;
        if (r.focus == window) r.focus = nullptr;
        if (r.capture == window) r.capture = nullptr;
    }
    backend().windowDestroyed(window);
    // Wakes senders waiting on this window so that they notice at once that it is gone.
    std::lock_guard lock(sentMutex);
    sentDone.notify_all();
    return 1;
}

BOOL IsWindow(HWND window) { return isLive(window); }

// A null class name or title matches any window; among several matches the oldest live one wins.
HWND FindWindow(const char* className, const char* title) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& w : r.windows) {
        if (w->destroyed) continue;
        if (className && w->windowClass->name != className) continue;
        if (title && w->title != title) continue;
        return w.get();
    }
    return nullptr;
}

BOOL SetWindowText(HWND window, const char* text) {
    if (!isLive(window)) return 0;
    {
        std::lock_guard lock(registry().mutex);
        window->title = text ? text : "";
    }
    backend().titleChanged(window);
    return 1;
}

std::string GetWindowText(HWND window) {
    if (!window) return {};
    std::lock_guard lock(registry().mutex);
    return window->title;
}

// Returns whether the window was visible before, not whether the call worked. Showing a visible
// window again tells the back end but neither activates nor repaints it.
BOOL ShowWindow(HWND window, int32_t command) {
    if (!isLive(window)) return 0;
    bool wasVisible = window->visible;
    window->visible = command != SW_HIDE;
    window->showCommand = command;
    if (window->visible) backend().shown(window);
    // A top-level window that first appears becomes the active one.
    if (window->visible && !wasVisible) {
        SetForegroundWindow(window);
        InvalidateRect(window, nullptr, 1);
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND window) {
    if (!isLive(window)) return 0;
    bool pending = false;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.paints.find(window);
        pending = it != r.paints.end() && it->second.pending;
    }
    // Paints at once, ahead of queued messages. The pending flag is left for BeginPaint to clear.
    if (pending) callProcedure(window, WM_PAINT, 0, 0);
    return 1;
}

BOOL SetForegroundWindow(HWND window) {
    if (!isLive(window)) return 0;
    HWND previous;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        previous = r.foreground;
        r.foreground = window;
        r.focus = window;
    }
    // Messages go out after the new state is stored and the lock released; a window already in
    // front gets none.
    if (previous != window) {
        SendMessage(window, WM_ACTIVATEAPP, 1, 0);
        SendMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
        SendMessage(window, WM_SETFOCUS, 0, 0);
    }
    return 1;
}

HWND GetForegroundWindow() {
    std::lock_guard lock(registry().mutex);
    return registry().foreground;
}

// Swaps the stored handle and sends no focus messages; null leaves no window with the focus.
HWND SetFocus(HWND window) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    HWND previous = r.focus;
    r.focus = window;
    return previous;
}

HWND GetFocus() {
    std::lock_guard lock(registry().mutex);
    return registry().focus;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!window || !rect) return 0;
    *rect = RECT{0, 0, window->width, window->height};
    return 1;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
    if (!isLive(window)) return 0;
    RECT area = rect ? *rect : RECT{0, 0, window->width, window->height};
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        r.paints[window].add(area);
    }
    auto& owner = *window->owner;
    owner.wake.notify_all();
    if (owner.isUiThread) backend().wakeUi();
    return 1;
}

HWND SetCapture(HWND window) {
    HWND previous;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        previous = r.capture;
        r.capture = window;
    }
    // The back end hears of a change alone, and null counts as letting go.
    if (previous != window) backend().captureChanged(window != nullptr);
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous;
    {
        std::lock_guard lock(registry().mutex);
        previous = std::exchange(registry().capture, nullptr);
    }
    if (previous) backend().captureChanged(false);
    return 1;
}

HWND GetCapture() {
    std::lock_guard lock(registry().mutex);
    return registry().capture;
}

// Static objects give the same pointer on each call, which lets SetCursor compare cursors by
// address.
HCURSOR LoadCursor(HINSTANCE, uintptr_t idOrName) {
    // The system cursors; the programs' own cursors are loaded by name.
    static Cursor arrow{IDC_ARROW, "arrow", CursorLook::Arrow}, help{IDC_HELP, "help", CursorLook::Help};
    if (idOrName == IDC_ARROW) return &arrow;
    if (idOrName == IDC_HELP) return &help;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        previous = std::exchange(r.cursor, cursor);
    }
    if (previous != cursor) backend().cursorChanged(cursor);
    return previous;
}

namespace test {

HCURSOR CurrentCursor() {
    std::lock_guard lock(registry().mutex);
    return registry().cursor;
}

}  // namespace test

BOOL SetClassIcon(HWND window, HICON icon) {
    if (!isLive(window)) return 0;
    // The icon belongs to the class, so windows created from it later start with it too.
    window->windowClass->info.hIcon = icon;
    backend().iconChanged(window, icon);
    return 1;
}

namespace test {

HICON ClassIcon(HWND window) { return isLive(window) ? window->windowClass->info.hIcon : nullptr; }

}  // namespace test

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    if (!isLive(window) || !paint) return nullptr;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    PendingRect& state = r.paints[window];
    paint->hdc = window->dc.get();
    paint->fErase = 0;
    // The rectangle is copied out before it is emptied, so areas invalidated from now on gather
    // for the next paint.
    paint->rcPaint = state.rect;
    state.pending = false;
    state.rect = RECT{};
    return window->dc.get();
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return 1; }

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_ACTIVATE:
            // Without this test, the WA_INACTIVE message from loseForeground would give the window
            // its focus back.
            if (wParam != WA_INACTIVE) SetFocus(window);
            return 0;
        default:
            return 0;
    }
}

// The window and range filters are ignored. Paints come last, so several invalidations can merge
// into one WM_PAINT. WM_QUIT is taken off the queue and returns 0, which ends the usual loop.
BOOL GetMessage(MSG* message, HWND, UINT, UINT) {
    ThreadQueue& queue = currentQueue();
    for (;;) {
        runSentMessages(queue);
        if (takePosted(queue, message, true)) return message->message != WM_QUIT;
        if (takePaint(queue, message, true)) return 1;
        // Posts, sends, paints and the back end's own work all wake the
        // wait; the timeout only bounds a wake that went astray.
        waitForWork(queue, kLongestMessageWaitMs);
    }
}

// Never blocks for new work: the pump gets a timeout of 0. Sent messages run even when the caller
// asks to remove nothing, and WM_QUIT returns 1 here like any other posted message.
BOOL PeekMessage(MSG* message, HWND, UINT, UINT, UINT remove) {
    ThreadQueue& queue = currentQueue();
    if (queue.isUiThread) backend().pump(queue, 0);
    runSentMessages(queue);
    if (takePosted(queue, message, remove & PM_REMOVE)) return 1;
    return takePaint(queue, message, remove & PM_REMOVE);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> owner;
    if (!window) {
        // Without a window the message goes to the calling thread's own queue, made here if it has
        // none.
        owner = threadQueue;
        if (!owner) owner = threadQueue = std::make_shared<ThreadQueue>();
    } else {
        if (!isLive(window)) return 0;
        owner = window->owner;
    }
    {
        std::lock_guard lock(owner->mutex);
        owner->posted.push_back(MSG{window, message, wParam, lParam, tickCount(), {}});
    }
    owner->wake.notify_all();
    if (owner->isUiThread) backend().wakeUi();
    return 1;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!isLive(window)) return 0;
    // On the owner's own thread the procedure is called directly, ahead of anything queued;
    // waiting there would block the thread that has to answer.
    if (window->owner.get() == threadQueue.get()) return callProcedure(window, message, wParam, lParam);

    // Shared with the owner's queue, since this thread may return before the owner reaches the
    // message.
    auto sent = std::make_shared<SentMessage>();
    sent->message = MSG{window, message, wParam, lParam, tickCount(), {}};
    auto owner = window->owner;
    {
        std::lock_guard lock(owner->mutex);
        owner->sent.push_back(sent);
    }
    owner->wake.notify_all();
    if (owner->isUiThread) backend().wakeUi();

    // Wait for the owner to run it; a window destroyed meanwhile answers 0.
    std::unique_lock lock(sentMutex);
    while (!sent->done) {
        // The short timeout rechecks the window even if no notification comes. The flag is tested
        // again before liveness, so an answer that arrived is returned even if the window died
        // right after.
        sentDone.wait_for(lock, std::chrono::milliseconds(50));
        if (!sent->done && !isLive(window)) return 0;
    }
    return sent->result;
}

LRESULT DispatchMessage(const MSG* message) {
    // Messages without a window, such as WM_QUIT, have no procedure to go to.
    if (!message || !message->hwnd) return 0;
    return callProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL TranslateMessage(const MSG*) {
    // The back ends deliver character messages themselves.
    return 0;
}

// Call it on the thread whose loop should end. The code travels in wParam, behind messages already
// posted.
void PostQuitMessage(int32_t code) { PostMessage(nullptr, WM_QUIT, WPARAM(code), 0); }

UINT RegisterWindowMessage(const char* name) {
    if (!name) return 0;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // The number is worked out before the insertion: the first name gets 0xC000, the second
    // 0xC001. For a known name emplace adds nothing and the earlier number is returned.
    auto [it, added] = r.registeredMessages.emplace(name, UINT(0xC000 + r.registeredMessages.size()));
    return it->second;
}

}  // namespace platform
