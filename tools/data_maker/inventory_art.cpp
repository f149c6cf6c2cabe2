#include "tools/data_maker/inventory_art.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/demo_art.h"
#include "tools/data_maker/picture_drawing.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {int32_t(a.red + (b.red - a.red) * t), int32_t(a.green + (b.green - a.green) * t),
            int32_t(a.blue + (b.blue - a.blue) * t)};
}

bool inBox(double u, double v, double left, double top, double right, double bottom) {
    return u >= left && u <= right && v >= top && v <= bottom;
}

// A standing figure on a dark stone backdrop, in the unit square (y down).
// The woman is narrower at the shoulders and wears a longer tunic.
Rgb backdropColour(double u, double v, bool male) {
    const Rgb stoneDark{34, 30, 40}, stoneLight{70, 62, 78};
    return mix(stoneDark, stoneLight, 0.35 * (1 - v) + 0.25 * texture(u, v, male ? 11u : 12u));
}

// The figure's colour at a point of its unit square; false off the figure.
bool bodyColour(double u, double v, bool male, Rgb* out) {
    const Rgb skin{214, 170, 132}, tunic = male ? Rgb{92, 64, 40} : Rgb{80, 50, 96}, trousers{58, 54, 70};
    const double shoulder = male ? 0.2 : 0.16;
    const double lit = 0.75 + 0.25 * (0.5 - std::fabs(u - 0.5)) * 2;

    const bool head = inEllipse(u, v, 0.5, 0.12, 0.075, 0.065);
    const bool neck = inBox(u, v, 0.47, 0.17, 0.53, 0.21);
    const bool torso = inBox(u, v, 0.5 - shoulder, 0.21, 0.5 + shoulder, 0.52) &&
                       std::fabs(u - 0.5) <= shoulder - (v - 0.21) * (male ? 0.15 : 0.25);
    const bool skirt = !male && inBox(u, v, 0.36, 0.5, 0.64, 0.66) && std::fabs(u - 0.5) <= 0.1 + (v - 0.5) * 0.4;
    const double armLeft = 0.5 - shoulder - 0.05, armRight = 0.5 + shoulder + 0.05;
    const bool arm =
        (std::fabs(u - (armLeft - (v - 0.23) * 0.12)) < 0.04 || std::fabs(u - (armRight + (v - 0.23) * 0.12)) < 0.04) &&
        v > 0.23 && v < 0.58;
    const bool hand =
        inEllipse(u, v, armLeft - 0.05, 0.6, 0.035, 0.03) || inEllipse(u, v, armRight + 0.05, 0.6, 0.035, 0.03);
    const bool leg = (std::fabs(u - 0.44) < 0.05 || std::fabs(u - 0.56) < 0.05) && v >= 0.52 && v < 0.92;
    const bool foot = inEllipse(u, v, 0.42, 0.93, 0.06, 0.025) || inEllipse(u, v, 0.58, 0.93, 0.06, 0.025);

    if (head && v < 0.085) *out = {60, 40, 30};
    else if (head || neck || hand) *out = mix({0, 0, 0}, skin, lit);
    else if (torso || skirt) *out = mix({0, 0, 0}, tunic, lit);
    else if (arm) *out = mix({0, 0, 0}, tunic, lit * 0.9);
    else if (leg) *out = mix({0, 0, 0}, trousers, lit);
    else if (foot) *out = {44, 30, 22};
    else return false;
    return true;
}

// The top-left corners of the twelve equipment slots on the large figure, a
// 64-pixel square each (a 48-pixel picture sits centred in one). The figure
// stands in the box they leave free, and each slot is a sunken well, so that
// a worn thing lies in a place of its own.
constexpr int32_t kSlotSide = 64;
constexpr std::array<std::array<int32_t, 2>, 12> kLargeSlots = {{
    {66, 368}, {148, 368}, {230, 368}, {21, 189}, {275, 189}, {189, 13},
    {275, 107}, {21, 271}, {275, 271}, {108, 13}, {21, 107}, {275, 13},
}};
constexpr double kBodyLeft = 88.0, kBodyTop = 80.0, kBodyWidth = 184.0, kBodyHeight = 284.0;

