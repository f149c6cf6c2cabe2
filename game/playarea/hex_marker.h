#pragma once
// The blinking marker over the cell of the creature the player has chosen:
// three pictures shown in turn over the cell, one step every 100 ms, driven
// by the play area's periodic work. The marker draws only over a creature
// that carries the marker's flag; the cell itself is drawn again each step.
#include <array>
#include <cstdint>
#include <memory>

class HalvTerrain;
class PixMapWithMask;

class HexMarker {
public:
    static constexpr uint16_t kFirstPicture = 10001;
    static constexpr int32_t kFrames = 3;
    static constexpr int32_t kStartHex = 40;
    // A creature with this flag has the marker over it.
    static constexpr uint8_t kMarkedCreatureFlag = 4;

    // Loads pictures 10001..10003 of the game archive's "DOBS" section; a
    // missing archive or picture leaves that frame blank.
    HexMarker();
    ~HexMarker();
    HexMarker(const HexMarker&) = delete;
    HexMarker& operator=(const HexMarker&) = delete;

    // One step: draws the marked cell again with the current frame over it,
    // copies it to the screen and moves to the next frame. Only while the
    // marker is pending and a map view exists; the caller holds it back
    // while the server's update frame is open.
    void draw();
    // Puts the marker on a cell (cells outside 0..80 are ignored) and starts
    // it; a marker moving off another cell draws that cell clean first.
    void show(int32_t hex);
    // Takes the marker down: draws the marked cell again at once without it.
    void refreshMarkedHex();

    int32_t frame = 0;
    int32_t markedHex = kStartHex;
    bool pending = false;
    // Where the marker draws; the one map view when unset.
    HalvTerrain* view = nullptr;

private:
    HalvTerrain* target() const;
    // Draws the cell into the view's drawing port, the marker over it when
    // asked and a marked creature stands there, and shows it.
    void redrawCell(HalvTerrain& terrain, bool withMarker);

    std::array<std::unique_ptr<PixMapWithMask>, kFrames> pictures;
};
