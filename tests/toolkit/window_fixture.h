#pragma once
// Managed windows on a display of the graphics library's pixels: a bare main
// window of the screen's size (the display port measures its client area, so
// that regions reach the screen's edges) and an event manager for the grabs.
// Events are made the way the loop hands them out: the button-edge words move
// on with each mouse event.
#include <map>
#include <string>
#include <vector>

#include "frontend/kernel_globals.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

constexpr uint32_t kPaper = 0x123456;  // not a palette colour

class WindowTest : public ToolkitDisplayTest {
protected:
    static constexpr int32_t kScreenWidth = 200;
    static constexpr int32_t kScreenHeight = 150;

    void SetUp() override {
        ToolkitDisplayTest::SetUp();
        platform::test::Reset();
        resetKernelGlobals();
        startToolkit(kScreenWidth, kScreenHeight);
        platform::WNDCLASS windowClass{};
        windowClass.lpfnWndProc = platform::DefWindowProc;
        windowClass.lpszClassName = "WindowTestMain";
        ASSERT_NE(platform::RegisterClass(&windowClass), 0);
        g_MainWindow = platform::CreateWindowEx(0, "WindowTestMain", "", 0, 0, 0, kScreenWidth, kScreenHeight, nullptr,
                                                nullptr, nullptr, nullptr);
        ASSERT_NE(g_MainWindow, nullptr);
        manager = new GwEventMgr();
        fillScreen(kPaper);
    }

    void TearDown() override {
        for (auto it = shells.rbegin(); it != shells.rend(); ++it) delete *it;
        shells.clear();
        delete manager;
        resetKernelGlobals();
        platform::test::Reset();
        ToolkitDisplayTest::TearDown();
    }

    // A plain shell holding a board of the size; deleted by TearDown.
    GwPlainShell* makeShell(int32_t width, int32_t height, uint32_t level = kLevelNormal) {
        auto* shell = new GwPlainShell(1, 1);
        shell->AddChild(new GwBulletinBoard(uint16_t(width), uint16_t(height), 0));
        shell->stackingLevel = level;
        shells.push_back(shell);
        return shell;
    }

    // Opens the shell in a plain window whose frame and client erase in the colour.
    static GwWindow* openPlain(GwShell* shell, int32_t x, int32_t y, uint8_t colour, uint8_t state = 0) {
        shell->Layout();
        shell->Realize();
        auto* window = new GwWindowPlain(shell, uint16_t(shell->rect.Width()), uint16_t(shell->rect.Height()));
        window->backColor = colour;
        shell->backColor = colour;
        shell->window = window;
        window->Open(int16_t(x), int16_t(y), 0, 0, state);
        return window;
    }

    // The client shells of the stack, topmost first.
    static std::vector<GwShell*> stackOrder() {
        std::vector<GwShell*> order;
        GwPtrListIter it = WindowStackFirst();
        for (void* value = it.Value(); value; value = it.Next())
            order.push_back(static_cast<GwWindow*>(value)->clientShell);
        return order;
    }

    static void selectScreen() { GwPort::SetCurrent(g_Toolkit.displayPort); }

    static GwEvent mouse(uint8_t type, uint16_t buttons, int32_t x, int32_t y) {
        g_Toolkit.previousButtons = g_Toolkit.currentButtons;
        g_Toolkit.currentButtons = buttons;
        GwEvent event;
        event.type = type;
        event.buttons = buttons;
        event.x = int16_t(x);
        event.y = int16_t(y);
        return event;
    }
    static GwEvent press(int32_t x, int32_t y) { return mouse(kEventPressed, 1, x, y); }
    static GwEvent moveTo(int32_t x, int32_t y) { return mouse(kEventMoved, 1, x, y); }
    static GwEvent release(int32_t x, int32_t y) { return mouse(kEventReleased, 0, x, y); }

    static std::vector<uint32_t> screenPixels() {
        std::vector<uint32_t> all;
        for (int32_t y = 0; y < kScreenHeight; ++y)
            for (int32_t x = 0; x < kScreenWidth; ++x) all.push_back(pixel(x, y));
        return all;
    }

    // The screen as rows of characters: filled from the rects in order (later
    // ones on top), '.' elsewhere.
    struct Paint {
        GwRect rect;
        char c;
    };
    static std::vector<std::string> expectedScreen(const std::vector<Paint>& paints) {
        std::vector<std::string> rows(kScreenHeight, std::string(kScreenWidth, '.'));
        for (const Paint& p : paints)
            for (int32_t y = std::max<int32_t>(p.rect.top, 0); y <= std::min<int32_t>(p.rect.bottom, kScreenHeight - 1);
                 ++y)
                for (int32_t x = std::max<int32_t>(p.rect.left, 0);
                     x <= std::min<int32_t>(p.rect.right, kScreenWidth - 1); ++x)
                    rows[size_t(y)][size_t(x)] = p.c;
        return rows;
    }
    static std::vector<std::string> wholeScreen(const std::map<uint32_t, char>& legend) {
        return picture(0, 0, kScreenWidth, kScreenHeight, legend);
    }
    // "" when the pictures agree, else the first row that differs.
    static std::string firstDifference(const std::vector<std::string>& actual,
                                       const std::vector<std::string>& expected) {
        if (actual.size() != expected.size()) return "row counts differ";
        for (size_t y = 0; y < actual.size(); ++y)
            if (actual[y] != expected[y])
                return "row " + std::to_string(y) + "\n  got  " + actual[y] + "\n  want " + expected[y];
        return "";
    }

    GwEventMgr* manager = nullptr;
    std::vector<GwShell*> shells;
};
