/*
 * Draws the health and energy gauges, the round display and the encumbrance picture, and handles
 * clicks that switch a gauge between its two forms. Setters store the value, then draw through
 * drawShown. A change in health, energy or experience is shown for a while in a colour of its own,
 * until a timer clears it and the plain figure returns. The round display also shows the
 * send-ready flag, which it keeps in g_SendPacing rather than in itself, so other code can read or
 * set it.
 */
#include "game/character/hud_gauges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/core/halv_font.h"
#include "game/core/send_pacing.h"
#include "game/core/character_record.h"
#include "game/character/hud_pictures.h"
#include "game/character/status_widgets.h"
#include "game/playarea/terrain_view.h"
#include "toolkit/event.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"

namespace {

// The first number is the text colour; the eleven after it are the bar's fill layers in the order
// drawBar paints them.
constexpr ValueGaugeStyle kHealthStyle{13, {145, 2, 23, 24, 243, 165, 3, 2, 255, 165, 230}};
constexpr ValueGaugeStyle kEnergyStyle{191, {157, 14, 80, 81, 0, 95, 92, 90, 192, 95, 191}};

constexpr uint8_t kGainColour = 80;
constexpr uint8_t kGaugeLossColour = 165;
constexpr uint8_t kRoundLossColour = 63;
// The small round display's text box, from its picture's corner.
constexpr int32_t kSmallTextX = 23, kSmallTextY = 3;
constexpr int32_t kSmallTextWidth = 56, kSmallTextHeight = 10;

// A primary-button press that was not down before.
bool primaryPress(const GwEvent* event) { return event->IsButton() && event->Button1Pressed(); }

void drawNumber(const char* text, const GwRect& box, int32_t pen, int32_t back) {
    GwFontText(text, hudSmallFont()).DrawInRectMarked(box, 2, pen, back, -1, 0, box);
}

std::unique_ptr<PixMapWithMask> maskedPicture(GwResourceFile* archive, const char* tag, int64_t id) {
    // A missing archive and a missing picture both give null, so a failed search can be passed
    // straight in; the drawing code tests the pointer before use.
    if (!archive || !archiveHasPicture(archive, tag, id)) return nullptr;
    return std::make_unique<PixMapWithMask>(archive, archive->FindSection(tag), uint16_t(id));
}

// The player's picture section, else the data archive's.
std::unique_ptr<PixMapWithMask> userPicture(int64_t id) {
    return maskedPicture(firstArchiveWith({hudUserArchive(), hudDataArchive()}, "DOBS", id), "DOBS", id);
}

}  // namespace

// --- Health and EP

ValueGauge::ValueGauge(const ValueGaugeStyle& style) : GwConstraint(kWidth, kHeight), style(style) {
    borderWidth = 1;
    // HandleEvent reaches toggleMode through this callback, so replacing the callback changes what
    // a click does.
    SetCallback(new GwObCallBack<ValueGauge>(&ValueGauge::toggleMode, this));
}

ValueGauge::~ValueGauge() = default;

int32_t ValueGauge::HandleEvent(GwEvent* event) {
    // Returns 1 for events it leaves alone and 0 for the press it uses.
    if (!primaryPress(event)) return 1;
    CallCallback(nullptr);
    return 0;
}

void ValueGauge::Draw(GwRect area) {
    const PortScope scope(this);
    GwConstraint::Draw(area);
    // The two lines split the number form: the value's box ends one pixel before them and the
    // right box starts one pixel after. The bar covers the whole width, so it has neither lines
    // nor bevel.
    if (!barMode) {
        const int32_t x = rect.left + borderWidth + 48;
        DrawLineColor(x, rect.top + borderWidth, x, rect.bottom - borderWidth, lightColor);
        DrawLineColor(x + 1, rect.top + borderWidth, x + 1, rect.bottom - borderWidth, darkColor);
        rect.DrawBevel(borderWidth, lightColor, darkColor);
    }
    // Redrawing ends a shown change early; the pending timer still fires.
    setValue(value);
    // The call before sets change to 0 and so stops after the left number; the right box needs
    // this one. In bar form the same bar is painted twice.
    setMaximum(maximum);
}

