/*
 * Builds and paints the frame of a managed window: resize handles round the content, a title bar
 * with its buttons and a drawn close box. Layout works from the inside out, with the border taking
 * its rect from the content it wraps, while the title bar is stretched from outside and passes the
 * extra width to its title. The colours are chosen at drawing time by asking whether the widget's
 * window is the active one, so a change of activation shows at the next redraw.
 */
#include "toolkit/window_decorations.h"

#include <algorithm>

#include "graphics/cursors.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_font.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/window_board.h"

namespace {

// The colour set as the application object makes it; entry 0 is not used.
constexpr uint8_t kStartColors[kSystemColorCount] = {0,   192, 197, 0,   194, 195, 0,   197, 192, 197,
                                                     255, 159, 92,  95,  0,   194, 192, 197, 255, 194,
                                                     192, 197, 194, 192, 197, 197, 118, 192, 197, 194};

// Cursor slots of the handles.
constexpr int32_t kCursorNormal = 0;
constexpr int32_t kCursorEdge = 2;
constexpr int32_t kCursorCorner = 3;

// The title's inset and its text margins.
constexpr uint8_t kTitleInset = 1;
constexpr uint8_t kTitleMargin = 2;

// Sizes made by subtraction stop at 0.
uint16_t sizeAtLeastZero(int32_t size) { return uint16_t(std::clamp(size, 0, 0xFFFF)); }

int32_t fullWidth(const GwRect& r) { return r.right - r.left + 1; }
int32_t fullHeight(const GwRect& r) { return r.bottom - r.top + 1; }

}  // namespace

uint8_t WindowSystemColor(int32_t index) {
    // The check covers both tables, since the index is used on whichever of them is read.
    if (index < 0 || index >= kSystemColorCount) return 0;
    return g_Toolkit.systemColors ? uint8_t(g_Toolkit.systemColors[index]) : kStartColors[index];
}

bool InActiveWindow(GwWidget* widget) {
    GwShell* shell = widget ? widget->GetShell() : nullptr;
    const GwWindow* window = shell ? shell->window : nullptr;
    const GwWindow* active = g_Toolkit.activeWindow;
    // Client shells are compared, not windows, and a window without a client counts as inactive
    // even when it is the active one.
    return window && active && window->clientShell && window->clientShell == active->clientShell;
}

GwBorderBox::GwBorderBox(uint8_t number, uint16_t width, uint16_t height) : GwWidget(width, height), number(number) {
    takesFocus = 0;
}

GwBorderBox::~GwBorderBox() {
    GwEventMgr* manager = theEventMgr();
    if (!manager) return;
    if (grabbed) manager->SetTrackPointer(1);
    // Forgotten while it is still a box: its own leave gives the normal
    // cursor back when its window closes under the pointer.
    manager->ForgetWidget(this);
}

// Odd numbers are the corners 1, 3, 5 and 7, even numbers the edges 2, 4, 6 and 8.
void GwBorderBox::MouseEnter() { gwgxCursorStyle(number % 2 ? kCursorCorner : kCursorEdge); }

void GwBorderBox::MouseLeave() { gwgxCursorStyle(kCursorNormal); }

GwWindowBorder::GwWindowBorder(uint16_t width, uint16_t height) {
    borderWidth = 3;
    // Rects are inclusive: a content 100 wide gives right = 105, a frame of 106 pixels.
    rect = GwRect(0, 0, width + 2 * borderWidth - 1, height + 2 * borderWidth - 1);
    const uint16_t corner = uint16_t(CornerSize()), b = borderWidth;
    const struct {
        uint16_t width, height;
    } sizes[8] = {{corner, corner}, {width, b}, {corner, corner}, {b, height},
                  {corner, corner}, {width, b}, {corner, corner}, {b, height}};
    // The handles go in first because Layout wraps whichever child is last; the content has to be
    // added after them. The edges start at the full content length and are trimmed by Layout.
    for (uint8_t i = 0; i < 8; ++i) AddChild(new GwBorderBox(uint8_t(i + 1), sizes[i].width, sizes[i].height));
}

