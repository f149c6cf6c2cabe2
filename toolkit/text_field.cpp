/*
 * Edits one line of text in a fixed buffer and shows the part of it that fits, starting at
 * firstVisible. Keys and clicks arrive in HandleEvent and change the text, cursor or firstVisible
 * inside edit(), which takes the caret off the screen first and puts it back last. The caret is
 * drawn by inversion, so caretShown must match the screen: a second inversion at the same cursor
 * and firstVisible is what erases it. SetText, SetData and SetCursor redraw the whole field
 * instead, when it is showing.
 */
#include "toolkit/text_field.h"

#include <algorithm>
#include <cstring>

#include "graphics/ports.h"
#include "graphics/shapes.h"
#include "toolkit/event.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/shell.h"

namespace {

// The view moves this many characters back from the cursor when it scrolls,
// so that some of the text before the cursor stays in sight.
constexpr int32_t kScrollBack = 4;
constexpr int32_t kCaretWidth = 2;
constexpr uint8_t kFieldBorder = 3;
// The frame inside the bevel, in palette colour 0.
constexpr int32_t kFrameColour = 0;

constexpr uint8_t kBackspace = 0x08;

bool isPrintable(uint8_t c) { return c >= 32 && c <= 126; }

GwFont* fieldFont() {
    if (!systemFont()) LoadSystemFont();
    return systemFont();
}

}  // namespace

GwTextField::GwTextField(int32_t length, int32_t width, int32_t)
    : GwWidget(0, 0), font(fieldFont()), maxLength(std::max(length, 0)) {
    // One byte more than maxLength, so a full text still has its NUL.
    text = std::make_unique<char[]>(size_t(maxLength) + 1);
    borderWidth = kFieldBorder;
    spacingV = spacingH = 0;
    takesFocus = 1;
    // A width of 0 makes room for maxLength of the widest characters: with a widest character of 8
    // and a length of 10 that is 80 + 2 * 3 = 86.
    if (width == 0) width = font->MaxCharWidth() * maxLength + 2 * (borderWidth + spacingH);
    // The corners are inclusive, so the field is font height + 6 tall: one text row between two
    // borders of 3.
    rect = GwRect(0, 0, width - 1, font->Height() + 5);
}

GwTextField::~GwTextField() = default;

int32_t GwTextField::Length() const { return int32_t(std::strlen(text.get())); }

int32_t GwTextField::innerWidth() const { return std::max(rect.Width() - 2 * (spacingH + borderWidth), 0); }

int32_t GwTextField::caretHeight() const { return std::max(rect.Height() - 2 * (spacingV + borderWidth), 0); }

GwRect GwTextField::textRect() const {
    const int32_t h = spacingH + borderWidth, v = spacingV + borderWidth;
    return GwRect(rect.left + h, rect.top + v, rect.right - h, rect.bottom - v);
}

// Measures the characters from `from` up to but not including end; an end at or before `from`
// gives 0, so a cursor left of the view measures as its left edge.
int32_t GwTextField::widthOf(int32_t from, int32_t end) const {
    if (end <= from) return 0;
    return font->TextWidthRange(text.get(), from, end - from);
}

// ---- Data -------------------------------------------------------------------

void GwTextField::SetText(const char* newText) {
    // A null text clears the field and a longer one is cut at maxLength. A hidden field only has
    // its cursor clamped to the new length, while a showing one gets it at the end.
    int32_t length = 0;
    while (newText && length < maxLength && newText[length]) ++length;
    if (length > 0) std::memcpy(text.get(), newText, size_t(length));
    text[length] = '\0';
    firstVisible = 0;
    if (IsShowing())
        SetCursor(length);
    else
        cursor = std::min(cursor, length);
}

int32_t GwTextField::DataSize() { return maxLength + 1; }

void GwTextField::SetData(uint8_t* block) {
    if (!block) return;
    // Reads DataSize() bytes whatever the text's length, so the block must be at least that large.
    std::memcpy(text.get(), block, size_t(maxLength) + 1);
    // A block need not end its text: the field's always ends at maxLength.
    text[maxLength] = '\0';
    firstVisible = 0;
    const int32_t length = Length();
    if (IsShowing())
        SetCursor(length);
    else
        cursor = std::min(cursor, length);
}

void GwTextField::GetData(uint8_t* block) {
    if (block) std::memcpy(block, text.get(), size_t(maxLength) + 1);
}

// ---- Measures ---------------------------------------------------------------

GwPoint GwTextField::CursorPoint(int32_t index) const {
    const GwRect box = textRect();
    return GwPoint{int16_t(box.left + widthOf(firstVisible, index)), box.top};
}

