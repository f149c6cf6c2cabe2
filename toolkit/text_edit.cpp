#include "toolkit/text_edit.h"

#include <algorithm>
#include <cstring>

#include "graphics/pen.h"
#include "graphics/ports.h"
#include "graphics/shapes.h"
#include "graphics/text.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr int32_t kViewWidth = 271;
constexpr int32_t kViewHeight = 66;
constexpr uint8_t kViewBorder = 3;
// The height the rows share; what a whole number of rows leaves over is
// split into the top and bottom margins.
constexpr int32_t kRowsHeight = kViewHeight - 2 * kViewBorder;
constexpr int32_t kFaceProportional = 0x80;
constexpr int32_t kInkColour = 0;
constexpr uint8_t kCarriageReturn = 13;

bool isPrintable(uint8_t c) { return c >= 32 && c <= 126; }

int32_t builtInFontHeight() {
    const FontHeader* header = g_Graphics.defaultFont;
    return header ? header->height : 0;
}

}  // namespace

GwTextEdit::GwTextEdit(int32_t, int32_t, int32_t, GwFont* viewFont) : GwWidget(0, 0) {
    rect = GwRect(0, 0, kViewWidth - 1, kViewHeight - 1);
    borderWidth = kViewBorder;

    font = viewFont;
    if (!font) {
        if (!systemFont()) LoadSystemFont();
        font = systemFont();
    }
    int32_t height = font ? font->Height() : builtInFontHeight();
    if (height <= 0 || height > kRowsHeight) {
        builtInFont = true;
        height = builtInFontHeight();
    }
    // Even a broken built-in font leaves one row to divide by.
    lineHeight = std::clamp(height, 1, kRowsHeight);
    lineCount = kRowsHeight / lineHeight;
    const int32_t spare = kRowsHeight % lineHeight;
    marginTop = uint8_t(spare / 2);
    marginBottom = uint8_t(spare - spare / 2);

    GwRect area(rect.left + borderWidth, rect.top + borderWidth + marginTop, rect.right - borderWidth,
                rect.bottom - borderWidth - marginBottom);
    area.MoveTo(0, 0);
    textArea = area;
    textWidth = textArea.Width();
    scrollArea = textArea;
    scrollArea.top = int16_t(lineHeight);

    bitmap = std::make_unique<GwBitmap>(textWidth, lineCount * lineHeight, displayDepth());
    GwPort::InitOffscreen(&port, bitmap.get());
    {
        const PortScope scope(&port);
        textArea.Erase(backColor);
        selectFont();
    }

    lines.resize(size_t(lineCount) + 1);
    const size_t count = lines.size();
    for (size_t i = 0; i < count; ++i) {
        lines[i].next = &lines[(i + 1) % count];
        lines[i].previous = &lines[(i + count - 1) % count];
    }
    firstLine = currentLine = lastDrawn = &lines[0];
}

GwTextEdit::~GwTextEdit() {
    // No port may stay current once it is gone.
    GwPort::Retire(&port);
}

void GwTextEdit::selectFont() {
    if (builtInFont || !font) {
        gwgxSetFont(nullptr);
        gwgxTextFace(kFaceProportional);
    } else {
        font->Select();
    }
}

void GwTextEdit::useOwnPort() {
    GwPort::SetCurrent(&port);
    selectFont();
    gwgxBackColor(PaletteColor(backColor));
}

int32_t GwTextEdit::lineWidth(const Line* line, int32_t count) const {
    return count > 0 ? gwgxTextWidth(line->text, 0, count) : 0;
}

// ---- Drawing ----------------------------------------------------------------

void GwTextEdit::BeginDraw() {
    savedPort = g_Graphics.currentPort;
    SelectPort();
    targetPort = g_Graphics.currentPort;
    screenArea = textArea;
    screenArea.MoveTo(rect.left + borderWidth, rect.top + marginTop + borderWidth);
}

void GwTextEdit::EndDraw() { GwPort::SetCurrent(savedPort); }

void GwTextEdit::Blit() {
    // A shell that is not on screen has no place to copy to.
    if (GetShell() && !IsShowing()) return;
    BeginDraw();
    GwPort::CopyRect(&port, targetPort, textArea, screenArea);
    EndDraw();
}

