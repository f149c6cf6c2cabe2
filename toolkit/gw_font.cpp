/*
 * Loads fonts from files into memory, and measures, wraps and draws texts with them through the
 * graphics library's current port. A font's measuring methods go through FontScope, which selects
 * the font for the call and then restores the port's own. GwFontText's drawing methods meet in
 * drawAt, which sets colours and raster op; DrawInRect first works out position and clip. FitLine,
 * OverflowIndex and DrawWrapped share measureLine, which reads widths from whatever font the port
 * holds, so they select the text's font first.
 */
#include "toolkit/gw_font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/palette.h"
#include "graphics/pen.h"
#include "graphics/ports.h"
#include "graphics/raster_ops.h"
#include "graphics/text.h"
#include "toolkit/file_helpers.h"
#include "toolkit/gw_port.h"
#include "toolkit/helpers.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr int32_t kFaceProportional = 0x80;
// The file is read into a buffer this much larger than itself.
constexpr int32_t kImageSlack = 8;

// Selects a font image (null: the built-in font), proportional.
void selectImage(FontHeader* image) {
    gwgxSetFont(image);
    gwgxTextFace(kFaceProportional);
}

// Measures with one font and puts the port's font back afterwards.
class FontScope {
public:
    explicit FontScope(const GwFont& font) {
        if (const GrafPort* port = g_Graphics.currentPort) saved = port->font;
        font.Select();
    }
    ~FontScope() { gwgxSetFont(saved); }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    FontHeader* saved = nullptr;
};

// A packed pen or back colour of the current port as 0x00RRGGBB.
uint32_t unpackedColour(const GrafPort& port, uint32_t value) {
    switch (port.bitmap ? port.bitmap->bitsPerPixel : 24) {
        case 8:
            return gwgxPaletteColour(value);
        case 16:
            return gwgxUnpack555(value);
        default:
            return value & 0xFFFFFF;
    }
}

// Pixels from low to high, both edges included: 10 to 19 gives 10. Equal edges give 0, as a
// reversed box does, so a box one pixel wide counts as having no width.
int32_t boxExtent(int32_t low, int32_t high) { return high > low ? high - low + 1 : 0; }

bool isZero(const GwRect& r) { return r == nullRect; }

// One line of a text broken to a width: characters [first, end) are drawn,
// the next line is measured from `next`.
struct Line {
    int32_t first = 0;
    int32_t end = 0;
    int32_t next = 0;
    int32_t breakAt = -1;  // the space or carriage return the line ended on
    bool full = false;
};

// Measures the line from pos. The current port holds the text's font. False
// when only spaces remain. A full line without a break keeps at least one
// character, so every line moves on.
bool measureLine(const char* text, int32_t length, int32_t pos, int32_t width, Line* line) {
    // Leading spaces go before anything is measured, so a space noted as the break lies after the
    // line's first character. Only a carriage return can stand first and give an empty line.
    int32_t i = pos;
    while (i < length && text[i] == ' ') ++i;
    if (i >= length) return false;
    line->first = i;
    line->breakAt = -1;
    int32_t acc = 0;
    bool endedByReturn = false;
    while (i < length) {
        const char c = text[i];
        // Noted before the width test, so a space that itself reaches the width still ends the
        // line. With characters 10 wide and width 30, "ab cd" stops at the space: end 2, next 3.
        if (c == ' ' || c == '\r') line->breakAt = i;
        acc += gwgxCharWidth(c);
        ++i;
        if (c == '\r') {
            endedByReturn = true;
            break;
        }
        if (acc >= width) break;
    }
    line->full = acc >= width || endedByReturn;
    if (!line->full) {
        line->end = line->next = length;
    } else if (line->breakAt >= 0) {
        line->end = line->breakAt;
        line->next = line->breakAt + 1;
    } else {
        // The character that reached the width starts the next line, unless
        // it is the line's only one.
        line->end = line->next = std::max(i - 1, line->first + 1);
    }
    return true;
}

}  // namespace

GwFont::GwFont(const char* name) {
    const int32_t size = FileSize(name);
    if (size >= 1) {
        image = new uint8_t[size_t(size) + kImageSlack]();
        // The font is kept only when the read returns 0 and gwgxCheckedFont hands back the start
        // of the buffer. Otherwise image goes back to null, which Height and Select answer with
        // the built-in font.
        if (ReadWholeFile(name, image, size) != 0 || gwgxCheckedFont(image, size) != Header()) {
            delete[] image;
            image = nullptr;
        }
    }
    if (!image) std::printf("\nCouldn't locate font");
}

GwFont::~GwFont() { delete[] image; }