// A content of 200 x 100 at (3, 3) gives the frame (0, 0) to (205, 105). With corners of 8 the top
// edge becomes 206 - 16 = 190 wide and starts at x 8, and the right edge starts at (203, 8). The
// corner squares reach 5 pixels further in than the border itself.
void GwWindowBorder::Layout() {
    GwConstraint::Layout();
    auto* wrapped = static_cast<GwWidget*>(children.Last());
    if (!wrapped) return;
    const int32_t b = borderWidth, c = CornerSize();
    rect = wrapped->rect;
    rect.Outset(b, b);
    const int32_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    // A content 4 wide gives 10 - 16 = -6, which would become 65530 as an unsigned size without
    // the stop at 0.
    const uint16_t edgeWidth = sizeAtLeastZero(fullWidth(rect) - 2 * c);
    const uint16_t edgeHeight = sizeAtLeastZero(fullHeight(rect) - 2 * c);
    // The wrapped content is a child too; the cast skips it so that it keeps its place.
    ForEachChild(children, [&](GwWidget* child) {
        auto* box = dynamic_cast<GwBorderBox*>(child);
        if (!box) return;
        switch (box->number) {
            case 1:
                box->MoveTo(int16_t(left), int16_t(top));
                break;
            case 2:
                box->SetSize(edgeWidth, uint16_t(b));
                box->MoveTo(int16_t(left + c), int16_t(top));
                break;
            case 3:
                box->MoveTo(int16_t(right - c + 1), int16_t(top));
                break;
            case 4:
                box->SetSize(uint16_t(b), edgeHeight);
                box->MoveTo(int16_t(right - b + 1), int16_t(top + c));
                break;
            case 5:
                box->MoveTo(int16_t(right - c + 1), int16_t(bottom - c + 1));
                break;
            case 6:
                box->SetSize(edgeWidth, uint16_t(b));
                box->MoveTo(int16_t(left + c), int16_t(bottom - b + 1));
                break;
            case 7:
                box->MoveTo(int16_t(left), int16_t(bottom - c + 1));
                break;
            case 8:
                box->SetSize(uint16_t(b), edgeHeight);
                box->MoveTo(int16_t(left), int16_t(top + c));
                break;
            default:
                break;
        }
    });
}

void GwWindowBorder::Draw(GwRect area) {
    // Three rings of one pixel are drawn from the outside in, and the children paint after them.
    // The ring count is fixed and does not follow borderWidth.
    if (borderWidth) {
        rect.DrawBevel(1, lightColor, 0);
        GwRect inside = rect;
        inside.Outset(-1, -1);
        inside.DrawBevel(1, lightColor, darkColor);
        inside.Outset(-1, -1);
        inside.DrawBevel(1, backColor, backColor);
    }
    GwConstraint::Draw(area);
}

GwWindowTitle::GwWindowTitle(const char* text) : GwWidget(0, 0), title(text) {
    takesFocus = 0;
    borderWidth = kTitleInset;
    spacingH = spacingV = kTitleMargin;
    // The height is that of the font plus 3 pixels above and below, so a 12-pixel font gives 18.
    // The width stays 0 until the title manager widens it.
    const int32_t height = GwFontText(nullptr, systemFont()).Height() + 2 * (kTitleInset + kTitleMargin);
    SetSize(0, sizeAtLeastZero(height));
}

void GwWindowTitle::Draw(GwRect) {
    const bool active = InActiveWindow(this);
    GwRect inside = rect;
    // The one-pixel rim left out here has already been filled by GwTitleMgr::Draw, which uses the
    // same colour.
    inside.Outset(-borderWidth, -borderWidth);
    inside.Erase(WindowSystemColor(active ? kColorTitleBack : kColorInactiveTitleBack));
    GwRect textBox = inside;
    textBox.Outset(-spacingH, -spacingV);
    // A title too small for its margins shows its background without text.
    if (textBox.left > textBox.right || textBox.top > textBox.bottom) return;
    GwFontText(title.data, systemFont())
        .DrawInRectPlain(textBox, 1, WindowSystemColor(active ? kColorTitleText : kColorInactiveTitleText), nullRect);
}