void ValueGauge::setValue(int32_t newValue) {
    // Must be taken before value is overwritten: from 120 to 95 it is -25. Subtracting unsigned
    // avoids signed overflow, and the result keeps 16 bits.
    change = int16_t(uint16_t(uint32_t(newValue) - uint32_t(value)));
    value = newValue;
    // The bar has no place for a change, so no timer is armed.
    if (barMode) {
        drawShown(*this, [this] { drawBar(); });
        return;
    }
    drawShown(*this, [this] { drawNumbers(); });
    // An equal value draws its number again but arms nothing.
    if (change == 0) return;
    pendingTimer.arm(kHighlightMilliseconds, [this] { return makeHighlight(); });
    // With change set, this draws the change in the right box, not the maximum.
    setMaximum(maximum);
}

void ValueGauge::setMaximum(int32_t newMaximum) {
    // While a change is showing, a new maximum is stored but not yet seen; it appears once
    // highlightFallsBack has cleared the change.
    maximum = newMaximum;
    if (barMode) {
        drawShown(*this, [this] { drawBar(); });
        return;
    }
    drawShown(*this, [this] { drawRightBox(); });
}

void ValueGauge::reset() {
    // The timer is dealt with before the fields are cleared and drawn, so zeros are the last thing
    // painted.
    pendingTimer.fireNow();
    value = 0;
    maximum = 0;
    change = 0;
    drawShown(*this, [this] { Draw(rect); });
}

void ValueGauge::toggleMode() {
    barMode = barMode ? 0 : 1;
    if (IsShowing()) {
        if (parent)
            parent->Draw(rect);
        else
            Draw(rect);
    }
    // Stored even when the gauge is hidden, so the choice is not lost.
    if (modePreference) *modePreference = barMode;
}

// Neither draws nor writes the preference; it sets the starting form before the gauge is shown.
void ValueGauge::setBarMode(uint8_t mode) { barMode = mode ? 1 : 0; }

void ValueGauge::highlightFallsBack() {
    // Cleared first, because drawRightBox chooses between change and maximum by this field.
    change = 0;
    setMaximum(maximum);
}

void ValueGauge::drawNumbers() {
    const int32_t x = rect.left + borderWidth, y = rect.top + borderWidth;
    const GwRect box(x, y, x + 47, y + 17);
    // Removes the old digits, which a shorter number would not cover.
    box.Erase(backColor);
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(value));
    drawNumber(text, box, style.textColor, backColor);
}

void ValueGauge::drawRightBox() {
    const int32_t x = rect.left + borderWidth + 50, y = rect.top + borderWidth;
    const GwRect box(x, y, x + 47, y + 17);
    // One box, three uses: a gain of 12 is "+12" on the gain colour, a loss of 25 is "-25" on the
    // loss colour, and no change is the maximum on the background.
    const int32_t colour = change > 0 ? kGainColour : change < 0 ? kGaugeLossColour : backColor;
    char text[16];
    if (change == 0)
        std::snprintf(text, sizeof text, "%d", int(maximum));
    else
        std::snprintf(text, sizeof text, change > 0 ? "+%d" : "%d", int(change));
    box.Erase(colour);
    drawNumber(text, box, style.textColor, colour);
}

