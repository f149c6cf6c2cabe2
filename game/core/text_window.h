#pragma once
// The text window: the panel in which everything the player reads arrives.
// Its line store keeps a ring of the last 150 lines; a line is a chain of
// pieces, each in its own colour and font, word-wrapped at 200 pixels. The
// window draws the visible lines into a port of its own and copies that to
// the screen in one blit; two arrow strips above and below the text scroll
// it a line at a time, repeat while held, and show by their pictures how
// much text lies hidden.
//
// Game code prints with appendText (redraw now or later) or, a character
// at a time, with appendChar and a closing flushText. Text added without a
// redraw is counted in g_TextWindowState until the next redraw.
#include <cstdint>
#include <memory>

#include "toolkit/callbacks.h"
#include "toolkit/composite.h"
#include "toolkit/gw_rect.h"
#include "toolkit/gw_string.h"
#include "toolkit/widget.h"

class GwFont;
class GwResourceFile;
class PixMap;
struct GwBitmap;
struct GwPort;

// One run of text in one colour and one font.
struct TextPiece {
    TextPiece() = default;
    TextPiece(uint16_t colour, GwFont* font, const char* text, int32_t length);
    TextPiece(const TextPiece&) = delete;
    TextPiece& operator=(const TextPiece&) = delete;

    uint16_t colour = 0;  // palette index; 256 and above draw black
    GwFont* font = nullptr;
    TextPiece* previous = nullptr;  // null for the first piece of a line
    TextPiece* next = nullptr;      // null at the end of the line
    GwString text;                  // may end in a carriage return
};

// A line of the ring: its own first piece, whose next link starts the rest
// of the chain, and the links to the older and newer lines.
struct TextLine : TextPiece {
    TextLine* previousLine = nullptr;
    TextLine* nextLine = nullptr;
    int16_t wrapWidth = 200;
};

// The line store.
class TextScrollback {
public:
    static constexpr uint16_t kRingSize = 150;
    static constexpr uint16_t kLineWidth = 200;
    // A line also breaks at this many characters, so that characters the
    // font has no width for can't make a line grow without end.
    static constexpr int32_t kMaxLineCharacters = 255;

    // 150 empty lines in the default font and colour 0, all but the first unused.
    explicit TextScrollback(GwFont* defaultFont);
    ~TextScrollback();
    TextScrollback(const TextScrollback&) = delete;
    TextScrollback& operator=(const TextScrollback&) = delete;

    // Inserts the text at the cursor and wraps; the number of new lines
    // begun (0 when the text stayed on the current line). Any byte but 0 is
    // taken; a null or empty text adds nothing. A null font takes the
    // default font.
    int32_t addTextLine(const char* text, GwFont* font, uint16_t colour);

    // Draws the lines that end scrollBack lines above the newest one into
    // the current port: rows from y 17 downwards, at most areaHeight pixels,
    // sitting at the bottom of the area when they do not fill it.
    void drawFrom(int16_t scrollBack, int16_t areaHeight);

    // The tallest font among the line's pieces; a font height below 1 counts as 1.
    static int32_t lineHeight(const TextLine* line);
    // The pixel height of a font as the window counts it: at least 1.
    static int32_t fontHeight(const GwFont* font);

    TextLine* oldest = nullptr;
    TextLine* newest = nullptr;
    int32_t cursorPosition = 0;
    TextLine* currentLine = nullptr;
    TextPiece* cursorPiece = nullptr;
    uint16_t lineWidth = kLineWidth;
    uint16_t ringSize = kRingSize;
    uint16_t linesInUse = 1;
    GwFont* defaultFont = nullptr;
    uint16_t defaultColour = 0;

private:
    // Where text that was inserted landed: the piece and the index its text starts at.
    struct Landing {
        TextPiece* piece;
        int32_t start;
    };

    Landing insert(TextPiece* piece, TextPiece* at, int32_t position);
    TextPiece* wrap(TextLine* line);
    TextPiece* splitAt(TextPiece* piece, int32_t index);
    void release(TextLine* line);
    void takeOver(TextLine* line, TextPiece* overflow);
    void prepend(TextLine* line, TextPiece* overflow);
    void drawRows(TextLine* first, int32_t y, int32_t limit);

    std::unique_ptr<TextLine[]> lines;
};

