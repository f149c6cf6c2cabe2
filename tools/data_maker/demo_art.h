#pragma once
// The pictures the data maker draws for the demo data set: the 256-colour
// palette that the programs take from the desktop tile, the tile itself and
// the thin title bar's buttons.
#include <array>
#include <cstdint>
#include <vector>

namespace datamaker {

// Palette entries the toolkit's colour set and pictures name.
enum DemoColour : uint8_t {
    kDemoBlack = 0,          // text, outlines
    kDemoLightGrey = 7,      // stipple over insensitive controls
    kDemoTipBack = 128,      // tooltips
    kDemoTitleActive = 159,  // the active window's title bar
    kDemoLight = 192,        // light bevel edges, the text window
    kDemoFace = 194,         // widget backgrounds
    kDemoExtra = 195,        // pressed faces
    kDemoDark = 197,         // dark bevel edges, inactive title bars
    kDemoShadow = 199,       // the outermost dark edge
    kDemoKey = 228,          // left out of masked and keyed pictures
    kDemoWhite = 255,        // outlines drawn by inverting, title text
};

// Palette rows of 16 shades each, darkest first, that the tile is drawn in.
constexpr int32_t kDemoRampShades = 16;
enum DemoRamp : uint8_t {
    kDemoParchment = 16,
    kDemoSandstone = 32,
    kDemoGreyStone = 48,
    kDemoUmber = 64,
};

constexpr int32_t kDemoTileSize = 64;
constexpr int32_t kDemoBarButtonWidth = 9;
constexpr int32_t kDemoBarButtonHeight = 8;

// 256 entries of red, green, blue, every one a different colour.
std::array<uint8_t, 768> demoPalette();
// kDemoTileSize x kDemoTileSize palette indices, row by row: courses of
// dressed stone that join up on every side when the tile is repeated.
std::vector<uint8_t> demoTile();

// A title bar button's picture, as palette indices row by row.
enum class BarGlyph { Minimise, Restore, Close };
std::vector<uint8_t> demoBarButton(BarGlyph glyph, bool pressed);

}  // namespace datamaker
