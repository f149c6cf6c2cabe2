/*
 * Shows queued text messages one at a time on numbered popup boards. showMessage cuts a text into
 * pages and queues them; showNext puts the head of the queue on its board, keeping the open shell
 * when the board is the same and unchanged. Clicks, keys, timeouts and closing buttons all end in
 * dropHead, which removes the head and calls showNext again, and an empty queue closes the board.
 * The advisor is also work of the event loop, where Run checks the deadline and moves the
 * pictures. Hooks and callbacks may change the queue, so it is tested again after them.
 */
#include "game/app/advisor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "frontend/kernel_globals.h"
#include "frontend/window_proc.h"
#include "game/app/advisor_board.h"
#include "game/app/wrap_text.h"
#include "game/playarea/command_line.h"
#include "graphics/ports.h"
#include "graphics/text.h"
#include "platform/platform.h"
#include "toolkit/button.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/thin_title.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

// Pictures loaded for the boards; past this many the cache starts again.
constexpr size_t kCachedPictures = 64;

// `out` ends up terminated whatever the tag's length, as only 4 of its 5 bytes can be written
// after the clearing. A null tag gives an empty one.
void copyTag(char (&out)[5], const char* tag) {
    std::memset(out, 0, sizeof out);
    if (tag) std::strncpy(out, tag, 4);
}

// `frames` 0 means a still picture; otherwise the frames are the consecutive numbers starting at
// `number`.
AdvisorPicture picture(const char* tag, uint16_t number, uint16_t frames = 0) {
    AdvisorPicture p;
    copyTag(p.tag, tag);
    p.number = number;
    p.frames = frames;
    return p;
}

// Wrap-safe: the clock is a 32-bit millisecond count.
bool reached(uint32_t now, uint32_t when) { return int32_t(now - when) >= 0; }

// True for empty text as well. Only spaces and carriage returns count as blanks, so a line feed
// alone would still get a page.
bool onlyBlanks(std::string_view text) { return text.find_first_not_of(" \r") == std::string_view::npos; }

// The pages of a text in a box of the board's text size: each the longest
// beginning of what is left that fits, never empty, so every page moves on.
// A box with no area holds the whole text on one page.
std::vector<std::string> cutPages(std::string_view text, const AdvisorBoardSpec& board) {
    // Measuring selects the text's font into the current port: it is put back.
    GrafPort* port = g_Graphics.currentPort;
    FontHeader* const savedFont = port ? port->font : nullptr;
    std::vector<std::string> pages;
    const bool noArea = board.textWidth <= 1 || board.textHeight <= 1;
    GwRect box;
    box.SetOriginSize(0, 0, board.textWidth - 1, board.textHeight - 1);
    do {
        size_t cut = text.size();
        if (!noArea) {
            const std::string rest(text);
            const GwFontText measured(rest.c_str(), board.textFont);
            const int32_t overflow = measured.OverflowIndex(box);
            // An index of 0 or below, or one at the end, keeps the whole rest on this page;
            // cutting at 0 would loop for ever. With 500 characters and an overflow at 200, this
            // page takes characters 0 to 199 and 300 remain.
            if (overflow > 0 && size_t(overflow) < text.size()) cut = size_t(overflow);
        }
        pages.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        // Blanks left after a full page are no page of their own.
    } while (!text.empty() && !onlyBlanks(text));
    // The font goes back only while the port it was saved from is still the current one.
    if (port && g_Graphics.currentPort == port) gwgxSetFont(savedFont);
    return pages;
}

// An answer button's callback: it hands the press to the advisor.
class AdvisorCallBack : public GwCallBack {
public:
    explicit AdvisorCallBack(Advisor* advisor) : advisor(advisor) {}
    void Invoke(GwWidget* widget, void* data) override { advisor->buttonPressed(widget, data); }
    Advisor* advisor;
};

}  // namespace

// Each of the six picture lists starts with one entry, which is what lets the setters use front()
// without a test. Only the first four buttons get a place of their own here, 70 pixels apart.
AdvisorBoardSpec::AdvisorBoardSpec(uint16_t id) : id(id) {
    for (auto* list : {&openingBack, &mainBack, &closingBack}) list->push_back(picture("BACK", 1));
    for (auto* list : {&openingFace, &mainFace, &closingFace}) list->push_back(picture("FACE", 1));
    const int16_t defaultX[4] = {12, 82, 152, 222};
    for (size_t k = 0; k < 4; ++k) buttons[k].x = defaultX[k];
}

