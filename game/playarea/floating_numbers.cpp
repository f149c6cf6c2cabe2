#include "game/playarea/floating_numbers.h"

#include <algorithm>
#include <cstdio>

#include "game/app/game_services.h"
#include "game/app/halvren_app.h"
#include "game/app/preferences.h"
#include "game/playarea/terrain_view.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

FloatingNumbers g_FloatingNumbers;

std::string signedText(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, value >= 0 ? "+%1d" : "%1d", value);
    return text;
}

int32_t red() { return nearestPaletteIndex(0, 0, 255); }
int32_t blue() { return nearestPaletteIndex(255, 0, 0); }
int32_t green() { return nearestPaletteIndex(4, 132, 39); }

// Where the map picture lies in the view's shell port, and what of it shows.
struct Placement {
    GrafPort* shellPort = nullptr;
    int32_t dx = 0;
    int32_t dy = 0;
    GwRect visible;  // the view's rect, in the shell port

    GwRect toShell(const GwRect& area) const {
        return GwRect(area.left + dx, area.top + dy, area.right + dx, area.bottom + dy);
    }
};

Placement placementOf(HalvTerrain& view) {
    Placement placement;
    GwShell* shell = view.GetShell();
    placement.shellPort = shell ? &shell->port : g_Toolkit.displayPort;
    placement.dx = view.rect.left - view.boardShift();
    placement.dy = view.rect.top - view.boardShift();
    placement.visible = view.rect;
    return placement;
}

// Puts the lit map back over an area of the picture.
void restore(HalvTerrain& view, const Placement& placement, const GwRect& area) {
    GwRect shown;
    placement.toShell(area).Intersect(shown, placement.visible);
    if (shown.IsEmpty()) return;
    const GwRect source(shown.left - placement.dx, shown.top - placement.dy, shown.right - placement.dx,
                        shown.bottom - placement.dy);
    GwPort::CopyRect(view.litPort(), placement.shellPort, source, shown);
}

void eraseList(HalvTerrain& view, const Placement& placement, FloatingNumberList& list) {
    for (FloatingNumber& number : list.slots) {
        if (number.drawn.IsEmpty()) continue;
        restore(view, placement, number.drawn);
        number.drawn = nullRect;
    }
}

void drawList(const Placement& placement, FloatingNumberList& list, GwFont* font, int32_t shadow) {
    for (FloatingNumber& number : list.slots) {
        if (!number.shown()) continue;
        const GwFontText text(number.text.c_str(), font);
        // The lower right corner lies within a number's width of the view's
        // edge: a number is moved in so that it shows whole (with its shadow).
        const int32_t rightmost = placement.visible.right - placement.dx - text.Width();
        const int32_t leftmost = placement.visible.left - placement.dx;
        number.x = int16_t(std::max(leftmost, std::min(int32_t(number.x), rightmost)));
        const int32_t x = number.x + placement.dx, y = number.y + placement.dy;
        GrafPort* previous = nullptr;
        GwPort::GetCurrent(&previous);
        GwPort::SetCurrent(placement.shellPort);
        GrafPort* port = nullptr;
        GwPort::GetCurrent(&port);
        // Clipped to the view: the numbers never spill over the board's frame.
        GwRect clip;
        GwPort::ClipBounds(port, &clip);
        GwRect inside;
        clip.Intersect(inside, placement.visible);
        if (!inside.IsEmpty()) {
            GwPort::ClipRect(port, inside);
            text.Draw(x + 1, y + 1, shadow, -1, 0);
            text.Draw(x, y, number.colour, -1, 0);
            GwPort::ClipRect(port, clip);
        }
        GwPort::SetCurrent(previous);
        number.drawn = GwRect(number.x, number.y, number.x + text.Width(), number.y + text.Height());
    }
}

}  // namespace

bool FloatingNumberList::show(int32_t x, int32_t y, const std::string& text, int32_t colour, uint32_t now) {
    if (text.empty()) return false;
    // A list that shows nothing rises from now on, not from its last rise
    // long ago, which would carry a new number off at once.
    if (!busy()) lastRise = now;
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
    const uint32_t elapsed = now - lastRise;
    if (elapsed < 10) return;
    lastRise = now;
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
    health.show(9 * tile - 32, 9 * tile - 32, signedText(value), value < 0 ? red() : blue(), now);
}

void FloatingNumbers::showFloatingNumber(int32_t value, bool flag, int32_t tile, uint32_t now) {
    if (value < 0 && flag) return;
    const int32_t colour = value < 0 ? blue() : flag ? green() : red();
    experience.show(20, 9 * tile - 32, signedText(value), colour, now);
}

void FloatingNumbers::rise(uint32_t now) {
    health.rise(now);
    experience.rise(now);
}

void FloatingNumbers::draw(HalvTerrain& view) {
    if (!busy() || !view.litPort()) return;
    const Placement placement = placementOf(view);
    // Everything is erased before anything is drawn, so that an erase never
    // cuts into a number drawn just before it.
    eraseList(view, placement, health);
    eraseList(view, placement, experience);
    const bool showHealth = g_Preferences.record.hudShowsHealth != 0;
    const bool showExperience = g_Preferences.record.hudShowsExperience != 0;
    if (!showHealth && !showExperience) return;
    GwFont* font = nullptr;
    if (HalvrenApp* app = halvrenApp()) font = app->fonts[HalvrenApp::kSmallFont].get();
    const int32_t shadow = nearestPaletteIndex(0, 0, 0);
    if (showHealth) drawList(placement, health, font, shadow);
    if (showExperience) drawList(placement, experience, font, shadow);
}

void FloatingNumbers::clear() { *this = FloatingNumbers(); }

FloatingNumbers& floatingNumbers() { return g_FloatingNumbers; }

void showHealthNumber(int32_t value) {
    g_FloatingNumbers.showHealthNumber(value, g_GameStart.tileSize, toolkitMilliseconds());
}

void showFloatingNumber(int32_t value, bool flag) {
    g_FloatingNumbers.showFloatingNumber(value, flag, g_GameStart.tileSize, toolkitMilliseconds());
}

void drawFloatingNumbers() {
    if (HalvTerrain* view = terrainView()) g_FloatingNumbers.draw(*view);
}
