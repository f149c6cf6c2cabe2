#pragma once
// The toolkit's rectangle and point. A GwRect has the layout of the graphics
// library's Rect, but its right and bottom edges are inclusive: a widget w
// pixels wide has right = left + w - 1.
#include <cstdint>

#include "graphics/graphics_types.h"

class GwImageBuffer;

struct GwPoint {
    int16_t x = 0;
    int16_t y = 0;

    // Between screen coordinates and the current port's.
    void GlobalToLocal();
    void LocalToGlobal();
};

struct GwRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;

    constexpr GwRect() = default;
    constexpr GwRect(int32_t l, int32_t t, int32_t r, int32_t b)
        : left(int16_t(l)), top(int16_t(t)), right(int16_t(r)), bottom(int16_t(b)) {}
    // {0, 0, width - 1, height - 1}; a size of 0 leaves that edge at 0.
    GwRect(int32_t width, int32_t height) { SetSize(width, height); }

    void Set(int32_t l, int32_t t, int32_t r, int32_t b);
    void SetOriginSize(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetSize(int32_t width, int32_t height);

    // right - left + 1, but 0 when right <= left: a one-pixel-wide rect counts 0.
    int32_t Width() const;
    int32_t Height() const;

    void Offset(int32_t dx, int32_t dy);
    void MoveTo(int32_t x, int32_t y);
    void Outset(int32_t dx, int32_t dy);
    void Grow(int32_t dLeft, int32_t dTop, int32_t dRight, int32_t dBottom);

    // out = the intersection of the two rects taken as they are, or nullRect
    // when they do not meet.
    void Intersect(GwRect& out, const GwRect& other) const;
    // The pixels both rects hold, edges included, so that a shared row or
    // column counts; false and out = nullRect when they share none.
    bool Overlap(GwRect& out, const GwRect& other) const;
    // This rect becomes the smallest one holding both; out = a copy.
    void Union(GwRect& out, const GwRect& other);
    // Edges included.
    bool Contains(GwPoint point) const;
    bool IsEmpty() const { return left >= right || top >= bottom; }

    void GlobalToLocal();
    void LocalToGlobal();

    // Bytes of an image block holding the rect's pixels at the current port's depth.
    int32_t ImageSize() const;

    // Drawing in the current port. Colours are palette indices; an index
    // outside 0..255 draws in colour 0.
    // Back colour `colour`, pen colour entry 255, then the erase.
    void Erase(int32_t colour) const;
    // Pattern 3 in the two colours.
    void Fill(int32_t ignored, int32_t fore, int32_t back) const;
    // With the current pen.
    void Paint() const;
    // Painted in pen colour entry 255 under raster op 7, through the pattern
    // when it is below 32; the pen is reset afterwards.
    void PaintPattern(int32_t pattern) const;
    // Painted in the colour through pattern 3 under raster op 17, the pen
    // reset afterwards: how insensitive controls look.
    void Dim(int32_t colour) const;
    void Invert() const;
    void ScrollV(int32_t dy) const;
    // The outline on the rect's own edge pixels, or on the pixels just outside it.
    void Frame(int32_t colour) const;
    void FrameOutside(int32_t colour) const;
    void FrameDotted() const;
    // A raised bevel `width` pixels wide, light on the top and left; the
    // colours swapped give a sunken one.
    void DrawBevel(int32_t width, int32_t light, int32_t dark) const;
    void DrawBevel2(int32_t colour1, int32_t colour2) const;
    // Solid triangles for arrow glyphs, the apex at the centre of the named
    // edge and the base across the opposite one.
    void FillArrowUp(int32_t colour) const;
    void FillArrowDown(int32_t colour) const;
    void FillArrowLeft(int32_t colour) const;
    void FillArrowRight(int32_t colour) const;
    // Between the rect and an image block; the block must hold ImageSize() bytes.
    void ReadImage(ImageBlock* image) const;
    void WriteImage(const ImageBlock* image) const;
    // The same for a buffer; a read that the buffer can't hold reads nothing.
    void ReadImage(GwImageBuffer& buffer) const;
    void WriteImage(const GwImageBuffer& buffer) const;

    // The graphics library's form: right and bottom one past the edge.
    Rect ToRect() const { return Rect{left, top, int16_t(right + 1), int16_t(bottom + 1)}; }
    static GwRect FromRect(const Rect& r) { return GwRect(r.left, r.top, r.right - 1, r.bottom - 1); }

    friend bool operator==(const GwRect& a, const GwRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const GwRect& a, const GwRect& b) { return !(a == b); }
};
static_assert(sizeof(GwRect) == sizeof(Rect));

// No area at all: as an area to draw it means the whole widget, as a clip no
// separate clip.
inline constexpr GwRect nullRect{};

// Free drawing helpers in palette colours.
// A line from (x1, y1) to (x2, y2), its dash started afresh.
void DrawLineColor(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour);
// A horizontal or vertical line in colour1 with its twin in colour2 one
// pixel below (horizontal) or right (vertical); other lines draw nothing.
void DrawEtchedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour1, int32_t colour2);
// The outline of columns left to right and rows top to bottom.
void FrameRectColor(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour);
// 0x00RRGGBB of a palette entry; 0 for an index outside 0..255.
uint32_t PaletteColor(int32_t index);
// The current port's pen back to a plain copy: raster op 0, pattern 1, no
// flags, cap or dash, the dash at its start.
void ResetPenState();
