// Toolkit events: queued records converted with their keys translated, the
// key table, the predicates; and the event manager's start, grab stack, work
// list, hook and pass-end deletions.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontend/kernel_input.h"
#include "graphics/cursors.h"
#include "graphics/event_queue.h"
#include "tests/toolkit/app_fixture.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/composite.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/shell.h"

namespace {

using namespace apptest;

// GwEvent is packed, so its fields are read as values (unary +) before
// gtest takes references to them.

// --- Conversion and the key table: no toolkit needed.

struct ConvertCase {
    const char* name;
    // Goes into the record's keyA, while scanCode goes into keyB; the conversion picks between the
    // two to find the key.
    uint16_t character;
    // Unsigned here, but 0xFFFF is the same 16 bits as -1, which is how the last but one case
    // hands over a negative scan code.
    uint16_t scanCode;
    uint16_t key;
    uint16_t characterAfter;  // the record's character field after the conversion
};

// The pairs pin down when the character decides and when the scan code does. Character 3 with scan
// 0x2E becomes 3 + 0x60 = 0x63, which is 'c'. Character 13 would become 'm' the same way, but with
// scan 0x1C it stays 13, so the scan code is what tells Enter from a control letter. A character
// of 0, one of 127 or more, or one equal to its scan code is passed over for the table: 0xE9 with
// scan 0x1A gives '['.
const ConvertCase kConvertCases[] = {
    {"control-C becomes its letter", 3, 0x2E, 'c', 'c'},
    {"control-M typed as Enter stays Enter", 13, 0x1C, 0x0D, 13},
    {"backspace keeps its code", 8, 0x0E, 0x08, 8},
    {"tab keeps its code", 9, 0x0F, 0x09, 9},
    {"a control code with scan 0xE0 stays", 5, 0xE0, 5, 5},
    {"escape is no control letter", 27, 0x01, 0x1B, 27},
    {"a plain letter", 'q', 0x10, 'q', 'q'},
    {"a character equal to its scan code goes by the table", 0x39, 0x39, ' ', 0x39},
    {"a character of 127 goes by the table", 127, 0x0E, 0x08, 127},
    {"a character above 127 goes by the table", 0xE9, 0x1A, '[', 0xE9},
    {"F1 has no character", 0, 0x3B, 0x80, 0},
    {"F4", 0, 62, 0x83, 0},
    {"F4 from the shifted extended code", 0, 97, 0x83, 0},
    {"F4 from the alt extended code", 0, 107, 0x83, 0},
    {"scan code 168 is outside the table", 0, 168, 0, 0},
    {"a negative scan code is outside the table", 0, 0xFFFF, 0, 0},
    {"no character and no scan code", 0, 0, 0, 0},
};

// Only the character and the scan code differ from case to case. Alt and Control are set in each
// of them, so a plain 'q' that stays 'q' also shows that the modifiers alone do not change the
// key.
TEST(ConvertEvent, TranslatesKeysAndCopiesTheRest) {
    for (const ConvertCase& c : kConvertCases) {
        EventRecord record{};
        record.time = 0x1234;
        record.type = kEventKeyDown;
        record.keyA = c.character;
        record.keyB = c.scanCode;
        record.modifiers = kModAlt | kModControl;
        record.buttons = 2;
        // Negative, so that a coordinate widened without its sign would show up as 65531.
        record.x = -5;
        record.y = 300;
        record.extra = 0xDEADBEEF;
        record.flags = kEventRecordOutside;
        GwEvent event;
        // Filled with a value the record does not hold, so the check below fails if the conversion
        // leaves the event's old flags or merely adds bits to them.
        event.flags = 0x5A;
        ConvertEvent(&record, &event);
        EXPECT_EQ(+event.key, c.key) << c.name;
        // The conversion writes to the record too: a control letter replaces keyA, so 3 becomes
        // 'c' there as well. A key found in the table leaves keyA alone, as with 0x39, whose key
        // is a space while keyA stays 0x39.
        EXPECT_EQ(record.keyA, c.characterAfter) << c.name;
        EXPECT_EQ(+event.time, 0x1234) << c.name;
        EXPECT_EQ(+event.type, kEventKeyDown) << c.name;
        EXPECT_EQ(+event.flags, kEventOutside) << c.name << ": the flags travel with the record";
        EXPECT_EQ(+event.modifiers, kModAlt | kModControl) << c.name;
        EXPECT_EQ(+event.buttons, 2) << c.name;
        EXPECT_EQ(+event.x, -5) << c.name;
        EXPECT_EQ(+event.y, 300) << c.name;
        EXPECT_EQ(+event.extra, 0xDEADBEEFu) << c.name;
    }
}

TEST(KeyTable, HoldsTheToolkitCodeOfEachScanCode) {
    // Samples of the table by scan code; a value of 0 marks a code with no toolkit key. Several
    // codes may share a value: 59, 84, 94 and 104 all give 0x80, so a table lookup cannot be
    // reversed to find the scan code. Entry 167 is the last one inside.
    const std::vector<std::pair<int32_t, uint8_t>> entries = {
        {0, 0},      {1, 0x1B},   {2, '1'},    {11, '0'},   {12, '-'},   {14, 0x08},  {15, 0x09},  {16, 'q'},
        {25, 'p'},   {28, 0x0D},  {29, 0},     {30, 'a'},   {38, 'l'},   {41, '`'},   {42, 0},     {43, '\\'},
        {44, 'z'},   {50, 'm'},   {53, '/'},   {55, '*'},   {57, ' '},   {58, 0},     {59, 0x80},  {68, 0x89},
        {69, 0x45},  {70, 0x46},  {71, 0x93},  {72, 0x8C},  {73, 0x8D},  {74, '-'},   {75, 0x92},  {76, 0x4C},
        {77, 0x8E},  {78, '+'},   {79, 0x91},  {80, 0x90},  {81, 0x8F},  {82, 0x94},  {83, 0xE0},  {84, 0x80},
        {86, 0x82},  {87, 0xCC},  {88, 0xCD},  {89, 0x85},  {93, 0x89},  {94, 0x80},  {103, 0x89}, {104, 0x80},
        {113, 0x89}, {114, 0},    {115, 0x92}, {119, 0x93}, {120, '1'},  {129, '0'},  {130, '-'},  {131, '='},
        {132, 0x8D}, {133, 0xCC}, {140, 0xCD}, {141, 0x8C}, {143, 0},    {144, '+'},  {147, 0xE0}, {148, 0x09},
        {150, '*'},  {151, 0},    {152, 0x8C}, {155, 0x92}, {157, 0x8E}, {160, 0x90}, {164, '/'},  {165, 0x09},
        {166, 0},    {167, 0},
    };
    for (const auto& [index, value] : entries) EXPECT_EQ(KeyFromScan(index), value) << "scan code " << index;
    // 168 is the first index past the table and -1 the last one before it; both must give 0 and
    // not a neighbouring byte.
    for (int32_t outside : {-1, 168, 255, 0x7FFF}) EXPECT_EQ(KeyFromScan(outside), 0) << outside;
}

// The press and release predicates need two states: the event's own buttons and
// g_Toolkit.previousButtons. The answer therefore depends on a global that must still describe the
// event just before this one when they are called.
TEST(GwEvent, PredicatesCompareButtonsWithTheEventBefore) {
    struct Case {
        uint16_t previous, now;
        int32_t pressed1, released1, pressed2, released2;
    };
    // Bit 1 is the first button and bit 2 the second. Going from 2 to 1 is a press of the first
    // and a release of the second in one event, and 1 to 1 is neither, since a button that is
    // merely held is no press.
    const Case cases[] = {
        {0, 1, 1, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0},
        {0, 2, 0, 0, 1, 0}, {2, 1, 1, 0, 0, 1}, {3, 0, 0, 1, 0, 1},
    };
    // The toolkit state is global and outlives this test, so the value is put back after the loop.
    const uint16_t savedPrevious = g_Toolkit.previousButtons;
    for (const Case& c : cases) {
        g_Toolkit.previousButtons = c.previous;
        GwEvent event(0, kEventPressed, 0, 0, c.now, 0, 0, nullptr);
        // Compared with 0 first, so any nonzero answer counts as true and the test does not rely
        // on its being exactly 1.
        EXPECT_EQ(event.Button1Pressed() != 0, c.pressed1) << c.previous << " -> " << c.now;
        EXPECT_EQ(event.Button1Released() != 0, c.released1) << c.previous << " -> " << c.now;
        EXPECT_EQ(event.Button2Pressed() != 0, c.pressed2) << c.previous << " -> " << c.now;
        EXPECT_EQ(event.Button2Released() != 0, c.released2) << c.previous << " -> " << c.now;
    }
    g_Toolkit.previousButtons = savedPrevious;

    const uint32_t extra = 0x01020304;
    // The extra value is passed by pointer, and the cases above pass null for none. The key 0xE0
    // lies above the ASCII range and must still count as a key, because the type decides that and
    // not the code.
    GwEvent key(7, kEventKeyDown, 0xE0, kModLeftShift, 0, -3, 9, &extra);
    EXPECT_EQ(+key.key, 0xE0);
    EXPECT_EQ(+key.extra, extra);
    EXPECT_TRUE(key.IsKey());
    EXPECT_EQ(key.IsKeyDown(), 1);
    EXPECT_FALSE(key.IsButton());
    EXPECT_TRUE(key.HasShift());
    EXPECT_EQ(key.HasControl(), 0);
    // x = -3 is 0xFFFD in 16 bits and y = 9 goes into the upper half, giving 0x0009FFFD. The sign
    // bits of x must not spill into y.
    EXPECT_EQ(key.GetWhere(), 0x0009FFFDu) << "x in the low half";
    key.Clear();
    EXPECT_EQ(+key.type, 0);
    EXPECT_EQ(+key.extra, 0u);
    EXPECT_EQ(key.GetWhere(), 0u);

    // Rectangles exclude their right and bottom edges, so the corner (10, 20) becomes 11 and 21
    // while the first point is used as it is.
    const Rect r = MakeRectFromPoints(gwgxPackPoint(-2, 3), gwgxPackPoint(10, 20));
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right, 11) << "the second point is an inclusive corner";
    EXPECT_EQ(r.bottom, 21);
}

