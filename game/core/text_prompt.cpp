/*
 * Asks the player a question in a modal window with a text field and two picture buttons. The
 * constructor builds the whole widget tree, open shows it and runs the event loop, and the button
 * callbacks record the choice in result and set done; answer then reads the field. A question too
 * long for its box scrolls upwards by itself: a work procedure calls tick, which moves the text
 * one pixel at a time and drops each line that has left the top.
 */
#include "game/core/text_prompt.h"

#include <algorithm>
#include <cstring>

#include "game/core/pell_text_field.h"
#include "game/core/sound_button.h"
#include "graphics/ports.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/offscreen.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace {

// The question's ink: palette entry 0.
constexpr int32_t kQuestionColour = 0;
// The 24-bit pictures leave this colour out.
constexpr uint32_t kDeepKey = 0x010101;

// The prompt's picture and face into the panel's own bitmap.
void paintPanel(TextAdvisor& prompt) {
    if (!prompt.panel || !prompt.panel->port) return;
    const PortScope scope(prompt.panel->port.get());
    if (prompt.background) prompt.background->Draw(0, 0);
    if (prompt.face) prompt.face->DrawTransparent(TextAdvisor::kFaceX, TextAdvisor::kFaceY, kDeepKey);
}

}  // namespace

// --- The question ----------------------------------------------------------

WrapTextAdvisor::WrapTextAdvisor(TextAdvisor* owner)
    : GwWidget(kWidth, kHeight), owner(owner), shown(nullptr, systemFont()) {
    takesFocus = 0;
    work = std::make_unique<GwWorkObCallBack<WrapTextAdvisor>>(&WrapTextAdvisor::tick, this, false);
    if (GwEventMgr* manager = theEventMgr()) manager->AddWorkProc(work.get());
}

// The event manager was handed a plain pointer to work, so it must let go before the member is
// destroyed.
WrapTextAdvisor::~WrapTextAdvisor() {
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(work.get());
}

int32_t WrapTextAdvisor::fontHeight() const { return std::max(0, shown.Height()); }

void WrapTextAdvisor::setText(const std::string& newText, bool restart) {
    // The text ends at the first zero, as it does for Set, which gets a C string; the line length
    // taken from shown can then be used to cut text.
    text = newText.substr(0, newText.find('\0'));
    shown.Set(text.c_str(), systemFont());
    overflowIndex = shown.OverflowIndex(rect);
    // Dropping a line always takes at least one character.
    firstLine = std::max(1, shown.FitLine(rect));
    lineCountdown = fontHeight();
    scrolled = 0;
    if (restart) ticks = 0;
    if (overflowIndex != 0) {
        lastTick = toolkitMilliseconds();
        // With restart an overflowing text begins at 1 and a fitting one stays at 0, which is how
        // Draw tells them apart. Without restart the count carries on, so later lines scroll with
        // no new wait.
        ++ticks;
    } else {
        lastTick = 0;
    }
    redrawShell();
}

void WrapTextAdvisor::tick() {
    if (fits() || !owner || !owner->shell || !owner->shell->IsShown()) return;
    const uint32_t now = toolkitMilliseconds();
    if (now - lastTick <= kTickMilliseconds) {
        // An elapsed time equal to the interval still counts as too early, so the wake-up is asked
        // for one millisecond after it.
        if (GwEventMgr* manager = theEventMgr()) manager->WakeBy(lastTick + kTickMilliseconds + 1);
        return;
    }
    lastTick = now;
    if (GwEventMgr* manager = theEventMgr()) manager->WakeBy(now + kTickMilliseconds + 1);
    if (++ticks < kWaitTicks) return;
    // With a font height of 12, twelve ticks take scrolled from 1 to 12 and the countdown to 0.
    // The next tick drops the first line and sets scrolled back to 0, which puts the second line
    // where it already stood.
    if (lineCountdown <= 0) {
        // firstLine is at least 1 and may exceed what is left; the limit keeps substr from
        // throwing.
        const size_t cut = std::min(text.size(), size_t(firstLine));
        setText(text.substr(cut), false);
        return;
    }
    --lineCountdown;
    ++scrolled;
    redrawShell();
}

// The first setText comes from the TextAdvisor constructor before the shell is built, so shell
// must be null until then for this to return early.
void WrapTextAdvisor::redrawShell() {
    GwShell* own = owner ? owner->shell : nullptr;
    if (!own || !own->IsShown()) return;
    const PortScope scope(own);
    own->Draw(nullRect);
}

