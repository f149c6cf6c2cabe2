/*
 * Turns presses and drags on a scroll bar into positions of the scroll area that is its parent. An
 * arrow asks the area for a step, and the area answers by calling the bar's SetValue; the track
 * pages and the knob's drag call SetValue themselves. SetValue is thus the meeting point: it
 * stores the value, places the knob unless it is being dragged, and tells the area through
 * ScrollTo. Knob, track and arrows each take a grab when pressed and must give it back on release;
 * an arrow also runs a repeat while held.
 */
#include "toolkit/scroll_bar.h"

#include <algorithm>

#include "graphics/ports.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/scroll_area.h"
#include "toolkit/window_board.h"

namespace {

constexpr uint8_t kHorizontal = 1;
// A vertical bar; a horizontal one swaps the two.
constexpr int32_t kBarBreadth = 14;
constexpr int32_t kBarLength = 40;

// A held arrow steps again once more than this many milliseconds have passed...
constexpr int32_t kRepeatDelay = 332;
// ...and the step moves the reference back by this much, so the steps after
// the first repeat come more than 82 ms apart.
constexpr uint32_t kRepeatRewind = 250;

// The port current before a handler switched, made current again; with none
// before, the screen's.
void restorePort(GrafPort* previous) {
    if (previous)
        GwPort::SetCurrent(previous);
    else
        SelectScreenPort();
}

}  // namespace

// --- The bar.

GwScrollBar::GwScrollBar(int32_t, uint8_t newOrientation) : GwComposite(kBarBreadth, kBarLength) {
    // Any value but kHorizontal makes a vertical bar, so the code below needs to test for
    // kHorizontal only.
    orientation = newOrientation == kHorizontal ? kHorizontal : 0;
    const bool horizontal = orientation == kHorizontal;
    takesFocus = 0;
    transparent = 1;
    borderWidth = 1;
    // Directions are 0 up, 1 down, 2 left and 3 right. The odd ones go forward and the even ones
    // backward; DoScroll and the arrow's Draw both rely on these numbers.
    forwardArrow = new GwScrollButton(horizontal ? 3 : 1);
    backwardArrow = new GwScrollButton(horizontal ? 2 : 0);
    track = new GwScrollTrack();
    knob = new GwScrollKnob(orientation);
    AddChild(forwardArrow);
    AddChild(backwardArrow);
    AddChild(track);
    AddChild(knob);
    rect = horizontal ? GwRect(kBarLength, kBarBreadth) : GwRect(kBarBreadth, kBarLength);
}

// The parts are deleted here, while the bar is still a GwScrollBar to a dynamic_cast; in a base
// destructor that cast would give null. The pointers are cleared because the parts they named are
// gone.
GwScrollBar::~GwScrollBar() {
    DeleteChildren();
    track = nullptr;
    knob = nullptr;
    forwardArrow = backwardArrow = nullptr;
}

// Null when the parent is not a scroll area. SetValue then still stores the value and places the
// knob, but steps and pages do nothing.
GwScrollArea* GwScrollBar::Area() const { return dynamic_cast<GwScrollArea*>(parent); }

// The bar's own edge whatever part of it is drawn: a frame round a part
// would cut through the track.
void GwScrollBar::Draw(GwRect area) {
    rect.Frame(darkColor);
    GwComposite::Draw(area);
}

GwWidget* GwScrollBar::HitTest(const GwPoint* point) {
    if (!point || !rect.Contains(*point) || !sensitive) return nullptr;
    // The knob lies over the track, so it has to be asked first; otherwise the track would take
    // its presses and page instead of dragging.
    GwWidget* const parts[] = {backwardArrow, forwardArrow, knob, track};
    for (GwWidget* part : parts) {
        if (!part) continue;
        if (GwWidget* hit = part->HitTest(point)) return hit;
    }
    return this;
}

