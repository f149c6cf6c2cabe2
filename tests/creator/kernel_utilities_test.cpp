// The creator's kernel utilities, headless: the capture count, cursors,
// keys, dropped files, help, movies, the message pump, the shut-down and
// the display calls of the creator's form.
#include "creator/libvariants/kernel_utilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "creator/libvariants/display_variants.h"
#include "frontend/frame_buffer.h"
#include "frontend/graphics_bringup.h"
#include "frontend/kernel_globals.h"
#include "frontend/kernel_services.h"
#include "frontend/startup.h"
#include "frontend/window_proc.h"
#include "graphics/graphics_types.h"
#include "graphics/ports.h"
#include "platform/cursor_services.h"
#include "platform/drop.h"
#include "platform/input.h"
#include "platform/mci.h"
#include "platform/platform.h"
#include "tests/support/little_endian.h"

using namespace platform;

namespace {

// One recorded help request. The file name is copied into a string, so a buffer that a later
// request overwrites cannot change an earlier record.
struct HelpCall {
    HWND window;
    std::string file;
    UINT command;
    uintptr_t data;
};

// Filled by recordHelp() and emptied by reset(), which runs before and after each test of the
// fixture. A test that wants the calls of one step alone clears it just before that step.
std::vector<HelpCall> helpCalls;

// Has the signature of the winHelp hook, so requests land in helpCalls in call order and no help
// viewer opens. A null file is kept as an empty string because std::string cannot be built from
// null. The 1 reports success to the caller.
BOOL recordHelp(HWND window, const char* file, UINT command, uintptr_t data) {
    helpCalls.push_back(HelpCall{window, file ? file : "", command, data});
    return 1;
}

// Gives each test a main window on a 1024 by 768 screen at 24 bits. Platform, kernel and creator
// state is global, so it is reset on both sides of a test and nothing carries over to the next
// one.
class KernelUtilities : public ::testing::Test {
protected:
    // The order matters: the reset clears the globals, the screen mode is set before the window is
    // created on it, and the help hook goes in last because resetKernelUtilities() works on the
    // same global. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        reset();
        test::SetScreen(1024, 768, 24);
        // Only the address is used, as an instance handle. Static storage keeps that address valid
        // after SetUp() returns, while the window still exists.
        static char instance;
        ASSERT_EQ(ZYNCreateMainWindow(&instance, nullptr, ""), 1);
        g_KernelUtilities.winHelp = recordHelp;
    }
    void TearDown() override { reset(); }
    // The recorded help calls are cleared last, so that a call made during the other resets would
    // be dropped too.
    static void reset() {
        test::Reset();
        test::ResetCursorServices();
        resetKernelGlobals();
        resetGraphicsState();
        resetGraphicsBringup();
        resetKernelUtilities();
        resetCreatorDisplay();
        helpCalls.clear();
    }

    // A second top-level window that can take the foreground from the main one.
    static HWND otherWindow() {
        // This static is a different object from the one in SetUp(), so the second window belongs
        // to another instance handle. Its class uses DefWindowProc, which keeps its messages away
        // from the kernel's own window procedure.
        static char instance;
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.hInstance = &instance;
        windowClass.lpszClassName = "OtherWindow";
        RegisterClass(&windowClass);
        return CreateWindowEx(0, "OtherWindow", "other", 0, 0, 0, 100, 100, nullptr, nullptr, &instance, nullptr);
    }
};

// Steps: 'c' capture, 'r' release, 'o' another window comes to the front,
// 'm' the main window does. After each step, whether the main window holds
// the capture ('1') or not ('0'). Releases at 0 leave the count at 0; a
// capture while another window is in front does not count.
TEST_F(KernelUtilities, EveryCaptureNeedsItsOwnRelease) {
    // The two strings run in step: captured[i] is the state expected after steps[i], so both need
    // the same length.
    struct Case {
        const char* steps;
        const char* captured;
    };
    // In "rrcr" the two releases at zero change nothing, the capture takes the count to 1 and the
    // last release back to 0, giving "0010". A count that could fall to -2 would not reach 1 on
    // that capture. In "ocmcr" the first capture is lost because the other window is in front, and
    // bringing the main window back does not make up for it; only the second capture counts.
    const Case cases[] = {
        {"cr", "10"},     {"ccrr", "1110"},   {"cccrrr", "111110"},
        {"rrcr", "0010"}, {"ocmcr", "00010"}, {"ccrcrr", "111110"},
    };
    HWND other = otherWindow();
    ASSERT_NE(other, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // Each row starts with a count of zero, no window holding the capture and the main window
        // in front. A row that fails halfway therefore cannot disturb the next one.
        resetKernelUtilities();
        ReleaseCapture();
        SetForegroundWindow(g_MainWindow);
        // Guards the loop below, which indexes captured by the length of steps.
        ASSERT_EQ(std::strlen(c.steps), std::strlen(c.captured));
        for (size_t i = 0; c.steps[i]; ++i) {
            switch (c.steps[i]) {
                case 'c':
                    ZYNCaptureCursor();
                    break;
                case 'r':
                    ZYNReleaseCursor();
                    break;
                case 'o':
                    SetForegroundWindow(other);
                    break;
                case 'm':
                    SetForegroundWindow(g_MainWindow);
                    break;
            }
            EXPECT_EQ(GetCapture() == g_MainWindow, c.captured[i] == '1') << "after step " << i;
        }
        // The capture alone would not show a count that is off at the end of a row, so the count
        // is compared as well.
        EXPECT_EQ(g_KernelUtilities.captureCount.load(), 0);
    }
}

