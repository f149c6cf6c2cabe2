#pragma once
// The game's one-line entry field for short answers: at most 19 characters
// in the system font, over a picture or a plain background, with a caret
// that animates through six frames while the field holds its shell's focus.
#include <cstdint>
#include <memory>

#include "toolkit/callbacks.h"
#include "toolkit/widget.h"

class GwFont;
class PixMap;
class PixMapWithMask;

class PellTextField : public GwWidget {
public:
    static constexpr int32_t kMaxLength = 19;
    static constexpr int32_t kBufferSize = kMaxLength + 1;
    // The caret picture holds its frames one under another.
    static constexpr int32_t kCaretFrames = 6;
    static constexpr uint16_t kCaretPicture = 2000;
    // A frame step waits more than this.
    static constexpr uint32_t kBlinkMilliseconds = 111;
    // The widest view, and the line the text is centred on.
    static constexpr int32_t kViewWidth = 408;
    static constexpr int32_t kLineHeight = 29;
    static constexpr int32_t kMarginLeft = 3;
    static constexpr int32_t kMarginRight = 0;
    // The caret is drawn this far left of the cursor's x.
    static constexpr int32_t kCaretOffset = 6;

    // The caret picture is "FONT" 2000 of the 24-bit archive. The background
    // (not owned, may be null) lies under the field with its corner at the
    // parent's corner; without one the field is erased in its back colour.
    // The blink joins the event manager's work list.
    explicit PellTextField(PixMap* backgroundSource = nullptr);
    ~PellTextField() override;

    void FocusIn() override;
    void FocusOut() override;
    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    bool KeepsUnusedKeys() override { return true; }
    // Its caret.
    bool ShowsKeyboardFocus() override { return true; }
    // The 20-byte buffer, always terminated.
    int32_t DataSize() override { return kBufferSize; }
    void SetData(uint8_t* block) override;
    void GetData(uint8_t* block) override;

    // The blink's step, once more than 111 ms passed since the last one.
    void toggleCaret();

    const char* text() const { return buffer; }
    int32_t length() const;
    int32_t cursorIndex() const { return cursor; }
    int32_t firstVisibleIndex() const { return firstVisible; }
    int32_t visibleLength() const { return visibleCount; }
    int32_t blinkFrame() const { return frame; }
    // Where the caret's frame was last drawn; empty while it is not shown.
    const GwRect& caretRect() const { return caretArea; }

private:
    int32_t innerWidth() const;
    int32_t textWidth(int32_t from, int32_t to) const;
    // Scrolls until the text before the cursor fits the view.
    void followCursor();
    void insertChar(char c);
    void deleteAtCursor();
    int32_t indexAtX(int32_t x) const;
    // Background, text and caret, in the field's port, when its shell is shown.
    void redraw();
    void drawCaret();
    int32_t handleKey(GwEvent* event);

    int32_t frame = 0;
    GwFont* font;
    char buffer[kBufferSize] = {};
    int32_t cursor = 0;
    int32_t firstVisible = 0;
    int32_t visibleCount = 1;
    int32_t charWidth = 1;
    uint8_t caretShown = 0;
    // Set while the shell tells the field it gains or loses the focus.
    bool gainingFocus = false;
    bool losingFocus = false;
    GwRect caretArea;
    std::unique_ptr<PixMapWithMask> caret;
    std::unique_ptr<GwWorkObCallBack<PellTextField>> blink;
    uint32_t lastBlink = 0;
    PixMap* backgroundSource;
};
