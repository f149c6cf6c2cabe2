/*
 * Edits one short line of text held in a fixed, zero-terminated buffer. Keys and clicks change the
 * buffer, the cursor index or the first visible index and then repaint through redraw(), which
 * reaches Draw() and, with the focus, drawCaret(). A callback in the event manager's work list
 * steps the caret's frame along the same path. Scrolling rests on two indexes: code that moves the
 * cursor left lowers firstVisible itself where needed, while followCursor() only raises it.
 */
#include "game/core/pell_text_field.h"

#include <algorithm>
#include <cstring>

#include "graphics/ports.h"
#include "toolkit/event.h"
#include "toolkit/event_mgr.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/screen_overlay.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace {

bool printable(uint8_t c) { return c >= 0x20 && c < 0x7F; }

// The keys that move the cursor or delete.
bool editing(uint8_t c) {
    switch (c) {
        case GwKey::Backspace:
        case GwKey::Right:
        case GwKey::End:
        case GwKey::Left:
        case GwKey::Home:
        case GwKey::Delete:
            return true;
        default:
            return false;
    }
}

}  // namespace

PellTextField::PellTextField(PixMap* backgroundSource)
    : GwWidget(0, 0), font(systemFont()), backgroundSource(backgroundSource) {
    // A font that reports no width still shows one character a cell.
    charWidth = std::max(1, font ? font->MaxCharWidth() : 1);
    // The view is cut to whole cells: a 20-pixel character gives 408 / 20 = 20 cells and, since
    // the rectangle's edges are inclusive, a box from 0 to 399.
    visibleCount = kViewWidth / charWidth;
    rect = GwRect(0, 0, charWidth * visibleCount - 1, kLineHeight - 1);
    marginLeft = kMarginLeft;
    marginRight = kMarginRight;

    // Without the archive, the section or the item the caret stays null; drawCaret() then does
    // nothing and the field still edits.
    GwResourceFile* archive = g_Toolkit.resources24;
    const int32_t section = archive && archive->IsOpen() ? archive->FindSection("FONT") : -1;
    if (section >= 0 && archive->ItemSize(kCaretPicture, section) > 0)
        caret = std::make_unique<PixMapWithMask>(archive, section, kCaretPicture);

    blink = std::make_unique<GwWorkObCallBack<PellTextField>>(&PellTextField::toggleCaret, this, false);
    if (GwEventMgr* manager = theEventMgr()) manager->AddWorkProc(blink.get());
    lastBlink = toolkitMilliseconds();
}

PellTextField::~PellTextField() {
    // The work list holds a plain pointer to the callback, so it must be taken out here, before
    // the unique_ptr member frees it.
    if (GwEventMgr* manager = theEventMgr()) manager->RemoveWorkProc(blink.get());
}

int32_t PellTextField::length() const { return int32_t(strnlen(buffer, kBufferSize)); }

// The right edge is inclusive, hence the + 1: a box from 0 to 399 leaves 400 - 6 = 394 pixels.
int32_t PellTextField::innerWidth() const { return rect.right - rect.left + 1 - 2 * (kMarginLeft + kMarginRight); }

// An empty range or a missing font measures 0, so without a font followCursor() has no reason to
// scroll.
int32_t PellTextField::textWidth(int32_t from, int32_t to) const {
    if (!font || to <= from) return 0;
    return std::max(0, font->TextWidthRange(buffer, from, to - from));
}

void PellTextField::followCursor() {
    while (firstVisible < cursor && textWidth(firstVisible, cursor) > innerWidth()) ++firstVisible;
}

void PellTextField::FocusIn() {
    // The shell names the field its focus only after telling it.
    gainingFocus = true;
    redraw();
    gainingFocus = false;
}

void PellTextField::FocusOut() {
    // The shell still names this field while it tells it.
    losingFocus = true;
    redraw();
    losingFocus = false;
}

// The block must hold 20 bytes. The last one is forced to 0, so an unterminated block is cut to 19
// characters. A field on screen puts the cursor at the end of the new text; a hidden one keeps its
// cursor unless the text is now too short for it.
void PellTextField::SetData(uint8_t* block) {
    if (!block) return;
    std::memcpy(buffer, block, kBufferSize);
    buffer[kMaxLength] = '\0';
    const int32_t end = length();
    if (IsShowing() || cursor > end) {
        cursor = end;
        firstVisible = std::min(firstVisible, cursor);
        followCursor();
    }
    redraw();
}

