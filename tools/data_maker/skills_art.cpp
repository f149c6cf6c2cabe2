/*
 * Draws the art of the stats and skills sheets and writes it, with the tool tip texts, into the
 * 8-bit archive. Each background is computed pixel by pixel from a table of plates and the box of
 * the name line, then wrapped as a picture item. The tally strokes and the token are small
 * pictures drawn on the field colour, so they blend into the sunk fields of the sheets. Colours
 * other than the shared ink and field constants go through the demo palette.
 */
#include "tools/data_maker/skills_art.h"

#include <array>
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

struct Box {
    int32_t left, top, width, height;
    // Right and bottom edges lie outside: a box 73 wide at left 335 covers 335 to 407.
    bool contains(int32_t x, int32_t y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

// The windows' places: value fields 73 x 45, pictures 93 x 81 (stats) or
// 65 x 79 (skills), the name line 321 x 37.
struct Plate {
    Box picture;
    Box field;
};
// clang-format off
const std::vector<Plate> kStatPlates = {
    {{231, 116, 93, 81}, {335, 140, 73, 45}}, {{42, 224, 93, 81}, {146, 248, 73, 45}},
    {{231, 224, 93, 81}, {335, 248, 73, 45}}, {{231, 332, 93, 81}, {335, 356, 73, 45}},
    {{42, 332, 93, 81}, {146, 356, 73, 45}},  {{42, 116, 93, 81}, {146, 140, 73, 45}},
    {{420, 116, 93, 81}, {524, 140, 73, 45}}, {{420, 224, 93, 81}, {524, 248, 73, 45}},
    {{420, 332, 93, 81}, {524, 356, 73, 45}},
};
// The order matters, because an entry's index picks its emblem and ink. It isn't plain reading
// order: entry 10 at (168, 380) comes before entry 11 at (322, 284).
const std::vector<Plate> kSkillPlates = {
    {{14, 91, 65, 79}, {89, 112, 73, 45}},   {{168, 91, 65, 79}, {243, 112, 73, 45}},
    {{322, 91, 65, 79}, {397, 112, 73, 45}}, {{476, 91, 65, 79}, {551, 112, 73, 45}},
    {{14, 188, 65, 79}, {89, 209, 73, 45}},  {{168, 188, 65, 79}, {243, 209, 73, 45}},
    {{322, 188, 65, 79}, {397, 209, 73, 45}}, {{476, 188, 65, 79}, {551, 209, 73, 45}},
    {{14, 284, 65, 79}, {89, 305, 73, 45}},  {{168, 284, 65, 79}, {243, 305, 73, 45}},
    {{168, 380, 65, 79}, {243, 401, 73, 45}}, {{322, 284, 65, 79}, {397, 305, 73, 45}},
    {{476, 284, 65, 79}, {551, 305, 73, 45}}, {{14, 380, 65, 79}, {89, 401, 73, 45}},
    {{322, 380, 65, 79}, {397, 401, 73, 45}}, {{476, 380, 65, 79}, {551, 401, 73, 45}},
};
// clang-format on

struct ToolTipText {
    uint16_t id;
    const char* text;
};
// Each id is the text's item id in the TOOL section. The ids have gaps, so they are spelled out
// rather than counted up.
const std::vector<ToolTipText> kToolTips = {
    {1033, "Longsword"},
    {1034, "Thrown weapons"},
    {1035, "Mace"},
    {1036, "Staff"},
    {1037, "Two handed weapons"},
    {1038, "Pole arm"},
    {1039, "Dagger"},
    {1040, "Axe"},
    {1041, "Shortsword"},
    {1042, "Bow"},
    {1043, "Climbing"},
    {1044, "Brewing"},
    {1045, "Martial arts"},
    {1046, "Thievery"},
    {1047, "Mentalist skill"},
    {1048, "Healer skill"},
    {1061, "Strength"},
    {1062, "Intelligence"},
    {1063, "Wisdom"},
    {1064, "Willpower"},
    {1065, "Constitution"},
    {1066, "Charisma"},
    {1069, "Luck"},
    {1080, "Agility"},
    {1081, "Attacks each round"},
};

// The emblem of plate n: one of six shapes round the plate's centre (u, v
// from -1 to 1).
bool emblem(int32_t n, double u, double v) {
    const double r = std::sqrt(u * u + v * v);
    // Plates six apart share a shape: 0, 6 and 12 are all rings.
    switch (n % 6) {
        case 0:
            return r < 0.55 && r > 0.35;  // ring
        case 1:
            return std::fabs(u) + std::fabs(v) < 0.6;  // diamond
        case 2:
            return (std::fabs(u) < 0.15 || std::fabs(v) < 0.15) && r < 0.65;  // cross
        case 3:
            // With y down it points up: no width at v = -0.55, and 0.6 to each side near the base
            // at 0.45.
            return v > -0.55 && v < 0.45 && std::fabs(u) < (v + 0.55) * 0.6;  // triangle
        case 4:
            return std::fabs(u - v) < 0.18 && r < 0.7;  // blade
        default:
            return r < 0.4;  // disc
    }
}

// Stone with plates, emblems and sunk wells where the fields and the name
// line stand.
std::vector<uint8_t> background(const std::vector<Plate>& plates, const Box& nameLine, uint32_t seed) {
    // Each pixel starts as stone and may then be repainted by the border, a well or a plate. Both
    // shade lists run from dark to light, as pick expects.
    const std::vector<uint8_t> stone = shades({40, 36, 48}, {86, 78, 96}, 8);
    const std::vector<uint8_t> plate = shades({70, 52, 30}, {150, 116, 70}, 8);
    // These are palette indices; lit hides the function of the same name within this function.
    const uint8_t rim = nearest({24, 20, 28}), lit = nearest({190, 180, 160});
    std::vector<uint8_t> emblemInk;
    // The three remainders repeat together every 12 plates: plate 5 asks for (240, 110, 110), and
    // plate 12 repeats plate 0 in both ink and shape.
    for (size_t i = 0; i < plates.size(); ++i)
        emblemInk.push_back(
            nearest({int32_t(120 + 60 * (i % 3)), int32_t(60 + 50 * (i % 4)), int32_t(40 + 70 * (i % 2))}));
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(kSheetWidth) * kSheetHeight);
    for (int32_t y = 0; y < kSheetHeight; ++y) {
        for (int32_t x = 0; x < kSheetWidth; ++x) {
            // Keeps to the middle of the list, shades 2 to 6 of 0 to 7, so the grain stays soft.
            // The texture wraps, so it repeats without a seam every 160 pixels.
            uint8_t pixel = pick(stone, 0.25 + 0.5 * texture(x / 160.0, y / 160.0, seed));
            if (x < 6 || y < 6 || x >= kSheetWidth - 6 || y >= kSheetHeight - 6) pixel = rim;
            // Paints the pixel if it belongs to the box or its frame and tells whether it did. The
            // frame is two pixels wide, dark at the top and left and light at the bottom and
            // right, which makes the box look sunk.
            auto well = [&](const Box& b) {
                const Box outer{b.left - 2, b.top - 2, b.width + 4, b.height + 4};
                if (!outer.contains(x, y)) return false;
                if (b.contains(x, y))
                    pixel = kSheetFieldColour;
                else
                    pixel = (x < b.left || y < b.top) ? rim : lit;
                return true;
            };
            // The name line wins over the plates, and a plate's field wins over its picture; the
            // first place that claims the pixel ends the search.
            bool done = well(nameLine);
            for (size_t i = 0; i < plates.size() && !done; ++i) {
                const Plate& p = plates[i];
                if (well(p.field)) break;
                const Box& b = p.picture;
                if (!b.contains(x, y)) continue;
                const bool edge = x == b.left || y == b.top || x == b.left + b.width - 1 || y == b.top + b.height - 1;
                // Maps the box to -1 up to just under 1: in a picture 93 wide the last column
                // gives about 0.98.
                const double u = (x - b.left) * 2.0 / b.width - 1, v = (y - b.top) * 2.0 / b.height - 1;
                // The plate's shade falls from 0.8 at the top to about 0.2 at the bottom, as if
                // lit from above.
                pixel = edge ? rim : emblem(int32_t(i), u, v) ? emblemInk[i] : pick(plate, 0.5 - 0.3 * v);
                break;
            }
            pixels.push_back(pixel);
        }
    }
    return pixels;
}

// pixels must hold at least width x height entries, row by row; they are read in place, not copied
// first.
std::vector<uint8_t> pictureOf(const std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
    return pixelItem8(width, height, [&](int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; });
}

// Upright strokes two pixels wide, eight apart; the bundle strikes four
// of them through.
std::vector<uint8_t> strokes(int32_t count, bool bundle) {
    // The last stroke ends at column 8 * count - 6, so two blank columns follow it: a single
    // stroke is 4 wide. The bundle's 30 columns leave the slash room to run past the fourth
    // stroke.
    const int32_t width = bundle ? 30 : 8 * count - 4;
    return pixelItem8(width, kStrokeHeight, [=](int32_t x, int32_t y) {
        const bool upright = x % 8 < 2 && x / 8 < count;
        // The slash's column in this row, from 0 in the top row to width - 1 in the bottom one.
        // The test below takes one pixel to each side, so it is three wide.
        const int32_t across = y * (width - 1) / (kStrokeHeight - 1);
        const bool slash = bundle && std::abs(x - across) <= 1;
        return upright || slash ? kStrokeInk : kSheetFieldColour;
    });
}

std::vector<uint8_t> token() {
    // Looked up once here rather than for each pixel.
    const uint8_t face = tallyTokenFace();
    return pixelItem8(kTokenSide, kTokenSide, [face](int32_t x, int32_t y) {
        // Measured from (3.5, 3.5), the point where pixels 3 and 4 meet. The face reaches to 2.6,
        // an ink ring to 4.0, and the field colour fills the rest.
        const double u = x - 3.5, v = y - 3.5, r = std::sqrt(u * u + v * v);
        if (r < 2.6) return face;
        if (r < 4.0) return kStrokeInk;
        return kSheetFieldColour;
    });
}

}  // namespace

