#include "game/playarea/floating_numbers_view.h"

#include <algorithm>

#include "game/core/game_state.h"
#include "game/core/palette_colours.h"
#include "game/core/preferences.h"
#include "game/core/floating_numbers.h"
#include "game/playarea/terrain_view.h"
#include "toolkit/gw_font.h"
#include "toolkit/gw_port.h"
#include "toolkit/shell.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/widget.h"

namespace {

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
    const PortScope scope(placement.shellPort);
    // Clipped to the view: the numbers never spill over the board's frame.
    GwRect shellClip;
    GwPort::ClipBounds(placement.shellPort, &shellClip);
    GwRect inside;
    shellClip.Intersect(inside, placement.visible);
    for (FloatingNumber& number : list.slots) {
        if (!number.shown()) continue;
        const GwFontText text(number.text.c_str(), font);
        // The lower right corner lies within a number's width of the view's
        // edge: a number is moved in so that it shows whole (with its shadow).
        const int32_t rightmost = placement.visible.right - placement.dx - text.Width();
        const int32_t leftmost = placement.visible.left - placement.dx;
        number.x = int16_t(std::max(leftmost, std::min(int32_t(number.x), rightmost)));
        const int32_t x = number.x + placement.dx, y = number.y + placement.dy;
        if (!inside.IsEmpty()) {
            const ClipScope clip(inside);
            text.Draw(x + 1, y + 1, shadow, -1, 0);
            text.Draw(x, y, number.colour, -1, 0);
        }
        number.drawn = GwRect(number.x, number.y, number.x + text.Width(), number.y + text.Height());
    }
}

}  // namespace

void drawFloatingNumbers(FloatingNumbers& numbers, HalvTerrain& view) {
    FloatingNumberList& health = numbers.health;
    FloatingNumberList& experience = numbers.experience;
    if (!numbers.busy() || !view.litPort()) return;
    const Placement placement = placementOf(view);
    // Everything is erased before anything is drawn, so that an erase never
    // cuts into a number drawn just before it.
    eraseList(view, placement, health);
    eraseList(view, placement, experience);
    const bool showHealth = g_Preferences.record.hudShowsHealth != 0;
    const bool showExperience = g_Preferences.record.hudShowsExperience != 0;
    if (!showHealth && !showExperience) return;
    GwFont* const font = gameSmallFont();
    const int32_t shadow = nearestPaletteIndex(0, 0, 0);
    if (showHealth) drawList(placement, health, font, shadow);
    if (showExperience) drawList(placement, experience, font, shadow);
}

void drawFloatingNumbers() {
    if (HalvTerrain* view = terrainView()) drawFloatingNumbers(floatingNumbers(), *view);
}
