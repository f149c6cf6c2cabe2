#include "toolkit/label.h"

#include "graphics/patterns.h"
#include "toolkit/class_records.h"
#include "toolkit/shell.h"

namespace {

// The colour insensitive text is dimmed with.
constexpr int32_t kDimColour = 194;
constexpr int32_t kShadowColour = 255;
constexpr int32_t kFocusFramePattern = 4;

}  // namespace

GwLabel::GwLabel(const char* text, GwFont* font) : GwWidget(0, 0), text(text, font), font(font) {
    InitLayout();
    rect = nullRect;
    Layout();
}

GwLabel::GwLabel(int16_t width, int16_t height, GwFont* font)
    : GwWidget(0, 0), text(nullptr, font), font(font), fixedSize(true) {
    InitLayout();
    style = 1;
    rect = GwRect(0, 0, width ? width - 1 : 0, height ? height - 1 : 0);
}

GwLabel::~GwLabel() = default;

const GwClassRecord* GwLabel::ClassRecord() const { return &GwLabelClassRecord; }

int32_t GwLabel::InitLayout() {
    takesFocus = 0;
    alignment = kAlignLeft;
    spacingV = 1;
    spacingH = 2;
    marginTop = marginBottom = marginLeft = marginRight = 0;
    borderWidth = 1;
    outline = 0;
    transparent = 1;
    shadow = 0;
    return 1;
}

void GwLabel::FocusOut() {
    // Drawing outside a shown shell would land in whatever port is current.
    RedrawIfShowing();
}

void GwLabel::Layout() {
    if (rect == nullRect && !fixedSize) {
        const int32_t w = text.Width();
        const int32_t h = text.Height();
        rect = GwRect(0, 0, w - 1 + 2 * spacingH + 2 * borderWidth, h - 1 + 2 * spacingV + 2 * borderWidth);
        outlineApplied = false;
    }
    if (outline && !outlineApplied) {
        rect.Outset(1, 1);
        outlineApplied = true;
    }
}

void GwLabel::SetSize(uint16_t width, uint16_t height) {
    if (width && height) {
        rect.right = int16_t(rect.left + width - 1);
        rect.bottom = int16_t(rect.top + height - 1);
    } else {
        rect = nullRect;
        fixedSize = false;
    }
    outlineApplied = false;
}

GwRect GwLabel::TextRect() const {
    return GwRect(rect.left + marginLeft + spacingH + borderWidth, rect.top + marginTop + spacingV + borderWidth,
                  rect.right - marginRight - spacingH - borderWidth,
                  rect.bottom - marginBottom - spacingV - borderWidth);
}

void GwLabel::Draw(GwRect area) {
    if (background)
        GwWidget::Draw(area);
    else if (!transparent)
        rect.Erase(backColor);
    const GwRect box = TextRect();
    if (shadow) {
        GwRect shifted = box;
        shifted.Offset(1, 1);
        text.DrawInRect(alignment, kShadowColour, 0, false, -1, -1, shifted, nullRect);
    }
    text.DrawInRect(alignment, foreColor, 0, false, -1, -1, box, nullRect);
    if (!sensitive) box.Dim(kDimColour);
}

void GwLabel::SetText(const char* newText) {
    text.Assign(TextLength(newText), newText);
    GwRect changed = rect;
    // A text longer than the label widens it (right and down, never
    // narrower), so that no text is cut and the next layout makes room; a
    // label given its size by its size form keeps it.
    if (!fixedSize && rect != nullRect) {
        const int32_t width = text.Width() + marginLeft + marginRight + 2 * (spacingH + borderWidth);
        const int32_t height = text.Height() + marginTop + marginBottom + 2 * (spacingV + borderWidth);
        if (rect.Width() < width) rect.right = int16_t(rect.left + width - 1);
        if (rect.Height() < height) rect.bottom = int16_t(rect.top + height - 1);
    }
    // The shell paints what lies under the transparent label, then the label.
    changed.Union(changed, rect);
    if (IsShowing()) GetShell()->Draw(changed);
}

void GwLabel::DrawFocusFrame() {
    gwgxPenPattern(kFocusFramePattern);
    TextRect().Frame(0);
    gwgxPenPattern(1);
}