void GwScrollBar::Layout() {
    const bool horizontal = orientation == kHorizontal;
    const int32_t length = horizontal ? rect.Width() : rect.Height();
    // A bar too short for its parts squeezes them to its start.
    const int32_t inner = std::max(0, length - 2 * borderWidth);
    // Both arrows sit together at the far end, after the track. With an inner length of five
    // parts, the track takes three, the backward arrow starts at three and the forward arrow at
    // four.
    const int32_t trackLength = std::max(0, inner - 2 * kScrollPartSize);
    const int32_t forwardAt = std::max(0, inner - kScrollPartSize);
    const auto x0 = int16_t(rect.left + borderWidth), y0 = int16_t(rect.top + borderWidth);
    if (horizontal) {
        track->SetSize(uint16_t(trackLength), kScrollPartSize);
        backwardArrow->MoveTo(int16_t(x0 + trackLength), y0);
        forwardArrow->MoveTo(int16_t(x0 + forwardAt), y0);
    } else {
        track->SetSize(kScrollPartSize, uint16_t(trackLength));
        backwardArrow->MoveTo(x0, int16_t(y0 + trackLength));
        forwardArrow->MoveTo(x0, int16_t(y0 + forwardAt));
    }
    track->MoveTo(x0, y0);
    // The knob stays at the value's place: the area keeps its position.
    const auto offset = int16_t(KnobOffset());
    // The track must have its new length by now, since KnobOffset reads it through Travel. MoveTo
    // is used rather than SetOffset, which would draw at once and would do nothing during a drag.
    knob->MoveTo(horizontal ? int16_t(x0 + offset) : x0, horizontal ? y0 : int16_t(y0 + offset));
}

// Maps the value's share of the range on to the knob's travel: with a range of 0 to 200, a travel
// of 80 and a value of 50, the offset is 80 * 50 / 200 = 20. An empty range gives 0 and avoids the
// division. The clamp matters when SetRange has left the value outside the new range.
int32_t GwScrollBar::KnobOffset() const {
    const int64_t span = int64_t(maximum) - minimum;
    if (span <= 0) return 0;
    const int64_t travel = knob->Travel();
    return int32_t(std::clamp<int64_t>(travel * (value - minimum) / span, 0, travel));
}

// A value of -1 stands for the current one and reports it again, so -1 itself can't be set. A
// value outside the range is dropped, not clamped; callers that may overshoot clamp first. The
// area is told even when the value has not changed.
void GwScrollBar::SetValue(int16_t newValue) {
    if (newValue == -1) newValue = value;
    if (newValue < minimum || newValue > maximum) return;
    value = newValue;
    if (!knob->dragging) knob->SetOffset(int16_t(KnobOffset()));
    GwScrollArea* area = Area();
    if (!area) return;
    if (orientation == kHorizontal)
        area->ScrollTo(newValue, -1);
    else
        area->ScrollTo(-1, newValue);
}

// The value is not adjusted and nothing is drawn: after a range cut from 200 to 100, a value of
// 150 stays until SetValue gets one within the new range.
void GwScrollBar::SetRange(int32_t, int16_t newMaximum) {
    minimum = 0;
    maximum = newMaximum;
}

void GwScrollBar::GetRange(int16_t* outMinimum, int16_t* outMaximum) const {
    if (outMinimum) *outMinimum = minimum;
    if (outMaximum) *outMaximum = maximum;
}

// The bar does not change its own value here: the area knows the step size, and its scroll
// operation calls SetValue with the new position.
void GwScrollBar::StepForward() {
    GwScrollArea* area = Area();
    if (!area) return;
    if (orientation == kHorizontal)
        area->ScrollRight();
    else
        area->ScrollDown();
}

void GwScrollBar::StepBackward() {
    GwScrollArea* area = Area();
    if (!area) return;
    if (orientation == kHorizontal)
        area->ScrollLeft();
    else
        area->ScrollUp();
}

int32_t GwScrollBar::Page() const {
    const GwScrollArea* area = Area();
    if (!area) return 0;
    return orientation == kHorizontal ? area->horizontalPage : area->verticalPage;
}

// Clamped because SetValue would drop an overshoot: at 90 with a page of 20 and a maximum of 100
// the value goes to 100, where a plain 110 would change nothing.
void GwScrollBar::PageForward() {
    if (!Area()) return;
    SetValue(int16_t(std::min<int32_t>(value + Page(), maximum)));
}