// The same index token() paints with, so code that calls this matches the token's face.
uint8_t tallyTokenFace() { return nearest({220, 180, 40}); }

void addSkillsArt(ArchiveWriter& pictures8) {
    pictures8.AddSection("SKLS");
    pictures8.AddSection("TOOL");
    // The seeds, 31 here and 37 for the skills sheet, give the two sheets different grain.
    pictures8.AddItem("SKLS", kStatsBackground,
                      pictureOf(background(kStatPlates, {155, 44, 321, 37}, 31u), kSheetWidth, kSheetHeight));
    pictures8.AddItem("SKLS", kSkillsBackground,
                      pictureOf(background(kSkillPlates, {155, 30, 321, 37}, 37u), kSheetWidth, kSheetHeight));
    // Counts 1 to 4 take the ids kFirstStroke to kFirstStroke + 3.
    for (int32_t count = 1; count <= 4; ++count)
        pictures8.AddItem("SKLS", uint16_t(kFirstStroke + count - 1), strokes(count, false));
    pictures8.AddItem("SKLS", kStrokeBundle, strokes(4, true));
    pictures8.AddItem("SKLS", kTallyToken, token());
    for (const ToolTipText& tip : kToolTips) {
        const std::string text = tip.text;
        // The item holds the characters alone, without an ending 0: "Mace" takes 4 bytes.
        pictures8.AddItem("TOOL", tip.id, std::vector<uint8_t>(text.begin(), text.end()));
    }
}

}  // namespace datamaker
