#pragma once
// Short texts, above all numbers, drawn with a picture font: character c of
// font n is picture n * 128 + c of the 24-bit archive's "FONT" section, and
// a compiled-in table gives each character's advance. The widget draws its
// background picture under itself, then its text word-wrapped in its rect.
#include <array>
#include <cstdint>
#include <memory>

#include "toolkit/widget.h"

class GwFontText;
class PixMap;

// Advances by row and character code; codes below 32 are 0. Row 1 is the
// one the widget uses. A character is drawn width + 1 pixels apart and
// measured width + 2, so centring and wrapping leave it a pixel of air.
extern const std::array<std::array<uint32_t, 128>, 2> halvFontWidths;

class HalvFont : public GwWidget {
public:
    static constexpr int32_t kGlyphCount = 256;
    static constexpr int32_t kPicturesPerFont = 128;
    // Alignments that draw: 0 and 1 left, 2 centred, 3 right.
    static constexpr int32_t kAlignLeft = 1;
    static constexpr int32_t kAlignCentre = 2;
    static constexpr int32_t kAlignRight = 3;

    // A zero-sized widget; every glyph is read now, so drawing never reads
    // the archive. The background stays its owner's and may be null.
    HalvFont(uint16_t fontNumber, PixMap* backgroundPicture);
    ~HalvFont() override;

    // The first call makes the text (in the system font, which only carries
    // it); draws at once when the widget's shell is on screen.
    void setText(const char* newText);
    // The base picture's height; 0 without one.
    int32_t lineHeight() const;
    // The advance of a code in the widget's row; codes 128 to 255 have none.
    int32_t charWidth(uint8_t code) const;
    // Width of up to count characters of the text (the widget's own for
    // null), stopping at its end.
    int32_t measure(int32_t count, const char* text = nullptr) const;
    // Draws the characters with their top-left at (x, y); the x after the last.
    int32_t drawChars(const char* text, int32_t x, int32_t y);
    // One line in the rect, centred vertically; nullRect as the clip clips
    // to the line rect.
    void drawLine(const char* text, int32_t align, const GwRect& lineRect, const GwRect& clip);
    // The widget's text word-wrapped; lines that don't fit the height are left out.
    void drawText(int32_t align, const GwRect& box, const GwRect& clip);

    void Draw(GwRect area) override;

    uint16_t fontNumber;
    int32_t alignment = 0;
    int32_t widthRow = 1;
    GwFontText* text = nullptr;
    PixMap* backgroundPicture = nullptr;
    std::unique_ptr<PixMap> basePicture;
    // Null where the archive has no picture, and always for codes 128 to
    // 255: their numbers belong to the next font.
    std::array<std::unique_ptr<PixMap>, kGlyphCount> glyphs;
};
