/*
 * Draws three kinds of button and turns a press and its release into a click. A press arms the
 * button and grabs the pointer; leaving and re-entering switch selected (on, for the radio
 * button), and the release reads that flag to tell a click from a cancelled press. Release, Disarm
 * and the destructors give up the grab of an armed button. The label has a rect of its own, so
 * code that moves or resizes a button must place the label too.
 */
#include "toolkit/label_buttons.h"

#include <algorithm>

#include "graphics/lines.h"
#include "graphics/pen.h"
#include "toolkit/choice_boxes.h"
#include "toolkit/composite.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_port.h"
#include "toolkit/region.h"
#include "toolkit/shell.h"

// Every handler below that invokes a callback does so as its very last step
// and returns without touching the button: the callback may delete the
// button, with the dialog it sits in.

namespace {

void grab(GwWidget* widget) {
    if (GwEventMgr* manager = theEventMgr()) manager->AddGrab(widget);
}

// Removes every grab entry of the widget, never another widget's.
void ungrab(GwWidget* widget) {
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(widget);
}

// Spacing bytes grow by half the extra size; a huge extra saturates rather
// than wrapping round to a small value.
uint8_t grownByte(uint8_t value, int32_t by) { return uint8_t(std::min<int32_t>(value + by, 255)); }

// Edges are inclusive: 3 to 7 is 5 pixels. Crossed edges give 0, as a negative size would become a
// huge uint16_t in SetSize.
int32_t extent(int16_t low, int16_t high) { return std::max<int32_t>(high - low + 1, 0); }

// Check and radio buttons share their sizing: the box (or dot) left of the
// label, the growth shared out on both sides.
void placeBesideBox(GwWidget& button, GwLabel& label, int32_t gap, int32_t box) {
    // A 50 by 12 label with gap 4 and box 16 makes a 70 by 16 button, the label 20 right and 4
    // down. Margins and spacing are left out, so both InitLayout methods zero them first.
    GwRect& r = button.rect;
    r = label.rect;
    r.right = int16_t(r.right + gap + box);
    const int32_t below = std::max(box - extent(label.rect.top, label.rect.bottom), 0);
    r.bottom = int16_t(r.bottom + below);
    label.MoveTo(int16_t(r.left + gap + box), int16_t(r.top + below));
}

// An axis already as large as asked keeps its size. The extra goes into spacing, an odd pixel into
// the right or bottom margin, because boxRect places the box by those bytes. From 70 to 101 wide,
// dw is 31: 15 on each side and 1 more on the right.
void growBesideBox(GwWidget& button, GwLabel& label, int32_t gap, int32_t box, uint16_t width, uint16_t height) {
    GwRect& r = button.rect;
    const int32_t dw = int32_t(width) - r.Width();
    if (dw > 0) {
        r.left = int16_t(r.left - dw / 2);
        r.right = int16_t(r.right + dw / 2);
        button.spacingH = grownByte(button.spacingH, dw / 2);
        if (dw % 2) {
            r.right = int16_t(r.right + 1);
            button.marginRight = grownByte(button.marginRight, 1);
        }
    }
    const int32_t dh = int32_t(height) - r.Height();
    if (dh > 0) {
        r.top = int16_t(r.top - dh / 2);
        r.bottom = int16_t(r.bottom + dh / 2);
        button.spacingV = grownByte(button.spacingV, dh / 2);
        if (dh % 2) {
            r.bottom = int16_t(r.bottom + 1);
            button.marginBottom = grownByte(button.marginBottom, 1);
        }
    }
    // The button ends at (0, 0) even when nothing grew, so a caller has to place it after sizing
    // it.
    r.MoveTo(0, 0);
    const int32_t labelHeight = extent(label.rect.top, label.rect.bottom);
    label.MoveTo(int16_t(button.marginLeft + button.spacingH + gap + box),
                 int16_t(std::max(box - labelHeight, 0) + button.marginTop + button.spacingV));
}

// Where the box (or dot) of a check or radio button goes: left of the label,
// centred on a label higher than the box.
GwRect boxRect(const GwWidget& button, const GwLabel& label, int32_t box) {
    // Beside a label 20 high, a dot of 10 starts 5 pixels below the label's top. A lower label
    // leaves the box at the top.
    const int32_t x = button.rect.left + button.marginLeft + button.spacingH;
    const int32_t labelHeight = extent(label.rect.top, label.rect.bottom);
    int32_t y = button.rect.top + button.marginTop + button.spacingV;
    if (labelHeight > box) y += (labelHeight - box) / 2;
    return GwRect(x, y, x + box - 1, y + box - 1);
}

void moveLabelWith(GwWidget& button, GwLabel& label, int16_t x, int16_t y) {
    // The offsets are taken before the rect moves; afterwards they would be 0 and the label would
    // stay behind.
    const int16_t dx = int16_t(x - button.rect.left), dy = int16_t(y - button.rect.top);
    button.rect.MoveTo(x, y);
    label.MoveBy(dx, dy);
}

}  // namespace