void ValueGauge::drawBar() {
    const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    // Edges are inclusive, hence the + 1.
    const int32_t W = R > L ? R - L + 1 : 0;
    int32_t S = L;
    // Also keeps the division below from a zero divisor; a gauge just reset comes here with
    // maximum 0.
    if (maximum != 0) {
        // 64 bits: a large value times 100 would overflow 32.
        int64_t percent = int64_t(value) * 100 / int64_t(maximum);
        // A value below zero draws as empty and one above the maximum as full, so the fill stays
        // inside the bar.
        if (percent < 0) percent = 0;
        if (percent > 100) percent = 100;
        // Both divisions round down, and 8 pixels are kept for the two ends. In a bar 100 wide, 45
        // of 120 is 37 percent, F is 34 and the fill ends at L + 38. At 0 percent the 4 pixels of
        // the left end are still painted.
        const int32_t F = int32_t(percent * (W - 8) / 100);
        const int32_t E = L + 4 + (F > 0 ? F : 0);
        const uint8_t* c = style.fillColors;
        // Painted from the outside in: each later rectangle covers part of the ones before it, so
        // changing the order changes the shading.
        GwRect(L, T, E, B).Erase(c[0]);
        GwRect(L, B - 1, E, B).Erase(c[1]);
        GwRect(L + 2, T + 1, E, B - 1).Erase(c[2]);
        GwRect(L + 4, T + 2, E, B - 2).Erase(c[3]);
        GwRect(L + 5, T + 3, E, B - 3).Erase(c[4]);
        GwRect(L + 4, T + 4, E, B - 4).Erase(c[5]);
        GwRect(L + 3, T + 5, E, T + 6).Erase(c[6]);
        GwRect(L + 2, T + 6, E, T + 7).Erase(c[7]);
        GwRect(L + 2, T + 7, E, T + 8).Erase(c[8]);
        GwRect(L + 2, T + 8, E, T + 10).Erase(c[9]);
        GwRect(L + 2, T + 9, E, T + 11).Erase(c[10]);
        // The empty part starts on the fill's last column and is painted over it, so no gap can
        // open between the two.
        S = E;
        GwRect(S, T, R, B).Erase(224);
        GwRect(S, B - 1, R, B).Erase(255);
        GwRect(S, T + 1, R - 2, B - 1).Erase(144);
        GwRect(S, T + 2, R - 4, B - 2).Erase(177);
        GwRect(S, T + 3, R - 5, B - 3).Erase(226);
        GwRect(S, T + 4, R - 4, B - 4).Erase(150);
        GwRect(S, T + 5, R - 3, T + 6).Erase(90);
        GwRect(S, T + 6, R - 2, T + 7).Erase(78);
        GwRect(S, T + 7, R - 2, T + 8).Erase(255);
        GwRect(S, T + 8, R - 2, T + 10).Erase(84);
        GwRect(S, T + 9, R - 2, T + 11).Erase(74);
        return;
    }
    // No maximum yet: the whole bar empty, with its own insets.
    GwRect(L, T, R, B).Erase(224);
    GwRect(L, B - 1, R, B).Erase(255);
    GwRect(L + 2, T + 1, R - 2, B - 1).Erase(144);
    GwRect(L + 4, T + 2, R - 4, B - 2).Erase(177);
    GwRect(L + 5, T + 3, R - 5, B - 3).Erase(226);
    GwRect(L + 4, T + 4, R - 4, B - 4).Erase(150);
    GwRect(L + 3, T + 5, R - 3, T + 6).Erase(90);
    GwRect(L + 3, T + 6, R - 3, T + 7).Erase(78);
    GwRect(L + 3, T + 7, R - 3, T + 8).Erase(255);
    GwRect(L + 3, T + 8, R - 3, T + 10).Erase(84);
    GwRect(L + 3, T + 9, R - 3, T + 11).Erase(74);
}

dHealth::dHealth() : ValueGauge(kHealthStyle) {}

dHealth::~dHealth() {
    // The record's calls test this pointer, so health values arriving after the gauge has gone are
    // skipped.
    if (record && record->healthBar == this) record->healthBar = nullptr;
}

// The base class arms the timer without knowing its type; each gauge supplies its own here, and
// both end in highlightFallsBack.
TimerBack* dHealth::makeHighlight() { return new HealthBack(kHighlightMilliseconds, [this] { highlightFallsBack(); }); }

dEPS::dEPS() : ValueGauge(kEnergyStyle) {}

