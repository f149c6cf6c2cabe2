/*
 * Stores printed text as coloured runs in a ring of wrapped lines and shows it in a scrolling
 * window with an arrow strip above and below. Text enters through the append functions, is spliced
 * in at the store's cursor and is wrapped from line to line until the rest fits. redrawText then
 * paints arrows, background and lines into the window's own port, and Draw copies that port to the
 * shell. A held arrow strip repeats through a work procedure that invokes the same scroll callback
 * as a click. Code that adds text without a redraw must end with flushText, which reads the
 * pending flag that redrawText clears.
 */
#include "game/core/text_window.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "game/core/game_state.h"
#include "graphics/pen.h"
#include "graphics/ports.h"
#include "graphics/text.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

// One state for the whole program, not one per window: a redraw of one dispScroll clears the flag
// and the count for them all.
TextWindowState g_TextWindowState;

void resetTextWindowState() { g_TextWindowState = TextWindowState{}; }

namespace {

constexpr char kReturn = '\r';
constexpr int32_t kFaceProportional = 0x80;

// The window as built: rect (0, 0, 225, 149), so 226 x 150 pixels.
constexpr int32_t kWindowWidth = 226;
constexpr int32_t kWindowHeight = 150;
// Rows of the window that are not text: the arrow strips and their edges.
constexpr int32_t kArrowRows = 34;
constexpr int32_t kArrowStripWidth = 226;
constexpr int32_t kArrowStripHeight = 17;
// The down arrow's offset from the window's bottom edge.
constexpr int32_t kDownArrowOffset = 17;

// Arrow pictures: the highest of each series stands for "nothing hidden";
// each series steps down by two, and the arrow phase adds one.
constexpr int32_t kUpArrowNothingHidden = 2307;
constexpr int32_t kUpArrowFirst = 2305;
constexpr int32_t kDownArrowNothingHidden = 2315;
constexpr int32_t kDownArrowFirst = 2313;
constexpr int32_t kArrowGrades = 2;  // three pictures by how much is hidden

constexpr uint32_t kRepeatDelay = 333;
constexpr uint32_t kRepeatHeadStart = 250;  // so that later repeats come every 83 ms

bool sameStyle(const TextPiece* a, const TextPiece* b) { return a->colour == b->colour && a->font == b->font; }

// Hands a string's buffer over without copying it.
void moveText(GwString& to, GwString& from) {
    // The swap gives the target's old text to the source, where Clear drops it, so the source ends
    // empty and may be deleted or refilled.
    std::swap(to.data, from.data);
    std::swap(to.length, from.length);
    std::swap(to.capacity, from.capacity);
    from.Clear();
}

// Pixel width of count characters; a piece always has a font once the
// toolkit runs, and measures nothing before.
int32_t measure(const GwFont* font, const char* text, int32_t start, int32_t count) {
    // Zero widths never fill a line, so without a font only a return or the character limit in
    // wrap can break it.
    return font && text && count > 0 ? font->TextWidthRange(text, start, count) : 0;
}

bool holds(const TextLine* line, const TextPiece* piece) {
    for (const TextPiece* p = line; p; p = p->next)
        if (p == piece) return true;
    return false;
}

void selectFont(const GwFont* font) {
    if (font) {
        font->Select();
    } else {
        gwgxSetFont(nullptr);
        gwgxTextFace(kFaceProportional);
    }
}

}  // namespace

TextPiece::TextPiece(uint16_t colour, GwFont* font, const char* text, int32_t length) : colour(colour), font(font) {
    this->text.Assign(length, text);
}

// --- The line store.

TextScrollback::TextScrollback(GwFont* defaultFont) : defaultFont(defaultFont), lines(new TextLine[kRingSize]) {
    for (int32_t i = 0; i < kRingSize; ++i) {
        TextLine& line = lines[i];
        line.font = defaultFont;
        line.colour = defaultColour;
        line.wrapWidth = int16_t(lineWidth);
        line.nextLine = &lines[(i + 1) % kRingSize];
        line.previousLine = &lines[(i + kRingSize - 1) % kRingSize];
    }
    oldest = newest = currentLine = &lines[0];
    cursorPiece = &lines[0];
}