Advisor::Advisor(GwResourceFile* pictures, GwResourceFile* pictures24)
    : pictures(pictures ? pictures : g_Toolkit.gameResources),
      pictures24(pictures24 ? pictures24 : g_Toolkit.resources24) {
    for (uint16_t id = 1; id <= 4; ++id) addBoard(id);
    noKeyDismiss(2);
    noTimeout(2);
    // Enabling a button also clears the key, click and timeout flags, so boards 3 and 4 wait for
    // their buttons.
    enableButton(3, 1);
    enableButton(3, 4);
    enableButton(4, 1);
    current = findBoard(1);
    if (GwEventMgr* manager = theEventMgr()) manager->AddWorkProc(this);
}

// The work procedure goes first, so that the loop can't call Run on a dying object. The queue is
// emptied before the board closes, and the shell is deleted at once instead of at the end of the
// pass. The board's close hook still runs.
Advisor::~Advisor() {
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(this);
    queue.clear();
    closeBoard(true);
}

// A second call for the same id keeps the existing board and its settings. Boards are held by
// pointer, so `current` stays valid while the list grows.
void Advisor::addBoard(uint16_t id) {
    if (findBoard(id)) return;
    boards.push_back(std::make_unique<AdvisorBoardSpec>(id));
}

AdvisorBoardSpec* Advisor::findBoard(uint16_t id) {
    for (auto& board : boards)
        if (board->id == id) return board.get();
    return nullptr;
}

// Queues the text and shows it at once only if nothing was waiting and `showAtOnce` is set;
// otherwise it waits its turn. An empty text still makes one page, so a board without text can be
// shown too.
int32_t Advisor::showMessage(uint16_t boardId, std::string_view message, const AdvisorAnswers* answers) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    // Measuring works on a C string, so anything after a zero byte would be queued without having
    // been measured.
    message = message.substr(0, message.find('\0'));
    const bool wasEmpty = queue.empty();
    try {
        // Each page is a message of its own: shown, turned and timed alone.
        for (std::string& page : cutPages(message, *board)) {
            AdvisorMessage node;
            node.text = std::move(page);
            node.board = boardId;
            // Every page carries the answers, because a button may be pressed on whichever page is
            // showing.
            if (answers) node.answers = *answers;
            queue.push_back(std::move(node));
        }
    } catch (const std::bad_alloc&) {
        // The pages queued so far stay.
        return kNoMemory;
    }
    if (wasEmpty && showAtOnce) showNext();
    return kDone;
}

// Replaces the first main face with a still picture; numbers above 65535 are clamped. A picture
// record set earlier is dropped, or it would come back whenever the number is 0.
int32_t Advisor::setPicture(uint16_t boardId, int32_t number, const char* tag) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    AdvisorPicture& face = board->mainFace.front();
    // Below 1 a tag names nothing: the face goes.
    face = number >= 1 ? picture(tag, uint16_t(std::min(number, 65535))) : picture(face.tag, 0);
    board->mainFaceAt = 0;
    board->customPicture.reset();
    board->changed = true;
    return kDone;
}

// Uses a caller's record as the face. It works only with a number below 1, since drawFaceNode
// looks at the record just when the face has no number; a number of 1 or more changes nothing and
// still returns kDone. The record is copied, and a null one leaves the board without a face.
int32_t Advisor::setPicture(uint16_t boardId, int32_t number, const AdvisorPictureRecord* record) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    if (number >= 1) return kDone;
    AdvisorPicture& face = board->mainFace.front();
    face.number = 0;
    face.frames = 0;
    board->mainFaceAt = 0;
    board->customPicture = record ? std::make_unique<AdvisorPictureRecord>(*record) : nullptr;
    board->changed = true;
    return kDone;
}

int32_t Advisor::setBackPicture(uint16_t boardId, uint16_t number, const char* tag) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->mainBack.front() = picture(tag, number);
    board->mainBackAt = 0;
    board->changed = true;
    return kDone;
}

