/*
 * Measures text in the current port's bitmap font and draws it into the port's bitmap. The setters
 * store their values in the current port, where the width functions and gwgxRenderText pick up the
 * ones they use, so a setting affects only later calls. Drawing places the whole text from the pen
 * and the alignment, cuts it to the clip rect and the bitmap, and expands the glyph bits that
 * remain visible into a mask of one byte per pixel. That mask is then blitted in one piece, or
 * once per rect of the clip region, and each piece is reported.
 */
#include "graphics/text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/copy_blit.h"
#include "graphics/kernel_seam.h"
#include "graphics/ports.h"
#include "graphics/regions.h"
#include "graphics/wide_rect.h"

namespace {

constexpr uint16_t kFaceBold = 1;
constexpr uint16_t kFaceProportional = 0x80;

// Reads five bytes, so the block must hold at least that many.
bool hasMagic(const void* block) {
    const auto* bytes = static_cast<const uint8_t*>(block);
    return std::memcmp(bytes, "FNT1", 4) == 0 && bytes[4] == 0;
}

// Reads a font's tables, which need not be aligned.
struct FontView {
    const uint8_t* base;
    // A reference into the caller's font, not a copy: the font must outlive the view.
    const FontHeader& header;
    // Every glyph row takes the same whole number of bytes, whatever the character's own width: a
    // fixedAdvance of 9 gives (9 + 7) / 8 = 2.
    int32_t first, last, rowBytes;

    explicit FontView(const FontHeader& font)
        : base(reinterpret_cast<const uint8_t*>(&font)),
          header(font),
          first(font.firstChar),
          last(font.lastChar),
          rowBytes((font.fixedAdvance + 7) / 8) {}

    bool holds(int32_t c) const { return c >= first && c <= last; }

    // The width is the single byte at offset 2 of the character's entry, so it lies in 0 to 255.
    // Call holds first: a character below the range would index in front of the table.
    int32_t tableWidth(int32_t c) const {
        return base[header.charTableOffset + static_cast<size_t>(c - first) * sizeof(FontCharEntry) + 2];
    }

    // The stored offset counts from the start of the glyph bits, not of the font. It is copied out
    // with memcpy because the table may be unaligned.
    const uint8_t* glyph(int32_t c) const {
        uint32_t offset;
        std::memcpy(&offset, base + header.glyphOffsetTableOffset + static_cast<size_t>(c - first) * 4, 4);
        return base + header.glyphBitsOffset + offset;
    }
};

// The width functions' width of a character, -1 when it has none.
int32_t charWidth(const GrafPort* port, int32_t c) {
    if (!port || !port->font) return -1;
    const FontView font(*port->font);
    if (!font.holds(c)) return -1;
    int32_t width = (port->textFace & kFaceProportional) ? font.tableWidth(c) : font.header.fixedAdvance;
    // The extras are signed, so the sum can drop below zero. Drawing does not use this width:
    // gwgxRenderText advances by the table width plus the bold extra.
    width += port->textExtra;
    if (port->textFace & kFaceBold) width += port->boldExtra;
    if (c == ' ') width += port->spaceExtra;
    return width;
}

int32_t textWidth(const char* text, int32_t count) {
    int32_t total = 0;
    // Stops at the terminator or at count, whichever comes first. Characters without a width, and
    // negative widths, add 0 to the total.
    for (int32_t i = 0; i < count && text[i]; ++i)
        total += std::max(charWidth(g_Graphics.currentPort, static_cast<int8_t>(text[i])), 0);
    return total;
}

// Eight mask bytes for a glyph byte, most significant bit first.
constexpr std::array<uint64_t, 256> kExpandedBits = [] {
    // Bit 7 lands in the lowest byte, which is the leftmost pixel once the value is copied to
    // memory in little-endian order: 0xA0 becomes 0x10001, the bytes 1, 0, 1, 0 and so on.
    std::array<uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if ((b << i) & 0x80) table[b] |= uint64_t{1} << (8 * i);
    return table;
}();

// The mask of the visible part of a text: columns [columns.left,
// columns.right) and rows [rows.top, rows.bottom) of the whole text, counted
// from its top-left.
struct MaskWindow {
    int32_t left, top, right, bottom;
    int32_t width() const { return right - left; }
};

// Sets the ink of one glyph row, in a cell of width w starting at text column
// cellX, into the mask row: bits only from the glyph's row bytes, each ink
// pixel smeared `bold` pixels to the right within the cell.
void expandRow(uint8_t* maskRow, const MaskWindow& window, const uint8_t* glyphRow, int32_t rowBytes, int32_t cellX,
               int32_t w, int32_t bold) {
    const int32_t bits = std::min(w, rowBytes * 8);
    // A cell wholly inside the window can be written eight pixels at a time without testing
    // columns.
    if (cellX >= window.left && cellX + w <= window.right) {
        uint8_t* cell = maskRow + (cellX - window.left);
        for (int32_t k = 0; k * 8 < bits; ++k) {
            const uint64_t expanded = kExpandedBits[glyphRow[k]];
            // The last copy is cut to the bits left, so that it does not overwrite the next cell
            // or run past the row. With 10 bits the second copy writes 2 bytes.
            std::memcpy(cell + k * 8, &expanded, static_cast<size_t>(std::min(8, bits - k * 8)));
        }
        // Runs from right to left so that smeared pixels are not smeared again: ink at 3 with bold
        // 1 sets 4, which has already been visited.
        if (bold > 0)
            for (int32_t i = bits - 1; i >= 0; --i)
                if (cell[i])
                    for (int32_t s = i + 1; s <= i + bold && s < w; ++s) cell[s] = 1;
        return;
    }
    // A cell cut by the window edge goes pixel by pixel. The ink is read from the glyph rather
    // than the mask, so a pixel hidden left of the window still smears into the visible columns.
    for (int32_t i = 0; i < bits; ++i) {
        if (!((glyphRow[i >> 3] << (i & 7)) & 0x80)) continue;
        for (int32_t s = i; s <= i + bold && s < w; ++s) {
            const int32_t column = cellX + s;
            if (column >= window.left && column < window.right) maskRow[column - window.left] = 1;
        }
    }
}

}  // namespace

