// Choosing the back end, the process-wide services around it, and the
// hooks tests use to drive and observe the headless window.
#include "platform/internal.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/cursor_services.h"

namespace platform {

void markUiThread();
void resetWindows();
void resetGdi();
void abandonWindows();
int runningThreadCount();
void resetClipboard();
void resetCdDriveSources();
void resetMessageBoxAnswers();
void resetDesktopOpenings();
void resetMessageBoxesClosed();

namespace {

// Null until Startup or the first backend() call fills it. recordsMutex does not cover it; that
// lock guards only messageBoxes.
std::unique_ptr<BackendImpl> activeBackend;
// Starts as Headless to agree with the back end that backend() makes on demand, since that path
// does not set it.
Backend activeKind = Backend::Headless;
std::string commandLine;
std::mutex recordsMutex;
std::vector<test::MessageBoxRecord> messageBoxes;

// A variable that is set but empty counts as no display.
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

// Code that runs without Startup gets a headless back end on first use.
BackendImpl& backend() {
    if (!activeBackend) activeBackend = makeHeadlessBackend();
    return *activeBackend;
}

// MORROWFEN_BACKEND decides when it is set and not empty. The display variables are looked at only
// otherwise, so asking for sdl tries it even when both are unset.
void Startup() {
    const char* requested = std::getenv("MORROWFEN_BACKEND");
    std::string choice = requested ? requested : "";
    if (choice.empty()) {
        choice = hasDisplay() ? "sdl" : "headless";
        if (choice == "headless") std::fprintf(stderr, "no display found: running headless\n");
    }
    // The old back end is destroyed before a new one is made, so the two never overlap. The null
    // pointer also lets the later check catch an unknown name and a failed SDL start alike.
    activeBackend.reset();
    if (choice == "sdl") {
        activeBackend = makeSdlBackend();
        if (activeBackend)
            activeKind = Backend::Sdl;
        else
            std::fprintf(stderr, "the SDL display could not start: running headless\n");
    } else if (choice != "headless") {
        std::fprintf(stderr, "unknown MORROWFEN_BACKEND \"%s\": running headless\n", choice.c_str());
    }
    if (!activeBackend) {
        activeBackend = makeHeadlessBackend();
        activeKind = Backend::Headless;
    }
    markUiThread();
}

bool Shutdown() {
    // The capture reads the first window, so it is taken before the windows are abandoned.
    writeCapture();
    // The UI thread pumps no more: a thread waiting on a sent message must not wait forever.
    abandonWindows();
    // Give threads that are just returning a moment to finish.
    for (int i = 0; i < 100 && runningThreadCount() > 0; ++i) Sleep(10);
    // After at most 100 sleeps of 10 ms, about a second, false means that a thread begun with
    // BeginThread is still running.
    return runningThreadCount() == 0;
}

Backend ActiveBackend() { return activeKind; }

void SetCommandLine(const std::string& line) { commandLine = line; }

// The pointer leads into commandLine itself, so it holds only until the next SetCommandLine.
const char* GetCommandLineA() { return commandLine.c_str(); }

int32_t GetSystemMetrics(int32_t index) {
    int32_t width, height, depth;
    backend().screen(&width, &height, &depth);
    if (index == SM_CXSCREEN) return width;
    if (index == SM_CYSCREEN) return height;
    return 0;
}

int32_t MessageBox(HWND, const char* text, const char* caption, UINT flags) {
    ShowingMessageBox showing;
    test::MessageBoxRecord record{text ? text : "", caption ? caption : "", flags};
    {
        // The lock is dropped before the back end is asked, so a box that stays open does not
        // block test::MessageBoxes() or a box from another thread. Recording first makes the box
        // visible to tests while it is still up.
        std::lock_guard lock(recordsMutex);
        messageBoxes.push_back(record);
    }
    // Said on stderr as well, so that a box closed unseen (the program was
    // stopping) or not shown at all is still told somewhere.
    std::fprintf(stderr, "message box \"%s\": %s\n", record.caption.c_str(), record.text.c_str());
    if (messageBoxesClosed()) return closedBoxAnswer(flags);
    return backend().messageBox(record.text, record.caption, flags);
}

void writeCapture() {
    const char* path = std::getenv("MORROWFEN_CAPTURE");
    // Both Shutdown and ExitProcessNow come through here; without a path, or with a back end other
    // than the headless one, nothing is written.
    if (!path || !*path || activeKind != Backend::Headless) return;
    HWND window = firstWindow();
    if (!window) return;
    test::WindowImage image = test::ReadWindow(window);
    // Written under a temporary name and renamed at the end, so nobody watching the path finds a
    // half-written picture.
    std::string temporary = std::string(path) + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return;
    std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    std::vector<uint8_t> row(size_t(image.width) * 3);
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* in = image.pixels.data() + size_t(y) * row.size();
        for (int32_t x = 0; x < image.width; ++x) {
            // The window's pixels are stored blue first, while a P6 file wants red first, so the
            // outer two bytes change places.
            row[x * 3 + 0] = in[x * 3 + 2];
            row[x * 3 + 1] = in[x * 3 + 1];
            row[x * 3 + 2] = in[x * 3 + 0];
        }
        std::fwrite(row.data(), 1, row.size(), file);
    }
    std::fclose(file);
    std::rename(temporary.c_str(), path);
}

namespace test {

std::vector<MessageBoxRecord> MessageBoxes() {
    std::lock_guard lock(recordsMutex);
    return messageBoxes;
}

WindowImage ReadWindow(HWND window) {
    WindowImage image;
    if (!window) return image;
    std::lock_guard lock(window->contentsMutex);
    // Size and pixels are copied under one lock so that they belong together.
    image.width = window->width;
    image.height = window->height;
    image.pixels = window->contents;
    return image;
}

std::vector<RECT> TakeWindowCopies(HWND window) {
    if (!window) return {};
    std::lock_guard lock(window->contentsMutex);
    // Taking the list also empties it, so a copy is reported once.
    return std::exchange(window->copies, {});
}

void Reset() {
    resetWindows();
    resetGdi();
    resetInput();
    resetMci();
    resetDrops();
    test::ResetCursorServices();
    resetBeeps();
    resetDoubleClickTime();
    resetCursorPictures();
    resetClipboard();
    resetCdDriveSources();
    resetMessageBoxAnswers();
    resetDesktopOpenings();
    resetMessageBoxesClosed();
    // Locked only after the other resets have run, so none of them is called with the lock held.
    std::lock_guard lock(recordsMutex);
    messageBoxes.clear();
}

}  // namespace test

}  // namespace platform