// --- Injected keys and the event manager: a running toolkit.

class EventTest : public AppTest {
protected:
    // Every waiting event as the loops take them.
    static std::vector<GwEvent> takeEvents() {
        std::vector<GwEvent> events;
        GwEventMgr* manager = theEventMgr();
        GwEvent event;
        // FetchEvent only tells whether an event waits and NextEvent takes it, so both are needed
        // on each turn: without NextEvent the same event would be found for ever.
        while (manager->FetchEvent()) {
            manager->NextEvent(&event);
            events.push_back(event);
        }
        return events;
    }
};

struct KeyMessage {
    platform::UINT message;  // 0: the kernel's key event itself, as a keyboard hook reports it
    // A character for WM_CHAR and WM_SYSCHAR, a virtual key code for the key-down and key-up
    // messages.
    platform::WPARAM key;
    // Built by keyBits, with the scan code as its first argument. The conversion needs it for keys
    // that have no character.
    platform::LPARAM lParam;
    // The modifiers held down while this one message is delivered; they are let go again before
    // the next.
    uint32_t held;
};

struct KeyCase {
    const char* name;
    std::vector<KeyMessage> messages;
    // Exact and in order: a message that must queue nothing adds no entry, and an empty list means
    // the whole case queues nothing.
    std::vector<std::pair<uint16_t, uint16_t>> keys;  // key and modifiers of each event
};

