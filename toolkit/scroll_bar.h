#pragma once
// The scroll bar of a scroll area: a track with a draggable knob and two
// arrow buttons over a value between a minimum and a maximum. Every change
// of the value is reported to the area (its parent); the arrows step the
// area, the track pages it, and a held arrow repeats from the event loop's
// work procedures on the toolkit clock.
#include <cstdint>

#include "toolkit/button.h"
#include "toolkit/callbacks.h"
#include "toolkit/composite.h"
#include "toolkit/window_board.h"

class GwScrollArea;
class GwScrollButton;
class GwScrollKnob;
class GwScrollTrack;

// The knob and the arrows are this many pixels square.
constexpr int32_t kScrollPartSize = 12;

class GwScrollBar : public GwComposite {
public:
    // Orientation 0 is vertical (14 by 40), 1 horizontal (40 by 14).
    explicit GwScrollBar(int32_t unused = 0, uint8_t orientation = 0);
    ~GwScrollBar() override;

    // Frames the bar in darkColor, then the children.
    void Draw(GwRect area) override;
    // The arrows, the knob, the track, else the bar.
    GwWidget* HitTest(const GwPoint* point) override;
    // The track fills the bar but for both arrows at the far end; the knob
    // goes to the value's place on it.
    void Layout() override;

    // Outside [minimum, maximum] nothing happens. -1 keeps the value and only
    // places the knob again and reports the value to the area.
    void SetValue(int16_t newValue);
    // The minimum becomes 0; the value and the knob stay.
    void SetRange(int32_t, int16_t newMaximum);
    void GetRange(int16_t* outMinimum, int16_t* outMaximum) const;
    // One step of the area along the bar's axis.
    void StepForward();
    void StepBackward();
    // One page of the area, held to the range.
    void PageForward();
    void PageBackward();

    // The area the bar belongs to; null when its parent is something else.
    GwScrollArea* Area() const;

    uint8_t orientation = 0;
    int16_t minimum = 0;
    int16_t maximum = 0;
    int16_t value = 0;
    GwScrollTrack* track = nullptr;
    GwScrollKnob* knob = nullptr;
    GwScrollButton* forwardArrow = nullptr;   // down or right
    GwScrollButton* backwardArrow = nullptr;  // up or left

private:
    int32_t Page() const;
    // How far along the track the knob's leading edge stands for the value.
    int32_t KnobOffset() const;
};

class GwScrollKnob : public GwWidget {
public:
    explicit GwScrollKnob(uint8_t orientation);
    // A knob destroyed while dragging takes its outline off the screen.
    ~GwScrollKnob() override;

    // A raised bevel over backColor.
    void Draw(GwRect area) override;
    // The drag: press, pointer moves under the grab, release. Keys as a
    // plain widget takes them.
    int32_t HandleEvent(GwEvent* event) override;
    // A drag cut short by the pop-down leaves no outline and no grab.
    void PopdownNotify() override;

    // The knob's leading edge goes offset pixels past the track's start
    // (never before it) and the track is drawn again. Nothing while dragging.
    void SetOffset(int16_t offset);
    // How far the leading edge can move along the track; never below 0.
    int32_t Travel() const;

    int32_t dragging = 0;
    GwRect dragRect;  // the outline being dragged, on the screen
    DragOutline shownOutline;
    int32_t grabOffsetX = 0;
    int32_t grabOffsetY = 0;
    uint8_t orientation = 0;

private:
    GwScrollBar* Bar() const;
    void CancelDrag();
    int32_t Press(const GwEvent& event);
    int32_t Move(const GwEvent& event);
    int32_t Release();
};

class GwScrollRepeat;

class GwScrollButton : public GwButton {
public:
    // Direction 0 up, 1 down, 2 left, 3 right.
    explicit GwScrollButton(uint8_t direction);
    // Stops a running repeat; the button part gives up a held grab.
    ~GwScrollButton() override;

    // A bevelled square with a triangle; pressed, both shift by a pixel.
    void Draw(GwRect area) override;
    // Press: one step at once and the repeat started; release: the repeat
    // stopped. No callback, no keys.
    int32_t HandleEvent(GwEvent* event) override;
    // The repeat stops with the grab.
    void SetSensitive(uint8_t flag) override;
    void PopdownNotify() override;

    // One step of the area: the bar's orientation gives the axis, the
    // direction only forward or backward.
    void DoScroll();

    uint8_t direction;
    GwScrollRepeat* repeat = nullptr;

private:
    void StopRepeat();
};

class GwScrollTrack : public GwButton {
public:
    GwScrollTrack();

    // Pattern 3 in foreColor on backColor, then the knob.
    void Draw(GwRect area) override;
    // A press before or after the knob pages once; no repeat, no look.
    int32_t HandleEvent(GwEvent* event) override;

private:
    GwScrollBar* Bar() const;
};

// Repeats a held arrow: first 333 ms after the press, then whenever more
// than 82 ms have passed since the last step.
class GwScrollRepeat : public GwWorkCallBack {
public:
    explicit GwScrollRepeat(GwScrollButton* target);
    void Run() override;

    GwScrollButton* target;
    uint32_t lastTime;  // toolkitMilliseconds
};
