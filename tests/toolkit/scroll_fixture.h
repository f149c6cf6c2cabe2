#pragma once
// Scroll boxes and bars shown in a plain shell of the running toolkit, driven
// with the mouse through the main window. Rows are text rows "Row 0",
// "Row 1", ... owned by the fixture; the shell (and with it the box) goes
// before the rows at the end of each case.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/app_fixture.h"
#include "toolkit/event_mgr.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/scroll_box.h"
#include "toolkit/shell.h"

namespace scrolltest {

using namespace apptest;

class ScrollTest : public AppTest {
public:
    void TearDown() override {
        delete shell;
        shell = nullptr;
        box = nullptr;
        rows.clear();
        AppTest::TearDown();
    }

    // A box of `visible` rows listing `count` rows, popped up at (x, y).
    // With `noCurrent` the first row is un-chosen again, so that every row
    // looks alike on the screen.
    GwScrollBox* showBox(int32_t visible, int32_t count, bool noCurrent = true, int16_t x = 100, int16_t y = 80) {
        box = new GwScrollBox(visible, 60, 0);
        for (int32_t i = 0; i < count; ++i) addRow();
        if (noCurrent) box->SetCurrent(nullptr);
        showInShell(box, x, y);
        return box;
    }

    GwScrollText* addRow() {
        rows.push_back(std::make_unique<GwScrollText>(("Row " + std::to_string(rows.size())).c_str()));
        box->AddItem(rows.back().get());
        return rows.back().get();
    }

    void showInShell(GwWidget* widget, int16_t x, int16_t y) {
        shell = new GwPlainShell();
        shell->AddChild(widget);
        shell->Popup(x, y);
        ASSERT_TRUE(shell->IsShown());
        SelectScreenPort();
    }

    // The index of a fixture row, -1 for anything else.
    int32_t indexOf(GwWidget* widget) const {
        for (size_t i = 0; i < rows.size(); ++i)
            if (static_cast<GwWidget*>(rows[i].get()) == widget) return int32_t(i);
        return -1;
    }

    // The rows on the content board, in child order.
    std::vector<int32_t> shownRows() const {
        std::vector<int32_t> shown;
        ForEachChild(box->content->children, [&](GwWidget* child) { shown.push_back(indexOf(child)); });
        return shown;
    }

    // What is on the screen is what a fresh drawing of the widget gives: no
    // outline, old row or old knob was left behind.
    static void expectScreenIsFreshDraw(GwWidget* widget) {
        const GwRect r = screenRect(widget);
        const std::vector<uint32_t> before = pixelsOf(r);
        widget->SelectPort();
        widget->Draw(widget->rect);
        SelectScreenPort();
        EXPECT_EQ(pixelsOf(r), before);
    }

    // One pass of the loop after each mouse message, so that the grab a
    // press takes is in place before the moves that follow it.
    void press(GwPoint at) {
        pressMouse(at.x, at.y);
        runApplicationPasses(1);
    }
    void move(GwPoint at) {
        moveMouse(at.x, at.y);
        runApplicationPasses(1);
    }
    void release(GwPoint at) {
        releaseMouse(at.x, at.y);
        runApplicationPasses(1);
    }
    void click(GwPoint at) {
        press(at);
        release(at);
    }

    // Holds the button down for `milliseconds` of the toolkit clock, running
    // the loop's work procedures after every tick.
    static void hold(uint32_t milliseconds, uint32_t tick) {
        for (uint32_t held = 0; tick && held + tick <= milliseconds; held += tick) {
            advanceToolkitTestClock(tick);
            theEventMgr()->RunWorkProcedures(false);
        }
        SelectScreenPort();
    }

    GwPlainShell* shell = nullptr;
    GwScrollBox* box = nullptr;
    std::vector<std::unique_ptr<GwScrollText>> rows;
};

}  // namespace scrolltest