using namespace platform;

// In the expected modifiers Shift shows as 3, even for the right Shift alone, Control as 4 and Alt
// as 8. A bare modifier press is still an event, with key 0. The keypad shows the character
// winning over the table: scan 0x47 with '7' gives '7', while without NumLock it comes as a key
// press with no character and the table gives 0x93. A repeat count of 3 becomes three events, and
// only the second and third carry kModRepeat.
const KeyCase kKeyCases[] = {
    {"letter", {{WM_CHAR, 'a', keyBits(0x1E), kNone}}, {{'a', 0}}},
    {"shifted letter", {{WM_CHAR, 'A', keyBits(0x1E), kShift}}, {{'A', 3}}},
    {"control letter after the bare Control press",
     {{WM_KEYDOWN, VK_CONTROL, keyBits(0x1D), kControl}, {WM_CHAR, 3, keyBits(0x2E), kControl}},
     {{0, 4}, {'c', 4}}},
    {"bare right Shift", {{WM_KEYDOWN, VK_SHIFT, keyBits(0x36), kRightShift}}, {{0, 3}}},
    {"alt letter", {{WM_SYSCHAR, 'x', keyBits(0x2D, true), kAlt}}, {{'x', 8}}},
    {"Enter", {{WM_CHAR, 13, keyBits(0x1C), kNone}}, {{0x0D, 0}}},
    {"control-M typed as Enter", {{WM_CHAR, 13, keyBits(0x1C), kControl}}, {{0x0D, 4}}},
    {"Backspace", {{WM_CHAR, 8, keyBits(0x0E), kNone}}, {{0x08, 0}}},
    {"Tab and Shift+Tab",
     {{WM_CHAR, 9, keyBits(0x0F), kNone}, {WM_CHAR, 9, keyBits(0x0F), kShift}},
     {{0x09, 0}, {0x09, 3}}},
    {"Escape", {{WM_CHAR, 27, keyBits(0x01), kNone}}, {{0x1B, 0}}},
    {"arrows",
     {{WM_KEYDOWN, VK_UP, keyBits(0x48, false, true), kNone},
      {WM_KEYDOWN, VK_DOWN, keyBits(0x50, false, true), kNone},
      {WM_KEYDOWN, VK_LEFT, keyBits(0x4B, false, true), kNone},
      {WM_KEYDOWN, VK_RIGHT, keyBits(0x4D, false, true), kNone}},
     {{0x8C, 0}, {0x90, 0}, {0x92, 0}, {0x8E, 0}}},
    {"Home, End, Page Up, Page Down, Insert, Delete",
     {{WM_KEYDOWN, VK_HOME, keyBits(0x47, false, true), kNone},
      {WM_KEYDOWN, VK_END, keyBits(0x4F, false, true), kNone},
      {WM_KEYDOWN, VK_PRIOR, keyBits(0x49, false, true), kNone},
      {WM_KEYDOWN, VK_NEXT, keyBits(0x51, false, true), kNone},
      {WM_KEYDOWN, VK_INSERT, keyBits(0x52, false, true), kNone},
      {WM_KEYDOWN, VK_DELETE, keyBits(0x53, false, true), kNone}},
     {{0x93, 0}, {0x91, 0}, {0x8D, 0}, {0x8F, 0}, {0x94, 0}, {0xE0, 0}}},
    {"F1, F10, F11, F12",
     {{WM_KEYDOWN, VK_F1, keyBits(0x3B), kNone},
      {WM_KEYDOWN, VK_F10, keyBits(0x44), kNone},
      {WM_KEYDOWN, VK_F1 + 10, keyBits(0x57), kNone},
      {WM_KEYDOWN, VK_F12, keyBits(0x58), kNone}},
     {{0x80, 0}, {0x89, 0}, {0xCC, 0}, {0xCD, 0}}},
    {"function keys with Shift, Control and Alt keep their code",
     {{WM_KEYDOWN, VK_F1, keyBits(0x3B), kShift},
      {WM_KEYDOWN, VK_F1 + 1, keyBits(0x3C), kControl},
      {WM_SYSKEYDOWN, VK_F1 + 3, keyBits(0x3E, true), kAlt}},
     {{0x80, 3}, {0x81, 4}, {0x83, 8}}},
    {"keypad with NumLock",
     {{WM_CHAR, '7', keyBits(0x47), kNone},
      {WM_CHAR, '-', keyBits(0x4A), kNone},
      {WM_CHAR, '+', keyBits(0x4E), kNone},
      {WM_CHAR, '*', keyBits(0x37), kNone},
      {WM_CHAR, '/', keyBits(0x35, false, true), kNone},
      {WM_CHAR, 13, keyBits(0x1C, false, true), kNone}},
     {{'7', 0}, {'-', 0}, {'+', 0}, {'*', 0}, {'/', 0}, {0x0D, 0}}},
    {"keypad without NumLock",
     {{WM_KEYDOWN, VK_HOME, keyBits(0x47), kNone}, {WM_KEYDOWN, VK_DOWN, keyBits(0x50), kNone}},
     {{0x93, 0}, {0x90, 0}}},
    {"Caps Lock reported by the kernel", {{0, 0, keyBits(0x3A), kNone}}, {{0, 0}}},
    {"Caps Lock is not forwarded by the window", {{WM_KEYDOWN, VK_CAPITAL, keyBits(0x3A), kNone}}, {}},
    {"a release is never queued",
     {{WM_KEYDOWN, VK_F1, keyBits(0x3B), kNone}, {WM_KEYUP, VK_F1, keyBits(0x3B, false, false, 1, true), kNone}},
     {{0x80, 0}}},
    {"a held key repeats",
     {{WM_KEYDOWN, VK_DOWN, keyBits(0x50, false, true, 3), kNone}},
     {{0x90, 0}, {0x90, kModRepeat}, {0x90, kModRepeat}}},
};

