// Scroll bars: their layout, their value and what their arrows, track and
// knob do to the area they belong to, driven with the mouse.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/toolkit/scroll_fixture.h"
#include "toolkit/scroll_area.h"

namespace {

using namespace scrolltest;

// A box of 5 rows of 17 pixels (the system font's 13 and a 2-pixel border)
// shows rows on 91 pixels (3 above, 3 below): the bar's track is
// 91 - 2 - 24 = 65 high and the knob travels 53.
constexpr int32_t kTravel = 53;
constexpr int32_t kRows = 30;
constexpr int32_t kVisible = 5;
// The largest value is the row in the top slot when the last row is in the bottom one: at 25 the
// slots show rows 25 to 29.
constexpr int32_t kMaximum = kRows - kVisible;

// Drives the box made by showBox and, after each step, compares value, row positions, knob and
// pixels. The tests that build a bar of their own name it `bar`, which hides the method of that
// name.
class ScrollBarTest : public ScrollTest {
public:
    GwScrollBar* bar() const { return box->verticalBar; }
    GwRect trackOnScreen() const { return screenRect(bar()->track); }

    // The rows from `first` fill the slots, each showing its own picture, and
    // the knob sits where the value puts it.
    void expectShows(int32_t first) {
        // The area's position and the bar's value are held separately, so both are checked: a step
        // that moved one without the other fails here.
        EXPECT_EQ(box->y, first);
        EXPECT_EQ(bar()->value, first);
        std::vector<int32_t> expected;
        for (int32_t i = first; i < first + kVisible; ++i) expected.push_back(i);
        // A fatal failure leaves only this helper, not the calling test. It stops the slot loop
        // from reading rows that are not the ones shown.
        ASSERT_EQ(shownRows(), expected);

        const GwRect content = box->content->rect;
        for (int32_t k = 0; k < kVisible; ++k) {
            GwScrollText* row = rows[size_t(first + k)].get();
            EXPECT_EQ(row->rect.top, content.top + 3 + 17 * k) << "slot " << k;
            EXPECT_EQ(row->rect.left, content.left + 3);
            // Every row has a picture of its own, the same wherever it shows.
            const std::vector<uint32_t> picture = pixelsOf(screenRect(row));
            // The first time a row shows, its picture is learned and must differ from those of the
            // rows learned before it. Later it must match exactly, whichever slot it is in, so a
            // stale or half-drawn row fails.
            auto known = pictures.find(first + k);
            if (known != pictures.end()) {
                EXPECT_EQ(picture, known->second) << "row " << first + k;
            } else {
                for (const auto& [index, other] : pictures)
                    EXPECT_NE(picture, other) << first + k << " looks like " << index;
                pictures[first + k] = picture;
            }
        }

        // Integer division rounds down: row 1 puts the knob at 53 * 1 / 25 = 2, row 14 at 742 / 25
        // = 29, and row 25 at the full 53.
        const int32_t offset = kTravel * first / kMaximum;
        EXPECT_EQ(bar()->knob->rect.top - bar()->track->rect.top, offset);
        const GwRect knob = screenRect(bar()->knob);
        EXPECT_EQ(knob.top, trackOnScreen().top + offset);
        EXPECT_EQ(screenPixel(knob.left, knob.top), paletteColour(bar()->knob->lightColor));
        EXPECT_EQ(screenPixel(knob.right, knob.bottom), paletteColour(bar()->knob->darkColor));
        // Every step ends with the button up, so nothing may still hold the mouse.
        EXPECT_EQ(theEventMgr()->TopGrab(), nullptr);
        expectScreenIsFreshDraw(box);
    }