TextScrollback::~TextScrollback() {
    // Only the chained pieces need freeing here. The first piece of each line is the line itself
    // and goes with the array.
    for (int32_t i = 0; i < kRingSize; ++i) release(&lines[i]);
}

int32_t TextScrollback::fontHeight(const GwFont* font) {
    int32_t height = 0;
    if (font)
        height = font->Height();
    else if (g_Graphics.defaultFont)
        height = g_Graphics.defaultFont->height;
    // The floor of 1 matters to computeVisibleLines, which divides by this height.
    return std::max(height, 1);
}

int32_t TextScrollback::lineHeight(const TextLine* line) {
    int32_t height = 1;
    for (const TextPiece* p = line; p; p = p->next) height = std::max(height, fontHeight(p->font));
    return height;
}

// The text is first put in whole, then the line is wrapped and its overflow handed to the next
// line, which may overflow in turn. With 10-pixel characters and no blanks, 45 characters on an
// empty line leave 20, 20 and 5 on three lines, and the result is 2.
int32_t TextScrollback::addTextLine(const char* text, GwFont* font, uint16_t colour) {
    const int32_t length = TextLength(text);
    if (length == 0) return 0;
    auto* piece = new TextPiece(colour, font ? font : defaultFont, text, length);
    const Landing landing = insert(piece, cursorPiece, cursorPosition);
    // The cursor goes behind the new text before any wrapping, so that splitAt, takeOver and
    // prepend can carry it along as the text moves.
    cursorPiece = landing.piece;
    cursorPosition = landing.start + length;

    int32_t added = 0;
    TextLine* line = currentLine;
    while (TextPiece* overflow = wrap(line)) {
        ++added;
        TextLine* next = line->nextLine;
        if (line == newest) {
            // A fresh line at the bottom; on a full ring the oldest is reused.
            newest = next;
            if (next == oldest)
                oldest = next->nextLine;
            else if (linesInUse < ringSize)
                ++linesInUse;
            // This must be asked before release, which deletes the pieces the cursor may point to.
            const bool heldCursor = holds(next, cursorPiece);
            release(next);
            takeOver(next, overflow);
            // The text the cursor stood in is gone: it goes behind the text
            // that moved in, and on with it should that wrap again.
            if (heldCursor) {
                TextPiece* last = next;
                while (last->next) last = last->next;
                cursorPiece = last;
                cursorPosition = last->text.length;
            }
        } else {
            prepend(next, overflow);
        }
        // Keeps currentLine the line that holds cursorPiece, since the next call starts wrapping
        // there.
        if (holds(next, cursorPiece)) currentLine = next;
        line = next;
    }
    return added;
}