// ---- Push button ----

GwPushButton::GwPushButton(const char* text, GwCallBack* newCallback) : GwWidget(0, 0), label(text, systemFont()) {
    InitLayout();
    SetCallback(newCallback);
}

GwPushButton::~GwPushButton() {
    // The event manager's grab list holds this pointer, so the entry has to go before the object
    // does.
    if (armed) ungrab(this);
}

// The label loses its own spacing and border and is measured again, so that label.rect is the bare
// text. Layout comes after that and after the button's spacing, because it reads both.
void GwPushButton::InitLayout() {
    transparent = 1;
    selected = 0;
    armed = 0;
    bevelWidth = 1;
    takesFocus = 1;
    label.marginTop = label.marginBottom = label.marginLeft = label.marginRight = 0;
    label.spacingV = label.spacingH = 0;
    label.alignment = kAlignCentre;
    label.borderWidth = 0;
    // The label's constructor sized it with its own spacing; size it afresh.
    label.rect = nullRect;
    label.Layout();
    spacingV = 1;
    spacingH = 2;
    borderWidth = 1;
    Layout();
    MoveTo(0, 0);
}

void GwPushButton::Layout() {
    const int16_t oldLeft = rect.left, oldTop = rect.top;
    // With the values from InitLayout the edge is 1 + 1 + 1 = 3, so without margins a 40 by 12
    // text gives a 50 by 20 button with its label at (5, 4).
    const int32_t edge = bevelWidth + 1 + borderWidth;
    rect = label.rect;
    rect.Grow(marginLeft + edge + spacingH, marginTop + edge + spacingV, marginRight + edge + spacingH,
              marginBottom + edge + spacingV);
    label.MoveTo(int16_t(edge + marginLeft + spacingH), int16_t(edge + marginTop + spacingV));
    // The rect has to be at the origin, as the label's offsets assume, before MoveTo shifts the
    // label by the distance the rect travels.
    rect.MoveTo(0, 0);
    MoveTo(oldLeft, oldTop);
}

void GwPushButton::SetSize(uint16_t width, uint16_t height) {
    rect.right = int16_t(width ? rect.left + width - 1 : rect.left);
    rect.bottom = int16_t(height ? rect.top + height - 1 : rect.top);
    // Works inwards, the reverse of Layout: with the same values 60 by 24 leaves the label 50 by
    // 16, from which a later Layout gets 60 by 24 again. A button too small for its edges gives a
    // zero extent, and GwLabel::SetSize then empties the label's rect.
    const int32_t edge = bevelWidth + 1 + borderWidth;
    const GwRect inner(rect.left + edge + marginLeft + spacingH, rect.top + edge + marginTop + spacingV,
                       rect.right - edge - marginRight - spacingH, rect.bottom - edge - marginBottom - spacingV);
    label.SetSize(uint16_t(extent(inner.left, inner.right)), uint16_t(extent(inner.top, inner.bottom)));
    label.MoveTo(inner.left, inner.top);
}

void GwPushButton::MoveBy(int16_t dx, int16_t dy) {
    rect.Offset(dx, dy);
    label.MoveBy(dx, dy);
}

void GwPushButton::MoveTo(int16_t x, int16_t y) { moveLabelWith(*this, label, x, y); }

