/*
 * Paints the HUD's pictures from arithmetic alone and files them in the two game archives. A
 * picture helper settles its colours first, then hands pixelItem8 or pixelItem24 a function that
 * answers for one pixel; the first test that matches decides, so the order of the tests is the
 * order of the layers, front to back. The 8-bit pictures are made of palette indices found with
 * nearest and leave gaps with kSeeThrough, while the 24-bit ones hold Rgb values and leave gaps
 * with kKey24. addHudArt runs the helpers and gives their results the numbers the game asks for.
 */
#include "tools/data_maker/hud_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/picture_drawing.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

using Indexed = PixelIndices;
using Coloured = PixelColours;

// Scales each channel and cuts off the fraction. Nothing is clamped, so a factor above 1 needs a
// face dark enough to stay within 255: 120 at 1.4 gives 168.
Rgb shade(Rgb c, double f) { return {int32_t(c.red * f), int32_t(c.green * f), int32_t(c.blue * f)}; }

// The right and bottom edges are outside: a box at 84 that is 80 wide covers x from 84 to 163.
bool inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height) {
    return x >= left && y >= top && x < left + width && y < top + height;
}

// A plate with rounded ends, its corners left out.
std::vector<uint8_t> roundPlate(Rgb face) {
    const uint8_t light = nearest(shade(face, 1.4)), dark = nearest(shade(face, 0.45)), body = nearest(face);
    return pixelItem8(kRoundPlateWidth, kRoundPlateHeight, [=](int32_t x, int32_t y) -> uint8_t {
        const int32_t r = kRoundPlateHeight / 2;
        // The nearest point on the plate's middle line, which runs from x = 6 to x = 94 with r =
        // 6. Between those ends dx is 0 and all 13 rows stay; beyond them the distance test cuts a
        // half circle, so (0, 6) is kept at 36 and (0, 0) is dropped at 72.
        const int32_t cx = x < r ? r : x > kRoundPlateWidth - 1 - r ? kRoundPlateWidth - 1 - r : x;
        const int32_t dx = x - cx, dy = y - r;
        if (dx * dx + dy * dy > r * r) return kSeeThrough;
        if (y <= 1) return light;
        if (y >= kRoundPlateHeight - 2) return dark;
        return body;
    });
}

// A sack that fills up with the level.
std::vector<uint8_t> loadPicture(int32_t level) {
    const uint8_t cloth = nearest({150, 110, 60}), seam = nearest({70, 45, 20});
    const uint8_t weight = nearest({200 - 12 * level, 60 + 10 * level, 40});
    // The first row that shows the weight: 20 at level 0, 12 at level 5, 4 at level 10. Row 20
    // lies wholly in the seam or outside the sack, so level 0 looks empty, and at level 10 no
    // cloth is left.
    const int32_t fill = 20 - level * 16 / (kLoadLevels - 1);
    return pixelItem8(22, 21, [=](int32_t x, int32_t y) -> uint8_t {
        const double u = (x - 10.5) / 9.5, v = (y - 12.0) / 8.5;
        if (y < 3) return std::abs(x - 11) <= 2 ? seam : kSeeThrough;
        if (u * u + v * v > 1.0) return kSeeThrough;
        if (u * u + v * v > 0.75) return seam;
        return y >= fill ? weight : cloth;
    });
}

// A head and shoulders: the set gives the colours, the frame a mark that
// moves, so that each frame can be told from the others.
std::vector<uint8_t> portrait(int32_t set, int32_t frame) {
    const std::array<Rgb, 6> robes = {Rgb{150, 40, 40}, Rgb{40, 70, 150}, Rgb{40, 120, 60},
                                      Rgb{130, 100, 30}, Rgb{100, 40, 130}, Rgb{60, 110, 120}};
    // Sets 6 to 11 repeat the six robes; the other skin and hair tell them from sets 0 to 5.
    const uint8_t robe = nearest(robes[size_t(set % 6)]);
    const uint8_t skin = nearest(set < 6 ? Rgb{220, 180, 140} : Rgb{200, 160, 120});
    const uint8_t hair = nearest(set < 6 ? Rgb{60, 40, 20} : Rgb{170, 140, 70});
    const uint8_t back = nearest({40, 36, 50}), mark = nearest({250, 230, 90});
    return pixelItem8(kPortraitSide, kPortraitSide, [=](int32_t x, int32_t y) -> uint8_t {
        // Tested first so that the robe can't hide it. The step of 6 is wider than the mark's 5
        // pixels, so two frames' marks don't overlap: frame 0 has x 4 to 8, frame 1 has 10 to 14,
        // and frame 10 ends at 68.
        if (inside(x, y, 4 + frame * 6, 72, 5, 5)) return mark;
        const double hx = (x - 40) / 17.0, hy = (y - 32) / 21.0;
        if (hx * hx + hy * hy <= 1.0) return y < 20 ? hair : skin;
        const double sx = (x - 40) / 34.0, sy = (y - 80) / 26.0;
        if (sx * sx + sy * sy <= 1.0) return robe;
        return back;
    });
}