class dispScroll;
class rollRepeat;

// An arrow strip: one click scrolls once, holding it repeats.
class roller : public GwWidget {
public:
    // Takes the callback.
    explicit roller(GwCallBack* callback);
    ~roller() override;

    void MouseEnter() override;
    void MouseLeave() override;
    // The picture at the strip's corner.
    void Draw(GwRect area) override;
    // Presses and releases of the first button; the accelerator and Tab.
    int32_t HandleEvent(GwEvent* event) override;
    // A shell popped down under a press ends the press.
    void PopdownNotify() override;

    // Picture `number` of the archive's "DOBS" section, replacing the previous one.
    void setPicture(GwResourceFile* archive, uint16_t number);

    std::unique_ptr<PixMap> picture;
    uint16_t pictureNumber = 0;  // 0: none yet
    rollRepeat* repeat = nullptr;
    uint8_t pressed = 0;

private:
    void startRepeat();
    void stopRepeat();
};

// The repeat of a held arrow strip: the first 333 ms after the press, then every 83 ms.
class rollRepeat : public GwWorkCallBack {
public:
    rollRepeat(roller* owner, uint32_t now) : owner(owner), lastCall(now) {}
    void Run() override;

    roller* owner;
    uint32_t lastCall;  // milliseconds of the toolkit clock
};

class scrollUpBack : public GwCallBack {
public:
    explicit scrollUpBack(dispScroll* window) : window(window) {}
    void Invoke(GwWidget*, void*) override;
    dispScroll* window;
};

class scrollDownBack : public GwCallBack {
public:
    explicit scrollDownBack(dispScroll* window) : window(window) {}
    void Invoke(GwWidget*, void*) override;
    dispScroll* window;
};

class dispScroll : public GwComposite {
public:
    static constexpr int32_t kTextTop = 17;
    static constexpr int32_t kTextLeft = 13;
    static constexpr uint16_t kBackColour = 192;  // palette entry behind the text

    // A null font takes the system font; a null archive the game's archive
    // (the toolkit's gameResources), from whose "DOBS" section the arrows
    // take their pictures.
    explicit dispScroll(GwFont* font, GwResourceFile* archive = nullptr);
    ~dispScroll() override;

    // Copies the window's own picture to its rect in the shell's port.
    void Draw(GwRect area) override;

    // New text takes the font; stored lines keep theirs.
    void setFont(GwFont* newFont);
    // Arrows, background and visible lines into the window's own port; does
    // not copy to the screen. Clears the pending counters.
    void redrawText();
    // One line back or forward.
    void scrollUp();
    void scrollDown();
    // Takes the picture drawn under the text, and redraws the text.
    void setBackgroundPicture(PixMap* picture);
    // Draw when the shell is on screen, a carried item's picture kept on top.
    void drawIfShowing();

    std::unique_ptr<PixMap> backgroundPicture;
    uint16_t arrowPhase = 0;
    int16_t scrollBack = 0;
    TextScrollback scrollback;
    GwResourceFile* pictureArchive = nullptr;
    int16_t visibleLines = 0;
    int16_t arrowStep = 0;
    int16_t stepBase = 150;
    roller* upArrow = nullptr;
    roller* downArrow = nullptr;
    // Null when the graphics library has no template port.
    std::unique_ptr<GwPort> port;
    std::unique_ptr<GwBitmap> bitmap;
    GwRect localRect;
    GwFont* font = nullptr;

private:
    void computeVisibleLines();
};

// Text added and not yet drawn, shared by every writer of the window.
struct TextWindowState {
    int32_t pendingLines = 0;
    uint8_t textRedrawPending = 0;
};
extern TextWindowState g_TextWindowState;
void resetTextWindowState();

// The text with the window's font; redraws and shows the window at once,
// or leaves that to the next flushText. A null window does nothing.
void appendText(dispScroll* window, const char* text, uint16_t colour, bool redrawNow);
// One character with the window's font, without a redraw; the lines begun.
int32_t appendChar(dispScroll* window, char character, uint16_t colour);
// Redraws what was added since the last redraw and shows the window.
void flushText(dispScroll* window);
// For what the player must not miss: a window scrolled back shows its newest
// lines again, then the text is printed and shown at once.
void appendNotice(dispScroll* window, const char* text, uint16_t colour);