void GwScrollBar::PageBackward() {
    if (!Area()) return;
    SetValue(int16_t(std::max<int32_t>(value - Page(), minimum)));
}

// --- The knob.

GwScrollKnob::GwScrollKnob(uint8_t newOrientation) : GwWidget(kScrollPartSize, kScrollPartSize) {
    orientation = newOrientation;
}

GwScrollKnob::~GwScrollKnob() {
    // The grab goes with the widget base; the outline is ours to take away.
    if (dragging) shownOutline.Hide();
    dragging = 0;
}

GwScrollBar* GwScrollKnob::Bar() const { return dynamic_cast<GwScrollBar*>(parent); }

void GwScrollKnob::Draw(GwRect) {
    rect.DrawBevel(1, lightColor, darkColor);
    GwRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1).Erase(backColor);
}

// How far the knob can move: the track's length less the knob's own. It is 0 without a track or
// when the track is no longer than the knob, and both users of it must allow for that.
int32_t GwScrollKnob::Travel() const {
    const GwScrollBar* bar = Bar();
    if (!bar || !bar->track) return 0;
    const GwRect& along = bar->track->rect;
    const int32_t length = orientation == kHorizontal ? along.Width() : along.Height();
    return std::max(0, length - kScrollPartSize);
}

void GwScrollKnob::SetOffset(int16_t offset) {
    if (dragging) return;
    GwScrollBar* bar = Bar();
    if (!bar || !bar->track) return;
    const int32_t o = std::max<int32_t>(0, offset);
    if (orientation == kHorizontal)
        MoveTo(int16_t(bar->track->rect.left + o), rect.top);
    else
        MoveTo(rect.left, int16_t(bar->track->rect.top + o));
    // A hidden knob still takes its new place and is drawn there when the bar next appears.
    if (!IsShowing()) return;
    const PortScope scope(this);
    // The track goes first, to paint over the knob's old place.
    bar->track->Draw(nullRect);
    Draw(rect);
}

int32_t GwScrollKnob::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton()) {
        if (event->Button1Pressed()) return Press(*event);
        if (event->Button1Released()) return Release();
        return 1;
    }
    if (event->IsKey()) return HandleAcceleratorAndTab(event);
    if (event->IsMouseMove()) return Move(*event);
    return 1;
}

int32_t GwScrollKnob::Press(const GwEvent& event) {
    // A press whose release never came leaves the drag as it is.
    if (dragging) return 0;
    if (GwEventMgr* manager = theEventMgr()) manager->AddGrab(this);
    GrafPort* previous = g_Graphics.currentPort;
    SelectPort();
    // The drag is kept in screen coordinates, like the events. LocalToGlobal goes by the current
    // port, so the knob's own port has to be selected before it.
    dragRect = rect;
    dragRect.LocalToGlobal();
    dragging = 1;
    shownOutline.Show(dragRect);
    // Where in the knob the pointer took hold: a press at x 105 on a knob whose left edge is at
    // 100 gives 5, and Move takes that off again so that the knob does not jump to the pointer.
    grabOffsetX = event.x - dragRect.left;
    grabOffsetY = event.y - dragRect.top;
    restorePort(previous);
    return 0;
}