// `changed` stays as it is: the position is read each time the face is drawn, so the board needn't
// be built again for it.
int32_t Advisor::setFacePosition(uint16_t boardId, int16_t x, int16_t y) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->faceX = x;
    board->faceY = y;
    return kDone;
}

int32_t Advisor::setBoardSize(uint16_t boardId, uint16_t width, uint16_t height) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->width = width;
    board->height = height;
    board->changed = true;
    return kDone;
}

int32_t Advisor::setTextPosition(uint16_t boardId, int16_t x, int16_t y) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->textX = x;
    board->textY = y;
    board->changed = true;
    return kDone;
}

int32_t Advisor::setTextSize(uint16_t boardId, uint16_t width, uint16_t height) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->textWidth = width;
    board->textHeight = height;
    board->changed = true;
    return kDone;
}

// The colour is read when the board is built and `changed` is not set, so a board already open
// keeps its old colour until it is next opened.
int32_t Advisor::setTextBackground(uint16_t boardId, uint8_t colour) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->textBackground = colour;
    return kDone;
}

// The low half is x and the high half y, both signed: 0x0064000A gives (10, 100) and 0xFFFFFFFF
// gives (-1, -1).
int32_t Advisor::setPopupPosition(uint16_t boardId, uint32_t packed) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->popupX = int16_t(packed & 0xFFFF);
    board->popupY = int16_t(packed >> 16);
    board->changed = true;
    return kDone;
}

// Read when a page is shown; a deadline already running doesn't move.
int32_t Advisor::setTimeout(uint16_t boardId, uint16_t seconds) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->timeout = seconds;
    return kDone;
}

// Buttons count from 1 to 8, and a number outside that is ignored with kDone. The dismiss flags go
// because a board with buttons expects an answer; to have both, they must be set again afterwards.
int32_t Advisor::enableButton(uint16_t boardId, int32_t k) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    if (k < 1 || k > 8) return kDone;
    board->buttons[size_t(k - 1)].enabled = true;
    board->flags &= uint16_t(~(kAdvisorKeyDismiss | kAdvisorClickDismiss | kAdvisorTimed));
    board->changed = true;
    return kDone;
}

int32_t Advisor::setButtonPicture(uint16_t boardId, int32_t k, uint16_t number, const char* tag) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    if (k < 1 || k > 8) return kDone;
    AdvisorButtonSpec& button = board->buttons[size_t(k - 1)];
    copyTag(button.tag, tag);
    button.picture = number;
    board->changed = true;
    return kDone;
}

int32_t Advisor::setButtonPosition(uint16_t boardId, int32_t k, int16_t x, int16_t y) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    if (k < 1 || k > 8) return kDone;
    board->buttons[size_t(k - 1)].x = x;
    board->buttons[size_t(k - 1)].y = y;
    board->changed = true;
    return kDone;
}

// The pointer is not owned: the caller keeps the callback alive as long as the board may use it,
// or hands it to keep() first. It is looked up at the press, so no rebuild is needed.
int32_t Advisor::setButtonCallBack(uint16_t boardId, int32_t k, GwCallBack* callBack) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    if (k >= 1 && k <= 8) board->buttons[size_t(k - 1)].callBack = callBack;
    return kDone;
}

int32_t Advisor::noKeyDismiss(uint16_t boardId) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->flags &= uint16_t(~kAdvisorKeyDismiss);
    return kDone;
}

int32_t Advisor::noClickDismiss(uint16_t boardId) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->flags &= uint16_t(~kAdvisorClickDismiss);
    return kDone;
}

int32_t Advisor::noTimeout(uint16_t boardId) {
    AdvisorBoardSpec* board = findBoard(boardId);
    if (!board) return kNoBoard;
    board->flags &= uint16_t(~kAdvisorTimed);
    return kDone;
}

// Takes ownership and returns the plain pointer for setButtonCallBack. Null is passed through and
// not stored.
GwCallBack* Advisor::keep(std::unique_ptr<GwCallBack> callBack) {
    GwCallBack* kept = callBack.get();
    if (kept) keptCallBacks.push_back(std::move(callBack));
    return kept;
}

// --- Showing ---------------------------------------------------------------