TEST_F(EventTest, InjectedKeysBecomeToolkitKeys) {
    for (const KeyCase& c : kKeyCases) {
        for (const KeyMessage& m : c.messages) {
            holdModifiers(m.held);
            // This path hands the key straight to the kernel and skips the window. Caps Lock needs
            // it: reported this way it queues an event with key 0, while the same key sent as a
            // window message queues nothing.
            if (m.message == 0)
                ZYNKeyEvent(m.lParam, int32_t(m.key), 0, 1);
            else
                send(m.message, m.key, m.lParam);
            releaseModifiers();
        }
        std::vector<std::pair<uint16_t, uint16_t>> keys;
        // Takes everything that waits, so the next case starts from an empty queue and cannot
        // inherit keys from this one.
        for (const GwEvent& e : takeEvents()) {
            EXPECT_EQ(+e.type, kEventKeyDown) << c.name;
            keys.push_back({uint16_t(e.key), uint16_t(e.modifiers)});
        }
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

// Each wheel step counts three: -2 arrives as -6 and 1 as 3. The mouse helpers count buttons from
// 0, so their button 1 is the toolkit's second button and appears as bit 2.
TEST_F(EventTest, TheWheelDeltaAndTheButtonsArriveIntact) {
    moveMouse(100, 50);
    turnWheel(-2, 100, 50);
    turnWheel(1, 100, 50);
    pressMouse(100, 50, 1);
    releaseMouse(100, 50, 1);
    const std::vector<GwEvent> events = takeEvents();
    ASSERT_EQ(events.size(), 4u) << "motion is not queued while no grab is held";
    EXPECT_EQ(+events[0].type, kEventWheel);
    // -6 is 0xFFFA in 16 bits, and the upper half of the field stays zero. A reader must therefore
    // widen the low half with its sign to get -6 back.
    EXPECT_EQ(+events[0].extra, 0xFFFAu) << "-6 in the low half";
    EXPECT_EQ(+events[1].extra, 3u);
    EXPECT_EQ(+events[2].type, kEventPressed);
    EXPECT_EQ(+events[2].buttons, 2);
    EXPECT_EQ(+events[2].x, 100);
    EXPECT_EQ(+events[2].y, 50);
    EXPECT_EQ(+events[3].type, kEventReleased);
    // This works only because the release was the last event taken: previousButtons is then 2, the
    // state just before it. Asking an earlier entry of the list now would compare it with the
    // wrong state.
    EXPECT_TRUE(events[3].Button2Released());
    EXPECT_EQ(g_Toolkit.currentButtons, 0);
    EXPECT_EQ(g_Toolkit.previousButtons, 2);
}

// The fixture's application has already started everything when the body begins. The test looks at
// that state first, then deletes the application itself to see what is left of it.
TEST_F(EventTest, TheApplicationStartsAndStopsTheEventManagerAndThePointer) {
    GwEventMgr* manager = theEventMgr();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(g_Toolkit.eventMgr, manager);
    EXPECT_EQ(g_EventQueue.queueOn.load(), 1);
    EXPECT_EQ(g_EventQueue.capacity, kDefaultEventCapacity) << "the later request for 200 changes nothing";
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskIdle);
    EXPECT_EQ(manager->trackPointer, 1u);
    EXPECT_EQ(manager->listChanged, 1u);
    ASSERT_NE(manager->workProcs.firstNode(), nullptr);
    // First and last being the same node means the list holds exactly one entry.
    EXPECT_EQ(manager->workProcs.firstNode(), manager->workProcs.lastNode()) << "one work procedure";
    // The node's value is first cast to the base class of the work procedures, since dynamic_cast
    // needs a pointer to a polymorphic class. The dynamic_cast then checks the actual type before
    // the function pointer is read.
    auto* tooltip =
        dynamic_cast<GwWorkGenericCallBack*>(static_cast<GwWorkCallBack*>(manager->workProcs.firstNode()->value));
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->function, &ToolTipProc);

    EXPECT_EQ(g_InputEnabled.load(), 1) << "the first pointer starts the kernel's input";
    EXPECT_EQ(g_EventQueue.tracking.load(), 1);
    EXPECT_EQ(g_EventQueue.cursorStyle, 0);
    // The limits are the last positions the pointer may take, not the screen size, hence the - 1.
    EXPECT_EQ(g_EventQueue.mouseLimit.right, kScreenWidth - 1);
    EXPECT_EQ(g_EventQueue.mouseLimit.bottom, kScreenHeight - 1);
    ASSERT_NE(g_Toolkit.pointer, nullptr);
    GwPointer& pointer = *g_Toolkit.pointer;
    // Hiding is counted: two calls to Hide need two calls to Show before the count is back at 0. A
    // further Show is not saved up, so the next Hide would hide the pointer again at once.
    EXPECT_EQ(pointer.Hide(), -1);
    EXPECT_EQ(pointer.Hide(), -2);
    EXPECT_EQ(pointer.Show(), -1);
    EXPECT_EQ(pointer.Show(), 0);
    EXPECT_EQ(pointer.Show(), 0) << "a shown pointer stays at 0";
    moveMouse(33, 44);
    EXPECT_EQ(pointer.Position(), gwgxPackPoint(33, 44));

    // Leaves a grab in place so that the grab list is not empty when the application goes. The
    // widget is a local and outlives the application, so its own destructor runs when there is no
    // event manager any more.
    GwWidget held(5, 5);
    manager->AddGrab(&held);
    // Null is enough here, because the test never sweeps the list and so nothing calls through
    // this entry.
    manager->AddWorkProc(nullptr);
    delete application;
    // The member belongs to the fixture, so it must not go on pointing at the deleted object.
    application = nullptr;
    EXPECT_EQ(theEventMgr(), nullptr);
    EXPECT_EQ(g_EventQueue.queueOn.load(), 0);
    EXPECT_EQ(g_EventQueue.capacity, 0);
    // The pool is part of g_Toolkit and can still be read once the manager is gone. Any node the
    // two lists had kept would be counted here.
    EXPECT_EQ(g_Toolkit.eventNodePool.nodesInUse, 0) << "both lists gave their nodes back";
}

