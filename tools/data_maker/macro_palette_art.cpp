/*
 * Draws the macro palette's pictures pixel by pixel as palette indices and stores them in the main
 * archive. A picture function fills a Pixels, draws its glyph, lays the bevel over the border and
 * returns the encoded item; addTwins then stores the normal and the pressed form under
 * neighbouring numbers. addMacroPaletteArt creates "DBTN" itself but expects "DOBS" and "TOOL" to
 * be there already.
 */
#include "tools/data_maker/macro_palette_art.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/demo_art.h"
#include "tools/data_maker/picture_drawing.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

struct Pixels {
    Pixels(int32_t width, int32_t height, uint8_t fill)
        : width(width), height(height), indices(size_t(width) * size_t(height), fill) {}

    void Set(int32_t x, int32_t y, uint8_t colour) {
        // Points outside are dropped, so a glyph moved by the pressed shift needs no bounds checks
        // of its own.
        if (x >= 0 && y >= 0 && x < width && y < height) indices[size_t(y) * size_t(width) + size_t(x)] = colour;
    }
    // Raised: light top and left, dark bottom and right; sunk the other way.
    void Bevel(bool sunk) {
        const uint8_t lit = sunk ? kDemoShadow : kDemoLight;
        const uint8_t shaded = sunk ? kDemoLight : kDemoShadow;
        for (int32_t x = 0; x < width; ++x) {
            Set(x, 0, lit);
            Set(x, height - 1, shaded);
        }
        // The columns come after the rows and so own the corners: on a raised picture the bottom
        // left pixel is light and the top right one dark.
        for (int32_t y = 0; y < height; ++y) {
            Set(0, y, lit);
            Set(width - 1, y, shaded);
        }
    }
    std::vector<uint8_t> Item() const {
        Picture picture;
        picture.width = width;
        picture.height = height;
        picture.channels = 1;
        picture.pixels = indices;
        return encodePictureItem(picture);
    }

    int32_t width, height;
    std::vector<uint8_t> indices;
};

// The signs the slot pictures carry, so that neighbours in the set differ at a glance.
enum class Sign { Orb, Diamond, Cross, Bars, Ring, Star };
// Must equal the number of Sign values: slotButton turns a remainder by kSigns straight into a
// Sign.
constexpr int32_t kSigns = 6;
// slotButton picks from these by a remainder of 4, so the list must keep four entries.
constexpr uint8_t kRamps[] = {kDemoUmber, kDemoParchment, kDemoSandstone, kDemoGreyStone};

bool inSign(Sign sign, double u, double v) {
    const double x = u - 0.5, y = v - 0.5;
    const double r = std::sqrt(x * x + y * y);
    switch (sign) {
        case Sign::Orb:
            return r < 0.3;
        case Sign::Diamond:
            return std::fabs(x) + std::fabs(y) < 0.34;
        case Sign::Cross:
            return (std::fabs(x) < 0.08 || std::fabs(y) < 0.08) && std::fabs(x) < 0.32 && std::fabs(y) < 0.32;
        case Sign::Bars:
            // x + 0.5 is u again. Within u 0.2 to 0.8 the remainder by 0.2 leaves three bars,
            // starting at 0.2, 0.4 and 0.6 and 0.1 wide.
            return std::fabs(y) < 0.3 && std::fmod(x + 0.5, 0.2) < 0.1 && std::fabs(x) < 0.3;
        case Sign::Ring:
            return r > 0.18 && r < 0.3;
        case Sign::Star: {
            const double angle = std::atan2(y, x);
            // The absolute cosine of 2.5 times the angle repeats every 72 degrees, which gives
            // five points; the radius swings between 0.16 and 0.3.
            return r < 0.16 + 0.14 * std::fabs(std::cos(2.5 * angle));
        }
    }
    return false;
}

// A slot picture: a face in one of the ramps with a sign on it and a row of
// up to four dots at its top, raised, or sunk with the sign and the dots a
// pixel down and right when pressed. Ramp, sign and dots together tell
// every picture of the set from every other.
std::vector<uint8_t> slotButton(int32_t number, bool pressed) {
    // Halving makes neighbouring pictures differ by one, and the remainders then split that order
    // up. For 2501 the order is 1250: ramp 2, sign 0 (the orb) and dots 4, a single dot in the
    // third place. The pattern repeats after 4 * 6 * 16 = 384 orders; numbers from 2501 to 3150
    // span 326, so no two pictures coincide.
    const int32_t order = number / 2;
    const uint8_t face = kRamps[order % 4];
    const auto sign = Sign(order / 4 % kSigns);
    const int32_t dots = order / (4 * kSigns) % 16;
    const int32_t shift = pressed ? 1 : 0;
    Pixels pixels(kMacroButtonSide, kMacroButtonSide, 0);
    for (int32_t y = 0; y < kMacroButtonSide; ++y)
        for (int32_t x = 0; x < kMacroButtonSide; ++x) {
            // Taking the shift off the pixel before scaling moves the sign itself down and right
            // by that much.
            const double u = (x - shift + 0.5) / kMacroButtonSide, v = (y - shift + 0.5) / kMacroButtonSide;
            const double shade = pressed ? 0.35 : 0.5 + 0.25 * (1 - v);
            uint8_t colour = ramp(face, shade);
            if (inSign(sign, u, v)) colour = ramp(face, pressed ? 0.95 : 0.9 - 0.3 * v);
            pixels.Set(x, y, colour);
        }
    for (int32_t bit = 0; bit < 4; ++bit) {
        // The four low bits of dots switch the places at x 3, 8, 13 and 18.
        if (!(dots >> bit & 1)) continue;
        for (int32_t dy = 0; dy < 2; ++dy)
            for (int32_t dx = 0; dx < 2; ++dx) pixels.Set(3 + 5 * bit + dx + shift, 2 + dy + shift, kDemoBlack);
    }
    // Comes last, since the face loop has painted the border pixels too.
    pixels.Bevel(pressed);
    return pixels.Item();
}