TEST_F(KernelUtilities, ARequestedCursorIsShownByTheWindow) {
    HCURSOR help = LoadCursor(nullptr, IDC_HELP);
    // The request has two effects by the time it returns: the handle is kept in g_CurrentCursor
    // and the platform already shows it, without the test pumping messages. The second request
    // shows that a later cursor replaces the first.
    ZYNRequestCursor(help);
    EXPECT_EQ(g_CurrentCursor.load(), help);
    EXPECT_EQ(test::CurrentCursor(), help);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ZYNRequestCursor(arrow);
    EXPECT_EQ(test::CurrentCursor(), arrow);
}

TEST_F(KernelUtilities, KeysPointerAndDisplayCount) {
    test::SetKeyDown('A', true);
    test::SetKeyDown(VK_SHIFT, true);
    // The key state is a signed value whose top bit means "down", so a pressed key reads as
    // negative.
    EXPECT_LT(ZYNGetAsyncKeyState('A'), 0);
    EXPECT_EQ(ZYNGetAsyncKeyState('B'), 0);
    uint8_t table[256];
    // The fill value is neither 0 nor 0x80, the two values expected below, so an entry the call
    // skipped would be noticed.
    std::memset(table, 0x55, sizeof table);
    ASSERT_EQ(ZYNGetKeyboardState(table), 1);
    for (int key = 0; key < 256; ++key) EXPECT_EQ(table[key], key == 'A' || key == VK_SHIFT ? 0x80 : 0) << key;
    EXPECT_EQ(ZYNGetKeyboardState(nullptr), 0);

    ASSERT_EQ(ZYNSetCursorPos(120, 340), 1);
    POINT point{};
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 120);
    EXPECT_EQ(point.y, 340);

    // The result is the display count after the change. From 0 it goes to -1 and -2 with two
    // hides, and one show brings it back to -1.
    EXPECT_EQ(ZYNShowCursor(0), -1);
    EXPECT_EQ(ZYNShowCursor(0), -2);
    EXPECT_EQ(ZYNShowCursor(1), -1);
    // The by-name look-up searches "gdi32", which has no ShowCursor: nothing changes.
    ZYNShowCursorByName(0);
    ZYNShowCursorByName(0);
    // The count is still the one left by the last direct call. Had both look-ups found a function,
    // it would be -3.
    EXPECT_EQ(test::CursorDisplayCount(), -1);
}

TEST_F(KernelUtilities, MinimizingShowsTheWindowMinimized) {
    ZYNMinimizeWindow();
    WINDOWPLACEMENT placement{};
    ASSERT_EQ(GetWindowPlacement(g_MainWindow, &placement), 1);
    EXPECT_EQ(placement.showCmd, UINT(SW_MINIMIZE));
}

// ---- dropped files ----------------------------------------------------------

