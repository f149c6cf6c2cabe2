// Scroll boxes: choosing rows with the mouse, the rows shown after direct
// scrolling, emptying the list, and rows that go away before their box.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/scroll_fixture.h"

namespace {

using namespace scrolltest;

constexpr int32_t kRowHeight = 17;  // the system font's 13 and a 2-pixel border

class ScrollBoxTest : public ScrollTest {
public:
    void closeBox() {
        delete shell;
        shell = nullptr;
        box = nullptr;
        rows.clear();
    }

    // Rows from `first` in consecutive slots, or none at all.
    std::vector<int32_t> expectedRows(int32_t first, int32_t count) const {
        std::vector<int32_t> shown;
        for (int32_t i = first; i < first + count; ++i) shown.push_back(i);
        return shown;
    }

    void expectStacked() {
        int32_t k = 0;
        ForEachChild(box->content->children, [&](GwWidget* row) {
            EXPECT_EQ(row->rect.top, box->content->rect.top + 3 + kRowHeight * k) << "slot " << k;
            EXPECT_EQ(row->rect.Height(), kRowHeight);
            ++k;
        });
    }

    // The rows from list position `position` are shown, and the box's
    // position, the bar's value and its knob all stand for that position.
    void expectInStep(int16_t position) {
        GwScrollBar* bar = box->verticalBar;
        EXPECT_EQ(bar->maximum, std::max(0, box->items.Count() - box->visibleRows));
        EXPECT_EQ(box->y, position);
        EXPECT_EQ(bar->value, position);
        std::vector<int32_t> listed;
        GwPtrListIter list(box->items);
        int32_t at = 0;
        for (void* row = list.First(); row; row = list.Next(), ++at)
            if (at >= position && at < position + box->visibleRows) listed.push_back(indexOf(static_cast<GwScrollItem*>(row)));
        EXPECT_EQ(shownRows(), listed);
        const int32_t knobAt = bar->knob->rect.top - bar->track->rect.top;
        EXPECT_EQ(knobAt, bar->maximum ? bar->knob->Travel() * position / bar->maximum : 0);
    }

    std::string currentText() const {
        const auto* text = static_cast<const char*>(box->Current());
        return text ? text : "(none)";
    }
};

// What a program calls on a shown box draws in the box's port and leaves
// the caller's own port current.
TEST_F(ScrollBoxTest, ScrollingRefreshingAndRedrawingGiveTheCallerItsPortBack) {
    showBox(4, 12);
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"scroll the bar", [&] { box->verticalBar->SetValue(5); }},
        {"scroll to", [&] { box->ScrollTo(-1, 2); }},
        {"refresh", [&] { box->Refresh(); }},
        {"fewer rows", [&] {
             rows.resize(2);
             box->Layout();
         }},
    };
    for (const auto& [name, call] : calls) {
        SelectScreenPort();
        GrafPort* callers = g_Graphics.currentPort;
        call();
        EXPECT_EQ(g_Graphics.currentPort, callers) << name;
    }
}