// A coloured gem with a notch pattern from its number.
std::vector<uint8_t> effectIcon(int32_t k) {
    const uint8_t gem = nearest({60 + (k * 37) % 180, 60 + (k * 71) % 180, 60 + (k * 113) % 180});
    const uint8_t edge = nearest({20, 20, 30}), back = nearest({70, 60, 50}), dot = nearest({240, 240, 220});
    return pixelItem8(32, 32, [=](int32_t x, int32_t y) -> uint8_t {
        const int32_t d = std::abs(x - 16) + std::abs(y - 16);
        // The number in binary, lowest bit at the left, one bit to every four pixels with the
        // fourth left as a gap. Icon 5 has dots at x 4 to 6 and 12 to 14. Six bits fit, enough for
        // numbers up to 63.
        if (y == 28 && x >= 4 && x < 28 && ((k >> ((x - 4) / 4)) & 1) && (x % 4) < 3) return dot;
        if (d <= 12) return gem;
        if (d == 13) return edge;
        return back;
    });
}

// The stone the large HUD stands on, with windows where the widgets show
// through: the hands, the portrait and the round indicator's lamps.
std::vector<uint8_t> facePanel() {
    const Rgb stone{110, 100, 90};
    return pixelItem24(kFacePanelWidth, kFacePanelHeight, [=](int32_t x, int32_t y) -> Rgb {
        constexpr std::array<std::array<int32_t, 4>, 6> windows = {{
            {6, 17, 64, 64},   // the second hand
            {175, 17, 64, 64}, // the first hand
            {84, 6, 80, 80},   // the portrait
            {75, 43, 7, 15},   // the lamps
            {166, 43, 7, 15},
            {117, 1, 14, 7},
        }};
        // The windows come before the plate, the grain and the rim, so that nothing is painted
        // over them; the top lamp's window starts at row 1 and cuts into the rim. The lamps'
        // windows have the sizes of the lamps added in addHudArt.
        for (const auto& w : windows)
            if (inside(x, y, w[0], w[1], w[2], w[3])) return kKey24;
        // The plate the experience is written on.
        if (inside(x, y, 79, 92, 100, 18)) return {30, 26, 22};
        const double grain = 0.85 + 0.15 * std::sin(x * 0.7 + y * 1.3) * std::cos(y * 0.4);
        const bool edge = x < 2 || y < 2 || x >= kFacePanelWidth - 2 || y >= kFacePanelHeight - 2;
        return shade(stone, edge ? 0.5 : grain);
    });
}

std::vector<uint8_t> lamp(int32_t width, int32_t height, bool ready) {
    const Rgb on = ready ? Rgb{60, 220, 80} : Rgb{200, 40, 30};
    return pixelItem24(width, height, [=](int32_t x, int32_t y) -> Rgb {
        const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        return edge ? Rgb{20, 20, 20} : on;
    });
}

// "LV" in blocks on a small badge.
std::vector<uint8_t> levelBadge() {
    return pixelItem24(30, 16, [](int32_t x, int32_t y) -> Rgb {
        const bool l = (x >= 5 && x <= 7 && y >= 3 && y <= 12) || (x >= 5 && x <= 12 && y >= 11 && y <= 12);
        // Two strokes that close in as y grows: x 14 to 16 and 24 to 26 at row 3, joined as 19 to
        // 21 at row 12.
        const bool v = y >= 3 && y <= 12 && std::abs((x - 20) * 2) <= (13 - y) + 2 &&
                       std::abs((x - 20) * 2) >= (13 - y) - 2;
        if (l || v) return {250, 230, 140};
        return x == 0 || y == 0 || x == 29 || y == 15 ? Rgb{1, 1, 1} : Rgb{70, 50, 30};
    });
}

}  // namespace

// "DISC" is added here to both archives before its items, but "DOBS" is not, so the caller's
// writers must bring it. A portrait's number counts frames within sets: set 2, frame 3 is 7001 +
// 22 + 3 = 7026.
void addHudArt(ArchiveWriter& pictures8, ArchiveWriter& pictures24) {
    pictures8.AddItem("DOBS", kRoundReadyPlate, roundPlate({50, 110, 60}));
    pictures8.AddItem("DOBS", kRoundBusyPlate, roundPlate({120, 50, 40}));
    for (int32_t level = 0; level < kLoadLevels; ++level)
        pictures8.AddItem("DOBS", uint16_t(kFirstLoadPicture + level), loadPicture(level));
    for (int32_t set = 0; set < kPortraitSets; ++set)
        for (int32_t frame = 0; frame < kPortraitFrames; ++frame)
            pictures8.AddItem("DOBS", uint16_t(kFirstPortrait + set * kPortraitFrames + frame), portrait(set, frame));
    pictures8.AddSection("DISC");
    for (int32_t k = 0; k < kEffectIcons; ++k)
        pictures8.AddItem("DISC", uint16_t(kFirstEffectIcon + k), effectIcon(k));

    pictures24.AddItem("DOBS", kLevelBadge, levelBadge());
    pictures24.AddItem("DOBS", kFacePanel, facePanel());
    pictures24.AddItem("DOBS", kFirstIndicator, lamp(14, 7, true));
    pictures24.AddItem("DOBS", uint16_t(kFirstIndicator + 1), lamp(14, 7, false));
    pictures24.AddItem("DOBS", uint16_t(kFirstIndicator + 2), lamp(7, 15, true));
    pictures24.AddItem("DOBS", uint16_t(kFirstIndicator + 3), lamp(7, 15, false));
    pictures24.AddSection("DISC");
    pictures24.AddItem("DISC", kSecondRangeIcon, pixelItem24(32, 32, [](int32_t x, int32_t y) -> Rgb {
                           const int32_t d = std::abs(x - 16) + std::abs(y - 16);
                           return d <= 12 ? Rgb{230, 200, 60} : kKey24;
                       }));
}

}  // namespace datamaker
