#pragma once
// The HUD's status portrait (`dStatus`), the face panel behind the large
// layout's HUD (`dFaceBox`) and the 15 effect and discipline icons
// (`discField`) in their row.
#include <cstdint>
#include <memory>

#include "toolkit/widget.h"

class PixMap;
struct dCharStat;
struct GwEvent;

// The character's portrait: frame statusPicture + offset by the effect
// flags. A primary press sends the command line; a discipline macro
// released on it is used at once.
class dStatus : public GwWidget {
public:
    static constexpr int32_t kSide = 80;
    // 80 x 80 without a border in the large layout, 82 x 82 with one otherwise.
    explicit dStatus(bool largeLayout);
    ~dStatus() override;

    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    // Draws it again when shown (the record's redrawStatus).
    void redraw();
    // The frame offset the effect flags choose, else the idle frame.
    static int32_t frameOffset(uint8_t effectFlags, uint8_t statusFrame);

    dCharStat* record = nullptr;
};

// The 248 x 115 picture the large layout's HUD sits on; it draws nothing in
// the small layout.
class dFaceBox : public GwWidget {
public:
    static constexpr uint16_t kPicture = 2203;
    static constexpr uint16_t kWidth = 248;
    static constexpr uint16_t kHeight = 115;

    explicit dFaceBox(bool largeLayout);
    ~dFaceBox() override;

    void Draw(GwRect area) override;
    // The face again over part of it (port coordinates), when shown.
    void redrawArea(const GwRect& area);

    dCharStat* record = nullptr;

private:
    // The picture over the part of `area` inside the panel.
    void drawFace(const GwRect& area);

    bool large;
    std::unique_ptr<PixMap> face;
};

// One 32 x 32 icon of the effect row; a click cancels its discipline.
class discField : public GwWidget {
public:
    static constexpr uint16_t kSide = 32;
    // Pictures from here on come from the player's or the data archive,
    // two numbers to a picture.
    static constexpr int64_t kSecondRange = 2864;
    static constexpr uint16_t kFallbackPicture = 2035;
    static constexpr uint32_t kBlinkMilliseconds = 500;

    discField();
    ~discField() override;

    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    // Changes only when one of the three differs; a field that loses its
    // picture moves to the end of its row.
    void setIcon(int32_t newPicture, uint8_t newBlink, uint32_t newIdentifier);
    // The periodic blink: flips the phase 500 ms after the last flip.
    void blinkTick(uint32_t now);

    int32_t picture = 0;  // 0: empty
    uint8_t blink = 0;
    uint32_t lastToggle = 0;
    uint8_t blinkPhase = 0;
    uint32_t identifier = 0;
    // The record whose row holds the field; it forgets the field with it.
    dCharStat* record = nullptr;

private:
    void redraw();
    std::unique_ptr<PixMap> icon;
    int32_t iconLoaded = 0;
};

// The archive, section tag and item a discField picture number is read
// from; a number no archive holds falls back to 2035 of the main archive.
struct DisciplinePictureSource {
    class GwResourceFile* archive = nullptr;
    uint16_t id = 0;
};
DisciplinePictureSource disciplinePictureSource(int64_t picture);
