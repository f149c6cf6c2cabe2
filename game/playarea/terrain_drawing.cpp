// One cell's layers into the drawing port, and the door pass that decides
// which cells show a door.
#include <algorithm>
#include <array>

#include "game/core/character_record.h"
#include "game/core/archive_sections.h"
#include "game/core/icon_cache.h"
#include "game/playarea/terrain_view.h"
#include "toolkit/gw_port.h"
#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "toolkit/toolkit_state.h"

namespace {

// The numbers run clockwise from north, so the opposite side is (direction + 4) % 8: kSW, 5, gives
// 9 % 8 = 1, kNE. They also index the tags in maskSet.
enum Direction : int32_t { kN = 0, kNE = 1, kE = 2, kSE = 3, kS = 4, kSW = 5, kW = 6, kNW = 7 };

constexpr uint16_t kStairsUp = 15749;
constexpr uint16_t kStairsDown = 15751;
constexpr uint16_t kOldStairsUp = 8528;
constexpr uint16_t kOldStairsDown = 8530;
constexpr int32_t kPlayerHex = 40;
constexpr uint8_t kFigureHidden = 0x40;
constexpr uint8_t kCreatureChosen = 0x10;
constexpr uint32_t kHighlightWalls = 1, kHighlightLayerG = 2, kHighlightCreature = 4;

bool isStairs(uint16_t picture) {
    return picture == kOldStairsUp || picture == kOldStairsDown || picture == kStairsUp || picture == kStairsDown;
}

bool between(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// The game archive's mask set of each direction, by the start-up's lookup.
int32_t maskSet(int32_t direction) {
    static constexpr std::array<const char*, 8> kTags = {"MSKN", "MKNE", "MSKE", "MKSE",
                                                         "MSKS", "MKSW", "MSKW", "MKNW"};
    if (direction < 0 || direction > 7) return -1;
    return GameArchiveSections::of(g_ArchiveSections.base, kBaseArchiveTags, kTags[size_t(direction)]);
}

int32_t mainSet() { return animationSets().hv48; }

// An edge overlay exists in the 24-bit archive's "MSKE" set or not at all.
template <typename OverlayExists>
uint16_t edgeOverlayOf(uint16_t wall, uint16_t wallBase, OverlayExists overlayExists) {
    const int32_t low = wall & 0xFF, high = wall >> 8;
    uint16_t overlay = wall;
    // These full numbers are tested first because some of their low bytes fall in the ranges
    // below: 17337 has low byte 185 and would otherwise get an overlay of its own block instead of
    // the fixed 16175.
    if (between(wall, 316, 351) || between(wall, 17337, 17372)) {
        overlay = 16128 + 33 + 14;
    } else if (between(low, 153, 187)) {
        const bool narrow = low == 153 || low == 159 || low == 160 || low == 163 || low == 164;
        overlay = uint16_t(high * 256 + 33 + (narrow ? 4 : 14));
    } else if (between(low, 213, 228)) {
        overlay = uint16_t(wall - 180);
    }
    // An overlay the archive lacks is replaced by one counted from 15649, at the wall's distance
    // from its base: a wall at wallBase + 3 gives 15652.
    if (!overlayExists(overlay)) overlay = uint16_t(15649 + (wall - wallBase));
    return overlay;
}

// Walls whose pictures already end where the floor does.
bool wallWithoutEdges(uint16_t wall) {
    const int32_t low = wall & 0xFF;
    if (between(low, 113, 120) || between(low, 53, 68)) return true;
    return between(low, 93, 108) && !between(wall, 15965, 15980);
}

// Diagonal overlays that would cut into walls turning towards the player.
bool diagonalLeftOut(int32_t direction, int32_t low, int32_t hex) {
    // Hex 45 starts row 5 and hex 35 ends row 3, so each case covers one quarter of the view
    // around the player's cell; row 4 and column 4 lose nothing. Low byte 42 at hex 50, row 5 and
    // column 5, loses its south-west overlay.
    const int32_t column = hex % 9;
    switch (direction) {
        case kSW:
            return (low == 42 || low == 46) && hex >= 45 && column >= 5;
        case kNW:
            return (low == 38 || low == 39) && hex <= 35 && column >= 5;
        case kNE:
            return low == 40 && hex < 36 && column < 4;
        case kSE:
            return low == 41 && hex >= 45 && column <= 3;
        default:
            return false;
    }
}

}  // namespace

// At kSide no lookup is needed. At other tile sizes a picture exactly as high as the cell is drawn
// as it is, and one of another height, or without pixels, goes to drawIcon48.
void HalvTerrain::drawSeeThrough(uint16_t picture, int32_t set, int32_t x, int32_t y, bool outline) {
    IconCache* cache = iconCache();
    if (!cache) return;
    if (tile == IconCache::kSide) {
        cache->drawIcon(picture, x, y, set, outline, 0);
        return;
    }
    const ImageBlock* image = cache->getPixels(picture, set);
    if (image && image->height == tile)
        cache->drawIcon(picture, x, y, set, outline, 0);
    else
        cache->drawIcon48(picture, x, y, set, outline, 0);
}

void HalvTerrain::drawOpaque(uint16_t picture, int32_t set, int32_t x, int32_t y) {
    IconCache* cache = iconCache();
    if (!cache) return;
    const ImageBlock* image = tile == IconCache::kSide ? nullptr : cache->getPixels(picture, set);
    if (!image || image->height <= tile) {
        cache->drawTerrainIcon(picture, x, y, set);
        return;
    }
    // A larger picture is reduced through the see-through draw: the cell is
    // cleared first so that nothing of the previous picture stays.
    const Rect cell{int16_t(x), int16_t(y), int16_t(x + tile), int16_t(y + tile)};
    GwRect::FromRect(cell).Erase(0);
    cache->drawIcon48(picture, x, y, set);
}

// Builds the floor under a wall from two parts: a neighbour's edge picture fills the cell, then
// the cell's own floor goes over it through masks. Each false return comes before the first draw,
// so drawHex can still draw the ordinary floor.
bool HalvTerrain::drawFloorSplit(int32_t hex) {
    if (!MapViewModel::validHex(hex)) return false;
    const HexRecord& r = map.record(hex);
    if (r.floor == kBlankPicture || r.wall == 0) return false;
    IconCache* cache = iconCache();
    if (!cache) return false;

    const auto floorIsBlank = [this](int32_t cell) {
        return MapViewModel::validHex(cell) && map.record(cell).floor == kBlankPicture;
    };
    int32_t piece = wallPieceAt(map.autotile().walls, hex / 9 + 1, hex % 9 + 1, floorIsBlank);
    const int32_t low = r.wall & 0xFF;
    uint16_t maskPicture = r.wall;
    if (between(low, 153, 187)) {
        // For these low bytes the picture overrides the grid's piece: 14 looks east and west, 4
        // north and south. Low byte 156 gives piece 14 and mask picture 15616 + 156 = 15772.
        piece = (low == 156 || low == 171 || low == 172) ? 14 : 4;
        maskPicture = uint16_t(15616 + low);
    } else if (between(low, 213, 228)) {
        piece = 14;
        maskPicture = uint16_t(r.wall - 180);
    } else if (between(low, 53, 68)) {
        maskPicture = uint16_t(r.wall - 20);
    }

    // The two neighbours on the wall's axis, tried in order, each with the
    // mask set of its own side.
    const bool diagonalMasks = (r.wall >> 8) == 60;
    // Each mask belongs to the neighbour of the same rank, so the pairs must be changed together.
    // Walls numbered 15360 to 15615 use diagonal masks for pieces 5 to 9 and 13, though the
    // neighbours stay west and east.
    int32_t first = 0, second = 0, firstMask = 0, secondMask = 0;
    switch (piece) {
        case 3:
        case 14:
            first = kE, second = kW, firstMask = kE, secondMask = kW;
            break;
        case 5:
        case 6:
        case 8:
            first = kW, second = kE;
            firstMask = diagonalMasks ? kNW : kW, secondMask = diagonalMasks ? kSE : kE;
            break;
        case 7:
        case 9:
        case 13:
            first = kW, second = kE;
            firstMask = diagonalMasks ? kSW : kW, secondMask = diagonalMasks ? kNE : kE;
            break;
        case 4:
            first = kN, second = kS, firstMask = kN, secondMask = kS;
            break;
        default:
            return false;
    }
    const auto edgeTowards = [&](int32_t direction) -> uint16_t {
        // A neighbour off the view answers with the blank picture, and an edge of 0 with this
        // cell's own edge. The usable test rejects both, so neither can become the base.
        const int32_t neighbour = hexNeighbour(hex, direction);
        if (neighbour < 0) return kBlankPicture;
        const uint16_t edge = map.record(neighbour).floorEdge;
        return edge == 0 ? r.floorEdge : edge;
    };
    const auto usable = [&](uint16_t edge) { return edge != r.floorEdge && edge != kBlankPicture; };

    uint16_t base = edgeTowards(first);
    int32_t baseMask = firstMask, awayMask = secondMask;
    // When the second neighbour has to serve, the masks swap roles too, so that baseMask still
    // names the base's side. For piece 14 that means base from the west, baseMask kW and awayMask
    // kE.
    if (!usable(base)) {
        base = edgeTowards(second);
        baseMask = secondMask, awayMask = firstMask;
        if (!usable(base)) return false;
    }
    const Rect cell = cellRect(hex);
    drawOpaque(base, mainSet(), cell.left, cell.top);
    cache->drawIconEdgeMasked(r.floor, cell.left, cell.top, maskPicture, maskSet(awayMask), maskSet(baseMask), tile);
    return true;
}

// Remembers the archive's answer for each picture, as the same walls are asked about at redraw
// after redraw. An absent or closed archive gives false without an entry, so a later call asks
// again.
bool HalvTerrain::isOverlayItem(uint16_t picture) {
    const auto known = overlayItems.find(picture);
    if (known != overlayItems.end()) return known->second;
    GwResourceFile* archive = g_Toolkit.resources24;
    const int32_t section = GameArchiveSections::of(g_ArchiveSections.data24, kDataArchive24Tags, "MSKE");
    if (!archive || section < 0 || !archive->IsOpen()) return false;
    const bool item = archive->ItemSize(picture, section) != 0;
    overlayItems.emplace(picture, item);
    return item;
}

// Needs a valid hex, since the record is read unchecked. It must follow the wall or door picture,
// because it paints blank over parts of what the cell already shows.
void HalvTerrain::drawWallEdges(int32_t hex) {
    const HexRecord& r = map.record(hex);
    IconCache* cache = iconCache();
    if (!cache || r.wall == 0 || wallWithoutEdges(r.wall)) return;
    const uint16_t overlay =
        edgeOverlayOf(r.wall, r.wallBase, [this](uint16_t picture) { return isOverlayItem(picture); });
    const Rect cell = cellRect(hex);
    const int32_t low = r.wall & 0xFF;
    // The void beyond a blank or missing floor is cut into the wall through
    // the overlay of that side.
    for (const int32_t side : {kE, kW, kN, kS, kSW, kNW, kNE, kSE}) {
        if (!map.isNeighbourFloorBlank(hex, side) || diagonalLeftOut(side, low, hex)) continue;
        cache->drawIconEdgeMasked(kBlankPicture, cell.left, cell.top, overlay, maskSet(side), maskSet((side + 4) % 8),
                                  tile);
    }
}

void HalvTerrain::drawWall(int32_t hex) {
    if (!MapViewModel::validHex(hex)) return;
    const HexRecord& r = map.record(hex);
    if (r.wall == 0) return;
    const Rect cell = cellRect(hex);
    // The animation decides the picture drawn here, while drawWallEdges goes by r.wall, so the
    // overlay does not depend on which picture the animation shows.
    const AnimationPicture shown = r.wallAnim.shown();
    drawSeeThrough(shown.picture, shown.set, cell.left, cell.top, (r.flags & kHighlightWalls) != 0);
    drawWallEdges(hex);
}

void HalvTerrain::drawCreature(int32_t hex) {
    const HexRecord& r = map.record(hex);
    const MapCreature* shown = nullptr;
    bool chosen = false;
    // The first creature stands for the cell until a chosen one turns up, which ends the search.
    // Empty slots are passed over.
    for (const MapCreature* creature : r.creatures) {
        if (!creature) continue;
        if (!shown) shown = creature;
        if (creature->flags & kCreatureChosen) {
            shown = creature;
            chosen = true;
            break;
        }
    }
    if (!shown) return;
    const Rect cell = cellRect(hex);
    drawSeeThrough(shown->picture, mainSet(), cell.left, cell.top, chosen || (r.flags & kHighlightCreature) != 0);
    drawNumberLabel(hex, shown->number);
}

void HalvTerrain::drawNumberLabel(int32_t hex, uint8_t number) {
    if (numberLabelBase == 0 || number < 1 || number > kNumberLabels) return;
    IconCache* cache = iconCache();
    if (!cache) return;
    const Rect cell = cellRect(hex);
    // The label stays inside the part of the board that shows.
    const int32_t shift = boardShift();
    // The right limit is the nearer of the cell's last pixel and the end of the visible board.
    // With tile 32 and shift 9, column 8 ends at 288, so min(287, 279) - 19 puts the label at x
    // 260.
    const int32_t x = std::min<int32_t>(cell.right - 1, 9 * tile - shift) - 19;
    const int32_t y = std::max<int32_t>(cell.top, shift);
    cache->drawIcon(uint16_t(numberLabelBase + number - 1), x, y, mainSet(), false, 0);
}

// Draws from bottom to top into the current port, which redrawTerrain selects beforehand. The
// order of the calls is the stacking order: what is drawn earlier gets covered.
void HalvTerrain::drawHex(int32_t hex) {
    if (!MapViewModel::validHex(hex)) return;
    const HexRecord& r = map.record(hex);
    const Rect cell = cellRect(hex);
    const int32_t x = cell.left, y = cell.top;
    const auto layer = [&](const IconAnimation& animation, bool outline) {
        const AnimationPicture shown = animation.shown();
        drawSeeThrough(shown.picture, shown.set, x, y, outline);
    };

    if (!drawFloorSplit(hex)) {
        const AnimationPicture floor = r.floorAnim.shown();
        drawOpaque(floor.picture, floor.set, x, y);
    }
    // A cleared map leaves the blank picture in the second layer; drawn, it
    // would only cover the floor the server sends next.
    if (r.floor2 != kNoSecondLayer && r.floor2 != kBlankPicture) layer(r.floor2Anim, false);
    // A blank floor hides walls, objects and creatures. The player's figure, the door pass further
    // down, the target marker and layer V lie outside this block and can still appear.
    if (r.floor != kBlankPicture) {
        // A door picture takes the wall's place. In the door's own cell it waits until the objects
        // are drawn; in a cell it reaches into, until after the player.
        if (r.doorPicture == 0) drawWall(hex);
        if (r.objectTile != 0) layer(r.objectTileAnim, false);
        if (r.fxTile != 0) layer(r.fxAnim, false);
        if (r.layerA != 0 && !isStairs(r.layerA)) layer(r.layerAAnim, (r.flags & kHighlightWalls) != 0);
        if (r.layerG != 0 && !isStairs(r.layerG)) layer(r.layerGAnim, (r.flags & kHighlightLayerG) != 0);
        for (const uint16_t object : map.objectsAt(hex)) drawSeeThrough(object, mainSet(), x, y, false);
        // Stairs lie above whatever stands on them.
        if (r.layerA == kStairsUp || r.layerA == kStairsDown) layer(r.layerAAnim, false);
        if (r.doorPicture != 0 && r.door >= 0)
            drawSeeThrough(r.doorPicture, mainSet(), x, y, (r.flags & kHighlightWalls) != 0);
        drawCreature(hex);
    }
    if (hex == kPlayerHex) {
        const dCharStat* player = figureOwner();
        if (player && !(player->effectFlags & kFigureHidden))
            drawSeeThrough(uint16_t(player->playerPicture + 40 * player->statusFrame), mainSet(), x, y, false);
    }
    if (r.doorPicture != 0) {
        if (r.door < 0) {
            // A neighbour's door reaches into this cell.
            const int32_t owner = r.doorOwner;
            // A wall cell joined to a door has a door picture but owner -1, so the owner is tested
            // before its record is read, and such a cell gets no highlight.
            const bool highlighted = owner >= 0 && (map.record(owner).flags & kHighlightWalls) != 0;
            drawSeeThrough(r.doorPicture, mainSet(), x, y, highlighted);
            drawWallEdges(hex);
        } else if ((r.door >> 4) == 1) {
            // Orientation 1 has a second picture right after the first, drawn here to lie over
            // whatever stands in the cell. Kind 2 on wall w has w + 1 below and w + 2 above.
            drawSeeThrough(uint16_t(r.doorPicture + 1), mainSet(), x, y, false);
        }
    }
    if (r.targetMark != 0) drawTargetMarker(hex);
    if (r.layerV != 0) layer(r.layerVAnim, false);
    map.markHexDirty(hex, -1);  // level -1 cleans the cell
}

// The marker's frame picks one of the loaded set's pictures.
void HalvTerrain::drawTargetMarker(int32_t hex) {
    const int32_t frame = map.record(hex).targetMark;
    if (frame < 1 || frame > kMarkerPictures) return;
    PixMapWithMask* picture = markers[size_t(frame - 1)].get();
    if (!picture || picture->Width() <= 0) return;
    drawCentredInCell(hex, *picture);
}

void HalvTerrain::drawCentredInCell(int32_t hex, PixMapWithMask& picture) {
    const Rect cell = cellRect(hex);
    // A picture larger than the cell is cut to it.
    const ClipScope clip(GwRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1));
    if (!clip.port()) return;
    picture.Draw(cell.left + (tile - picture.Width()) / 2, cell.top + (tile - picture.Height()) / 2);
}