void Advisor::showNext() {
    if (queue.empty()) {
        closeBoard();
        return;
    }
    // The close hook may touch the queue: only the board id is kept across it.
    const uint16_t headBoard = queue.front().board;
    // Pages of one message meet the same unchanged board, so its shell stays open and only the
    // text is replaced below.
    if (!current || current->id != headBoard || current->changed) {
        closeBoard();
        // The close hook may have emptied the queue.
        if (queue.empty()) return;
        current = findBoard(headBoard);
        if (!current) {
            // Boards are never removed, so this is a message of nowhere.
            queue.pop_front();
            showNext();
            return;
        }
        // Cleared before the show hook runs, so a setter called there marks the board again and
        // the next message rebuilds it.
        current->changed = false;
    }
    // Runs for every page, and before the shell is built, so on a new board the hook's changes to
    // size or pictures already count.
    if (current->onShow) current->onShow(current->id);
    if (queue.empty()) {
        closeBoard();
        return;
    }
    PortScope scope;
    if (!shell) openBoard();
    // Each page gets the full time: a timeout of 10 puts the deadline 10000 ms from now.
    if (current->flags & kAdvisorTimed) deadline = toolkitMilliseconds() + uint32_t(current->timeout) * 1000u;
    if (text) {
        text->setText(queue.front().text);
        if (shell && shell->IsShown()) {
            scope.Select(text);
            text->Draw(text->rect);
        }
    }
    if (panel && shell && shell->IsShown()) {
        scope.Select(panel);
        panel->Draw(panel->rect);
    }
}

void Advisor::openBoard() {
    // Expects `current` to be set and no shell to be open, as showNext makes sure.
    AdvisorBoardSpec& board = *current;
    if (board.flags & kAdvisorTitled)
        shell = new GwThinTitleShell(0, 0, "", 0, 0);
    else
        shell = new GwPlainShell();
    shell->stackingLevel = kLevelModal;
    panel = new AdvisorBoard(this, board.width, board.height);
    text = new WrapText(board.textWidth, board.textHeight, board.textFont, board.textColour, board.textBackground);
    text->MoveTo(board.textX, board.textY);
    panel->AddChild(text);
    // A disabled button leaves a null in its slot, so that a slot's index still tells the button's
    // number in buttonPressed.
    for (size_t k = 0; k < buttons.size(); ++k) {
        const AdvisorButtonSpec& wanted = board.buttons[k];
        buttons[k] = nullptr;
        if (!wanted.enabled) continue;
        const int32_t section = pictures && pictures->IsOpen() ? pictures->FindSection(wanted.tag) : -1;
        auto* button = new GwDrawnButton(pictures, section, wanted.picture, new AdvisorCallBack(this));
        button->MoveTo(wanted.x, wanted.y);
        panel->AddChild(button);
        buttons[k] = button;
    }
    shell->AddChild(panel);
    shell->Popup(board.popupX, board.popupY);

    // The opening pictures run to their end here, after the popup and before the looping ones. The
    // -1 set next makes animate() draw the first main picture without waiting for a frame time.
    playPictures(board.openingBack, board.openingFace);
    frame = -1;
    frameTimeSet = false;
    nextFrameTime = 0;
    animate();
}

// Plays the closing pictures while the panel still exists, then takes the shell down. Without a
// shell it does nothing, and the close hook doesn't run.
void Advisor::closeBoard(bool deleteNow) {
    if (!shell) return;
    if (current) {
        playPictures(current->closingBack, current->closingFace);
        // Remembers where the window stood, so the board's next popup uses that place.
        if ((current->flags & kAdvisorKeepPosition) && shell->window) {
            current->popupX = int16_t(shell->WindowX());
            current->popupY = int16_t(shell->WindowY());
        }
    }
    // The members are cleared before the popdown, so code reached from it finds no open board
    // instead of a shell that is going away.
    GwShell* closing = shell;
    shell = nullptr;
    panel = nullptr;
    text = nullptr;
    buttons = {};
    frameTimeSet = false;
    nextFrameTime = 0;
    closing->Popdown();
    // The close may have started in a callback of a button inside this very shell, so deletion
    // normally waits for the end of the pass. The deferred work holds only the shell's pointer and
    // doesn't need the advisor.
    GwEventMgr* manager = theEventMgr();
    if (deleteNow || !manager)
        delete closing;
    else
        manager->DeleteAtPassEnd([closing] { delete closing; });
    // Last, when the old shell is out of the members, so that a message queued by the hook can
    // open a board of its own.
    if (current && current->onClose) current->onClose(current->id);
}

