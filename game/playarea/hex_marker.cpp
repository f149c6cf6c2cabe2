/*
 * Blinks a marker over one cell of the map view. show() picks the cell and sets pending, each
 * draw() repaints that cell with the current picture and advances the frame, and
 * refreshMarkedHex() clears pending and repaints the cell bare. All of them paint through
 * redrawCell(), which draws into the view's port and then shows the cell.
 */
#include "game/playarea/hex_marker.h"

#include <algorithm>

#include "game/core/archive_sections.h"
#include "game/playarea/terrain_view.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace {

bool hasMarkedCreature(const HexRecord& record) {
    return std::any_of(record.creatures.begin(), record.creatures.end(), [](const MapCreature* creature) {
        return creature && (creature->flags & HexMarker::kMarkedCreatureFlag);
    });
}

}  // namespace

HexMarker::HexMarker() {
    GwResourceFile* archive = g_Toolkit.gameResources;
    const int32_t section = GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, "DOBS");
    // Leaving early keeps every picture null, and redrawCell() then repaints the cell without a
    // marker.
    if (!archive || !archive->IsOpen() || section < 0) return;
    for (int32_t i = 0; i < kFrames; ++i)
        pictures[size_t(i)] = std::make_unique<PixMapWithMask>(archive, section, uint16_t(kFirstPicture + i));
}

HexMarker::~HexMarker() = default;

HalvTerrain* HexMarker::target() const { return view ? view : terrainView(); }

void HexMarker::draw() {
    if (!pending) return;
    HalvTerrain* terrain = target();
    if (!terrain) return;
    // The drawing stays until the next step draws the cell again: marking
    // the cell for the redraw would wipe the marker before it is ever seen.
    redrawCell(*terrain, true);
    // The frame moves on even when no marker was drawn, running 0, 1, 2, 0.
    frame = (frame + 1) % kFrames;
}

void HexMarker::show(int32_t hex) {
    if (!MapViewModel::validHex(hex)) return;
    // This must run before markedHex changes, because it repaints whichever cell markedHex names.
    // It also clears pending, which is set again below.
    if (pending && hex != markedHex) refreshMarkedHex();
    markedHex = hex;
    pending = true;
}

void HexMarker::refreshMarkedHex() {
    if (!pending) return;
    pending = false;
    if (HalvTerrain* terrain = target()) redrawCell(*terrain, false);
}

void HexMarker::redrawCell(HalvTerrain& terrain, bool withMarker) {
    if (!MapViewModel::validHex(markedHex)) return;
    GwPort* port = terrain.drawPort();
    if (!port) return;
    {
        const PortScope scope(port);
        terrain.drawHex(markedHex);
        const HexRecord& record = terrain.model().record(markedHex);
        PixMapWithMask* picture = pictures[size_t(frame)].get();
        if (withMarker && picture && hasMarkedCreature(record)) terrain.drawCentredInCell(markedHex, *picture);
    }
    terrain.showCell(markedHex);
}
