/*
 * Keeps the signed numbers that float upwards when health or experience changes, in one list for
 * each. The free functions add the tile size and the toolkit's clock; show places a number in a
 * free slot, and rise moves the numbers by the time elapsed since the last step.
 */
#include "game/core/floating_numbers.h"

#include <cstdio>

#include "game/core/game_state.h"
#include "game/core/palette_colours.h"
#include "toolkit/widget.h"

namespace {

FloatingNumbers g_FloatingNumbers;

// Zero counts as a gain and reads "+0".
std::string signedText(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, value >= 0 ? "+%1d" : "%1d", value);
    return text;
}

int32_t red() { return nearestPaletteIndex(0, 0, 255); }
int32_t blue() { return nearestPaletteIndex(255, 0, 0); }
int32_t green() { return nearestPaletteIndex(4, 132, 39); }

}  // namespace

bool FloatingNumberList::show(int32_t x, int32_t y, const std::string& text, int32_t colour, uint32_t now) {
    if (text.empty()) return false;
    // A list that shows nothing rises from now on, not from its last rise
    // long ago, which would carry a new number off at once.
    if (!busy()) lastRise = now;
    // With no free slot the new number is dropped and false returned; the ones already rising are
    // left alone.
    for (FloatingNumber& number : slots) {
        if (!number.isFree()) continue;
        number.x = int16_t(x);
        number.y = int16_t(y);
        number.text = text.substr(0, FloatingNumber::kMaxText);
        number.colour = colour;
        return true;
    }
    return false;
}

void FloatingNumberList::rise(uint32_t now) {
    // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 10 is 16.
    const uint32_t elapsed = now - lastRise;
    // Returns without touching lastRise, so short intervals add up instead of being lost.
    if (elapsed < 10) return;
    lastRise = now;
    // One pixel per 10 milliseconds, rounded: 24 gives 2, 25 gives 3.
    const int32_t step = int32_t((elapsed + 5) / 10);
    for (FloatingNumber& number : slots) {
        if (!number.shown()) continue;
        const int32_t y = number.y - step;
        if (y < kTopLine) {
            number.text.clear();  // its last drawing is still erased
            continue;
        }
        number.y = int16_t(y);
    }
}

bool FloatingNumberList::busy() const {
    for (const FloatingNumber& number : slots)
        if (!number.isFree()) return true;
    return false;
}

void FloatingNumbers::showHealthNumber(int32_t value, int32_t tile, uint32_t now) {
    // Nine tiles less 32 pixels both ways: tiles of 32 put it at (256, 256).
    health.show(9 * tile - 32, 9 * tile - 32, signedText(value), value < 0 ? red() : blue(), now);
}

void FloatingNumbers::showFloatingNumber(int32_t value, bool flag, int32_t tile, uint32_t now) {
    // A loss with the flag set shows nothing; otherwise a loss is blue, and a gain green with the
    // flag or red without it.
    if (value < 0 && flag) return;
    const int32_t colour = value < 0 ? blue() : flag ? green() : red();
    experience.show(20, 9 * tile - 32, signedText(value), colour, now);
}

void FloatingNumbers::rise(uint32_t now) {
    health.rise(now);
    experience.rise(now);
}

void FloatingNumbers::clear() { *this = FloatingNumbers(); }

FloatingNumbers& floatingNumbers() { return g_FloatingNumbers; }

void showHealthNumber(int32_t value) {
    g_FloatingNumbers.showHealthNumber(value, g_GameStart.tileSize, toolkitMilliseconds());
}

void showFloatingNumber(int32_t value, bool flag) {
    g_FloatingNumbers.showFloatingNumber(value, flag, g_GameStart.tileSize, toolkitMilliseconds());
}
