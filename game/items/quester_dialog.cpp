/*
 * Runs a conversation window from its first text to its last reply. The constructor builds the
 * widget tree once, then setContent clears the lines, addChoice fills them in order and
 * showConversation adds the closing line and shows the result. A click travels from a reply line
 * through respond to sendReply, while a held roller is ticked by the event manager and moves the
 * scroll's first line, and the next draw picks the roller pictures from that position. The endings
 * meet in dismiss, which unregisters the window, takes it off screen and puts off its deletion.
 */
#include "game/items/quester_dialog.h"

#include <algorithm>

#include "game/core/game_state.h"
#include "game/core/link_gate.h"
#include "game/core/server_sends.h"
#include "game/core/sound_button.h"
#include "game/items/dialog_lifetime.h"
#include "game/items/drag_item.h"
#include "graphics/clipping.h"
#include "graphics/ports.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/gw_port.h"
#include "toolkit/helpers.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace {

// Not owning: a dialog clears it only while it still points to that dialog, so one that ends late
// leaves its successor registered.
QuesterShell* g_Quester = nullptr;

// Gives -1 when the archive is missing or closed, so callers need no check of their own before
// asking for a section.
int32_t sectionOf(GwResourceFile* archive, const char* tag) {
    return archive && archive->IsOpen() ? archive->FindSection(tag) : -1;
}

// At least 1 even without a font, so line heights and the offsets built from them never collapse
// to zero.
int32_t systemFontHeight() {
    GwFont* font = systemFont();
    return font ? std::max(1, font->Height()) : 1;
}

// The part of the backdrop under `area` (the board lies at the shell's corner).
void drawBackdrop(PixMap* backdrop, const GwRect& area) {
    if (!backdrop || !g_Graphics.currentPort) return;
    const ClipScope clip(area);
    backdrop->Draw(0, 0);
}

}  // namespace

QuesterShell* questerDialog() { return g_Quester; }
void setQuesterDialog(QuesterShell* dialog) { g_Quester = dialog; }

// --- Reply lines ---------------------------------------------------------------

HighlightFont::HighlightFont() : GwWidget(kWidth, uint16_t(systemFontHeight())), text(nullptr, systemFont()) {
    rect = GwRect(0, 0, kWidth - 1, systemFontHeight() - 1);
}

HighlightFont::~HighlightFont() = default;

// hasText follows the pointer, not the length: null makes the line dead to clicks, while a string
// of whatever length makes it a live reply.
void HighlightFont::setText(const char* newText) {
    text.Set(newText ? newText : "", nullptr);
    hasText = newText ? 1 : 0;
}

void HighlightFont::Draw(GwRect) {
    // The backdrop goes down first to wipe the former text, which a change of colour or content
    // would otherwise be drawn over.
    drawBackdrop(parchment, rect);
    if (!hasText) return;
    const int32_t pen = NearestColor(highlighted ? 0xFF0000 : 0x000000);
    text.DrawWrapped(1, pen, rect, rect);
}

void HighlightFont::redraw() {
    if (!IsShowing()) return;
    DrawShown(*this, rect);
}

void HighlightFont::MouseEnter() {
    highlighted = 1;
    redraw();
}

void HighlightFont::MouseLeave() {
    highlighted = 0;
    redraw();
}

int32_t HighlightFont::HandleEvent(GwEvent* event) {
    if (event->type & kEventPressed) {
        if (!event->Button1Pressed() || !hasText || !target) return 1;
        // The dialog may be gone once this returns.
        target->respond(index);
        return 0;
    }
    if (event->IsKey()) return HandleAcceleratorAndTab(event);
    return 1;
}

// --- Rollers -------------------------------------------------------------------

QuesterRoller::QuesterRoller(QuesterScroll* owner, uint16_t picture)
    : TPixmapWithMaskWidget(g_Toolkit.resources24, sectionOf(g_Toolkit.resources24, "ADVS"), picture),
      scroll(owner),
      repeat(std::make_unique<GwWorkObCallBack<QuesterRoller>>(&QuesterRoller::tick, this)),
      shownPicture(picture) {}

