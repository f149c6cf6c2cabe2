/*
 * Gives widgets their common behaviour: default colours and font, a tiled background, tooltips,
 * focus movement, accelerators and ownership of their callback. Keys not matched by the
 * accelerator may still move the focus, which is recorded in the shell's focusWidget and searched
 * for through siblings and then parents. Port selection is passed up the parent chain, and redraws
 * rely on the right port being current. Fonts, colours, tooltip timing and the clock are shared
 * through g_Toolkit.
 */
#include "toolkit/widget.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "graphics/clipping.h"
#include "graphics/ports.h"
#include "platform/platform.h"
#include "toolkit/class_records.h"
#include "toolkit/composite.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window.h"

namespace {

// The widget colours when the colour set does not exist yet.
constexpr uint8_t kDefaultColours[5] = {192, 197, 0, 194, 195};

// Tooltip texts longer than this are not read: no tip is that long.
constexpr uint32_t kMaxToolTipBytes = 4096;

// The floor modulo, so tiles line up on multiples of their size on both sides of 0.
int32_t floorMod(int32_t value, int32_t size) {
    // C++ keeps the sign of the dividend: -3 % 8 is -3, which becomes 5. The size must be
    // positive.
    const int32_t r = value % size;
    return r < 0 ? r + size : r;
}

}  // namespace

GwWidget::GwWidget(uint16_t width, uint16_t height) : rect(width, height) {
    const uint32_t* colours = g_Toolkit.systemColors;
    // Entry 0 of the colour set is unused, so colour i is read from entry i + 1.
    auto colour = [colours](int i) { return colours ? uint8_t(colours[i + 1]) : kDefaultColours[i]; };
    lightColor = colour(0);
    darkColor = colour(1);
    foreColor = colour(2);
    backColor = colour(3);
    extraColor = colour(4);
    ToolkitState& t = g_Toolkit;
    if (!t.defaultWidgetFontTried) {
        // Tried once per process: a missing file is reported once.
        t.defaultWidgetFontTried = true;
        t.defaultWidgetFont = new GwFont("6x10.fnt");
    }
}

GwWidget::~GwWidget() {
    // Before the tooltip text goes: the leave takes down a tip on screen.
    if (GwEventMgr* manager = theEventMgr()) manager->ForgetWidget(this);
    delete background;
    background = nullptr;
    delete callback;
    callback = nullptr;
    delete toolTip;
    toolTip = nullptr;
    // A widget deleted by someone else leaves nothing dangling behind it.
    if (shell && shell->focusWidget == this) shell->focusWidget = nullptr;
    if (parent) parent->children.Remove(this);
}

const GwClassRecord* GwWidget::ClassRecord() const { return &GwWidgetClassRecord; }

// ToolTipProc runs at once because a tip may be due already: with the last one hidden at 10000,
// entering at 10300 shows the new tip immediately, while entering at 10600 asks for a wake-up at
// 11601.
void GwWidget::MouseEnter() {
    if (!helpId || !toolTip) return;
    g_Toolkit.pointerEnterTime = toolkitMilliseconds();
    ToolTipProc();
}

void GwWidget::MouseLeave() {
    if (!helpId || !toolTip) return;
    HideToolTip();
}

// Looks through the following siblings for one with something focusable inside; when they run out,
// the search goes on from the parent. A widget without a parent ends it and the focus stays.
void GwWidget::FocusNext() {
    if (!parent) return;
    GwWidget* c = parent->NextChild(this);
    while (c) {
        if (GwWidget* f = c->FirstFocusable()) {
            if (GwShell* s = f->GetShell()) s->SetFocus(f);
            return;
        }
        if (!c->parent) break;
        c = c->parent->NextChild(c);
    }
    parent->FocusNext();
}

// The mirror of FocusNext, except that a group reached backwards is still entered at its first
// focusable widget.
void GwWidget::FocusPrev() {
    if (!parent) return;
    GwWidget* c = parent->PrevChild(this);
    while (c) {
        if (GwWidget* f = c->FirstFocusable()) {
            if (GwShell* s = f->GetShell()) s->SetFocus(f);
            return;
        }
        if (!c->parent) break;
        c = c->parent->PrevChild(c);
    }
    parent->FocusPrev();
}

