#pragma once
// The map view's cell store without the widget: the 81 cell records, the
// object lists and their node pool, the auto-tile grids the server fills and
// the light map. The server's commands write through the setters here; each
// setter leaves an unchanged value alone and marks a changed cell dirty, so
// the redraw draws only what moved.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "game/core/character_record.h"
#include "game/playarea/animation.h"
#include "game/playarea/autotile.h"
#include "game/playarea/lighting.h"

constexpr int32_t kMapViewHexes = 81;
constexpr uint16_t kNoSecondLayer = 0x2020;
constexpr uint16_t kStartFloor = 13145;
// A wall value ('door') of none.
constexpr int16_t kNoDoor = -1;

// What a creature standing on a cell shows; the creature records point here.
struct MapCreature {
    uint16_t picture = 0;
    uint8_t flags = 0;   // 0x10: drawn first and highlighted; 4: the hex marker blinks over it
    uint8_t number = 0;  // 1..103: its number label
};

struct HexRecord {
    uint32_t flags = 0;     // highlight bits 1, 2, 4
    uint8_t dirty = 0;      // 0 clean, 1 copy to the screen, 2 draw again
    uint8_t hex = 0;        // own cell number
    int8_t doorOwner = -1;  // cell whose door this cell shows, -1 none
    uint16_t floor = kStartFloor;
    uint16_t floor2 = kNoSecondLayer;
    uint16_t wall = 0;       // after auto-tiling, 0 none
    uint16_t wallBase = 0;   // as the server sent it
    int16_t door = kNoDoor;  // the server's wall value, -1 none
    uint16_t doorPicture = 0;
    uint16_t fxTile = 0;
    uint16_t objectTile = 0;
    uint16_t layerA = 0;
    uint16_t layerG = 0;
    uint16_t layerV = 0;
    uint16_t targetMark = 0;
    uint16_t floorEdge = kBlankPicture;
    uint8_t cellFlags = 0;
    // Restarted whenever the layer's picture changes.
    IconAnimation floorAnim;
    IconAnimation floor2Anim;
    IconAnimation wallAnim;
    IconAnimation fxAnim;
    IconAnimation objectTileAnim;
    IconAnimation layerAAnim;
    IconAnimation layerGAnim;
    IconAnimation layerVAnim;
    IconAnimation targetAnim;  // the target marker, picture 3
    // The creatures standing here, in arrival order.
    std::vector<const MapCreature*> creatures;
    // Tail node of the circular object list in the pool, -1 when empty.
    int16_t objectTail = -1;
};

// Object nodes of all cells: a fixed block handed out through a free list.
class ObjectPool {
public:
    static constexpr int32_t kNodes = 243;
    struct Node {
        int16_t next = -1;      // next node of its cell's circular list
        int16_t freeLink = -1;  // next free node while free
        uint16_t picture = 0;
        bool linked = false;
    };

    ObjectPool() { reset(); }
    // Every node free, none linked.
    void reset();
    // A free node, -1 when all are in use; a handed-out node is never linked.
    int16_t take();
    void give(int16_t node);
    int32_t freeCount() const { return freeNodes; }
    const Node& node(int16_t index) const { return nodes[size_t(index)]; }
    Node& node(int16_t index) { return nodes[size_t(index)]; }

private:
    std::array<Node, kNodes> nodes{};
    int16_t firstFree = -1;
    int32_t freeNodes = 0;
};

// The object nodes of the one map the game shows, cleared at start-up.
extern ObjectPool g_ObjectPool;
// Every node of g_ObjectPool free.
void clearObjectListPool();

// The cell one step away in direction 0 N, 1 NE, 2 E, 3 SE, 4 S, 5 SW, 6 W,
// 7 NW; -1 off the 9 x 9 view, for a cell outside it or another direction.
int32_t hexNeighbour(int32_t hex, int32_t direction);
// Where the cell lies on the view's rim: 1 inside, 2..5 the corners
// (top-left, top-right, bottom-right, bottom-left), 6 top row, 7 right
// column, 8 bottom row, 9 left column.
int32_t hexEdgeClass(int32_t hex);

constexpr uint16_t kTargetMarkerPicture = 3;

class MapViewModel {
public:
    // The grids and the object pool default to the global ones the redraw
    // composes. A new map's cells hold no objects: every node of the pool is
    // made free.
    explicit MapViewModel(AutotileState& grids = g_Autotile, ObjectPool& pool = g_ObjectPool);
    MapViewModel(const MapViewModel&) = delete;
    MapViewModel& operator=(const MapViewModel&) = delete;

    static bool validHex(int32_t hex) { return hex >= 0 && hex < kMapViewHexes; }

    const HexRecord& record(int32_t hex) const { return records[size_t(hex)]; }
    std::span<const HexRecord, kMapViewHexes> allRecords() const { return records; }
    AutotileState& autotile() { return grids; }
    const AutotileState& autotile() const { return grids; }
    LightMap& lights() { return lightMap; }

