/*
 * Builds the creature panel's pictures and combat sounds from formulas and adds them to an 8-bit
 * and a 24-bit archive. Most drawings are functions of u and v, both running from 0 to 1 across
 * the picture, that return a palette index or see-through, so one function serves several sizes.
 * The number labels work on whole pixels instead, and the samples are computed one value at a
 * time. The single entry point at the end loops over the ids and hands each drawing its variant
 * number.
 */
#include "tools/data_maker/creature_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "game/core/icon_descramble.h"
#include "game/playarea/terrain_view.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/demo_sounds.h"
#include "tools/data_maker/picture_drawing.h"
#include "tools/data_maker/pictures.h"
#include "tools/data_maker/wave_writer.h"

namespace datamaker {

namespace {

constexpr double kPi = std::numbers::pi;

// A drawing at any size, as an 8-bit picture item (see-through where the
// drawing says so; the masked pictures take their mask from it).
std::vector<uint8_t> item8(int32_t width, int32_t height, const Drawing& drawing) {
    Picture picture{width, height, 1, std::vector<uint8_t>(size_t(width * height))};
    // Each pixel is sampled at its centre: in a picture 18 wide, column 0 asks for u = 0.028 and
    // column 17 for 0.972.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            picture.pixels[size_t(y * width + x)] = drawing((x + 0.5) / width, (y + 0.5) / height);
    return encodePictureItem(picture);
}

// --- Creatures: a round body with a head, coloured by kind.

Rgb creatureColour(int32_t which) {
    static constexpr Rgb kColours[kCreaturePictures] = {
        {120, 104, 92}, {70, 130, 50}, {190, 150, 60}, {60, 90, 170}, {130, 130, 140}};
    // Nothing checks the index here; callers must pass 0 to kCreaturePictures - 1.
    return kColours[which];
}

uint8_t creatureBody(double u, double v, int32_t which) {
    const Rgb c = creatureColour(which);
    const bool body = inEllipse(u, v, 0.5, 0.62, 0.26, 0.24);
    const bool head = inEllipse(u, v, 0.5, 0.3, 0.15, 0.14);
    if (!body && !head) return kSeeThrough;
    if (head && (inEllipse(u, v, 0.44, 0.28, 0.03, 0.03) || inEllipse(u, v, 0.56, 0.28, 0.03, 0.03))) return kDemoBlack;
    // Head and body overlap between v = 0.38 and 0.44; there the head wins and is lit as its own
    // ball.
    const double light = head ? lit(u, v, 0.5, 0.3, 0.15) : lit(u, v, 0.5, 0.62, 0.26);
    const double shade = 0.45 + 0.55 * light;
    return nearest({int32_t(c.red * shade), int32_t(c.green * shade), int32_t(c.blue * shade)});
}

// --- The player: a cloaked figure; the idle moves lift an arm, stretch
// both, or turn the head.

uint8_t playerFigure(double u, double v, int32_t pose) {
    // Static, so the palette search for these fixed colours runs once and not for each pixel.
    static const uint8_t cloak = nearest({150, 40, 50});
    static const uint8_t skin = nearest({225, 180, 140});
    const double headU = pose == 10 ? 0.56 : 0.5;
    const bool head = inEllipse(u, v, headU, 0.24, 0.12, 0.12);
    const bool body = inEllipse(u, v, 0.5, 0.62, 0.2, 0.3);
    // The side is -1 or 1, which centres the arm on u = 0.24 or 0.76, just clear of the body's
    // edges at 0.3 and 0.7.
    const auto arm = [&](double side, bool raised) {
        const double x = 0.5 + side * 0.26;
        return raised ? std::fabs(u - x) < 0.05 && v > 0.18 && v < 0.55 : std::fabs(u - x) < 0.05 && v > 0.45 && v < 0.8;
    };
    // Poses 3 and 10 leave both arms down, 8 raises the one at the right of the picture and 9
    // raises both.
    const bool arms = arm(-1, pose == 9) || arm(1, pose == 8 || pose == 9);
    if (head) {
        if (inEllipse(u, v, headU - 0.04, 0.23, 0.02, 0.02) || inEllipse(u, v, headU + 0.04, 0.23, 0.02, 0.02))
            return kDemoBlack;
        return skin;
    }
    if (!body && !arms) return kSeeThrough;
    const double shade = 0.5 + 0.5 * lit(u, v, 0.5, 0.62, 0.3);
    return body ? nearest({int32_t(150 * shade), int32_t(40 * shade), int32_t(50 * shade)}) : cloak;
}

}  // namespace

// --- Items, 24 x 24 here; the item pictures draw the same at 48 and 64.

uint8_t carriedItemPicture(double u, double v, int32_t which) {
    static const uint8_t steel = nearest({190, 196, 206});
    static const uint8_t wood = nearest({120, 80, 40});
    static const uint8_t red = nearest({200, 40, 40});
    static const uint8_t gold = nearest({230, 190, 60});
    // Within each case the part in front is tested first, as the first hit decides the pixel: the
    // shield's boss must come before its disc. Numbers above 2 all give the coins.
    switch (which) {
        case 0:  // a sword across the square
            if (std::fabs(u - v) < 0.07 && u > 0.3) return steel;
            if (std::fabs(u + v - 0.6) < 0.06 && u < 0.45 && v < 0.45) return wood;
            return kSeeThrough;
        case 1:  // a round shield with a boss
            if (inEllipse(u, v, 0.5, 0.5, 0.08, 0.08)) return gold;
            return inEllipse(u, v, 0.5, 0.5, 0.4, 0.4) ? wood : kSeeThrough;
        case 2:  // a potion
            if (inEllipse(u, v, 0.5, 0.62, 0.28, 0.28)) return red;
            return std::fabs(u - 0.5) < 0.08 && v > 0.15 && v < 0.4 ? steel : kSeeThrough;
        default:  // a heap of coins
            return inEllipse(u, v, 0.38, 0.6, 0.2, 0.14) || inEllipse(u, v, 0.62, 0.62, 0.2, 0.14) ||
                           inEllipse(u, v, 0.5, 0.42, 0.2, 0.14)
                       ? gold
                       : kSeeThrough;
    }
}

namespace {

// --- "DOBS": gauges fill from the left, a sixth at level 0 up to full at 6.

uint8_t gauge(double u, double v, int32_t level, bool alternate) {
    static const uint8_t frame = nearest({30, 30, 30});
    static const uint8_t empty = nearest({60, 50, 50});
    const uint8_t fill = alternate ? nearest({60, 140, 220}) : nearest({60, 190, 70});
    if (u < 0.08 || u > 0.92 || v < 0.12 || v > 0.88) return frame;
    // The inside is rescaled to 0..1 and cut into sevenths: level 0 fills 1/7 and level 6 all of
    // it. At 18 pixels wide, level 0 colours 3 of the 16 inner columns.
    return (u - 0.08) / 0.84 < (level + 1) / 7.0 ? fill : empty;
}

uint8_t flag(double u, double v, int32_t k) {
    // Each flag its own pair of colours, split across or down.
    const Rgb first{40 + (k * 53) % 200, 40 + (k * 97) % 200, 40 + (k * 31) % 200};
    // The second colour is the complement, so the halves differ. Flag 1 has {93, 137, 71} and
    // {162, 118, 184}.
    const Rgb second{255 - first.red, 255 - first.green, 255 - first.blue};
    // Odd flags are split into left and right halves, even ones into top and bottom.
    const bool split = k % 2 ? u < 0.5 : v < 0.5;
    return nearest(split ? first : second);
}

uint8_t statusPicture(double u, double v) {
    // A small skull-white dot: the creature is stunned.
    return inEllipse(u, v, 0.5, 0.5, 0.3, 0.4) ? nearest({240, 240, 230}) : kSeeThrough;
}

uint8_t markerPicture(double u, double v) {
    // The sum of the two distances makes a diamond, not a circle.
    return std::fabs(u - 0.5) + std::fabs(v - 0.5) < 0.45 ? nearest({230, 60, 200}) : kSeeThrough;
}

// --- "ANIM": three frames per result, a burst that grows and fades.

uint8_t resultFrame(double u, double v, int32_t base, int32_t step) {
    // The remainders keep each channel at 255 or below: 80 + 175 for red, 60 + 195 for the others.
    const Rgb colour{80 + (base * 41) % 176, 60 + (base * 73) % 196, 60 + (base * 29) % 196};
    // Steps 0, 1 and 2 give radii of 0.18, 0.30 and 0.42, so the largest burst still fits the
    // square.
    const double radius = 0.18 + 0.12 * step;
    const double r = std::hypot(u - 0.5, v - 0.5);
    const double angle = std::atan2(v - 0.5, u - 0.5);
    // The edge swings between half the radius and the whole of it, with 4 to 7 points by result.
    // The number of points must be whole, or the outline would break where atan2 jumps from pi to
    // -pi.
    const double spike = radius * (0.75 + 0.25 * std::cos(angle * (4 + base % 4)));
    if (r > spike) return kSeeThrough;
    return r > spike - 0.05 ? uint8_t(kDemoBlack) : nearest(colour);
}

// --- Number labels: a framed dark plate with the number in small digits.

constexpr int32_t kLabelWidth = 18;
constexpr int32_t kLabelHeight = 9;
constexpr int32_t kDigitWidth = 3;
constexpr int32_t kDigitHeight = 5;
// Indexed by digit, then row, then column; each row needs kDigitWidth characters.
constexpr std::array<std::array<const char*, kDigitHeight>, 10> kDigits = {{
    {"###", "#.#", "#.#", "#.#", "###"},
    {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"},
    {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"},
    {"###", "..#", "..#", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
}};

enum class LabelInk { plate, frame, digit };

LabelInk numberLabelInk(int32_t x, int32_t y, int32_t number) {
    if (x == 0 || y == 0 || x == kLabelWidth - 1 || y == kLabelHeight - 1) return LabelInk::frame;
    const std::string text = std::to_string(number);
    // Each digit takes its width plus a gap, less the gap after the last: 3 pixels for one digit,
    // 7 for two. Four digits take 15 and still fit inside the frame; five would not.
    const int32_t width = int32_t(text.size()) * (kDigitWidth + 1) - 1;
    const int32_t left = (kLabelWidth - width) / 2, top = (kLabelHeight - kDigitHeight) / 2;
    const int32_t column = x - left, row = y - top;
    // These bounds also protect the lookups below. For number 12, left is 5, so x = 9 is column 4:
    // the second digit's first column, while x = 8 falls in the gap.
    if (column < 0 || column >= width || row < 0 || row >= kDigitHeight || column % (kDigitWidth + 1) == kDigitWidth)
        return LabelInk::plate;
    // A minus sign would give an index outside the table, so the number must not be negative.
    const int32_t digit = text[size_t(column / (kDigitWidth + 1))] - '0';
    return kDigits[size_t(digit)][size_t(row)][column % (kDigitWidth + 1)] == '#' ? LabelInk::digit : LabelInk::plate;
}

Rgb numberLabelColour(LabelInk ink) {
    switch (ink) {
        case LabelInk::frame:
            return {200, 170, 90};
        case LabelInk::digit:
            return {250, 240, 200};
        default:
            return {40, 30, 24};
    }
}

// --- Combat samples: a filtered noise burst over a falling tone, each id
// with its own pitch and length.

std::vector<int16_t> combatSample(uint16_t id) {
    const int32_t n = id - kCombatSampleFirst;
    // The cycles of 7 lengths and 11 pitches repeat together only after 77 ids, so each of the 41
    // samples has its own pair. Id 3008 lasts 0.14 s and starts at 520 Hz.
    const double seconds = 0.12 + 0.02 * (n % 7);
    const double pitch = 160.0 + 45.0 * (n % 11);
    // The seed depends on the id alone, so each run makes the same noise.
    uint32_t state = 1234567u + uint32_t(n);
    double low = 0;
    const size_t count = size_t(seconds * kDemoSoundRate);
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kDemoSoundRate;
        // The generator relies on unsigned arithmetic wrapping at 32 bits; its upper 24 bits are
        // then scaled to -1..1.
        state = state * 1664525u + 1013904223u;
        const double noise = double(state >> 8) / double(1u << 24) * 2 - 1;
        // Moves three tenths of the way to each new noise value, which takes the hiss out of the
        // noise.
        low += 0.3 * (noise - low);
        // The phase grows as t - t * t, so the tone falls as pitch * (1 - 2t): to 80% after 0.1 s.
        // It would reach zero at 0.5 s, well after the longest sample ends at 0.24 s.
        const double body = std::sin(2 * kPi * pitch * (1 - t) * t);
        // The 3 ms rise from silence avoids a click at the start; the exponential then fades the
        // sound.
        const double value = (0.6 * low + 0.5 * body) * std::exp(-12 * t) * std::min(1.0, t / 0.003);
        samples[i] = int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 28000));
    }
    return samples;
}

}  // namespace

void addCreaturePictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24) {
    for (int32_t which = 0; which < kCreaturePictures; ++which)
        addDrawnToBoth(pictures8, "HV48", pictures24, "HV64", true, uint16_t(kCreatureRat + which),
                       [which](double u, double v) { return creatureBody(u, v, which); });
    for (const int32_t pose : kPlayerPoses)
        addDrawnToBoth(pictures8, "HV48", pictures24, "HV64", true, playerPosePicture(pose),
                       [pose](double u, double v) { return playerFigure(u, v, pose); });
    for (int32_t which = 0; which < kItemPictures; ++which)
        pictures8.AddItem("HV24", uint16_t(kItemSword + which),
                          drawnItem8([which](double u, double v) { return carriedItemPicture(u, v, which); }, 24));

    // The gauge rect is 18 x 13; flags 18 x 15.
    for (int32_t step = 0; step < kGaugeSteps; ++step) {
        // Ids run from full to nearly empty, so the level counts down: 1501 gets level 6 and 1507
        // level 0. The alternate set runs the same way.
        const int32_t level = kGaugeSteps - 1 - step;
        pictures8.AddItem("DOBS", uint16_t(kGaugeFirst + step),
                          item8(18, 13, [level](double u, double v) { return gauge(u, v, level, false); }));
        pictures8.AddItem("DOBS", uint16_t(kAlternateGaugeFirst + step),
                          item8(18, 13, [level](double u, double v) { return gauge(u, v, level, true); }));
    }
    pictures8.AddItem("DOBS", kStatusPicture, item8(18, 13, statusPicture));
    pictures8.AddItem("DOBS", kMarkerPicture, item8(12, 12, markerPicture));
    for (int32_t k = 0; k < kFlags; ++k)
        pictures8.AddItem("DOBS", uint16_t(kFlagFirst + k),
                          item8(18, 15, [k](double u, double v) { return flag(u, v, k); }));
    for (int32_t frame = 0; frame < kResultFrames; ++frame)
        pictures8.AddItem("ANIM", uint16_t(frame + 1), item8(40, 40, [frame](double u, double v) {
                              // Three neighbouring ids share one result: frame 7, stored as id 8,
                              // is result 2 at step 1.
                              return resultFrame(u, v, frame / 3, frame % 3);
                          }));

    for (int32_t number = 1; number <= kNumberLabels; ++number) {
        // One ink function feeds both depths, so the 8-bit and 24-bit labels match apart from the
        // palette rounding.
        const auto ink = [number](int32_t x, int32_t y) { return numberLabelColour(numberLabelInk(x, y, number)); };
        const auto id = uint16_t(kNumberLabelFirst + number - 1);
        pictures8.AddItem("HV48", id, pixelItem8(kLabelWidth, kLabelHeight, [&](int32_t x, int32_t y) {
                              return nearest(ink(x, y));
                          }));
        // The 24-bit set is stored scrambled.
        std::vector<uint8_t> item24 = pixelItem24(kLabelWidth, kLabelHeight, ink);
        // The id takes part in the scrambling, so it must be the same one the item is added under
        // below.
        descrambleIconItem(item24.data(), uint32_t(item24.size()), id);
        pictures24.AddItem("HV64", id, std::move(item24));
    }

    // AddItem keeps a sample the demo sounds already made.
    for (uint16_t id = kCombatSampleFirst; id <= kCombatSampleLast; ++id)
        pictures8.AddItem("SNDS", id, encodeWave(combatSample(id), kDemoSoundRate));
}

}  // namespace datamaker
