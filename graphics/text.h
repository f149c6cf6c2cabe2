#pragma once
// "FNT1" bitmap fonts and text: font selection, the text settings of the
// current port, widths, and drawing at the pen.
#include <cstdint>

#include "graphics/graphics_types.h"

extern "C" {

// The block when it begins with "FNT1" and a zero byte, else the default font.
void gwgxSetFont(FontHeader* font);
void gwgxTextAlign(int32_t horizontal, int32_t vertical);
// Values above 0 only.
void gwgxTextBold(int32_t extra);
void gwgxTextExtra(int32_t extra);
void gwgxTextSpace(int32_t extra);
// 0x80 proportional widths, 1 bold.
void gwgxTextFace(int32_t face);
void gwgxTextAngle(int32_t angle);
void gwgxTextPath(int32_t path);
void gwgxTextScore(int32_t score);
void gwgxTextUnder(int32_t under);
void gwgxTextSize(int32_t width, int32_t height);

// Width in pixels with the extra spacing and bold of the port's settings;
// -1 without a font or for a character (a signed byte) outside the font.
int32_t gwgxCharWidth(int32_t character);
// The sum of the widths, characters outside the font counting 0; 0 for null.
int32_t gwgxStringWidth(const char* text);
// Up to count characters from text[start], stopping at a zero byte.
int32_t gwgxTextWidth(const char* text, int32_t start, int32_t count);

// Drawn at the pen, which moves to the text's right end.
void gwgxDrawChar(int32_t character);
void gwgxDrawString(const char* text);
void gwgxDrawText(const char* text, int32_t start, int32_t count);

// Kept for callers of the exported family: no 16-bit text.
int32_t gwgxCharWidth16();
int32_t gwgxStringWidth16();
int32_t gwgxTextWidth16();
void gwgxDrawString16();
void gwgxDrawText16();

}  // extern "C"

// A font read whole from a file of size bytes: the block itself when it is a
// "FNT1" font whose tables and every glyph's rows lie inside the size, else
// the default font. Fonts from files enter the library through here.
FontHeader* gwgxCheckedFont(void* block, int64_t size);

// Draws count characters (a zero byte included) at the port's pen in its
// font, the pen x moving to the text's right end. Widths come from the
// font's table plus bold; characters outside the font have width 0.
void gwgxRenderText(GrafPort* port, const char* text, int32_t count);
