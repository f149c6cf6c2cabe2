#pragma once
// A small modal prompt in the advisor's style that asks one question and
// takes a short typed answer: the question over a picture with a face, an
// entry field and two picture buttons. The caller builds it on its stack,
// opens it, then reads which button ended it and the field's text.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/callbacks.h"
#include "toolkit/dialog.h"
#include "toolkit/gw_font.h"
#include "toolkit/shell.h"
#include "toolkit/widget.h"

class PellTextField;
class PixMap;
class SoundButton;
class TWidgetWithOffscreen;
class TextAdvisor;

// The question: word-wrapped, see-through over the prompt's picture. A
// question taller than the box waits about half a second, then moves up one
// pixel every 50 ms until a whole line has gone, and so on until the rest fits.
class WrapTextAdvisor : public GwWidget {
public:
    static constexpr uint16_t kWidth = 266;
    static constexpr uint16_t kHeight = 108;
    static constexpr int32_t kDrawingMode = 2;
    static constexpr uint32_t kTickMilliseconds = 50;
    // Ticks before the first movement.
    static constexpr int32_t kWaitTicks = 10;

    explicit WrapTextAdvisor(TextAdvisor* owner);
    ~WrapTextAdvisor() override;

    void Draw(GwRect area) override;
    // Keys and clicks belong to the field and the buttons.
    int32_t HandleEvent(GwEvent*) override { return 1; }

    // Restart begins the wait again; the shell is redrawn when it is on screen.
    void setText(const std::string& newText, bool restart);
    // The work procedure.
    void tick();

    const std::string& shownText() const { return text; }
    bool fits() const { return overflowIndex == 0; }
    int32_t scrollOffset() const { return scrolled; }
    int32_t firstLineLength() const { return firstLine; }

private:
    int32_t fontHeight() const;
    void redrawShell();

    TextAdvisor* owner;
    std::string text;
    GwFontText shown;
    int32_t overflowIndex = 0;
    int32_t firstLine = 0;
    int32_t ticks = 0;
    uint32_t lastTick = 0;
    int32_t lineCountdown = 0;
    int32_t scrolled = 0;
    std::unique_ptr<GwWorkObCallBack<WrapTextAdvisor>> work;
};

// Draws the prompt's picture and face into the panel before the widgets.
class AdvisorShell : public GwPlainShell {
public:
    explicit AdvisorShell(TextAdvisor* owner) : owner(owner) {}
    void Draw(GwRect area) override;

    TextAdvisor* owner;
};

class TextAdvisor : public TDialog {
public:
    // Pictures of "ADVS" in the 24-bit archive.
    static constexpr uint16_t kBackground = 2004;
    static constexpr uint16_t kFace = 10005;
    static constexpr uint16_t kFirstButtonPicture = 1005;
    static constexpr uint16_t kSecondButtonPicture = 1009;
    static constexpr int16_t kFaceX = 65;
    static constexpr int16_t kFaceY = 69;
    static constexpr int16_t kFieldX = 61;
    static constexpr int16_t kFieldY = 211;
    static constexpr int16_t kButtonsY = 271;
    static constexpr int16_t kQuestionX = 200;
    static constexpr int16_t kQuestionY = 60;

    explicit TextAdvisor(const std::string& question);
    ~TextAdvisor() override;

    // -1 without showing anything while a grab is held; otherwise runs the
    // prompt until a button ends it and returns 0, with that button's
    // widget as the result.
    int32_t open();
    void onFirstButton();
    void onSecondButton();

    // The answer as typed (the field's data).
    std::string answer() const;

    std::unique_ptr<PixMap> background;
    std::unique_ptr<PixMap> face;
    TWidgetWithOffscreen* panel = nullptr;
    WrapTextAdvisor* question = nullptr;
    PellTextField* field = nullptr;
    SoundButton* firstButton = nullptr;
    SoundButton* secondButton = nullptr;
};
