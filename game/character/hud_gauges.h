#pragma once
// The HUD's gauges: health and EP (a number pair or an embossed bar), the
// experience and level box with the round indicator, and the encumbrance
// picture. A click switches a gauge's display; a change of health, EP or
// experience stays highlighted until its timer falls back.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/core/timers.h"
#include "toolkit/geometry_managers.h"
#include "toolkit/widget.h"

class HalvFont;
class PixMapWithMask;
struct dCharStat;
struct GwEvent;

// What differs between the health and the EP gauge.
struct ValueGaugeStyle {
    uint8_t textColor;       // the numbers' pen
    uint8_t fillColors[11];  // the filled strip of the bar, step by step
};

// The number pair / bar shared by dHealth and dEPS (100 x 19, border 1).
// The gauge owns at most one pending highlight timer; destroying the gauge
// detaches it, so a timer never reaches a gauge that has gone.
class ValueGauge : public GwConstraint {
public:
    static constexpr uint16_t kWidth = 100;
    static constexpr uint16_t kHeight = 19;
    static constexpr int32_t kHighlightMilliseconds = 2000;

    ~ValueGauge() override;

    void Draw(GwRect area) override;
    // A primary press toggles the mode (consumed); anything else passes on.
    int32_t HandleEvent(GwEvent* event) override;

    // change := value - shown value (16 bits), then the value is drawn; in
    // number mode a change arms the highlight.
    void setValue(int32_t newValue);
    void setMaximum(int32_t newMaximum);
    // Fires a pending highlight, then value and maximum 0, redrawn.
    void reset();
    // The click action: switches number/bar, redraws, and stores the mode
    // when the gauge has a preference byte.
    void toggleMode();
    // Sets the mode without storing it (start-up from the preferences).
    void setBarMode(uint8_t mode);
    // The preference byte a toggle writes; null (the default) stores none,
    // as for a party member's gauge.
    void storeModeIn(uint8_t* preferenceByte) { modePreference = preferenceByte; }

    bool highlightPending() const { return pendingTimer.pending() != nullptr; }

    uint8_t barMode = 0;  // 0 numbers, 1 bar
    int32_t value = 0;
    int32_t maximum = 0;
    int16_t change = 0;
    // The record whose gauge this is; null for another gauge (a party
    // member's).
    dCharStat* record = nullptr;

protected:
    ValueGauge(const ValueGaugeStyle& style);
    // The subclass's own highlight timer.
    virtual TimerBack* makeHighlight() = 0;
    // The highlight's timed action: the change is shown no longer.
    void highlightFallsBack();

private:
    void drawNumbers();
    void drawRightBox();
    void drawBar();

    const ValueGaugeStyle& style;
    uint8_t* modePreference = nullptr;
    TimerSlot pendingTimer;
};

class dHealth : public ValueGauge {
public:
    dHealth();
    ~dHealth() override;

protected:
    TimerBack* makeHighlight() override;
};

class dEPS : public ValueGauge {
public:
    // A gauge of its own: it stores no display mode until storeModeIn.
    dEPS();
    ~dEPS() override;

protected:
    TimerBack* makeHighlight() override;
};

// Experience or level, and whether the server is ready for the next line:
// 22 x 12 over a 101 x 13 picture in the small layout, 100 x 18 on the face
// panel in the large one.
class dRound : public GwWidget {
public:
    static constexpr int32_t kSmallHighlightMilliseconds = 2000;
    static constexpr int32_t kLargeHighlightMilliseconds = 4000;

    // The layout is fixed by the tile size (64: large). Building it makes
    // the round indicator (the send handshake's ready flag) 1.
    explicit dRound(int32_t tileSize);
    ~dRound() override;

    void Draw(GwRect area) override;
    int32_t HandleEvent(GwEvent* event) override;
    // In the small layout all the box it draws takes the click.
    GwWidget* HitTest(const GwPoint* point) override;

    // Records the change from the experience shown and repaints the text.
    void setExperience(double value);
    void setLevel(int16_t value);
    // Fires a pending highlight; level and experience 0, redrawn.
    void reset();
    // The click action: experience / level, stored in its preference byte.
    void toggleMode();
    void setLevelMode(uint8_t mode) { levelMode = mode; }
    void storeModeIn(uint8_t* preferenceByte) { modePreference = preferenceByte; }
    // Sets the round indicator and redraws.
    void setIndicator(int32_t flag);
    // The experience or level text with its box at (x, y).
    void paintText(int32_t x, int32_t y);
    // The text paintText shows now, for the mode and the change.
    std::string text() const;
    bool highlightPending() const { return pendingTimer.pending() != nullptr; }
    bool largeLayout() const { return large; }

    uint8_t levelMode = 0;  // 0 experience, 1 level
    double shownExperience = 0;
    int16_t level = 0;
    double experienceChange = 0;
    // The face panel redrawn under it in the large layout; may be null.
    dCharStat* record = nullptr;

private:
    void armHighlight(bool newChange);
    void drawSmall();
    void drawLarge();
    void paintLarge(int32_t x, int32_t y);
    void paintSmall(int32_t x, int32_t y);
    GwRect smallBox() const;
    void redrawFaceUnder();

    bool large;
    std::array<std::unique_ptr<PixMapWithMask>, 2> backgrounds;  // ready, busy
    std::array<std::unique_ptr<PixMapWithMask>, 4> indicators;   // 2204..2207
    std::array<std::unique_ptr<HalvFont>, 3> fonts;              // no change, gain, loss
    std::unique_ptr<PixMapWithMask> levelPicture;
    uint8_t* modePreference = nullptr;
    // setExperience is painting a change that just arrived.
    bool changeArrived = false;
    TimerSlot pendingTimer;
};

// The load carried: picture 1301 + level in a bevelled 24 x 23 box.
class dEncumbrance : public GwWidget {
public:
    static constexpr uint16_t kFirstPicture = 1301;
    dEncumbrance();
    ~dEncumbrance() override;

    void Draw(GwRect area) override;
    void setLevel(uint8_t value);
    void reset() { setLevel(0); }

    uint8_t level = 0;

private:
    std::unique_ptr<PixMapWithMask> picture;
    int64_t pictureId = -1;  // the picture number picture holds; -1 none
};

// The text the round display shows for experience: the change while there
// is one, else the experience, in thousands past the limits with `thousand`
// ('k' or 'K') after them.
std::string experienceText(double shown, double change, char thousand);
