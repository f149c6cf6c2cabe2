#pragma once
// The base of everything on screen: a rect in its shell's port, colours,
// spacing, an optional tiled background, tooltip, accelerator, callback and
// a place in the widget tree. Its virtual operations are what the whole tree
// uses for drawing, hit testing, events, focus, layout, moving and dialog data.
#include <cstdint>

#include "toolkit/callbacks.h"
#include "toolkit/gw_rect.h"
#include "toolkit/object.h"

class GwComposite;
class GwFont;
class GwFontText;
class GwPtrList;
class GwResourceFile;
class GwShell;
class PixMap;
struct GwEvent;

class GwWidget : public TObject {
public:
    GwWidget(uint16_t width, uint16_t height);
    virtual ~GwWidget();
    GwWidget(const GwWidget&) = delete;
    GwWidget& operator=(const GwWidget&) = delete;

    const GwClassRecord* ClassRecord() const override;

    virtual void FocusIn() {}
    virtual void FocusOut() {}
    // Tooltip start and end.
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual GwWidget* NextChild(GwWidget*) { return nullptr; }
    virtual GwWidget* PrevChild(GwWidget*) { return nullptr; }
    virtual GwWidget* FirstFocusable() { return takesFocus ? this : nullptr; }
    virtual GwWidget* LastFocusable() { return nullptr; }
    virtual void FocusNext();
    virtual void FocusPrev();
    virtual void EnableToolTip(uint32_t id) { helpId = id; }
    virtual void SetToolTip(GwResourceFile* archive, uint16_t id);
    virtual void SetToolTipText(const GwFontText& text);
    virtual void SetSensitive(uint8_t flag);
    // Tiles the background over the area; nullRect means the whole widget.
    virtual void Draw(GwRect area);
    // The point is in the shell port's coordinates; edges included.
    virtual GwWidget* HitTest(const GwPoint* point);
    // 0 when the event was consumed, nonzero to pass it on to the parent.
    virtual int32_t HandleEvent(GwEvent* event);
    virtual void Realize() {}
    virtual void Layout() {}
    virtual int32_t Query(int32_t, int32_t) { return 1; }
    virtual void GetRect(GwRect* out) { *out = rect; }
    virtual void GetPreferredRect(GwRect* out) { *out = rect; }
    virtual void GetExtent(GwRect* out) { *out = rect; }
    virtual void SetSize(uint16_t width, uint16_t height);
    virtual void MoveBy(int16_t dx, int16_t dy);
    virtual void MoveTo(int16_t x, int16_t y);
    // Bytes the widget keeps in a dialog data block, and the transfers.
    virtual int32_t DataSize() { return 0; }
    virtual void SetData(uint8_t*) {}
    virtual void GetData(uint8_t*) {}
    virtual GwPtrList* GetChildList() { return nullptr; }
    // Makes the shell's port current.
    virtual void SelectPort();
    virtual GwShell* GetShell() { return shell; }
    virtual void SetShell(GwShell* newShell);
    // Called when a shell that contains this grabbed widget pops down.
    virtual void PopdownNotify() {}
    // Escape takes the grab this widget holds: it goes back to idle as after
    // a release over nothing, shows it, and holds no grab afterwards.
    virtual void CancelGrab();
    virtual int32_t Contains(GwWidget* widget) { return widget == this; }
    // True for a field the player types into: while a window holding one is
    // active, a typing, walking or sending key that the window leaves goes no
    // further, so that the application shell never reads a dialog's text.
    virtual bool KeepsUnusedKeys() { return false; }
    // True for a widget that shows when it holds its shell's focus (a caret,
    // a focus frame) and uses keys while it does.
    virtual bool ShowsKeyboardFocus() { return false; }

    // With no previous callback: stores it and returns null. A new one
    // replaces (and deletes) the previous one; null detaches the previous one
    // and hands it back.
    GwCallBack* SetCallback(GwCallBack* newCallback);
    void CallCallback(void* data);
    // The previous background is handed back to the caller.
    PixMap* SetBackgroundPCX(const char* path);
    PixMap* SetBackground(PixMap* picture);
    void TakeFocus();
    GwWidget* NextSibling();
    GwWidget* PrevSibling();
    void SetStyle(int16_t spacingHorizontal, int16_t spacingVertical, int16_t left, int16_t, int16_t, int16_t);
    int32_t HasFocus();
    uint8_t IsSensitive() const { return sensitive; }
    int32_t IsShowing();
    GwShell* TopShell();
    void SetAccelerator(uint16_t key, uint16_t modifiers) {
        accelKey = key;
        accelModifiers = modifiers;
    }
    void SetTransparent(uint32_t flag) { transparent = flag; }
    int16_t TakesFocus() const { return int16_t(int8_t(takesFocus)); }

    // The colour setters change a colour only while colorsEditable is set.
    void SetLightColor(uint8_t c) { if (colorsEditable) lightColor = c; }
    void SetDarkColor(uint8_t c) { if (colorsEditable) darkColor = c; }
    void SetForeColor(uint8_t c) { if (colorsEditable) foreColor = c; }
    void SetBackColor(uint8_t c) { if (colorsEditable) backColor = c; }
    void SetExtraColor(uint8_t c) { if (colorsEditable) extraColor = c; }

    PixMap* background = nullptr;
    GwRect rect;
    uint8_t lightColor;
    uint8_t darkColor;
    uint8_t foreColor;
    uint8_t backColor;
    uint8_t extraColor;
    uint8_t colorsEditable = 1;
    uint8_t borderWidth = 0;
    uint8_t spacingV = 0;
    uint8_t spacingH = 0;
    uint8_t marginTop = 0;
    uint8_t marginBottom = 0;
    uint8_t marginLeft = 0;
    uint8_t marginRight = 0;
    uint16_t accelKey = 0;  // 0: no accelerator
    uint16_t accelModifiers = 0;
    uint32_t transparent = 0;
    uint32_t helpId = 0;
    GwFontText* toolTip = nullptr;
    uint8_t sensitive = 1;
    GwShell* shell = nullptr;
    GwComposite* parent = nullptr;
    uint8_t style = 3;
    uint8_t takesFocus = 1;
    GwCallBack* callback = nullptr;

protected:
    // Draw over the widget's own rect when its shell is shown.
    void RedrawIfShowing();
    // The accelerator and Tab tests every key-taking widget shares: 0 when
    // one of them applied.
    int32_t HandleAcceleratorAndTab(GwEvent* event);
    // For a field the player types into: whether a typing key is its own.
    // It is while the field holds its shell's focus; with no holder, or one
    // that shows no focus (a button after a press), the field takes the
    // focus, and its caret with it; while another widget shows it has the
    // keyboard (a check box that Space turns), it is not, so nothing is
    // typed where no caret shows.
    bool TakeKeyboard();
};

// True when the event's key and modifiers fire the accelerator; a key of 0 never does.
bool AcceleratorMatches(const GwEvent* event, uint16_t key, uint16_t modifiers);

// The tooltip work procedure, run on every pass of the event loops.
void ToolTipProc();
// Takes a tooltip down as a widget's MouseLeave does.
void HideToolTip();

// The millisecond clock of the toolkit's timers and tooltips: the monotonic
// clock, or a clock that tests set and advance.
uint32_t toolkitMilliseconds();
void setToolkitTestClock(uint32_t now);  // freezes the clock at `now`
void advanceToolkitTestClock(uint32_t delta);
void useRealToolkitClock();

// The font tooltips are drawn in; null until the first widget is built.
GwFont* defaultWidgetFont();
