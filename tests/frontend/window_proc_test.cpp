// Window messages injected into the headless window, and the records they
// leave in the graphics library's event queue, the MCI command strings they
// send and the copies they make to the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frame_buffer.h"
#include "frontend/kernel_globals.h"
#include "frontend/kernel_input.h"
#include "frontend/music_messages.h"
#include "frontend/startup.h"
#include "frontend/window_proc.h"
#include "graphics/cursors.h"
#include "graphics/event_queue.h"
#include "graphics/ports.h"
#include "platform/drop.h"
#include "platform/input.h"
#include "platform/mci.h"
#include "platform/platform.h"

using namespace platform;

namespace {

// Packs a key message's lParam: repeat count in bits 0 to 15, scan code from bit 16, then the
// extended, Alt and up bits. A release sets bit 30 as well as bit 31, since the key was down
// before it. keyBits(0x1E) gives 0x001E0001, and the same key released gives 0xC01E0001.
LPARAM keyBits(uint8_t scanCode, bool alt = false, uint16_t repeat = 1, bool up = false, bool extended = false) {
    uint32_t bits = repeat | (uint32_t(scanCode) << 16);
    if (extended) bits |= 1u << 24;
    if (alt) bits |= 1u << 29;
    if (up) bits |= (1u << 30) | (1u << 31);
    // Going through int32_t keeps the sign where LPARAM is wider than 32 bits, so a release
    // arrives as a negative value.
    return LPARAM(int32_t(bits));
}

// A key-down sent while the key was already down: an auto-repeat.
LPARAM repeatBits(uint8_t scanCode) { return LPARAM(int32_t(uint32_t(keyBits(scanCode)) | (1u << 30))); }

// Packs a point as mouse messages carry it, x in the low half and y in the high half. The uint16_t
// casts stop a negative x from spilling into y: at(-20, 50) is 0x0032FFEC.
LPARAM at(int32_t x, int32_t y) { return LPARAM(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)); }

// Gives each test a fresh 1024x768 window with the pointer and the event queue running. A test
// sends messages with send(), which has handled them by the time it returns, and then reads the
// records with takeAll().
class WindowProc : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        resetKernelGlobals();
        resetGraphicsState();
        test::SetScreen(1024, 768, 24);
        static char instance;
        ASSERT_EQ(ZYNCreateMainWindow(&instance, nullptr, ""), 1);
        // The pointer and the queue as the toolkit starts them.
        ZYNInitMouse();
        // The queue, its mask and the mouse limits must be set up before the final takeAll(),
        // which discards whatever the start-up itself queued, so that a test counts its own
        // records alone.
        gwgxEventQueue(1);
        // The record types expected below are single bits: 1 move, 2 press, 4 release, 8 key down,
        // 16 key up and 32 wheel. Together they make 0x3F.
        gwgxMaskEvent(0x3F);
        // These limits are inclusive: on the 1024x768 screen the last point is (1023, 767), which
        // is why a drag past the right edge is recorded at x 1023.
        gwgxLimitMouse(0, 0, g_ScreenWidth - 1, g_ScreenHeight - 1);
        gwgxTrackCursor(1);
        takeAll();
    }
    // Resets again after the test, so that no window, capture or global state reaches a later test
    // in the same process.
    void TearDown() override {
        test::Reset();
        resetKernelGlobals();
        resetGraphicsState();
    }

    static LRESULT send(UINT message, WPARAM wParam, LPARAM lParam) {
        return SendMessage(g_MainWindow, message, wParam, lParam);
    }

    // Runs what was posted to the window, as the message loop would.
    static void dispatchPosted() {
        // PeekMessage returns at once when nothing is waiting, so the loop ends with the queue
        // empty; anything a handler posts meanwhile is run too.
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
    }

    // Removes the queued records in order until the library reports none. Reading empties the
    // queue, so a second call returns just what came in between.
    static std::vector<EventRecord> takeAll() {
        std::vector<EventRecord> records;
        EventRecord record{};
        while (gwgxKeyEvent(0, &record)) records.push_back(record);
        return records;
    }
};

struct KeyMessage {
    UINT message;
    WPARAM key;
    LPARAM lParam;
    std::vector<int32_t> held;  // virtual keys down while the message is handled
};

// The part of an EventRecord that the key cases compare. The defaulted comparison lets whole
// vectors be checked at once.
struct KeyRecord {
    uint8_t type;
    uint16_t keyA, keyB, modifiers;
    bool operator==(const KeyRecord&) const = default;
};

