#pragma once
// Labels and buttons on a display of the graphics library's pixels, with the
// demo data's system font ("system72.fnt", 6 x 13 cells) and an event
// manager for their grabs. Events are made the way the loop hands them out:
// the button-edge words move on with each mouse event.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "tests/support/demo_data_copy.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/callbacks.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_font.h"
#include "tools/data_maker/demo_data.h"

// Widths and height of the system font's cells.
constexpr int32_t kCharWidth = 6;
constexpr int32_t kFontHeight = 13;

// The widget colours without a colour set.
constexpr int kLight = 192;
constexpr int kDark = 197;
constexpr int kFore = 0;
constexpr int kBack = 194;

constexpr uint32_t kPaper = 0x123456;  // not a palette colour

// Counts its calls and remembers what it was given.
class CountingCallBack : public GwCallBack {
public:
    explicit CountingCallBack(int* calls, GwWidget** widget = nullptr, void** data = nullptr)
        : calls(calls), widget(widget), data(data) {}
    void Invoke(GwWidget* w, void* d) override {
        ++*calls;
        if (widget) *widget = w;
        if (data) *data = d;
    }

    int* calls;
    GwWidget** widget;
    void** data;
};

class ButtonTest : public ToolkitDisplayTest {
protected:
    static void SetUpTestSuite() {
        // Cases may run in processes of their own at the same time.
        folder() = std::filesystem::path(::testing::TempDir()) /
                   ("buttons_demo_" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) +
                    "_" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        std::string error;
        ASSERT_TRUE(copyDemoData(folder(), &error)) << error;
        // Tooltips' font, so that no case reports it missing.
        std::filesystem::copy_file(folder() / "system72.fnt", folder() / "6x10.fnt",
                                   std::filesystem::copy_options::skip_existing);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder()); }

    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        startToolkit(160, 100);
        working = std::make_unique<WorkingFolder>(folder());
        LoadSystemFont();
        ASSERT_EQ(systemFont()->Height(), kFontHeight);
        ASSERT_EQ(systemFont()->TextWidth("W"), kCharWidth);
        manager = new GwEventMgr();
        fillScreen(kPaper);
    }

    void TearDown() override {
        delete manager;
        working.reset();
        ToolkitDisplayTest::TearDown();
    }

    // Shells make their own port current; drawing checks want the screen's.
    static void selectScreen() {
        gwgxSetPort(g_Toolkit.displayPort);
        g_Toolkit.displayPort->rasterOp = 0;
    }

    static GwEvent mouse(uint8_t type, uint16_t buttons) {
        g_Toolkit.previousButtons = g_Toolkit.currentButtons;
        g_Toolkit.currentButtons = buttons;
        GwEvent event;
        event.type = type;
        event.buttons = buttons;
        return event;
    }
    // The first button goes down or up with the second one as it is.
    static GwEvent press() { return mouse(kEventPressed, uint16_t(g_Toolkit.currentButtons | 1)); }
    static GwEvent release() { return mouse(kEventReleased, uint16_t(g_Toolkit.currentButtons & ~1)); }
    static GwEvent rightPress() { return mouse(kEventPressed, uint16_t(g_Toolkit.currentButtons | 2)); }
    static GwEvent rightRelease() { return mouse(kEventReleased, uint16_t(g_Toolkit.currentButtons & ~2)); }
    static GwEvent key(uint8_t k, uint16_t modifiers = 0, uint8_t type = kEventKeyDown) {
        GwEvent event;
        event.type = type;
        event.key = k;
        event.modifiers = modifiers;
        return event;
    }

    GwWidget* topGrab() const { return manager->TopGrab(); }

    // The legend of the widget colours.
    static std::map<uint32_t, char> colours() {
        return {{colourOf(kLight), 'L'}, {colourOf(kDark), 'D'}, {colourOf(kFore), '#'},
                {colourOf(kBack), '-'},  {colourOf(255), 'w'},   {kPaper, ' '}};
    }

    GwEventMgr* manager = nullptr;

private:
    static std::filesystem::path& folder() {
        static std::filesystem::path path;
        return path;
    }

    std::unique_ptr<WorkingFolder> working;
};