// Plays two lists side by side in one blocking loop that has no delay of its own. The longer of
// the two first entries sets the number of steps, and the shorter list goes on to its next entry
// or starts again. With a 5-frame back at 2001 and a still face, the back runs from 2001 to 2005
// while the face keeps its number.
void Advisor::playPictures(const std::vector<AdvisorPicture>& back, const std::vector<AdvisorPicture>& face) {
    if (!panel || !current || back.empty() || face.empty()) return;
    const int32_t count = std::max(back.front().frames, face.front().frames);
    if (count <= 0) return;
    // The text waits until the pictures have played.
    panel->RemoveChild(text);
    size_t backAt = 0, faceAt = 0;
    int32_t backFrame = 0, faceFrame = 0;
    PortScope scope;
    for (int32_t i = 0; i < count; ++i) {
        const AdvisorPicture& b = back[backAt];
        const AdvisorPicture& f = face[faceAt];
        // The pictures go into the panel's own port first; the panel is then drawn to the screen
        // as a whole.
        scope.Select(panel->port.get());
        panel->drawPicture(b, b.number + backFrame);
        drawFaceNode(*current, f, f.number + faceFrame);
        if (shell && shell->IsShown()) {
            scope.Select(panel);
            panel->Draw(panel->rect);
        }
        if (++backFrame >= b.frames) {
            backFrame = 0;
            backAt = (backAt + 1) % back.size();
        }
        if (++faceFrame >= f.frames) {
            faceFrame = 0;
            faceAt = (faceAt + 1) % face.size();
        }
    }
    panel->AddChild(text);
}

// A face without a number falls back to the board's record, or to nothing if there is none.
void Advisor::drawFaceNode(const AdvisorBoardSpec& board, const AdvisorPicture& face, int32_t number) {
    if (face.number < 1) {
        if (board.customPicture) panel->drawFaceRecord(*board.customPicture, board.faceX, board.faceY);
        return;
    }
    panel->drawFace(face, number, board.faceX, board.faceY);
}

// Draws the next main picture when its time has come. Still pictures are drawn once, at -1, and
// then left alone, since no frame time is set for them.
void Advisor::animate() {
    if (!panel || !current) return;
    if (frame != -1 && !(frameTimeSet && reached(toolkitMilliseconds(), nextFrameTime))) {
        if (frameTimeSet)
            if (GwEventMgr* manager = theEventMgr()) manager->WakeBy(nextFrameTime);
        return;
    }
    AdvisorBoardSpec& board = *current;
    if (board.mainBack.empty() || board.mainFace.empty()) return;
    // The lists can be replaced from outside, so an index left over from a longer one is brought
    // back into range.
    board.mainBackAt %= board.mainBack.size();
    board.mainFaceAt %= board.mainFace.size();
    const AdvisorPicture& back = board.mainBack[board.mainBackAt];
    const AdvisorPicture& face = board.mainFace[board.mainFaceAt];
    // The opening draw and the one after it both use step 0. A 3-frame face at 10001 therefore
    // shows 10001, 10001, 10002, 10003 and then 10001 again.
    const int32_t step = frame == -1 ? 0 : frame;
    PortScope scope(panel->port.get());
    panel->drawPicture(back, back.frames ? back.number + step : back.number);
    drawFaceNode(board, face, face.frames ? face.number + step : face.number);

    ++frame;
    const bool animated = back.frames || face.frames;
    // The list that ends first moves both on and restarts the count: with a 4-frame back and a
    // 6-frame face, both change after 4 frames. This differs from playPictures, where each list
    // keeps its own count.
    if ((back.frames && frame >= back.frames) || (face.frames && frame >= face.frames)) {
        board.mainBackAt = (board.mainBackAt + 1) % board.mainBack.size();
        board.mainFaceAt = (board.mainFaceAt + 1) % board.mainFace.size();
        frame = 0;
    }
    frameTimeSet = animated;
    if (animated) {
        nextFrameTime = toolkitMilliseconds() + board.frameInterval;
        if (GwEventMgr* manager = theEventMgr()) manager->WakeBy(nextFrameTime);
    }
    if (shell && shell->IsShown()) {
        const OverlayGuard guard(panel);
        scope.Select(panel);
        panel->Draw(panel->rect);
    }
}

