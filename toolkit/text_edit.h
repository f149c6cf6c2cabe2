#pragma once
// A fixed-size, read-only text view fed one character at a time, as from a
// terminal: it word-wraps into lines and scrolls up a line on a carriage
// return or a full line. The lines live in a port and bitmap of its own; the
// widget's area on screen is refreshed from them with one copy.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/graphics_types.h"
#include "toolkit/widget.h"

class GwFont;
struct GwBitmap;

class GwTextEdit : public GwWidget {
public:
    // A line holds at most this many characters and its NUL.
    static constexpr int32_t kLineBytes = 100;
    static constexpr int32_t kLineFull = kLineBytes - 1;
    // The word being typed holds at most this many characters.
    static constexpr int32_t kWordLimit = 98;

    struct Line {
        uint32_t used = 0;
        Line* next = nullptr;
        Line* previous = nullptr;
        char text[kLineBytes] = {};
    };

    // 271 x 66 pixels. The first three arguments are not read; a null font
    // takes the system font, and a font whose height is 0 or above 60 gives
    // way to the built-in one.
    GwTextEdit(int32_t, int32_t, int32_t, GwFont* font);
    ~GwTextEdit() override;
    GwTextEdit(const GwTextEdit&) = delete;
    GwTextEdit& operator=(const GwTextEdit&) = delete;

    // The frame, and the text area copied from the view's own bitmap.
    void Draw(GwRect area) override;
    // Adds a character to the view's own bitmap (any byte: only printable
    // characters and carriage returns count); 128.
    int32_t PutChar(uint8_t c);
    // Paints the text area of the own bitmap again from the lines.
    void Redraw();
    // A line's text at the row, in palette colour 0 over the back colour.
    void DrawLine(int32_t row, const Line* line);
    // Remember the caller's port and take the shell's as the target;
    // EndDraw makes the caller's port current again.
    void BeginDraw();
    void EndDraw();
    // Copies the text area onto the widget's place in its shell's port.
    void Blit();

    int32_t LineHeight() const { return lineHeight; }
    int32_t LineCount() const { return lineCount; }
    int32_t Column() const { return column; }
    const Line* CurrentLine() const { return currentLine; }
    const GwRect& TextArea() const { return textArea; }
    GrafPort* OwnPort() { return &port; }

private:
    // Makes the own port current with the view's font.
    void useOwnPort();
    void selectFont();
    int32_t lineWidth(const Line* line, int32_t count) const;
    int32_t bottomRowTop() const { return (lineCount - 1) * lineHeight; }
    // currentLine moves to the next line of the ring, emptied, and the text
    // area scrolls up a row.
    void newLine();
    void drawChar(int32_t x, uint8_t c);

    GrafPort port{};
    std::unique_ptr<GwBitmap> bitmap;
    GrafPort* targetPort = nullptr;
    GrafPort* savedPort = nullptr;
    int32_t lineHeight = 0;
    int32_t textWidth = 0;
    GwRect textArea;
    GwRect screenArea;
    GwRect scrollArea;
    char word[kLineBytes] = {};
    int32_t wordLength = 0;
    int32_t column = 0;
    int32_t lineCount = 0;
    GwFont* font = nullptr;
    // The font is too tall or flat for the view: the built-in font draws instead.
    bool builtInFont = false;
    std::vector<Line> lines;
    Line* firstLine = nullptr;
    Line* currentLine = nullptr;
    Line* lastDrawn = nullptr;
};
