#pragma once
// What the maker's picture drawings share: a drawing is a function of the
// point (u, v) in the unit square, y down, that gives a palette index of the
// demo palette or the see-through index. The same drawing is written at
// each size and depth a picture set needs.
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/data_maker/demo_art.h"

namespace datamaker {

class ArchiveWriter;

using Drawing = std::function<uint8_t(double u, double v)>;

constexpr uint8_t kSeeThrough = kDemoKey;
constexpr int32_t kPictureSide8 = 48;
constexpr int32_t kPictureSide24 = 64;

struct Rgb {
    int32_t red, green, blue;
};

// The palette entry nearest to a colour, never the see-through one.
uint8_t nearest(Rgb colour);
// Entries for shades between two colours, darkest first.
std::vector<uint8_t> shades(Rgb dark, Rgb light, int32_t count);
// The entry at t (0..1) of a list of shades.
uint8_t pick(const std::vector<uint8_t>& entries, double t);
// The shade at t (0..1) of one of the palette's ramps.
uint8_t ramp(uint8_t first, double t);
// Smooth noise 0..1 over a lattice of `cells` to the unit, wrapping at the
// square's edge so that tiles join.
double noise(double u, double v, int32_t cells, uint32_t seed);
// Coarse and fine noise mixed.
double texture(double u, double v, uint32_t seed);
bool inEllipse(double u, double v, double cu, double cv, double ru, double rv);
// Light from the upper left over a round body: 0 dark to 1 lit.
double lit(double u, double v, double cu, double cv, double radius);

// The drawing as a picture item of `side` pixels a side: 8-bit indices, or
// 24-bit colours with 0x010101 where it is see-through. The item's first
// word is `dataWord`; a name, when given, follows the rows (ended by a 0); a
// non-zero key scrambles the 24-bit item with the game's stream, as the
// scrambled sets are stored.
std::vector<uint8_t> drawnItem8(const Drawing& drawing, int32_t side, uint16_t dataWord = 0,
                                const char* name = nullptr);
std::vector<uint8_t> drawnItem24(const Drawing& drawing, int32_t side, uint16_t scrambleKey = 0, uint16_t dataWord = 0,
                                 const char* name = nullptr);

// A picture item drawn pixel by pixel: palette indices, or colours (each
// component clamped to 0..255).
using PixelIndices = std::function<uint8_t(int32_t x, int32_t y)>;
using PixelColours = std::function<Rgb(int32_t x, int32_t y)>;
std::vector<uint8_t> pixelItem8(int32_t width, int32_t height, const PixelIndices& drawing);
std::vector<uint8_t> pixelItem24(int32_t width, int32_t height, const PixelColours& drawing);
// The colour the 24-bit masked pictures leave out.
constexpr Rgb kKey24 = {1, 1, 1};

// A picture in both archives: at 48 in set8, at 64 in set24.
void addDrawnToBoth(ArchiveWriter& pictures8, const char* set8, ArchiveWriter& pictures24, const char* set24,
                    bool scrambled, uint16_t id, const Drawing& drawing, uint16_t dataWord = 0,
                    const char* name = nullptr);

}  // namespace datamaker
