/*
 * Sizes and draws containers that put an edge, a title or spacing around their children. Each
 * Layout here runs GwComposite::Layout and then works out the container's own rect from its
 * children; each Draw paints the container's edge before it hands over to GwComposite::Draw.
 * GwPane stacks all its children in a column, while the other layouts here look at the first child
 * only. The SetSize methods differ: the two borders change just themselves, GwCenter and GwFrame
 * only grow and place the child again, and GwPane widens its children.
 */
#include <algorithm>

#include "toolkit/class_records.h"
#include "toolkit/geometry_managers.h"

namespace {

// Null when there are no children, which callers test before use; further children play no part in
// the result.
GwWidget* firstChild(const GwPtrList& children) { return static_cast<GwWidget*>(children.First()); }

// A rect made by subtraction: an edge never passes the one opposite it.
int32_t atLeast(int32_t low, int32_t value) { return std::max(low, value); }

}  // namespace

GwConstraint::GwConstraint(uint16_t width, uint16_t height) : GwComposite(width, height) { takesFocus = 0; }

const GwClassRecord* GwConstraint::ClassRecord() const { return &GwConstraintClassRecord; }

// The given size is that of the inside: 100 by 50 with a border of 3 makes a rect of 106 by 56.
GwBulletinBoard::GwBulletinBoard(uint16_t width, uint16_t height, uint8_t border) {
    rect.SetSize(width + 2 * border, height + 2 * border);
    borderWidth = border;
}

const GwClassRecord* GwBulletinBoard::ClassRecord() const { return &GwBulletinBoardClassRecord; }

void GwBulletinBoard::Draw(GwRect area) {
    if (borderWidth) rect.DrawBevel(borderWidth, lightColor, darkColor);
    GwComposite::Draw(area);
}

// The third argument is ignored; the border is 3 wide whatever is passed.
GwBorder::GwBorder(uint16_t width, uint16_t height, int32_t) : GwConstraint(width, height) { borderWidth = 3; }

const GwClassRecord* GwBorder::ClassRecord() const { return &GwBorderClassRecord; }

// An etched groove: a bevel on the edge, and one two pixels in with the
// colours exchanged.
void GwBorder::Draw(GwRect area) {
    if (borderWidth) {
        rect.DrawBevel(1, lightColor, darkColor);
        GwRect inner = rect;
        inner.Outset(-2, -2);
        inner.DrawBevel(1, darkColor, lightColor);
    }
    GwComposite::Draw(area);
}

void GwBorder::Layout() {
    GwComposite::Layout();
    // The border wraps the child where it stands, so its own corner follows the child's. Without a
    // child the rect stays as GwComposite::Layout left it.
    if (GwWidget* child = firstChild(children)) {
        child->GetRect(&rect);
        rect.Outset(borderWidth, borderWidth);
    }
}

// Only the size changes: moving the border to the origin without its child
// would leave the child outside it.
void GwBorder::SetSize(uint16_t width, uint16_t height) { GwWidget::SetSize(width, height); }

GwShadowBorder::GwShadowBorder(uint16_t width, uint16_t height, int32_t) : GwConstraint(width, height) {
    borderWidth = 1;
}

const GwClassRecord* GwShadowBorder::ClassRecord() const { return &GwShadowBorderClassRecord; }

void GwShadowBorder::Draw(GwRect area) {
    rect.DrawBevel(borderWidth, lightColor, darkColor);
    GwComposite::Draw(area);
}

void GwShadowBorder::Layout() {
    // The corner is saved before anything moves, since taking over the child's rect below
    // overwrites it; the last step returns to it.
    const int16_t left = rect.left, top = rect.top;
    GwComposite::Layout();
    if (GwWidget* child = firstChild(children)) {
        child->GetRect(&rect);
        rect.Outset(borderWidth, borderWidth);
    }
    MoveTo(left, top);
}

void GwShadowBorder::SetSize(uint16_t width, uint16_t height) { GwWidget::SetSize(width, height); }

// The height argument is ignored: the request is 1 high, and Layout later raises the height to the
// child's.
GwCenter::GwCenter(uint16_t width, uint16_t) { SetSize(width, 1); }

void GwCenter::Layout() {
    // GwComposite::Layout may change the rect, so it is put back before SetSize compares against
    // it. The size can thus grow to fit the child but does not shrink to it.
    const GwRect kept = rect;
    GwComposite::Layout();
    rect = kept;
    if (GwWidget* child = firstChild(children)) {
        GwRect r;
        child->GetRect(&r);
        SetSize(uint16_t(r.Width()), uint16_t(r.Height()));
    }
}

void GwCenter::SetSize(uint16_t width, uint16_t height) {
    const int32_t currentW = rect.Width(), currentH = rect.Height();
    // A request of 0 keeps the current extent, and so does a smaller one.
    const int32_t newW = std::max<int32_t>(width, currentW);
    const int32_t newH = std::max<int32_t>(height, currentH);
    rect.SetOriginSize(rect.left, rect.top, newW, newH);
    if (GwWidget* child = firstChild(children)) {
        GwRect r;
        child->GetRect(&r);
        // Half the spare room goes before the child: in a centre 200 wide, a child 80 wide starts
        // 60 from the left. A child larger than the centre starts at its edge, as the spare room
        // is held at 0.
        child->MoveTo(int16_t(rect.left + atLeast(0, newW - r.Width()) / 2),
                      int16_t(rect.top + atLeast(0, newH - r.Height()) / 2));
    }
}

GwPane::GwPane(int32_t spacing) : spacing(spacing) {}

const GwClassRecord* GwPane::ClassRecord() const { return &GwPaneClassRecord; }