void GwPushButton::Draw(GwRect area) {
    label.transparent = transparent;
    if (background)
        GwWidget::Draw(area);
    else
        rect.Erase(backColor);
    if (!selected) {
        rect.DrawBevel(1, lightColor, darkColor);
        label.Draw(nullRect);
        return;
    }
    // Held down: sunken, the text a pixel down and right.
    rect.DrawBevel(1, darkColor, lightColor);
    const GwRect saved = label.rect;
    label.rect.Offset(1, 1);
    label.Draw(nullRect);
    label.rect = saved;
}

void GwPushButton::SetSensitive(uint8_t flag) {
    // The label dims its text by its own flag, so it is told as well. After Disarm a late release
    // runs no callback.
    label.SetSensitive(flag);
    if (!flag) Disarm();
    sensitive = flag;
    RedrawIfShowing();
}

void GwPushButton::MouseEnter() {
    if (!armed) return GwWidget::MouseEnter();
    selected = 1;
    Draw(rect);
}

void GwPushButton::MouseLeave() {
    if (!armed) return GwWidget::MouseLeave();
    selected = 0;
    RedrawIfShowing();
}

void GwPushButton::Select() {
    selected = 1;
    Draw(rect);
}

void GwPushButton::Deselect() {
    selected = 0;
    RedrawIfShowing();
}

void GwPushButton::Disarm() {
    if (!armed) return;
    ungrab(this);
    armed = 0;
    selected = 0;
}

void GwPushButton::PopdownNotify() { Disarm(); }

// A result of 0 means the event is taken, 1 that it is passed on.
int32_t GwPushButton::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton()) {
        if (event->Button1Pressed()) {
            if (!sensitive) return 1;
            // A press whose release never came must not stack a second grab.
            if (!armed) grab(this);
            TakeFocus();
            armed = 1;
            selected = 1;
            Draw(rect);
            return 0;
        }
        if (event->Button1Released()) {
            if (!armed) return 0;
            // The grab and armed are cleared before the callback runs, so the callback finds the
            // button at rest, and deleting it there leaves no grab behind.
            ungrab(this);
            armed = 0;
            // Released outside the button: no click.
            if (!selected) return 0;
            selected = 0;
            RedrawIfShowing();
            if (callback) callback->Invoke(this, event);
            return 0;
        }
        return 1;
    }
    if (event->IsKey()) return sensitive ? HandleAcceleratorAndTab(event) : 1;
    return 1;
}

// ---- Check button ----

GwCheckButton::GwCheckButton(const char* text) : GwWidget(0, 0), label(text, systemFont()) { InitLayout(); }

GwCheckButton::~GwCheckButton() {
    if (armed) ungrab(this);
}

void GwCheckButton::InitLayout() {
    label.alignment = kAlignLeft;
    on = 0;
    selected = 0;
    armed = 0;
    gap = 4;
    boxSize = 16;
    takesFocus = 1;
    spacingV = spacingH = 0;
    marginTop = marginBottom = marginLeft = marginRight = 0;
    placeBesideBox(*this, label, gap, boxSize);
}

void GwCheckButton::SetSize(uint16_t width, uint16_t height) {
    growBesideBox(*this, label, gap, boxSize, width, height);
}

void GwCheckButton::MoveBy(int16_t dx, int16_t dy) {
    rect.Offset(dx, dy);
    label.MoveBy(dx, dy);
}

void GwCheckButton::MoveTo(int16_t x, int16_t y) { moveLabelWith(*this, label, x, y); }

void GwCheckButton::Draw(GwRect area) {
    // Transparent round its box: only a background is painted.
    if (background) GwWidget::Draw(area);
    const GwRect box = boxRect(*this, label, boxSize);
    DrawBox(box.left, box.top);
    label.Draw(nullRect);
    if (showsFocus()) label.DrawFocusFrame();
}

bool GwCheckButton::showsFocus() { return gainingFocus || (HasFocus() && !losingFocus); }

void GwCheckButton::FocusIn() {
    // The flag covers just this one draw; left set, it would keep the frame on the box after the
    // focus has gone.
    gainingFocus = true;
    if (IsShowing()) {
        PortScope scope;
        SelectPort();
        Draw(rect);
    }
    gainingFocus = false;
}