// Found by gtest when a comparison fails. The type is cast to int because a uint8_t would be
// printed as a character.
std::ostream& operator<<(std::ostream& os, const KeyRecord& r) {
    return os << "{type " << int(r.type) << ", key " << r.keyA << ", scan " << r.keyB << ", modifiers " << r.modifiers
              << "}";
}

// The messages are sent in order, and the records are what all of them together must leave in the
// queue, not one for each message.
struct KeyCase {
    const char* name;
    std::vector<KeyMessage> messages;
    std::vector<KeyRecord> records;
};

// The general key and the sided one are both held, as on a real keyboard. The cases expect
// modifiers 3 for either Shift, 4 for Control and 8 for Alt.
const std::vector<int32_t> kLeftShift{VK_SHIFT, VK_LSHIFT};
const std::vector<int32_t> kRightShift{VK_SHIFT, VK_RSHIFT};
const std::vector<int32_t> kControl{VK_CONTROL, VK_LCONTROL};

// Characters arrive from WM_CHAR with their scan code; keys without a
// character arrive from their key-down with 0 as the character and their scan
// code, so the toolkit names them by the scan code alone.
const KeyCase kKeyCases[] = {
    {"Alt+C",
     {{WM_SYSKEYDOWN, 'C', keyBits(0x2E, true), {VK_MENU}},
      {WM_SYSCHAR, 'c', keyBits(0x2E, true), {VK_MENU}},
      {WM_SYSKEYUP, 'C', keyBits(0x2E, true, 1, true), {VK_MENU}}},
     {{8, 'c', 0x2E, 8}, {16, 'C', 0x2E, 8}}},
    {"Enter",
     {{WM_KEYDOWN, VK_RETURN, keyBits(0x1C), {}},
      {WM_CHAR, 13, keyBits(0x1C), {}},
      {WM_KEYUP, VK_RETURN, keyBits(0x1C, false, 1, true), {}}},
     {{8, 13, 0x1C, 0}, {16, 13, 0x1C, 0}}},
    {"Escape", {{WM_KEYDOWN, VK_ESCAPE, keyBits(0x01), {}}, {WM_CHAR, 27, keyBits(0x01), {}}}, {{8, 27, 0x01, 0}}},
    {"Backspace", {{WM_KEYDOWN, VK_BACK, keyBits(0x0E), {}}, {WM_CHAR, 8, keyBits(0x0E), {}}}, {{8, 8, 0x0E, 0}}},
    {"Shift+A",
     {{WM_KEYDOWN, VK_SHIFT, keyBits(0x2A), kLeftShift},
      {WM_KEYDOWN, 'A', keyBits(0x1E), kLeftShift},
      {WM_CHAR, 'A', keyBits(0x1E), kLeftShift},
      {WM_KEYUP, 'A', keyBits(0x1E, false, 1, true), kLeftShift},
      {WM_KEYUP, VK_SHIFT, keyBits(0x2A, false, 1, true), {}}},
     {{8, 0, 0x2A, 3}, {8, 'A', 0x1E, 3}, {16, 'A', 0x1E, 3}, {16, 0, 0x2A, 0}}},
    {"bare right Shift",
     {{WM_KEYDOWN, VK_SHIFT, keyBits(0x36), kRightShift}, {WM_KEYUP, VK_SHIFT, keyBits(0x36, false, 1, true), {}}},
     {{8, 0, 0x36, 3}, {16, 0, 0x36, 0}}},
    {"Ctrl+C",
     {{WM_KEYDOWN, VK_CONTROL, keyBits(0x1D), kControl},
      {WM_KEYDOWN, 'C', keyBits(0x2E), kControl},
      {WM_CHAR, 3, keyBits(0x2E), kControl}},
     {{8, 0, 0x1D, 4}, {8, 3, 0x2E, 4}}},
    {"F1",
     {{WM_KEYDOWN, VK_F1, keyBits(0x3B), {}}, {WM_KEYUP, VK_F1, keyBits(0x3B, false, 1, true), {}}},
     {{8, 0, 0x3B, 0}, {16, 0, 0x3B, 0}}},
    {"Alt+F4", {{WM_SYSKEYDOWN, VK_F1 + 3, keyBits(0x3E, true), {VK_MENU}}}, {{8, 0, 0x3E, 8}}},
    {"Left", {{WM_KEYDOWN, VK_LEFT, keyBits(0x4B, false, 1, false, true), {}}}, {{8, 0, 0x4B, 0}}},
    {"Delete", {{WM_KEYDOWN, VK_DELETE, keyBits(0x53, false, 1, false, true), {}}}, {{8, 0, 0x53, 0}}},
    // The repeats of a held key are marked; a release, whose key was down, is not.
    {"Down held, three repeats",
     {{WM_KEYDOWN, VK_DOWN, keyBits(0x50, false, 3, false, true), {}}},
     {{8, 0, 0x50, 0}, {8, 0, 0x50, kKeyRepeatModifier}, {8, 0, 0x50, kKeyRepeatModifier}}},
    {"'a' held, then let go",
     {{WM_CHAR, 'a', keyBits(0x1E), {}},
      {WM_CHAR, 'a', repeatBits(0x1E), {}},
      {WM_KEYUP, 'A', keyBits(0x1E, false, 1, true), {}}},
     {{8, 'a', 0x1E, 0}, {8, 'a', 0x1E, kKeyRepeatModifier}, {16, 'A', 0x1E, 0}}},
    {"no repeat count", {{WM_CHAR, 'a', keyBits(0x1E, false, 0), {}}}, {}},
};

