/*
 * Builds and runs windows with a thin title bar. Popup lays out the shell's child on the first
 * call, then makes a fresh window whose column stacks the title bar over a frame round the client
 * board. The bar's buttons hold the addresses of the shell's action fields, not the actions, so a
 * click goes from the button through the slot to whatever the shell holds at that moment.
 * Minimising and restoring flip a flag and reopen the window, since size and button picture are
 * chosen while it is built. Drawing goes to the current port, so a window's port is selected
 * before its label is changed.
 */
#include "toolkit/thin_title.h"

#include <algorithm>

#include "graphics/ports.h"
#include "toolkit/class_records.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window_board.h"
#include "toolkit/window_decorations.h"

namespace {

// The bar is as high as its label.
constexpr uint16_t kBarHeight = 10;
constexpr int32_t kThinBorderWidth = 3;
// The frame's right line reaches up through the bar.
constexpr int32_t kBarReach = 10;

// Calls whatever action the slot holds when it is invoked, so that the
// action's owner may replace or free it while the button lives.
class GwSlotCallBack : public GwCallBack {
public:
    explicit GwSlotCallBack(GwCallBack* const* slot) : slot(slot) {}
    void Invoke(GwWidget* widget, void* data) override {
        // The slot is read at each click: one that has been emptied since the button was made
        // turns the click into nothing.
        if (slot && *slot) (*slot)->Invoke(widget, data);
    }

private:
    GwCallBack* const* slot;
};

bool hasAction(GwCallBack* const* slot) { return slot && *slot; }

// Edges are inclusive: left 0 and right 9 make 10 pixels.
int32_t fullWidth(const GwRect& r) { return r.right - r.left + 1; }
int32_t fullHeight(const GwRect& r) { return r.bottom - r.top + 1; }

// The part of the area (the whole rect for nullRect) inside the rect.
bool areaInRect(const GwRect& area, const GwRect& rect, GwRect* out) {
    const GwRect a = area == nullRect ? rect : area;
    const int32_t left = std::max(a.left, rect.left), top = std::max(a.top, rect.top);
    const int32_t right = std::min(a.right, rect.right), bottom = std::min(a.bottom, rect.bottom);
    // With inclusive edges left == right is still one column, so only a crossed pair means no
    // overlap; out is then left unset.
    if (left > right || top > bottom) return false;
    *out = GwRect(left, top, right, bottom);
    return true;
}

uint8_t titleBack(GwWidget* widget) {
    return WindowSystemColor(InActiveWindow(widget) ? kColorTitleBack : kColorInactiveTitleBack);
}

}  // namespace

// The tried flag is set before loading, so a missing file is looked for once and later calls
// return null at once. A font without a header is freed here and never handed out.
GwFont* thinTitleFont() {
    ToolkitState& t = g_Toolkit;
    if (!t.thinTitleFont && !t.thinTitleFontTried) {
        t.thinTitleFontTried = true;
        auto* font = new GwFont("chicago.fnt");
        if (font->Header())
            t.thinTitleFont = font;
        else
            delete font;
    }
    return t.thinTitleFont;
}

// The base constructor has already tried to load the default widget font, so the fallback is there
// when the title font is not.
GwWindowThinLabel::GwWindowThinLabel(PixMap* picture)
    : GwWidget(0, kBarHeight), font(thinTitleFont() ? thinTitleFont() : defaultWidgetFont()), picture(picture) {
    style = 3;
    borderWidth = 0;
    spacingV = 0;
    spacingH = 2;
    marginTop = 1;
    marginBottom = marginLeft = marginRight = 0;
}

const GwClassRecord* GwWindowThinLabel::ClassRecord() const { return &GwWindowThinLabelClassRecord; }

// A zero leaves that dimension as it is, unlike GwWidget::SetSize, which shrinks it to one pixel.
void GwWindowThinLabel::SetSize(uint16_t width, uint16_t height) {
    if (width) rect.right = int16_t(rect.left + width - 1);
    if (height) rect.bottom = int16_t(rect.top + height - 1);
}

// The redraw goes to the current port, so a caller whose window is up selects that window's port
// first.
void GwWindowThinLabel::SetText(const char* newText) {
    text = newText;
    RedrawIfShowing();
}

