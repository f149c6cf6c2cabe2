#pragma once
// A single-line text entry: a sunken box holding a text of bounded length,
// shown from a first visible character on and edited at a caret. It takes
// the focus from its shell and types only while it holds it, reports its
// accelerator through the callback and hands Tab on to the focus chain; its
// text is its dialog data block.
#include <cstdint>
#include <memory>

#include "toolkit/widget.h"

class GwFont;

class GwTextField : public GwWidget {
public:
    // An empty field one font line tall; a width of 0 makes room for
    // maxLength of the font's widest characters. The third argument is not read.
    GwTextField(int32_t maxLength, int32_t width, int32_t unused = 0);
    ~GwTextField() override;

    // Focus in puts the cursor after the last character that is not a space.
    void FocusIn() override;
    void FocusOut() override;
    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    bool KeepsUnusedKeys() override { return true; }
    // Its caret.
    bool ShowsKeyboardFocus() override { return true; }
    // The text buffer, maxLength + 1 bytes.
    int32_t DataSize() override;
    void SetData(uint8_t* block) override;
    void GetData(uint8_t* block) override;

    // Cut to maxLength; null empties. Shows the text from its start.
    void SetText(const char* newText);
    const char* Text() const { return text.get(); }
    int32_t Length() const;
    // Positions past the end of the text are ignored.
    void SetCursor(int32_t position);
    // Where the caret stands before text[index], in the port's coordinates.
    GwPoint CursorPoint(int32_t index) const;
    // The last character that fits whole in the view, firstVisible - 1 when none does.
    int32_t VisibleEnd() const;
    // The cursor position a click at x gives.
    int32_t IndexAtX(int32_t x) const;
    // Characters that can still be typed: the free places and the trailing spaces.
    int32_t RoomLeft() const;
    // -1 when the text is empty or all spaces.
    int32_t LastNonSpace() const;

    // In the current port.
    void DrawText();
    void InvertCursor();

    // The editing steps of the keys; each keeps the caret as it was.
    void InsertChar(char c);
    void DeleteChar();
    void CursorLeft();
    void CursorRight();
    // Home and End: the caret to the start and to the end of the text.
    void CursorHome();
    void CursorEnd();

    // The most characters the text holds.
    int32_t MaxLength() const { return maxLength; }
    // From 0 to the text's length: the caret stands before text[Cursor()].
    int32_t Cursor() const { return cursor; }
    // The first character the view shows.
    int32_t FirstVisible() const { return firstVisible; }

    GwFont* font = nullptr;

private:
    // The keys that write or move the caret; the field's only while it has
    // the keyboard (TakeKeyboard).
    static bool isTypingKey(uint8_t key);
    int32_t innerWidth() const;
    int32_t caretHeight() const;
    GwRect textRect() const;
    // Width of the characters [from, end) of the text, characters outside the font counting 0.
    int32_t widthOf(int32_t from, int32_t end) const;
    // The view moves to cursor - 4 when the cursor has left it; true when it moved.
    bool followCursor();
    // Both draw only while the field is on screen, in its shell's port.
    void showCaret(bool show);
    void redrawText();
    // Hides the caret, applies the step, redraws the text when asked and shows the caret again.
    template <class Step>
    void edit(Step step);

    // The buffer holds maxLength + 1 bytes, so the length is fixed for the field's life.
    int32_t maxLength = 0;
    int32_t cursor = 0;
    int32_t firstVisible = 0;
    std::unique_ptr<char[]> text;
    // Whether the caret's inversion is on screen now, so that showing and
    // hiding never invert twice.
    bool caretShown = false;
};