    // Pictures by row number. They build up over all the steps of one test; googletest makes a new
    // fixture object for each test, so none carry over.
    std::map<int32_t, std::vector<uint32_t>> pictures;
};

TEST_F(ScrollBarTest, ArrowsTrackAndKnobMoveTheRowsShown) {
    showBox(kVisible, kRows);
    ASSERT_EQ(bar()->maximum, kMaximum);
    // A page is one row less than the box shows, so one row stays in view: paging from 0 to 4
    // turns rows 0-4 into rows 4-8.
    ASSERT_EQ(box->verticalPage, kVisible - 1);
    ASSERT_EQ(bar()->knob->Travel(), kTravel);

    enum Target { kNothing, kUpArrow, kDownArrow, kTrackAbove, kTrackBelow, kKnob };
    struct Step {
        const char* name;
        Target target;
        uint32_t holdFor;  // milliseconds of the toolkit clock between press and release
        uint32_t tick;
        int32_t dragBy;  // knob: pixels from the track's start where the drag ends
        // The row expected in the top slot after the step; for the knob it is already expected
        // during the drag.
        int32_t first;
    };
    // Each step starts where the one before it ended, so inserting or reordering steps changes the
    // expected rows after them. The drag to 10 pixels gives 250 / 53 = 4, and after the release
    // the knob settles on the offset for row 4, 53 * 4 / 25 = 8, not on 10.
    const Step steps[] = {
        {"at the start", kNothing, 0, 0, 0, 0},
        {"down arrow", kDownArrow, 0, 0, 0, 1},
        {"down arrow again", kDownArrow, 0, 0, 0, 2},
        {"up arrow", kUpArrow, 0, 0, 0, 1},
        {"up arrow to the top", kUpArrow, 0, 0, 0, 0},
        {"up arrow at the top", kUpArrow, 0, 0, 0, 0},
        {"track below the knob held a second: one page", kTrackBelow, 1000, 10, 0, 4},
        {"track below the knob", kTrackBelow, 0, 0, 0, 8},
        {"track above the knob", kTrackAbove, 0, 0, 0, 4},
        // Once at the press, at 333 ms, then every 83 ms: 997 ms is the tenth.
        {"down arrow held a second, 1 ms ticks: ten steps", kDownArrow, 1000, 1, 0, 14},
        // At the press, at 400 and at 500 ms.
        {"up arrow held half a second, 100 ms ticks", kUpArrow, 500, 100, 0, 11},
        {"knob dragged to 10 pixels", kKnob, 0, 0, 10, 25 * 10 / kTravel},
        {"knob dragged past the end", kKnob, 0, 0, 300, kMaximum},
        {"down arrow at the end", kDownArrow, 0, 0, 0, kMaximum},
        {"down arrow held at the end", kDownArrow, 1000, 1, 0, kMaximum},
        {"track above the knob at the end", kTrackAbove, 0, 0, 0, kMaximum - 4},
        {"down arrow", kDownArrow, 0, 0, 0, kMaximum - 3},
        {"track below the knob near the end: up to the end", kTrackBelow, 0, 0, 0, kMaximum},
        {"track above the knob again", kTrackAbove, 0, 0, 0, kMaximum - 4},
        {"knob dragged past the start", kKnob, 0, 0, -60, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const GwRect track = trackOnScreen();
        const int16_t trackX = int16_t((track.left + track.right) / 2);
        GwPoint at{};
        switch (step.target) {
            case kNothing:
                break;
            case kUpArrow:
                at = screenCentre(bar()->backwardArrow);
                break;
            case kDownArrow:
                at = screenCentre(bar()->forwardArrow);
                break;
            case kTrackAbove:
                // The first pixel of the track is clear of the knob only when the value has moved
                // the knob down. The steps use this target from rows 8 and 25, where the knob
                // starts at 16 and 53.
                at = GwPoint{trackX, track.top};
                break;
            case kTrackBelow:
                // The last pixel of the track is offset 64. At the maximum the 12-pixel knob
                // covers 53 to 64, so this target needs a smaller value; at row 22 the knob ends
                // at 57.
                at = GwPoint{trackX, track.bottom};
                break;
            case kKnob:
                at = screenCentre(bar()->knob);
                break;
        }
        if (step.target == kKnob) {
            const GwRect knobBefore = bar()->knob->rect;
            // How far below the knob's top the pointer takes hold. Adding it to the target below
            // makes dragBy measure the knob's top edge rather than the pointer.
            const int32_t grabY = at.y - screenRect(bar()->knob).top;
            const GwRect barOnScreen = screenRect(bar());
            // Taken before the press, so that the outline is the only difference to expect while
            // dragging.
            const std::vector<uint32_t> barBefore = pixelsOf(barOnScreen);
            press(at);
            ASSERT_EQ(bar()->knob->dragging, 1);
            const GwPoint to{at.x, int16_t(track.top + step.dragBy + grabY)};
            move(to);
            // The rows follow at once; the knob stays until the release and
            // the outline stays on the track.
            EXPECT_EQ(box->y, step.first);
            EXPECT_EQ(bar()->knob->rect, knobBefore);
            const GwRect outline = bar()->knob->dragRect;
            // Drags of 300 and -60 pixels go well past the track, and the outline has to stop at
            // its ends.
            EXPECT_GE(outline.top, track.top);
            EXPECT_LE(outline.bottom, track.bottom);
            // The bar shows the new outline only: the one drawn at the press is gone.
            const std::vector<uint32_t> barDuring = pixelsOf(barOnScreen);
            int32_t wrong = 0;
            // The index i advances with x inside y, matching pixels stored row by row from the top
            // left. Both edges of the rectangle are included, hence <= in both loops.
            for (int32_t y = barOnScreen.top, i = 0; y <= barOnScreen.bottom; ++y) {
                for (int32_t x = barOnScreen.left; x <= barOnScreen.right; ++x, ++i) {
                    const bool inside =
                        x >= outline.left && x <= outline.right && y >= outline.top && y <= outline.bottom;
                    const bool onFrame =
                        inside && (x == outline.left || x == outline.right || y == outline.top || y == outline.bottom);
                    // A pixel has to differ from the picture before the press exactly when it lies
                    // on the one-pixel frame. This catches gaps in the frame, a filled inside and
                    // leftovers elsewhere on the bar.
                    if ((barDuring[size_t(i)] != barBefore[size_t(i)]) != onFrame) ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0);
            release(to);
            EXPECT_EQ(bar()->knob->dragging, 0);
        } else if (step.target != kNothing) {
            press(at);
            hold(step.holdFor, step.tick);
            release(at);
        }
        expectShows(step.first);
        // A released arrow repeats no more.
        hold(1000, 50);
        expectShows(step.first);
    }
}

// An area that records what its bar reports.
class RecordingArea : public GwScrollArea {
public:
    RecordingArea() : GwScrollArea(200, 200) {}
    // The call is noted before it is passed on, so the list keeps the outer call first: a left
    // arrow gives "left" and then the "to" it leads to.
    void ScrollLeft() override {
        calls.push_back("left");
        GwScrollArea::ScrollLeft();
    }
    void ScrollRight() override {
        calls.push_back("right");
        GwScrollArea::ScrollRight();
    }
    // A horizontal bar passes -1 for y, which leaves that axis where it is.
    void ScrollTo(int16_t newX, int16_t newY) override {
        calls.push_back("to " + std::to_string(newX) + "," + std::to_string(newY));
        GwScrollArea::ScrollTo(newX, newY);
    }
    std::vector<std::string> calls;
};

TEST_F(ScrollBarTest, BarsTooShortForTheirPartsSqueezeThemToTheStart) {
    // The track comes first and both arrows follow it at the far end. Length 40 less a 2-pixel
    // border and two 12-pixel arrows leaves a track of 14, arrows at 14 and 26, and 14 - 12 = 2 of
    // travel. At length 20 the inside is 18: the track is 0, and the arrows overlap at 0 and 18 -
    // 12 = 6. Nothing goes below 0.
    struct Case {
        uint8_t orientation;
        uint16_t length;
        int32_t track;     // length of the track
        int32_t backward;  // the up or left arrow, from the bar's inner start
        int32_t forward;
        int32_t travel;
    };
    const Case cases[] = {
        {0, 40, 14, 14, 26, 2}, {1, 40, 14, 14, 26, 2}, {0, 100, 74, 74, 86, 62}, {0, 30, 4, 4, 16, 0},
        {0, 20, 0, 0, 6, 0},    {1, 10, 0, 0, 0, 0},    {0, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + " of " + std::to_string(c.length));
        GwScrollBar bar(0, c.orientation);
        bar.MoveTo(5, 7);
        const bool horizontal = c.orientation == 1;
        // A new bar is 40 by 14 before any SetSize. Right and bottom are inclusive, so 5 to 44 is
        // 40 pixels.
        EXPECT_EQ(bar.rect, horizontal ? GwRect(5, 7, 44, 20) : GwRect(5, 7, 18, 46));
        if (horizontal)
            bar.SetSize(c.length, 14);
        else
            bar.SetSize(14, c.length);
        bar.Layout();
        // The inner start, one pixel of border inside the position given to MoveTo. The parts'
        // rectangles use the same coordinates as the bar's, not ones relative to it.
        const int32_t x0 = 6, y0 = 8;
        const GwRect& track = bar.track->rect;
        EXPECT_EQ(horizontal ? track.Width() : track.Height(), c.track);
        EXPECT_EQ(horizontal ? track.Height() : track.Width(), kScrollPartSize);
        EXPECT_EQ(track.left, x0);
        EXPECT_EQ(track.top, y0);
        // The knob keeps its 12 by 12 pixels even when the track is shorter than that or has no
        // length at all.
        EXPECT_EQ(bar.knob->rect, GwRect(x0, y0, x0 + 11, y0 + 11));
        const GwRect& backward = bar.backwardArrow->rect;
        const GwRect& forward = bar.forwardArrow->rect;
        EXPECT_EQ(horizontal ? backward.left : backward.top, (horizontal ? x0 : y0) + c.backward);
        EXPECT_EQ(horizontal ? forward.left : forward.top, (horizontal ? x0 : y0) + c.forward);
        EXPECT_EQ(bar.backwardArrow->direction, horizontal ? 2 : 0);
        EXPECT_EQ(bar.forwardArrow->direction, horizontal ? 3 : 1);
        EXPECT_EQ(bar.knob->Travel(), c.travel);
    }
}

TEST_F(ScrollBarTest, ValuesOutsideTheRangeChangeNothingAndTellNobody) {
    auto* area = new RecordingArea();
    auto* bar = new GwScrollBar(0, 1);
    area->horizontalBar = bar;
    area->AddChild(bar);
    bar->SetSize(100, 14);  // a track of 74, travel 62
    bar->Layout();
    const int16_t trackLeft = bar->track->rect.left;
    // The value carries over from case to case, so a rejected one is expected to leave the result
    // of the case before.
    struct Case {
        int16_t maximum;
        int16_t set;
        int16_t value;
        const char* reported;  // null: no report
        int32_t offset;
    };
    // Setting -1 keeps the value but still reports it, while -2 and values above the maximum do
    // neither. In the last case the maximum drops to 2 under a value of 3: value and knob stay,
    // and -1 reports nothing. Offsets round down: 62 * 3 / 10 = 18. A maximum of 0 puts the knob
    // at 0.
    const Case cases[] = {
        {0, 0, 0, "to 0,-1", 0},      {0, 1, 0, nullptr, 0},     {10, 5, 5, "to 5,-1", 31},
        {10, 11, 5, nullptr, 31},     {10, -2, 5, nullptr, 31},  {10, -1, 5, "to 5,-1", 31},
        {10, 10, 10, "to 10,-1", 62}, {10, 3, 3, "to 3,-1", 18}, {2, -1, 3, nullptr, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maximum) + " set " + std::to_string(c.set));
        // Cleared before SetRange, so a report from changing the range would fail the case too.
        area->calls.clear();
        // The minimum of 7 is not kept: GetRange gives 0 below.
        bar->SetRange(7, c.maximum);
        // Starting values that no case expects, so GetRange has to write both.
        int16_t minimum = -5, maximum = -5;
        bar->GetRange(&minimum, &maximum);
        EXPECT_EQ(minimum, 0);
        EXPECT_EQ(maximum, c.maximum);
        bar->SetValue(c.set);
        EXPECT_EQ(bar->value, c.value);
        EXPECT_EQ(area->calls, c.reported ? std::vector<std::string>{c.reported} : std::vector<std::string>{});
        EXPECT_EQ(bar->knob->rect.left - trackLeft, c.offset);
    }
    delete area;
}

TEST_F(ScrollBarTest, AHorizontalBarStepsPagesAndDragsAlongX) {
    auto* area = new RecordingArea();
    auto* bar = new GwScrollBar(0, 1);
    area->horizontalBar = bar;
    area->horizontalPage = 3;
    area->AddChild(bar);
    bar->SetSize(100, 14);
    bar->Layout();
    bar->SetRange(0, 10);
    showInShell(area, 50, 50);
    const GwRect track = screenRect(bar->track);
    const int16_t middle = int16_t((track.top + track.bottom) / 2);

    struct Step {
        const char* name;
        // Run later, in the loop, so the positions of arrows and knob are looked up as they are at
        // that step.
        std::function<void()> act;
        int16_t x;
        std::vector<std::string> calls;
    };
    // The steps build on each other: 1, then a page of 3 to 4, back to 3, and a page back to 0. An
    // arrow at the start still reports although nothing moves. The drag reports twice, at the move
    // and at the release.
    const Step steps[] = {
        {"right arrow", [&] { click(screenCentre(bar->forwardArrow)); }, 1, {"right", "to 1,-1"}},
        {"track right of the knob",
         [&] {
             click(GwPoint{track.right, middle});
         },
         4,
         {"to 4,-1"}},
        {"left arrow", [&] { click(screenCentre(bar->backwardArrow)); }, 3, {"left", "to 3,-1"}},
        {"track left of the knob",
         [&] {
             click(GwPoint{track.left, middle});
         },
         0,
         {"to 0,-1"}},
        {"left arrow at the start", [&] { click(screenCentre(bar->backwardArrow)); }, 0, {"left", "to 0,-1"}},
        {"knob dragged past the right end",
         [&] {
             const GwPoint at = screenCentre(bar->knob);
             press(at);
             // Far past the right end and 40 pixels down as well: the value stops at 10 and the
             // vertical movement has no effect.
             move(GwPoint{int16_t(at.x + 300), int16_t(at.y + 40)});
             release(GwPoint{int16_t(at.x + 300), int16_t(at.y + 40)});
         },
         10,
         {"to 10,-1", "to 10,-1"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        area->calls.clear();
        step.act();
        EXPECT_EQ(area->x, step.x);
        EXPECT_EQ(area->y, 0);
        EXPECT_EQ(bar->value, step.x);
        EXPECT_EQ(area->calls, step.calls);
        // The track was measured once before the steps, as only the knob moves in it. At 4 the
        // knob is at 62 * 4 / 10 = 24.
        EXPECT_EQ(screenRect(bar->knob).left, track.left + 62 * step.x / 10);
        expectScreenIsFreshDraw(bar);
    }
}

}  // namespace