// A slot's well over the backdrop, with a sunken edge; the backdrop itself
// where no slot lies.
Rgb slotWell(int32_t x, int32_t y, Rgb backdrop) {
    for (const auto& [left, top] : kLargeSlots) {
        const int32_t dx = x - left, dy = y - top;
        if (dx < 0 || dy < 0 || dx >= kSlotSide || dy >= kSlotSide) continue;
        if (dx == 0 || dy == 0) return {18, 16, 22};
        if (dx == kSlotSide - 1 || dy == kSlotSide - 1) return {92, 84, 100};
        return mix(backdrop, {20, 18, 26}, 0.55);
    }
    return backdrop;
}

// The large figure keeps the slots' places free; the small one is covered
// by its grid of slots, whatever it shows.
Rgb figureColour(int32_t x, int32_t y, int32_t width, int32_t height, bool male) {
    const double u = (x + 0.5) / width, v = (y + 0.5) / height;
    Rgb colour;
    if (width != kFigureWidth24 || height != kFigureHeight24)
        return bodyColour(u, v, male, &colour) ? colour : backdropColour(u, v, male);
    const double bodyU = (x + 0.5 - kBodyLeft) / kBodyWidth, bodyV = (y + 0.5 - kBodyTop) / kBodyHeight;
    if (bodyU >= 0 && bodyU <= 1 && bodyV >= 0 && bodyV <= 1 && bodyColour(bodyU, bodyV, male, &colour)) return colour;
    return slotWell(x, y, backdropColour(u, v, male));
}

Picture figure(bool male, int32_t width, int32_t height, int32_t channels) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = channels;
    picture.pixels.reserve(size_t(width) * height * channels);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const Rgb c = figureColour(x, y, width, height, male);
            if (channels == 1) {
                picture.pixels.push_back(nearest(c));
            } else {
                // 0x010101 would be see-through.
                const bool key = c.red == 1 && c.green == 1 && c.blue == 1;
                picture.pixels.push_back(uint8_t(key ? 2 : c.red));
                picture.pixels.push_back(uint8_t(c.green));
                picture.pixels.push_back(uint8_t(c.blue));
            }
        }
    return picture;
}

// A small square with a cross; sunk when pressed.
Picture closeButton(bool pressed) {
    Picture picture;
    picture.width = picture.height = kCloseButtonSide;
    picture.channels = 1;
    const uint8_t light = nearest({200, 190, 170}), dark = nearest({60, 50, 40}), face = nearest({140, 120, 96}),
                  cross = nearest({120, 20, 20});
    const int32_t n = kCloseButtonSide;
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            const bool topLeft = x == 0 || y == 0, bottomRight = x == n - 1 || y == n - 1;
            uint8_t pixel = face;
            if (topLeft) pixel = pressed ? dark : light;
            if (bottomRight) pixel = pressed ? light : dark;
            const int32_t shift = pressed ? 1 : 0;
            const int32_t cx = x - shift, cy = y - shift;
            if (!topLeft && !bottomRight && cx >= 3 && cx <= n - 4 && (cx == cy || cx == n - 1 - cy)) pixel = cross;
            picture.pixels.push_back(pixel);
        }
    return picture;
}

}  // namespace

void addInventoryArt(ArchiveWriter& pictures8, ArchiveWriter& pictures24) {
    for (const bool male : {true, false}) {
        const uint16_t id = male ? kFigureMale : kFigureFemale;
        pictures24.AddItem("DOBS", id, encodePictureItem(figure(male, kFigureWidth24, kFigureHeight24, 3)));
        pictures8.AddItem("DOBS", id, encodePictureItem(figure(male, kFigureWidth8, kFigureHeight8, 1)));
    }
    pictures8.AddItem("SKLS", kInventoryCloseButton, encodePictureItem(closeButton(false)));
    pictures8.AddItem("SKLS", uint16_t(kInventoryCloseButton + 1), encodePictureItem(closeButton(true)));
}

}  // namespace datamaker