int32_t GwScrollKnob::Move(const GwEvent& event) {
    if (!dragging) return 0;
    GwScrollBar* bar = Bar();
    if (!bar || !bar->track || orientation > kHorizontal) return 0;
    const bool horizontal = orientation == kHorizontal;
    const int32_t wanted = horizontal ? event.x - grabOffsetX : event.y - grabOffsetY;
    // Nothing has moved along the bar's axis, so the port changes and the redrawing are spared.
    if (wanted == (horizontal ? dragRect.left : dragRect.top)) return 0;

    GrafPort* previous = g_Graphics.currentPort;
    SelectPort();
    GwRect trackRect = bar->track->rect;
    trackRect.LocalToGlobal();
    const int32_t start = horizontal ? trackRect.left : trackRect.top;
    const int32_t end = horizontal ? trackRect.right : trackRect.bottom;
    const int32_t at = std::max(std::min(wanted, end - (kScrollPartSize - 1)), start);

    if (horizontal)
        dragRect.Offset(at - dragRect.left, 0);
    else
        dragRect.Offset(0, at - dragRect.top);
    shownOutline.Move(dragRect);

    const int32_t travel = Travel();
    // The reverse of KnobOffset: 20 pixels along a travel of 80, with a range of 0 to 200, give
    // 200 * 20 / 80 = 50. Without travel there is nothing to divide by and the minimum is taken.
    const int32_t newValue =
        travel == 0 ? bar->minimum
                    : int32_t(bar->minimum + (int64_t(bar->maximum) - bar->minimum) * (at - start) / travel);
    SelectPort();
    // The knob stays where it is while dragging; the area follows at once.
    if (newValue != bar->value) bar->SetValue(int16_t(newValue));
    restorePort(previous);
    return 0;
}

int32_t GwScrollKnob::Release() {
    if (!dragging) return 0;
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(this);
    shownOutline.Hide();
    SelectPort();
    GwRect local = dragRect;
    local.GlobalToLocal();
    MoveTo(local.left, local.top);
    // Has to be cleared before SetValue below, because SetValue and SetOffset both leave the knob
    // alone while it is set.
    dragging = 0;
    // Snaps the knob to the value's own place and reports the value again.
    if (GwScrollBar* bar = Bar()) bar->SetValue(-1);
    return 0;
}

// Ends the drag without touching the knob's place or the bar's value, which stays at the last one
// Move reported. Calling it with no drag on does nothing.
void GwScrollKnob::CancelDrag() {
    if (!dragging) return;
    dragging = 0;
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(this);
    shownOutline.Hide();
}

void GwScrollKnob::PopdownNotify() {
    if (!dragging) return;
    CancelDrag();
    // The knob did not move during the drag: it goes to the value's place.
    if (GwScrollBar* bar = Bar()) bar->SetValue(-1);
}

// --- The arrows.

GwScrollButton::GwScrollButton(uint8_t newDirection)
    : GwWidget(kScrollPartSize, kScrollPartSize), direction(newDirection) {
    borderWidth = 2;
}

GwScrollButton::~GwScrollButton() { StopRepeat(); }

// The manager has to forget the repeat before it is deleted, or it would be left with a dangling
// pointer. The null afterwards tells the next press to make a new repeat, and lets this be called
// again without harm.
void GwScrollButton::StopRepeat() {
    if (!repeat) return;
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(repeat);
    delete repeat;
    repeat = nullptr;
}

void GwScrollButton::Draw(GwRect) {
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    GwRect(l + 1, t + 1, r - 1, b - 1).Erase(backColor);
    // Pressed, the triangle moves a pixel down and right and the bevel sinks.
    const GwRect inner = selected ? GwRect(l + 3, t + 3, r - 1, b - 1) : GwRect(l + 2, t + 2, r - 2, b - 2);
    if (selected)
        rect.DrawBevel(1, darkColor, lightColor);
    else
        rect.DrawBevel(1, lightColor, darkColor);
    switch (direction) {
        case 0:
            inner.FillArrowUp(foreColor);
            break;
        case 1:
            inner.FillArrowDown(foreColor);
            break;
        case 2:
            inner.FillArrowLeft(foreColor);
            break;
        case 3:
            inner.FillArrowRight(foreColor);
            break;
        default:
            break;
    }
}

int32_t GwScrollButton::HandleEvent(GwEvent* event) {
    if (!event || !event->IsButton()) return 1;
    GwEventMgr* manager = theEventMgr();
    if (event->Button1Pressed()) {
        // Tested for presses only: an arrow that became insensitive while held still takes its
        // release and, if armed, gives back its grab.
        if (!sensitive) return 1;
        // A press whose release never came must not stack a second grab or repeat.
        if (!armed && manager) manager->AddGrab(this);
        armed = 1;
        Select();
        if (!repeat) {
            repeat = new GwScrollRepeat(this);
            if (manager) manager->AddWorkProc(repeat);
        }
        // The first step comes at once, without waiting for the repeat. It comes last because a
        // step may end the arrow, so no member is used after it.
        DoScroll();
        return 0;
    }
    if (event->Button1Released()) {
        // A release without a press of its own is taken but changes nothing.
        if (!armed) return 0;
        StopRepeat();
        if (manager) manager->RemoveGrabsOf(this);
        armed = 0;
        if (selected) Deselect();
        return 0;
    }
    return 1;
}