// The empty slot: a plain well.
std::vector<uint8_t> emptySlot(bool pressed) {
    Pixels pixels(kMacroButtonSide, kMacroButtonSide, pressed ? kDemoExtra : kDemoFace);
    // Sunk in both states; the pressed form differs by its fill alone.
    pixels.Bevel(true);
    return pixels.Item();
}

std::vector<uint8_t> groupArrow(bool forward, bool pressed) {
    Pixels pixels(kMacroArrowSide, kMacroArrowSide, pressed ? kDemoExtra : kDemoFace);
    const int32_t shift = pressed ? 1 : 0;
    // A triangle with its base on one side and its tip at the side it points to.
    constexpr int32_t kLeft = 6, kRight = 15, kMiddle = kMacroArrowSide / 2;
    for (int32_t y = kMiddle - 5; y <= kMiddle + 5; ++y) {
        // The middle row is 10 long and a row loses 2 for each step away from it, so the rows 5
        // away have length 0 and draw nothing.
        const int32_t length = (kRight - kLeft + 1) - 2 * std::abs(y - kMiddle);
        for (int32_t i = 0; i < length; ++i) {
            const int32_t x = forward ? kLeft + i : kRight - i;
            pixels.Set(x + shift, y + shift, kDemoBlack);
        }
    }
    pixels.Bevel(pressed);
    return pixels.Item();
}

// Grey stone, darker towards the foot, with a groove behind the group list.
std::vector<uint8_t> stripBackground() {
    Pixels pixels(kMacroStripWidth, kMacroStripHeight, 0);
    for (int32_t y = 0; y < kMacroStripHeight; ++y)
        for (int32_t x = 0; x < kMacroStripWidth; ++x) {
            const double grain = noise(double(x) / kMacroStripWidth, double(y) / kMacroStripHeight, 24, 77);
            // The shade falls from 0.62 at the top to about 0.42 at the foot, before the grain is
            // added.
            pixels.Set(x, y, ramp(kDemoGreyStone, 0.62 - 0.2 * y / kMacroStripHeight + 0.12 * (grain - 0.5)));
        }
    pixels.Bevel(false);
    // A dark column beside a light one reads as a cut. It keeps two pixels away from top and
    // bottom, clear of the bevel.
    for (int32_t y = 2; y < kMacroStripHeight - 2; ++y) {
        pixels.Set(127, y, kDemoShadow);
        pixels.Set(128, y, kDemoLight);
    }
    return pixels.Item();
}

void addTwins(ArchiveWriter& archive, const char* section, uint16_t id, std::vector<uint8_t> normal,
              std::vector<uint8_t> pressed) {
    // The pressed picture takes the next number, so id + 1 must be free in the section.
    archive.AddItem(section, id, std::move(normal));
    archive.AddItem(section, uint16_t(id + 1), std::move(pressed));
}

void addText(ArchiveWriter& archive, uint16_t id, const std::string& text) {
    // The text goes in without a closing zero; its length is the item's size.
    archive.AddItem("TOOL", id, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

void addMacroPaletteArt(ArchiveWriter& pictures8) {
    // Has to come before the loop below, which puts the pictures from 3000 on into this section.
    pictures8.AddSection("DBTN");
    pictures8.AddItem("DOBS", kMacroStripBackground, stripBackground());
    addTwins(pictures8, "DOBS", kMacroGroupBackArrow, groupArrow(false, false), groupArrow(false, true));
    addTwins(pictures8, "DOBS", kMacroGroupForwardArrow, groupArrow(true, false), groupArrow(true, true));
    addTwins(pictures8, "DOBS", kMacroEmptySlot, emptySlot(false), emptySlot(true));

    std::vector<int32_t> numbers;
    for (int32_t n = 2501; n <= 2559; n += 2) numbers.push_back(n);
    for (int32_t n = 2600; n <= 2812; n += 2) numbers.push_back(n);
    for (int32_t n = 2988; n <= 3150; n += 2) numbers.push_back(n);
    for (const int32_t n : numbers) {
        // 2521 falls in the first run of numbers but already holds the empty slot.
        if (n == kMacroEmptySlot) continue;
        // 2998 and its twin 2999 are the last pair in "DOBS"; 3000 opens "DBTN".
        const char* section = n >= kMacroButtonSectionFrom ? "DBTN" : "DOBS";
        addTwins(pictures8, section, uint16_t(n), slotButton(n, false), slotButton(n, true));
    }

    addText(pictures8, kMacroBackArrowTip, "Previous macro group");
    addText(pictures8, kMacroForwardArrowTip, "Next macro group");
}

}  // namespace datamaker