// Returns the block itself when all its tables and glyphs fit in size, otherwise the default font.
// The result points into the block, which must therefore stay alive while the font is used.
FontHeader* gwgxCheckedFont(void* block, int64_t size) {
    FontHeader* fallback = g_Graphics.defaultFont;
    if (!block || size < static_cast<int64_t>(sizeof(FontHeader)) || !hasMagic(block)) return fallback;
    FontHeader* font = static_cast<FontHeader*>(block);
    if (font->firstChar > font->lastChar) return fallback;
    const int64_t count = font->lastChar - font->firstChar + 1;
    if (font->charTableOffset + count * 4 > size || font->glyphOffsetTableOffset + count * 4 > size ||
        font->glyphBitsOffset > size)
        return fallback;
    const FontView view(*font);
    // Each glyph must have room for all its rows: height 10 with 2 bytes per row needs 20 bytes
    // after its offset.
    const int64_t glyphBytes = static_cast<int64_t>(font->height) * view.rowBytes;
    for (int32_t c = view.first; c <= view.last; ++c) {
        uint32_t offset;
        std::memcpy(&offset, view.base + font->glyphOffsetTableOffset + static_cast<size_t>(c - view.first) * 4, 4);
        if (font->glyphBitsOffset + int64_t{offset} + glyphBytes > size) return fallback;
    }
    return font;
}