// A key-down that is followed by a character leaves no record of its own, or Enter would give two.
// A release carries the virtual key instead of the character, so Alt+C goes down as 'c' and up as
// 'C'. A repeat count of 3 gives three records with the first unmarked, and a count of 0 gives
// none.
TEST_F(WindowProc, KeyMessagesBecomeKeyRecords) {
    for (const KeyCase& c : kKeyCases) {
        for (const KeyMessage& m : c.messages) {
            // The modifiers come from the keyboard state, not from the message, so every one is
            // let go first and the held list alone decides them.
            for (int32_t key : {VK_SHIFT, VK_LSHIFT, VK_RSHIFT, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU})
                test::SetKeyDown(key, false);
            for (int32_t key : m.held) test::SetKeyDown(key, true);
            send(m.message, m.key, m.lParam);
        }
        std::vector<KeyRecord> records;
        for (const EventRecord& r : takeAll()) records.push_back({r.type, r.keyA, r.keyB, r.modifiers});
        EXPECT_EQ(records, c.records) << c.name;
        EXPECT_TRUE(IsWindow(g_MainWindow)) << c.name << ": a key must not close the window";
    }
}

// Each character goes to two places, the kernel's ring and the library's queue. 300 characters
// overrun the ring's 256 slots, yet the queue must hold all 300.
TEST_F(WindowProc, AFullKeyRingDropsKeysButTheQueueStillGetsThem) {
    for (int i = 0; i < 300; ++i) send(WM_CHAR, 'k', keyBits(0x25));
    EXPECT_EQ(takeAll().size(), 300u);
    EXPECT_EQ(g_KeyBuffer.writeIndex, 256);
    // With the ring full no slot is free, and -1 says so; the write index stays at 256 instead of
    // wrapping over unread keys.
    EXPECT_EQ(ZYNNextKeySlot(), -1);
    // A slot holds the scan code times 256 plus the character: 0x25 and 'k' (0x6B) give 0x256B.
    // The first key is still there, so the later ones were dropped.
    EXPECT_EQ(g_KeyBuffer.slots[0], 0x25u * 256 + 'k');
}

