#include "tools/data_maker/map_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "game/playarea/autotile.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/icon_pictures.h"
#include "tools/data_maker/picture_drawing.h"

namespace datamaker {

namespace {

constexpr double kPi = std::numbers::pi;

// The four sides and four corners of a cell, as the auto-tiling's
// neighbour bits name them.
enum Neighbour : uint8_t {
    kNorthWest = 1,
    kNorth = 2,
    kNorthEast = 4,
    kWest = 8,
    kEast = 16,
    kSouthWest = 32,
    kSouth = 64,
    kSouthEast = 128,
};

bool has(uint8_t mask, Neighbour n) { return (mask & n) != 0; }

// --- Floors ----------------------------------------------------------------------

uint8_t earth(double u, double v) {
    // Packed earth with a scatter of pebbles.
    const int32_t px = int32_t(u * 9), py = int32_t(v * 9);
    const double du = u * 9 - px - 0.5, dv = v * 9 - py - 0.5;
    if (demoHash01(px, py, 301) < 0.2 && du * du + dv * dv < 0.05) return ramp(kDemoGreyStone, 0.45);
    return ramp(kDemoUmber, 0.35 + 0.4 * texture(u, v, 302));
}

uint8_t meadow(double u, double v) {
    static const std::vector<uint8_t> greens = shades({30, 70, 24}, {110, 176, 64}, 6);
    static const uint8_t flower = nearest({236, 220, 90});
    double t = 0.2 + 0.6 * texture(u, v, 311);
    // Tufts: short upright strokes, darker at their foot.
    const int32_t bx = int32_t(u * 12), by = int32_t(v * 12);
    const double fx = u * 12 - bx, fy = v * 12 - by;
    if (demoHash01(bx, by, 312) < 0.4 && std::fabs(fx - 0.5) < 0.1) t += fy < 0.5 ? 0.3 : -0.3;
    if (demoHash01(bx, by, 313) < 0.04 && std::hypot(fx - 0.5, fy - 0.5) < 0.2) return flower;
    return pick(greens, t);
}

uint8_t paving(double u, double v) {
    static const uint8_t mortar = nearest({70, 64, 58});
    // Square slabs, three to a side, each a little lighter or darker.
    const int32_t sx = int32_t(u * 3), sy = int32_t(v * 3);
    const double fx = u * 3 - sx, fy = v * 3 - sy;
    if (fx < 0.06 || fy < 0.06) return mortar;
    const double slab = demoHash01(sx, sy, 321);
    // Each slab lit along its upper and left edges.
    const double bevel = fx < 0.14 || fy < 0.14 ? 0.15 : fx > 0.94 || fy > 0.94 ? -0.15 : 0;
    return ramp(kDemoSandstone, 0.3 + 0.25 * slab + 0.25 * texture(u, v, 322) + bevel);
}

// --- The wall ----------------------------------------------------------------------

constexpr double kWallHalf = 0.3;

// The sides each wall piece joins, as neighbour bits.
constexpr std::array<uint8_t, kMapWallPieces> kPieceSides = {
    0,                                // 0: a pillar
    kNorth | kEast | kSouth | kWest,  // 1
    kWest | kEast | kSouth,           // 2
    kNorth | kWest | kSouth,          // 3
    kNorth | kWest | kEast,           // 4
    kNorth | kEast | kSouth,          // 5
    kEast | kSouth,                   // 6
    kWest | kSouth,                   // 7
    kNorth | kWest,                   // 8
    kNorth | kEast,                   // 9
    kSouth,                           // 10
    kWest,                            // 11
    kNorth,                           // 12
    kEast,                            // 13
    kNorth | kSouth,                  // 14
    kWest | kEast,                    // 15
};

// How far (u, v) lies inside a wall joining the sides: negative outside.
double wallDepth(double u, double v, uint8_t sides) {
    const double across = kWallHalf - std::fabs(u - 0.5), along = kWallHalf - std::fabs(v - 0.5);
    double depth = std::min(across, along);  // the centre block
    if (has(sides, kNorth) && v <= 0.5) depth = std::max(depth, across);
    if (has(sides, kSouth) && v >= 0.5) depth = std::max(depth, across);
    if (has(sides, kWest) && u <= 0.5) depth = std::max(depth, along);
    if (has(sides, kEast) && u >= 0.5) depth = std::max(depth, along);
    return depth;
}

// Dressed stone seen from above: courses that continue from cell to cell.
uint8_t wallStone(double u, double v, double depth) {
    static const uint8_t mortar = nearest({40, 38, 36});
    if (depth < 0.035) return kDemoBlack;
    const int32_t course = int32_t(v * 5);
    const double along = u * 2.5 + (course % 2 ? 0.5 : 0);
    const double fv = v * 5 - course, fu = along - std::floor(along);
    if (fv < 0.1 || fu < 0.05) return mortar;
    const double block = demoHash01(int32_t(std::floor(along)), course, 331);
    return ramp(kDemoGreyStone, 0.3 + 0.3 * block + 0.25 * (1 - fv) + 0.1 * texture(u, v, 332));
}

uint8_t wallPiece(double u, double v, uint8_t sides) {
    const double depth = wallDepth(u, v, sides);
    return depth < 0 ? kSeeThrough : wallStone(u, v, depth);
}

// The door pictures: odd ones a closed door in a wall (across a west-east
// run, or a north-south one for + 5 and + 9), even ones the door's posts and
// ring drawn over it.
uint8_t door(double u, double v, int32_t which) {
    static const uint8_t iron = nearest({34, 34, 40});
    static const uint8_t brass = nearest({214, 176, 60});
    const bool upright = which == 5 || which == 9;
    // Turned so that the door always lies across the u axis.
    const double a = upright ? v : u, b = upright ? u : v;
    if (which % 2 == 0) {
        const bool post = std::fabs(b - 0.5) < 0.22 && (std::fabs(a - 0.18) < 0.05 || std::fabs(a - 0.82) < 0.05);
        if (post) return std::fabs(b - 0.5) > 0.19 ? uint8_t(kDemoBlack) : ramp(kDemoGreyStone, 0.75);
        if (inEllipse(a, b, 0.62, 0.5, 0.045, 0.045)) return brass;
        return kSeeThrough;
    }
    if (a < 0.2 || a > 0.8) return wallPiece(u, v, upright ? kNorth | kSouth : kWest | kEast);
    if (std::fabs(b - 0.5) > 0.17) return kSeeThrough;
    if (std::fabs(b - 0.5) > 0.14) return kDemoBlack;
    if (std::fabs(a - 0.35) < 0.02 || std::fabs(a - 0.65) < 0.02) return iron;
    const double plank = std::floor(a * 10);
    return ramp(kDemoUmber, 0.4 + 0.3 * demoHash01(int32_t(plank), which, 341) + 0.15 * texture(a, b, 342));
}

// --- Edge masks ----------------------------------------------------------------------

// Black over the half of the tile towards (du, dv) for a side, over the
// corner's triangle for a corner, with a ragged border; see-through
// elsewhere. A wall between two floors shows each floor on its side.
uint8_t halfMask(double u, double v, double du, double dv) {
    const double length = std::hypot(du, dv);
    const double towards = ((u - 0.5) * du + (v - 0.5) * dv) / length;
    const double across = ((u - 0.5) * -dv + (v - 0.5) * du) / length;
    const bool corner = du != 0 && dv != 0;
    const double border = (corner ? 0.2 : 0.0) + 0.03 * std::sin(2 * kPi * 3 * across);
    return towards > border ? uint8_t(kDemoBlack) : kSeeThrough;
}

// --- Blob variants -----------------------------------------------------------------------

// The neighbour mask each variant stands for: the smallest mask that picks
// it, whose corners all count.
std::array<uint8_t, kMapBlobVariants + 1> blobMasks() {
    std::array<uint8_t, kMapBlobVariants + 1> masks{};
    std::array<bool, kMapBlobVariants + 1> seen{};
    for (int32_t mask = 0; mask < 256; ++mask) {
        const uint8_t offset = autotileBlobOffset(uint8_t(mask));
        if (offset < 1 || offset > kMapBlobVariants || seen[offset]) continue;
        seen[offset] = true;
        masks[offset] = uint8_t(mask);
    }
    return masks;
}

// How far (u, v) lies from the nearest open edge of a blob tile: an open
// side, or a corner whose two sides join while the corner itself is open.
double blobDistance(double u, double v, uint8_t mask) {
    double d = 1;
    if (!has(mask, kNorth)) d = std::min(d, v);
    if (!has(mask, kSouth)) d = std::min(d, 1 - v);
    if (!has(mask, kWest)) d = std::min(d, u);
    if (!has(mask, kEast)) d = std::min(d, 1 - u);
    const auto corner = [&](Neighbour a, Neighbour b, Neighbour c, double cu, double cv) {
        if (has(mask, a) && has(mask, b) && !has(mask, c))
            d = std::min(d, std::max(std::fabs(u - cu), std::fabs(v - cv)));
    };
    corner(kNorth, kWest, kNorthWest, 0, 0);
    corner(kNorth, kEast, kNorthEast, 1, 0);
    corner(kSouth, kWest, kSouthWest, 0, 1);
    corner(kSouth, kEast, kSouthEast, 1, 1);
    return d;
}

// A red carpet with a gold border along its open edges; the pattern runs
// on across joined cells.
uint8_t carpet(double u, double v, uint8_t mask) {
    static const uint8_t gold = nearest({206, 164, 52});
    static const uint8_t red = nearest({150, 28, 30});
    static const uint8_t darkRed = nearest({96, 16, 22});
    const double d = blobDistance(u, v, mask);
    if (d < 0.06) return kSeeThrough;
    if (d < 0.08) return kDemoBlack;
    if (d < 0.18) return std::fabs(d - 0.13) < 0.015 ? darkRed : gold;
    // Diamonds, two to a cell.
    const double fu = u * 2 - std::floor(u * 2), fv = v * 2 - std::floor(v * 2);
    const double diamond = std::fabs(fu - 0.5) + std::fabs(fv - 0.5);
    if (std::fabs(diamond - 0.3) < 0.04) return gold;
    return diamond < 0.3 ? darkRed : red;
}

// Drifting mist: wisps that thin out towards its open edges; the wisps run
// on across joined cells.
uint8_t mist(double u, double v, uint8_t mask) {
    const double density = std::clamp(blobDistance(u, v, mask) / 0.4, 0.0, 1.0);
    const double wisp = 0.6 * noise(u, v, 4, 351) + 0.4 * noise(u, v, 10, 352);
    if (wisp > 0.2 + 0.45 * density) return kSeeThrough;
    return ramp(kDemoGreyStone, 0.55 + 0.45 * (1 - wisp));
}

// --- Animated pictures ----------------------------------------------------------------------

// A brazier on a post; its flame leans and grows frame by frame.
uint8_t torch(double u, double v, int32_t frame) {
    static const std::vector<uint8_t> flame = shades({196, 44, 12}, {255, 244, 150}, 5);
    if (std::fabs(u - 0.5) < 0.05 && v > 0.55 && v < 0.92) return ramp(kDemoUmber, 0.25 + 2 * (u - 0.45));
    if (v > 0.47 && v < 0.57 && std::fabs(u - 0.5) < 0.16 - (v - 0.47)) return ramp(kDemoGreyStone, 0.2);
    const double height = 0.32 + 0.05 * (frame % 3);
    const double sway = 0.06 * (frame - 1);
    const double t = (0.5 - v) / height;  // 0 at the bowl, 1 at the tip
    if (t < 0 || t > 1) return kSeeThrough;
    const double width = 0.15 * std::sin(kPi * std::sqrt(t)) * (1 - 0.3 * t);
    const double offset = u - 0.5 - sway * t * t;
    if (std::fabs(offset) > width) return kSeeThrough;
    return pick(flame, 1 - std::fabs(offset) / std::max(width, 1e-6) * 0.6 - 0.35 * t);
}

// A round basin with a jet; the drops fall a step further each frame.
uint8_t fountain(double u, double v, int32_t frame) {
    static const std::vector<uint8_t> water = shades({24, 60, 130}, {120, 180, 236}, 4);
    static const std::vector<uint8_t> spray = shades({110, 160, 220}, {230, 246, 255}, 3);
    for (int32_t d = 0; d < 8; ++d) {
        const double t = std::fmod(d / 8.0 + frame / 32.0, 1.0);
        const double angle = d * kPi / 4 + 0.3;
        const double du = 0.5 + std::cos(angle) * 0.3 * t,
                     dv = 0.5 + std::sin(angle) * 0.3 * t - 0.25 * std::sin(kPi * t);
        if (inEllipse(u, v, du, dv, 0.03, 0.035)) return pick(spray, 1 - t);
    }
    if (inEllipse(u, v, 0.5, 0.5, 0.06, 0.06)) return pick(spray, 0.9);
    if (inEllipse(u, v, 0.5, 0.5, 0.34, 0.34)) {
        const double ripple = std::sin(2 * kPi * (std::hypot(u - 0.5, v - 0.5) * 6 - frame / 4.0));
        return pick(water, 0.45 + 0.3 * ripple);
    }
    if (inEllipse(u, v, 0.5, 0.5, 0.44, 0.44)) return ramp(kDemoGreyStone, 0.3 + 0.5 * lit(u, v, 0.5, 0.5, 0.44));
    return kSeeThrough;
}

// --- Markers ----------------------------------------------------------------------------------

// A ring with a pointer on it toward the step's direction (frame mod 8,
// clockwise from north), outlined in black so that it shows on any floor.
bool targetMarkerInk(double u, double v, int32_t frame) {
    const double x = u - 0.5, y = v - 0.5;
    if (std::fabs(std::hypot(x, y) - 0.27) < 0.035) return true;
    const double direction = (frame % 8) * kPi / 4;
    const double dx = std::sin(direction), dy = -std::cos(direction);
    const double along = x * dx + y * dy, across = y * dx - x * dy;
    return along > 0.2 && along < 0.46 && std::fabs(across) < (0.46 - along) * 0.7;
}

// Each target mode's colour, so that a path shows what it is for.
constexpr std::array<Rgb, kMapTargetModes> kTargetModeColours = {{
    {224, 32, 24},    // foot steps
    {240, 90, 20},    // fire
    {150, 210, 250},  // ice
    {250, 240, 80},   // lightning
    {250, 150, 30},   // firestorm
    {245, 245, 245},  // blast
    {140, 70, 190},   // dark
    {255, 220, 140},  // light
    {160, 110, 50},   // earth
    {130, 220, 40},   // acid
    {220, 80, 220},   // spell
    {220, 80, 220},   // spell along a path
    {60, 200, 200},   // path
    {230, 60, 30},    // fire breath
    {100, 170, 240},  // ice breath
    {0, 0, 0},        // doors: no marker
    {90, 230, 120},   // direction keys
}};

uint8_t targetMarker(double u, double v, int32_t frame, uint8_t ink) {
    static const uint8_t outline = nearest({0, 0, 0});
    if (targetMarkerInk(u, v, frame)) return ink;
    constexpr double kPixel = 1.0 / kPictureSide8;
    for (const auto& [du, dv] : {std::pair{kPixel, 0.0}, {-kPixel, 0.0}, {0.0, kPixel}, {0.0, -kPixel}})
        if (targetMarkerInk(u + du, v + dv, frame)) return outline;
    return kSeeThrough;
}

// Yellow corner brackets that draw in a little each frame.
uint8_t hexMarker(double u, double v, int32_t frame) {
    static const uint8_t yellow = nearest({250, 220, 40});
    const double inset = 0.06 + 0.04 * frame;
    const double x = std::min(u, 1 - u), y = std::min(v, 1 - v);
    if (x < inset || y < inset) return kSeeThrough;
    const bool edge = x < inset + 0.06 || y < inset + 0.06;
    const bool nearCorner = x < inset + 0.25 && y < inset + 0.25;
    return edge && nearCorner ? yellow : kSeeThrough;
}

void addGame8(ArchiveWriter& pictures8, const char* set, uint16_t id, const Drawing& drawing) {
    pictures8.AddItem(set, id, drawnItem8(drawing, kPictureSide8));
}

}  // namespace

void addMapPictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24) {
    const auto addMain = [&](uint16_t id, const Drawing& drawing, uint16_t dataWord = 0) {
        addDrawnToBoth(pictures8, "HV48", pictures24, "HV64", true, id, drawing, dataWord);
    };
    for (const auto& [id, drawing] :
         {std::pair<uint16_t, Drawing>{kMapFloorEarth, earth}, std::pair<uint16_t, Drawing>{kMapFloorGrass, meadow},
          std::pair<uint16_t, Drawing>{kMapFloorFlagstones, paving}})
        addMain(id, drawing, id);

    for (int32_t piece = 0; piece < kMapWallPieces; ++piece) {
        const uint16_t id = uint16_t(kMapWallBase + piece);
        addMain(id, [sides = kPieceSides[size_t(piece)]](double u, double v) { return wallPiece(u, v, sides); });
        // Clockwise from north, as the sets are listed.
        for (int32_t i = 0; i < 8; ++i) {
            const double angle = i * kPi / 4;
            const double du = std::round(std::sin(angle)), dv = std::round(-std::cos(angle));
            addDrawnToBoth(pictures8, kEdgeMaskSets[i], pictures24, kEdgeMaskSets[i], false, id,
                           [du, dv](double u, double v) { return halfMask(u, v, du, dv); });
        }
    }
    for (int32_t which = 1; which <= kMapDoorPictures; ++which)
        addMain(uint16_t(kMapDoorFirst + which - 1), [which](double u, double v) { return door(u, v, which); });

    const std::array<uint8_t, kMapBlobVariants + 1> masks = blobMasks();
    for (int32_t offset = 1; offset <= kMapBlobVariants; ++offset) {
        const uint8_t mask = masks[size_t(offset)];
        addMain(uint16_t(kMapCarpetTile + offset), [mask](double u, double v) { return carpet(u, v, mask); });
        addMain(uint16_t(kMapMistEffect + offset), [mask](double u, double v) { return mist(u, v, mask); });
    }

    // Frame 0 is the picture itself; the others come from the frame sets.
    const struct {
        uint16_t id;
        uint8_t (*draw)(double, double, int32_t);
        std::array<const char*, 4> sets;
    } animations[] = {
        {kMapTorch, torch, {"HV48", "OAN1", "OAN2", nullptr}},
        {kMapFountain, fountain, {"HV48", "OAN1", "OAN2", "OAN3"}},
    };
    for (const auto& a : animations) {
        for (int32_t frame = 0; frame < 4 && a.sets[size_t(frame)]; ++frame) {
            const std::string set8 = a.sets[size_t(frame)];
            const char* set24 = set8 == "HV48" ? "HV64" : a.sets[size_t(frame)];
            const bool scrambled = set8 != "OAN1";
            addDrawnToBoth(pictures8, set8.c_str(), pictures24, set24, scrambled, a.id,
                           [&a, frame](double u, double v) { return a.draw(u, v, frame); });
        }
    }

    for (int32_t mode = 0; mode < kMapTargetModes; ++mode) {
        if (mode == kMapDoorTargetMode) continue;
        const uint8_t ink = nearest(kTargetModeColours[size_t(mode)]);
        for (int32_t i = 0; i < kMapTargetMarkerFrames; ++i)
            addGame8(pictures8, "DOBS", mapTargetMarker(mode, i),
                     [i, ink](double u, double v) { return targetMarker(u, v, i, ink); });
    }
    for (int32_t i = 0; i < kMapHexMarkerFrames; ++i)
        addGame8(pictures8, "DOBS", uint16_t(kMapHexMarkerFirst + i),
                 [i](double u, double v) { return hexMarker(u, v, i); });
}

}  // namespace datamaker
