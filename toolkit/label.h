#pragma once
// A one-line text in a font: captions, list headers, tooltips, and the text
// inside the push, check and radio buttons.
#include <cstdint>

#include "toolkit/gw_font.h"
#include "toolkit/widget.h"

// Alignments of the text in its rect, as GwFontText::DrawInRect takes them.
constexpr int16_t kAlignLeft = 1;
constexpr int16_t kAlignCentre = 2;
constexpr int16_t kAlignRight = 3;

class GwLabel : public GwWidget {
public:
    // Sized to its text at once. A null font takes the system font.
    explicit GwLabel(const char* text, GwFont* font = nullptr);
    // Empty and width by height at (0, 0), whatever text it gets later; a
    // zero width or height gives a single pixel on that axis. A null font
    // takes the system font.
    GwLabel(int16_t width, int16_t height, GwFont* font);
    ~GwLabel() override;

    const GwClassRecord* ClassRecord() const override;

    void FocusIn() override {}
    void FocusOut() override;
    void Draw(GwRect area) override;
    // Labels never take an event.
    int32_t HandleEvent(GwEvent*) override { return 1; }
    // An all-zero rect takes the text's size at (0, 0), unless the size was
    // given to the constructor.
    void Layout() override;
    // A zero width or height empties the rect, so the next Layout sizes the
    // label from its text again (also for a label built with a size).
    void SetSize(uint16_t width, uint16_t height) override;

    // A null text empties. A text longer than the label widens it (never
    // narrower; a label of the size form keeps its size); a shown label has
    // what lies under it drawn again by its shell.
    void SetText(const char* newText);
    void SetAlignment(uint16_t newAlignment) { alignment = int16_t(newAlignment); }
    // The label defaults; 1.
    int32_t InitLayout();
    // The rect inside the margins, spacing and border.
    GwRect TextRect() const;
    // A dotted frame round the text rect.
    void DrawFocusFrame();

    int16_t alignment = kAlignLeft;
    GwFontText text;
    uint32_t outline = 0;    // Layout widens the rect by a pixel on each side
    uint32_t shadow = 0;     // the text is drawn first in colour 255, a pixel right and down
    GwFont* font = nullptr;  // the font given to the constructor, for subclasses

private:
    // Whether the rect already holds the outline's extra pixels, so that
    // repeated layouts widen it only once.
    bool outlineApplied = false;
    // Built with a size: Layout never measures the text.
    bool fixedSize = false;
};