// Results are gathered in local arrays because a door also writes to its neighbours, and a later
// door may replace an earlier entry. Each cell is then set once, with its final picture, and
// values in between make nothing dirty.
void HalvTerrain::computeDoorPictures() {
    std::array<uint16_t, kMapViewHexes> pictures{};
    std::array<int8_t, kMapViewHexes> owners;
    owners.fill(-1);
    const auto wallOf = [this](int32_t hex) { return map.record(hex).wall; };
    const auto hasDoor = [this](int32_t hex) { return map.record(hex).door >= 0; };
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex) {
        const HexRecord& r = map.record(hex);
        if (r.door < 0) continue;
        // The low four bits are the kind, the rest the orientation: door 18 is kind 2, orientation
        // 1. Negative values, meaning no door, are already skipped.
        const int32_t kind = r.door & 15, orientation = r.door >> 4;
        const uint16_t w = r.wall;
        uint16_t& own = pictures[size_t(hex)];
        // Kinds 0 and 1 join the wall beyond the door's side: that wall
        // takes the door frame's end, unless it is off the view or a door.
        const auto joinSide = [&](int32_t direction, uint16_t alone, uint16_t besideDoor, uint16_t neighbourStep,
                                  uint16_t joined) {
            // For kind 0 joining east on wall w, the door becomes w + 2 at the view's border, w +
            // 8 beside another door and w + 2 beside a cell without one. In that last case the
            // neighbour also gets its own wall number + 3.
            const int32_t side = hexNeighbour(hex, direction);
            if (side < 0) {
                own = uint16_t(w + alone);
            } else if (hasDoor(side)) {
                own = uint16_t(w + besideDoor);
            } else {
                pictures[size_t(side)] = uint16_t(wallOf(side) + neighbourStep);
                own = uint16_t(w + joined);
            }
        };
        const int32_t north = hexNeighbour(hex, kN);
        if (orientation != 0) {
            if (kind == 2)
                own = uint16_t(w + 1);
            else if (kind == 0)
                joinSide(kS, 2, 8, 3, 2);
            else if (kind == 1)
                joinSide(kN, 5, 9, 5, 5);
            continue;
        }
        if (kind == 2) {
            own = uint16_t(w + 1);
            if (north >= 0) {
                pictures[size_t(north)] = uint16_t(w + 2);
                owners[size_t(north)] = int8_t(hex);
            }
        } else if (kind == 0 || kind == 1) {
            if (kind == 0)
                joinSide(kE, 2, 8, 3, 2);
            else
                joinSide(kW, 5, 9, 5, 5);
            if (north >= 0) {
                // This needs the value joinSide has just stored through the reference: kind 0 at
                // the view's eastern border has w + 2 here and so w + 3 to the north.
                pictures[size_t(north)] = uint16_t(own + 1);
                if (kind == 0) owners[size_t(north)] = int8_t(hex);
            }
        }
    }
    // The picture's setter leaves an unchanged picture alone and makes a changed cell dirty 2.
    for (int32_t hex = 0; hex < kMapViewHexes; ++hex) {
        // Cells without an entry are written too, with owner -1 and picture 0, which clears what
        // an earlier pass stored.
        map.setDoorOwner(hex, owners[size_t(hex)]);
        map.setDoorPicture(hex, pictures[size_t(hex)]);
    }
}
