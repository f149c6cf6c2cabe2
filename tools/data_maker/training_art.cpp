/*
 * Draws the training window's pictures as palette indices and adds them, with the crests'
 * tooltips, to the archive. addTrainingArt runs through the ids, and a small painter for each kind
 * of picture decides every pixel from its position and the picture's number. The painters take
 * their main colours from the three public colour functions, so a caller that asks for a colour
 * gets the very entry that was painted.
 */
#include "tools/data_maker/training_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/picture_drawing.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

using Indexed = PixelIndices;

// Sixteen plates around the colour wheel, alternately light and deep.
Rgb plateRgb(int32_t k) {
    // The three channels follow one cosine, a third of a turn apart. The factor stays between 0.1
    // and 1, so channels lie within 14 to 204 and need no clamp; k = 0 gives (204, 66, 66).
    const double hue = 6.2831853 * k / kSkillPictures;
    const double level = k % 2 ? 0.55 : 0.8;
    auto channel = [&](double phase) { return int32_t(255 * level * (0.55 + 0.45 * std::cos(hue + phase))); };
    return {channel(0.0), channel(2.094), channel(4.189)};
}

// Indexed by crest number without a check, so k must be 0 to 6.
const Rgb kCrestRgb[kCrests] = {{170, 30, 30},  {30, 70, 170},  {30, 130, 50},  {190, 150, 30},
                                {110, 40, 140}, {30, 140, 150}, {120, 120, 120}};

// A mark per skill: one of four shapes, in one of four sizes.
bool skillMark(int32_t k, int32_t x, int32_t y) {
    const int32_t cx = kSkillPictureWidth / 2, cy = kSkillPictureHeight / 2 + 4;
    // The remainder of k by 4 picks the shape and the quotient the size, 10, 13, 16 or 19, so no
    // two of the sixteen marks agree: k = 6 is a hollow square of size 13. The largest reaches up
    // to row 24 and left to column 14, clear of the plate's corner.
    const int32_t r = 10 + 3 * (k / 4);
    const int32_t dx = std::abs(x - cx), dy = std::abs(y - cy);
    switch (k % 4) {
        case 0:
            return dx * dx + dy * dy <= r * r;
        case 1:
            return dx + dy <= r;
        case 2:
            return dx <= r && dy <= r && (dx >= r - 4 || dy >= r - 4);
        default:
            return (dx <= 3 && dy <= r) || (dy <= 3 && dx <= r);
    }
}

std::vector<uint8_t> skillPicture(int32_t k) {
    const uint8_t plate = skillPlateColour(k), ink = nearest({20, 16, 12});
    return pixelItem8(kSkillPictureWidth, kSkillPictureHeight,
                 [=](int32_t x, int32_t y) { return skillMark(k, x, y) ? ink : plate; });
}

std::vector<uint8_t> frame(bool selected) {
    const uint8_t edge = skillFrameColour(selected), inner = nearest({30, 24, 18});
    // The three-pixel edge leaves 66 x 79 inside, exactly a skill picture; change the sizes
    // together.
    return pixelItem8(kSkillFrameWidth, kSkillFrameHeight, [=](int32_t x, int32_t y) {
        const int32_t fromEdge =
            std::min(std::min(x, y), std::min(kSkillFrameWidth - 1 - x, kSkillFrameHeight - 1 - y));
        return fromEdge < 3 ? edge : inner;
    });
}

// A shield: straight sides, a pointed foot, a band across its top.
std::vector<uint8_t> crest(int32_t k) {
    const uint8_t face = crestColour(k), rim = nearest({235, 215, 120}), band = nearest({240, 235, 220});
    return pixelItem8(kCrestWidth, kCrestHeight, [=](int32_t x, int32_t y) {
        const int32_t cx = kCrestWidth / 2, half = kCrestWidth / 2 - 6;
        const int32_t foot = kCrestHeight * 3 / 5;
        int32_t width = half;
        // Below row 144 the half width falls in a straight line from 83 to 0 at row 234, which
        // makes the point. The divisor is the height of that part, 90 rows.
        if (y > foot) width = half * (kCrestHeight - 6 - y) / (kCrestHeight - 6 - foot);
        const int32_t dx = std::abs(x - cx);
        if (y < 6 || y > kCrestHeight - 6 || dx > width) return kSeeThrough;
        if (dx > width - 5 || y < 11) return rim;
        // Guild k + 1 gets k + 1 stripes, four rows each: k = 0 paints rows 32 to 35, and k = 6
        // goes on to rows 80 to 83, well above the crest's centre.
        if (y >= 30 && y < 30 + 8 * (k + 1) && y % 8 < 4) return band;
        return face;
    });
}

std::vector<uint8_t> crestBoard() {
    const std::vector<uint8_t> stone = shades({70, 60, 50}, {150, 135, 115}, 8);
    const uint8_t well = nearest({40, 32, 24}), edge = nearest({200, 180, 140});
    return pixelItem8(kCrestBoardWidth, kCrestBoardHeight, [&](int32_t x, int32_t y) {
        if (x < 2 || y < 2 || x >= kCrestBoardWidth - 2 || y >= kCrestBoardHeight - 2) return edge;
        // A plain area of 274 x 72 pixels, tested before the stone so that no texture shows in it.
        if (y >= 292 && y < 364 && x >= 3 && x < 277) return well;
        // The casts matter: integer division would give 0 for every pixel and a board of one tone.
        return pick(stone, 0.3 + 0.5 * noise(double(x) / kCrestBoardWidth, double(y) / kCrestBoardHeight, 12, 31));
    });
}

void addText(ArchiveWriter& archive, uint16_t id, const std::string& text) {
    archive.AddItem("TOOL", id, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

uint8_t skillPlateColour(int32_t k) { return nearest(plateRgb(k)); }

// Also what frame() paints with, so the colour reported and the colour drawn cannot drift apart.
uint8_t skillFrameColour(bool selected) { return selected ? nearest({250, 220, 60}) : nearest({110, 80, 50}); }

uint8_t crestColour(int32_t k) { return nearest(kCrestRgb[k]); }

void addTrainingArt(ArchiveWriter& pictures8) {
    for (int32_t k = 0; k < kSkillPictures; ++k)
        pictures8.AddItem("SKLS", uint16_t(kFirstSkillPicture + k), skillPicture(k));
    pictures8.AddItem("SKLS", kSkillFrame, frame(false));
    pictures8.AddItem("SKLS", kSkillFrameSelected, frame(true));
    // A crest and its tooltip share an id, 8001 + k, in different sections.
    for (int32_t k = 0; k < kCrests; ++k) pictures8.AddItem("SKLS", uint16_t(kFirstCrest + k), crest(k));
    pictures8.AddItem("SKLS", kCrestBoard, crestBoard());

    // The skills' tooltips (1033 to 1048) are the skills window's, which shares them.
    for (int32_t k = 0; k < kCrests; ++k)
        addText(pictures8, uint16_t(kFirstCrest + k), "The crest of guild " + std::to_string(k + 1));
}

}  // namespace datamaker
