/*
 * Draws the item pictures from formulas. A picture function takes a point (u, v), as fractions of
 * the picture's width and height, and answers with a palette index or kSeeThrough, so one drawing
 * serves the small and the large size alike. Its tests run from front to back: the first part that
 * holds the point decides the colour. addItemPictures wraps these functions in lambdas and passes
 * them to addDrawnToBoth with a section name for either archive, asking itemPictureName for the
 * name that goes with the picture.
 */
#include "tools/data_maker/item_pictures.h"

#include <cmath>

#include <cctype>
#include <string>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/catalogue_files.h"
#include "tools/data_maker/creature_pictures.h"
#include "tools/data_maker/picture_drawing.h"

namespace datamaker {

namespace {

// A band of half-width `w` along the segment from (x1, y1) to (x2, y2).
bool onSegment(double u, double v, double x1, double y1, double x2, double y2, double w) {
    // Projects the point onto the segment: t is the share of the way from the first end to the
    // second at which the nearest point lies. Comparing squared distances saves a square root.
    const double dx = x2 - x1, dy = y2 - y1;
    const double length2 = dx * dx + dy * dy;
    // A segment without length takes t = 0, which avoids dividing by zero and leaves a disc around
    // its one point.
    double t = length2 > 0 ? ((u - x1) * dx + (v - y1) * dy) / length2 : 0;
    // Without this clamp the band would run on past its ends along the whole line; with it the
    // ends are round.
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double px = x1 + t * dx - u, py = y1 + t * dy - v;
    return px * px + py * py <= w * w;
}

// Light 0 to 1 becomes 55 to 100 percent of the colour, so the darkest side keeps its hue. Steel's
// red of 190 at light 0.6 gives 190 * 0.82, cut to 155, before the nearest palette entry is looked
// up.
uint8_t shaded(Rgb colour, double light) {
    const double shade = 0.55 + 0.45 * light;
    return nearest({int32_t(colour.red * shade), int32_t(colour.green * shade), int32_t(colour.blue * shade)});
}

uint8_t everydayItem(double u, double v, uint16_t id) {
    static const Rgb steel{190, 196, 206}, leather{130, 84, 46}, gold{230, 190, 60}, cloth{70, 90, 160};
    switch (id) {
        case kItemDagger:
            // Light follows the height, so the blade brightens from 0.35 at the hilt to 0.8 at the
            // point. It is tested before the guard and therefore covers it where they cross.
            if (onSegment(u, v, 0.35, 0.65, 0.8, 0.2, 0.05)) return shaded(steel, 1 - v);
            if (onSegment(u, v, 0.22, 0.78, 0.35, 0.65, 0.05)) return shaded(leather, 0.6);
            return onSegment(u, v, 0.27, 0.58, 0.42, 0.73, 0.03) ? shaded(gold, 0.8) : kSeeThrough;
        case kItemHelm:
            // The ellipse alone would reach down to v 0.85; the cut at 0.62 gives the helm its
            // flat rim. The narrow strip tested next hangs below that rim.
            if (inEllipse(u, v, 0.5, 0.55, 0.32, 0.3) && v < 0.62) return shaded(steel, lit(u, v, 0.5, 0.55, 0.32));
            return std::fabs(u - 0.5) < 0.04 && v > 0.55 && v < 0.78 ? shaded(steel, 0.4) : kSeeThrough;
        case kItemBoots:
            if ((std::fabs(u - 0.32) < 0.1 || std::fabs(u - 0.64) < 0.1) && v > 0.2 && v < 0.72)
                return shaded(leather, 1 - v);
            // The feet are centred 0.06 to the right of the two shafts (0.38 against 0.32, 0.7
            // against 0.64), so both toes point right.
            return (inEllipse(u, v, 0.38, 0.74, 0.17, 0.08) || inEllipse(u, v, 0.7, 0.74, 0.17, 0.08))
                       ? shaded(leather, 0.3)
                       : kSeeThrough;
        case kItemRing: {
            const double r = std::hypot(u - 0.5, v - 0.55);
            // The stone must come before the band: it spans v 0.22 to 0.38 and hides the band's
            // top, which lies at 0.29 to 0.37.
            if (inEllipse(u, v, 0.5, 0.3, 0.08, 0.08)) return nearest({200, 40, 60});
            return r > 0.18 && r < 0.26 ? shaded(gold, lit(u, v, 0.5, 0.55, 0.26)) : kSeeThrough;
        }
        case kItemAmulet:
            if (inEllipse(u, v, 0.5, 0.66, 0.14, 0.16)) return nearest({60, 160, 200});
            // The factor 1.2 flattens the chain's circle: it reaches 0.28 to either side but only
            // 0.28 / 1.2, about 0.23, up and down.
            return std::fabs(std::hypot(u - 0.5, (v - 0.3) * 1.2) - 0.28) < 0.025 && v < 0.6 ? shaded(gold, 0.7)
                                                                                             : kSeeThrough;
        case kItemBread:
            return inEllipse(u, v, 0.5, 0.56, 0.36, 0.22) ? shaded({200, 150, 80}, lit(u, v, 0.5, 0.56, 0.36))
                                                          : kSeeThrough;
        case kItemKey:
            // The bow of the key reaches u 0.46 and so overlaps the shaft, whose axis starts at
            // 0.42. Moving one without the other would open a gap.
            if (std::fabs(std::hypot(u - 0.3, v - 0.5) - 0.12) < 0.04) return shaded(gold, 0.8);
            if (onSegment(u, v, 0.42, 0.5, 0.85, 0.5, 0.03)) return shaded(gold, 0.6);
            return (onSegment(u, v, 0.72, 0.5, 0.72, 0.62, 0.03) || onSegment(u, v, 0.82, 0.5, 0.82, 0.6, 0.03))
                       ? shaded(gold, 0.5)
                       : kSeeThrough;
        case kItemScroll:
            if (u > 0.25 && u < 0.75 && v > 0.22 && v < 0.78)
                return std::fmod(v * 10, 1.0) < 0.15 && u > 0.32 && u < 0.68 ? uint8_t(kDemoBlack)
                                                                             : nearest({235, 220, 180});
            return (inEllipse(u, v, 0.5, 0.22, 0.3, 0.05) || inEllipse(u, v, 0.5, 0.78, 0.3, 0.05))
                       ? nearest({200, 180, 140})
                       : kSeeThrough;
        case kItemBow:
            if (std::fabs(std::hypot(u - 0.2, v - 0.5) - 0.42) < 0.035 && u > 0.25) return shaded(leather, 0.7);
            // The string's ends follow from the arc: at u 0.38, which is 0.18 from the circle's
            // centre, the circle of radius 0.42 lies about 0.38 above and below v 0.5, hence 0.12
            // and 0.88.
            return std::fabs(u - 0.38) < 0.012 && v > 0.12 && v < 0.88 ? nearest({230, 230, 220}) : kSeeThrough;
        case kItemRobe:
            // The half-width grows from 0.12 at the collar to 0.295 at the hem. The sleeves are
            // tested afterwards and show only outside this body.
            if (v > 0.15 && v < 0.85 && std::fabs(u - 0.5) < 0.12 + 0.25 * (v - 0.15)) return shaded(cloth, 1 - v);
            return onSegment(u, v, 0.2, 0.3, 0.8, 0.3, 0.06) ? shaded(cloth, 0.6) : kSeeThrough;
        default:
            return kSeeThrough;
    }
}

uint8_t specialItem(double u, double v, uint16_t id) {
    switch (id) {
        case kItemGoldCoins:
            // The creatures' heap of coins.
            return carriedItemPicture(u, v, 3);
        // Token k sits 0.12 higher than the one before it and is 20 lighter in each channel. The
        // ellipses are 0.16 high and overlap by 0.04; the lowest is tested first, so it covers the
        // edge of the one above.
        case kItemCountedTokens: {
            // A stack of silver tokens.
            for (int32_t k = 0; k < 4; ++k)
                if (inEllipse(u, v, 0.5, 0.7 - 0.12 * k, 0.26, 0.08))
                    return nearest({int32_t(150 + 20 * k), int32_t(155 + 20 * k), int32_t(165 + 20 * k)});
            return kSeeThrough;
        }
        case kItemCorpse:
            // A figure lying on its side.
            if (inEllipse(u, v, 0.22, 0.62, 0.1, 0.1)) return nearest({200, 190, 170});
            if (inEllipse(u, v, 0.56, 0.64, 0.3, 0.11)) return shaded({110, 90, 80}, lit(u, v, 0.56, 0.64, 0.3));
            return kSeeThrough;
        case kItemSatchel:
            // The handle is the upper half of a ring. It runs on to v 0.42, a little below the
            // body's top at 0.4, so that the two join.
            if (std::fabs(std::hypot(u - 0.5, v - 0.4) - 0.2) < 0.03 && v < 0.42) return shaded({120, 80, 40}, 0.5);
            return u > 0.25 && u < 0.75 && v > 0.4 && v < 0.8 ? shaded({150, 100, 50}, 1 - v) : kSeeThrough;
        default:
            return kSeeThrough;
    }
}

// Frame 0 is the picture itself; the glow grows in frames 1 and 3 and
// peaks in 2.
uint8_t glowingGem(double u, double v, int32_t frame) {
    // Indexed by frame, so the frame must lie from 0 to 3. Entries 1 and 3 are equal, which lets
    // one stored picture serve for both.
    static const double kGlow[4] = {0.0, 0.12, 0.2, 0.12};
    const double r = std::hypot(u - 0.5, v - 0.5);
    if (std::fabs(u - 0.5) + std::fabs(v - 0.5) < 0.2) return shaded({60, 200, 90}, lit(u, v, 0.5, 0.5, 0.2));
    // In frame 0 the disc of radius 0.2 just touches the diamond's four points; in frame 2 it
    // reaches 0.4 and its red rises from 150 to about 210.
    if (r < 0.2 + kGlow[frame]) return nearest({int32_t(150 + 300 * kGlow[frame]), 255, 160});
    return kSeeThrough;
}

}  // namespace

std::string itemPictureName(uint16_t id) {
    // Which of the catalogue's object names each named picture carries.
    static const struct {
        uint16_t id;
        // A position in demoObjectNames(), so reordering that list changes which name a picture
        // carries.
        size_t object;
    } kNamed[] = {{kItemFirst, 0},      {kItemFirst + 1, 1}, {kItemFirst + 2, 3}, {kItemFirst + 3, 11},
                  {kItemRing, 4},       {kItemBread, 2},     {kItemKey, 12},      {kItemScroll, 9},
                  {kItemRobe, 14}};
    for (const auto& named : kNamed) {
        // A position past the end of the list leaves the picture without a name instead of reading
        // outside the list.
        if (named.id != id || named.object >= demoObjectNames().size()) continue;
        // Capitalised, as a picture's name may be: the game compares it in lower case.
        std::string name = demoObjectNames()[named.object];
        // The cast matters: std::toupper is undefined for a negative char other than EOF.
        if (!name.empty()) name[0] = char(std::toupper(uint8_t(name[0])));
        return name;
    }
    return {};
}

void addItemPictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24) {
    const auto add = [&](uint16_t id, const Drawing& drawing) {
        const std::string name = itemPictureName(id);
        addDrawnToBoth(pictures8, "HV48", pictures24, "HV64", true, id, drawing, 0,
                       name.empty() ? nullptr : name.c_str());
    };
    for (int32_t which = 0; which < kItemPictures; ++which)
        add(uint16_t(kItemFirst + which), [which](double u, double v) { return carriedItemPicture(u, v, which); });
    // Begins where the creatures' items stop, so kItemPictures must stay 4 for the dagger at 4204
    // to follow them. An id in this range without a case in everydayItem would be stored as a
    // wholly see-through picture.
    for (uint16_t id = uint16_t(kItemFirst + kItemPictures); id <= kItemLast; ++id)
        add(id, [id](double u, double v) { return everydayItem(u, v, id); });
    for (const uint16_t id : {kItemGoldCoins, kItemCountedTokens, kItemCorpse, kItemSatchel})
        add(id, [id](double u, double v) { return specialItem(u, v, id); });

    // The frames share one id and are told apart by section. The loop stops after three because
    // frame 3 is frame 1 again; adding it would put a second picture under the same id in "OAN2".
    const char* const frameSets[4] = {"HV48", "OAN2", "OAN3", "OAN2"};
    for (int32_t frame = 0; frame < 3; ++frame) {
        const char* set8 = frameSets[frame];
        const char* set24 = frame == 0 ? "HV64" : set8;
        addDrawnToBoth(pictures8, set8, pictures24, set24, true, kItemGlowingGem,
                       [frame](double u, double v) { return glowingGem(u, v, frame); });
    }
}

}  // namespace datamaker