// Takes over the new piece: it is either linked into the chain, or its text is merged into a
// neighbour of the same style and the piece deleted. Callers must go on with the returned Landing
// and not with the pointer they passed.
TextScrollback::Landing TextScrollback::insert(TextPiece* piece, TextPiece* at, int32_t position) {
    const int32_t atLength = at->text.length;
    position = std::clamp(position, 0, atLength);
    // An empty piece (a line not written yet) simply becomes the new one, so
    // that no empty piece stands in front of text.
    if (atLength == 0) {
        moveText(at->text, piece->text);
        at->colour = piece->colour;
        at->font = piece->font;
        delete piece;
        return {at, 0};
    }
    if (sameStyle(at, piece)) {
        // For "abef" with "cd" at position 2, the constructor joins "ab" and "cd", and Append adds
        // "ef".
        GwString spliced(position, at->text.data, piece->text.length, piece->text.data);
        spliced.Append(atLength - position, at->text.data + position);
        moveText(at->text, spliced);
        delete piece;
        return {at, position};
    }
    if (position == atLength) {
        TextPiece* after = at->next;
        // Text at the end of one piece may match the style of the following one. It then goes in
        // front of that piece's text, so the landing index is 0.
        if (after && sameStyle(after, piece)) {
            GwString joined(piece->text.length, piece->text.data, after->text.length, after->text.data);
            moveText(after->text, joined);
            delete piece;
            return {after, 0};
        }
        piece->previous = at;
        piece->next = after;
        if (after) after->previous = piece;
        at->next = piece;
        return {piece, 0};
    }
    if (position == 0) {
        TextPiece* before = at->previous;
        if (before && sameStyle(before, piece)) {
            // Read before the Append, because the old length is the index at which the new text
            // starts.
            const int32_t start = before->text.length;
            before->text.Append(piece->text.length, piece->text.data);
            delete piece;
            return {before, start};
        }
        if (!before) {
            // The line's first piece is the line itself: the new text takes
            // its place and its old text moves into the new piece behind it.
            std::swap(at->text.data, piece->text.data);
            std::swap(at->text.length, piece->text.length);
            std::swap(at->text.capacity, piece->text.capacity);
            std::swap(at->colour, piece->colour);
            std::swap(at->font, piece->font);
            piece->previous = at;
            piece->next = at->next;
            if (piece->next) piece->next->previous = piece;
            at->next = piece;
            if (cursorPiece == at) cursorPiece = piece;
            return {at, 0};
        }
        piece->previous = before;
        piece->next = at;
        before->next = piece;
        at->previous = piece;
        return {piece, 0};
    }
    // Inside the piece: it is cut, and the new piece goes between its halves.
    auto* tail = new TextPiece(at->colour, at->font, at->text.data + position, atLength - position);
    // The piece may be shortened only now that the tail has copied the characters behind the cut.
    // "abcd" cut at 2 becomes "ab", the new piece and "cd".
    at->text.SetLength(position);
    tail->next = at->next;
    if (tail->next) tail->next->previous = tail;
    tail->previous = piece;
    piece->next = tail;
    piece->previous = at;
    at->next = piece;
    if (cursorPiece == at && cursorPosition > position) {
        cursorPiece = tail;
        cursorPosition -= position;
    }
    return {piece, 0};
}

// Cuts the line where it is full and returns the pieces that no longer belong to it, which the
// caller then owns, or null when nothing moves on. A return that ends the line's last piece gives
// null too, so the next line begins only when more text arrives.
TextPiece* TextScrollback::wrap(TextLine* line) {
    // The first piece that takes the line to its width, holds a return or
    // takes it past the character limit.
    int32_t widthBefore = 0, countBefore = 0;
    TextPiece* stop = nullptr;
    for (TextPiece* p = line; p; p = p->next) {
        const int32_t length = p->text.length;
        if (countBefore + length > kMaxLineCharacters || p->text.FindCR() >= 0) {
            stop = p;
            break;
        }
        const int32_t width = measure(p->font, p->text.data, 0, length);
        // Reaching the width exactly already counts as full. A piece with blanks that ends right
        // at the edge still sends its last word on.
        if (widthBefore + width >= line->wrapWidth) {
            stop = p;
            break;
        }
        widthBefore += width;
        countBefore += length;
    }
    if (!stop) return nullptr;

    // What the earlier pieces left over. If they took 150 of 200 pixels, "foo barbaz" at 10 pixels
    // a character has 50: the scan stops at "b", goes back to the blank, keeps "foo " and moves
    // "barbaz" on. Only blanks inside this piece are considered.
    const int32_t room = line->wrapWidth - widthBefore;
    const int32_t roomCharacters = kMaxLineCharacters - countBefore;
    int32_t breakAt = 0;  // no room: the whole piece moves on
    if (room > 0 && roomCharacters > 0) {
        const char* text = stop->text.data;
        const int32_t length = stop->text.length;
        int32_t taken = 0, width = 0, lastBlank = -1;
        bool returned = false;
        while (taken < length) {
            const char c = text[taken++];
            // The return is counted as taken, so it stays at the end of its line and the text
            // after it moves on.
            if (c == kReturn) {
                returned = true;
                break;
            }
            if (c == ' ') lastBlank = taken - 1;
            width += measure(stop->font, text, taken - 1, 1);
            if (width >= room || taken >= roomCharacters) break;
        }
        // The character that crossed the edge stays on the line unless a
        // blank before it gives a better place.
        breakAt = returned ? taken : lastBlank >= 0 ? lastBlank + 1 : taken;
    }
    return splitAt(stop, breakAt);
}