int32_t GwWindowTitle::WidthShowing(const char* text) {
    // The margins must match those Draw takes off: a text 80 wide needs 86.
    return GwFontText(text, systemFont()).Width() + 2 * (kTitleInset + kTitleMargin);
}

void GwWindowTitle::SetTitle(const char* text) {
    // The size is not touched, so a longer text has to fit the width the bar already has.
    title = text;
    RedrawIfShowing();
}

GwTitleMgr::GwTitleMgr(GwWindowTitle* title) : title(title) {
    AddChild(title);
    rect = GwRect(0, 0, title->rect.Width() + 2 - 1, fullHeight(title->rect) - 1);
}

void GwTitleMgr::Attach(GwWidget* button) {
    if (!button) return;
    AddChild(button);
    // With the title ending at x 99 the button starts at 101, leaving one free column. A button 12
    // wide then ends at 112, and the bar at 114.
    button->MoveTo(int16_t(title->rect.right + 2), int16_t(rect.top + 3));
    const int16_t shift = int16_t(fullWidth(button->rect) + 2);
    for (GwWidget* child = static_cast<GwWidget*>(children.First()); child && child != title; child = NextChild(child))
        child->MoveBy(shift, 0);
    GwWidget* following = NextChild(title);
    rect.right = int16_t((following ? following->rect.right : title->rect.right) + 2);
}

void GwTitleMgr::SetSize(uint16_t width, uint16_t height) {
    // Taken before the rect changes, since the growth is measured against it.
    const int32_t before = rect.Width();
    if (width) rect.right = int16_t(rect.left + width - 1);
    if (height) rect.bottom = int16_t(rect.top + height - 1);
    // A narrower width changes the bar's rect alone; the title and buttons stay where they are.
    if (!width || width <= before) return;
    const int16_t growth = int16_t(width - before);
    title->rect.right = int16_t(title->rect.right + growth);
    // The title is the first child, added by the constructor. From 200 to 260 it grows by 60 while
    // the children after it move right by 60.
    GwWidget* first = static_cast<GwWidget*>(children.First());
    for (GwWidget* child = first ? NextChild(first) : nullptr; child; child = NextChild(child))
        child->MoveBy(growth, 0);
}

void GwTitleMgr::Draw(GwRect area) {
    rect.Erase(WindowSystemColor(InActiveWindow(this) ? kColorTitleBack : kColorInactiveTitleBack));
    GwConstraint::Draw(area);
}

GwWinCloseButton::GwWinCloseButton(uint16_t width, uint16_t height, GwCallBack* closeAction) : GwWidget(width, height) {
    takesFocus = 0;
    SetCallback(closeAction);
}

GwWinCloseButton::~GwWinCloseButton() = default;

void GwWinCloseButton::Draw(GwRect) {
    rect.Erase(backColor);
    // Swapping light and dark while selected makes the box look pushed in; the bar inside keeps
    // its own bevel.
    const int32_t light = selected ? darkColor : lightColor, dark = selected ? lightColor : darkColor;
    rect.DrawBevel(1, light, dark);
    const GwRect bar(rect.left + 4, rect.top + 7, rect.right - 4, rect.bottom - 7);
    // The bar needs a box at least 15 high and 9 wide; a smaller one is drawn empty.
    if (bar.left <= bar.right && bar.top <= bar.bottom) bar.DrawBevel(1, lightColor, darkColor);
}

GwWindowShadow::GwWindowShadow(GwShell* client, uint16_t width, uint16_t height) : GwWindow(client, width, height) {
    auto* inner = new GwWindowBoard(width, height);
    auto* shadow = new GwShadowBorder(width, height, 0);
    shadow->AddChild(inner);
    auto* outer = new GwWindowBoard(width, height);
    outer->AddChild(shadow);
    // The inner board is the content, so a click on its empty part is answered by the outer board
    // and starts a drag.
    content = inner;
    AddChild(outer);
}