void GwCheckButton::FocusOut() {
    losingFocus = true;
    // Transparent round its box: what lies under the frame is painted again.
    if (IsShowing()) {
        PortScope scope;
        SelectPort();
        // The shell repaints while losingFocus is set, because its drawing comes back to this
        // button's Draw, which would otherwise find HasFocus() true and put the frame back.
        GwRegion area(rect);
        GetShell()->DrawRegion(&area);
    }
    losingFocus = false;
}

void GwCheckButton::DrawBox(int32_t x, int32_t y) {
    const GwRect box(x, y, x + boxSize - 1, y + boxSize - 1);
    box.Erase(backColor);
    box.DrawBevel(1, lightColor, darkColor);
    GwRect inside = box;
    inside.Outset(-2, -2);
    inside.Erase(backColor);
    if (!on) return;

    // The mark in colour 0 with its twin in colour 255 a pixel to the left.
    const int32_t bottom = y + boxSize - 4;
    // For a 16-pixel box at (0, 0), bottom is 12 and middle 7: the thick stroke goes from (5, 6)
    // down to (5, 12), the thin one up to (13, 3). The twin is drawn second, so it covers the
    // first where they meet.
    const int32_t middle = ((y + 3) + bottom) / 2;
    auto stroke = [&](int32_t colour, int32_t left, int32_t end) {
        gwgxPenColor(PaletteColor(colour));
        gwgxPenSize(2, 1);
        gwgxMoveTo(left, middle - 1);
        gwgxLineTo(left, bottom);
        gwgxPenSize(1, 1);
        gwgxLineTo(end, y + 3);
    };
    stroke(0, x + 5, x + boxSize - 3);
    stroke(255, x + 4, x + boxSize - 4);
    gwgxPenNormal();
}

// Sets the state from code: unlike turn(), this runs no callback, so a callback can set other
// boxes without starting a chain.
void GwCheckButton::SetOn() {
    on = 1;
    RedrawIfShowing();
}

void GwCheckButton::SetOff() {
    on = 0;
    RedrawIfShowing();
}

void GwCheckButton::Select() {
    selected = 1;
    Draw(rect);
}

void GwCheckButton::Deselect() {
    selected = 0;
    RedrawIfShowing();
}

void GwCheckButton::SetSensitive(uint8_t flag) {
    // An armed box made insensitive would otherwise still turn at the release, which checks armed
    // and selected but not sensitive.
    if (!flag) Disarm();
    GwWidget::SetSensitive(flag);
}

void GwCheckButton::MouseEnter() {
    if (!armed) return GwWidget::MouseEnter();
    selected = 1;
    Draw(rect);
}

void GwCheckButton::MouseLeave() {
    if (!armed) return GwWidget::MouseLeave();
    selected = 0;
    RedrawIfShowing();
}

void GwCheckButton::Disarm() {
    if (!armed) return;
    ungrab(this);
    armed = 0;
    selected = 0;
}

void GwCheckButton::PopdownNotify() { Disarm(); }

int32_t GwCheckButton::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton()) {
        if (event->Button1Pressed()) {
            if (!sensitive) return 1;
            if (!armed) grab(this);
            TakeFocus();
            armed = 1;
            selected = 1;
            Draw(rect);
            return 0;
        }
        if (event->Button1Released()) {
            if (!armed) return 0;
            ungrab(this);
            armed = 0;
            if (!selected) return 0;
            selected = 0;
            turn(event);
            return 0;
        }
        return 1;
    }
    if (!event->IsKey() || !sensitive) return 1;
    const bool space = event->IsKeyDown() && event->KeyChar() == ' ' && !event->HasControl() && !event->HasAlt();
    // Space on a box without the focus may still be an accelerator, so it goes the way of other
    // keys.
    if (!space || !HasFocus()) return HandleAcceleratorAndTab(event);
    // One turn a press, however long the key is held; a box held down by
    // the pointer waits for its release.
    if (event->IsRepeat() || armed) return 0;
    turn(event);
    return 0;
}

void GwCheckButton::turn(GwEvent* event) {
    on = !on;
    RedrawIfShowing();
    if (callback) callback->Invoke(this, event);
}