void PellTextField::GetData(uint8_t* block) {
    if (block) std::memcpy(block, buffer, kBufferSize);
}

// The unsigned subtraction stays right when the millisecond counter wraps. The frame advances
// without the focus too, but only a focused field is repainted. The wake time is the first tick
// that passes the test above: after a step at 1000 it is 1112, as 112 > 111.
void PellTextField::toggleCaret() {
    const uint32_t now = toolkitMilliseconds();
    if (now - lastBlink > kBlinkMilliseconds) {
        lastBlink = now;
        frame = (frame + 1) % kCaretFrames;
        if (HasFocus()) redraw();
    }
    // Only a caret on screen needs its steps on time.
    if (HasFocus() && IsShowing())
        if (GwEventMgr* manager = theEventMgr()) manager->WakeBy(lastBlink + kBlinkMilliseconds + 1);
}

void PellTextField::redraw() {
    if (!IsShowing()) return;
    // The caret blinks while an item may be carried over the field.
    const OverlayGuard guard(this);
    const ClipScope clip;
    const PortScope scope(this);
    Draw(rect);
}

// The area argument is ignored: the whole band is repainted, which also wipes the caret from its
// former place.
void PellTextField::Draw(GwRect) {
    if (!g_Graphics.currentPort) return;
    // The band the caret can reach: the box widened by half the caret on each side.
    const int32_t halfCaret = caret ? caret->Width() / 2 : 0;
    const GwRect band(rect.left - halfCaret, rect.top, rect.right + halfCaret, rect.bottom);
    const ClipScope clip(band);
    if (backgroundSource) {
        // The picture is placed at the parent's corner, not the field's, so the part showing
        // through the clip lines up with the surroundings.
        const int32_t originX = parent ? parent->rect.left : 0, originY = parent ? parent->rect.top : 0;
        backgroundSource->Draw(originX, originY);
    } else {
        band.Erase(backColor);
    }

    // A 0 at firstVisible means there is no text from there on to draw.
    if (font && buffer[firstVisible]) {
        GwFontText shown(buffer + firstVisible, font);
        const GwRect inner(rect.left + kMarginLeft, rect.top, rect.right - kMarginRight, rect.bottom);
        // DrawInRect centres the font's height on the box's 29 rows.
        shown.DrawInRectPlain(inner, 1, foreColor, inner);
    }
    // Cleared first, because drawCaret() can return early and caretRect() must then be empty.
    caretArea = GwRect();
    caretShown = 0;
    if ((gainingFocus || (HasFocus() && !losingFocus)) && IsShowing()) drawCaret();
}

void PellTextField::drawCaret() {
    if (!caret || !g_Graphics.currentPort) return;
    // One picture holds all the frames, so a frame is a sixth of its height.
    const int32_t frameHeight = caret->Height() / kCaretFrames;
    if (frameHeight <= 0 || caret->Width() <= 0) return;
    const int32_t cursorX = rect.left + kMarginLeft + textWidth(firstVisible, cursor);
    if (cursorX < rect.left || cursorX > rect.right) return;
    const int32_t x = cursorX - kCaretOffset;
    const int32_t y = rect.top + (kLineHeight - frameHeight) / 2;
    caretArea = GwRect(x, y, x + caret->Width() - 1, y + frameHeight - 1);
    const ClipScope clip(caretArea);
    // The picture is shifted up so that the current frame falls inside the clip. With 20-pixel
    // frames, frame 2 puts the picture's top 40 pixels above y, and the clip hides the others.
    caret->Draw(x, y - frame * frameHeight);
    caretShown = 1;
}

// A click left of a character's middle lands before it, otherwise after it. For a 10-pixel
// character starting at 3, x = 7 gives its own index and x = 8 the next. Past the last character
// the result is the text's length.
int32_t PellTextField::indexAtX(int32_t x) const {
    const int32_t end = length();
    int32_t at = firstVisible;
    int32_t left = rect.left + kMarginLeft;
    while (at < end) {
        const int32_t w = textWidth(at, at + 1);
        if (left + w / 2 > x) break;
        left += w;
        ++at;
    }
    return at;
}

