/*
 * Paints a number over an archive picture, repainting at once when the value changes on screen.
 */
#include "creator/reroll_field.h"

#include <cstdio>

#include "toolkit/gw_font.h"

RerollField::RerollField(GwResourceFile* archive, int32_t section, uint16_t pictureId)
    : TPixmapWidget(archive, section, pictureId) {}

RerollField::~RerollField() = default;

void RerollField::formatValue(uint32_t value, char (&text)[kTextSize]) {
    std::snprintf(text, sizeof text, "%d", int32_t(value));
}

void RerollField::setValue(uint32_t newValue) {
    value = newValue;
    // The value is already stored, so a hidden field shows it at its next Draw.
    if (!IsShowing()) return;
    SelectPort();
    Draw(rect);
}

void RerollField::Draw(GwRect area) {
    if (!IsShowing()) return;
    TPixmapWidget::Draw(area);
    char text[kTextSize];
    formatValue(value, text);
    // Placed by rect, not area, so a partial repaint doesn't shift the text.
    GwFontText(text, systemFont()).DrawInRect(2, foreColor, 0, false, -1, -1, rect, nullRect);
}