    // Level 0: a clean cell becomes 1; otherwise dirty = level + 1.
    void markHexDirty(int32_t hex, int32_t level);
    void clearDirty();

    void setFloorIcon(int32_t hex, uint16_t picture);
    void setSecondLayerIcon(int32_t hex, uint16_t picture);
    void setWallIcon(int32_t hex, uint16_t picture);
    void setFxIcon(int32_t hex, uint16_t picture);
    void setObjectTileIcon(int32_t hex, uint16_t picture);
    void setLayerAIcon(int32_t hex, uint16_t picture);
    void setLayerGIcon(int32_t hex, uint16_t picture);
    void setLayerVIcon(int32_t hex, uint16_t picture);
    void setWallBase(int32_t hex, uint16_t value);
    void setDoorState(int32_t hex, int16_t value);
    void setDoorPicture(int32_t hex, uint16_t value);
    // Which cell's door this cell shows (-1 none), as the door pass finds;
    // the door picture's own change marks the cell.
    void setDoorOwner(int32_t hex, int8_t owner);
    void setHexCellFlags(int32_t hex, uint8_t value);
    // Sets or clears a highlight bit (1, 2 or 4); true when it changed.
    bool setHexFlag(int32_t hex, uint32_t bit, bool on);
    // The target marker frame, 0 none; true when it changed.
    bool setHexTargetMark(int32_t hex, uint16_t frame);

    // dirty = 2 for every neighbour on the view.
    void dirtyNeighbours(int32_t hex);
    // dirty = 2 for every neighbour with a wall on a floor that is not blank.
    void dirtyEdgeNeighbours(int32_t hex);
    // true when the neighbour that way is off the view or has a blank floor.
    bool isNeighbourFloorBlank(int32_t hex, int32_t direction) const;

    // Steps every cell's animations (the object tile's never; the marker's
    // while one is set) to the clock; a cell that changed a frame becomes
    // dirty 2. true when any did.
    bool tickHexAnimations(uint32_t now);

    // A floor's edge picture: the first word of its picture item, which
    // the icon cache knows. Unset, every floor has the blank edge.
    std::function<uint16_t(uint16_t floor)> floorEdgeOf;
    uint8_t hexCellFlags(int32_t hex) const { return validHex(hex) ? records[size_t(hex)].cellFlags : 0; }

    // false (and nothing added) when the cell is outside the map, which is
    // reported as "invalid hex number (%d) in creature add\n".
    bool addCreatureToHex(int32_t hex, const MapCreature* creature);
    // false when the cell is outside the map ("invalid hex number (%d) in
    // creature remove\r") or the creature is not on it ("couldn't find
    // creature to remove\r"); a cell on the map is dirty either way.
    bool removeCreatureFromHex(int32_t hex, const MapCreature* creature);
    // The same without a report, for a creature panel tidying up.
    void forgetCreature(int32_t hex, const MapCreature* creature);
    // Where the faults of the creature commands are reported for the player;
    // unset, they go unseen.
    std::function<void(const char* text)> printFault;

    // Appends at the tail; false when the cell is outside the map or the pool
    // is empty (the object is dropped).
    bool addObjectToHex(int32_t hex, uint16_t picture);
    // Unlinks the first node with the picture; false when there is none.
    bool removeObjectFromHex(int32_t hex, uint16_t picture);
    // The cell's objects from the head of its list.
    std::vector<uint16_t> objectsAt(int32_t hex) const;
    const ObjectPool& objectPool() const { return pool; }

    // Keeps the first 3000 bytes of the record and loads it into the light map.
    void loadLightRecord(std::span<const uint8_t> record);
    std::span<const uint8_t> currentLightRecord() const { return lightRecord; }

    // Back to an empty map: grids zeroed and changed, every cell reset and
    // dirty, creatures dropped and object nodes back in the pool.
    void clearTerrain();

    // Consumed by the end of the update frame.
    bool mapChanged = false;
    bool lightChanged = false;

private:
    void resetRecord(HexRecord& record, int32_t hex, bool cleared);
    // Unlinks the creature from a cell on the map, which becomes dirty; false
    // when it was not there.
    bool takeCreature(int32_t hex, const MapCreature* creature);
    void reportFault(const char* format, int32_t hex) const;
    template <typename Field, typename Value>
    bool store(int32_t hex, Field HexRecord::*field, Value value);
    void startInStep(int32_t hex, IconAnimation HexRecord::*animation, uint16_t picture);
    void setAnimated(int32_t hex, uint16_t HexRecord::*field, IconAnimation HexRecord::*animation, uint16_t picture);

    std::array<HexRecord, kMapViewHexes> records{};
    ObjectPool& pool;
    AutotileState& grids;
    LightMap lightMap;
    std::vector<uint8_t> lightRecord;
};