// Makes the given piece the last of its line and returns what followed the index. An index at the
// end of the piece cuts no text and passes on just the pieces behind it, null if there are none.
TextPiece* TextScrollback::splitAt(TextPiece* piece, int32_t index) {
    const int32_t length = piece->text.length;
    TextPiece* chain = nullptr;
    if (index < length) {
        auto* tail = new TextPiece(piece->colour, piece->font, piece->text.data + index, length - index);
        tail->next = piece->next;
        if (tail->next) tail->next->previous = tail;
        piece->text.SetLength(index);
        // A cursor exactly at the cut stays at the end of the old piece; one beyond it moves, so
        // position 7 with a cut at 5 becomes position 2 of the tail.
        if (cursorPiece == piece && cursorPosition > index) {
            cursorPiece = tail;
            cursorPosition -= index;
        }
        chain = tail;
    } else {
        chain = piece->next;
        if (chain) chain->previous = nullptr;
    }
    piece->next = nullptr;
    return chain;
}

// Empties a line for reuse but keeps its ring links and wrap width, which belong to the slot and
// not to the text.
void TextScrollback::release(TextLine* line) {
    TextPiece* p = line->next;
    while (p) {
        TextPiece* next = p->next;
        delete p;
        p = next;
    }
    line->next = nullptr;
    line->text.Clear();
    line->font = defaultFont;
    line->colour = defaultColour;
}

// Moves the overflow's first piece into the line itself and hangs the rest behind it. The line's
// own chain must already be gone or moved away, because its next link is overwritten.
void TextScrollback::takeOver(TextLine* line, TextPiece* overflow) {
    moveText(line->text, overflow->text);
    line->colour = overflow->colour;
    line->font = overflow->font;
    line->next = overflow->next;
    // The second piece and the cursor may still point at the overflow's first piece, which is
    // about to be deleted, so both are turned to the line.
    if (line->next) line->next->previous = line;
    if (cursorPiece == overflow) cursorPiece = line;
    delete overflow;
}

void TextScrollback::prepend(TextLine* line, TextPiece* overflow) {
    // The line's own first piece moves into a piece of its own, so that the
    // overflow's first piece can become the line's.
    auto* moved = new TextPiece();
    moveText(moved->text, line->text);
    moved->colour = line->colour;
    moved->font = line->font;
    moved->next = line->next;
    if (moved->next) moved->next->previous = moved;
    // Must come before takeOver, which may set the cursor to this line for the incoming text.
    // Tested afterwards, that cursor would be taken for one in the old text.
    if (cursorPiece == line) cursorPiece = moved;
    line->next = nullptr;
    takeOver(line, overflow);
    // The overflow can be several pieces long, so the old text is hung behind the last of them.
    TextPiece* last = line;
    while (last->next) last = last->next;
    last->next = moved;
    moved->previous = last;
}

void TextScrollback::drawFrom(int16_t scrollBack, int16_t areaHeight) {
    TextLine* bottom = newest;
    // Stops at the oldest line, so a scrollBack larger than the store shows its oldest end.
    for (int32_t i = 0; i < scrollBack && bottom != oldest; ++i) bottom = bottom->previousLine;
    // Back from the bottom line while the lines fit the area.
    int32_t total = 0;
    bool filled = false;
    TextLine* first = bottom;
    for (TextLine* line = bottom;; line = line->previousLine) {
        const int32_t height = lineHeight(line);
        if (total + height > areaHeight) {
            filled = true;
            break;
        }
        total += height;
        first = line;
        if (line == oldest) break;
    }
    // Not even the bottom line fits: nothing to show.
    if (total == 0) return;
    const int32_t top = dispScroll::kTextTop;
    // With 10-pixel lines and an area of 116, three lines take 30 pixels and start at 17 + 116 -
    // 30 = 103. When older lines had to be left out, drawing starts at the top, 17.
    drawRows(first, filled ? top : top + areaHeight - total, top + areaHeight);
}

