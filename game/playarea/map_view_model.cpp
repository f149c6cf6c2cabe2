/*
 * Keeps what each cell of the 9 x 9 map view shows and which cells need drawing again. Most
 * setters compare the new value with the stored one and, on a change, store it and set dirty to 2;
 * pictures with an animation restart it too, and tickHexAnimations() later advances it. Objects on
 * a cell form a ring of nodes from an ObjectPool, of which the record knows only the tail, so
 * records and pool have to be reset together. Creatures are held as plain pointers that the model
 * never deletes.
 */
#include "game/playarea/map_view_model.h"

#include <algorithm>
#include <cstdio>

namespace {

// Enough for all that applyLightState() can read: 81 levels, 1 + 255 * 4 segment bytes and 1 + 20
// * 6 light bytes make 1223.
constexpr size_t kLightRecordKept = 3000;

// The cells around `hex` that exist on the 9 x 9 view.
template <typename Visit>
void forEachNeighbour(int32_t hex, Visit visit) {
    // Row and column are checked apart so that neighbours do not wrap round the edge: hex 8 visits
    // 7, 16 and 17, but not 9.
    const int32_t row = hex / 9;
    const int32_t column = hex % 9;
    for (int32_t dr = -1; dr <= 1; ++dr)
        for (int32_t dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0) continue;
            const int32_t r = row + dr;
            const int32_t c = column + dc;
            if (r >= 0 && r < 9 && c >= 0 && c < 9) visit(r * 9 + c);
        }
}

}  // namespace