TEST_F(KernelUtilities, ADropIsHandedOutOnceAndOnlyWhileFilesAreAccepted) {
    // Longer than the 260 bytes the kernel keeps for a name, so the buffer is not what limits the
    // names here.
    char name[300];
    int32_t x = -1, y = -1;
    EXPECT_FALSE(test::DropFiles(g_MainWindow, {"notes.txt"}, POINT{1, 2})) << "files not accepted yet";
    EXPECT_EQ(ZYNGetDroppedFile(name, sizeof name, &x, &y), 0);

    // Acceptance is a switch on the window: the drop above was refused, the same kind of drop
    // below succeeds, and switching it off at the end refuses drops again.
    ZYNAcceptDroppedFiles(1);
    ASSERT_TRUE(test::DropFiles(g_MainWindow, {"maps/first.txt", "maps/second.txt"}, POINT{30, 40}));
    // Dropped again before it was taken: the kernel keeps the first.
    ASSERT_TRUE(test::DropFiles(g_MainWindow, {"later.txt"}, POINT{9, 9}));
    // Name and point both belong to the first file of the first drop. The second file of that drop
    // is not queued, and neither is the later drop, as the 0 from the next read shows.
    ASSERT_EQ(ZYNGetDroppedFile(name, sizeof name, &x, &y), 1);
    EXPECT_STREQ(name, "maps/first.txt");
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(ZYNGetDroppedFile(name, sizeof name, &x, &y), 0) << "once per drop";

    // Taking the pending name has made room, so a new drop is kept again. The position pointers
    // may be null when the caller wants the name alone.
    ASSERT_TRUE(test::DropFiles(g_MainWindow, {"next.txt"}, POINT{5, 6}));
    ASSERT_EQ(ZYNGetDroppedFile(name, sizeof name, nullptr, nullptr), 1);
    EXPECT_STREQ(name, "next.txt");

    ZYNAcceptDroppedFiles(0);
    EXPECT_FALSE(test::DropFiles(g_MainWindow, {"refused.txt"}, POINT{1, 1}));
    EXPECT_EQ(ZYNGetDroppedFile(name, sizeof name, &x, &y), 0);
}

TEST_F(KernelUtilities, ADroppedNameFitsTheCallersBuffer) {
    // Without room for a name nothing is handed out: the drop waits for a later
    // call. The kernel keeps 259 characters of a name (its 260-byte buffer).
    struct Case {
        // The expected length is the smallest of the name's own length, size - 1 and 259. A size
        // of zero or below gives result 0.
        size_t nameLength;
        int32_t size;
        int32_t result;
        size_t copied;
    };
    // A 10-character name into 5 bytes gives 4 characters and the NUL, and into 1 byte only the
    // NUL, which still counts as handed out. A 300-character name gives 99 characters for a size
    // of 100, and 259 for 260 as well as for 400, since the kernel has already cut it.
    const Case cases[] = {
        {10, 1, 1, 0},      {10, 5, 1, 4},     {10, 11, 1, 10}, {10, 64, 1, 10}, {300, 400, 1, 259},
        {300, 260, 1, 259}, {300, 100, 1, 99}, {10, 0, 0, 0},   {10, -3, 0, 0},
    };
    ZYNAcceptDroppedFiles(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nameLength << " characters into " << c.size);
        const std::string file(c.nameLength, 'f');
        ASSERT_TRUE(test::DropFiles(g_MainWindow, {file}, POINT{3, 4}));
        // Larger than any size passed below, so the byte after the terminator can be inspected in
        // each row, up to index 260 for the longest copy.
        std::vector<char> buffer(512, '#');
        EXPECT_EQ(ZYNGetDroppedFile(buffer.data(), c.size, nullptr, nullptr), c.result);
        // A refused read leaves the drop pending, and a pending drop wins over a later one. It has
        // to be taken here with enough room, or the next row would receive this row's name.
        if (c.result == 0) {
            EXPECT_EQ(buffer[0], '#') << "nothing written";
            ASSERT_EQ(ZYNGetDroppedFile(buffer.data(), 512, nullptr, nullptr), 1);
            continue;
        }
        EXPECT_EQ(std::string(buffer.data()), file.substr(0, c.copied));
        EXPECT_EQ(buffer[c.copied + 1], '#') << "nothing past the terminator";
    }
    EXPECT_EQ(ZYNGetDroppedFile(nullptr, 10, nullptr, nullptr), 0);
}

// ---- help, movies, the message pump -----------------------------------------