void GwWindowThinLabel::Draw(GwRect area) {
    GrafPort* port = g_Graphics.currentPort;
    GwRect clip;
    if (!port || !areaInRect(area, rect, &clip)) return;
    const Rect savedClip = port->clipRect;
    // Narrows drawing to the asked part of the label; the caller's clip is put back at the end,
    // and the early return above comes before any change to it.
    GwPort::ClipRect(port, clip);

    const bool active = InActiveWindow(this);
    // The picture is drawn from the port's origin, as the bar draws it, so both copies coincide
    // and the clip leaves just the label's part.
    if (picture)
        picture->Draw(0, 0);
    else
        clip.Erase(titleBack(this));

    const GwRect inner(rect.left + borderWidth + spacingH + marginLeft, rect.top + borderWidth + spacingV + marginTop,
                       rect.right - borderWidth - spacingH - marginRight,
                       rect.bottom - borderWidth - spacingV - marginBottom);
    const GwFontText line(text.data, font);
    // A label from 0 to 99 has an inner width of 96 starting at 2; a text 40 wide then starts at 2
    // + 28 = 30. A text wider than the label gets a negative offset and is cut at both ends by the
    // clip.
    const int32_t x = alignment == -1 ? inner.left + (fullWidth(inner) - line.Width()) / 2 : inner.left + alignment;
    line.Draw(x, inner.top, WindowSystemColor(active ? kColorTitleText : kColorInactiveTitleText), -1, 0);
    port->clipRect = savedClip;
}

// GwWidget is a virtual base, so this class constructs it itself. A widget deletes its callback
// when it goes, hence the wrapper: the shell's action is not handed over.
GwWinThinCloseButton::GwWinThinCloseButton(const GwImageRef& image, GwCallBack* const* action)
    : GwWidget(0, 0), GwDrawnButton(image.archive, image.section, image.id, new GwSlotCallBack(action)) {}

GwWinThinMinButton::GwWinThinMinButton(const GwImageRef& image, GwCallBack* const* action)
    : GwWidget(0, 0), GwDrawnButton(image.archive, image.section, image.id, new GwSlotCallBack(action)) {}

GwWindowThinTitle::GwWindowThinTitle(GwWindowThinLabel* label, GwCallBack* const* closeAction,
                                     GwCallBack* const* minimiseAction, PixMap* picture, const GwImageRef& closeImage,
                                     const GwImageRef& minimiseImage)
    : label(label), picture(picture) {
    const uint16_t buttonWidth = uint16_t(std::max(fullHeight(label->rect) - 1, 0));
    // Decided once, while the bar is built: filling an empty slot later adds no button until a new
    // window is made.
    if (hasAction(closeAction)) {
        auto* close = new GwWinThinCloseButton(closeImage, closeAction);
        close->SetSize(buttonWidth, 8);
        close->MoveTo(2, 1);
        AddChild(close);
    }
    // The order of adding matters: SetSize takes a first child other than the label for the close
    // button and the child after the label for the minimise button.
    AddChild(label);
    if (hasAction(minimiseAction)) {
        auto* minimise = new GwWinThinMinButton(minimiseImage, minimiseAction);
        minimise->SetSize(buttonWidth, 8);
        minimise->MoveTo(int16_t(label->rect.Width() + 3), 1);
        AddChild(minimise);
        minimiseButton = minimise;
    }
}

// The bar's own rect is set first, as all positions below are taken from it.
void GwWindowThinTitle::SetSize(uint16_t width, uint16_t height) {
    GwWidget::SetSize(width, height);
    if (!label) return;
    auto* first = static_cast<GwWidget*>(children.First());
    GwWidget* after = NextChild(label);
    // The label ends short of a button after it, so that its redraws never cover the button.
    const int32_t afterRoom = after ? after->rect.Width() + 4 : 0;
    // With left 0, width 200 and both buttons' Width() at 9, the label gets 200 - 13 - 15 = 172
    // pixels from 16 to 187, and the minimise button starts at 199 - 9 - 2 = 188.
    int32_t labelLeft = rect.left, labelWidth = int32_t(width) - afterRoom;
    if (first != label) {
        first->MoveTo(int16_t(rect.left + 2), rect.top);
        const int32_t firstWidth = first->rect.Width();
        labelLeft = rect.left + firstWidth + 7;
        labelWidth -= firstWidth + 6;
    }
    label->MoveTo(int16_t(labelLeft), rect.top);
    // A bar too narrow for its buttons still leaves the label one pixel, so its edges never cross.
    label->rect.right = int16_t(label->rect.left + std::max(labelWidth, 1) - 1);
    label->rect.bottom = int16_t(label->rect.top + kBarHeight - 1);
    if (after) after->MoveTo(int16_t(rect.right - after->rect.Width() - 2), after->rect.top);
}

// The background goes down before the children, which would otherwise be painted over.
void GwWindowThinTitle::Draw(GwRect area) {
    if (picture) {
        picture->Draw(0, 0);
    } else {
        GwRect fill;
        if (areaInRect(area, rect, &fill)) fill.Erase(titleBack(this));
    }
    GwConstraint::Draw(area);
}