TEST_F(WindowProc, APressAndADragOutsideTheWindowOnBothSides) {
    send(WM_MOUSEMOVE, 0, at(100, 200));
    EXPECT_EQ(GetCapture(), g_MainWindow) << "moving in the foreground takes the capture";
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(100, 200));
    send(WM_MOUSEMOVE, MK_LBUTTON, at(-20, 50));
    EXPECT_EQ(GetCapture(), g_MainWindow) << "the capture stays while the button is held";
    send(WM_MOUSEMOVE, MK_LBUTTON, at(1100, 60));
    EXPECT_EQ(GetCapture(), g_MainWindow);
    send(WM_LBUTTONUP, 0, at(1100, 60));
    EXPECT_EQ(GetCapture(), nullptr);

    // The five records are the first move, the press, the two drags outside and the release. The
    // buttons field is the state after the message: 1 once pressed, 0 once released.
    const std::vector<EventRecord> r = takeAll();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].type, 1);
    EXPECT_EQ(r[0].x, 100);
    EXPECT_EQ(r[0].y, 200);
    EXPECT_EQ(r[1].type, 2);
    EXPECT_EQ(r[1].buttons, 1);
    EXPECT_EQ(r[1].x, 100);
    EXPECT_EQ(r[2].type, 1);
    EXPECT_EQ(r[2].x, 0) << "left of the window clamps to the left edge";
    EXPECT_EQ(r[2].y, 50);
    EXPECT_EQ(r[2].buttons, 1);
    EXPECT_EQ(r[3].type, 1);
    EXPECT_EQ(r[3].x, 1023) << "right of the window clamps to the right edge";
    EXPECT_EQ(r[4].type, 4);
    EXPECT_EQ(r[4].buttons, 0);
    EXPECT_EQ(r[4].x, 1023);

    // Without a button, leaving the window lets the capture go.
    send(WM_MOUSEMOVE, 0, at(10, 10));
    // No button is down by now, so the point above the window releases the capture that the move
    // before it took.
    send(WM_MOUSEMOVE, 0, at(10, -3));
    EXPECT_EQ(GetCapture(), nullptr);
}