QuesterRoller::~QuesterRoller() { letGo(); }

// The event manager keeps plain pointers to the roller and its callback, so both must be withdrawn
// before the roller dies. The destructor can still do this because `repeat` is destroyed only
// after its body has run.
void QuesterRoller::letGo() {
    pressed = 0;
    if (GwEventMgr* manager = theEventMgr()) {
        manager->RemoveGrabsOf(this);
        manager->RemoveWorkProc(repeat.get());
    }
}

void QuesterRoller::PopdownNotify() { letGo(); }

void QuesterRoller::showPicture(uint16_t picture) {
    // The parameter hides the widget's own picture, hence `this->`. An unchanged number returns
    // early, so a redraw doesn't reload from the archive each time.
    if (picture == shownPicture || !this->picture) return;
    GwResourceFile* archive = g_Toolkit.resources24;
    this->picture->Reload(archive, sectionOf(archive, "ADVS"), picture, INT32_MAX);
    shownPicture = picture;
}

int32_t QuesterRoller::HandleEvent(GwEvent* event) {
    GwEventMgr* manager = theEventMgr();
    if ((event->type & kEventPressed) && event->Button1Pressed()) {
        pressed = 1;
        // The wait starts at the press, so a click shorter than 125 ms scrolls nothing.
        lastStep = toolkitMilliseconds();
        if (manager) {
            manager->AddGrab(this);
            // A second press without a release between must not queue the callback twice.
            if (!manager->HasWorkProc(repeat.get())) manager->AddWorkProc(repeat.get());
        }
        return 0;
    }
    if ((event->type & kEventReleased) && event->Button1Released() && pressed) {
        letGo();
        return 0;
    }
    return 1;
}

void QuesterRoller::tick() {
    if (!pressed) return;
    const uint32_t now = toolkitMilliseconds();
    // The unsigned difference stays right when the millisecond counter wraps. Pressed at 1000 and
    // ticked at 1060, only 60 ms have passed, so the loop is asked to wake by 1125 and no line
    // moves yet.
    if (now - lastStep < kStepMilliseconds) {
        if (GwEventMgr* manager = theEventMgr()) manager->WakeBy(lastStep + kStepMilliseconds);
        return;
    }
    lastStep = now;
    step();
}

void QuesterTopRoller::step() {
    if (scroll) scroll->lineUp();
}

void QuesterBottomRoller::step() {
    if (scroll) scroll->lineDown();
}

// --- The parchment text ----------------------------------------------------------

QuesterScroll::QuesterScroll(PixMap* backdrop) : GwComposite(kWidth, kHeight), parchment(backdrop) {
    topRoller = new QuesterTopRoller(this);
    topRoller->MoveTo(-4, -28);
    bottomRoller = new QuesterBottomRoller(this);
    bottomRoller->MoveTo(-4, kHeight);
    AddChild(topRoller);
    AddChild(bottomRoller);
}

QuesterScroll::~QuesterScroll() = default;

// Cuts the text into lines by taking what fits the width off the front of `rest` until nothing
// fits or 50 lines are stored. Null gives no lines.
void QuesterScroll::setText(const char* text) {
    firstLine = 0;
    lineCount = 0;
    visibleLines = 1;
    lineHeight = systemFontHeight();
    for (GwFontText& line : lines) line.Set("", systemFont());
    const GwRect width(0, 0, textRect.right - textRect.left, 0);
    std::string rest = text ? text : "";
    for (;;) {
        const GwFontText measured(rest.c_str(), systemFont());
        // The clamp keeps the cut inside the string; zero ends the loop, which could otherwise
        // repeat without shortening the rest.
        const int32_t n = std::clamp(measured.FitLine(width), 0, int32_t(rest.size()));
        if (n == 0) break;
        lines[size_t(lineCount)].Set(rest.substr(0, size_t(n)).c_str(), systemFont());
        ++lineCount;
        rest.erase(0, size_t(n));
        if (lineCount >= kMaxLines) break;
        // Counts rows by the same limit Draw uses: a row shows if its top is at or above the
        // bottom edge. With a height of 16, 26 + 7 * 16 = 138 fits within 145 and 154 does not, so
        // at most 8 rows are visible.
        if (textRect.top + lineCount * lineHeight <= textRect.bottom) ++visibleLines;
    }
    lines[size_t(lineCount)].Set(rest.c_str(), systemFont());
    // Spreads the text over four roller pictures; the added 1 also keeps the divisor above zero
    // for short texts.
    rollerStep = lineCount / 4 + 1;
}