void TextScrollback::drawRows(TextLine* first, int32_t y, int32_t limit) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    for (TextLine* line = first;; line = line->nextLine) {
        const int32_t height = lineHeight(line);
        if (y + height > limit) break;
        int32_t x = dispScroll::kTextLeft;
        for (const TextPiece* p = line; p; p = p->next) {
            int32_t count = p->text.length;
            // splitAt with index 0 leaves an empty piece on the line, which has nothing to draw.
            if (count == 0) continue;
            // wrap breaks behind a return, so one can stand only at the end of a piece; it is
            // neither drawn nor measured.
            if (p->text.data[count - 1] == kReturn) --count;
            selectFont(p->font);
            gwgxBackColor(PaletteColor(dispScroll::kBackColour));
            gwgxPenColor(PaletteColor(p->colour));
            gwgxMoveTo(x, y);
            gwgxRenderText(port, p->text.data, count);
            x += measure(p->font, p->text.data, 0, count);
        }
        y += height;
        // Needed because the ring's links run on from the newest line into unused or oldest ones.
        if (line == newest) break;
    }
}

// --- The arrow strips.

roller::roller(GwCallBack* newCallback) : GwWidget(kArrowStripWidth, kArrowStripHeight) { SetCallback(newCallback); }

// The repeat points back at this strip, so it must be gone before the strip is.
roller::~roller() { stopRepeat(); }

void roller::startRepeat() {
    GwEventMgr* manager = theEventMgr();
    if (!manager || repeat) return;
    // Starting the clock at the current time puts the first repeat a full delay after the press.
    repeat = new rollRepeat(this, toolkitMilliseconds());
    manager->AddWorkProc(repeat);
}

void roller::stopRepeat() {
    if (!repeat) return;
    // Taken off the manager's list before the delete, so that the manager is not left with a
    // dangling pointer.
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(repeat);
    delete repeat;
    repeat = nullptr;
}

// While the button is held, leaving the strip pauses the repeat and coming back starts it anew
// with the full first delay. The press and its grab last through both.
void roller::MouseEnter() {
    if (pressed)
        startRepeat();
    else
        GwWidget::MouseEnter();
}

void roller::MouseLeave() {
    if (pressed)
        stopRepeat();
    else
        GwWidget::MouseLeave();
}

void roller::Draw(GwRect) {
    if (picture) picture->Draw(rect.left, rect.top);
}

// Returns 0 for a press, and for a release that ends a press begun here; other button events give
// 1.
int32_t roller::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton()) {
        GwEventMgr* manager = theEventMgr();
        if (event->Button1Pressed()) {
            // A press whose release never came must not stack a second grab or repeat.
            if (!pressed) {
                // The grab brings the release here even when the pointer has left the strip by
                // then.
                if (manager) manager->AddGrab(this);
                pressed = 1;
                startRepeat();
            }
            if (callback) callback->Invoke(this, event);
            return 0;
        }
        if (event->Button1Released()) {
            if (!pressed) return 1;
            if (manager) manager->RemoveGrabsOf(this);
            pressed = 0;
            stopRepeat();
            return 0;
        }
        return 1;
    }
    if (event->IsKey()) return HandleAcceleratorAndTab(event);
    return 1;
}

void roller::PopdownNotify() {
    if (!pressed) return;
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveGrabsOf(this);
    pressed = 0;
    stopRepeat();
}

void roller::setPicture(GwResourceFile* archive, uint16_t number) {
    // Noted even if loading fails below. redrawText compares this number, so it does not try the
    // same missing picture again at each redraw.
    pictureNumber = number;
    picture.reset();
    if (!archive || !archive->IsOpen()) return;
    const int32_t section = archive->FindSection("DOBS");
    if (section >= 0) picture = std::make_unique<PixMap>(archive, section, number);
}