// On any failure the present tip stays.
void GwWidget::SetToolTip(GwResourceFile* archive, uint16_t id) {
    if (!archive || !archive->IsOpen()) return;
    const int32_t section = archive->FindSection("TOOL");
    if (section < 0) return;
    const uint32_t size = archive->ItemSize(id, section);
    if (size < 1 || size > kMaxToolTipBytes) return;
    std::vector<char> text(size + 1, '\0');
    const uint32_t read = archive->ReadItem(id, text.data(), size, section);
    if (read < 1) return;
    // Ends the text where the data ends: 12 bytes read of 20 put the terminator at index 12. The
    // buffer's extra byte makes index size valid too.
    text[std::min(read, size)] = '\0';
    SetToolTipText(GwFontText(text.data(), systemFont()));
}

void GwWidget::SetToolTipText(const GwFontText& text) {
    // Copied before the old tip is freed, so the widget's own tip may be passed in.
    auto* copy = new GwFontText(text);
    delete toolTip;
    toolTip = copy;
}

void GwWidget::SetSensitive(uint8_t flag) {
    sensitive = flag;
    RedrawIfShowing();
}

void GwWidget::Draw(GwRect area) {
    if (area == nullRect) area = rect;
    if (!background) return;
    const int32_t tw = background->Width();
    const int32_t th = background->Height();
    if (tw <= 0 || th <= 0) return;
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    const Rect savedClip = port->clipRect;
    GwPort::ClipRect(port, area);

    const int32_t w = rect.Width(), h = rect.Height();
    // A picture of exactly the widget's size sits at its corner; any other is tiled on a grid
    // fixed to the port's origin, so neighbouring widgets with the same tile join without a seam.
    if (w == tw && h == th) {
        background->Draw(rect.left, rect.top);
    } else {
        // Two extra tiles cover the cut ones at both edges: 100 pixels from x = 31 with 32-pixel
        // tiles start at 0, where four tiles would end at 127, short of 130, and five reach 159.
        const int32_t columns = std::max(area.Width() / tw + 2, 1);
        const int32_t rows = std::max(area.Height() / th + 2, 1);
        const int32_t x0 = area.left - floorMod(area.left, tw);
        const int32_t y0 = area.top - floorMod(area.top, th);
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column)
                background->Draw(x0 + column * tw, y0 + row * th);
    }
    gwgxClipRect(&savedClip);
}

GwWidget* GwWidget::HitTest(const GwPoint* point) {
    return sensitive && point && rect.Contains(*point) ? this : nullptr;
}

int32_t GwWidget::HandleEvent(GwEvent* event) { return HandleAcceleratorAndTab(event); }

// Returns 0 when the key was used and 1 when it was not. The accelerator is tested before Tab, so
// it wins if it is Tab itself; an insensitive widget skips it but still passes the focus on.
int32_t GwWidget::HandleAcceleratorAndTab(GwEvent* event) {
    if (!event || !event->IsKey()) return 1;
    if (sensitive && callback && AcceleratorMatches(event, accelKey, accelModifiers)) {
        // The callback may delete this widget: nothing is touched afterwards.
        callback->Invoke(this, event);
        return 0;
    }
    if (event->KeyChar() == GwKey::Tab) {
        if (event->HasShift())
            FocusPrev();
        else
            FocusNext();
        return 0;
    }
    return 1;
}

// A zero size collapses to one pixel: from left 10, width 0 gives right 10 and width 20 gives
// right 29.
void GwWidget::SetSize(uint16_t width, uint16_t height) {
    rect.right = int16_t(width ? rect.left + width - 1 : rect.left);
    rect.bottom = int16_t(height ? rect.top + height - 1 : rect.top);
}

void GwWidget::MoveBy(int16_t dx, int16_t dy) { rect.Offset(dx, dy); }

void GwWidget::MoveTo(int16_t x, int16_t y) { rect.MoveTo(x, y); }

// Without a shell or a parent the current port stays as it is.
void GwWidget::SelectPort() {
    if (shell && parent) parent->SelectPort();
}

void GwWidget::SetShell(GwShell* newShell) {
    // The focus is given up while shell still points to the old one, which would otherwise keep
    // this widget as its focus. This happens even when newShell is the same shell.
    if (shell && shell->focusWidget == this) {
        FocusOut();
        shell->focusWidget = nullptr;
    }
    shell = newShell;
}

// The widget owns its callback. Replacing one frees the old and returns null; clearing it with
// null hands the old one to the caller to free. Setting the same pointer again must do nothing, or
// the callback just kept would be deleted.
GwCallBack* GwWidget::SetCallback(GwCallBack* newCallback) {
    if (newCallback == callback) return nullptr;
    GwCallBack* old = callback;
    callback = newCallback;
    if (!old) return nullptr;
    if (newCallback) {
        delete old;
        return nullptr;
    }
    return old;
}

