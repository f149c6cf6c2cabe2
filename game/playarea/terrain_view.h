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
#include <unordered_map>

#include "game/playarea/map_view_model.h"
#include "graphics/graphics_types.h"
#include "toolkit/geometry_managers.h"

struct GwBitmap;
struct GwPort;
struct dCharStat;
class MoveHex;
class PixMapWithMask;

// The creatures' number labels 1..103: label n is picture
// kNumberLabelFirst + n - 1 of the map's main picture set.
constexpr uint16_t kNumberLabelFirst = 4300;
constexpr int32_t kNumberLabels = 103;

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
    // The floor of a cell a wall splits, blended into the neighbour's floor
    // edge; false when nothing was drawn (the plain floor is then drawn).
    bool drawFloorSplit(int32_t hex);
    // The wall and its edge overlays towards blank floors.
    void drawWall(int32_t hex);
    // Copies a drawn cell through the light map to the screen.
    void showCell(int32_t hex);
    // A picture centred on the cell, cut to it, into the current port.
    void drawCentredInCell(int32_t hex, PixMapWithMask& picture);
    void computeDoorPictures();

    void Draw(GwRect area) override;

    // Set by the first forced redraw; the periodic work waits for it.
    bool mapDrawn() const { return drawn; }
    GwPort* drawPort() { return cellsPort.get(); }
    GwPort* litPort() { return lightPort.get(); }

    // The click widget of a cell, null outside 0..80.
    MoveHex* moveHex(int32_t hex);
    // Records the click widget made for a cell (the board's child); cells
    // outside 0..80 are ignored.
    void setMoveHex(int32_t hex, MoveHex* widget);

    // The cell's pixels in both off-screen ports (right and bottom
    // exclusive); empty outside 0..80.
    Rect cellRect(int32_t hex) const;
    // Copies to the screen made by the last redraw: one per changed cell up
    // to nine, one for the whole board from ten on.
    int32_t screenCopies() const { return lastScreenCopies; }
    // The cell whose door a cell shows (-1 none), as the last door pass found.
    int32_t doorOwner(int32_t hex) const;

    // The 24 target-marker pictures of a target mode's set ("DOBS" from
    // 3000 + 24 * set), loaded when the set differs from the loaded one.
    void useMarkerSet(int32_t set);
    int32_t markerSet() const { return loadedMarkerSet; }

    // The character whose figure stands on cell 40; the application's when null.
    const dCharStat* character = nullptr;
    // First picture of the creatures' 103 number labels; 0 draws no labels.
    uint16_t numberLabelBase = 0;

    // Called after every redraw (the round display, the floating numbers).
    std::function<void()> afterRedraw;

private:
    MapViewModel& map;
    int32_t tile;
    bool drawn = false;
    std::unique_ptr<GwPort> cellsPort;
    std::unique_ptr<GwPort> lightPort;
    std::unique_ptr<GwBitmap> cellsBitmap;
    std::unique_ptr<Bitmap> litBitmap;
    std::array<MoveHex*, kMapViewHexes> hexWidgets{};
    // The "Lighting" preference at the last redraw; -1 before the first.
    int32_t rememberedLighting = -1;
    int32_t lastScreenCopies = 0;
    static constexpr int32_t kMarkerPictures = 24;
    std::array<std::unique_ptr<PixMapWithMask>, kMarkerPictures> markers;
    int32_t loadedMarkerSet = -1;
    // The wall-edge overlays asked of the 24-bit archive's "MSKE" section,
    // each with its answer: walls are drawn on every redraw, and the archive
    // stays open as long as the map view.
    std::unordered_map<uint16_t, bool> overlayItems;

    void composeTiles();
    void lightCell(int32_t hex);
    // The lit pixels of `area` (picture coordinates) to the screen.
    void copyToScreen(const Rect& area);
    GrafPort* screenPort();
    const dCharStat* figureOwner() const;
    // Pictures at the tile size into the current port.
    void drawSeeThrough(uint16_t picture, int32_t set, int32_t x, int32_t y, bool outline);
    void drawOpaque(uint16_t picture, int32_t set, int32_t x, int32_t y);
    void drawWallEdges(int32_t hex);
    // Whether the overlay picture is a non-empty item of the 24-bit archive's "MSKE".
    bool isOverlayItem(uint16_t picture);
    void drawCreature(int32_t hex);
    // The creature's number label at the top right of its cell, at the
    // picture's own size.
    void drawNumberLabel(int32_t hex, uint8_t number);
    void drawTargetMarker(int32_t hex);
};

// The one map view, null while there is none.
HalvTerrain* terrainView();
void setTerrainView(HalvTerrain* view);