// A pointer that has left the window lies over nothing, not on the edge its
// last point was clamped to: told by the desktop's leave, by a move or a
// release outside with no button held, or by an activation with the pointer
// outside. While a button is held it is still the window's; the next move
// in brings it back.
TEST_F(WindowProc, APointerThatLeftTheWindowIsAwayUntilItComesBack) {
    // With the client area at screen (100, 50), the cursor position (400, 20) set below is client
    // (300, -30). The activation case needs it, as that message carries no point.
    test::SetClientOrigin(100, 50);
    const struct {
        const char* name;
        std::vector<std::pair<UINT, LPARAM>> messages;
        int32_t away;
    } cases[] = {
        {"the desktop's leave", {{WM_MOUSELEAVE, 0}}, 1},
        {"a move outside", {{WM_MOUSEMOVE, at(300, -4)}}, 1},
        {"a release outside",
         {{WM_LBUTTONDOWN, at(300, 10)}, {WM_MOUSEMOVE, at(300, -4)}, {WM_LBUTTONUP, at(300, -4)}},
         1},
        {"an activation outside", {{WM_ACTIVATEAPP, 1}}, 1},
        {"a leave with a button held", {{WM_LBUTTONDOWN, at(300, 10)}, {WM_MOUSELEAVE, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send(WM_MOUSEMOVE, 0, at(300, 10));
        ASSERT_EQ(gwgxPointerAway(), 0);
        test::SetCursorPos(400, 20);  // above the client area
        // The button messages are sent with no MK_ flags, so the held button has to be known from
        // the press itself.
        for (const auto& [message, lParam] : c.messages) send(message, message == WM_ACTIVATEAPP ? 1 : 0, lParam);
        EXPECT_EQ(gwgxPointerAway(), c.away);
        // Lets go of the button that the last case leaves down. For the other cases it is a
        // release without a press, which must not upset the button count.
        send(WM_LBUTTONUP, 0, at(300, 10));
        send(WM_MOUSEMOVE, 0, at(300, 10));
        EXPECT_EQ(gwgxPointerAway(), 0) << "back with its next move";
    }
}

// A button's record says whether its own point lay outside the window,
// whether or not another button is still held, and whatever the pointer
// does after it.
TEST_F(WindowProc, AButtonRecordTellsWhetherItsOwnPointLayOutside) {
    const struct {
        UINT message;
        WPARAM held;
        LPARAM point;
    } messages[] = {
        {WM_MOUSEMOVE, 0, at(300, 10)},
        {WM_LBUTTONDOWN, MK_LBUTTON, at(300, 10)},
        {WM_MOUSEMOVE, MK_LBUTTON, at(1100, 10)},
        {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at(1100, 10)},
        {WM_LBUTTONUP, MK_RBUTTON, at(1100, 10)},
        {WM_MOUSEMOVE, MK_RBUTTON, at(300, 10)},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at(300, 10)},
        {WM_LBUTTONUP, MK_RBUTTON, at(300, 10)},
        {WM_MOUSEMOVE, 0, at(300, -40)},
    };
    for (const auto& m : messages) send(m.message, m.held, m.point);
    std::vector<std::pair<uint8_t, bool>> buttons;
    // Moves, type 1, are skipped; each press or release is kept with its outside flag.
    for (const EventRecord& r : takeAll())
        if (r.type != 1) buttons.emplace_back(r.type, (r.flags & kEventRecordOutside) != 0);
    // In order: left pressed inside, right pressed at x 1100, left released there while the right
    // is still held, then left pressed and released inside. The last move, to y -40, must not
    // change the records before it.
    const std::vector<std::pair<uint8_t, bool>> expected = {{2, false}, {2, true}, {4, true}, {2, false}, {4, false}};
    EXPECT_EQ(buttons, expected);
}

// Left is 1, right 2 and middle 4. Right down gives 2, middle as well gives 6, and letting the
// right go leaves 4.
TEST_F(WindowProc, EachButtonHasItsBit) {
    send(WM_RBUTTONDOWN, MK_RBUTTON, at(5, 5));
    send(WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, at(5, 5));
    send(WM_RBUTTONUP, MK_MBUTTON, at(5, 5));
    std::vector<uint16_t> buttons;
    for (const EventRecord& r : takeAll())
        if (r.type != 1) buttons.push_back(r.buttons);
    EXPECT_EQ(buttons, (std::vector<uint16_t>{2, 6, 4}));
    EXPECT_EQ(GetCapture(), nullptr) << "any button up lets the capture go";
}

// If the stray release took the count to -1, the next press would only bring it back to 0, and a
// drag out of the window would lose the capture.
TEST_F(WindowProc, AReleaseWithoutAPressLeavesNoButtonCounted) {
    send(WM_LBUTTONUP, 0, at(50, 50));
    EXPECT_EQ(g_MouseButtonsDown, 0);
    // The next press is held: leaving the window keeps the capture.
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(50, 50));
    // y 900 lies below the 768 rows, so the capture survives only because the press was counted.
    send(WM_MOUSEMOVE, MK_LBUTTON, at(50, 900));
    EXPECT_EQ(GetCapture(), g_MainWindow);
    EXPECT_EQ(g_MouseButtonsDown, 1);
}

// A full notch of 120 counts as 3 and 240 as 6, while half a notch gives 0. Unlike the other mouse
// messages, the wheel carries a screen point: (140, 230) less the origin (40, 30) is (100, 200).
TEST_F(WindowProc, WheelNotchesAtThePointerInClientCoordinates) {
    test::SetClientOrigin(40, 30);
    const struct {
        int16_t delta;
        uint16_t value;
    } cases[] = {{120, 3}, {-120, uint16_t(-3)}, {60, 0}, {240, 6}, {-360, uint16_t(-9)}};
    for (const auto& c : cases) {
        // The delta sits in the high word. The cast to uint16_t keeps a negative delta from
        // setting the bits above it.
        send(WM_MOUSEWHEEL, WPARAM(uint16_t(c.delta)) << 16, at(140, 230));
        const std::vector<EventRecord> records = takeAll();
        ASSERT_FALSE(records.empty()) << c.delta;
        // The last record is taken, since the wheel's may follow others from the same message.
        const EventRecord& wheel = records.back();
        EXPECT_EQ(wheel.type, 32) << c.delta;
        EXPECT_EQ(wheel.extra & 0xFFFF, c.value) << c.delta;
        EXPECT_EQ(wheel.x, 100) << c.delta;
        EXPECT_EQ(wheel.y, 200) << c.delta;
    }
}

// The kernel's own limit includes the right and bottom edges, so x 1024 is inside here although
// the queue's limit stops at 1023. The result is 1 inside and 0 outside, and the record is clamped
// either way: (-1, 800) becomes (0, 768).
TEST_F(WindowProc, TheKernelClampsToItsLimitAndReportsOutside) {
    const RECT client{0, 0, 1024, 768};
    EXPECT_EQ(ZYNMouseMoveEvent(1024, 10, &client), 1) << "the right edge itself is inside";
    EXPECT_EQ(ZYNMouseMoveEvent(1030, 10, &client), 0);
    EXPECT_EQ(g_MouseRecord.x, 1024);
    EXPECT_EQ(ZYNMouseMoveEvent(-1, 800, &client), 0);
    EXPECT_EQ(g_MouseRecord.x, 0);
    EXPECT_EQ(g_MouseRecord.y, 768);

    // With input off nothing reaches the queue.
    takeAll();
    // The one switch holds back key records as well as mouse records, so both kinds are tried.
    EXPECT_EQ(ZYNMouseHandler(1), 0);
    send(WM_MOUSEMOVE, 0, at(300, 300));
    send(WM_CHAR, 'a', keyBits(0x1E));
    EXPECT_TRUE(takeAll().empty());
}

// Activation reads the pointer from the desktop: screen (150, 80) less the origin (100, 50) is
// client (50, 30).
TEST_F(WindowProc, ActivationMovesToThePointerAndLetsTheCaptureGoOutside) {
    test::SetClientOrigin(100, 50);
    test::SetCursorPos(150, 80);
    send(WM_ACTIVATEAPP, 1, 0);
    std::vector<EventRecord> records = takeAll();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().x, 50);
    EXPECT_EQ(records.back().y, 30);
    EXPECT_EQ(g_AppActive, 1);

    // Taken by hand, so that its release can come only from the activation with the pointer at
    // client x -80.
    SetCapture(g_MainWindow);
    test::SetCursorPos(20, 80);  // left of the client area
    send(WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The 1024x768 picture is shown at 512x384, so window points are doubled on their way to the
// queue: (100, 150) becomes (200, 300).
TEST_F(WindowProc, AStretchedWindowScalesPointsAndPaintsTheWholeBuffer) {
    g_StretchSize = StretchSize{512, 384};
    send(WM_MOUSEMOVE, 0, at(100, 150));
    const std::vector<EventRecord> records = takeAll();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].x, 200);
    EXPECT_EQ(records[0].y, 300);

    // Painting copies to the window only while the application is inactive, so it is made inactive
    // first.
    g_AppActive = 0;
    // Throws away earlier copies, so that the count below covers this paint alone.
    test::TakeWindowCopies(g_MainWindow);
    const RECT part{10, 10, 20, 20};
    InvalidateRect(g_MainWindow, &part, 0);
    send(WM_PAINT, 0, 0);
    // Only a 10x10 part was invalid, yet the stretched copy covers the full 512x384.
    std::vector<RECT> copies = test::TakeWindowCopies(g_MainWindow);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].right, 512);
    EXPECT_EQ(copies[0].bottom, 384);

    // An empty size turns stretching off, and then just the invalid part is copied.
    g_StretchSize = StretchSize{};
    InvalidateRect(g_MainWindow, &part, 0);
    send(WM_PAINT, 0, 0);
    copies = test::TakeWindowCopies(g_MainWindow);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].left, 10);
    EXPECT_EQ(copies[0].right, 20);

    // While active the flush keeps the window current: painting copies nothing.
    g_AppActive = 1;
    InvalidateRect(g_MainWindow, &part, 0);
    send(WM_PAINT, 0, 0);
    EXPECT_TRUE(test::TakeWindowCopies(g_MainWindow).empty());
}