// --- Leaving ---------------------------------------------------------------

void Advisor::dropHead() {
    // A button's callback may already have emptied the queue, hence the test.
    if (!queue.empty()) queue.pop_front();
    showNext();
}

// Drops the head if the board allows this cause, and tells whether it did. `Always` needs no flag.
// A click on a board whose click flag was cleared returns false and the message stays.
bool Advisor::dismiss(AdvisorCause cause) {
    if (!current || queue.empty()) return false;
    uint16_t needed = 0;
    switch (cause) {
        case AdvisorCause::Click:
            needed = kAdvisorClickDismiss;
            break;
        case AdvisorCause::Timeout:
            needed = kAdvisorTimed;
            break;
        case AdvisorCause::Key:
            needed = kAdvisorKeyDismiss;
            break;
        case AdvisorCause::Always:
            break;
    }
    if (needed && !(current->flags & needed)) return false;
    dropHead();
    return true;
}

// The timeout comes first, as it may close the board or change it; animate() then tests for a
// panel itself.
void Advisor::Run() {
    if (!shell) return;
    checkTimeout();
    animate();
}

// Until the deadline passes, the event manager is asked to wake by then, so that an idle loop
// doesn't miss it.
void Advisor::checkTimeout() {
    if (!shell || !current || !(current->flags & kAdvisorTimed)) return;
    const uint32_t now = toolkitMilliseconds();
    if (reached(now, deadline)) {
        const OverlayGuard guard;
        dropHead();
        return;
    }
    if (GwEventMgr* manager = theEventMgr()) manager->WakeBy(deadline);
}

void Advisor::buttonPressed(GwWidget* widget, void* data) {
    if (!current) return;
    const auto found = std::find(buttons.begin(), buttons.end(), widget);
    // Disabled slots hold null, so a null widget would match one of them and must be refused
    // separately.
    if (!widget || found == buttons.end()) return;
    const auto k = size_t(found - buttons.begin());
    // Counted from 1 and set before the callback, which can therefore read it.
    lastPressed = uint16_t(k + 1);
    const AdvisorButtonSpec& pressed = current->buttons[k];
    // Read before the callback, which may change the button's settings.
    const bool closes = pressed.closes != 0;
    if (GwCallBack* callBack = pressed.callBack) {
        GwEvent local;
        GwEvent* event = data ? static_cast<GwEvent*>(data) : &local;
        const AdvisorAnswers answers = queue.empty() ? AdvisorAnswers{} : queue.front().answers;
        // The first answer goes in the low half and the second in the high half: 3 and 2 give
        // 0x00020003. With no message in the queue both come from a default AdvisorAnswers.
        event->extra = uint32_t(answers.a) | uint32_t(answers.b) << 16;
        callBack->Invoke(widget, event);
    }
    // Goes straight to dropHead, so a closing button works whatever the board's dismiss flags say.
    if (closes) dropHead();
}

// Loads a picture on first use and gives null for one without an area. Such a picture is cached
// too, so it isn't loaded again at every draw. The cache owns the result, and a later call may
// clear it: don't hold the pointer across another call.
PixMap* Advisor::cachedPicture(GwResourceFile* archive, int32_t section, uint16_t id) {
    if (!archive || !archive->IsOpen() || section < 0) return nullptr;
    const auto key = std::make_tuple(archive, section, id);
    auto found = pictureCache.find(key);
    if (found == pictureCache.end()) {
        // The whole cache goes at once: the 65th picture becomes the only one in it.
        if (pictureCache.size() >= kCachedPictures) pictureCache.clear();
        found = pictureCache.emplace(key, std::make_unique<PixMap>(archive, section, id)).first;
    }
    PixMap* loaded = found->second.get();
    return loaded->Width() > 0 && loaded->Height() > 0 ? loaded : nullptr;
}

// --- The game's boards -----------------------------------------------------