// The grabs form a stack in which one widget may stand more than once. The mask depends only on
// whether the stack is empty: the first grab switches motion on, and only removing the last one
// switches it off.
TEST_F(EventTest, GrabsNestAndSetTheMask) {
    GwEventMgr& manager = *theEventMgr();
    GwWidget widget(10, 10);
    GwComposite composite(20, 20);
    EXPECT_EQ(manager.TopGrab(), nullptr);

    manager.AddGrabExclusive(&composite);
    EXPECT_EQ(composite.grabExclusive, 1);
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskTracking);
    manager.AddGrab(&widget);
    EXPECT_EQ(manager.TopGrab(), &widget);
    // The exclusive mark lives in the composite and not in the stack entry. This second grab
    // therefore also ends the exclusiveness of the composite's first entry, which is still at the
    // bottom.
    manager.AddGrab(&composite);
    EXPECT_EQ(composite.grabExclusive, 0) << "a plain grab clears the exclusive byte";
    EXPECT_EQ(manager.TopGrab(), &composite);

    // Takes no widget: it removes whatever is on top, so each caller must undo its grabs in the
    // reverse order of making them.
    manager.RemoveGrab();
    EXPECT_EQ(manager.TopGrab(), &widget);
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskTracking) << "a grab is still held";
    manager.RemoveGrab();
    EXPECT_EQ(manager.TopGrab(), &composite);
    manager.RemoveGrab();
    EXPECT_EQ(manager.TopGrab(), nullptr);
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskIdle);

    // An empty stack stays empty, but the mask goes back to idle.
    manager.SetTrackMotion(1);
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskTracking);
    // Nothing is on the stack, yet the call still resets the mask, so tracking switched on by
    // SetTrackMotion does not survive a surplus RemoveGrab.
    manager.RemoveGrab();
    EXPECT_EQ(manager.TopGrab(), nullptr);
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskIdle);

    // Motion is queued only while the mask has it.
    manager.AddGrab(&widget);
    moveMouse(10, 10);
    manager.RemoveGrab();
    moveMouse(20, 20);
    // Reads the raw records from the queue. Only the move to 10 is there, as the one to 20 came
    // after the grab was gone.
    const std::vector<EventRecord> records = takeQueued();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, kEventMoved);
    EXPECT_EQ(records[0].x, 10);
}