int32_t GwFont::Height() const {
    const FontHeader* header = image ? Header() : g_Graphics.defaultFont;
    return header ? int16_t(header->height) : 0;
}

void GwFont::Select() const { selectImage(Header()); }

int32_t GwFont::CharWidth(int32_t c) const {
    FontScope scope(*this);
    return gwgxCharWidth(c);
}

int32_t GwFont::TextWidth(const char* text) const {
    if (!text) return 0;
    FontScope scope(*this);
    return gwgxTextWidth(text, 0, int32_t(std::strlen(text)));
}

int32_t GwFont::TextWidthRange(const char* text, int32_t start, int32_t count) const {
    FontScope scope(*this);
    return gwgxTextWidth(text, start, count);
}

int32_t GwFont::MaxCharWidth() const {
    FontScope scope(*this);
    const GrafPort* port = g_Graphics.currentPort;
    if (!port || !port->font) return 0;
    const int32_t first = int16_t(port->font->firstChar);
    // Codes past a signed byte are outside every font.
    const int32_t last = std::min<int32_t>(int16_t(port->font->lastChar), 128);
    int32_t widest = 0;
    // The last code is left out: a range of 32 to 127 measures 32 through 126. Starting from 0
    // keeps the -1 of a missing character from counting.
    for (int32_t c = std::max(first, -128); c < last; ++c) widest = std::max(widest, gwgxCharWidth(c));
    return widest;
}

GwFont* systemFont() { return g_Toolkit.systemFont; }

void LoadSystemFont() {
    ToolkitState& t = g_Toolkit;
    if (t.systemFont) return;
    t.systemFont = new GwFont("system72.fnt");
    t.systemFont->Select();
    gwgxTextAlign(0, 3);
}

// The system font is looked up once, here: a text made before LoadSystemFont keeps a null font,
// and so the built-in one, until Set, SetFont or an assignment gives it another.
GwFontText::GwFontText(const char* text, GwFont* font) : GwString(text), font(font ? font : systemFont()) {}

GwFontText::GwFontText(const GwString& text) : GwString(text), font(systemFont()) {}

GwFontText& GwFontText::operator=(const GwFontText& other) {
    GwString::operator=(other);
    font = other.font;
    return *this;
}

void GwFontText::Set(const char* text, GwFont* newFont) {
    if (newFont) font = newFont;
    Assign(TextLength(text), text);
}

void GwFontText::select() const {
    if (font)
        font->Select();
    else
        selectImage(nullptr);
}

int32_t GwFontText::Width() const {
    if (font) return font->TextWidth(data);
    if (!data) return 0;
    select();
    return gwgxTextWidth(data, 0, length);
}

int32_t GwFontText::Height() const {
    if (font) return font->Height();
    return g_Graphics.defaultFont ? g_Graphics.defaultFont->height : 0;
}

void GwFontText::drawAt(int32_t x, int32_t y, int32_t pen, int32_t back, bool opaque, int32_t mark,
                        int32_t markPen) const {
    GrafPort* port = g_Graphics.currentPort;
    if (length == 0 || !data || !port) return;
    select();
    gwgxMoveTo(x, y);

    // The port holds packed colours while PaletteColor takes an index, so the old pen and back are
    // turned into their nearest palette entries, and those are what the port gets back at the end.
    const int32_t previousPen = NearestColor(unpackedColour(*port, port->penColor));
    const int32_t previousBack = NearestColor(unpackedColour(*port, port->backColor));
    gwgxPenColor(PaletteColor(pen));
    // Without opaque, the back colour is neither set nor restored; raster op 16 does the work, and
    // the op is 0 afterwards whatever it was before.
    if (opaque)
        gwgxBackColor(PaletteColor(back));
    else
        port->rasterOp = 16;

    const void* nul = std::memchr(data, '\0', size_t(length));
    const int32_t count = nul ? int32_t(static_cast<const char*>(nul) - data) : length;
    gwgxRenderText(port, data, count);
    if (mark >= 0 && mark < count) {
        gwgxMoveTo(x + gwgxTextWidth(data, 0, mark), y);
        gwgxPenColor(PaletteColor(markPen));
        gwgxRenderText(port, data + mark, 1);
    }

    if (opaque)
        gwgxBackColor(PaletteColor(previousBack));
    else
        port->rasterOp = 0;
    gwgxPenColor(PaletteColor(previousPen));
}

void GwFontText::DrawOpaque(int32_t x, int32_t y, int32_t pen, int32_t back, int32_t mark, int32_t markPen) const {
    drawAt(x, y, pen, back, true, mark, markPen);
}

void GwFontText::Draw(int32_t x, int32_t y, int32_t pen, int32_t mark, int32_t markPen) const {
    drawAt(x, y, pen, 0, false, mark, markPen);
}