dEPS::~dEPS() {
    if (record && record->energyBar == this) record->energyBar = nullptr;
}

TimerBack* dEPS::makeHighlight() { return new EPBack(kHighlightMilliseconds, [this] { highlightFallsBack(); }); }

// --- Experience, level and the round indicator

std::string experienceText(double shown, double change, char thousand) {
    char text[64];
    // Infinity and NaN give an empty text rather than printf's words for them.
    if (!std::isfinite(shown) || !std::isfinite(change)) return "";
    if (change == 0.0) {
        // 100000 is still written in full; 123600 becomes "124K", because the format rounds.
        if (shown <= 100000.0)
            std::snprintf(text, sizeof text, "%.0f", shown);
        else
            std::snprintf(text, sizeof text, "%.0f%c", shown / 1000.0, thousand);
        return text;
    }
    // A loss gets its minus from the number itself, so a sign is added for gains alone.
    const char* sign = change > 0 ? "+" : "";
    // The magnitude's integer part decides; a change past 64 bits is large.
    const double magnitude = std::trunc(std::fabs(change));
    // The limit for a change is lower than for a total: +10000 is written in full, +12000 as
    // "+12K".
    if (magnitude < 10001.0)
        std::snprintf(text, sizeof text, "%s%.0f", sign, change);
    else
        std::snprintf(text, sizeof text, "%s%.0f%c", sign, change / 1000.0, thousand);
    return text;
}

dRound::dRound(int32_t tileSize)
    : GwWidget(tileSize == 64 ? 100 : 22, tileSize == 64 ? 18 : 12), large(tileSize == 64) {
    SetCallback(new GwObCallBack<dRound>(&dRound::toggleMode, this));
    GwResourceFile* main = hudMainArchive();
    backgrounds[0] = maskedPicture(main, "DOBS", 1601);
    backgrounds[1] = maskedPicture(main, "DOBS", 1602);
    if (large) {
        // The order matters to drawLarge: 0 and 1 are the top picture for ready and not ready, 2
        // and 3 the side one.
        for (size_t i = 0; i < indicators.size(); ++i) indicators[i] = userPicture(int64_t(2204 + i));
        // One font per meaning, picked by paintLarge: 0 for plain text, 1 for a gain, 2 for a
        // loss.
        const uint16_t styles[3] = {9, 12, 11};
        for (size_t i = 0; i < fonts.size(); ++i) {
            fonts[i] = std::make_unique<HalvFont>(styles[i], nullptr);
            fonts[i]->SetSize(26, 19);
        }
        levelPicture = userPicture(1);
    }
    // Making the display also resets the shared flag, so a new HUD starts as ready to send.
    g_SendPacing.sendReady = 1;
}

dRound::~dRound() {
    if (record && record->roundBox == this) record->roundBox = nullptr;
}

int32_t dRound::HandleEvent(GwEvent* event) {
    if (!primaryPress(event)) return 1;
    CallCallback(nullptr);
    return 0;
}

GwWidget* dRound::HitTest(const GwPoint* point) {
    if (large) return GwWidget::HitTest(point);
    // The picture and the text stand past the widget's own 22 x 12, over
    // the map's edge: a click on them is meant for this box, not the map.
    return sensitive && point && smallBox().Contains(*point) ? this : nullptr;
}

GwRect dRound::smallBox() const {
    const PixMapWithMask* picture = backgrounds[0].get();
    // Large enough for the picture and for the text, whichever reaches further. The text box alone
    // needs 23 + 56 + 1 = 80 by 3 + 10 + 1 = 14 pixels, its edges being inclusive.
    const int32_t width = std::max(picture ? picture->Width() : 0, kSmallTextX + kSmallTextWidth + 1);
    const int32_t height = std::max(picture ? picture->Height() : 0, kSmallTextY + kSmallTextHeight + 1);
    return GwRect(rect.left, rect.top, rect.left + width - 1, rect.top + height - 1);
}