uint16_t QuesterScroll::topRollerPicture() const {
    if (firstLine == 0) return QuesterTopRoller::kRolledUp;
    const int32_t picture = (1006 - (firstLine + visibleLines) / rollerStep) * 2;
    return uint16_t(std::clamp(picture, 2006, 2012));
}

uint16_t QuesterScroll::bottomRollerPicture() const {
    if (firstLine + visibleLines >= lineCount) return QuesterBottomRoller::kRolledUp;
    // Works from the lines still hidden below: in the same 20-line text, 12 hidden at the start
    // give picture 2014, and 1 hidden gives 2018.
    const int32_t picture = (1009 - (lineCount - firstLine - visibleLines) / rollerStep) * 2;
    return uint16_t(std::clamp(picture, 2014, 2020));
}

void QuesterScroll::Draw(GwRect) {
    const PortScope scope(this);
    // The area is widened by 4 to the left and 28 above and below because the rollers stand
    // outside the scroll's box.
    drawBackdrop(parchment, GwRect(rect.left - 4, rect.top - 28, rect.right, rect.bottom + 28));
    topRoller->showPicture(topRollerPicture());
    bottomRoller->showPicture(bottomRollerPicture());
    topRoller->Draw(topRoller->rect);
    bottomRoller->Draw(bottomRoller->rect);
    const int32_t black = NearestColor(0x000000);
    // Text is drawn after the rollers, since rows may start as low as 145 while the bottom roller
    // begins at 124.
    for (int32_t i = firstLine, j = 0; i < lineCount; ++i, ++j) {
        const int32_t offset = textRect.top + j * lineHeight;
        if (offset > textRect.bottom) break;
        lines[size_t(i)].Draw(rect.left + textRect.left, rect.top + offset, black, -1, 0);
    }
}

GwWidget* QuesterScroll::HitTest(const GwPoint* point) {
    if (!point || !sensitive) return nullptr;
    // Rollers are asked first; a test of the scroll's own box alone would miss them.
    for (GwWidget* roller : {static_cast<GwWidget*>(topRoller), static_cast<GwWidget*>(bottomRoller)})
        if (GwWidget* hit = roller->HitTest(point)) return hit;
    return rect.Contains(*point) ? this : nullptr;
}

void QuesterScroll::redraw() {
    if (IsShowing()) DrawShown(*this, rect);
}

void QuesterScroll::lineUp() {
    if (firstLine <= 0) return;
    --firstLine;
    redraw();
}

void QuesterScroll::lineDown() {
    if (firstLine + visibleLines >= lineCount) return;
    ++firstLine;
    redraw();
}

// --- The dialog ----------------------------------------------------------------

