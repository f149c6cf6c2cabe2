#pragma once
// The toolkit's text layer: fonts read whole from "FNT1" files, and texts
// that carry the font they are measured and drawn with.
#include <cstdint>

#include "graphics/graphics_types.h"
#include "toolkit/gw_rect.h"
#include "toolkit/gw_string.h"

// A font read whole into memory. A file that is missing or is no sound
// "FNT1" font leaves the font without an image: the graphics library's
// built-in font then draws in its place.
class GwFont {
public:
    explicit GwFont(const char* name);
    ~GwFont();
    GwFont(const GwFont&) = delete;
    GwFont& operator=(const GwFont&) = delete;

    // The height of the font that draws: this one's, or the built-in font's.
    int32_t Height() const;
    // Makes the font the current port's, proportional (face 0x80).
    void Select() const;

    // Each measures with this font selected and then selects the port's
    // previous font again. Widths follow the graphics library: -1 for a
    // character outside the font.
    int32_t CharWidth(int32_t c) const;
    // 0 for a null text.
    int32_t TextWidth(const char* text) const;
    int32_t TextWidthRange(const char* text, int32_t start, int32_t count) const;
    // The widest character from the first code up to, not including, the last.
    int32_t MaxCharWidth() const;

    // The validated font, or null.
    FontHeader* Header() const { return reinterpret_cast<FontHeader*>(image); }

private:
    uint8_t* image = nullptr;
};

// "system72.fnt", the font every text made without one takes; null before
// LoadSystemFont.
GwFont* systemFont();
// Once per process: loads "system72.fnt" as the system font (kept even when
// the file is missing), selects it and aligns text with its top at the pen.
void LoadSystemFont();

// A counted text and the font it is measured and drawn with. The font is
// shared, never freed by the text. Colours are palette indices; an index of
// 256 or more draws in colour 0. Rects are inclusive; a clip of nullRect
// clips to the box itself.
class GwFontText : public GwString {
public:
    // A null font takes the system font.
    explicit GwFontText(const char* text = nullptr, GwFont* font = nullptr);
    explicit GwFontText(const GwString& text);
    GwFontText(const GwFontText& other) : GwString(other), font(other.font) {}
    GwFontText& operator=(const GwFontText& other);

    // The font changes only for a non-null one; a null text empties.
    void Set(const char* text, GwFont* newFont);
    GwFont* SetFont(GwFont* newFont) { return font = newFont; }
    bool IsEmpty() const { return length == 0; }
    // The caller keeps index below the length.
    char CharAt(int32_t index) const { return data[index]; }
    int32_t Width() const;
    int32_t Height() const;

    // Drawn with the pen at (x, y), the cells in the back colour. When mark
    // is a character of the text, that character is drawn again in markPen.
    void DrawOpaque(int32_t x, int32_t y, int32_t pen, int32_t back, int32_t mark, int32_t markPen) const;
    // The same over what is there: only the characters' ink is drawn.
    void Draw(int32_t x, int32_t y, int32_t pen, int32_t mark, int32_t markPen) const;
    // Placed in the box, centred vertically: align 1 left, 2 centred, 3
    // right; any other draws nothing. Only the clip is painted.
    void DrawInRect(int32_t align, int32_t pen, int32_t back, bool opaque, int32_t mark, int32_t markPen,
                    const GwRect& box, const GwRect& clip) const;
    void DrawInRectPlain(const GwRect& box, int32_t align, int32_t pen, const GwRect& clip) const;
    // Opaque in back unless back is -1.
    void DrawInRectMarked(const GwRect& box, int32_t align, int32_t pen, int32_t back, int32_t mark, int32_t markPen,
                          const GwRect& clip) const;

    // Where the first line that fits the box's width ends: after its last
    // space or carriage return, else at the character that reached the width
    // (at least one character a line); the length when all fits; 0 for an
    // empty or all-blank text.
    int32_t FitLine(const GwRect& box) const;
    // The first character of the word-wrapped text that no longer fits the
    // box's height; 0 when all fits.
    int32_t OverflowIndex(const GwRect& box) const;
    // Draws the text word-wrapped in the box (centred vertically when the
    // clip is nullRect) and returns 1 + the lines that did not fit.
    int32_t DrawWrapped(int32_t align, int32_t pen, const GwRect& box, const GwRect& clip) const;

    GwFont* font = nullptr;

private:
    void drawAt(int32_t x, int32_t y, int32_t pen, int32_t back, bool opaque, int32_t mark, int32_t markPen) const;
    void select() const;
};
