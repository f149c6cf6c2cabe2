/*
 * Draws short texts with glyph pictures and wraps them into a widget's rect. The constructor reads
 * the glyphs from the toolkit's 24-bit archive, so that archive must be open by then. Draw paints
 * the background and hands the text to drawText, which cuts it into lines; drawLine places each
 * line and drawChars puts its glyphs on the current port. Spacing comes from one row of the width
 * table, and drawLine stores its alignment for the next Draw.
 */
#include "game/core/halv_font.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/ports.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"

namespace {

constexpr std::array<uint32_t, 96> kRow0Printable = {
    4,  3,  5,  8, 7,  12, 14, 2,  4,  4,  5,  7,  3,  4, 3,  7,  8,  6, 7, 7,  8, 7,  7,  7,
    7,  7,  4,  3, 7,  7,  7,  5,  12, 12, 11, 11, 12, 9, 9,  11, 13, 6, 6, 13, 9, 15, 13, 12,
    10, 12, 11, 8, 11, 13, 12, 17, 12, 11, 8,  3,  7,  4, 10, 8,  3,  7, 8, 6,  9, 6,  6,  8,
    9,  5,  4,  8, 5,  13, 9,  7,  8,  8,  7,  5,  5,  9, 8,  11, 9,  8, 6, 5,  1, 5,  7,  13};

std::array<std::array<uint32_t, 128>, 2> makeWidths() {
    std::array<std::array<uint32_t, 128>, 2> rows{};
    for (size_t c = 32; c < 128; ++c) rows[0][c] = kRow0Printable[c - 32];
    // A character without an entry here, such as any letter but K, keeps width 0 and moves the pen
    // by just 1 pixel.
    auto& digits = rows[1];
    digits[' '] = 4;
    digits['+'] = 12;
    digits['-'] = 7;
    digits['.'] = 4;
    digits['/'] = 7;
    for (char c = '0'; c <= '9'; ++c) digits[size_t(c)] = 10;
    // This width and the one for 4 replace the 10 the loop has just set, so they must come after
    // it.
    digits['1'] = 8;
    digits['4'] = 12;
    digits['?'] = 9;
    digits['K'] = 12;
    return rows;
}

// The toolkit's 24-bit pictures leave this colour out.
constexpr uint32_t kGlyphKeyColour = 0x010101;

// Where one wrapped line lies in the text.
struct FontLine {
    // The line runs from first up to but not including end; next is where the following line's
    // search starts, past a dropped blank or carriage return.
    int32_t first = 0;
    int32_t end = 0;
    int32_t next = 0;
};

int32_t extent(int32_t low, int32_t high) { return high - low + 1; }

}  // namespace

const std::array<std::array<uint32_t, 128>, 2> halvFontWidths = makeWidths();

HalvFont::HalvFont(uint16_t fontNumber, PixMap* backgroundPicture)
    : GwWidget(0, 0), fontNumber(fontNumber), backgroundPicture(backgroundPicture) {
    GwResourceFile* archive = g_Toolkit.resources24;
    const int32_t section = archive && archive->IsOpen() ? archive->FindSection("FONT") : -1;
    // Font 511 ends at item 65535 and is the last that fits; font 512 would start at 65536, which
    // a 16-bit id wraps to 0.
    const int32_t base = int32_t(fontNumber) * kPicturesPerFont;
    // A font number whose pictures would run past the last item number has none.
    if (section < 0 || base + kPicturesPerFont - 1 > 0xFFFF) return;
    auto load = [&](int32_t id) -> std::unique_ptr<PixMap> {
        if (archive->ItemSize(uint16_t(id), section) == 0) return nullptr;
        auto picture = std::make_unique<PixMap>(archive, section, uint16_t(id));
        if (picture->Width() <= 0 || picture->Height() <= 0) return nullptr;
        return picture;
    };
    basePicture = load(base);
    for (int32_t c = 0; c < kPicturesPerFont; ++c) glyphs[size_t(c)] = load(base + c);
}

HalvFont::~HalvFont() { delete text; }

void HalvFont::setText(const char* newText) {
    if (!text) text = new GwFontText(nullptr, systemFont());
    text->Set(newText, nullptr);
    if (IsShowing()) {
        const PortScope scope(this);
        Draw(rect);
    }
}

int32_t HalvFont::lineHeight() const { return basePicture ? basePicture->Height() : 0; }

int32_t HalvFont::charWidth(uint8_t code) const {
    if (code >= 128 || widthRow < 0 || widthRow > 1) return 0;
    return int32_t(halvFontWidths[size_t(widthRow)][code]);
}

int32_t HalvFont::measure(int32_t count, const char* chars) const {
    const char* from = chars;
    int32_t length = 0;
    if (!from) {
        if (!text || !text->data) return 0;
        from = text->data;
        length = text->length;
    } else {
        length = int32_t(std::strlen(from));
    }
    int32_t width = 0;
    // In row 1, "12" measures (8 + 2) + (10 + 2) = 22, while drawChars moves on by 9 + 11 = 20.
    for (int32_t i = 0; i < count && i < length && from[i]; ++i) width += charWidth(uint8_t(from[i])) + 2;
    return width;
}