// Index of the last character that fits wholly. With 50 pixels of room and characters 20 wide, the
// third leaves room at -10 and i three past firstVisible, so the result is firstVisible + 1. An
// empty text gives -1 when firstVisible is 0.
int32_t GwTextField::VisibleEnd() const {
    const int32_t length = Length();
    int32_t room = innerWidth();
    int32_t i = firstVisible;
    while (room > 0 && i < length) {
        room -= std::max(font->CharWidth(int8_t(text[i])), 0);
        ++i;
    }
    return room < 0 ? i - 2 : i - 1;
}

int32_t GwTextField::IndexAtX(int32_t x) const {
    const int32_t length = Length();
    const int32_t room = innerWidth();
    if (room < 1) return length;
    int32_t edge = textRect().left, taken = 0;
    for (int32_t i = firstVisible; i < length; ++i) {
        const int32_t w = std::max(font->CharWidth(int8_t(text[i])), 0);
        // A click on the left half of a character lands before it, one on the right half after it:
        // for a character 8 wide at 10, x = 13 gives i and x = 14 goes on to the next.
        if (x < edge + w / 2) return i;
        taken += w;
        edge += w;
        if (taken >= room) return length;
    }
    return length;
}

// Trailing spaces count as free: "ab  " in a field of 5 has 5 - 4 + 2 = 3 places left.
int32_t GwTextField::RoomLeft() const {
    const int32_t length = Length();
    int32_t spaces = 0;
    while (spaces < length && text[length - 1 - spaces] == ' ') ++spaces;
    return maxLength - length + spaces;
}

int32_t GwTextField::LastNonSpace() const {
    for (int32_t i = Length() - 1; i >= 0; --i)
        if (text[i] != ' ') return i;
    return -1;
}

// Scrolls when the cursor is left of the view or the character under it does not fit wholly; true
// tells edit() to redraw the text. A cursor at 20 puts firstVisible at 16, one at 2 puts it at 0.
bool GwTextField::followCursor() {
    const int32_t through = std::min(cursor + 1, Length());
    if (cursor >= firstVisible && widthOf(firstVisible, through) <= innerWidth()) return false;
    firstVisible = std::max(cursor - kScrollBack, 0);
    return true;
}

// ---- Drawing ----------------------------------------------------------------

void GwTextField::Draw(GwRect) {
    const PortScope scope(this);
    GwRect box(rect.left + spacingH, rect.top + spacingV, rect.right - spacingH, rect.bottom - spacingV);
    box.Erase(backColor);
    box.DrawBevel(1, darkColor, lightColor);  // sunken: dark on the top and left
    FrameRectColor(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1, kFrameColour);
    DrawText();
    // The erase above has wiped the caret, so the flag is reset before InvertCursor toggles it.
    caretShown = false;
    if (HasFocus()) InvertCursor();
}

void GwTextField::DrawText() {
    const GwRect box = textRect();
    box.Erase(backColor);
    const GwFontText shown(text.get() + std::min(firstVisible, Length()), font);
    shown.DrawInRectMarked(box, 1, foreColor, backColor, -1, -1, nullRect);
}