TEST_F(WindowProc, OnlyTheFirstDropIsTaken) {
    HDROP first = test::MakeDrop({"notes.txt"}, POINT{70, 80});
    send(WM_DROPFILES, WPARAM(first), 0);
    EXPECT_EQ(g_DropHandled, 1);
    EXPECT_EQ(g_SavedMouseX, 70);
    EXPECT_EQ(g_SavedMouseY, 80);
    // The index 0xFFFFFFFF asks for the number of files. A finished handle has none, while the
    // second drop below still reports its one file.
    EXPECT_EQ(DragQueryFile(first, 0xFFFFFFFFu, nullptr, 0), 0u) << "the handle was finished";

    HDROP second = test::MakeDrop({"more.txt"}, POINT{5, 5});
    send(WM_DROPFILES, WPARAM(second), 0);
    EXPECT_EQ(g_SavedMouseX, 70);
    EXPECT_EQ(DragQueryFile(second, 0xFFFFFFFFu, nullptr, 0), 1u) << "a later drop is passed on";
}

// Changing g_CurrentCursor alone does not change what is shown; a message has to apply it.
TEST_F(WindowProc, TheCursorAskedForIsTheOneShownInTheClientArea) {
    EXPECT_EQ(g_CurrentCursor.load(), LoadCursor(nullptr, IDC_ARROW));
    g_CurrentCursor = LoadCursor(nullptr, IDC_HELP);
    send(WM_KERNELSETCURSOR, 0, 0);
    EXPECT_EQ(test::CurrentCursor(), LoadCursor(nullptr, IDC_HELP));

    // Set without a message, so the help cursor stays until WM_SETCURSOR arrives for the client
    // area.
    g_CurrentCursor = LoadCursor(nullptr, IDC_ARROW);
    send(WM_SETCURSOR, WPARAM(g_MainWindow), 2);  // over the caption: not ours
    EXPECT_EQ(test::CurrentCursor(), LoadCursor(nullptr, IDC_HELP));
    send(WM_SETCURSOR, WPARAM(g_MainWindow), HTCLIENT);
    EXPECT_EQ(test::CurrentCursor(), LoadCursor(nullptr, IDC_ARROW));
}