// A character typed into a full field is dropped. The move takes the terminator along: in "abc"
// with the cursor at 1 it shifts 3 bytes, "bc" and the 0.
void PellTextField::insertChar(char c) {
    const int32_t end = length();
    if (end >= kMaxLength) return;
    std::memmove(buffer + cursor + 1, buffer + cursor, size_t(end - cursor + 1));
    buffer[cursor] = c;
    cursor = std::min(cursor + 1, kMaxLength);
    followCursor();
    redraw();
}

// Closes the gap by moving the tail and its terminator one byte down: for "abc" at 1, the 2 bytes
// "c" and 0. At the end of the text nothing is removed. Backspace steps the cursor back first and
// then comes here.
void PellTextField::deleteAtCursor() {
    const int32_t end = length();
    if (cursor < end) std::memmove(buffer + cursor, buffer + cursor + 1, size_t(end - cursor));
    buffer[kMaxLength] = '\0';
    redraw();
}

int32_t PellTextField::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton()) {
        GwEventMgr* manager = theEventMgr();
        // Presses of other buttons, releases, and presses during a grab change nothing.
        if (!event->Button1Pressed() || (manager && manager->GrabActive())) return 1;
        GwShell* own = GetShell();
        if (!HasFocus()) {
            // The first click only brings the focus; the cursor stays.
            if (own) own->SetFocus(this);
            return 0;
        }
        // The event carries global coordinates while rect is local, so the field's port is set
        // before the conversion.
        const PortScope scope(this);
        GwPoint point{event->x, event->y};
        point.GlobalToLocal();
        if (rect.Contains(point)) {
            cursor = indexAtX(point.x);
            redraw();
        }
        return 0;
    }
    if (event->IsKeyDown()) return handleKey(event);
    return GwWidget::HandleEvent(event);
}

int32_t PellTextField::handleKey(GwEvent* event) {
    const uint8_t key = event->KeyChar();
    // Control and Alt chords are commands, never text.
    const bool chord = event->HasControl() || event->HasAlt();
    const bool text = printable(key) && !chord;
    // The typing keys are the field's only while it has the keyboard, as its
    // caret shows; Tab and Escape only while it holds the focus.
    if (!((text || editing(key)) ? TakeKeyboard() : HasFocus())) return GwWidget::HandleEvent(event);
    if (text) {
        insertChar(char(key));
        return 0;
    }
    const int32_t end = length();
    switch (key) {
        case GwKey::Backspace:
            if (cursor > 0) {
                --cursor;
                firstVisible = std::min(firstVisible, cursor);
                // This repaints already, so the case returns instead of falling out to the
                // redraw() below the switch.
                deleteAtCursor();
            }
            return 0;
        // Reached only with the focus; the key changes nothing and is not passed on to GwWidget.
        case GwKey::Tab:
        case GwKey::Escape:
            return 0;
        case GwKey::Right:
            cursor = std::min(cursor + 1, end);
            followCursor();
            break;
        // Works in two stages once the text fills the view: first to the view's edge, then to the
        // text's end. With 19 characters, 10 cells, firstVisible 0 and the cursor at 3, the first
        // press gives cursor 10 and the second cursor 19 with firstVisible 9, provided the text is
        // narrow enough for followCursor() to leave the view alone.
        case GwKey::End:
            if (end < visibleCount) {
                cursor = end;
            } else {
                const int32_t edge = firstVisible + visibleCount;
                if (cursor != edge) {
                    if (edge > end) {
                        cursor = end;
                        // Not negative, because this branch has end >= visibleCount.
                        firstVisible = end - visibleCount;
                    } else {
                        cursor = edge;
                    }
                } else {
                    if (firstVisible == end - visibleCount) return 1;
                    cursor = end;
                    firstVisible = end - visibleCount;
                }
            }
            followCursor();
            break;
        case GwKey::Left:
            cursor = std::max(cursor - 1, 0);
            firstVisible = std::min(firstVisible, cursor);
            break;
        // Goes to the start of the view first and to the start of the text on the next press: from
        // cursor 7 with firstVisible 4, first to 4, then to 0. At 0 it gives 1 without a repaint.
        case GwKey::Home:
            if (cursor == firstVisible) {
                if (cursor == 0) return 1;
                cursor = firstVisible = 0;
            } else {
                cursor = firstVisible;
            }
            break;
        case GwKey::Delete:
            deleteAtCursor();
            return 0;
        default:
            return GwWidget::HandleEvent(event);
    }
    redraw();
    return 0;
}