TEST_F(KernelUtilities, HelpRemembersTheFileAndAsksForTheTopicOrPopUp) {
    ZYNHelpTopic("roller.hlp", 42);
    ZYNHelpContext("pop.hlp", 7);
    // Shows how an overlong name is handled. Both the name passed to the hook and the one kept in
    // g_HelpFile are expected to be its first sizeof g_HelpFile - 1 characters, which leaves room
    // for the NUL.
    const std::string longName(300, 'h');
    ZYNHelpTopic(longName.c_str(), 1);
    ASSERT_EQ(helpCalls.size(), 3u);
    EXPECT_EQ(helpCalls[0].window, g_MainWindow);
    EXPECT_EQ(helpCalls[0].file, "roller.hlp");
    // In WinHelp's numbering, 1 is HELP_CONTEXT, which opens a topic in the help window, and 8 is
    // HELP_CONTEXTPOPUP, which shows it in a pop-up. The data value carries the topic number in
    // both cases.
    EXPECT_EQ(helpCalls[0].command, 1u);
    EXPECT_EQ(helpCalls[0].data, 42u);
    EXPECT_EQ(helpCalls[1].file, "pop.hlp");
    EXPECT_EQ(helpCalls[1].command, 8u);
    EXPECT_EQ(helpCalls[1].data, 7u);
    EXPECT_EQ(helpCalls[2].file, longName.substr(0, sizeof g_HelpFile - 1));
    EXPECT_EQ(std::string(g_HelpFile), longName.substr(0, sizeof g_HelpFile - 1));
}

TEST_F(KernelUtilities, MoviesOnlyClose) {
    // Reading the command list also empties it. This first call throws away whatever is there, so
    // the two checks below each see the commands of a single call.
    test::TakeMciCommands();
    ZYNPlayMovie();
    EXPECT_TRUE(test::TakeMciCommands().empty());
    ZYNCloseMovie();
    EXPECT_EQ(test::TakeMciCommands(), std::vector<std::string>{"close mov"});
}

TEST_F(KernelUtilities, ThePumpDispatchesUntilItReadsAQuit) {
    HCURSOR help = LoadCursor(nullptr, IDC_HELP);
    // The global is set directly and not through ZYNRequestCursor(), which would show the cursor
    // at once. This way the cursor can change only when the posted message is dispatched, and that
    // makes the dispatch visible.
    g_CurrentCursor = help;
    PostMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
    EXPECT_EQ(ZYNPumpMessages(), 1);
    EXPECT_EQ(test::CurrentCursor(), help) << "the message was dispatched";

    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    g_CurrentCursor = arrow;
    // The quit is posted ahead of the message. The pump meets it first, answers 0 and stops there,
    // so the arrow stored in g_CurrentCursor is not shown yet.
    PostQuitMessage(0);
    PostMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
    EXPECT_EQ(ZYNPumpMessages(), 0);
    EXPECT_EQ(test::CurrentCursor(), help) << "what follows the quit waits";
    // Reading the quit has used it up, so the next call dispatches the waiting message and answers
    // 1 again.
    EXPECT_EQ(ZYNPumpMessages(), 1);
    EXPECT_EQ(test::CurrentCursor(), arrow);
}

// ---- shut-down --------------------------------------------------------------

TEST_F(KernelUtilities, ShutDownWithoutAGameThread) {
    // Leaves a help file on record, which the shut-down names when it closes help. The request
    // itself is then cleared from helpCalls, so that the count of 1 below covers the shut-down
    // alone.
    ZYNShowHelp("roller.hlp");
    helpCalls.clear();
    // Takes the system colours, so that the shut-down has something to give back. The ASSERT makes
    // sure the later check does not pass just because nothing was changed.
    ZYNUseIdentity(1);
    ASSERT_EQ(GetSystemPaletteUse(g_WindowDC), SYSPAL_NOSTATIC);
    // Read before the shut-down, so the comparison below does not depend on what DLLCleanup() does
    // to g_MainWindow.
    HWND window = g_MainWindow;

    EXPECT_EQ(DLLCleanup(), 1);
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_EQ(helpCalls[0].window, window);
    EXPECT_EQ(helpCalls[0].file, "roller.hlp");
    EXPECT_EQ(helpCalls[0].command, HELP_QUIT);
    // Asked with a null device context because g_WindowDC is itself null after the shut-down, as
    // checked below.
    EXPECT_EQ(GetSystemPaletteUse(nullptr), SYSPAL_STATIC) << "the system colours are given back";
    EXPECT_EQ(g_MemoryDC, nullptr);
    EXPECT_EQ(g_ScratchDC, nullptr);
    EXPECT_EQ(g_WindowDC, nullptr);
    EXPECT_EQ(g_Palette, nullptr);
    EXPECT_EQ(g_DIBSection, nullptr);
}

// Ends the way the kernel's game thread ends: once asked to stop, it clears
// the thread word.
unsigned gameThatStops(void* raw) {
    // The thread argument is the KernelApplication that the test handed to BeginThread().
    auto* application = static_cast<KernelApplication*>(raw);
    while (!application->stopFlag) std::this_thread::yield();
    // This has to come after the wait and stay the last shared access. The application lives on
    // the test's stack, and once the word is null the test may return and destroy it.
    g_GameThread = nullptr;
    return 0;
}