int32_t hexNeighbour(int32_t hex, int32_t direction) {
    if (hex < 0 || hex >= kMapViewHexes || direction < 0 || direction > 7) return -1;
    // Directions run clockwise from the row above. From hex 40, direction 0 gives 31 and direction
    // 2 gives 41; from hex 8, direction 2 leaves the view and gives -1.
    static constexpr int32_t kRowStep[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    static constexpr int32_t kColumnStep[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int32_t row = hex / 9 + kRowStep[direction];
    const int32_t column = hex % 9 + kColumnStep[direction];
    if (row < 0 || row > 8 || column < 0 || column > 8) return -1;
    return row * 9 + column;
}

int32_t hexEdgeClass(int32_t hex) {
    // The corners must be sorted out first, because 0, 8, 72 and 80 would also match the column
    // tests below.
    switch (hex) {
        case 0: return 2;
        case 8: return 3;
        case 80: return 4;
        case 72: return 5;
        default: break;
    }
    if (hex > 0 && hex < 8) return 6;
    if (hex > 72 && hex < 80) return 8;
    if (hex % 9 == 0) return 9;
    if (hex % 9 == 8) return 7;
    return 1;
}

ObjectPool g_ObjectPool;

// Only the pool is reset. The records keep their tail indices, so the cells must be cleared along
// with it, as clearTerrain() does.
void clearObjectListPool() { g_ObjectPool.reset(); }

void ObjectPool::reset() {
    for (int32_t i = 0; i < kNodes; ++i) {
        nodes[size_t(i)] = Node{};
        // All nodes are chained as free, 0 to 1 to 2 and so on, with -1 ending the chain.
        nodes[size_t(i)].freeLink = int16_t(i + 1 < kNodes ? i + 1 : -1);
    }
    firstFree = 0;
    freeNodes = kNodes;
}

int16_t ObjectPool::take() {
    if (firstFree < 0) return -1;
    const int16_t index = firstFree;
    Node& taken = nodes[size_t(index)];
    firstFree = taken.freeLink;
    --freeNodes;
    taken.freeLink = -1;
    // A taken node points to itself and so is already a ring of one, which addObjectToHex() relies
    // on for the first object of a cell.
    taken.next = index;
    taken.linked = true;
    return index;
}

void ObjectPool::give(int16_t index) {
    if (index < 0 || index >= kNodes) return;
    Node& given = nodes[size_t(index)];
    if (!given.linked) return;  // already free: a second give would loop the free list
    // The node's links are wiped here, so the caller must have taken it out of its ring before.
    // The node given last is the next one taken.
    given = Node{};
    given.freeLink = firstFree;
    firstFree = index;
    ++freeNodes;
}

MapViewModel::MapViewModel(AutotileState& grids, ObjectPool& pool) : pool(pool), grids(grids) {
    // The pool passed in is emptied, so no other model may still keep objects in it.
    pool.reset();
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex) resetRecord(records[size_t(hex)], hex, false);
}

void MapViewModel::resetRecord(HexRecord& record, int32_t hex, bool cleared) {
    // This also drops the cell's creature pointers and its object tail without returning nodes,
    // which is why both callers reset the pool as well.
    record = HexRecord{};
    record.hex = uint8_t(hex);
    if (cleared) {
        record.dirty = 2;
        record.floor = kBlankPicture;
        record.floor2 = kBlankPicture;
    }
    // The floor layers show their pictures from the start: a floor the
    // server sends equal to the first one is no change and restarts nothing.
    record.floorAnim.initAnimation(record.floor, animationSets().hv48);
    record.floor2Anim.initAnimation(record.floor2, animationSets().hv48);
    record.targetAnim.initAnimation(kTargetMarkerPicture, animationSets().hv48);
}

void MapViewModel::markHexDirty(int32_t hex, int32_t level) {
    if (!validHex(hex)) return;
    uint8_t& dirty = records[size_t(hex)].dirty;
    // Level 0 only raises a clean cell to 1 and never lowers a stronger mark. Other levels
    // overwrite it with level + 1, held within 0 to 255, so 1 stores 2 and -1 makes the cell
    // clean.
    if (level == 0) {
        if (dirty == 0) dirty = 1;
    } else {
        dirty = uint8_t(std::clamp(level + 1, 0, 255));
    }
}

void MapViewModel::clearDirty() {
    for (HexRecord& record : records) record.dirty = 0;
}

template <typename Field, typename Value>
bool MapViewModel::store(int32_t hex, Field HexRecord::*field, Value value) {
    if (!validHex(hex)) return false;
    HexRecord& record = records[size_t(hex)];
    // The value is converted before the comparison, so it is compared in the form in which it is
    // stored. False means either no change or an invalid hex, and callers use it to leave a
    // running animation alone.
    if (record.*field == Field(value)) return false;
    record.*field = Field(value);
    record.dirty = 2;
    return true;
}

void MapViewModel::setAnimated(int32_t hex, uint16_t HexRecord::*field, IconAnimation HexRecord::*animation,
                               uint16_t picture) {
    if (store(hex, field, picture)) (records[size_t(hex)].*animation).initAnimation(picture, animationSets().hv48);
}

// Equal animated floors move in step across the cells.
void MapViewModel::startInStep(int32_t hex, IconAnimation HexRecord::*animation, uint16_t picture) {
    // There is no range check here; both callers have already validated the hex.
    IconAnimation& fresh = records[size_t(hex)].*animation;
    fresh.initAnimation(picture, animationSets().hv48);
    keepInStepWithGroup(fresh, hex, kMapViewHexes,
                        [this, animation](int32_t i) -> const IconAnimation& { return records[size_t(i)].*animation; });
}

void MapViewModel::setFloorIcon(int32_t hex, uint16_t picture) {
    if (!validHex(hex)) return;
    HexRecord& record = records[size_t(hex)];
    // The same floor sent again must not restart its animation or dirty the neighbours.
    if (record.floor == picture) return;
    startInStep(hex, &HexRecord::floorAnim, picture);
    // Blank floors blend into their neighbours' edges.
    if (record.floor == kBlankPicture || picture == kBlankPicture) dirtyNeighbours(hex);
    record.floor = picture;
    uint16_t edge = floorEdgeOf ? floorEdgeOf(picture) : kBlankPicture;
    // With no lookup set, or one that returns 0, the edge counts as blank. Only a changed edge
    // disturbs the neighbours, and then just those with a wall on a floor that is not blank.
    if (edge == 0) edge = kBlankPicture;
    if (edge != record.floorEdge) {
        record.floorEdge = edge;
        dirtyEdgeNeighbours(hex);
    }
    record.dirty = 2;
}

bool MapViewModel::setHexFlag(int32_t hex, uint32_t bit, bool on) {
    if (!validHex(hex)) return false;
    HexRecord& record = records[size_t(hex)];
    const uint32_t flags = on ? record.flags | bit : record.flags & ~bit;
    if (flags == record.flags) return false;
    record.flags = flags;
    record.dirty = 2;
    return true;
}

bool MapViewModel::setHexTargetMark(int32_t hex, uint16_t frame) {
    return store(hex, &HexRecord::targetMark, frame);
}

void MapViewModel::dirtyNeighbours(int32_t hex) {
    if (!validHex(hex)) return;
    forEachNeighbour(hex, [this](int32_t neighbour) { records[size_t(neighbour)].dirty = 2; });
}

void MapViewModel::dirtyEdgeNeighbours(int32_t hex) {
    if (!validHex(hex)) return;
    forEachNeighbour(hex, [this](int32_t neighbour) {
        HexRecord& record = records[size_t(neighbour)];
        if (record.wall != 0 && record.floor != kBlankPicture) record.dirty = 2;
    });
}

bool MapViewModel::isNeighbourFloorBlank(int32_t hex, int32_t direction) const {
    const int32_t neighbour = hexNeighbour(hex, direction);
    // Places beyond the view's border count as blank, and so does an invalid hex or direction.
    return neighbour < 0 || records[size_t(neighbour)].floor == kBlankPicture;
}

bool MapViewModel::tickHexAnimations(uint32_t now) {
    bool any = false;
    for (HexRecord& record : records) {
        bool changed = false;
        // The |= operator evaluates its right side each time, so a change in one layer does not
        // keep the later ones from being ticked.
        for (IconAnimation HexRecord::*animation :
             {&HexRecord::floorAnim, &HexRecord::floor2Anim, &HexRecord::wallAnim, &HexRecord::fxAnim,
              &HexRecord::layerAAnim, &HexRecord::layerGAnim, &HexRecord::layerVAnim})
            changed |= (record.*animation).tickAnimation(now) != 0;
        // The target animation stands still while no mark is set, so a hidden marker causes no
        // redraws.
        if (record.targetMark != 0) changed |= record.targetAnim.tickAnimation(now) != 0;
        if (changed) {
            record.dirty = 2;
            any = true;
        }
    }
    return any;
}

void MapViewModel::setSecondLayerIcon(int32_t hex, uint16_t picture) {
    if (store(hex, &HexRecord::floor2, picture)) startInStep(hex, &HexRecord::floor2Anim, picture);
}
void MapViewModel::setWallIcon(int32_t hex, uint16_t picture) {
    setAnimated(hex, &HexRecord::wall, &HexRecord::wallAnim, picture);
}
void MapViewModel::setFxIcon(int32_t hex, uint16_t picture) {
    setAnimated(hex, &HexRecord::fxTile, &HexRecord::fxAnim, picture);
}
void MapViewModel::setObjectTileIcon(int32_t hex, uint16_t picture) {
    setAnimated(hex, &HexRecord::objectTile, &HexRecord::objectTileAnim, picture);
}
void MapViewModel::setLayerAIcon(int32_t hex, uint16_t picture) {
    setAnimated(hex, &HexRecord::layerA, &HexRecord::layerAAnim, picture);
}
void MapViewModel::setLayerGIcon(int32_t hex, uint16_t picture) {
    setAnimated(hex, &HexRecord::layerG, &HexRecord::layerGAnim, picture);
}
void MapViewModel::setLayerVIcon(int32_t hex, uint16_t picture) {
    setAnimated(hex, &HexRecord::layerV, &HexRecord::layerVAnim, picture);
}
void MapViewModel::setWallBase(int32_t hex, uint16_t value) { store(hex, &HexRecord::wallBase, value); }
void MapViewModel::setDoorState(int32_t hex, int16_t value) { store(hex, &HexRecord::door, value); }
void MapViewModel::setDoorPicture(int32_t hex, uint16_t value) { store(hex, &HexRecord::doorPicture, value); }
void MapViewModel::setDoorOwner(int32_t hex, int8_t owner) {
    // Unlike the setters around it, this does not mark the cell dirty, so a new owner alone causes
    // no redraw.
    if (validHex(hex)) records[size_t(hex)].doorOwner = owner;
}
void MapViewModel::setHexCellFlags(int32_t hex, uint8_t value) { store(hex, &HexRecord::cellFlags, value); }

bool MapViewModel::addCreatureToHex(int32_t hex, const MapCreature* creature) {
    if (!validHex(hex)) {
        reportFault("invalid hex number (%d) in creature add\n", hex);
        return false;
    }
    HexRecord& record = records[size_t(hex)];
    // The pointer is kept as it is, so the creature must be removed before it is destroyed. Adding
    // it twice lists it twice.
    record.creatures.push_back(creature);
    record.dirty = 2;
    return true;
}

bool MapViewModel::removeCreatureFromHex(int32_t hex, const MapCreature* creature) {
    if (!validHex(hex)) {
        reportFault("invalid hex number (%d) in creature remove\r", hex);
        return false;
    }
    if (takeCreature(hex, creature)) return true;
    reportFault("couldn't find creature to remove\r", hex);
    return false;
}

void MapViewModel::forgetCreature(int32_t hex, const MapCreature* creature) {
    // The same removal as above, but an absent creature or an invalid hex is passed over without a
    // report.
    if (validHex(hex)) takeCreature(hex, creature);
}

bool MapViewModel::takeCreature(int32_t hex, const MapCreature* creature) {
    // The caller must have checked the hex. The cell is marked dirty even if the creature is not
    // found, and only its first entry is removed.
    HexRecord& record = records[size_t(hex)];
    record.dirty = 2;
    const auto found = std::find(record.creatures.begin(), record.creatures.end(), creature);
    if (found == record.creatures.end()) return false;
    record.creatures.erase(found);
    return true;
}

void MapViewModel::reportFault(const char* format, int32_t hex) const {
    if (!printFault) return;
    // Longer messages are cut to fit. The format may use at most the one integer; a format without
    // it ignores the argument.
    char text[64];
    std::snprintf(text, sizeof text, format, hex);
    printFault(text);
}

bool MapViewModel::addObjectToHex(int32_t hex, uint16_t picture) {
    if (!validHex(hex)) return false;
    const int16_t index = pool.take();
    // With the pool empty the cell is left unchanged and is not marked dirty.
    if (index < 0) return false;
    HexRecord& record = records[size_t(hex)];
    ObjectPool::Node& added = pool.node(index);
    added.picture = picture;
    if (record.objectTail >= 0) {
        ObjectPool::Node& tail = pool.node(record.objectTail);
        // The tail's next is the oldest node. Adding C to the ring A, B with tail B sets C's next
        // to A and B's next to C, and C becomes the tail.
        added.next = tail.next;
        tail.next = index;
    }
    record.objectTail = index;
    record.dirty = 2;
    return true;
}

bool MapViewModel::removeObjectFromHex(int32_t hex, uint16_t picture) {
    if (!validHex(hex)) return false;
    HexRecord& record = records[size_t(hex)];
    record.dirty = 2;
    if (record.objectTail < 0) return false;
    // Starting at the tail makes the oldest node the first one examined, so of several equal
    // pictures the oldest is removed. The step limit ends the walk even if a ring never returns to
    // its tail.
    int16_t previous = record.objectTail;
    for (int32_t steps = 0; steps < ObjectPool::kNodes; ++steps) {
        const int16_t current = pool.node(previous).next;
        if (pool.node(current).picture == picture) {
            if (current == previous)
                record.objectTail = -1;  // the only node
            else {
                pool.node(previous).next = pool.node(current).next;
                // Removing C from A, B, C links B to A and makes B the new tail.
                if (current == record.objectTail) record.objectTail = previous;
            }
            // The node goes back last, because give() wipes the next index that the relinking
            // reads.
            pool.give(current);
            return true;
        }
        if (current == record.objectTail) break;
        previous = current;
    }
    return false;
}

std::vector<uint16_t> MapViewModel::objectsAt(int32_t hex) const {
    std::vector<uint16_t> pictures;
    if (!validHex(hex)) return pictures;
    const int16_t tail = records[size_t(hex)].objectTail;
    if (tail < 0) return pictures;
    int16_t current = tail;
    // The test comes at the end because a ring of one starts at its own tail. The pictures come
    // out oldest first.
    do {
        current = pool.node(current).next;
        pictures.push_back(pool.node(current).picture);
    } while (current != tail && pictures.size() < size_t(ObjectPool::kNodes));
    return pictures;
}

void MapViewModel::loadLightRecord(std::span<const uint8_t> record) {
    lightRecord.assign(record.begin(), record.begin() + std::min(record.size(), kLightRecordKept));
    // The same order as in LightMap::relight(): the ambient fill would wipe the cell levels and
    // lights if it came later.
    lightMap.fillAmbient();
    lightMap.applyLightState(lightRecord);
    lightMap.addAllLights();
    lightChanged = true;
}

void MapViewModel::clearTerrain() {
    resetAutotileGrid(grids.walls);
    resetAutotileGrid(grids.objectTiles);
    resetAutotileGrid(grids.effects);
    // Records and pool are cleared together, so no cell keeps the index of a freed node. Each cell
    // comes out dirty with blank floors.
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex) resetRecord(records[size_t(hex)], hex, true);
    pool.reset();
}
