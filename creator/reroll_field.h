#pragma once
// One of the twelve rolled values: a picture from the archive with the
// value written over it as a signed decimal number.
#include <cstdint>

#include "toolkit/offscreen.h"

class RerollField : public TPixmapWidget {
public:
    // Longest text of a value: "-2147483648" and its NUL.
    static constexpr int32_t kTextSize = 12;

    RerollField(GwResourceFile* archive, int32_t section, uint16_t pictureId);
    ~RerollField() override;

    // Stores the value and, while the field is on screen, draws it again.
    void setValue(uint32_t newValue);
    // The picture, then the value centred in the system font.
    void Draw(GwRect area) override;

    // The value as it is shown: values of 2^31 and more read as negative.
    static void formatValue(uint32_t value, char (&text)[kTextSize]);

    uint32_t value = 0;
};