TEST_F(KernelUtilities, ShutDownAsksTheGameToStopAndWaitsForItsEnd) {
    KernelApplication application;
    HANDLE thread = BeginThread(0, gameThatStops, &application);
    ASSERT_NE(thread, nullptr);
    // The thread clears this word only after stopFlag is raised, which happens inside
    // DLLCleanup(). The store here therefore comes first and cannot overwrite the thread's null.
    g_GameThread = thread;
    EXPECT_EQ(DLLCleanup(), 1);
    EXPECT_EQ(application.stopFlag.load(), 1u);
    EXPECT_EQ(g_GameThread.load(), nullptr);
    // Help is closed on this path too, once, just as without a game thread.
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_EQ(helpCalls[0].command, HELP_QUIT);
}

// ---- display calls ------------------------------------------------------------

TEST_F(KernelUtilities, KindThreeBitmapsHoldTheDefaultCursor) {
    // Starts zeroed: kind 3 supplies the size and depth itself, whereas the other kinds below work
    // from what the caller filled in.
    Bitmap cursor{};
    ASSERT_EQ(ZYNInitBitmap(3, &cursor), 0);
    EXPECT_EQ(cursor.width, 16);
    EXPECT_EQ(cursor.height, 16);
    EXPECT_EQ(cursor.bitsPerPixel, 8);
    // One byte a pixel, so 16 pixels make a row of 16 bytes.
    EXPECT_EQ(cursor.rowBytes, 16);
    ASSERT_NE(cursor.rows, nullptr);
    // The arrow's tip, its inside, its foot and the corners outside it.
    EXPECT_EQ(cursor.rows[0][1], 1);
    // Rows are indexed first, then columns. The sampled pixels use three values: 1 at the tip and
    // the foot, 255 inside the arrow and 0 outside it.
    EXPECT_EQ(cursor.rows[4][3], 255);
    EXPECT_EQ(cursor.rows[15][6], 1);
    EXPECT_EQ(cursor.rows[0][0], 0);
    EXPECT_EQ(cursor.rows[0][15], 0);
    EXPECT_EQ(cursor.rows[15][15], 0);
    gwgxCloseBitmap(&cursor);

    Bitmap other{};
    other.width = 3;
    other.height = 2;
    other.bitsPerPixel = 24;
    // These kinds keep the caller's dimensions. Three pixels of 24 bits make 9 bytes, so rows are
    // packed without padding to four bytes. The bitmap is closed after each kind because the same
    // struct is initialised again in the next round.
    for (int32_t kind : {0, 1, 2, 4}) {
        ASSERT_EQ(ZYNInitBitmap(kind, &other), 0) << kind;
        EXPECT_EQ(other.width, 3);
        EXPECT_EQ(other.rowBytes, 9);
        gwgxCloseBitmap(&other);
    }
    // With kind 1, a width, height and depth of zero are refused. A null bitmap is refused even
    // for kind 3, which needs no input from the caller.
    Bitmap empty{};
    EXPECT_NE(ZYNInitBitmap(1, &empty), 0);
    EXPECT_NE(ZYNInitBitmap(3, nullptr), 0);
}

// The green part alone differs for each index from 0 to 255, so no two entries share a colour. Red
// wraps at 256: index 10 gives 30, 245, 80, while index 100 has a red of 300 - 256 = 44.
PALETTEENTRY colourOf(int32_t index) {
    return PALETTEENTRY{uint8_t(index * 3), uint8_t(255 - index), uint8_t(index ^ 0x5A), 0};
}

// The flags byte is left out on purpose, since the buffers compared below carry different flags
// from the colours that displayColour() builds.
bool sameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// The display table stores blue, green, red, the reverse of PALETTEENTRY, hence the indices 2, 1,
// 0.
PALETTEENTRY displayColour(int32_t index) {
    return PALETTEENTRY{g_PaletteColorTable[index][2], g_PaletteColorTable[index][1], g_PaletteColorTable[index][0], 0};
}