void rollRepeat::Run() {
    const uint32_t now = toolkitMilliseconds();
    // The unsigned difference stays right when the millisecond counter wraps round to 0.
    if (now - lastCall < kRepeatDelay) return;
    // After a press at 1000 the first repeat comes at 1333. lastCall then becomes 1083, so the
    // next is due at 1416.
    lastCall = now - kRepeatHeadStart;
    if (owner && owner->callback) owner->callback->Invoke(owner, nullptr);
}

void scrollUpBack::Invoke(GwWidget*, void*) {
    if (window) window->scrollUp();
}

void scrollDownBack::Invoke(GwWidget*, void*) {
    if (window) window->scrollDown();
}

// --- The window.

dispScroll::dispScroll(GwFont* newFont, GwResourceFile* archive)
    : GwComposite(kWindowWidth, kWindowHeight),
      scrollback(newFont ? newFont : systemFont()),
      pictureArchive(archive ? archive : g_Toolkit.gameResources),
      localRect(0, 0, kWindowWidth - 1, kWindowHeight - 1),
      font(newFont ? newFont : systemFont()) {
    if (g_Graphics.defaultPort && GwBitmap::CanHold(kWindowWidth, kWindowHeight)) {
        port = std::make_unique<GwPort>();
        bitmap = std::make_unique<GwBitmap>(kWindowWidth, kWindowHeight, displayDepth());
        GwPort::InitOffscreen(port.get(), bitmap.get());
        port->rasterOp = 0;
    }
    // Must run before the first redrawText, which divides by arrowStep.
    computeVisibleLines();
    upArrow = new roller(new scrollUpBack(this));
    upArrow->MoveTo(rect.left, rect.top);
    downArrow = new roller(new scrollDownBack(this));
    downArrow->MoveTo(rect.left, int16_t(rect.bottom - kDownArrowOffset));
    AddChild(upArrow);
    AddChild(downArrow);
    redrawText();
}

dispScroll::~dispScroll() {
    // The arrows' callbacks point here: they go while the window is whole.
    DeleteChildren();
    upArrow = downArrow = nullptr;
    // No port may stay current once it is gone.
    GwPort::Retire(port.get());
    bitmap.reset();
    port.reset();
}

void dispScroll::computeVisibleLines() {
    const int32_t areaRows = (rect.bottom - rect.top + 1) - kArrowRows;
    visibleLines = int16_t(std::max(areaRows, 0) / TextScrollback::fontHeight(font));
    // Splits the lines that can be hidden into three bands. With a 10-pixel font, 116 rows show 11
    // lines, and the step is (150 - 11 + 2) / 3 = 47.
    arrowStep = int16_t((stepBase - visibleLines + 2) / 3);
    if (arrowStep < 1) arrowStep = 1;
}

void dispScroll::Draw(GwRect) {
    GwShell* holder = GetShell();
    if (!port || !holder) return;
    const PortScope scope(this);
    GwPort::CopyRect(port.get(), &holder->port, localRect, rect);
}

void dispScroll::drawIfShowing() {
    // A carried item's picture may lie over the window: its saved background
    // would bring the old text back when it moves on.
    if (IsShowing()) DrawShown(*this, nullRect);
}

void dispScroll::setFont(GwFont* newFont) {
    font = newFont ? newFont : systemFont();
    // visibleLines and arrowStep depend on the font's height and must be renewed before the redraw
    // uses them.
    computeVisibleLines();
    scrollback.defaultFont = font;
    redrawText();
    drawIfShowing();
}

void dispScroll::setBackgroundPicture(PixMap* picture) {
    backgroundPicture.reset(picture);
    redrawText();
    drawIfShowing();
}