// The stack is built as lower, other, lower, upper, so that the widget to be destroyed is on it
// twice and never on top. Popping alone could not reach those entries; they have to be taken out
// from the middle.
TEST_F(EventTest, ADestroyedWidgetLeavesNoGrabFocusOrPointerBehind) {
    GwEventMgr& manager = *theEventMgr();
    GwPlainShell shell;
    auto* lower = new GwWidget(10, 10);
    auto* upper = new GwWidget(10, 10);
    auto* other = new GwWidget(10, 10);
    // The widget was never added to the shell, so both links are set by hand: the widget knows its
    // shell and the shell has it as its focus. Destroying the widget must undo the second one.
    lower->shell = &shell;
    shell.focusWidget = lower;
    manager.AddGrab(lower);
    manager.AddGrab(other);
    manager.AddGrab(lower);
    manager.AddGrab(upper);
    manager.pointerWidget = lower;
    manager.previousPointerWidget = lower;

    // Removing a widget's own grabs never takes another widget's.
    manager.RemoveGrabsOf(other);
    EXPECT_EQ(manager.TopGrab(), upper);
    delete other;

    // Takes out both entries of this widget and clears the focus and the two pointer fields, each
    // of which would otherwise point at freed memory.
    delete lower;
    EXPECT_EQ(manager.TopGrab(), upper) << "the grab above stays";
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskTracking);
    EXPECT_EQ(shell.focusWidget, nullptr);
    EXPECT_EQ(manager.pointerWidget, nullptr);
    EXPECT_EQ(manager.previousPointerWidget, nullptr);
    // Pops upper. Had an entry of lower stayed below, it would now be on top.
    manager.RemoveGrab();
    EXPECT_EQ(manager.TopGrab(), nullptr) << "no entry of the destroyed widget is left below";
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskIdle);

    manager.AddGrab(upper);
    // This was the only grab, so destroying its widget must also put the mask back to idle, just
    // as RemoveGrab does for the last one.
    delete upper;
    EXPECT_EQ(manager.TopGrab(), nullptr);
    EXPECT_EQ(g_EventQueue.eventMask.load(), kEventMaskIdle);
}

