#pragma once
// A running toolkit as the program has it: the kernel's headless main window
// and back buffer, the demo data in a working folder of the case's own, and
// an application object; then a palette whose entries all differ. Tests
// drive it with window messages (mouse, keys, wheel) and run its loops for a
// bounded number of passes; they read the pixels of the back buffer or of
// what was flushed to the window.
//
// Every case starts from a kernel, a graphics library and a toolkit that
// never ran, and leaves none of them behind. Widgets a case makes must be
// deleted (or popped down and deleted) before TearDown deletes the application.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/frame_buffer.h"
#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"
#include "frontend/startup.h"
#include "graphics/event_queue.h"
#include "graphics/palette.h"
#include "graphics/ports.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "tests/support/demo_data_copy.h"
#include "tests/support/temp_names.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/application.h"
#include "toolkit/callbacks.h"
#include "toolkit/composite.h"
#include "toolkit/dialog.h"
#include "toolkit/event_mgr.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"
#include "tools/data_maker/demo_data.h"

namespace apptest {

// The first widget of the subtree the predicate accepts, depth first.
inline GwWidget* findWidget(GwWidget* root, const std::function<bool(GwWidget*)>& accept) {
    if (!root) return nullptr;
    if (accept(root)) return root;
    GwPtrList* children = root->GetChildList();
    if (!children) return nullptr;
    GwWidget* found = nullptr;
    ForEachChild(*children, [&](GwWidget* child) {
        if (!found) found = findWidget(child, accept);
    });
    return found;
}

// Modifier keys held while a key message is sent.
enum Held : uint32_t { kNone = 0, kShift = 1, kRightShift = 2, kControl = 4, kAlt = 8 };

// The lParam of a key message: repeat count, scan code, the extended and Alt
// context bits, the bit of a key already down (an auto-repeat) and the
// transition bits of a key release.
inline platform::LPARAM keyBits(uint8_t scanCode, bool alt = false, bool extended = false, uint16_t repeat = 1,
                                bool up = false, bool alreadyDown = false) {
    uint32_t bits = repeat | (uint32_t(scanCode) << 16);
    if (extended) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (up || alreadyDown) bits |= 1u << 30;
    if (up) bits |= 1u << 31;
    return platform::LPARAM(int32_t(bits));
}

// The lParam of a mouse message at a client point.
inline platform::LPARAM pointAt(int32_t x, int32_t y) {
    return platform::LPARAM(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}

// 0x00RRGGBB of entry i of the test palette (the one ToolkitDisplayTest uses).
inline uint32_t paletteColour(int32_t i) {
    return uint32_t(i & 0xFF) << 16 | uint32_t((i * 7) & 0xFF) << 8 | uint32_t(255 - (i & 0xFF));
}

// A work procedure that calls a function on every run.
class FunctionWorkProc : public GwWorkCallBack {
public:
    explicit FunctionWorkProc(std::function<void()> function) : function(std::move(function)) {}
    void Run() override { function(); }
    std::function<void()> function;
};

// A callback that calls a function with the widget.
class FunctionCallBack : public GwCallBack {
public:
    explicit FunctionCallBack(std::function<void(GwWidget*)> function) : function(std::move(function)) {}
    void Invoke(GwWidget* widget, void*) override { function(widget); }
    std::function<void(GwWidget*)> function;
};

// What the flushes copied to the window, read once (each read copies all of
// it): 0x00RRGGBB at a point, 0xFFFFFFFF outside.
struct WindowCapture {
    WindowCapture() : image(platform::test::ReadWindow(g_MainWindow)) {}
    uint32_t at(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFFu;
        const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    platform::test::WindowImage image;
};

// The program's application object: it keeps the messages it is handed.
class TestApplication : public GwApplication {
public:
    TestApplication() : GwApplication(1, nullptr) {}
    void handleMessage(uint32_t message) override { messages.push_back(message); }
    std::vector<uint32_t> messages;
};

// The result a modal loop gets when the bounded run had to end it.
constexpr intptr_t kModalTimedOut = -77;

// The helpers are public so that tables of steps can call them through the fixture.
class AppTest : public ::testing::Test {
public:
    static constexpr int32_t kScreenWidth = 640;
    static constexpr int32_t kScreenHeight = 480;

    void SetUp() override {
        resetAll();
        platform::test::SetScreen(screenWidth, screenHeight, 24);
        static char instance;
        ASSERT_EQ(ZYNCreateMainWindow(&instance, nullptr, ""), 1);
        folder = caseFolder("app");
        std::string error;
        ASSERT_TRUE(copyDemoData(folder, &error)) << error;
        working = std::make_unique<WorkingFolder>(folder);
        // A program's own application object is made by its test.
        if (!withTestApplication) return;
        application = new TestApplication();
        ASSERT_NE(theEventMgr(), nullptr);
        usePalette();
        // Tooltips and timers wait for the test's clock, never for the real one.
        setToolkitTestClock(100000);
    }

    void TearDown() override {
        delete application;
        application = nullptr;
        releaseModifiers();
        working.reset();
        resetAll();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A widget's rect in screen coordinates, and its middle.
    static GwRect screenRect(GwWidget* widget) {
        widget->SelectPort();
        GwRect r = widget->rect;
        r.LocalToGlobal();
        SelectScreenPort();
        return r;
    }
    static GwPoint screenCentre(GwWidget* widget) {
        const GwRect r = screenRect(widget);
        return GwPoint{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }

    // --- Input, through the main window's procedure as the UI thread gets it.

    static platform::LRESULT send(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
        return platform::SendMessage(g_MainWindow, message, wParam, lParam);
    }

    // Runs what was posted to the window, as the message loop would.
    static void dispatchPosted() {
        platform::MSG message;
        while (platform::PeekMessage(&message, nullptr, 0, 0, platform::PM_REMOVE)) platform::DispatchMessage(&message);
    }

    // Mouse: button 0 is the first (left) button, 1 the second (right).
    void moveMouse(int32_t x, int32_t y) { send(platform::WM_MOUSEMOVE, heldButtons(), pointAt(x, y)); }
    void pressMouse(int32_t x, int32_t y, int32_t button = 0) {
        buttonsDown |= 1u << button;
        send(button == 0 ? platform::WM_LBUTTONDOWN : platform::WM_RBUTTONDOWN, heldButtons(), pointAt(x, y));
    }
    void releaseMouse(int32_t x, int32_t y, int32_t button = 0) {
        buttonsDown &= ~(1u << button);
        send(button == 0 ? platform::WM_LBUTTONUP : platform::WM_RBUTTONUP, heldButtons(), pointAt(x, y));
    }
    void clickMouse(int32_t x, int32_t y) {
        pressMouse(x, y);
        releaseMouse(x, y);
    }
    // A press and a release, each followed by a pass of the loop, as a player clicks.
    void playerClick(GwPoint at, int32_t button = 0) {
        pressMouse(at.x, at.y, button);
        runApplicationPasses(1);
        releaseMouse(at.x, at.y, button);
        runApplicationPasses(1);
    }
    // A press, a move and a release, each followed by a pass, as a player drags.
    void playerDrag(GwPoint from, GwPoint to) {
        pressMouse(from.x, from.y);
        runApplicationPasses(1);
        moveMouse(to.x, to.y);
        runApplicationPasses(1);
        releaseMouse(to.x, to.y);
        runApplicationPasses(1);
    }
    // Notches of the wheel (positive away from the user), at a screen point.
    void turnWheel(int32_t notches, int32_t x, int32_t y) {
        const auto delta = uint16_t(int16_t(notches * platform::WHEEL_DELTA));
        send(platform::WM_MOUSEWHEEL, platform::WPARAM(delta) << 16, pointAt(x, y));
    }

    // Keys. A character arrives as WM_CHAR (WM_SYSCHAR with Alt) with its scan
    // code; a key without a character (arrows, function keys, Delete, Shift,
    // Control) as its key-down.
    void typeChar(uint16_t character, uint8_t scanCode, uint32_t held = kNone) {
        holdModifiers(held);
        const bool alt = held & kAlt;
        send(alt ? platform::WM_SYSCHAR : platform::WM_CHAR, character, keyBits(scanCode, alt));
        releaseModifiers();
    }
    // A character key held down: its press, then its auto-repeats, each a
    // message of its own as the window gets them before the key's release.
    void holdChar(uint16_t character, uint8_t scanCode, int32_t repeats) {
        send(platform::WM_CHAR, character, keyBits(scanCode));
        for (int32_t i = 0; i < repeats; ++i)
            send(platform::WM_CHAR, character, keyBits(scanCode, false, false, 1, false, true));
    }
    void pressKey(int32_t virtualKey, uint8_t scanCode, uint32_t held = kNone, bool extended = false) {
        holdModifiers(held);
        const bool alt = held & kAlt;
        send(alt ? platform::WM_SYSKEYDOWN : platform::WM_KEYDOWN, platform::WPARAM(virtualKey),
             keyBits(scanCode, alt, extended));
        releaseModifiers();
    }

    static void holdModifiers(uint32_t held) {
        using namespace platform;
        releaseModifiers();
        if (held & kShift) {
            test::SetKeyDown(VK_SHIFT, true);
            test::SetKeyDown(VK_LSHIFT, true);
        }
        if (held & kRightShift) {
            test::SetKeyDown(VK_SHIFT, true);
            test::SetKeyDown(VK_RSHIFT, true);
        }
        if (held & kControl) {
            test::SetKeyDown(VK_CONTROL, true);
            test::SetKeyDown(VK_LCONTROL, true);
        }
        if (held & kAlt) test::SetKeyDown(VK_MENU, true);
    }
    static void releaseModifiers() {
        using namespace platform;
        for (int32_t key : {VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU})
            test::SetKeyDown(key, false);
    }

    // Every record waiting in the queue, taken out.
    static std::vector<EventRecord> takeQueued() {
        std::vector<EventRecord> records;
        EventRecord record{};
        while (gwgxKeyEvent(0, &record)) records.push_back(record);
        return records;
    }

    // --- Loops, each with a bounded number of passes.

    // Runs the application loop until `done` holds at a pass end (true), or
    // for at most maxPasses passes (false). The test's counter runs as the
    // last work procedure of each pass.
    bool runApplicationUntil(const std::function<bool()>& done, int32_t maxPasses = 50) {
        // The program's own application object when the test made one.
        GwApplication* running = application ? static_cast<GwApplication*>(application) : currentApplication();
        bool met = false;
        int32_t passes = 0;
        bool stoppedHere = false;
        // This run may itself be inside a modal loop (a test's step taken from one).
        const int32_t modalOutside = theEventMgr()->modalLoops;
        FunctionWorkProc counter([&] {
            ++passes;
            if (done()) met = true;
            // A stop would end a modal loop running inside this one: the
            // count ends the application's own pass, once the modal loop is over.
            if (!(met || passes >= maxPasses) || running->stopFlag) return;
            if (GwEventMgr* manager = theEventMgr(); manager && manager->modalLoops > modalOutside) return;
            running->stopFlag = 1;
            stoppedHere = true;
        });
        running->stopFlag = 0;
        theEventMgr()->AddWorkProc(&counter);
        runApplicationLoop(running);
        if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(&counter);
        // The flag stays set only when the program itself stopped.
        if (stoppedHere && g_Application == running) running->stopFlag = 0;
        lastPasses = passes;
        return met;
    }

    // Runs exactly that many passes of the application loop (fewer when
    // something else stops it); returns the passes run.
    int32_t runApplicationPasses(int32_t passes) {
        runApplicationUntil([] { return false; }, passes);
        return lastPasses;
    }

    // Runs the dialog's modal loop. It runs work procedures only on passes
    // without an event; after maxIdlePasses of those the run ends the dialog
    // with kModalTimedOut and returns false. True when the dialog ended by itself.
    bool runModal(TDialog& dialog, int32_t maxIdlePasses = 20, const std::function<void()>& eachIdlePass = {}) {
        bool timedOut = false;
        int32_t passes = 0;
        FunctionWorkProc counter([&] {
            if (eachIdlePass) eachIdlePass();
            if (++passes >= maxIdlePasses && !dialog.done) {
                timedOut = true;
                dialog.End(kModalTimedOut);
            }
        });
        theEventMgr()->AddWorkProc(&counter);
        runEventLoop(&dialog);
        if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(&counter);
        lastPasses = passes;
        return !timedOut;
    }

    // TDialog::Run at (x, y) with the same bound as runModal; Run's own
    // answer goes to *runResult when given.
    bool runDialog(TDialog& dialog, int16_t x, int16_t y, int32_t maxIdlePasses = 20,
                   const std::function<void()>& eachIdlePass = {}, int32_t* runResult = nullptr) {
        bool timedOut = false;
        int32_t passes = 0;
        FunctionWorkProc counter([&] {
            if (eachIdlePass) eachIdlePass();
            if (++passes >= maxIdlePasses && !dialog.done) {
                timedOut = true;
                dialog.End(kModalTimedOut);
            }
        });
        theEventMgr()->AddWorkProc(&counter);
        const int32_t answer = dialog.Run(x, y);
        if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(&counter);
        if (runResult) *runResult = answer;
        lastPasses = passes;
        return !timedOut;
    }

    // --- Pixels.

    // 0x00RRGGBB of the back buffer (the screen bitmap) at a screen point.
    static uint32_t screenPixel(int32_t x, int32_t y) { return gwgxPortGetPixel(g_Graphics.screenPort, x, y); }

    // The back buffer's pixels of a screen rect, edges included, row by row.
    static std::vector<uint32_t> pixelsOf(const GwRect& r) {
        std::vector<uint32_t> pixels;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            for (int32_t x = r.left; x <= r.right; ++x) pixels.push_back(screenPixel(x, y));
        return pixels;
    }
    static std::vector<uint32_t> pixelsOf(GwWidget* widget) { return pixelsOf(screenRect(widget)); }

    // 0x00RRGGBB of what the flushes copied to the window; 0xFFFFFFFF outside it.
    static uint32_t windowPixel(int32_t x, int32_t y) { return WindowCapture().at(x, y); }

    // Entry i becomes paletteColour(i), in the kernel's table and the library's index.
    static void usePalette() {
        std::vector<uint16_t> colours;
        for (int32_t i = 0; i < 256; ++i) {
            const uint32_t c = paletteColour(i);
            g_PaletteColorTable[i][0] = uint8_t(c);
            g_PaletteColorTable[i][1] = uint8_t(c >> 8);
            g_PaletteColorTable[i][2] = uint8_t(c >> 16);
            for (int shift : {16, 8, 0}) colours.push_back(uint16_t(((c >> shift) & 0xFF) << 8));
        }
        gwgxWritePalette(0, 0, 255, colours.data());
    }

    TestApplication* application = nullptr;
    bool withTestApplication = true;
    // The screen a case may ask for before SetUp.
    int32_t screenWidth = kScreenWidth;
    int32_t screenHeight = kScreenHeight;
    std::filesystem::path folder;
    int32_t lastPasses = 0;

private:
    platform::WPARAM heldButtons() const {
        return (buttonsDown & 1 ? platform::MK_LBUTTON : 0) | (buttonsDown & 2 ? platform::MK_RBUTTON : 0);
    }

    static void resetAll() {
        resetToolkitState();
        resetGraphicsBringup();
        resetGraphicsState();
        resetKernelGlobals();
        platform::test::Reset();
    }

    std::unique_ptr<WorkingFolder> working;
    uint32_t buttonsDown = 0;
};

// A fixture of the AppTest family on a screen of that size.
template <class Fixture, int32_t Width, int32_t Height>
class OnScreen : public Fixture {
protected:
    OnScreen() {
        this->screenWidth = Width;
        this->screenHeight = Height;
    }
};

}  // namespace apptest