QuesterShell::QuesterShell(uint32_t choiceCount, uint32_t portrait_, uint32_t extra, const char* text,
                           const char* closing) {
    GwResourceFile* archive = g_Toolkit.resources24;
    const int32_t pictures = sectionOf(archive, "ADVS");
    background = new PixMap(archive, pictures, kParchment);
    portrait = new TPixmapWidget(archive, pictures, uint16_t(portrait_));
    portrait->MoveTo(72, 62);

    scroll = new QuesterScroll(background);
    scroll->MoveTo(177, 77);

    // Clamped before the conversion, as a negative size would turn into a huge unsigned one.
    const auto width = uint16_t(std::max(0, background->Width()));
    const auto height = uint16_t(std::max(0, background->Height()));
    board = new GwBulletinBoard(width, height, 0);
    board->SetBackground(background);
    board->AddChild(scroll);

    const int32_t h = systemFontHeight();
    for (int32_t i = 0; i < kLines; ++i) {
        auto* line = new HighlightFont();
        line->setTarget(this, i);
        line->setBackground(background);
        line->MoveTo(81, int16_t(276 + i * 2 * h));
        line->SetSize(HighlightFont::kWidth, uint16_t(2 * h));
        lines[size_t(i)] = line;
        board->AddChild(line);
    }

    const int32_t buttons = sectionOf(archive, "DOBS");
    constexpr std::array<std::array<int16_t, 2>, 4> kCorners{{{6, 7}, {6, 556}, {555, 7}, {556, 556}}};
    for (size_t i = 0; i < kCorners.size(); ++i) {
        auto* button = new SoundButton(archive, buttons, kCornerButton,
                                       new GwObCallBack<QuesterShell>(&QuesterShell::leave, this));
        button->MoveTo(kCorners[i][0], kCorners[i][1]);
        cornerButtons[i] = button;
        board->AddChild(button);
    }
    board->AddChild(portrait);

    shell = new GwPlainShell();
    // Must follow the creation of the scroll and the reply lines, which it writes to.
    setContent(choiceCount, portrait_, extra, text, closing);
    shell->AddChild(board);
}

QuesterShell::~QuesterShell() {
    if (g_Quester == this) g_Quester = nullptr;
    // The shell and its tree go in TDialog's destructor; the board frees the parchment.
}

// Also reuses an open window. The caller must then add exactly `choiceCount` choices, since the
// closing line is recognised by its position after them.
void QuesterShell::setContent(uint32_t choiceCount, uint32_t portrait_, uint32_t extra, const char* text,
                              const char* closing) {
    lineCount = 0;
    // Wide enough that 255 choices plus the closing line don't wrap.
    closingIndex = choiceCount + 1;
    portraitId = portrait_;
    extraValue = extra;
    closingText = closing ? closing : "";
    scroll->setText(text);
    for (HighlightFont* line : lines) line->setText(nullptr);
}

// A ninth line is dropped, as there are only eight widgets.
void QuesterShell::addChoice(const char* text) {
    if (lineCount >= uint32_t(kLines)) return;
    lines[lineCount]->setText(text);
    ++lineCount;
}

void QuesterShell::showConversation() {
    addChoice(closingText.c_str());
    if (!shell) return;
    if (shell->IsShown()) {
        DrawShown(*shell, nullRect);
        return;
    }
    shell->Popup(-1, -1);
}

void QuesterShell::sendReply(uint8_t value) {
    // Choice 2 goes out as 01 02 0D. Line indexes run from 0 to 7, so they can't be mistaken for
    // the closing 0xFF.
    const uint8_t reply[] = {kReplyStart, value, kReplyEnd};
    sendBytes(reply);
}

void QuesterShell::respond(int32_t index) {
    if (dismissed) return;
    if (uint32_t(index) == closingIndex - 1) {
        sendReply(kClosingReply);
        dismiss();
        return;
    }
    // An ordinary choice leaves the window open, so a click dropped here can be repeated.
    if (!linkTakesSends(runningGame())) return;
    sendReply(uint8_t(index));
}

void QuesterShell::leave() {
    if (dismissed) return;
    sendReply(kClosingReply);
    dismiss();
}

void QuesterShell::close() { dismiss(); }

void QuesterShell::dismiss() {
    if (dismissed) return;
    dismissed = true;
    if (g_Quester == this) g_Quester = nullptr;
    Popdown();
    // The call usually comes from a line or button inside this dialog's own tree, whose handler is
    // still running; deleting now would free it underneath itself.
    deleteAfterOutermostPass([this] { delete this; });
}