// Draws exactly count characters without looking for a terminator; callers work out the length.
// Characters outside the font take no room.
void gwgxRenderText(GrafPort* port, const char* text, int32_t count) {
    if (!port || !text || count <= 0 || !port->font) return;
    const FontView font(*port->font);
    const auto* codes = reinterpret_cast<const uint8_t*>(text);
    const int32_t bold = (port->textFace & kFaceBold) ? std::max<int32_t>(port->boldExtra, 0) : 0;
    auto widthOf = [&](int32_t c) { return font.holds(c) ? font.tableWidth(c) + bold : 0; };
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) total += widthOf(codes[i]);

    const int64_t penX = port->penLocation.x, penY = port->penLocation.y;
    // With the pen at 100 and a total of 31, alignment 0 starts at 100, 2 starts at 69 and ends at
    // the pen, and any other value centres from 85.
    const int64_t left = port->textAlignH == 0 ? penX : port->textAlignH == 2 ? penX - total : penX - total / 2;
    const int32_t height = font.header.height;
    const int64_t top = port->textAlignV == 0   ? penY - font.header.ascent
                        : port->textAlignV == 1 ? penY - height
                        : port->textAlignV == 3 ? penY
                                                : penY - height / 2;
    // The pen moves before any clipping or allocation, so it advances even when nothing gets
    // drawn. For right-aligned text it stays where it was.
    port->penLocation.x = static_cast<int16_t>(left + total);

    // The whole text in local coordinates, and the part of it that is drawn.
    const int64_t clampedLeft = std::clamp<int64_t>(left, INT32_MIN / 2, INT32_MAX / 2);
    // The sums are made in 64 bits and held to half the 32-bit range before narrowing, so very
    // long texts do not wrap.
    const WideRect whole{static_cast<int32_t>(clampedLeft), static_cast<int32_t>(top),
                         static_cast<int32_t>(std::min<int64_t>(clampedLeft + total, INT32_MAX / 2)),
                         static_cast<int32_t>(top + height)};
    const WideRect clipped = whole.cut(WideRect::of(port->clipRect));
    if (clipped.empty() || !port->bitmap || !port->bitmap->rows) return;
    const WideRect area = gwgxLocalToBitmapWide(*port, clipped).cut(gwgxBitmapBounds(*port));
    if (area.empty()) return;
    const WideRect wholeOnBitmap = gwgxLocalToBitmapWide(*port, whole);
    // If the text starts at bitmap column -5 and columns 0 to 20 are drawn, the window runs from
    // text column 5 to 25.
    const MaskWindow window{area.left - wholeOnBitmap.left, area.top - wholeOnBitmap.top,
                            area.right - wholeOnBitmap.left, area.bottom - wholeOnBitmap.top};

    // The mask of the drawn part: one byte per pixel, the pool block when it fits.
    const int64_t maskBytes = static_cast<int64_t>(area.width()) * area.height();
    const int64_t blockBytes = maskBytes + static_cast<int64_t>(sizeof(ImageBlockHeader));
    if (blockBytes > INT32_MAX) return;
    uint8_t* block = g_Graphics.glyphWork;
    const bool pooled = block && blockBytes <= g_Graphics.glyphWorkSize;
    if (!pooled) block = static_cast<uint8_t*>(graphicsAlloc(static_cast<int32_t>(blockBytes)));
    if (!block) return;
    auto* mono = reinterpret_cast<ImageBlock*>(block);
    *mono = ImageBlockHeader{static_cast<uint16_t>(area.width()),
                             static_cast<uint16_t>(area.height()),
                             0,
                             static_cast<uint16_t>(area.width()),
                             8,
                             1};
    uint8_t* mask = gwgxImageBits(mono);
    // The pool block still holds the mask of an earlier text, and expandRow writes only within
    // cells, so the mask must be cleared first.
    std::memset(mask, 0, static_cast<size_t>(maskBytes));

    int64_t cellX = 0;
    // Cells that end left of the window are skipped but still advance cellX; the first cell beyond
    // its right edge ends the loop.
    for (int32_t i = 0; i < count && cellX < window.right; ++i) {
        const int32_t c = codes[i], w = widthOf(c);
        if (w > 0 && cellX + w > window.left) {
            const uint8_t* glyph = font.glyph(c);
            for (int32_t row = window.top; row < window.bottom; ++row)
                expandRow(mask + static_cast<size_t>(row - window.top) * area.width(), window,
                          glyph + static_cast<size_t>(row) * font.rowBytes, font.rowBytes, static_cast<int32_t>(cellX),
                          w, bold);
        }
        cellX += w;
    }

    const Rect textRect = area.rect();
    auto drawPiece = [&](const WideRect& piece) {
        const Rect r = piece.rect();
        // The mask is always placed by the full text rect, while r limits what is drawn, so each
        // piece shows its own part of the same mask.
        gwgxBlitMono(port, mono, &textRect, &r, 0);
        const Rect touched = WideRect{piece.left, piece.top, piece.right + 1, piece.bottom + 1}.rect();
        gwgxReportPortRect(port, &touched);
    };
    if (!gwgxClipsToRegion(*port)) {
        drawPiece(area);
    } else if (!gwgxEmptyRegion(port->clipRegion)) {
        const Region* region = port->clipRegion;
        for (int32_t i = 0, n = gwgxRegionRectCount(region); i < n; ++i) {
            // The region's rects are cut directly against the area, which is in bitmap
            // coordinates, so no conversion is made here.
            const WideRect piece = area.cut(WideRect::of(region->first[i]));
            if (!piece.empty()) drawPiece(piece);
        }
    }
    // Only a block allocated for this call is freed; the pool block is kept for the next text.
    if (!pooled) graphicsFree(block);
}