void GwScrollButton::SetSensitive(uint8_t flag) {
    // The repeat does not look at sensitive when it runs, so it has to be stopped here or a held
    // arrow would go on scrolling.
    if (!flag) StopRepeat();
    GwButton::SetSensitive(flag);
}

void GwScrollButton::PopdownNotify() {
    // Stopped before the base handles the popdown, so that no further step runs on a bar that has
    // gone from the screen.
    StopRepeat();
    GwButton::PopdownNotify();
}

void GwScrollButton::DoScroll() {
    auto* bar = dynamic_cast<GwScrollBar*>(parent);
    if (!bar) return;
    if (direction == 0 || direction == 2)
        bar->StepBackward();
    else if (direction == 1 || direction == 3)
        bar->StepForward();
}

GwScrollRepeat::GwScrollRepeat(GwScrollButton* newTarget) : target(newTarget), lastTime(toolkitMilliseconds()) {}

void GwScrollRepeat::Run() {
    const uint32_t now = toolkitMilliseconds();
    // The unsigned difference stays right when the millisecond counter wraps. For a press at 1000,
    // the first repeat can come at 1333; lastTime then becomes 1083, so the next can come at 1416,
    // 83 ms later.
    if (int32_t(now - lastTime) <= kRepeatDelay) return;
    lastTime = now - kRepeatRewind;
    // The step may end the arrow and this repeat with it: nothing is touched afterwards.
    GwScrollButton* arrow = target;
    arrow->SelectPort();
    arrow->DoScroll();
}

// --- The track.

GwScrollTrack::GwScrollTrack() : GwWidget(0, 0) {}

GwScrollBar* GwScrollTrack::Bar() const { return dynamic_cast<GwScrollBar*>(parent); }

// The fill covers the knob, so the knob is drawn again on top; whoever draws the track gets both.
// The area passed in is ignored.
void GwScrollTrack::Draw(GwRect) {
    rect.Fill(0, foreColor, backColor);
    if (GwScrollBar* bar = Bar(); bar && bar->knob) bar->knob->Draw(nullRect);
}

int32_t GwScrollTrack::HandleEvent(GwEvent* event) {
    if (!event || !event->IsButton()) return 1;
    GwEventMgr* manager = theEventMgr();
    if (event->Button1Pressed()) {
        if (!sensitive) return 1;
        if (!armed && manager) manager->AddGrab(this);
        // Set before the checks on the bar, so that the release gives the grab back even when
        // there was nothing to page.
        armed = 1;
        GwScrollBar* bar = Bar();
        if (!bar || !bar->knob) return 0;
        SelectPort();
        // The event is in screen coordinates and the knob's rect in the port's, so the point is
        // converted, with the track's port selected first.
        GwPoint point{event->x, event->y};
        point.GlobalToLocal();
        const GwRect& knob = bar->knob->rect;
        const bool horizontal = bar->orientation == kHorizontal;
        const int32_t at = horizontal ? point.x : point.y;
        // One page for each press, towards the pointer. With a knob from 40 to 52, a press at 30
        // pages backward and one at 60 forward; from 40 to 52, edges included, nothing moves.
        if (at < (horizontal ? knob.left : knob.top))
            bar->PageBackward();
        else if (at > (horizontal ? knob.right : knob.bottom))
            bar->PageForward();
        return 0;
    }
    if (event->Button1Released()) {
        if (armed) {
            if (manager) manager->RemoveGrabsOf(this);
            armed = 0;
            selected = 0;  // the track has no pressed look to take back
        }
        return 0;
    }
    return 1;
}