// The colours are not stored in argument order: c1 fills, c2 is kept, c3 is the inner line and c4
// the outer one.
GwThinBorder::GwThinBorder(uint16_t width, uint16_t height, int32_t unused, uint16_t c1, uint16_t c2, uint16_t c3,
                           uint16_t c4)
    : GwBorder(width, height, unused), innerColor(c3), outerColor(c4), fillColor(c1), spareColor(c2) {
    borderWidth = kThinBorderWidth;
    rect = GwRect(width, height);
}

void GwThinBorder::Draw(GwRect area) {
    const int32_t b = borderWidth;
    if (b > 0) {
        const int32_t l = rect.left, t = rect.top, r = rect.right, bt = rect.bottom;
        // The top and bottom strips run the full width and the side strips fit between them. For a
        // frame 0..99 by 0..49 the rows are 0..2 and 47..49, and the sides cover rows 3..46.
        GwRect(l, t, r, t + b - 1).Erase(fillColor);
        GwRect(l, bt - b + 1, r, bt).Erase(fillColor);
        GwRect(l, t + b, l + b - 1, bt - b).Erase(fillColor);
        GwRect(r - b + 1, t + b, r, bt - b).Erase(fillColor);
        DrawLineColor(l + b - 1, t + b - 1, l + b - 1, bt - b + 1, outerColor);
        DrawLineColor(l + b - 1, t + b - 1, r - b + 1, t + b - 1, outerColor);
        DrawLineColor(l, bt, r, bt, outerColor);
        DrawLineColor(r, t - kBarReach, r, bt, outerColor);
        // A one-pixel frame has no room for this ring: l + b - 2 would fall left of the frame. It
        // is drawn after the outer lines and so wins where they cross.
        if (b > 1) {
            DrawLineColor(l + b - 2, t + b - 2, l + b - 2, bt - b + 1, innerColor);
            DrawLineColor(l + b - 2, t + b - 2, r - b + 1, t + b - 2, innerColor);
            DrawLineColor(l + b - 2, bt - b + 1, r - b + 1, bt - b + 1, innerColor);
            DrawLineColor(r - b + 1, t + b - 2, r - b + 1, bt - b + 1, innerColor);
        }
    }
    // The children, without the groove of a plain border.
    GwConstraint::Draw(area);
}

GwThinTitleWindow::GwThinTitleWindow(GwShell* client, uint16_t width, uint16_t height, uint16_t c1, uint16_t c2,
                                     uint16_t c3, uint16_t c4, GwCallBack* const* closeAction,
                                     GwCallBack* const* minimiseAction, PixMap* picture, const GwImageRef& closeImage,
                                     const GwImageRef& minimiseImage, const char* labelText)
    : GwWindow(client, width, height) {
    thinTitleFont();
    auto* inner = new GwWindowBoard(width, height);
    inner->MoveTo(kThinBorderWidth, kThinBorderWidth);
    content = inner;

    label = new GwWindowThinLabel(picture);
    // Set directly, as the label has no window yet and nothing needs redrawing.
    label->text = labelText;
    titleBar = new GwWindowThinTitle(label, closeAction, minimiseAction, picture, closeImage, minimiseImage);

    // The frame lies outside the client area: a client of 200 x 100 gets a frame of 206 x 106,
    // with the board placed at 3, 3 inside it.
    auto* border = new GwThinBorder(uint16_t(width + 2 * kThinBorderWidth), uint16_t(height + 2 * kThinBorderWidth), 0,
                                    c1, c2, c3, c4);
    border->AddChild(inner);

    auto* column = new GwRowColumn();
    column->SetPacking(1);
    column->SetLineCount(1);
    column->SetOrientation(0);
    column->SetSpacing(0);
    // No gaps, so the bar sits right on the frame and the frame's right line, drawn ten pixels
    // upwards, runs along the bar.
    column->spacingV = column->spacingH = 0;
    column->marginTop = column->marginBottom = column->marginLeft = column->marginRight = 0;
    column->AddChild(titleBar);
    column->AddChild(border);

    auto* outer = new GwWindowBoard(width, height);
    outer->AddChild(column);
    AddChild(outer);
}

