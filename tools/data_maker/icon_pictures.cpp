/*
 * Draws the game's terrain, objects, animations, edge masks and small icons as functions of a
 * point (u, v) in the unit square, v growing downwards. Such a function returns a palette index,
 * or kSeeThrough where the picture has a gap, and knows nothing of pixels, so one drawing serves
 * the 48, 64 and 24 pixel sizes alike. addIconPictures pairs the drawings with their sets and
 * numbers and passes them through addBoth or addSmall, which write the same motif to both
 * archives. Within a drawing the first test that matches wins, so what stands in front is tested
 * first.
 */
#include "tools/data_maker/icon_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/demo_art.h"
#include "tools/data_maker/picture_drawing.h"

namespace datamaker {

namespace {

constexpr int32_t kSide8 = kPictureSide8;
constexpr int32_t kSmallSide = 24;
constexpr double kPi = std::numbers::pi;

double hash01(int32_t x, int32_t y, uint32_t seed) { return demoHash01(x, y, seed); }

// --- Terrain and walls ----------------------------------------------------------

uint8_t grass(double u, double v) {
    // Static, here and in the other drawings, so that the palette is searched at the first call
    // and not again for every point.
    static const std::vector<uint8_t> greens = shades({34, 78, 26}, {120, 182, 72}, 5);
    double t = texture(u, v, 11);
    // Blades: short dark strokes scattered over the turf.
    const int32_t bx = int32_t(u * 16), by = int32_t(v * 16);
    // The turf is cut into 16 x 16 cells, and the hash decides once for a whole cell whether it
    // has a blade. The stroke takes the middle 24% of the cell's width and its full height.
    if (hash01(bx, by, 12) < 0.35 && std::fabs(u * 16 - bx - 0.5) < 0.12) t -= 0.3;
    return pick(greens, t);
}

uint8_t flagstones(double u, double v) {
    static const uint8_t mortar = nearest({62, 58, 54});
    // Two rows of two slabs, the lower row shifted half a slab; edges wander.
    const double wobble = 0.02 * std::sin(2 * kPi * (u * 3 + v * 2));
    const double row = v * 2 + wobble;
    const int32_t r = int32_t(std::floor(row));
    // The wobble can push r to -1 at the top or 2 at the bottom. Both still fit the pattern: -1 %
    // 2 is not zero, so row -1 is shifted like row 1, and row 2 is not, like row 0.
    const double column = u * 2 + (r % 2 ? 0.5 : 0) + 0.02 * std::sin(2 * kPi * v * 4);
    const double fr = row - r, fc = column - std::floor(column);
    if (fr < 0.05 || fc < 0.05) return mortar;
    // The & 1 wraps the slab numbers round the tile, so that a slab cut by an edge keeps one
    // brightness. In the lower row at v = 0.75, u = 0.1 lies in column 0 and u = 0.9 in column 2,
    // which both give 0.
    const double slab = hash01(int32_t(std::floor(column)) & 1, r & 1, 21);
    return ramp(kDemoGreyStone, 0.35 + 0.3 * slab + 0.3 * texture(u, v, 22));
}

uint8_t water(double u, double v) {
    static const std::vector<uint8_t> blues = shades({16, 40, 96}, {110, 170, 230}, 5);
    // Three waves down the tile, bent sideways by up to a quarter of a wave. The counts are whole,
    // so the crests run on into the next tile.
    const double wave = std::sin(2 * kPi * (3 * v + 0.25 * std::sin(2 * kPi * 2 * u)));
    return pick(blues, 0.45 + 0.25 * wave + 0.3 * (texture(u, v, 31) - 0.5));
}

uint8_t sand(double u, double v) {
    const int32_t px = int32_t(u * 10), py = int32_t(v * 10);
    const double du = u * 10 - px - 0.5, dv = v * 10 - py - 0.5;
    // A pebble's radius is about 0.245 of its cell, less than the half cell around its middle, so
    // it is never cut off at a cell's border.
    if (hash01(px, py, 41) < 0.15 && du * du + dv * dv < 0.06) return ramp(kDemoUmber, 0.5);
    return ramp(kDemoSandstone, 0.45 + 0.5 * texture(u, v, 42));
}

uint8_t wall(double u, double v) {
    static const uint8_t mortar = nearest({48, 44, 40});
    const int32_t course = int32_t(v * 4);
    // A quarter of a block, so that upright joints don't line up from course to course: they lie
    // at u = 0 and 0.5 in even courses, at 0.375 and 0.875 in odd ones.
    const double shift = course % 2 ? 0.25 : 0;
    const double along = u * 2 + shift;
    const double fv = v * 4 - course, fu = along - std::floor(along);
    // fv is a part of a course 0.25 high and fu a part of a block 0.5 wide, so 0.08 and 0.04 both
    // come to joints 0.02 of the tile thick.
    if (fv < 0.08 || fu < 0.04) return mortar;
    const double block = hash01(int32_t(std::floor(along)), course, 51);
    // Each block lit along its top, shaded along its foot.
    return ramp(kDemoGreyStone, 0.2 + 0.35 * block + 0.3 * (1 - fv) + 0.15 * texture(u, v, 52));
}

// --- Objects --------------------------------------------------------------------

uint8_t tree(double u, double v) {
    static const std::vector<uint8_t> leaves = shades({20, 60, 20}, {110, 170, 60}, 5);
    // Eight bumps round the crown. The factor must be a whole number, or the outline would break
    // at the left, where atan2 jumps from pi to -pi.
    const double edge = 0.04 * std::sin(8 * std::atan2(v - 0.4, u - 0.5));
    if (inEllipse(u, v, 0.5, 0.4, 0.34 + edge, 0.3 + edge))
        return pick(leaves, 0.7 * lit(u, v, 0.5, 0.4, 0.34) + 0.3 * texture(u, v, 61));
    if (u > 0.44 && u < 0.56 && v > 0.6 && v < 0.93) return ramp(kDemoUmber, 0.25 + 0.5 * (u - 0.44) / 0.12);
    return kSeeThrough;
}

uint8_t boulder(double u, double v) {
    if (!inEllipse(u, v, 0.5, 0.62, 0.38, 0.28)) return kSeeThrough;
    // Outside the smaller ellipse but inside the larger one: a dark outline 0.03 wide.
    if (!inEllipse(u, v, 0.5, 0.62, 0.35, 0.25)) return ramp(kDemoGreyStone, 0.05);
    return ramp(kDemoGreyStone, 0.15 + 0.6 * lit(u, v, 0.5, 0.62, 0.36) + 0.2 * texture(u, v, 71));
}

uint8_t chest(double u, double v) {
    static const uint8_t gold = nearest({212, 170, 48});
    static const uint8_t dark = nearest({40, 24, 12});
    const bool lid = u > 0.18 && u < 0.82 && v > 0.3 && v < 0.46 && inEllipse(u, v, 0.5, 0.46, 0.32, 0.18);
    const bool box = u > 0.18 && u < 0.82 && v >= 0.46 && v < 0.86;
    if (!lid && !box) return kSeeThrough;
    // The outline and the gap under the lid come before the gold, so the bands stop at them.
    if (u < 0.21 || u > 0.79 || v > 0.83 || std::fabs(v - 0.46) < 0.015) return dark;
    if (std::fabs(u - 0.5) < 0.05 || std::fabs(u - 0.3) < 0.02 || std::fabs(u - 0.7) < 0.02) return gold;
    const double plank = std::floor((v - 0.3) * 14);
    return ramp(kDemoUmber, 0.35 + 0.3 * hash01(int32_t(plank), 0, 81) + 0.2 * texture(u, v, 82));
}

uint8_t mushrooms(double u, double v) {
    static const uint8_t cap = nearest({184, 32, 28});
    static const uint8_t spot = nearest({250, 246, 236});
    struct Mushroom {
        double u, v, size;
    };
    constexpr Mushroom kRing[] = {{0.3, 0.62, 0.16}, {0.62, 0.5, 0.2}, {0.7, 0.8, 0.12}};
    for (const Mushroom& m : kRing) {
        // Only the upper half of the ellipse, which makes a dome; the stalk below starts at the
        // same height. The spots are placed in units of the cap's size and so scale with it: on
        // the cap of size 0.2 the first sits 0.07 left of and above the middle.
        if (v < m.v && inEllipse(u, v, m.u, m.v, m.size, m.size * 0.75)) {
            const double su = (u - m.u) / m.size, sv = (v - m.v) / m.size;
            const bool dotted =
                inEllipse(su, sv, -0.35, -0.35, 0.18, 0.15) || inEllipse(su, sv, 0.3, -0.45, 0.16, 0.13);
            return dotted ? spot : cap;
        }
        if (v >= m.v && v < m.v + m.size * 1.1 && std::fabs(u - m.u) < m.size * 0.3)
            return ramp(kDemoParchment, 0.7 - 0.4 * (v - m.v) / m.size);
    }
    return kSeeThrough;
}

// --- Animation frames -----------------------------------------------------------

uint8_t torch(double u, double v, int32_t frame) {
    static const std::vector<uint8_t> flame = shades({200, 40, 10}, {255, 240, 120}, 4);
    if (u > 0.46 && u < 0.54 && v > 0.5 && v < 0.95) return ramp(kDemoUmber, 0.3);
    // A teardrop whose tip sways and grows frame by frame.
    const double height = 0.3 + 0.05 * frame;
    const double sway = 0.04 * (frame - 1);
    const double t = (0.52 - v) / height;  // 0 at the base, 1 at the tip
    if (t < 0 || t > 1) return kSeeThrough;
    // Nothing at the base and the tip, widest at about t = 0.25 with 0.12.
    const double width = 0.13 * std::sin(kPi * std::sqrt(t)) * (1 - 0.3 * t);
    // The square of t holds the base still while the tip moves by the whole sway: -0.04, 0 and
    // 0.04 in the three frames.
    const double offset = u - 0.5 - sway * t * t;
    if (std::fabs(offset) > width) return kSeeThrough;
    // Brightest in the middle of the base (1), darkest at the edge of the tip (1 - 0.7 - 0.3 = 0).
    // The max keeps the division from a zero width.
    return pick(flame, 1 - std::fabs(offset) / std::max(width, 1e-6) * 0.7 - 0.3 * t);
}

uint8_t fountain(double u, double v, int32_t frame) {
    static const std::vector<uint8_t> spray = shades({60, 110, 200}, {200, 230, 255}, 4);
    // The basin comes first and so hides the foot of the jet and the drops that reach it.
    if (inEllipse(u, v, 0.5, 0.82, 0.4, 0.13)) return ramp(kDemoGreyStone, 0.3 + 0.4 * lit(u, v, 0.5, 0.82, 0.4));
    if (std::fabs(u - 0.5) < 0.04 && v > 0.3 && v < 0.75) return pick(spray, 0.6);
    // Drops fall from the jet's top in arcs, one step further each frame.
    for (int32_t d = 0; d < 6; ++d) {
        // How far the drop is along its arc, the six of them a sixth apart. Drop 3 in frame 0 has
        // t = 0.5 and lies at (0.65, 0.35); at t = 1 a drop would be at v = 0.75, by the basin's
        // rim.
        const double t = std::fmod(d / 6.0 + frame / 18.0, 1.0);
        const double side = d % 2 ? 1 : -1;
        const double du = 0.5 + side * 0.3 * t, dv = 0.3 - 0.25 * t + 0.7 * t * t;
        if (inEllipse(u, v, du, dv, 0.035, 0.045)) return pick(spray, 0.4 + 0.6 * (1 - t));
    }
    return kSeeThrough;
}

uint8_t banner(double u, double v, int32_t frame) {
    static const uint8_t cloth = kDemoTitleActive;
    static const uint8_t gold = nearest({212, 170, 48});
    if (u > 0.16 && u < 0.22 && v > 0.08 && v < 0.95) return ramp(kDemoUmber, 0.35);
    // The last factor is 0 at the pole, where the cloth is tied, and 1 at u = 0.82. The frame /
    // 3.0 makes three frames one full wave, so the loop closes without a jump; it has to change
    // together with kIconFrames.
    const double wave = 0.04 * std::sin(2 * kPi * (u * 1.5 - frame / 3.0)) * (u - 0.22) / 0.6;
    const double top = 0.12 + wave, bottom = 0.55 + wave;
    if (u < 0.22 || u > 0.84 || v < top || v > bottom) return kSeeThrough;
    // Taking the wave off v lets the emblem ride with the cloth, halfway between top and bottom.
    if (inEllipse(u, v - wave, 0.53, 0.335, 0.1, 0.1)) return gold;
    return cloth;
}

// --- Edge masks ------------------------------------------------------------------

// Black over the part of the tile towards the direction (du, dv), with a
// ragged border; see-through elsewhere.
uint8_t edgeMask(double u, double v, double du, double dv) {
    const double length = std::hypot(du, dv);
    // Distance from the tile's middle along the direction, and across it on the next line.
    // Dividing by the length allows a direction of any length but zero. For north (0, -1) the
    // point (0.5, 0.1) has 0.4 and is black, while (0.5, 0.9) has -0.4 and is not.
    const double towards = ((u - 0.5) * du + (v - 0.5) * dv) / length;
    const double across = ((u - 0.5) * -dv + (v - 0.5) * du) / length;
    return towards > 0.12 + 0.04 * std::sin(2 * kPi * 3 * across) ? uint8_t(kDemoBlack) : kSeeThrough;
}

// --- Small pictures ----------------------------------------------------------------

uint8_t head(double u, double v, Rgb fur, Rgb eyes, double ears) {
    const uint8_t skin = nearest(fur), eye = nearest(eyes);
    if (inEllipse(u, v, 0.34, 0.5, 0.05, 0.05) || inEllipse(u, v, 0.66, 0.5, 0.05, 0.05)) return eye;
    if (inEllipse(u, v, 0.5, 0.58, 0.32, 0.3)) return skin;
    // ears raises the middle and stretches the ear by the same amount, so its foot stays at v =
    // 0.44 and only the tip climbs: to 0.2 with 0.0, to 0.0 with 0.1.
    const bool leftEar = inEllipse(u, v, 0.25, 0.32 - ears, 0.1, 0.12 + ears);
    const bool rightEar = inEllipse(u, v, 0.75, 0.32 - ears, 0.1, 0.12 + ears);
    return leftEar || rightEar ? skin : kSeeThrough;
}

uint8_t potion(double u, double v) {
    if (u > 0.42 && u < 0.58 && v > 0.12 && v < 0.4) return ramp(kDemoParchment, 0.8);
    if (inEllipse(u, v, 0.5, 0.65, 0.3, 0.28)) return v > 0.55 ? nearest({170, 20, 40}) : ramp(kDemoParchment, 0.95);
    return kSeeThrough;
}

uint8_t sword(double u, double v) {
    // Axes turned to the diagonal from the top left, where the point is, to the bottom right.
    // (0.5, 0.5) has along 0.5 and across 0, on the blade; (0.8, 0.6) has 0.7 and 0.1, on the
    // guard.
    const double along = (u + v) / 2, across = (u - v) / 2;
    if (std::fabs(across) < 0.04 && along > 0.2 && along < 0.68) return ramp(kDemoGreyStone, 0.85);
    if (std::fabs(along - 0.7) < 0.03 && std::fabs(across) < 0.14) return nearest({212, 170, 48});
    if (std::fabs(across) < 0.035 && along >= 0.72 && along < 0.88) return ramp(kDemoUmber, 0.3);
    return kSeeThrough;
}

uint8_t shield(double u, double v) {
    // Straight sides down to the middle, then narrowing evenly to nothing at v = 0.92. From about
    // v = 0.85 half is below the 0.06 border, so the tip is all gold.
    const double half = v < 0.5 ? 0.36 : 0.36 * (1 - (v - 0.5) / 0.42);
    if (v < 0.08 || v > 0.92 || std::fabs(u - 0.5) > half) return kSeeThrough;
    if (v < 0.13 || std::fabs(u - 0.5) > half - 0.06) return nearest({212, 170, 48});
    return nearest({40, 70, 150});
}

// --- Writing -----------------------------------------------------------------------

std::vector<uint8_t> item8(const Drawing& drawing, int32_t side) { return drawnItem8(drawing, side); }

std::vector<uint8_t> item24(const Drawing& drawing, int32_t side) { return drawnItem24(drawing, side); }

void addBoth(ArchiveWriter& pictures8, const char* set8, ArchiveWriter& pictures24, const char* set24, bool scrambled,
             uint16_t id, const Drawing& drawing) {
    addDrawnToBoth(pictures8, set8, pictures24, set24, scrambled, id, drawing);
}

// Unlike addBoth, uses one set name and one side, 24, for both archives.
void addSmall(ArchiveWriter& pictures8, ArchiveWriter& pictures24, const char* set, uint16_t id,
              const Drawing& drawing) {
    pictures8.AddItem(set, id, item8(drawing, kSmallSide));
    pictures24.AddItem(set, id, item24(drawing, kSmallSide));
}

}  // namespace

void addIconPictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24) {
    const std::pair<uint16_t, Drawing> mainPictures[] = {
        {kIconGrass, grass},
        {kIconFlagstones, flagstones},
        {kIconWater, water},
        {kIconSand, sand},
        {kIconTree, tree},
        {kIconBoulder, boulder},
        {kIconChest, chest},
        {kIconWall, wall},
        {kIconBlank, [](double, double) { return uint8_t(kDemoBlack); }},
    };
    for (const auto& [id, drawing] : mainPictures) addBoth(pictures8, "HV48", pictures24, "HV64", true, id, drawing);
    pictures8.AddItem("HV48", kIconMushrooms, item8(mushrooms, kSide8));

    const struct {
        const char* set;
        bool scrambled;
        uint16_t first;
        uint8_t (*draw)(double, double, int32_t);
    } animations[] = {
        {"OAN1", false, kIconTorchFirst, torch},
        {"OAN2", true, kIconFountainFirst, fountain},
        {"OAN3", true, kIconBannerFirst, banner},
    };
    for (const auto& a : animations) {
        for (int32_t frame = 0; frame < kIconFrames; ++frame) {
            // Binds the frame so that a function of three arguments fits Drawing. The frame is
            // copied; a refers to the table, which outlives the loop.
            const Drawing drawing = [&a, frame](double u, double v) { return a.draw(u, v, frame); };
            addBoth(pictures8, a.set, pictures24, a.set, a.scrambled, uint16_t(a.first + frame), drawing);
        }
    }

    // Clockwise from north, as the sets are listed.
    for (int32_t i = 0; i < 8; ++i) {
        // v grows downwards, so north needs dv = -1, hence the minus before the cosine. i = 2
        // gives (1, 0), east, and must match the third entry of kEdgeMaskSets, "MSKE".
        const double angle = i * kPi / 4;
        const Drawing drawing = [du = std::sin(angle), dv = -std::cos(angle)](double u, double v) {
            return edgeMask(u, v, du, dv);
        };
        addBoth(pictures8, kEdgeMaskSets[i], pictures24, kEdgeMaskSets[i], false, kIconWall, drawing);
    }

    addSmall(pictures8, pictures24, "HV24", kIconRat, [](double u, double v) {
        return head(u, v, {128, 122, 116}, {200, 40, 60}, 0.04);
    });
    addSmall(pictures8, pictures24, "HV24", kIconWolf, [](double u, double v) {
        return head(u, v, {96, 84, 70}, {230, 200, 40}, 0.1);
    });
    addSmall(pictures8, pictures24, "HV24", kIconGoblin, [](double u, double v) {
        return head(u, v, {70, 130, 50}, {220, 20, 20}, 0.0);
    });
    addSmall(pictures8, pictures24, "O241", kIconPotion, potion);
    addSmall(pictures8, pictures24, "O242", kIconSword, sword);
    addSmall(pictures8, pictures24, "O243", kIconShield, shield);
}

}  // namespace datamaker