void dispScroll::redrawText() {
    // Cleared even when there is no port, so the pending flag does not stay set in a window that
    // can't draw.
    g_TextWindowState = TextWindowState{};
    if (!port) return;
    // drawRows draws into whatever port is current, so the window's own must be current for the
    // rest of this method.
    const PortScope scope(port.get());

    const int32_t height = rect.bottom - rect.top;
    const int32_t area = height - (kArrowRows - 1);
    const GwRect textArea(0, kTextTop, rect.right - rect.left, kTextTop + area - 1);
    textArea.Erase(kBackColour);
    if (backgroundPicture) backgroundPicture->Draw(0, kTextTop);

    // The arrows show by their pictures how much lies hidden beyond them.
    const int32_t inUse = scrollback.linesInUse;
    auto grade = [this](int32_t hidden) { return std::clamp(hidden / arrowStep, 0, kArrowGrades); };
    const int32_t up = inUse - scrollBack < visibleLines
                           ? kUpArrowNothingHidden
                           : kUpArrowFirst - 2 * grade(inUse - visibleLines - scrollBack - 1);
    // With a step of 47, 1 to 47 lines of scrollBack give picture 2313, 48 to 94 give 2311 and
    // more give 2309, each plus the phase.
    const int32_t down = scrollBack == 0 ? kDownArrowNothingHidden : kDownArrowFirst - 2 * grade(scrollBack - 1);
    const struct {
        roller* arrow;
        int32_t number;
        int32_t y;
    } arrows[] = {{upArrow, up + arrowPhase, 0}, {downArrow, down + arrowPhase, height - kDownArrowOffset}};
    for (const auto& a : arrows) {
        if (!a.arrow) continue;
        // Loaded again only when the number changes, which each flip of arrowPhase brings about.
        if (a.arrow->pictureNumber != a.number) a.arrow->setPicture(pictureArchive, uint16_t(a.number));
        if (a.arrow->picture) a.arrow->picture->Draw(0, a.y);
    }

    scrollback.drawFrom(scrollBack, int16_t(area));
}

void dispScroll::scrollUp() {
    // Stops when the oldest line is in view: with 150 lines and 11 visible, scrollBack ends at
    // 139.
    if (scrollback.linesInUse - scrollBack <= visibleLines) return;
    ++scrollBack;
    arrowPhase ^= 1;
    redrawText();
    drawIfShowing();
}

void dispScroll::scrollDown() {
    if (scrollBack < 1) return;
    --scrollBack;
    arrowPhase ^= 1;
    redrawText();
    drawIfShowing();
}

// --- Printing.

void appendText(dispScroll* window, const char* text, uint16_t colour, bool redrawNow) {
    if (!window) return;
    TextWindowState& state = g_TextWindowState;
    // scrollBack is left alone and counts from the newest line, so a window scrolled back moves on
    // with the text as lines are added.
    state.pendingLines += window->scrollback.addTextLine(text, window->font, colour);
    window->arrowPhase ^= 1;
    if (redrawNow) {
        window->redrawText();
        window->drawIfShowing();
        state = TextWindowState{};
    } else {
        state.textRedrawPending = 1;
    }
}

void appendNotice(dispScroll* window, const char* text, uint16_t colour) {
    if (!window) return;
    // Set before the printing, because appendText already redraws with it.
    window->scrollBack = 0;
    appendText(window, text, colour, true);
}

int32_t appendChar(dispScroll* window, char character, uint16_t colour) {
    if (!window) return 0;
    // The closing 0 makes the character a string. A character of 0 is thus an empty text: it adds
    // nothing and returns 0, though the redraw is still marked as pending.
    const char text[2] = {character, 0};
    const int32_t lines = window->scrollback.addTextLine(text, window->font, colour);
    TextWindowState& state = g_TextWindowState;
    state.pendingLines += lines;
    state.textRedrawPending = 1;
    return lines;
}

void flushText(dispScroll* window) {
    if (!window) return;
    // Only the repainting depends on the flag; the copy to the screen is made either way.
    if (g_TextWindowState.textRedrawPending) window->redrawText();
    window->drawIfShowing();
}