void GwPane::Draw(GwRect area) {
    if (borderWidth) rect.DrawBevel(borderWidth, lightColor, darkColor);
    GwComposite::Draw(area);
}

// Works in two passes, because the widest preferred width must be known before a child can be
// stretched to it. The corner of the pane stays put and its size is computed from the stack.
void GwPane::Layout() {
    GwComposite::Layout();
    int32_t widest = 0;
    ForEachChild(children, [&widest](GwWidget* child) {
        GwRect p;
        child->GetPreferredRect(&p);
        widest = std::max(widest, p.Width());
    });
    const int32_t x = rect.left + spacingH + marginLeft + borderWidth;
    const int32_t contentTop = rect.top + spacingV + marginTop + borderWidth;
    int32_t y = contentTop;
    int32_t count = 0;
    ForEachChild(children, [&](GwWidget* child) {
        GwRect p;
        child->GetPreferredRect(&p);
        // Narrower children are stretched to the common width at their preferred height; one
        // already that wide gets no SetSize call.
        if (p.Width() < widest) child->SetSize(uint16_t(widest), uint16_t(p.Height()));
        child->MoveTo(int16_t(x), int16_t(y));
        y += p.Height() + spacing;
        ++count;
    });
    // The spacing follows each child but the last.
    const int32_t stackHeight = count > 0 ? y - contentTop - spacing : 0;
    const int32_t width = 2 * (spacingH + borderWidth) + marginLeft + marginRight + widest;
    const int32_t height = 2 * (spacingV + borderWidth) + marginTop + marginBottom + stackHeight;
    rect.SetOriginSize(rect.left, rect.top, width, height);
}

// Stretches children to the new inner width but never narrows them, and leaves their heights and
// positions alone. With a width of 100, spacingH 5, a border of 2 and no margins, the inner width
// is 100 - 14 = 86.
void GwPane::SetSize(uint16_t width, uint16_t height) {
    const int32_t inner = atLeast(0, width - 2 * (spacingH + borderWidth) - marginLeft - marginRight);
    ForEachChild(children, [inner](GwWidget* child) {
        GwRect r;
        child->GetRect(&r);
        if (r.Width() < inner) child->SetSize(uint16_t(inner), uint16_t(r.Height()));
    });
    GwWidget::SetSize(width, height);
}

GwFrame::GwFrame(const char* text, GwFont* font) : label(text, font) {
    takesFocus = 0;
    borderWidth = 2;
}

const GwClassRecord* GwFrame::ClassRecord() const { return &GwFrameClassRecord; }

void GwFrame::Draw(GwRect area) {
    // The top line runs at half the font height, so the label's band straddles it. The dark and
    // light frames lie one pixel apart to look etched, and the label is drawn after them to lie on
    // top.
    const int32_t lineTop = rect.top + FontHeight() / 2;
    FrameRectColor(rect.left, lineTop, rect.right - 1, rect.bottom - 1, darkColor);
    FrameRectColor(rect.left + 1, lineTop + 1, rect.right, rect.bottom, lightColor);
    if (!label.IsEmpty()) {
        // A label 40 wide in a frame 120 wide is inset by 40 on each side; one wider than the
        // frame gets an inset of 0.
        const int32_t inset = atLeast(0, (rect.Width() - label.Width()) / 2);
        const GwRect band(rect.left + inset, rect.top, rect.right - inset, rect.top + FontHeight() - 1);
        label.DrawInRect(2, foreColor, backColor, true, -1, 0, band, nullRect);
    }
    GwComposite::Draw(area);
}

void GwFrame::Layout() {
    const int16_t left = rect.left, top = rect.top;
    GwComposite::Layout();
    GwWidget* child = firstChild(children);
    if (!child) return;
    GwRect r;
    child->GetPreferredRect(&r);
    r.Grow(horizontalCentring + borderWidth, verticalCentring + borderWidth, horizontalCentring + borderWidth,
           verticalCentring + borderWidth + FontHeight());
    // The frame must be at least 32 wider than its label. With a label of 60 and a width of 72 the
    // shortfall is 20: the right edge moves by 20 and the centring by 10, which keeps the child in
    // the middle. The centring is a field, so the next Layout starts from the raised value.
    const int32_t shortfall = label.Width() + 32 - r.Width();
    if (shortfall > 0) {
        r.right = int16_t(r.right + shortfall);
        horizontalCentring = int16_t(horizontalCentring + shortfall / 2);
    }
    r.MoveTo(left, top);
    rect = r;
    PlaceChild();
}

// Only grows: a smaller request leaves that extent as it is. Half the growth is added to the
// centring and the odd pixel to the extra field, so growing by 7 adds 3 and 1.
void GwFrame::SetSize(uint16_t width, uint16_t height) {
    const int32_t growW = atLeast(0, width - rect.Width());
    const int32_t growH = atLeast(0, height - rect.Height());
    rect.right = int16_t(rect.right + growW);
    rect.bottom = int16_t(rect.bottom + growH);
    horizontalCentring = int16_t(horizontalCentring + growW / 2);
    rightExtra = int16_t(rightExtra + growW % 2);
    verticalCentring = int16_t(verticalCentring + growH / 2);
    bottomExtra = int16_t(bottomExtra + growH % 2);
    PlaceChild();
}

// Reads the centring fields, so Layout and SetSize call it after updating them. The child starts
// below the label's line of text, not at the frame's top edge.
void GwFrame::PlaceChild() {
    if (GwWidget* child = firstChild(children))
        child->MoveTo(int16_t(rect.left + borderWidth + leftGap + horizontalCentring),
                      int16_t(rect.top + FontHeight() + labelGap + verticalCentring));
}