std::string dRound::text() const {
    // In level form a change in experience is not shown.
    if (levelMode) return std::to_string(int(level));
    return experienceText(shownExperience, experienceChange, large ? 'K' : 'k');
}

void dRound::armHighlight(bool newChange) {
    // Builds the timer whose end clears the change and redraws, bringing the total back.
    auto make = [this] {
        return new XPBack(large ? kLargeHighlightMilliseconds : kSmallHighlightMilliseconds, [this] {
            experienceChange = 0.0;
            drawShown(*this, [this] { Draw(rect); });
        });
    };
    // A pending highlight is pushed back only by a new change: the map
    // redraws this display on every frame, which must not hold it forever.
    if (large || !newChange) {
        // The large display does not restart a running timer, even for a new change, so a second
        // gain shows just for what is left of the first one's time.
        if (!pendingTimer.pending()) pendingTimer.arm(large ? kLargeHighlightMilliseconds : kSmallHighlightMilliseconds, make);
        return;
    }
    pendingTimer.arm(kSmallHighlightMilliseconds, make);
}

void dRound::setExperience(double value) {
    // Taken before the old total is overwritten: from 5000 to 5200 gives a change of 200. An equal
    // value gives 0 and shows the total at once.
    experienceChange = value - shownExperience;
    shownExperience = value;
    // Set for the length of this call, so that paintText can tell a new change from a mere redraw
    // of the same one.
    changeArrived = true;
    if (large) {
        redrawFaceUnder();
        drawShown(*this, [this] { Draw(rect); });
    } else {
        // The small display repaints its text alone; its picture does not depend on experience.
        paintText(rect.left + kSmallTextX, rect.top + kSmallTextY);
    }
    changeArrived = false;
}

void dRound::setLevel(int16_t value) {
    level = value;
    drawShown(*this, [this] { Draw(rect); });
}

void dRound::reset() {
    pendingTimer.fireNow();
    level = 0;
    shownExperience = 0.0;
    drawShown(*this, [this] { Draw(rect); });
}

void dRound::toggleMode() {
    levelMode = levelMode ? 0 : 1;
    drawShown(*this, [this] { Draw(rect); });
    if (modePreference) *modePreference = levelMode;
}

void dRound::setIndicator(int32_t flag) {
    // Writes the shared flag, not a copy, so drawing and sending go by the same value.
    g_SendPacing.sendReady = flag;
    drawShown(*this, [this] { Draw(rect); });
}

void dRound::redrawFaceUnder() {
    // The large text is painted without clearing its background, so the panel beneath is redrawn
    // to remove the old text.
    if (record && record->faceBox) record->faceBox->redrawArea(rect);
}

void dRound::paintText(int32_t x, int32_t y) {
    if (!IsShowing()) return;
    // Reached after the showing test, so a hidden display starts no timer; the level form starts
    // none either.
    if (!levelMode && experienceChange != 0.0) armHighlight(changeArrived);
    drawShown(*this, [&] {
        if (large)
            paintLarge(x, y);
        else
            paintSmall(x, y);
    });
}

void dRound::paintSmall(int32_t x, int32_t y) {
    const GwRect box(x, y, x + kSmallTextWidth, y + kSmallTextHeight);
    int32_t colour = backColor;
    // The change's colour goes behind the text, while the pen stays the same.
    if (!levelMode && experienceChange > 0) colour = kGainColour;
    if (!levelMode && experienceChange < 0) colour = kRoundLossColour;
    GwFontText(text().c_str(), hudSmallFont()).DrawInRectMarked(box, 2, foreColor, colour, -1, 0, box);
}