// A work procedure that logs its name and then does what the case asks.
class LoggingProc : public GwWorkCallBack {
public:
    // The log is kept by reference, so it must outlive the procedure. Several procedures share one
    // log, which is how the order between them becomes visible.
    LoggingProc(std::string name, std::vector<std::string>& log, std::function<void(LoggingProc*)> then = {})
        : name(std::move(name)), log(log), then(std::move(then)) {}
    void Run() override {
        log.push_back(name);
        // Last: `then` may delete this procedure.
        if (then) then(this);
    }
    std::string name;
    std::vector<std::string>& log;
    // May be empty, and Run tests for that because calling an empty std::function throws. A
    // function that deletes the procedure also destroys itself, captures included, so the deletion
    // must be the last thing it does.
    std::function<void(LoggingProc*)> then;
};

// A sweep stops as soon as a procedure has changed the list, since its place in the list may no
// longer exist. Nothing is lost by that: the next sweep starts again from the front, so "first"
// runs twice before "third" runs once. The application's own tooltip procedure is in the list as
// well but writes nothing to this log.
TEST_F(EventTest, WorkProceduresRunInOrderAndAChangeEndsTheSweep) {
    GwEventMgr& manager = *theEventMgr();
    std::vector<std::string> log;
    LoggingProc first("first", log), third("third", log);
    // The second removes and deletes itself on its first run.
    auto* second = new LoggingProc("second", log, [&manager](LoggingProc* self) {
        // The list must drop the procedure before its memory goes, or the manager would keep a
        // pointer to a deleted object.
        manager.RemoveWorkProc(self);
        delete self;
    });
    manager.AddWorkProc(&first);
    manager.AddWorkProc(second);
    manager.AddWorkProc(&third);

    manager.RunWorkProcedures(false);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"})) << "the sweep ends at the change";
    manager.RunWorkProcedures(false);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "first", "third"}));
    EXPECT_EQ(manager.listChanged, 0u);

    // Removing a procedure that is not registered still ends a sweep.
    LoggingProc stranger("stranger", log);
    manager.RemoveWorkProc(&stranger);
    EXPECT_EQ(manager.listChanged, 1u);

    // These two are locals of the test, so they must leave the list before they go out of scope.
    manager.RemoveWorkProc(&first);
    manager.RemoveWorkProc(&third);
}

// The inner sweep starts its own round and so resets what records a change, though the outer sweep
// has not yet seen the removal. If the outer one missed it, it would go on from an entry that is
// gone, or run "second" and "third" a second time in the first round.
TEST_F(EventTest, ASweepInsideAWorkProcedureDoesNotHideTheChangeFromTheOuterOne) {
    // As when a timer removes itself and then opens a modal dialog, whose
    // loop sweeps the list again before the timer returns.
    GwEventMgr& manager = *theEventMgr();
    std::vector<std::string> log;
    LoggingProc second("second", log), third("third", log);
    LoggingProc first("first", log, [&manager](LoggingProc* self) {
        manager.RemoveWorkProc(self);
        manager.RunWorkProcedures(true);
    });
    manager.AddWorkProc(&first);
    manager.AddWorkProc(&second);
    manager.AddWorkProc(&third);

    manager.RunWorkProcedures(false);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"})) << "the outer sweep ended with the first";
    manager.RunWorkProcedures(false);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third", "second", "third"}));
    manager.RemoveWorkProc(&second);
    manager.RemoveWorkProc(&third);
}

