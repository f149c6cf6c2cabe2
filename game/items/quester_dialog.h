#pragma once
// The conversation window with a non-player character: a portrait, a text on
// a parchment scrolled by holding one of two rollers, and up to eight reply
// lines. A click on a line sends its index; the closing line and the four
// corner buttons end the conversation. At most one is registered at a time
// (`questerDialog`); the bank is a conversation too.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/callbacks.h"
#include "toolkit/dialog.h"
#include "toolkit/gw_font.h"
#include "toolkit/offscreen.h"
#include "toolkit/widget.h"

class GwBulletinBoard;
class PixMap;
class QuesterShell;
class QuesterScroll;

// One reply line, two text lines high: red while the pointer is over it.
class HighlightFont : public GwWidget {
public:
    static constexpr uint16_t kWidth = 416;

    HighlightFont();
    ~HighlightFont() override;

    void MouseEnter() override;
    void MouseLeave() override;
    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;

    void setTarget(QuesterShell* dialog, int32_t lineIndex) {
        target = dialog;
        index = lineIndex;
    }
    // The dialog's backdrop; not owned.
    void setBackground(PixMap* picture) { parchment = picture; }
    // Null empties the line.
    void setText(const char* newText);

    GwFontText text;
    int32_t highlighted = 0;
    int32_t index = 0;
    int32_t hasText = 0;
    QuesterShell* target = nullptr;
    PixMap* parchment = nullptr;

private:
    void redraw();
};

// Both rollers: holding one scrolls a line every kStepMilliseconds.
class QuesterRoller : public TPixmapWithMaskWidget {
public:
    static constexpr uint32_t kStepMilliseconds = 125;

    QuesterRoller(QuesterScroll* scroll, uint16_t picture);
    // A roller that goes while held lets the pointer and the loop go.
    ~QuesterRoller() override;

    int32_t HandleEvent(GwEvent* event) override;
    // Its shell went off screen under the press.
    void PopdownNotify() override;
    // Shows another picture of "ADVS".
    void showPicture(uint16_t picture);

    void tick();
    bool held() const { return pressed != 0; }

    QuesterScroll* scroll;
    int32_t pressed = 0;
    std::unique_ptr<GwWorkObCallBack<QuesterRoller>> repeat;
    uint32_t lastStep = 0;
    uint16_t shownPicture = 0;

protected:
    virtual void step() = 0;

private:
    void letGo();
};

class QuesterTopRoller : public QuesterRoller {
public:
    static constexpr uint16_t kRolledUp = 2012;
    explicit QuesterTopRoller(QuesterScroll* scroll) : QuesterRoller(scroll, kRolledUp) {}

protected:
    void step() override;
};

class QuesterBottomRoller : public QuesterRoller {
public:
    static constexpr uint16_t kRolledUp = 2020;
    explicit QuesterBottomRoller(QuesterScroll* scroll) : QuesterRoller(scroll, kRolledUp) {}

protected:
    void step() override;
};

// The parchment text between the rollers.
class QuesterScroll : public GwComposite {
public:
    static constexpr uint16_t kWidth = 328;
    static constexpr uint16_t kHeight = 124;
    static constexpr int32_t kMaxLines = 50;

    explicit QuesterScroll(PixMap* parchment);
    ~QuesterScroll() override;

    void Draw(GwRect area) override;
    // The rollers lie outside the scroll's own box.
    GwWidget* HitTest(const GwPoint* point) override;
    // Keeps its own box: the text offsets are measured from it.
    void Layout() override {}

    void setText(const char* text);
    void lineUp();
    void lineDown();

    // The rollers' pictures for the lines shown now.
    uint16_t topRollerPicture() const;
    uint16_t bottomRollerPicture() const;

    PixMap* parchment = nullptr;  // not owned
    // Relative to the scroll's corner; reaches below the scroll's own box.
    GwRect textRect{14, 26, 327, 145};
    int32_t firstLine = 0;
    int32_t lineCount = 0;
    int32_t visibleLines = 1;
    int32_t rollerStep = 1;
    int32_t lineHeight = 0;
    // Wrapped lines; the one after the last counted holds an uncut rest.
    std::array<GwFontText, kMaxLines + 1> lines;
    QuesterTopRoller* topRoller = nullptr;
    QuesterBottomRoller* bottomRoller = nullptr;

private:
    void redraw();
};

class QuesterShell : public TDialog {
public:
    static constexpr int32_t kLines = 8;
    // Pictures of "ADVS" in the 24-bit archive, and the corner button's of "DOBS".
    static constexpr uint16_t kParchment = 2005;
    static constexpr uint16_t kCornerButton = 40005;
    // The three bytes of a reply; the closing reply carries 0xFF.
    static constexpr uint8_t kReplyStart = 0x01;
    static constexpr uint8_t kClosingReply = 0xFF;
    static constexpr uint8_t kReplyEnd = 0x0D;

    QuesterShell(uint32_t choiceCount, uint32_t portraitId, uint32_t extraValue, const char* text,
                 const char* closingText);
    // Unregisters itself only when it is the registered conversation.
    ~QuesterShell() override;

    void setContent(uint32_t choiceCount, uint32_t portraitId, uint32_t extraValue, const char* text,
                    const char* closingText);
    void addChoice(const char* text);
    // Adds the closing line, then redraws or pops up.
    void showConversation();

    virtual void respond(int32_t index);
    // The corner buttons: the closing reply, and the window goes.
    void leave();
    // Goes without a reply.
    void close();

    // What the line shows; empty for none.
    bool lineHasText(int32_t line) const { return lines[size_t(line)]->hasText != 0; }

    PixMap* background = nullptr;  // owned by the board, which draws it
    TPixmapWidget* portrait = nullptr;
    uint32_t lineCount = 0;
    uint32_t closingIndex = 1;
    uint32_t portraitId = 0;
    uint32_t extraValue = 0;
    std::string closingText;
    std::array<HighlightFont*, kLines> lines{};
    GwBulletinBoard* board = nullptr;
    QuesterScroll* scroll = nullptr;
    std::array<GwWidget*, 4> cornerButtons{};

protected:
    // Sends the reply's three bytes.
    static void sendReply(uint8_t value);
    // Off screen and unregistered now, freed after the outermost loop's pass.
    void dismiss();

private:
    bool dismissed = false;
};

// The registered conversation, null for none.
QuesterShell* questerDialog();
void setQuesterDialog(QuesterShell* dialog);
