// The kernel's small services: title, client size, cursors, help, time and
// bounded formatting.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/kernel_globals.h"
#include "frontend/kernel_services.h"
#include "frontend/window_proc.h"
#include "platform/platform.h"
#include "tests/support/main_window.h"

using namespace platform;

namespace {

// Messages from WM_USER upwards that reached the test window, in order of arrival; SetUp empties
// the list for each case.
std::vector<UINT> kernelMessages;

// Records the private messages and passes everything on to the default handling, so the window
// otherwise behaves normally.
LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER) kernelMessages.push_back(message);
    return DefWindowProc(window, message, wParam, lParam);
}

class KernelServices : public ::testing::Test {
protected:
    void SetUp() override {
        test::Reset();
        resetKernelGlobals();
        resetKernelServices();
        kernelMessages.clear();
        ASSERT_NE(createTestMainWindow(recordingProc), nullptr);
    }
    void TearDown() override {
        resetKernelGlobals();
        test::Reset();
    }
};

TEST_F(KernelServices, TheTitleGoesToTheMainAndTheHostWindow) {
    ZYNSetWindowTitle("first");
    EXPECT_EQ(GetWindowText(g_MainWindow), "first");
    g_HostWindow = CreateWindowEx(0, "VizeDadu", "host", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ZYNSetWindowTitle("second");
    EXPECT_EQ(GetWindowText(g_MainWindow), "second");
    EXPECT_EQ(GetWindowText(g_HostWindow), "second");
}

TEST_F(KernelServices, ClientSizeCountsBothEdges) {
    EXPECT_EQ(ZYNGetClientWidth(), 801);
    EXPECT_EQ(ZYNGetClientHeight(), 601);
    // Minimizing must not change the answer: the size reported stays that of the window before it
    // was minimized.
    ShowWindow(g_MainWindow, SW_MINIMIZE);
    EXPECT_EQ(ZYNGetClientWidth(), 801);
    EXPECT_EQ(ZYNGetClientHeight(), 601);
}

TEST_F(KernelServices, CursorsBecomeCurrentAndTheWindowIsTold) {
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const HCURSOR help = LoadCursor(nullptr, IDC_HELP);
    // The predefined cursors are small numbers carried in a pointer, so the name parameter takes
    // either such a number or real text.
    ZYNSetUserCursor(reinterpret_cast<const char*>(IDC_HELP));
    EXPECT_EQ(g_CurrentCursor.load(), help);
    ZYNSetUserCursor(reinterpret_cast<const char*>(IDC_ARROW));
    EXPECT_EQ(g_CurrentCursor.load(), arrow);
    ZYNSetHelpCursor();
    EXPECT_EQ(g_CurrentCursor.load(), help);
    ZYNSetStandardCursor();
    EXPECT_EQ(g_CurrentCursor.load(), arrow);
    // A cursor the program doesn't have leaves the current one in place.
    ZYNSetUserCursor("no such cursor");
    EXPECT_EQ(g_CurrentCursor.load(), arrow);
    // Five calls give five messages, so the call with the unknown name notifies the window too.
    // The test pumps no queue; the messages have to reach the procedure during the calls.
    EXPECT_EQ(kernelMessages, std::vector<UINT>(5, WM_KERNELSETCURSOR));
}

TEST_F(KernelServices, HelpKeepsTheFileNameWithinItsBuffer) {
    ZYNShowHelp("halvren.chm");
    EXPECT_STREQ(g_HelpFile, "halvren.chm");
    const std::string longName(400, 'h');
    ZYNShowHelp(longName.c_str());
    // The 400-character name is cut to fill the buffer, with the last byte left for the
    // terminator.
    EXPECT_EQ(std::strlen(g_HelpFile), sizeof g_HelpFile - 1);
}

TEST_F(KernelServices, TheAppIconStepFindsTheWindowAndLeavesItUsable) {
    ZYNSetAppIcon();
    EXPECT_TRUE(IsWindow(g_MainWindow));
}

// ZYNFormat takes a va_list, so this wrapper turns ordinary variable arguments into one.
int32_t format(char* buffer, size_t size, const char* text, ...) {
    va_list arguments;
    va_start(arguments, text);
    const int32_t result = ZYNFormat(buffer, size, text, arguments);
    va_end(arguments);
    return result;
}

TEST(Format, NeverWritesPastItsBufferAndAlwaysTerminates) {
    struct Case {
        size_t size;
        int32_t result;
        const char* text;
    };
    // The full text has 11 characters. Size 12 just holds it with its terminator, size 11 cuts it
    // to 10, and size 1 leaves room for the terminator alone. The result is the number of
    // characters stored, not the length the full text would have had.
    const Case cases[] = {
        {32, 11, "value 12345"}, {12, 11, "value 12345"}, {11, 10, "value 1234"}, {6, 5, "value"}, {1, 0, ""},
    };
    for (const auto& c : cases) {
        char buffer[40];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(format(buffer, c.size, "%s %d", "value", 12345), c.result) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
        // The '#' filling must survive from the given size onwards, which shows that no byte was
        // written beyond it.
        for (size_t i = c.size; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << "byte " << i << " of " << c.size;
    }
    char untouched[4] = "abc";
    // A zero size leaves no room even for a terminator, so the call fails without touching the
    // buffer; a null buffer fails the same way.
    EXPECT_EQ(format(untouched, 0, "%d", 7), -1);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(format(nullptr, 10, "%d", 7), -1);
}

TEST(FontsPath, IsBoundedAndTerminated) {
    char path[64];
    ZYNGetFontsPath(path, sizeof path);
    EXPECT_STREQ(path, "/usr/share/fonts");
    char small[6];
    ZYNGetFontsPath(small, sizeof small);
    // Six bytes hold five characters and the terminator.
    EXPECT_STREQ(small, "/usr/");
}

TEST(Time, DaylightStateFollowsTheZone) {
    const char* zone = std::getenv("TZ");
    // Copied at once, because the setenv calls below may invalidate the pointer that getenv
    // returned.
    const std::string previous = zone ? zone : "";
    setenv("TZ", "UTC0", 1);
    // This zone has no daylight rule, which is reported as -1 rather than 0.
    EXPECT_EQ(ZYNIsDaylightTime(), -1);
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    const int32_t state = ZYNIsDaylightTime();
    // The zone has summer time from March to October, so the answer depends on the day the test
    // runs and both values are right.
    EXPECT_TRUE(state == 0 || state == 1) << state;
    if (zone)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library read the restored zone again, so later tests don't run with the one set
    // here.
    tzset();
}

TEST(Time, GetTimeKeepsTheTimeAndMakeTimeConvertsLocalTime) {
    resetKernelServices();
    const std::time_t before = std::time(nullptr);
    const std::time_t now = ZYNGetTime();
    EXPECT_GE(now, before);
    EXPECT_EQ(g_KernelServices.currentTime, now);
    std::tm local{};
    localtime_r(&now, &local);
    // Converting to local time and back must give the same second.
    EXPECT_EQ(ZYNMakeTime(&local), now);
    EXPECT_EQ(ZYNMakeTime(nullptr), std::time_t(-1));
}

}  // namespace