void GwWidget::CallCallback(void* data) {
    if (callback) callback->Invoke(this, data);
}

PixMap* GwWidget::SetBackgroundPCX(const char* path) {
    auto* picture = new PixMap();
    picture->ReadPCX(path);
    return SetBackground(picture);
}

// The widget takes over the picture and frees it in its destructor; the one returned belongs to
// the caller.
PixMap* GwWidget::SetBackground(PixMap* picture) {
    PixMap* old = background;
    background = picture;
    return old;
}

void GwWidget::TakeFocus() {
    if (GwShell* s = GetShell(); s && s != this) s->SetFocus(this);
}

// False means that another widget which shows its keyboard focus, such as a text field with its
// caret, holds the keys and is left alone. Otherwise the focus is taken, or there is no shell to
// ask.
bool GwWidget::TakeKeyboard() {
    if (HasFocus()) return true;
    GwShell* own = GetShell();
    if (!own) return true;
    if (own->focusWidget && own->focusWidget->ShowsKeyboardFocus()) return false;
    TakeFocus();
    return true;
}

GwWidget* GwWidget::NextSibling() { return parent ? parent->NextChild(this) : nullptr; }

GwWidget* GwWidget::PrevSibling() { return parent ? parent->PrevChild(this) : nullptr; }

// A negative argument keeps the value it stands for; the last three are not read, and those
// margins become 0.
void GwWidget::SetStyle(int16_t spacingHorizontal, int16_t spacingVertical, int16_t left, int16_t, int16_t,
                        int16_t) {
    if (spacingHorizontal >= 0) spacingH = uint8_t(spacingHorizontal);
    if (spacingVertical >= 0) spacingV = uint8_t(spacingVertical);
    if (left >= 0) marginLeft = uint8_t(left);
    marginRight = marginTop = marginBottom = 0;
}

int32_t GwWidget::HasFocus() {
    GwShell* s = GetShell();
    return s && s->focusWidget == this;
}

int32_t GwWidget::IsShowing() {
    GwShell* s = GetShell();
    return s && s->window && s->window->shown;
}

// Climbs from a shell to the shell of its owner until one has no owner, or an owner without
// another shell.
GwShell* GwWidget::TopShell() {
    GwShell* s = GetShell();
    // Owner chains are short; the bound only guards against a cycle.
    for (int depth = 0; s && depth < 64; ++depth) {
        GwWidget* owner = s->owner;
        GwShell* next = owner ? owner->GetShell() : nullptr;
        if (!next || next == s) break;
        s = next;
    }
    return s;
}

void GwWidget::CancelGrab() {
    PopdownNotify();
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(this);
    // A pressed look goes with the grab.
    if (!IsShowing()) return;
    PortScope scope;
    SelectPort();
    Draw(rect);
}

// Uses the current port; unlike CancelGrab it selects none.
void GwWidget::RedrawIfShowing() {
    if (IsShowing()) Draw(rect);
}

// A key of 0 means no accelerator. The low four modifier bits must match exactly: an event with
// 0x13 gives 3, which matches 3 but not 1.
bool AcceleratorMatches(const GwEvent* event, uint16_t key, uint16_t modifiers) {
    return key != 0 && event && event->KeyChar() == key && (event->modifiers & 0x0F) == modifiers;
}

// The count wraps at 32 bits, so times are compared by unsigned subtraction, as ToolTipProc does.
uint32_t toolkitMilliseconds() {
    const ToolkitState& t = g_Toolkit;
    return t.testClock ? t.testClockNow : uint32_t(platform::GetTickCount());
}

void setToolkitTestClock(uint32_t now) {
    g_Toolkit.testClock = true;
    g_Toolkit.testClockNow = now;
}

void advanceToolkitTestClock(uint32_t delta) {
    // A clock not yet frozen is stopped at the real time first, so that it moves on by delta from
    // now.
    if (!g_Toolkit.testClock) setToolkitTestClock(uint32_t(platform::GetTickCount()));
    g_Toolkit.testClockNow += delta;
}

void useRealToolkitClock() { g_Toolkit.testClock = false; }

// Null until the first widget has been constructed.
GwFont* defaultWidgetFont() { return g_Toolkit.defaultWidgetFont; }