void dRound::paintLarge(int32_t x, int32_t y) {
    if (levelMode) {
        int32_t textX = x;
        if (levelPicture) {
            levelPicture->Draw(x + 8, y);
            // With a picture 40 wide the number starts at x + 8 + 40 + 13 = x + 61; without one it
            // starts at x.
            textX = x + 8 + levelPicture->Width() + 13;
        }
        // Drops a change still being shown, so switching back to experience gives the total.
        experienceChange = 0.0;
        if (fonts[0]) fonts[0]->drawChars(text().c_str(), textX, y);
        return;
    }
    HalvFont* font = fonts[experienceChange > 0 ? 1 : experienceChange < 0 ? 2 : 0].get();
    if (!font) return;
    // 100 by 18 pixels, the large widget's own size, so the text is centred in it.
    const GwRect line(x, y, x + 99, y + 17);
    font->drawLine(text().c_str(), HalvFont::kAlignCentre, line, line);
}

void dRound::Draw(GwRect) {
    if (large)
        drawLarge();
    else
        drawSmall();
}

void dRound::drawSmall() {
    // Entry 0 is the ready picture, entry 1 the waiting one.
    PixMapWithMask* background = backgrounds[g_SendPacing.sendReady ? 0 : 1].get();
    const int32_t t = hudTileSize();
    // Into the map's picture first, so that the map's own redraws keep it.
    if (HalvTerrain* view = terrainView(); view && view->litPort()) {
        // With a tile size of 48, (24 + 2) / 2 is 13, so the picture lands at left + 9 and 2
        // pixels above the view's height.
        const int32_t x = rect.left - 4 + (t / 2 + 2) / 2;
        const int32_t y = view->rect.Height() + (t / 2 + 2) / 2 - 15;
        const PortScope scope(view->litPort());
        if (background) background->Draw(x, y);
        // paintSmall and not paintText, which would arm the timer and draw by way of the widget
        // instead of into the map's port.
        paintSmall(x + kSmallTextX, y + kSmallTextY);
    }
    const PortScope scope(this);
    if (background) background->Draw(rect.left, rect.top);
    paintText(rect.left + kSmallTextX, rect.top + kSmallTextY);
}

void dRound::drawLarge() {
    // Must come first: redrawn later, the panel would cover the text.
    redrawFaceUnder();
    const PortScope scope(this);
    paintText(rect.left, rect.top);
    const bool ready = g_SendPacing.sendReady != 0;
    PixMapWithMask* side = indicators[ready ? 2 : 3].get();
    PixMapWithMask* top = indicators[ready ? 0 : 1].get();
    if (side) {
        // One picture serves both sides. These and the top one stand above the widget's own
        // rectangle, by 49 and 91 pixels.
        side->Draw(rect.left - 4, rect.top - 49);
        side->Draw(rect.left + 87, rect.top - 49);
    }
    if (top) top->Draw(rect.left + 38, rect.top - 91);
}

// --- Encumbrance

dEncumbrance::dEncumbrance() : GwWidget(24, 23) { borderWidth = 1; }

dEncumbrance::~dEncumbrance() = default;

void dEncumbrance::Draw(GwRect) {
    if (!IsShowing()) return;
    const PortScope scope(this);
    rect.DrawBevel(borderWidth, lightColor, darkColor);
    GwRect inside = rect;
    // Shrunk by the border, so that the erase spares the bevel just drawn.
    inside.Grow(-borderWidth, -borderWidth, -borderWidth, -borderWidth);
    inside.Erase(backColor);
    // Every level has a picture of its own, numbered on from the first.
    const int64_t id = int64_t(kFirstPicture) + level;
    // Drawn again with the HUD: read only when the level changed.
    if (id != pictureId) {
        picture = maskedPicture(firstArchiveWith({hudDataArchive(), hudMainArchive()}, "DOBS", id), "DOBS", id);
        // Remembered even when no picture was found, so a missing one is looked for once and not
        // at every redraw; the box then stays empty.
        pictureId = id;
    }
    if (picture) picture->Draw(rect.left + borderWidth, rect.top + borderWidth);
}

void dEncumbrance::setLevel(uint8_t value) {
    // Only the number is stored here; the picture is read by the next Draw that finds the gauge
    // showing.
    level = value;
    drawShown(*this, [this] { Draw(rect); });
}