TEST_F(EventTest, TheHookSeesEachEventItLetsThroughTwice) {
    // Both are static so that the hook, a lambda without captures, can use them.
    static std::vector<std::pair<uint8_t, uint16_t>> seen;  // type, key
    static int32_t consumeAtCall = 0;                       // 0: never
    seen.clear();
    GwEventMgr& manager = *theEventMgr();
    manager.hook = [](GwEvent* event) -> int32_t {
        seen.push_back({event->type, event->key});
        // The entry was just added, so the size is the number of this call, counted from 1 since
        // the last clear. Returning 1 consumes the event; 0 lets it through.
        return int32_t(seen.size()) == consumeAtCall ? 1 : 0;
    };
    auto store = [](uint8_t type, uint16_t character, uint16_t buttons) {
        EventRecord record{};
        record.type = type;
        record.keyA = character;
        record.keyB = 0x1E;
        record.buttons = buttons;
        // ASSERT_EQ returns only from this lambda, not from the test, and it can be used here
        // because the lambda returns nothing.
        ASSERT_EQ(gwgxStoreEvent(&record), 1);
    };

    // Let through: seen at the test and again when taken; the buttons are the event's.
    store(kEventPressed, 0, 1);
    EXPECT_EQ(manager.FetchEvent(), 1);
    // The look ahead must not advance the button words: if it did, taking the same event would
    // find previousButtons already equal to its own buttons and a press would no longer look like
    // one.
    EXPECT_EQ(g_Toolkit.currentButtons, 0) << "a let-through event leaves the button words as they were";
    GwEvent event;
    manager.NextEvent(&event);
    EXPECT_EQ(+event.type, kEventPressed);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(g_Toolkit.currentButtons, 1);
    EXPECT_EQ(g_Toolkit.previousButtons, 0);

    // Consumed when taken: the event handed out is all zeros.
    seen.clear();
    consumeAtCall = 2;
    store(kEventKeyDown, 'a', 1);
    EXPECT_EQ(manager.FetchEvent(), 1);
    manager.NextEvent(&event);
    // FetchEvent had already promised an event, so NextEvent still fills one in. Callers must
    // therefore accept an event of type 0 and do nothing with it.
    EXPECT_EQ(+event.type, 0);
    EXPECT_EQ(+event.key, 0);
    EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, uint16_t>>{{kEventKeyDown, 'a'}, {kEventKeyDown, 'a'}}));
    EXPECT_TRUE(takeQueued().empty()) << "the consumed event left the queue";

    // Consumed at the first look: nothing waits, and the button words keep the event's.
    seen.clear();
    consumeAtCall = 1;
    store(kEventReleased, 0, 0);
    // The event is removed by the look itself, so nobody will take it later. That is why its
    // buttons are kept this time: current becomes 0 and previous the 1 of the key event before it.
    EXPECT_EQ(manager.FetchEvent(), 0);
    EXPECT_EQ(g_Toolkit.currentButtons, 0);
    EXPECT_EQ(g_Toolkit.previousButtons, 1);
    EXPECT_TRUE(takeQueued().empty());
    manager.hook = nullptr;
}

// A deletion may queue another one while the list is being run. The new one goes to the end and
// still runs in the same call, so "queued by the first" comes after "second". The functions hold
// the log and the manager by reference and must run while both exist.
TEST_F(EventTest, DeletionsWaitingForThePassEndRunInOrderWithTheOnesTheyQueue) {
    GwEventMgr& manager = *theEventMgr();
    std::vector<std::string> log;
    manager.DeleteAtPassEnd([&] {
        log.push_back("first");
        manager.DeleteAtPassEnd([&] { log.push_back("queued by the first"); });
    });
    manager.DeleteAtPassEnd([&] { log.push_back("second"); });
    EXPECT_TRUE(log.empty());
    manager.RunPassEndDeletions();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "queued by the first"}));
    manager.RunPassEndDeletions();
    EXPECT_EQ(log.size(), 3u) << "each runs once";

    // What still waits when the application ends goes with it.
    auto* widget = new GwWidget(4, 4);
    manager.DeleteAtPassEnd([widget] { delete widget; });
    delete application;
    application = nullptr;
}

}  // namespace