class Music : public WindowProc {
protected:
    void SetUp() override {
        WindowProc::SetUp();
        // Discards commands sent during the set-up, so that the lists below start empty.
        test::TakeMciCommands();
    }
    // Taking the commands also clears them, so each check sees only those sent since the last one.
    static std::vector<std::string> commands() { return test::TakeMciCommands(); }
};

// The open and play commands are sent even without an output, but no device is kept. A play first
// closes the alias, in case an earlier piece still holds it.
TEST_F(Music, PlayWithoutMidiOutputLeavesNoDevice) {
    ASSERT_TRUE(ZYNPostMusicPlay("open \"music\\town.mid\" alias mus"));
    dispatchPosted();
    EXPECT_EQ(commands(),
              (std::vector<std::string>{"close mus ", "open \"music\\town.mid\" alias mus", "play mus notify"}));
    EXPECT_EQ(g_MusicDevice.load(), 0u);

    PostMessage(g_MainWindow, WM_KERNELMUSICSTOP, 0, 0);
    PostMessage(g_MainWindow, WM_KERNELMUSICCLOSE, 0, 0);
    dispatchPosted();
    // The stop message stops and closes the piece; the close message adds the sequencer's own
    // close.
    EXPECT_EQ(commands(), (std::vector<std::string>{"stop mus ", "close mus ", "close sequencer"}));
}

TEST_F(Music, APieceThatEndsStartsAgainWhileTheMusicLoops) {
    test::SetMidiOutput(true);
    ZYNPostMusicPlay("open \"music\\cave.mid\" alias mus");
    dispatchPosted();
    // Kept in a local because stopping sets the global to 0, and the late notice at the end still
    // needs the old number.
    const uint32_t device = g_MusicDevice;
    ASSERT_NE(device, 0u);
    EXPECT_EQ(device, mciGetDeviceID("mus"));
    commands();

    g_MusicLoop = 1;
    EXPECT_EQ(send(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(device)), 0);
    // MCI sends one notice for each play command, so the restart asks for notify again; without it
    // the piece would loop only once.
    EXPECT_EQ(commands(), (std::vector<std::string>{"seek mus to start ", "play mus notify"}));
    // Another device's end, or a piece that was stopped or failed, starts nothing.
    send(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(device + 1));
    send(MM_MCINOTIFY, MCI_NOTIFY_ABORTED, LPARAM(device));
    EXPECT_TRUE(commands().empty());

    send(WM_KERNELMUSICSTOP, 0, 0);
    EXPECT_EQ(g_MusicLoop.load(), 0);
    EXPECT_EQ(g_MusicDevice.load(), 0u);
    // A notice that arrives after the stop must not restart the piece: the list below holds only
    // the stop's own commands.
    send(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(device));
    EXPECT_EQ(commands(), (std::vector<std::string>{"stop mus ", "close mus "}));
}

TEST_F(Music, ASecondPlayBeforeTheFirstWasCarriedOutReplacesIt) {
    test::SetMidiOutput(true);
    // Both requests are made before the UI thread runs either.
    ZYNPostMusicPlay("open \"music\\town.mid\" alias mus");
    // Each request must keep its own command string until it is run; with a shared one the first
    // would open the second's file. The second play's close frees the alias for its open.
    ZYNPostMusicPlay("open \"music\\forest.mid\" alias mus");
    dispatchPosted();
    EXPECT_EQ(commands(),
              (std::vector<std::string>{"close mus ", "open \"music\\town.mid\" alias mus", "play mus notify",
                                        "close mus ", "open \"music\\forest.mid\" alias mus", "play mus notify"}));
    EXPECT_NE(g_MusicDevice.load(), 0u) << "the second piece plays";
    EXPECT_EQ(g_MusicDevice.load(), mciGetDeviceID("mus"));

    send(WM_KERNELMUSICSTOP, 0, 0);
    // Device 0 means the alias is unknown, so the one stop was enough for both plays.
    EXPECT_EQ(mciGetDeviceID("mus"), 0u) << "no alias is left open";
}

}  // namespace