extern "C" {

// The port keeps the pointer, so the font must live as long as it is selected. Null or a block
// without the magic selects the default font. Table bounds are checked in gwgxCheckedFont, which
// knows the block's size.
void gwgxSetFont(FontHeader* font) {
    GrafPort* port = g_Graphics.currentPort;
    if (!port) return;
    port->font = font && hasMagic(font) ? font : g_Graphics.defaultFont;
}

void gwgxTextAlign(int32_t horizontal, int32_t vertical) {
    if (GrafPort* port = g_Graphics.currentPort) {
        port->textAlignH = static_cast<uint16_t>(horizontal);
        port->textAlignV = static_cast<uint16_t>(vertical);
    }
}

void gwgxTextBold(int32_t extra) {
    GrafPort* port = g_Graphics.currentPort;
    // Zero and negative values leave the earlier extra in place; bold is switched off through the
    // face bit instead.
    if (port && extra > 0) port->boldExtra = static_cast<int16_t>(extra);
}

void gwgxTextExtra(int32_t extra) {
    if (GrafPort* port = g_Graphics.currentPort) port->textExtra = static_cast<int16_t>(extra);
}

void gwgxTextSpace(int32_t extra) {
    if (GrafPort* port = g_Graphics.currentPort) port->spaceExtra = static_cast<int16_t>(extra);
}

void gwgxTextFace(int32_t face) {
    // Replaces all the flags at once: 0x81 selects bold and proportional, 0 clears both.
    if (GrafPort* port = g_Graphics.currentPort) port->textFace = static_cast<uint16_t>(face);
}

void gwgxTextAngle(int32_t angle) {
    if (GrafPort* port = g_Graphics.currentPort) port->textAngle = static_cast<uint16_t>(angle);
}

void gwgxTextPath(int32_t path) {
    if (GrafPort* port = g_Graphics.currentPort) port->textPath = static_cast<uint16_t>(path);
}

void gwgxTextScore(int32_t score) {
    if (GrafPort* port = g_Graphics.currentPort) port->textScore = static_cast<uint16_t>(score);
}

void gwgxTextUnder(int32_t under) {
    if (GrafPort* port = g_Graphics.currentPort) port->textUnder = static_cast<uint16_t>(under);
}

void gwgxTextSize(int32_t width, int32_t height) {
    if (GrafPort* port = g_Graphics.currentPort) {
        port->textWidth = static_cast<uint16_t>(width);
        port->textHeight = static_cast<uint16_t>(height);
    }
}

// Only the low byte counts, sign-extended as in textWidth. A character without a width gives -1
// here, but 0 within a string.
int32_t gwgxCharWidth(int32_t character) { return charWidth(g_Graphics.currentPort, static_cast<int8_t>(character)); }

int32_t gwgxStringWidth(const char* text) { return text ? textWidth(text, INT32_MAX) : 0; }

int32_t gwgxTextWidth(const char* text, int32_t start, int32_t count) {
    if (!text || start < 0) return 0;
    // The characters before start are not scanned for a terminator, so start must lie within the
    // text.
    return textWidth(text + start, count);
}

void gwgxDrawChar(int32_t character) {
    const char c = static_cast<char>(character);
    gwgxRenderText(g_Graphics.currentPort, &c, 1);
}

void gwgxDrawString(const char* text) {
    if (text) gwgxRenderText(g_Graphics.currentPort, text, static_cast<int32_t>(std::strlen(text)));
}

void gwgxDrawText(const char* text, int32_t start, int32_t count) {
    if (!text || start < 0 || count <= 0) return;
    const char* from = text + start;
    int32_t length = 0;
    while (length < count && from[length]) ++length;
    // The length was cut at the terminator above because gwgxRenderText would draw past it.
    gwgxRenderText(g_Graphics.currentPort, from, length);
}

int32_t gwgxCharWidth16() { return -1; }
int32_t gwgxStringWidth16() { return -1; }
int32_t gwgxTextWidth16() { return 0; }
void gwgxDrawString16() {}
void gwgxDrawText16() {}

}  // extern "C"