void GwTextField::InvertCursor() {
    const GwPoint p = CursorPoint(cursor);
    // The caret never reaches past the bevel: a cursor outside the view
    // would otherwise mark the widgets beside the field.
    const int32_t left = std::max<int32_t>(p.x, rect.left + spacingH + 1);
    const int32_t right = std::min<int32_t>(p.x + kCaretWidth, rect.right - spacingH);
    const int32_t top = std::max<int32_t>(p.y, rect.top + spacingV + 1);
    const int32_t bottom = std::min<int32_t>(p.y + caretHeight(), rect.bottom - spacingV);
    // Toggled even when clipping leaves nothing to invert, so that show and hide calls stay
    // paired.
    caretShown = !caretShown;
    if (left >= right || top >= bottom) return;
    const Rect caret{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    gwgxInvertRect(&caret);
}

void GwTextField::showCaret(bool show) {
    if (show == caretShown || !IsShowing()) return;
    const PortScope scope(this);
    InvertCursor();
}

void GwTextField::redrawText() {
    if (!IsShowing()) return;
    const PortScope scope(this);
    DrawText();
}

// Runs a change with the caret hidden. The hiding must come before step(), because the caret's
// place is computed from the cursor and firstVisible that step() may change. A step returns true
// when the text needs redrawing; on false only the caret moves.
template <class Step>
void GwTextField::edit(Step step) {
    const bool shown = caretShown;
    showCaret(false);
    if (step()) redrawText();
    showCaret(shown);
}

// ---- Editing ----------------------------------------------------------------

void GwTextField::SetCursor(int32_t position) {
    // A position outside the text is ignored, not clamped.
    const int32_t length = Length();
    if (position < 0 || position > length) return;
    cursor = position;
    if (cursor > VisibleEnd() && widthOf(firstVisible, length) > innerWidth())
        firstVisible = std::max(cursor - kScrollBack, 0);
    if (IsShowing()) Draw(rect);
}

void GwTextField::InsertChar(char c) {
    edit([&] {
        // Trailing spaces can leave room while the cursor stands at maxLength, where a character
        // would overwrite the closing NUL.
        if (RoomLeft() == 0 || cursor >= maxLength) return false;
        const int32_t length = Length();
        char* t = text.get();
        // Below the limit the tail moves with its NUL. In a full field of 5 holding "ab   ", X at
        // cursor 1 moves three bytes and gives "aXb  ", with the NUL untouched at 5.
        if (length < maxLength)
            std::memmove(t + cursor + 1, t + cursor, size_t(length - cursor) + 1);
        else  // full, but its tail is spaces: the last one drops off
            std::memmove(t + cursor + 1, t + cursor, size_t(maxLength - 1 - cursor));
        t[cursor] = c;
        if (widthOf(firstVisible, cursor + 1) > innerWidth()) firstVisible = std::max(cursor - kScrollBack, 0);
        cursor = std::min(cursor + 1, maxLength);
        return true;
    });
}

void GwTextField::DeleteChar() {
    edit([&] {
        const int32_t length = Length();
        if (cursor >= length) return false;
        // The length - cursor bytes moved include the NUL, which closes the shortened text.
        std::memmove(text.get() + cursor, text.get() + cursor + 1, size_t(length - cursor));
        return true;
    });
}

void GwTextField::CursorLeft() {
    edit([&] {
        cursor = std::max(cursor - 1, 0);
        return followCursor();
    });
}

void GwTextField::CursorRight() {
    edit([&] {
        cursor = std::min(cursor + 1, Length());
        return followCursor();
    });
}

void GwTextField::CursorHome() {
    edit([&] {
        cursor = 0;
        return followCursor();
    });
}

void GwTextField::CursorEnd() {
    edit([&] {
        cursor = Length();
        return followCursor();
    });
}

// ---- Focus and events -------------------------------------------------------

bool GwTextField::isTypingKey(uint8_t key) {
    switch (key) {
        case kBackspace:
        case uint8_t(GwKey::Right):
        case uint8_t(GwKey::Left):
        case uint8_t(GwKey::Delete):
        case uint8_t(GwKey::Home):
        case uint8_t(GwKey::End):
            return true;
        default:
            return isPrintable(key);
    }
}

void GwTextField::FocusIn() {
    // Puts the cursor just after the last non-space character: "ab  " gives 2, an empty text 0,
    // and a text of spaces only gives 1.
    cursor = std::min(std::max(LastNonSpace(), 0) + 1, Length());
    // The caret is always shown inside the view.
    if (followCursor()) redrawText();
    showCaret(true);
}

void GwTextField::FocusOut() { showCaret(false); }

int32_t GwTextField::HandleEvent(GwEvent* event) {
    if (!event) return 1;
    if (event->IsButton() && event->Button1Pressed()) {
        if (!HasFocus()) {
            // The first click only brings the focus.
            if (GwShell* s = GetShell()) s->SetFocus(this);
            return 0;
        }
        // The field's port is entered before the conversion, since GlobalToLocal works in the
        // current port.
        const PortScope scope(this);
        GwPoint point{event->x, event->y};
        point.GlobalToLocal();
        if (!rect.Contains(point)) return 0;
        edit([&] {
            cursor = IndexAtX(point.x);
            bool moved = false;
            // A click on either edge of the view scrolls it, so that text before the cursor comes
            // into sight: with firstVisible at 10, a click there makes it 6.
            if (cursor == firstVisible || cursor == VisibleEnd()) {
                firstVisible = std::max(cursor - kScrollBack, 0);
                moved = true;
            }
            // A click past the view's last character would leave the caret out of sight.
            return followCursor() || moved;
        });
        return 0;
    }
    if (!event->IsKey()) return 1;
    const uint8_t key = event->KeyChar();
    // Without the keyboard, a typing key changes nothing here and is offered as an accelerator
    // instead.
    if (isTypingKey(key) && !TakeKeyboard()) return HandleAcceleratorAndTab(event);
    switch (key) {
        case kBackspace:
            // At 0 CursorLeft would stay put and DeleteChar would then remove the character after
            // the cursor.
            if (cursor > 0) {
                CursorLeft();
                DeleteChar();
            }
            return 0;
        case uint8_t(GwKey::Right):
            CursorRight();
            return 0;
        case uint8_t(GwKey::Left):
            CursorLeft();
            return 0;
        case uint8_t(GwKey::Delete):
            DeleteChar();
            return 0;
        // Kept here: passed on, they would reach the shells behind the field.
        case uint8_t(GwKey::Home):
            CursorHome();
            return 0;
        case uint8_t(GwKey::End):
            CursorEnd();
            return 0;
        default:
            break;
    }
    if (isPrintable(key)) {
        InsertChar(char(key));
        return 0;
    }
    return HandleAcceleratorAndTab(event);
}