TEST_F(KernelUtilities, PaletteRequestsSetAndReadTheNamedEntries) {
    // Every entry gets a colour of its own; a request then sets a range to
    // a second colour set, or reads a range back.
    std::vector<PALETTEENTRY> all(256);
    for (int32_t i = 0; i < 256; ++i) all[i] = colourOf(i);
    ZYNPaletteRecord whole{0, 0, 255, all.data()};
    ASSERT_EQ(ZYNPaletteCall(0, 3, &whole), 0);
    for (int32_t i = 0; i < 256; ++i) ASSERT_TRUE(sameColour(displayColour(i), colourOf(i))) << i;

    struct Case {
        // Both ends of the range are included, so 255 to 255 names a single entry. A refused
        // request must leave the display table and the caller's colours as they were.
        const char* name;
        int32_t request;
        int32_t first, last;
        bool refused;
    };
    // Setting 10 to 12 gives those entries the first three colours of the record, while 9 and 13
    // keep their own. A range that leaves the table is refused as a whole and not clipped: for 250
    // to 256, entries 250 to 255 stay unchanged as well.
    const Case cases[] = {
        {"set a range", 3, 10, 12, false},    {"set one", 3, 255, 255, false},
        {"read a range", 4, 0, 3, false},     {"first below 0", 3, -1, 4, true},
        {"first above last", 3, 9, 8, true},  {"last above 255", 3, 250, 256, true},
        {"read past 255", 4, 254, 256, true}, {"another request", 5, 0, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the base colours back first, so the entries set by one row do not show up in the
        // next.
        ASSERT_EQ(ZYNPaletteCall(0, 3, &whole), 0);
        // More entries than the palette has, so a write beyond the requested range can be seen.
        // The fill serves the reads; a set request replaces it with colours numbered by their
        // position in the record.
        std::vector<PALETTEENTRY> colours(300, PALETTEENTRY{1, 2, 3, 9});
        if (c.request == 3)
            for (size_t i = 0; i < colours.size(); ++i) colours[i] = PALETTEENTRY{200, uint8_t(i), 100, 0};
        // Copied before the call, because a read request writes into the record's own table.
        const std::vector<PALETTEENTRY> given = colours;
        ZYNPaletteRecord record{77, c.first, c.last, colours.data()};
        // The result is 0 for refused requests too, so only the two colour tables show what
        // happened. The first argument and the record's first field get arbitrary values here that
        // must make no difference.
        EXPECT_EQ(ZYNPaletteCall(12345, c.request, &record), 0);
        for (int32_t i = 0; i < 256; ++i) {
            const bool set = !c.refused && c.request == 3 && i >= c.first && i <= c.last;
            EXPECT_TRUE(sameColour(displayColour(i), set ? given[size_t(i - c.first)] : colourOf(i))) << i;
        }
        for (size_t i = 0; i < colours.size(); ++i) {
            // The record's table starts at the first requested entry and not at palette entry 0,
            // so colours[i] belongs to entry first + i.
            const int32_t entry = c.first + int32_t(i);
            const bool read = !c.refused && c.request == 4 && entry <= c.last;
            EXPECT_TRUE(sameColour(colours[i], read ? colourOf(entry) : given[i])) << i;
        }
    }
    EXPECT_EQ(ZYNPaletteCall(0, 3, nullptr), 0);
    ZYNPaletteRecord noTable{0, 0, 3, nullptr};
    EXPECT_EQ(ZYNPaletteCall(0, 4, &noTable), 0);
}

TEST_F(KernelUtilities, TheIdentityPaletteIsRewrittenOnlyWhenItChanges) {
    std::vector<PALETTEENTRY> all(256);
    for (int32_t i = 0; i < 256; ++i) all[i] = colourOf(i);
    ZYNPaletteRecord whole{0, 0, 255, all.data()};
    ZYNPaletteCall(0, 3, &whole);

    ZYNUseIdentity(1);
    EXPECT_EQ(g_NoStaticPalette, 1);
    EXPECT_EQ(GetSystemPaletteUse(g_WindowDC), SYSPAL_NOSTATIC) << "the rewrite takes the system colours";
    // Changes the system palette use behind the kernel's back. If the next call rewrote the
    // palette, this setting would be lost, so its survival proves that nothing was rewritten.
    SetSystemPaletteUse(g_WindowDC, SYSPAL_STATIC);
    // Any non-zero value is meant to count as on: 5 after 1 is no change.
    ZYNUseIdentity(5);
    EXPECT_EQ(GetSystemPaletteUse(g_WindowDC), SYSPAL_STATIC) << "no change, no rewrite";
    ZYNUseIdentity(0);
    EXPECT_EQ(g_NoStaticPalette, 0);
    // Going off and on again is a change, so the rewrite does happen here. The display colours
    // must come through all of this unaltered.
    ZYNUseIdentity(1);
    EXPECT_EQ(GetSystemPaletteUse(g_WindowDC), SYSPAL_NOSTATIC);
    for (int32_t i = 0; i < 256; ++i) EXPECT_TRUE(sameColour(displayColour(i), colourOf(i))) << i;
}

TEST_F(KernelUtilities, FullScreenOnlyWhereDirectDrawIsAvailable) {
    // Kept to show that the pixels stay at the same address through entering and leaving.
    uint8_t* const bits = g_DIBBits;
    EXPECT_EQ(ZYNEnterFullScreen(), 0);
    EXPECT_EQ(g_CreatorDisplay.fullScreen, 0);
    // Forces the availability flag on. The fullScreen state then follows the calls even though
    // g_DirectDrawActive stays 0, so the two must not be taken for the same thing.
    g_DirectDrawAvailable = 1;
    ZYNEnterFullScreen();
    EXPECT_EQ(g_CreatorDisplay.fullScreen, 1);
    EXPECT_EQ(g_DirectDrawActive, 0) << "no DirectDraw here: the display stays on the DIB section";
    EXPECT_EQ(g_DIBBits, bits);
    ZYNLeaveFullScreen();
    EXPECT_EQ(g_CreatorDisplay.fullScreen, 0);
    EXPECT_EQ(g_DIBBits, bits);
}

// ---- cursors from files ---------------------------------------------------------

// A cursor file of one 24-bit image; pixels top-down as 0xRRGGBB, the mask
// set where a pixel is see-through.
std::vector<uint8_t> cursorFile(int32_t width, int32_t height, int32_t hotX, int32_t hotY,
                                const std::vector<uint32_t>& pixels, const std::vector<bool>& clear) {
    // Rows in the image are padded to a multiple of four bytes. A width of 3 needs 9 colour bytes
    // and gets 12, and its 3 mask bits take a full 4 bytes.
    const uint32_t pixelStride = (uint32_t(width) * 24 + 31) / 32 * 4;
    const uint32_t maskStride = (uint32_t(width) + 31) / 32 * 4;
    std::vector<uint8_t> image;
    put32(image, 40);
    put32(image, uint32_t(width));
    // The height in a cursor's bitmap header covers the colour rows and the mask rows together, so
    // it is twice the picture's height.
    put32(image, uint32_t(height * 2));
    put16(image, 1);
    put16(image, 24);
    // Completes the 40-byte header: 16 bytes are written above and six zero words add 24. The
    // first of them is the compression field, where 0 means uncompressed.
    for (int i = 0; i < 6; ++i) put32(image, 0);
    // Bitmap rows are stored from the bottom up, so the loop runs backwards over the top-down
    // pixels.
    for (int32_t y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(pixelStride, 0);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y * width + x)];
            row[size_t(x) * 3 + 0] = uint8_t(p);
            row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(p >> 16);
        }
        image.insert(image.end(), row.begin(), row.end());
    }
    for (int32_t y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        // The leftmost pixel of a mask byte is its highest bit: x = 2 sets 0x20.
        for (int32_t x = 0; x < width; ++x)
            if (clear[size_t(y * width + x)]) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        image.insert(image.end(), row.begin(), row.end());
    }
    std::vector<uint8_t> file;
    // The six-byte directory header holds a zero, the type and the image count. Type 2 marks a
    // cursor, where an icon has 1.
    put16(file, 0);
    put16(file, 2);
    put16(file, 1);
    file.push_back(uint8_t(width));
    file.push_back(uint8_t(height));
    file.push_back(0);
    file.push_back(0);
    // In a cursor's directory entry these two words are the hot spot.
    put16(file, uint32_t(hotX));
    put16(file, uint32_t(hotY));
    put32(file, uint32_t(image.size()));
    // The image starts right after the 6-byte header and one 16-byte entry. For a 3 by 2 cursor it
    // takes 40 + 24 + 8 = 72 bytes, which makes a file of 94.
    put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// Wraps a complete cursor file as the one frame of a RIFF animation. The declared frame size is a
