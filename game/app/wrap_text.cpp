/*
 * Draws wrapped text in a cleared box, from the text object that setText fills.
 */
#include "game/app/wrap_text.h"

#include <string>

WrapText::WrapText(uint16_t width, uint16_t height, GwFont* font, uint16_t colour, uint8_t background)
    : GwWidget(width, height), text(nullptr, font), font(font), colour(colour), background(background) {
    // The panel keeps the focus, so that its keys dismiss.
    takesFocus = 0;
}

void WrapText::Draw(GwRect) {
    if (rect.IsEmpty()) return;
    rect.Erase(background);
    if (!text.IsEmpty()) text.DrawWrapped(kDrawingMode, colour, rect, nullRect);
}

void WrapText::setText(std::string_view newText) {
    const size_t end = newText.find('\0');
    // Set takes a C string, and a view need not end in 0. Without a 0 byte, end is npos and the
    // whole view is copied.
    const std::string copy(newText.substr(0, end));
    text.Set(copy.c_str(), font);
}