std::unique_ptr<GwCallBack> makeSpellTargetCallBack(const char* word) {
    // Only the pointer to the word is captured, so the string must live as long as the callback; a
    // literal does.
    return std::make_unique<AdvisorFunctionCallBack>([word](GwWidget*, GwEvent*) {
        if (HalvCommandLine* line = commandLine()) line->appendWord(word);
        g_CurrentCursor = platform::LoadCursor(nullptr, "spell");
        // The cursor is stored before the message goes out, because SendMessage returns only after
        // the window procedure has handled it.
        if (g_MainWindow) platform::SendMessage(g_MainWindow, WM_KERNELSETCURSOR, 0, 0);
    });
}

// Boards 1 to 4 come from the constructor, but 5 to 7 must be added before they are set up, since
// the setters refuse an unknown id. The callbacks are moved into the advisor, which then owns
// them.
void layOutGameBoards(Advisor& advisor, GameBoardCallBacks callBacks) {
    constexpr uint32_t kToolkitPlaces = 0xFFFFFFFFu;  // (-1, -1)

    advisor.setFacePosition(1, kNoticeFaceX, kNoticeFaceY);
    advisor.setBoardSize(1, 372, 160);
    advisor.setBackPicture(1, 2001, "ADVS");
    advisor.setTextSize(1, 192, 68);
    advisor.setTextPosition(1, 139, 48);
    advisor.setTextBackground(1, 64);
    advisor.setTimeout(1, kNoticeTimeout);
    advisor.setPopupPosition(1, kToolkitPlaces);

    advisor.addBoard(5);
    // The back opens with 2001 to 2005, and the main back set below, 2006, carries on from there.
    if (AdvisorBoardSpec* board = advisor.findBoard(5)) {
        board->openingBack = {picture("DOBS", 2001, 5)};
        board->openingFace = {picture("ADVS", 10001)};
    }
    advisor.setPicture(5, 10001, "ADVS");
    advisor.setFacePosition(5, -100, -100);
    advisor.setBackPicture(5, 2006, "DOBS");
    advisor.setBoardSize(5, 253, 250);
    advisor.setTextSize(5, 195, 190);
    advisor.setTextPosition(5, 27, 32);
    advisor.setTextBackground(5, 192);
    advisor.setPopupPosition(5, kToolkitPlaces);

    advisor.addBoard(6);
    advisor.setPicture(6, 10012, "ADVS");
    advisor.setFacePosition(6, 36, 42);
    advisor.setBoardSize(6, 372, 189);
    advisor.setBackPicture(6, 2002, "ADVS");
    advisor.setTextSize(6, 192, 68);
    advisor.setTextPosition(6, 139, 48);
    advisor.setTextBackground(6, 64);
    advisor.setPopupPosition(6, kToolkitPlaces);
    // From here on board 6 is left through its buttons, as enabling one clears the other ways out.
    advisor.enableButton(6, 1);
    advisor.setButtonPicture(6, 1, 1001, "ADVS");
    advisor.setButtonPosition(6, 1, 107, 133);
    advisor.setButtonCallBack(6, 1, advisor.keep(std::move(callBacks.addDiscipline)));
    advisor.enableButton(6, 2);
    advisor.setButtonPicture(6, 2, 1003, "ADVS");
    advisor.setButtonPosition(6, 2, 205, 133);

    advisor.addBoard(7);
    advisor.setPicture(7, 10001, "ADVS");
    advisor.setFacePosition(7, -100, -100);
    advisor.setBackPicture(7, 2321, "DOBS");
    advisor.setBoardSize(7, 433, 132);
    // No text area: cutPages then skips measuring and keeps any message to one page.
    advisor.setTextSize(7, 0, 0);
    advisor.setPopupPosition(7, kToolkitPlaces);
    // Six buttons in a row: pictures 2322, 2324 and so on to 2332, at x = 40, 100 and so on to
    // 340. An absent callback stays null, and buttonPressed skips it.
    for (int32_t k = 1; k <= 6; ++k) {
        advisor.enableButton(7, k);
        advisor.setButtonPicture(7, k, uint16_t(2320 + 2 * k), "DOBS");
        advisor.setButtonPosition(7, k, int16_t(40 + 60 * (k - 1)), 42);
        advisor.setButtonCallBack(7, k, advisor.keep(std::move(callBacks.spellTargets[size_t(k - 1)])));
    }
}
