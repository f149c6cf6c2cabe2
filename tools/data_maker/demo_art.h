#pragma once
// The pictures the data maker draws for the demo data set: the 256-colour
// palette that the programs take from the desktop tile, the tile itself and
// the thin title bar's buttons.
#include <array>
#include <cstdint>
#include <vector>

namespace datamaker {

// Palette entries the toolkit's colour set, the game's text and the
// pictures name.
enum DemoColour : uint8_t {
    kDemoBlack = 0,      // text, outlines
    kDemoLightGrey = 7,  // stipple over insensitive controls
    kDemoHealthText = 13,  // the health gauge's numbers
    kDemoGainBox = 80,     // behind a gauge's gain
    kDemoLossBox = 165,    // behind a gauge's loss; yelled lines
    kDemoEnergyText = 191, // the EP gauge's numbers
    // The game's catalogue messages by class (1 to 4), readable on kDemoLight.
    kDemoMessageClass2 = 31,
    kDemoMessageClass1 = 40,
    kDemoMessageClass4 = 63,  // also attackable creatures' names on the marble
    kDemoMessageClass3 = 71,
    kDemoTipBack = 128,      // tooltips
    kDemoTitleActive = 159,  // the active window's title bar, talked lines in the text window
    kDemoLight = 192,        // light bevel edges, the text window
    kDemoFace = 194,         // widget backgrounds
    kDemoExtra = 195,        // pressed faces
    kDemoDark = 197,         // dark bevel edges, inactive title bars
    kDemoShadow = 199,       // the outermost dark edge
    kDemoKey = 228,          // left out of masked and keyed pictures
    kDemoWhite = 255,        // outlines drawn by inverting, title text
};

// Palette rows of 16 shades each, darkest first, that the tile is drawn in,
// each named by its first entry. A row steps over the named entries that
// fall among its 16 (the game's gauges name entries all over the palette),
// so a shade is found with demoShade, never by adding to the first entry.
constexpr int32_t kDemoRampShades = 16;
enum DemoRamp : uint8_t {
    kDemoSandstone = 41,
    kDemoUmber = 96,
    kDemoParchment = 160,
    kDemoGreyStone = 200,
};
// Shade 0 (darkest) to 15 of the row that starts at `ramp`; shades beyond
// either end give the end's.
uint8_t demoShade(uint8_t ramp, int32_t shade);
// Whether an entry is one of the row's shades.
bool inDemoRamp(uint8_t index, uint8_t ramp);

constexpr int32_t kDemoTileSize = 64;
constexpr int32_t kDemoBarButtonWidth = 9;
constexpr int32_t kDemoBarButtonHeight = 8;

// 256 entries of red, green, blue, every one a different colour.
std::array<uint8_t, 768> demoPalette();

// A well-mixed hash of a lattice point, for the drawings' grain and noise;
// the second form as a fraction 0 to 1.
uint32_t demoHash(int32_t x, int32_t y, uint32_t seed);
double demoHash01(int32_t x, int32_t y, uint32_t seed);
// kDemoTileSize x kDemoTileSize palette indices, row by row: courses of
// dressed stone that join up on every side when the tile is repeated.
std::vector<uint8_t> demoTile();

// A title bar button's picture, as palette indices row by row.
enum class BarGlyph { Minimise, Restore, Close };
std::vector<uint8_t> demoBarButton(BarGlyph glyph, bool pressed);

}  // namespace datamaker
