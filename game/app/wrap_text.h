#pragma once
// A box of word-wrapped text on a cleared background: the advisor's page.
#include <cstdint>
#include <string_view>

#include "toolkit/gw_font.h"
#include "toolkit/widget.h"

class WrapText : public GwWidget {
public:
    // Lines are centred in the box; a null font takes the toolkit's default.
    static constexpr int32_t kDrawingMode = 2;

    WrapText(uint16_t width, uint16_t height, GwFont* font, uint16_t colour, uint8_t background);

    // Clears the rect in the background colour and draws the text wrapped inside it.
    void Draw(GwRect area) override;
    // A plain box: clicks and keys belong to the panel under it.
    int32_t HandleEvent(GwEvent*) override { return 1; }

    // Stops at a 0 byte, as the drawing would.
    void setText(std::string_view newText);
    const GwFontText& textObject() const { return text; }

    GwFontText text;
    GwFont* font;
    uint16_t colour;
    uint8_t background;
};