// separate argument so that a test can claim more bytes than the frame has.
std::vector<uint8_t> animatedCursor(const std::vector<uint8_t>& frame, uint32_t declaredFrameSize) {
    std::vector<uint8_t> list;
    putTag(list, "fram");
    putTag(list, "icon");
    put32(list, declaredFrameSize);
    list.insert(list.end(), frame.begin(), frame.end());
    // RIFF chunks start at even offsets, so a frame of odd length gets a padding byte that its
    // declared size does not include.
    if (frame.size() % 2) list.push_back(0);
    std::vector<uint8_t> header;
    putTag(header, "anih");
    put32(header, 4);
    put32(header, 36);
    std::vector<uint8_t> file;
    putTag(file, "RIFF");
    // The size covers what follows this field: the 4-byte form tag, the 12-byte header chunk, the
    // 8 bytes of tag and size before the list, and the list. A 94-byte frame gives a list of 106
    // and a size of 130.
    put32(file, uint32_t(4 + header.size() + 8 + list.size()));
    putTag(file, "ACON");
    file.insert(file.end(), header.begin(), header.end());
    putTag(file, "LIST");
    put32(file, uint32_t(list.size()));
    file.insert(file.end(), list.begin(), list.end());
    return file;
}

std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ::testing::TempDir() + "kernel_utilities_" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // The path is returned even when the file cannot be opened; a test that expects a cursor then
    // fails at its load.
    if (!file) return path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

