#pragma once
// Push, check and radio buttons: plain widgets that each hold their text as
// a GwLabel member (not a child), grab the pointer from the press of the
// first button to its release, and call their callback on a completed click
// or on their accelerator key.
#include <cstdint>

#include "toolkit/label.h"
#include "toolkit/widget.h"

class GwPushButton : public GwWidget {
public:
    // The callback is owned from here on.
    GwPushButton(const char* text, GwCallBack* callback);
    // An armed button gives up its own grab.
    ~GwPushButton() override;

    void FocusIn() override { label.FocusIn(); }
    void FocusOut() override { label.FocusOut(); }
    // Armed: the pressed look follows the pointer. Otherwise the tooltip's.
    void MouseEnter() override;
    void MouseLeave() override;
    void SetSensitive(uint8_t flag) override;
    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    void PopdownNotify() override;
    // The rect wraps the label in the bevel, border, spacing and margins.
    void Layout() override;
    void SetSize(uint16_t width, uint16_t height) override;
    void MoveBy(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;

    // The constructor's tail, for subclasses that build their own label.
    void InitLayout();
    void Select();
    void Deselect();

    int32_t selected = 0;
    int32_t armed = 0;
    int32_t bevelWidth = 1;
    GwLabel label;

private:
    // Gives up the grab without a click.
    void Disarm();
};

class GwCheckButton : public GwWidget {
public:
    explicit GwCheckButton(const char* text);
    ~GwCheckButton() override;

    // The box that has the keyboard shows it with a dotted frame round its
    // text, and Space turns it as a click does.
    void FocusIn() override;
    void FocusOut() override;
    bool ShowsKeyboardFocus() override { return true; }
    void MouseEnter() override;
    void MouseLeave() override;
    void SetSensitive(uint8_t flag) override;
    void Draw(GwRect area) override;
    // A completed click flips the state before the callback runs.
    int32_t HandleEvent(GwEvent* event) override;
    void PopdownNotify() override;
    // Growth is shared out on both sides of the box and label.
    void SetSize(uint16_t width, uint16_t height) override;
    void MoveBy(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;

    void InitLayout();
    int32_t IsOn() const { return on; }
    void SetOn();
    void SetOff();
    void Select();
    void Deselect();
    void DrawBox(int32_t x, int32_t y);

    int32_t on = 0;
    int32_t selected = 0;
    int32_t armed = 0;
    int32_t gap = 4;
    int32_t boxSize = 16;
    GwLabel label;

private:
    void Disarm();
    // Flips the state, shows it and runs the callback, which may delete the
    // button: the caller touches nothing afterwards.
    void turn(GwEvent* event);
    // The shell names its focus widget only after telling it, and still
    // names it while telling it that it lost the focus.
    bool showsFocus();

    bool gainingFocus = false;
    bool losingFocus = false;
};

class GwRadioButton : public GwWidget {
public:
    explicit GwRadioButton(const char* text);
    ~GwRadioButton() override;

    void FocusIn() override {}
    void FocusOut() override {}
    void MouseEnter() override;
    void MouseLeave() override;
    void SetSensitive(uint8_t flag) override;
    void Draw(GwRect area) override;
    // Only a button that is off takes a press; a completed click chooses it
    // in its radio box.
    int32_t HandleEvent(GwEvent* event) override;
    void PopdownNotify() override;
    void SetSize(uint16_t width, uint16_t height) override;
    void MoveBy(int16_t dx, int16_t dy) override;
    void MoveTo(int16_t x, int16_t y) override;

    void InitLayout();
    int32_t IsOn() const { return on; }
    void Select();
    void Deselect();
    void SetOff();
    // The square, and its dot while on.
    void DrawDot();
    // The dot fills the square inside this many pixels of its edge.
    static constexpr int32_t kDotInset = 3;

    int32_t on = 0;
    int32_t armed = 0;
    int32_t gap = 4;
    int32_t dotSize = 10;
    GwLabel label;

private:
    void Disarm();
};
