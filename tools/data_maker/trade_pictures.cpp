/*
 * Paints the shop and conversation pictures from formulas and stores them in two archives, palette
 * indices in one and 24-bit colours in the other. Each picture is a function from a pixel's
 * position to its colour, handed to pixelItem8 or pixelItem24. Within such a function the tests
 * run from front to back and the first match returns, so their order decides what covers what.
 * Nothing is random or kept between pictures, so the same code gives the same pixels on every run.
 */
#include "tools/data_maker/trade_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/picture_drawing.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

using Indexed = PixelIndices;
using Coloured = PixelColours;

// A repeatable speckle from 0 to 1, both included: the position and seed are hashed in unsigned
// arithmetic, where overflow wraps by definition. Callers divide x and y first, so that a block of
// pixels shares one value and the speckle turns into patches.
double grain(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Truncates and does not clamp, so a factor above 1 needs a dark enough colour. The brightest
// button channel, 120, becomes 180 at 1.5.
Rgb shade(Rgb c, double f) { return {int32_t(c.red * f), int32_t(c.green * f), int32_t(c.blue * f)}; }

// A bevelled plate with a symbol drawn by `mark`; pressed swaps the bevel.
std::vector<uint8_t> button8(int32_t width, int32_t height, Rgb face, bool pressed,
                             const std::function<bool(int32_t, int32_t)>& mark) {
    // Palette matches are looked up once here and copied into the pixel function, not searched
    // again for each pixel.
    const uint8_t light = nearest(shade(face, 1.5)), dark = nearest(shade(face, 0.5));
    const uint8_t body = nearest(pressed ? shade(face, 0.85) : face), ink = nearest({240, 230, 200});
    return pixelItem8(width, height, [=](int32_t x, int32_t y) {
        // The top right and bottom left corners belong to both edges and take the bottom right
        // colour: on a 60 x 40 button, pixel (59, 0) is dark when raised.
        const bool edgeTopLeft = x < 2 || y < 2, edgeBottomRight = x >= width - 2 || y >= height - 2;
        if (edgeTopLeft && !edgeBottomRight) return pressed ? dark : light;
        if (edgeBottomRight) return pressed ? light : dark;
        // A pressed button's mark moves one pixel right and down, along with the swapped bevel.
        const int32_t shift = pressed ? 1 : 0;
        return mark(x - shift, y - shift) ? ink : body;
    });
}

// Bag shapes for the drop buttons: a sack, a pouch and a belt.
bool sackMark(int32_t x, int32_t y) {
    // The marks use fixed coordinates for a 60 x 40 button, so another button size needs new
    // numbers here. The neck, rows 7 to 12, overlaps the body, whose top is row 10.
    const double u = (x - 30) / 11.0, v = (y - 22) / 12.0;
    return (u * u + v * v <= 1.0) || (std::abs(x - 30) <= 3 && y >= 7 && y <= 12);
}
bool pouchMark(int32_t x, int32_t y) {
    // The body starts at row 14, so the drawstring in row 13 rests right on it.
    const double u = (x - 30) / 9.0, v = (y - 22) / 8.0;
    return (u * u + v * v <= 1.0) || (y == 13 && x >= 24 && x <= 36);
}
bool beltMark(int32_t x, int32_t y) {
    // The strap is seven rows high; the buckle stands out three rows above it and three below.
    return (y >= 17 && y <= 23 && x >= 8 && x <= 52) ||
           (x >= 27 && x <= 33 && y >= 14 && y <= 26 && !(x >= 29 && x <= 31 && y >= 16 && y <= 24));
}
bool crossMark(int32_t x, int32_t y) {
    // Measured from the button's centre, a - b is 0 on one diagonal and a + b on the other.
    // Allowing 1 either way makes strokes three pixels wide, and the limit of 9 crops the cross to
    // 19 x 19.
    const int32_t a = x - 30, b = y - 20;
    return (std::abs(a - b) <= 1 || std::abs(a + b) <= 1) && std::abs(a) <= 9 && std::abs(b) <= 9;
}

// Both sections are added before the first item goes into them.
void addShop(ArchiveWriter& pictures8) {
    pictures8.AddSection("SHOP");
    pictures8.AddSection("TOOL");
    // Planks with a counter and a marble floor band under the slots.
    const std::vector<uint8_t> wood = shades({60, 36, 18}, {150, 100, 56}, 8);
    const uint8_t frame = nearest({40, 24, 12}), shelf = nearest({110, 80, 50});
    // The frame is tested first, so the shelf line in rows 345 to 347 ends at its inner side.
    pictures8.AddItem("SHOP", kShopBackdrop, pixelItem8(kShopSide, kShopSide, [&](int32_t x, int32_t y) {
                          if (x < 8 || y < 8 || x >= kShopSide - 8 || y >= kShopSide - 8) return frame;
                          if (y >= 345 && y <= 347) return shelf;
                          // Planks are 24 rows high and alternate in tone: t runs from 0.35 to
                          // 0.75 on even ones and from 0.6 to 1.0 on odd ones. The grain patches,
                          // 6 wide and 40 high, run across plank borders.
                          const double t = 0.35 + 0.4 * grain(x / 6, y / 40, 7) + 0.25 * ((y / 24) % 2);
                          return pick(wood, t);
                      }));
    // Merchants: a robed figure, two colours a sex.
    const std::array<Rgb, 4> robes = {Rgb{150, 40, 90}, Rgb{90, 40, 150}, Rgb{40, 110, 60}, Rgb{130, 90, 30}};
    for (int32_t i = 0; i < 4; ++i) {
        const uint8_t robe = nearest(robes[size_t(i)]), skin = nearest({220, 180, 140}), hair = nearest({50, 30, 20});
        pictures8.AddItem("SHOP", uint16_t(kShopFirstMerchant + i), pixelItem8(240, 220, [=](int32_t x, int32_t y) {
                              const double hx = (x - 120) / 26.0, hy = (y - 50) / 30.0;
                              if (hx * hx + hy * hy <= 1.0) return y < 34 ? hair : skin;
                              // The robe widens by a pixel a side every two rows, from 30 at row
                              // 80 to 99 at row 219, which still fits the 240 pixel width.
                              const int32_t half = 30 + (y - 80) / 2;
                              if (y >= 80 && y < 220 && std::abs(x - 120) <= half) return robe;
                              return kSeeThrough;
                          }));
    }
    const uint8_t gold = nearest({230, 190, 60}), goldDark = nearest({150, 110, 20}), panel = nearest({70, 50, 30});
    pictures8.AddItem("SHOP", kShopCoins, pixelItem8(44, 48, [=](int32_t x, int32_t y) {
                          if (y < 20) {
                              // A flat ellipse makes the coin; its outer part, where the squared
                              // distance passes 0.6, is the darker rim.
                              const double u = (x - 22) / 14.0, v = (y - 10) / 7.0;
                              if (u * u + v * v <= 1.0) return (u * u + v * v > 0.6) ? goldDark : gold;
                          }
                          return panel;
                      }));
    // The id is the raised picture's; the loop below stores the pressed one at id + 1, so ids in
    // the table must leave that number free.
    struct Button {
        uint16_t id;
        Rgb face;
        std::function<bool(int32_t, int32_t)> mark;
    };
    const std::array<Button, 4> buttons = {
        Button{kShopBeltButton, {90, 60, 30}, beltMark}, Button{kShopPouchButton, {70, 80, 40}, pouchMark},
        Button{kShopSackButton, {100, 80, 50}, sackMark}, Button{kShopCloseButton, {120, 40, 30}, crossMark}};
    for (const Button& b : buttons)
        for (const bool pressed : {false, true})
            pictures8.AddItem("SHOP", uint16_t(b.id + (pressed ? 1 : 0)), button8(60, 40, b.face, pressed, b.mark));
    // An empty slot: a dim recess with a see-through corner cut.
    const uint8_t recess = nearest({45, 30, 20}), rim = nearest({90, 65, 40});
    pictures8.AddItem("SHOP", kShopEmptySlot, pixelItem8(42, 42, [=](int32_t x, int32_t y) {
                          // Cuts ten pixels off the top left corner; it has to come before the rim
                          // test, which would otherwise paint them.
                          if (x + y < 4) return kSeeThrough;
                          return (x < 2 || y < 2 || x > 39 || y > 39) ? rim : recess;
                      }));
    // The position sets the id, counted from 1072, and the order differs from the buttons' above:
    // 1074 is the sack, 1075 the belt, 1076 the pouch.
    const std::array<const char*, 5> tips = {"Drag an item to buy it; double-click to have it described",
                                             "Coins you carry", "Drop here to buy into your sack",
                                             "Drop here to buy into your belt", "Drop here to buy into your pouch"};
    for (size_t i = 0; i < tips.size(); ++i) {
        const std::string text = tips[i];
        pictures8.AddItem("TOOL", uint16_t(kShopFirstTip + i), std::vector<uint8_t>(text.begin(), text.end()));
    }
}

// A rolled parchment edge: the more unrolled (`open` 0..3), the thinner.
std::vector<uint8_t> roller(int32_t open, bool top) {
    // Gives 28, 23, 18 and 13 rows for open 0 to 3. The picture keeps its full height, and the
    // rows left over are see-through.
    const int32_t thickness = kRollerHeight - open * 5;
    return pixelItem24(kRollerWidth, kRollerHeight, [=](int32_t x, int32_t y) {
        // The top roller is flush with its picture's last row, the bottom roller with its first,
        // so a thinner one shrinks away from the opposite side.
        const int32_t fromEdge = top ? kRollerHeight - 1 - y : y;
        if (fromEdge >= thickness) return kKey24;
        // Runs from 0 to 1 across the roll; the lower bound keeps the divisor from reaching zero
        // at a thickness of 1.
        const double around = double(fromEdge) / std::max(1, thickness - 1);
        // Half a sine wave rounds the roll: 0.55 at both edges, 1.0 in the middle.
        const double light = 0.55 + 0.45 * std::sin(around * 3.14159);
        // Stripes 12 pixels wide; adding open swaps the bright and dim ones from one step to the
        // next.
        const double band = (x / 12 + open) % 2 ? 1.0 : 0.92;
        return shade({230, 205, 150}, light * band);
    });
}

// The merchant Olva, head and shoulders as the banker's portrait is drawn:
// auburn hair falling past a red kerchief, gold at her ears and throat, a
// green dress.
std::vector<uint8_t> merchantPortrait() {
    constexpr int32_t side = kMerchantPortraitSide;
    return pixelItem24(side, side, [](int32_t px, int32_t py) {
        // Pixel centres scaled to 0..1, so the shapes below are fractions of the side and keep
        // their proportions if it changes.
        const double u = (px + 0.5) / side, v = (py + 0.5) / side;
        const auto ellipse = [&](double cu, double cv, double ru, double rv) {
            const double du = (u - cu) / ru, dv = (v - cv) / rv;
            return du * du + dv * dv <= 1.0;
        };
        const Rgb dress{40, 110, 70}, skin{232, 188, 150}, hair{150, 70, 30}, kerchief{180, 40, 40},
            gold{230, 190, 60};
        const bool face = ellipse(0.5, 0.5, 0.18, 0.23);
        // The dress comes first and so covers the hair wherever the two meet.
        if (v > 0.74 && ellipse(0.5, 1.05, 0.46, 0.34)) {
            // A necklace in a low arc, a neckline of skin above it.
            if (std::fabs(v - (0.84 + 0.5 * (u - 0.5) * (u - 0.5))) < 0.02 && std::fabs(u - 0.5) < 0.2) return gold;
            if (ellipse(0.5, 0.74, 0.12, 0.09)) return shade(skin, 0.9);
            return shade(dress, u < 0.5 ? 1.0 : 0.7);
        }
        // The earrings lie inside the hair's ellipse and would vanish if tested after it.
        if ((ellipse(0.31, 0.6, 0.025, 0.025) || ellipse(0.69, 0.6, 0.025, 0.025)) && !face) return gold;
        if (!face && v < 0.3 && ellipse(0.5, 0.36, 0.22, 0.16)) return shade(kerchief, u < 0.5 ? 1.0 : 0.75);
        // Hair round the face, down to her shoulders.
        if (!face && v < 0.8 && ellipse(0.5, 0.52, 0.26, 0.3)) return shade(hair, u < 0.5 ? 1.0 : 0.75);
        // Past this line the pixel is on the face, so the features below need no outline test of
        // their own.
        if (!face) return kKey24;
        if (v < 0.34) return shade(kerchief, 0.9);
        if (ellipse(0.42, 0.47, 0.03, 0.02) || ellipse(0.58, 0.47, 0.03, 0.02)) return Rgb{30, 60, 40};
        if (ellipse(0.5, 0.63, 0.06, 0.018)) return Rgb{170, 60, 70};
        if (ellipse(0.38, 0.57, 0.04, 0.025) || ellipse(0.62, 0.57, 0.04, 0.025)) return Rgb{225, 160, 140};
        // Skin darkens with distance from a point up and left of the centre, in keeping with the
        // brighter left half of dress, kerchief and hair.
        return shade(skin, 1.0 - 0.35 * std::hypot(u - 0.42, v - 0.42));
    });
}

void addConversation(ArchiveWriter& pictures24) {
    pictures24.AddSection("ADVS");
    pictures24.AddSection("DOBS");
    pictures24.AddItem(
        "ADVS", kParchment, pixelItem24(kParchmentSide, kParchmentSide, [](int32_t x, int32_t y) {
            // The distance to the nearest side, 0 on the outermost pixels.
            const int32_t edge = std::min(std::min(x, y), std::min(kParchmentSide - 1 - x, kParchmentSide - 1 - y));
            if (edge < 4) return Rgb{90, 60, 30};
            const double stain = 0.9 + 0.1 * grain(x / 9, y / 9, 3);
            // Inside the border the sheet brightens from 0.88 at distance 4 to 1.0 at 20, where
            // the ramp meets the plain sheet without a step.
            return shade({240, 222, 176}, std::min(1.0, stain * (edge < 20 ? 0.85 + edge * 0.0075 : 1.0)));
        }));
    for (int32_t k = 0; k < 4; ++k) {
        // 2012 and 2020 are rolled up; lower ids are more unrolled.
        pictures24.AddItem("ADVS", uint16_t(kTopRollerFirst + 2 * (3 - k)), roller(3 - k, true));
        pictures24.AddItem("ADVS", uint16_t(kBottomRollerFirst + 2 * (3 - k)), roller(3 - k, false));
    }
    pictures24.AddItem("ADVS", kMerchantPortrait, merchantPortrait());
    for (const bool pressed : {false, true}) {
        pictures24.AddItem("DOBS", uint16_t(kCornerButton + (pressed ? 1 : 0)),
                           pixelItem24(kCornerButtonSide, kCornerButtonSide, [pressed](int32_t x, int32_t y) {
                               // The centre of 38 pixels is 18.5. As r is a squared distance, the
                               // darker rim begins about 15 pixels out, not at 0.7 of the radius.
                               const double u = (x - 18.5) / 18.0, v = (y - 18.5) / 18.0;
                               const double r = u * u + v * v;
                               if (r > 1.0) return kKey24;
                               const Rgb wax = pressed ? Rgb{120, 20, 20} : Rgb{170, 30, 30};
                               return shade(wax, r > 0.7 ? 0.7 : 1.0);
                           }));
    }
}

}  // namespace

// Both parameters have the same type, so the compiler would not notice them swapped: palette
// pictures go to the first, 24-bit ones to the second.
void addTradePictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24) {
    addShop(pictures8);
    addConversation(pictures24);
}

}  // namespace datamaker