void WrapTextAdvisor::Draw(GwRect) {
    if (rect.IsEmpty() || shown.IsEmpty()) return;
    // Once it has moved the text keeps to the top, one more line below the
    // box so that a line moving in shows its top part.
    if (ticks == 0) {
        shown.DrawWrapped(kDrawingMode, kQuestionColour, rect, nullRect);
        return;
    }
    // The box keeps its height while it moves: with a font height of 12 and scrolled at 5, the top
    // is 5 above rect and the bottom 7 below it.
    const GwRect box(rect.left, rect.top - scrolled, rect.right, rect.bottom + fontHeight() - scrolled);
    shown.DrawWrapped(kDrawingMode, kQuestionColour, box, rect);
}

// --- The shell -------------------------------------------------------------

void AdvisorShell::Draw(GwRect area) {
    // The pictures are painted again ahead of the widgets, so a scrolled question is not drawn
    // over its previous position.
    if (owner) paintPanel(*owner);
    GwPlainShell::Draw(area);
}

// --- The prompt ------------------------------------------------------------

TextAdvisor::TextAdvisor(const std::string& questionText) {
    GwResourceFile* archive = g_Toolkit.resources24;
    const int32_t pictures = archive && archive->IsOpen() ? archive->FindSection("ADVS") : -1;
    background = std::make_unique<PixMap>(archive, pictures, kBackground);
    // A negative width would become a huge one in 16 bits, -1 turning into 65535, so it counts as
    // 0.
    const auto width = uint16_t(std::max(0, background->Width()));
    const auto height = uint16_t(std::max(0, background->Height()));
    panel = new TWidgetWithOffscreen(width, height);

    field = new PellTextField(background.get());
    field->MoveTo(kFieldX, kFieldY);

    auto* row = new GwRowColumn();
    row->SetOrientation(1);
    row->SetPacking(1);
    row->SetSpacing(10);
    firstButton = new SoundButton(archive, pictures, kFirstButtonPicture,
                                  new GwObCallBack<TextAdvisor>(&TextAdvisor::onFirstButton, this));
    firstButton->SetAccelerator(GwKey::Enter, 0);
    secondButton = new SoundButton(archive, pictures, kSecondButtonPicture,
                                   new GwObCallBack<TextAdvisor>(&TextAdvisor::onSecondButton, this));
    row->Add(firstButton);
    row->Add(secondButton);
    auto* centre = new GwCenter(width, 0);
    centre->Add(row);
    centre->MoveTo(0, kButtonsY);

    question = new WrapTextAdvisor(this);
    question->MoveTo(kQuestionX, kQuestionY);
    question->setText(questionText, true);

    panel->Add(question);
    panel->Add(field);
    panel->Add(centre);
    face = std::make_unique<PixMap>(archive, pictures, kFace);
    shell = new AdvisorShell(this);
    // From here the panel and what was added to it hang from the shell, the one widget the
    // destructor deletes.
    shell->AddChild(panel);
    paintPanel(*this);
}

TextAdvisor::~TextAdvisor() {
    // The widgets go before the pictures the field and the shell draw from.
    delete shell;
    shell = nullptr;
}

int32_t TextAdvisor::open() {
    // Cleared before the early returns, so a prompt that could not open does not show the choice
    // of an earlier one. The return value tells only whether it opened; the choice is in result.
    result = 0;
    done = 0;
    // No prompt in the middle of a drag or a pressed button.
    if (GwEventMgr* manager = theEventMgr(); !manager || manager->TopGrab()) return -1;
    if (!shell) return -1;
    shell->stackingLevel = kLevelModal;
    shell->Popup(-1, -1);
    shell->SetFocus(field);
    runEventLoop(this);
    shell->Popdown();
    return 0;
}

void TextAdvisor::onFirstButton() {
    // GwWidget is a virtual base of the button and may lie at another address, so whoever compares
    // result must convert the button to GwWidget first.
    result = reinterpret_cast<intptr_t>(static_cast<GwWidget*>(firstButton));
    done = 1;
}

void TextAdvisor::onSecondButton() {
    result = reinterpret_cast<intptr_t>(static_cast<GwWidget*>(secondButton));
    done = 1;
}

// Works after open has returned, as the field lives as long as the prompt. The length is bounded
// in case the field fills the buffer without a final zero; with no field the answer is empty.
std::string TextAdvisor::answer() const {
    char typed[PellTextField::kBufferSize] = {};
    if (field) field->GetData(reinterpret_cast<uint8_t*>(typed));
    return std::string(typed, strnlen(typed, sizeof typed));
}