void GwFontText::DrawInRect(int32_t align, int32_t pen, int32_t back, bool opaque, int32_t mark, int32_t markPen,
                            const GwRect& box, const GwRect& clip) const {
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    const int32_t h = Height(), w = Width();
    // Put back at the end, so the caller's clip survives. An align outside 1 to 3 therefore clears
    // placed instead of returning early.
    const Rect savedClip = port->clipRect;
    GwPort::ClipRect(port, isZero(clip) ? box : clip);

    const int32_t boxHeight = boxExtent(box.top, box.bottom), boxWidth = boxExtent(box.left, box.right);
    // Half the spare height, rounded up: a box 20 high and a text 15 high give (20 - 15 + 1) / 2 =
    // 3. A text that fills or exceeds the box gets 0.
    const int32_t dy = h < boxHeight ? (boxHeight - h + 1) / 2 : 0;
    const int32_t dx = w < boxWidth ? (boxWidth - w + 1) / 2 : 0;
    const int32_t y = box.top + dy;
    int32_t x = 0;
    bool placed = true;
    switch (align) {
        case 1:
            x = box.left;
            break;
        case 2:
            x = box.left + dx;
            break;
        case 3:
            // The right edge belongs to the box: right 99 and width 30 start at 70 and cover 70 to
            // 99.
            x = box.right - w + 1;
            break;
        default:
            placed = false;
    }
    if (placed) drawAt(x, y, pen, back, opaque, mark, markPen);
    port->clipRect = savedClip;
}

void GwFontText::DrawInRectPlain(const GwRect& box, int32_t align, int32_t pen, const GwRect& clip) const {
    DrawInRect(align, pen, 0, false, -1, -1, box, clip);
}

void GwFontText::DrawInRectMarked(const GwRect& box, int32_t align, int32_t pen, int32_t back, int32_t mark,
                                  int32_t markPen, const GwRect& clip) const {
    DrawInRect(align, pen, back, back != -1, mark, markPen, box, clip);
}

int32_t GwFontText::FitLine(const GwRect& box) const {
    select();
    Line line;
    if (!data || !measureLine(data, length, 0, boxExtent(box.left, box.right), &line)) return 0;
    return line.full ? line.next : length;
}

int32_t GwFontText::OverflowIndex(const GwRect& box) const {
    select();
    if (!data) return 0;
    const int32_t width = boxExtent(box.left, box.right), h = Height();
    int32_t y = box.top, pos = 0;
    Line line;
    while (measureLine(data, length, pos, width, &line)) {
        y += h;
        // y is now the bottom of the line just measured, and the test asks whether one more would
        // fit. With top 0, bottom 30 and height 10, the third line is the first to fail it (30 +
        // 10 > 30), so the text is cut where that line ends.
        if (y + h > box.bottom) {
            if (!line.full) return 0;
            // The break character itself is reported, not the one after it.
            const int32_t at = line.breakAt >= 0 ? line.breakAt : line.end;
            return at >= length ? 0 : at;
        }
        pos = line.next;
    }
    return 0;
}

int32_t GwFontText::DrawWrapped(int32_t align, int32_t pen, const GwRect& box, const GwRect& clip) const {
    select();
    if (!data) return 1;
    const int32_t width = boxExtent(box.left, box.right), boxHeight = boxExtent(box.top, box.bottom);
    const int32_t h = Height();
    Line line;
    int32_t lines = 0;
    for (int32_t pos = 0; measureLine(data, length, pos, width, &line); pos = line.next) ++lines;
    // Taken before the cap below, so it counts every line: 5 lines of which 3 get drawn leave 6 -
    // 3 = 3, the two left over plus 1.
    int32_t result = lines + 1;
    if (h > 0) lines = std::min(lines, boxHeight / h);

    int32_t y = isZero(clip) ? box.top - 1 + (boxHeight - lines * h) / 2 : box.top;
    for (int32_t pos = 0; measureLine(data, length, pos, width, &line); pos = line.next) {
        GwRect lineRect;
        lineRect.SetOriginSize(box.left, y, width, h);
        GwFontText piece;
        // Set after construction, which would turn a null font into the system font; the piece
        // must draw with the font its line was measured in.
        piece.font = font;
        piece.Assign(line.end - line.first, data + line.first);
        piece.DrawInRectPlain(lineRect, align, pen, clip);
        --result;
        const int32_t lineTop = y;
        y += h;
        if (lineTop + 2 * h > box.bottom) break;
        // The next measureLine reads widths from the port, where drawing the piece has switched
        // fonts, so the text's font is selected again.
        select();
    }
    return result;
}
