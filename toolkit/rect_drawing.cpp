// The drawing helpers of GwRect and their free companions: rects, outlines,
// bevels and lines in palette colours on the current port.
#include <cstdint>

#include "graphics/images.h"
#include "graphics/lines.h"
#include "graphics/palette.h"
#include "graphics/patterns.h"
#include "graphics/pen.h"
#include "graphics/ports.h"
#include "graphics/shapes.h"
#include "toolkit/gw_rect.h"
#include "toolkit/image_buffer.h"

namespace {

constexpr int32_t kDottedDash = 4;

void penColor(int32_t index) { gwgxPenColor(PaletteColor(index)); }

}  // namespace

uint32_t PaletteColor(int32_t index) { return index >= 0 && index < 256 ? gwgxPaletteColour(uint32_t(index)) : 0; }

// Colour and pen location are not reset, so code that draws next must still choose its own colour.
void ResetPenState() {
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    port->rasterOp = 0;
    port->penPattern = 1;
    port->penFlags = 0;
    port->penCap = 0;
    port->dashIndex = 0;
    gwgxRestartDash(port);
}

// Restarts the dash so that a dashed line begins its pattern afresh at x1, y1, whatever was drawn
// before. The pen keeps the colour afterwards.
void DrawLineColor(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    penColor(colour);
    port->penLocation = Point{int16_t(x1), int16_t(y1)};
    gwgxRestartDash(port);
    gwgxLineTo(x2, y2);
}

void DrawEtchedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour1, int32_t colour2) {
    // The second colour goes one pixel below a level line or one to the right of an upright one; a
    // slanted line draws nothing.
    if (y1 == y2) {
        DrawLineColor(x1, y1, x2, y2, colour1);
        DrawLineColor(x1, y1 + 1, x2, y2 + 1, colour2);
    } else if (x1 == x2) {
        DrawLineColor(x1, y1, x2, y2, colour1);
        DrawLineColor(x1 + 1, y1, x2 + 1, y2, colour2);
    }
}

void FrameRectColor(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour) {
    penColor(colour);
    // The library's outline is inclusive already, like the toolkit's rects.
    const Rect outline{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    gwgxFrameRect(&outline);
}

// Leaves the port's background at the given colour and its pen at palette entry 255, so a caller
// that draws afterwards must set its own colours.
void GwRect::Erase(int32_t colour) const {
    gwgxBackColor(PaletteColor(colour));
    penColor(255);
    const Rect r = ToRect();
    gwgxEraseRect(&r);
}

void GwRect::Fill(int32_t, int32_t fore, int32_t back) const {
    gwgxBackColor(PaletteColor(back));
    penColor(fore);
    const Rect r = ToRect();
    gwgxFillRect(&r, 3);
}

void GwRect::Paint() const {
    const Rect r = ToRect();
    gwgxPaintRect(&r);
}

// With a pattern out of range the rect is still painted, using the pen's current pattern.
// ResetPenState then puts back fixed defaults, not the pen settings the caller had before.
void GwRect::PaintPattern(int32_t pattern) const {
    penColor(255);
    gwgxRasterOp(7);
    // The library sets the pattern flag for every pattern above 1.
    if (pattern >= 0 && pattern < kPatternCount) gwgxPenPattern(pattern);
    Paint();
    ResetPenState();
}

void GwRect::Dim(int32_t colour) const {
    penColor(colour);
    gwgxRasterOp(17);
    gwgxPenPattern(3);
    Paint();
    ResetPenState();
}

void GwRect::Invert() const {
    const Rect r = ToRect();
    gwgxInvertRect(&r);
}

void GwRect::ScrollV(int32_t dy) const {
    const Rect r = ToRect();
    gwgxScrollRect(&r, 0, dy);
}

void GwRect::Frame(int32_t colour) const { FrameRectColor(left, top, right, bottom, colour); }

void GwRect::FrameOutside(int32_t colour) const { FrameRectColor(left - 1, top - 1, right + 1, bottom + 1, colour); }

void GwRect::FrameDotted() const {
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    gwgxPenDash(kDottedDash);
    Frame(0);
    port->dashIndex = 1;
    gwgxRestartDash(port);
    // Clears only the dash bit, so later lines are solid while the other pen flags stay as they
    // were.
    port->penFlags &= uint16_t(~kPenDashed);
}

// Light is painted after dark because the top and left strips run one pixel into corners that dark
// has already filled. With width 2 on a rect from 0 to 9, dark takes columns 8 and 9, then light
// takes rows 0 and 1 up to column 8.
void GwRect::DrawBevel(int32_t width, int32_t light, int32_t dark) const {
    if (width <= 0) return;
    const int32_t w = width;
    GwRect(right - w + 1, top, right, bottom).Erase(dark);
    GwRect(left, bottom - w + 1, right - w, bottom).Erase(dark);
    GwRect(left, top, right - w + 1, top + w - 1).Erase(light);
    GwRect(left, top + w, left + w - 1, bottom - w + 1).Erase(light);
    // Mitre the corners where light meets dark.
    for (int32_t i = w - 1; i >= 1; --i) {
        const int32_t row = top + w - i - 1;
        DrawLineColor(right - w + 2, row, right - w + 1 + i, row, light);
        const int32_t column = left + w - i - 1;
        DrawLineColor(column, bottom - w + 2, column, bottom - w + 1 + i, light);
    }
}

// Draws two one-pixel rings with swapped colours: the outer has c2 at the top and left and c1 at
// the right and bottom, the inner the reverse.
void GwRect::DrawBevel2(int32_t c1, int32_t c2) const {
    const int32_t l = left, t = top, r = right, b = bottom;
    DrawLineColor(l, t, r, t, c2);
    DrawLineColor(r, t + 1, r, b, c1);
    DrawLineColor(l + 1, b, r - 1, b, c1);
    DrawLineColor(l, t + 1, l, b, c2);
    DrawLineColor(l + 1, t + 1, r - 1, t + 1, c1);
    DrawLineColor(r - 1, t + 2, r - 1, b - 1, c2);
    DrawLineColor(l + 2, b - 1, r - 2, b - 1, c2);
    DrawLineColor(l + 1, t + 2, l + 1, b - 1, c1);
}

void GwRect::ReadImage(ImageBlock* image) const {
    const Rect r = ToRect();
    gwgxReadImage(&r, image);
}

void GwRect::WriteImage(const ImageBlock* image) const {
    const Rect r = ToRect();
    gwgxWriteImage(&r, image);
}

void GwRect::ReadImage(GwImageBuffer& buffer) const {
    // ImageSize counts the block header but Capacity does not, hence the subtraction. An image
    // that is too large leaves the buffer untouched.
    if (!buffer.image || ImageSize() - int32_t(sizeof(ImageBlockHeader)) > buffer.Capacity()) return;
    ReadImage(buffer.image);
}

void GwRect::WriteImage(const GwImageBuffer& buffer) const { WriteImage(buffer.image); }
