#pragma once
// The play area on screen: the 9 x 9 cells around the player drawn from the
// map's cell records. Cells are drawn into an off-screen port only when
// dirty, copied into a second port where the light map scales them, and
// copied to the screen one by one or as one picture, whichever is cheaper.
// Over each cell lies an invisible click widget.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/playarea/map_view_model.h"
#include "toolkit/geometry_managers.h"

struct GwPort;
class MoveHex;

class HalvTerrain : public GwBulletinBoard {
public:
    // Cells step by `tileSize` pixels (64 or 48).
    HalvTerrain(MapViewModel& model, int32_t tileSize);
    ~HalvTerrain() override;
    HalvTerrain(const HalvTerrain&) = delete;
    HalvTerrain& operator=(const HalvTerrain&) = delete;

    MapViewModel& model() { return map; }
    int32_t tileSize() const { return tile; }
    // Where the board's picture sits inside the widget: (tile / 2 + 2) / 2.
    int32_t boardShift() const { return (tile / 2 + 2) / 2; }

    // The only way the map reaches the screen; force redraws all 81 cells.
    void redrawTerrain(bool force);
    // Draws one cell into the current port and cleans it.
    void drawHex(int32_t hex);
    // Copies a drawn cell through the light map to the screen.
    void showCell(int32_t hex);
    void computeDoorPictures();

    void Draw(GwRect area) override;

    // Set by the first forced redraw; the periodic work waits for it.
    bool mapDrawn() const { return drawn; }
    GwPort* drawPort() { return cellsPort.get(); }
    GwPort* litPort() { return lightPort.get(); }

    // The click widget of a cell, null outside 0..80.
    MoveHex* moveHex(int32_t hex);

    // Called after every redraw (the round display, the floating numbers).
    std::function<void()> afterRedraw;

private:
    MapViewModel& map;
    int32_t tile;
    bool drawn = false;
    std::unique_ptr<GwPort> cellsPort;
    std::unique_ptr<GwPort> lightPort;
    std::array<MoveHex*, kMapViewHexes> hexWidgets{};
};

// The one map view, null while there is none.
HalvTerrain* terrainView();
void setTerrainView(HalvTerrain* view);