void GwTextEdit::Draw(GwRect) {
    BeginDraw();
    rect.Erase(backColor);
    rect.DrawBevel(1, darkColor, lightColor);  // sunken: dark on the top and left
    GwPort::CopyRect(&port, targetPort, textArea, screenArea);
    EndDraw();
}

void GwTextEdit::DrawLine(int32_t row, const Line* line) {
    if (!line) return;
    const PortScope scope;
    useOwnPort();
    gwgxPenColor(PaletteColor(kInkColour));
    gwgxMoveTo(textArea.left, textArea.top + row * lineHeight);
    gwgxDrawText(line->text, 0, kLineFull);
}

void GwTextEdit::Redraw() {
    const PortScope scope;
    useOwnPort();
    textArea.Erase(backColor);
    // The rows PutChar leaves: the current line at the bottom and the lines
    // before it upwards, as far as they were ever written.
    const Line* line = currentLine;
    for (int32_t row = lineCount - 1; row >= 0 && line->used; --row, line = line->previous) DrawLine(row, line);
    lastDrawn = currentLine;
}

void GwTextEdit::drawChar(int32_t x, uint8_t c) {
    gwgxPenColor(PaletteColor(kInkColour));
    gwgxBackColor(PaletteColor(backColor));
    gwgxMoveTo(x, bottomRowTop());
    gwgxDrawChar(c);
}

// ---- Characters -------------------------------------------------------------

void GwTextEdit::newLine() {
    currentLine = currentLine->next;
    currentLine->text[0] = '\0';
    // On screen from now on, even while it is empty.
    currentLine->used = 1;
    if (lineCount > 1) {
        const Rect scrolled = scrollArea.ToRect();
        gwgxScrollRect(&scrolled, 0, -lineHeight);
    } else {
        // One row has nothing to scroll into: it starts afresh.
        textArea.Erase(backColor);
    }
}

int32_t GwTextEdit::PutChar(uint8_t c) {
    BeginDraw();
    if (lastDrawn != currentLine) Redraw();
    useOwnPort();
    currentLine->used = 1;

    if (c == kCarriageReturn) {
        wordLength = 0;
        word[0] = '\0';
        column = 0;
        newLine();
        lastDrawn = currentLine;
        EndDraw();
        return 128;
    }
    if (!isPrintable(c)) {
        EndDraw();
        return 128;
    }
    if (c == ' ') {
        wordLength = 0;
        word[0] = '\0';
    }

    // Characters the font lacks measure -1, so the line is also full at its
    // buffer's last place.
    const int32_t charWidth = gwgxCharWidth(c);
    if (column >= kLineFull || lineWidth(currentLine, column) + charWidth > textWidth) {
        const bool moveWord = wordLength > 0 && gwgxTextWidth(word, 0, wordLength) + charWidth < textWidth;
        if (moveWord) {
            // The word's characters at the line's end become spaces, and the
            // bottom row is cleared from the first of them on.
            int32_t first = column;
            for (int32_t moved = 0; moved < wordLength && first - 1 > 0; ++moved) currentLine->text[--first] = ' ';
            const int32_t x = textArea.left + lineWidth(currentLine, first);
            GwRect(x, bottomRowTop(), textArea.right, textArea.bottom).Erase(backColor);
        }
        newLine();
        column = 0;
        if (moveWord) {
            std::memcpy(currentLine->text, word, size_t(wordLength));
            currentLine->text[wordLength] = '\0';
            column = wordLength;
            gwgxPenColor(PaletteColor(kInkColour));
            gwgxMoveTo(textArea.left, bottomRowTop());
            gwgxDrawText(word, 0, wordLength);
        }
        wordLength = 0;
        word[0] = '\0';
        lastDrawn = currentLine;
    }

    if (c != ' ' && wordLength < kWordLimit) {
        word[wordLength++] = char(c);
        word[wordLength] = '\0';
    }
    // A space never starts a line.
    if (!(c == ' ' && column == 0)) {
        drawChar(textArea.left + lineWidth(currentLine, column), c);
        currentLine->text[column++] = char(c);
        currentLine->text[column] = '\0';
    }
    EndDraw();
    return 128;
}