GwThinTitleShell::GwThinTitleShell(int32_t, int32_t, const char* title, uint8_t withClose, uint8_t withMinimise)
    : title(title),
      lightColor16(WindowSystemColor(1)),
      darkColor16(WindowSystemColor(2)),
      textColor16(WindowSystemColor(3)),
      backColor16(WindowSystemColor(4)),
      minimiseImage{g_Toolkit.systemResources, 0, kThinMinimiseImage},
      restoreImage{g_Toolkit.systemResources, 0, kThinRestoreImage},
      closeImage{g_Toolkit.systemResources, 0, kThinCloseImage} {
    // An action left null here also means no button, because the bar tests the slot when it is
    // built.
    if (withClose) closeAction = new GwObCallBack<GwThinTitleShell>(&GwThinTitleShell::Close, this);
    if (withMinimise) minimiseAction = new GwObCallBack<GwThinTitleShell>(&GwThinTitleShell::ToggleMinimised, this);
}

GwThinTitleShell::~GwThinTitleShell() {
    // The window's buttons reach the actions; it goes first.
    if (window) Popdown();
    delete closeAction;
    delete minimiseAction;
}

const GwClassRecord* GwThinTitleShell::ClassRecord() const { return &GwThinTitleShellClassRecord; }

// The first child's preferred rect becomes the shell's own, from which Popup sizes the window;
// without a child the rect stays.
void GwThinTitleShell::Layout() {
    GwComposite::Layout();
    if (auto* child = static_cast<GwWidget*>(children.First())) {
        child->SetShell(this);
        child->GetPreferredRect(&rect);
    }
}

void GwThinTitleShell::Popup(int16_t x, int16_t y) {
    if (window) Popdown();
    if (!laidOut) {
        Layout();
        laidOut = 1;
    }
    Realize();

    GwRect size = rect;
    // The size is taken at a minimised popup while savedRect is empty and reused by later ones,
    // even if rect has changed since.
    if (minimised) {
        if (savedRect.IsEmpty()) savedRect = rect;
        size = savedRect;
    }
    // The clamps keep a negative size from wrapping to a huge unsigned one. The fields' addresses
    // are passed, so the shell must outlive the window.
    auto* thin =
        new GwThinTitleWindow(this, uint16_t(std::max(fullWidth(size), 0)), uint16_t(std::max(fullHeight(size), 0)),
                              textColor16, backColor16, lightColor16, darkColor16, &closeAction, &minimiseAction,
                              picture, closeImage, minimised ? restoreImage : minimiseImage, title);
    window = thin;
    thin->Open(x, y, 0, 0, 0);
    // SetText redraws only in a shown window and in the current port, hence Open, then the
    // window's port, then the shell's port for the client.
    thin->SelectPort();
    thin->label->SetText(title);
    SelectPort();
    FocusNext();
}

void GwThinTitleShell::Popdown() { GwShell::Popdown(); }

// The pointer is kept for the next popup too, so the string must live as long as the shell uses
// it. Without a window the cast gives null and only that pointer changes.
void GwThinTitleShell::SetTitle(const char* newTitle) {
    title = newTitle;
    auto* thin = dynamic_cast<GwThinTitleWindow*>(window);
    if (!thin) return;
    thin->SelectPort();
    thin->label->SetText(newTitle);
}

void GwThinTitleShell::Close() {
    if (!window || !window->shown) return;
    savedX = WindowX();
    savedY = WindowY();
    Popdown();
}

// Until a place has been saved this opens at 0, 0.
void GwThinTitleShell::Reopen() {
    if (window && window->shown) return;
    Popup(int16_t(savedX), int16_t(savedY));
}

// With no window up, the last saved place is used, so Minimise and Restore also bring up a closed
// shell.
void GwThinTitleShell::ReopenInPlace() {
    // The place is read before the window goes.
    if (window) {
        savedX = WindowX();
        savedY = WindowY();
    }
    Popdown();
    Popup(int16_t(savedX), int16_t(savedY));
}

void GwThinTitleShell::Minimise() {
    // Set before reopening, because Popup reads the flag to choose the size and the button
    // picture.
    minimised = 1;
    ReopenInPlace();
}

void GwThinTitleShell::Restore() {
    minimised = 0;
    ReopenInPlace();
}

void GwThinTitleShell::ToggleMinimised() {
    minimised = minimised ? 0 : 1;
    ReopenInPlace();
}

// A window that is up needs no rebuilding, as its button reads the slot at the click. Passing null
// empties the slot: the present button then does nothing and the next window has none.
void GwThinTitleShell::SetMinimiseAction(GwCallBack* action) {
    if (!minimiseAction) {
        delete action;
        return;
    }
    delete minimiseAction;
    minimiseAction = action;
}

// Takes effect with the next window built; one already up keeps its picture.
void GwThinTitleShell::UseGameMinimiseImage() {
    GwResourceFile* game = g_Toolkit.gameResources;
    minimiseImage = GwImageRef{game, game ? game->FindSection("DOBS") : -1, kGameMinimiseImage};
}