int32_t HalvFont::drawChars(const char* chars, int32_t x, int32_t y) {
    if (!basePicture || !chars) return x;
    int32_t offset = 0;
    for (const char* c = chars; *c; ++c) {
        const auto code = uint8_t(*c);
        if (PixMap* glyph = code < kPicturesPerFont ? glyphs[code].get() : nullptr)
            glyph->DrawTransparent(x + offset, y, kGlyphKeyColour);
        offset += charWidth(code) + 1;
    }
    return x + offset;
}

void HalvFont::drawLine(const char* chars, int32_t align, const GwRect& lineRect, const GwRect& clip) {
    alignment = align;
    if (!g_Graphics.currentPort || !chars) return;
    const ClipScope clipped(clip == nullRect ? lineRect : clip);

    const int32_t height = extent(lineRect.top, lineRect.bottom), h = lineHeight();
    // Half the spare height, rounded up: 20 rows for a 15-pixel font give 2 + 1 = 3. A font taller
    // than the rect starts at its top.
    const int32_t dy = height > h ? (height - h) / 2 + (height - h) % 2 : 0;
    const int32_t width = extent(lineRect.left, lineRect.right);
    const int32_t w = measure(int32_t(std::strlen(chars)), chars);
    const int32_t dx = width > w ? (width - w) / 2 + (width - w) % 2 : 0;
    int32_t x = 0;
    switch (align) {
        case 0:
        case kAlignLeft:
            x = lineRect.left;
            break;
        case kAlignCentre:
            x = lineRect.left + dx;
            break;
        case kAlignRight:
            // The right edge is inclusive, hence the + 1: with right 99 and a width of 22 the text
            // starts at 78.
            x = lineRect.right - w + 1;
            break;
        default:
            return;
    }
    drawChars(chars, x, lineRect.top + dy);
}

namespace {

// The line from pos: blanks skipped, characters taken while their advances
// stay below the width, broken after the last blank or at a carriage
// return. A line always takes at least one character, so a glyph wider than
// the rect can't stall the wrapping. False when only blanks remain.
template <class Width>
bool nextFontLine(const char* text, int32_t length, int32_t pos, int32_t width, const Width& advance, FontLine* line) {
    int32_t i = pos;
    while (i < length && text[i] == ' ') ++i;
    if (i >= length) return false;
    line->first = i;
    int32_t lastBreak = -1, taken = 0;
    bool ended = false;
    while (i < length) {
        const char c = text[i];
        if (c == '\r') {
            lastBreak = i;
            ended = true;
            break;
        }
        const int32_t step = advance(uint8_t(c));
        // Reaching the width already ends the line. In row 1 with a width of 30, "12 45" takes 9 +
        // 11 + 5 = 25; the 4 would make 38, so the line ends at the blank and "45" starts the
        // next.
        if (taken + step >= width) {
            ended = true;
            break;
        }
        if (c == ' ') lastBreak = i;
        taken += step;
        ++i;
    }
    if (!ended) {
        line->end = line->next = length;
    } else if (lastBreak >= line->first) {
        line->end = lastBreak;
        line->next = lastBreak + 1;
    } else {
        // With no blank to break at, the word is cut before the character that didn't fit.
        line->end = line->next = std::max(i, line->first + 1);
    }
    return true;
}

}  // namespace

void HalvFont::drawText(int32_t align, const GwRect& box, const GwRect& clip) {
    if (!text || !text->data || text->length <= 0) return;
    const char* data = text->data;
    const auto nul = static_cast<const char*>(std::memchr(data, '\0', size_t(text->length)));
    const int32_t length = nul ? int32_t(nul - data) : text->length;
    const int32_t width = extent(box.left, box.right), height = extent(box.top, box.bottom);
    const auto advance = [this](uint8_t c) { return charWidth(c) + 1; };

    // The lines are counted first, since centring needs the height of the whole block; the drawing
    // pass below has the same inputs and so breaks at the same places.
    int32_t count = 0;
    FontLine line;
    for (int32_t pos = 0; nextFontLine(data, length, pos, width, advance, &line); pos = line.next) ++count;
    const int32_t h = lineHeight();
    while (count > 0 && count * h > height) --count;

    // With nullRect the block is centred, less one pixel: 3 lines of 15 in 50 rows start at top +
    // 1. Any other clip starts it at the top.
    int32_t y = clip == nullRect ? box.top - 1 + (height - h * count) / 2 : box.top;
    int32_t pos = 0;
    for (int32_t drawn = 0; drawn < count && nextFontLine(data, length, pos, width, advance, &line); ++drawn) {
        const std::string piece(data + line.first, size_t(line.end - line.first));
        drawLine(piece.c_str(), align, GwRect(box.left, y, box.right, y + h - 1), clip);
        y += h;
        pos = line.next;
    }
}

// Ignores the requested area and repaints the whole widget. The background goes first, as the
// glyphs leave out their key colour and would otherwise lie over the old text.
void HalvFont::Draw(GwRect) {
    if (rect.IsEmpty()) return;
    const ClipScope clip(rect);
    if (!clip.port()) return;
    // The picture covers the port from its origin: the part under the widget shows.
    if (backgroundPicture) backgroundPicture->Draw(0, 0);
    if (text && !text->IsEmpty()) drawText(alignment, rect, GwRect::FromRect(clip.port()->clipRect));
}