const std::vector<uint32_t> kPixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x123456};
const std::vector<bool> kClear = {false, false, false, false, false, true};
// Opaque pixels get an alpha of 0xFF. The last pixel is masked out, so it becomes 0 and its colour
// 0x123456 is dropped.
const std::vector<uint32_t> kExpected = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0};

TEST_F(KernelUtilities, CursorFilesGiveTheirFirstPicture) {
    // The hot spot of 2, 1 differs in its two parts, so swapping them would be noticed.
    const std::vector<uint8_t> still = cursorFile(3, 2, 2, 1, kPixels, kClear);
    for (const auto& [name, bytes] :
         {std::pair{std::string("still.cur"), still},
          std::pair{std::string("moving.ani"), animatedCursor(still, uint32_t(still.size()))}}) {
        SCOPED_TRACE(name);
        const std::string path = writeFile(name, bytes);
        HCURSOR cursor = ZYNLoadCursorFromFile(path.c_str());
        ASSERT_NE(cursor, nullptr);
        EXPECT_STREQ(test::CursorName(cursor), path.c_str());
        test::CursorPicture picture;
        ASSERT_TRUE(test::ReadCursorPicture(cursor, &picture));
        EXPECT_EQ(picture.width, 3);
        EXPECT_EQ(picture.height, 2);
        EXPECT_EQ(picture.hotX, 2);
        EXPECT_EQ(picture.hotY, 1);
        EXPECT_EQ(picture.argb, kExpected);
        std::remove(path.c_str());
    }
}

TEST_F(KernelUtilities, DamagedCursorFilesGiveNoCursor) {
    const std::vector<uint8_t> good = cursorFile(3, 2, 0, 0, kPixels, kClear);
    // Copies the good file for each change, so every damaged variant made this way differs from it
    // in one byte.
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The offsets follow cursorFile(): the type is at 2, the count at 4, the image size at 14 to
    // 17, its offset at 18 to 21 and the bitmap header from 22. Setting byte 21 to 1 moves the
    // image 16777216 bytes further on. Setting the header's height from 4 to 3 leaves no equal
    // halves for colours and mask. The 30-byte frame has its directory but just 8 bytes of the 72
    // it promises.
    const Case cases[] = {
        {"empty", {}},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"an icon, not a cursor", changed(2, 1)},
        {"no images", changed(4, 0)},
        {"image past the end", changed(21, 1)},
        {"image larger than the file", changed(17, 1)},
        {"zero width", changed(22 + 4, 0)},
        {"odd height", changed(22 + 8, 3)},
        {"16 bits a pixel", changed(22 + 14, 16)},
        {"compressed", changed(22 + 16, 1)},
        {"header too short", changed(22, 12)},
        {"frame larger than its list", animatedCursor(good, uint32_t(good.size() + 64))},
        {"frame that is no cursor", animatedCursor(std::vector<uint8_t>(good.begin(), good.begin() + 30), 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile("damaged.cur", c.bytes);
        EXPECT_EQ(ZYNLoadCursorFromFile(path.c_str()), nullptr);
        std::remove(path.c_str());
    }
    EXPECT_EQ(ZYNLoadCursorFromFile((::testing::TempDir() + "kernel_utilities_missing.cur").c_str()), nullptr);
    EXPECT_EQ(ZYNLoadCursorFromFile(nullptr), nullptr);
}

TEST(KernelUtilitiesLog, TheLogWritesNothingAndTheLevelIsKept) {
    // This test does not use the fixture, so it resets the global state itself, before and after,
    // and creates no window.
    resetKernelUtilities();
    ZYNEventLog("dropped");
    ZYNEventLog(nullptr);
    EXPECT_EQ(ZYNSetDebugLevel(3), 3);
    EXPECT_EQ(g_KernelUtilities.debugLevel, 3);
    resetKernelUtilities();
}

}  // namespace