TEST_F(ScrollBoxTest, AClickChoosesARowAndAPressOnTheChosenRowUnchoosesIt) {
    struct Case {
        const char* name;
        std::function<void(ScrollBoxTest&)> act;
        int32_t current;  // -1: none
        std::vector<int32_t> called;
    };
    const Case cases[] = {
        {"nothing: the first row added is current", [](ScrollBoxTest&) {}, 0, {}},
        {"a click on another row", [](ScrollBoxTest& t) { t.click(screenCentre(t.rows[2].get())); }, 2, {2}},
        {"a click on the current row", [](ScrollBoxTest& t) { t.click(screenCentre(t.rows[0].get())); }, -1, {}},
        {"a press on another row, released outside",
         [](ScrollBoxTest& t) {
             t.press(screenCentre(t.rows[2].get()));
             t.move(GwPoint{20, 20});
             t.release(GwPoint{20, 20});
         },
         0,
         {}},
        {"a press, out and back in, released on the row",
         [](ScrollBoxTest& t) {
             const GwPoint row = screenCentre(t.rows[3].get());
             t.press(row);
             t.move(GwPoint{20, 20});
             t.move(row);
             t.release(row);
         },
         3,
         {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showBox(5, 5, false);
        std::vector<int32_t> called;
        for (auto& row : rows)
            row->SetCallback(new FunctionCallBack([&](GwWidget* w) { called.push_back(indexOf(w)); }));
        c.act(*this);

        EXPECT_EQ(called, c.called);
        EXPECT_EQ(indexOf(box->current), c.current);
        EXPECT_EQ(currentText(), c.current < 0 ? "(none)" : "Row " + std::to_string(c.current));
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
        for (int32_t i = 0; i < 5; ++i) {
            GwScrollText* row = rows[size_t(i)].get();
            const bool chosen = i == c.current;
            EXPECT_EQ(row->selected, chosen) << "row " << i;
            // A chosen row is framed sunken; the others show their plain background.
            const GwRect r = screenRect(row);
            EXPECT_EQ(screenPixel(r.left, r.top), paletteColour(chosen ? row->darkColor : row->backColor))
                << "row " << i;
        }
        expectScreenIsFreshDraw(box);
        closeBox();
    }
}

TEST_F(ScrollBoxTest, DirectScrollingPlacesWholeRows) {
    showBox(5, 12);
    ASSERT_EQ(box->verticalBar->maximum, 7);
    ASSERT_EQ(box->verticalPage, 4);

    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<int32_t> shown;
        int16_t y;
    };
    const Step steps[] = {
        {"one row down", [&] { box->ScrollDown(); }, expectedRows(1, 5), 1},
        {"to the last position", [&] { box->ScrollTo(-1, 7); }, expectedRows(7, 5), 7},
        {"down at the last position", [&] { box->ScrollDown(); }, expectedRows(7, 5), 7},
        {"one row up", [&] { box->ScrollUp(); }, expectedRows(6, 5), 6},
        {"the bar set to 4", [&] { box->verticalBar->SetValue(4); }, expectedRows(4, 5), 4},
        // Layout shows the list from the position.
        {"a Layout", [&] { box->Refresh(); }, expectedRows(4, 5), 4},
        {"to the same position", [&] { box->ScrollTo(-1, 4); }, expectedRows(4, 5), 4},
        {"to two rows before the end", [&] { box->ScrollTo(-1, 10); }, expectedRows(10, 2), 10},
        {"past the list's end", [&] { box->ScrollTo(-1, 12); }, {}, 12},
        {"down with no row shown", [&] { box->ScrollDown(); }, {}, 12},
        {"up with no row shown", [&] { box->ScrollUp(); }, {}, 12},
        {"back into the list with no row shown", [&] { box->ScrollTo(-1, 3); }, {}, 3},
        {"a Layout again", [&] { box->Refresh(); }, expectedRows(3, 5), 3},
        {"down after it", [&] { box->ScrollDown(); }, expectedRows(4, 5), 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        SelectScreenPort();
        EXPECT_EQ(shownRows(), step.shown);
        EXPECT_EQ(box->y, step.y);
        EXPECT_EQ(box->firstVisible == nullptr, step.shown.empty());
        if (!step.shown.empty()) {
            EXPECT_EQ(indexOf(box->firstVisible), step.shown.front());
            EXPECT_EQ(indexOf(box->lastVisible), step.shown.back());
        }
        expectStacked();
        expectScreenIsFreshDraw(box);
    }
}

TEST_F(ScrollBoxTest, AfterRemoveAllItemsNothingScrollsUntilTheNextLayout) {
    showBox(5, 12, false);
    click(screenCentre(box->verticalBar->forwardArrow));
    click(screenCentre(box->verticalBar->forwardArrow));
    ASSERT_EQ(shownRows(), expectedRows(2, 5));

    box->RemoveAllItems();
    EXPECT_TRUE(box->items.IsEmpty());
    EXPECT_EQ(box->current, nullptr);
    EXPECT_EQ(box->Current(), nullptr);
    EXPECT_EQ(box->firstVisible, nullptr);
    EXPECT_EQ(box->lastVisible, nullptr);
    for (auto& row : rows) {
        EXPECT_EQ(row->parent, nullptr);
        EXPECT_EQ(row->GetShell(), nullptr);
        EXPECT_EQ(row->box, nullptr);
        EXPECT_EQ(row->selected, 0);
    }

    GwScrollBar* bar = box->verticalBar;
    const std::vector<std::pair<const char*, std::function<void()>>> attempts = {
        {"down arrow", [&] { click(screenCentre(bar->forwardArrow)); }},
        {"up arrow", [&] { click(screenCentre(bar->backwardArrow)); }},
        {"track",
         [&] {
             const GwRect track = screenRect(bar->track);
             click(GwPoint{int16_t(track.left + 5), track.bottom});
         }},
        {"knob drag",
         [&] {
             const GwPoint at = screenCentre(bar->knob);
             press(at);
             move(GwPoint{at.x, int16_t(at.y + 30)});
             release(GwPoint{at.x, int16_t(at.y + 30)});
         }},
        {"ScrollDown", [&] { box->ScrollDown(); }},
        {"ScrollUp", [&] { box->ScrollUp(); }},
        {"ScrollTo", [&] { box->ScrollTo(-1, 5); }},
    };
    for (const auto& [name, attempt] : attempts) {
        SCOPED_TRACE(name);
        attempt();
        EXPECT_TRUE(shownRows().empty());
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
    }

    // New rows wait for the next Layout, even when scrolled.
    for (int32_t i = 0; i < 3; ++i) addRow();
    EXPECT_EQ(indexOf(box->current), 12);
    EXPECT_EQ(bar->maximum, 0);
    for (const auto& [name, attempt] : attempts) {
        SCOPED_TRACE(std::string("new rows: ") + name);
        attempt();
        EXPECT_TRUE(shownRows().empty());
    }

    box->Refresh();
    SelectScreenPort();
    EXPECT_EQ(shownRows(), expectedRows(12, 3));
    EXPECT_EQ(currentText(), "Row 12");
    expectStacked();
    expectScreenIsFreshDraw(box);
    // Three rows fit in five: the arrows change nothing.
    click(screenCentre(bar->forwardArrow));
    click(screenCentre(bar->forwardArrow));
    click(screenCentre(bar->backwardArrow));
    EXPECT_EQ(shownRows(), expectedRows(12, 3));
    EXPECT_EQ(bar->value, 0);
    expectScreenIsFreshDraw(box);
}

// A Layout (a Refresh) shows the rows from the position, cut to what the
// list still reaches, and the knob stands where the rows are: after a delete
// at the bottom the arrows go on from there.
TEST_F(ScrollBoxTest, LayoutGoesOnFromThePositionAndTheKnobAgrees) {
    const std::vector<std::pair<const char*, std::function<void(ScrollBoxTest&)>>> deletes = {
        {"filled again without the last row",
         [](ScrollBoxTest& t) {
             t.box->RemoveAllItems();
             for (size_t i = 0; i + 1 < t.rows.size(); ++i) t.box->AddItem(t.rows[i].get());
         }},
        {"the last row deleted", [](ScrollBoxTest& t) { t.rows.back().reset(); }},
    };
    for (const auto& [name, remove] : deletes) {
        SCOPED_TRACE(name);
        showBox(5, 12);
        GwScrollBar* bar = box->verticalBar;
        for (int32_t i = 0; i < 8; ++i) click(screenCentre(bar->forwardArrow));
        expectInStep(7);
        box->Refresh();
        SelectScreenPort();
        expectInStep(7);
        expectScreenIsFreshDraw(box);

        remove(*this);
        box->Refresh();
        SelectScreenPort();
        expectInStep(6);
        expectScreenIsFreshDraw(box);
        click(screenCentre(bar->forwardArrow));
        expectInStep(6);
        click(screenCentre(bar->backwardArrow));
        expectInStep(5);
        expectScreenIsFreshDraw(box);
        closeBox();
    }

    // Emptied and laid out, the list is at its top; filled again, it starts there.
    showBox(5, 12);
    GwScrollBar* bar = box->verticalBar;
    bar->SetValue(4);
    expectInStep(4);
    box->RemoveAllItems();
    box->Refresh();
    SelectScreenPort();
    expectInStep(0);
    expectScreenIsFreshDraw(box);
    for (auto& row : rows) box->AddItem(row.get());
    box->Refresh();
    SelectScreenPort();
    expectInStep(0);
    click(screenCentre(bar->forwardArrow));
    expectInStep(1);
    expectScreenIsFreshDraw(box);
}

TEST_F(ScrollBoxTest, AnEmptyBoxWithoutARowHeightPlacesNothing) {
    box = new GwScrollBox(5, 60, 0);
    EXPECT_EQ(box->rect, GwRect(0, 0, 73, 0));
    box->Layout();
    EXPECT_EQ(box->firstVisible, nullptr);
    EXPECT_EQ(box->rowHeight, 0);
    // Without rows the list is as wide as its margins.
    EXPECT_EQ(box->content->rect, GwRect(0, 0, 5, 5));
    EXPECT_EQ(box->rect, GwRect(0, 0, 19, 5));
    // The bar's parts stay within it and its knob does not travel.
    EXPECT_EQ(box->verticalBar->knob->Travel(), 0);
    EXPECT_EQ(box->verticalBar->track->rect.Height(), 0);
    showInShell(box, 30, 30);
    expectScreenIsFreshDraw(box);
    box->ScrollDown();
    box->ScrollTo(-1, 2);
    EXPECT_TRUE(shownRows().empty());

    // The first row added sets the height at the next Layout.
    addRow();
    addRow();
    box->Refresh();
    SelectScreenPort();
    EXPECT_EQ(box->rowHeight, kRowHeight);
    EXPECT_EQ(box->content->rect.Height(), 6 + 5 * kRowHeight);
    EXPECT_EQ(shownRows(), expectedRows(0, 2));
    expectScreenIsFreshDraw(box);
}

// A row deleted while its box lists it leaves the box at once: the rows
// shown close up from the position, cut to the list's new end, and the bar
// follows, so the arrows, the track and the knob go on from what the player
// sees instead of waiting for a Layout that may never come.
TEST_F(ScrollBoxTest, RowsCanGoBeforeTheirBoxAndOutliveIt) {
    showBox(5, 12, false);
    GwScrollBar* bar = box->verticalBar;
    box->SetCurrent(rows[3].get());
    rows[3].reset();  // the current row, shown
    rows[8].reset();  // a row not shown
    EXPECT_EQ(box->current, nullptr);
    EXPECT_EQ(box->items.Count(), 10);
    EXPECT_EQ(shownRows(), (std::vector<int32_t>{0, 1, 2, 4, 5}));
    expectInStep(0);
    expectScreenIsFreshDraw(box);
    click(screenCentre(bar->forwardArrow));
    EXPECT_EQ(shownRows(), (std::vector<int32_t>{1, 2, 4, 5, 6}));
    expectInStep(1);
    expectScreenIsFreshDraw(box);

    // At the bottom, a shown row deleted: the list's new bottom, and every
    // part of the bar still answers.
    for (int32_t i = 0; i < 6; ++i) click(screenCentre(bar->forwardArrow));
    expectInStep(5);
    rows[9].reset();
    EXPECT_EQ(shownRows(), (std::vector<int32_t>{5, 6, 7, 10, 11}));
    EXPECT_EQ(box->items.Count(), 9);
    expectInStep(4);
    expectScreenIsFreshDraw(box);
    click(screenCentre(bar->backwardArrow));
    expectInStep(3);
    const GwRect track = screenRect(bar->track);
    click(GwPoint{int16_t(track.left + 5), int16_t(track.top + 1)});
    expectInStep(0);
    const GwPoint knob = screenCentre(bar->knob);
    press(knob);
    move(GwPoint{knob.x, int16_t(track.bottom)});
    release(GwPoint{knob.x, int16_t(track.bottom)});
    expectInStep(4);
    expectScreenIsFreshDraw(box);

    box->ScrollTo(-1, 2);
    EXPECT_EQ(shownRows(), (std::vector<int32_t>{2, 4, 5, 6, 7}));
    expectScreenIsFreshDraw(box);

    delete shell;  // the box goes; its rows stay and forget it
    shell = nullptr;
    box = nullptr;
    for (auto& row : rows) {
        if (!row) continue;
        EXPECT_EQ(row->box, nullptr);
        EXPECT_EQ(row->parent, nullptr);
    }
}

}  // namespace