// ---- Radio button ----

GwRadioButton::GwRadioButton(const char* text) : GwWidget(0, 0), label(text, systemFont()) { InitLayout(); }

GwRadioButton::~GwRadioButton() {
    if (armed) ungrab(this);
}

void GwRadioButton::InitLayout() {
    label.alignment = kAlignLeft;
    on = 0;
    armed = 0;
    gap = 4;
    dotSize = 10;
    takesFocus = 0;
    spacingV = spacingH = 0;
    marginTop = marginBottom = marginLeft = marginRight = 0;
    placeBesideBox(*this, label, gap, dotSize);
}

void GwRadioButton::SetSize(uint16_t width, uint16_t height) {
    growBesideBox(*this, label, gap, dotSize, width, height);
}

void GwRadioButton::MoveBy(int16_t dx, int16_t dy) {
    rect.Offset(dx, dy);
    label.MoveBy(dx, dy);
}

void GwRadioButton::MoveTo(int16_t x, int16_t y) { moveLabelWith(*this, label, x, y); }

void GwRadioButton::DrawDot() {
    const GwRect dot = boxRect(*this, label, dotSize);
    dot.Erase(backColor);
    // On looks pressed in, with a dot in the text colour: a bevel alone
    // hardly tells the chosen button from the others.
    if (on) {
        dot.DrawBevel(1, darkColor, lightColor);
        GwRect mark = dot;
        // A dotSize of 10 leaves a mark of 4 by 4, pixels 3 to 6. At 6 or less nothing is left,
        // which IsEmpty catches.
        mark.Outset(-kDotInset, -kDotInset);
        if (!mark.IsEmpty()) mark.Erase(foreColor);
    } else {
        dot.DrawBevel(1, lightColor, darkColor);
    }
}

void GwRadioButton::Draw(GwRect) {
    DrawDot();
    label.Draw(nullRect);
    if (HasFocus()) label.DrawFocusFrame();
}

void GwRadioButton::Select() {
    // Turns on this button alone; a completed click goes through the radio box's own Select
    // instead.
    on = 1;
    Draw(rect);
}

void GwRadioButton::Deselect() {
    on = 0;
    RedrawIfShowing();
}

void GwRadioButton::SetOff() {
    on = 0;
    RedrawIfShowing();
}

void GwRadioButton::SetSensitive(uint8_t flag) {
    if (!flag) Disarm();
    GwWidget::SetSensitive(flag);
}

void GwRadioButton::MouseEnter() {
    if (!armed) return GwWidget::MouseEnter();
    on = 1;
    Draw(rect);
}

void GwRadioButton::MouseLeave() {
    if (!armed) return GwWidget::MouseLeave();
    // Here on doubles as the preview of the press. HandleEvent arms a button only while it is off,
    // so 0 is the state from before the press.
    on = 0;
    RedrawIfShowing();
}

void GwRadioButton::Disarm() {
    if (!armed) return;
    ungrab(this);
    armed = 0;
    // The press turned it on; without the click it is off again.
    on = 0;
}

void GwRadioButton::PopdownNotify() { Disarm(); }

int32_t GwRadioButton::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton()) {
        if (event->Button1Pressed()) {
            // A button that is already chosen passes the press on.
            if (!sensitive || on) return 1;
            if (!armed) grab(this);
            // The box keeps the focus; the radio button takes none itself.
            if (parent) parent->TakeFocus();
            armed = 1;
            on = 1;
            Draw(rect);
            return 0;
        }
        if (event->Button1Released()) {
            // Passed on to match the press, which an already chosen button passes on without
            // arming.
            if (!armed) return 1;
            ungrab(this);
            armed = 0;
            if (!on) return 0;
            // The box is told before the callback, which so finds the choice made. With another
            // kind of parent, or none, the cast gives null and the button just stays on.
            if (auto* box = dynamic_cast<GwRadioBox*>(parent)) box->Select(this);
            if (callback) callback->Invoke(this, event);
            return 0;
        }
        return 1;
    }
    if (event->IsKey()) return sensitive ? HandleAcceleratorAndTab(event) : 1;
    return 1;
}
