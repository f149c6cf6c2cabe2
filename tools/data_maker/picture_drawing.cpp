/*
 * Turns drawing functions into picture items and supplies the colour, noise and shape helpers such
 * functions are built from. A drawing over the unit square is sampled into palette indices, which
 * become an 8-bit item directly or a 24-bit item through the demo palette; the pixel-by-pixel
 * variants ask their function for each pixel instead. Every item goes through encodePictureItem,
 * and the drawn ones then get their data word, their name and, last, the scrambling. The colour
 * helpers end in palette entries, so one drawing serves both depths.
 */
#include "tools/data_maker/picture_drawing.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "game/core/icon_descramble.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

// Samples at pixel centres, so u and v stay strictly between 0 and 1: with 48 pixels a side the
// first is 0.5 / 48, about 0.01.
std::vector<uint8_t> indicesOf(const Drawing& drawing, int32_t side) {
    std::vector<uint8_t> out(size_t(side) * side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) out[size_t(y) * side + x] = drawing((x + 0.5) / side, (y + 0.5) / side);
    return out;
}

// Overwrites the two leading zero bytes of an encoded item, low byte first: 0x1234 is stored as
// 0x34, 0x12. The empty item of a failed encoding is left alone.
void setDataWord(std::vector<uint8_t>& item, uint16_t word) {
    if (item.size() < 2) return;
    item[0] = uint8_t(word);
    item[1] = uint8_t(word >> 8);
}

// The picture's name goes after its rows, ended by a 0.
void appendName(std::vector<uint8_t>& item, const char* name) {
    if (!name) return;
    item.insert(item.end(), name, name + std::strlen(name) + 1);
}

}  // namespace

uint8_t nearest(Rgb colour) {
    static const std::array<uint8_t, 768> palette = demoPalette();
    // The pictures ask for few colours many times over.
    thread_local std::unordered_map<uint32_t, uint8_t> found;
    // The key keeps the low 8 bits of each component. A red of 300 would share its key with a red
    // of 44, so colours outside 0..255 bypass the cache both on lookup and on storing.
    const uint32_t key = uint32_t(colour.red & 0xFF) << 16 | uint32_t(colour.green & 0xFF) << 8 | uint32_t(colour.blue & 0xFF);
    const bool exact = colour.red == (colour.red & 0xFF) && colour.green == (colour.green & 0xFF) &&
                       colour.blue == (colour.blue & 0xFF);
    if (exact) {
        if (const auto known = found.find(key); known != found.end()) return known->second;
    }
    int32_t best = 0, bestDistance = INT32_MAX;
    for (int32_t i = 0; i < 256; ++i) {
        // Otherwise a solid colour close to the key colour would turn into a hole in the picture.
        if (i == kSeeThrough) continue;
        const int32_t dr = palette[3 * i] - colour.red, dg = palette[3 * i + 1] - colour.green,
                      db = palette[3 * i + 2] - colour.blue;
        const int32_t distance = dr * dr + dg * dg + db * db;
        // Strictly less, so of two equally near entries the lower index wins.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (exact) found.emplace(key, uint8_t(best));
    return uint8_t(best);
}

// Both end colours are included: from 40 to 86 in 8 steps, step 3 is 40 + 46 * 3 / 7 = 59. A count
// of 1 gives the dark colour alone, and neighbouring steps may land on the same palette entry.
std::vector<uint8_t> shades(Rgb dark, Rgb light, int32_t count) {
    std::vector<uint8_t> out;
    for (int32_t i = 0; i < count; ++i) {
        auto at = [&](int32_t a, int32_t b) { return a + (b - a) * i / std::max(count - 1, 1); };
        out.push_back(nearest(Rgb{at(dark.red, light.red), at(dark.green, light.green), at(dark.blue, light.blue)}));
    }
    return out;
}

// The upper clamp keeps t = 1 inside the list: with 8 entries 0.999 * 8 is 7.992, the last entry.
// The list must not be empty.
uint8_t pick(const std::vector<uint8_t>& entries, double t) {
    const auto i = int32_t(std::clamp(t, 0.0, 0.999) * double(entries.size()));
    return entries[size_t(i)];
}

uint8_t ramp(uint8_t first, double t) { return demoShade(first, int32_t(std::clamp(t, 0.0, 0.999) * kDemoRampShades)); }

// Blends the hashed values of the four lattice points round (u, v), first along x, then along y.
// The same arguments give the same value as long as the hash does; cells must be above 0, since it
// is a divisor.
double noise(double u, double v, int32_t cells, uint32_t seed) {
    const double x = u * cells, y = v * cells;
    const auto cx = int32_t(std::floor(x)), cy = int32_t(std::floor(y));
    const double fx = x - cx, fy = y - cy;
    // These weights are flat at 0 and 1, so the slope doesn't jump where one cell meets the next.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int32_t i, int32_t j) {
        // The remainder of a negative number is negative in C++, hence the second step: with 4
        // cells, column -1 becomes 3 and column 4 becomes 0, which joins the square's edges.
        return demoHash01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    const double top = at(cx, cy) * (1 - sx) + at(cx + 1, cy) * sx;
    const double bottom = at(cx, cy + 1) * (1 - sx) + at(cx + 1, cy + 1) * sx;
    return top * (1 - sy) + bottom * sy;
}

// The weights add up to 1, which keeps the mix in the range of noise. Both layers have a whole
// number of cells to the unit, so the mix wraps as well.
double texture(double u, double v, uint32_t seed) {
    return 0.65 * noise(u, v, 4, seed) + 0.35 * noise(u, v, 12, seed + 7);
}

// Points on the outline count as inside; the radii are divisors and must not be 0.
bool inEllipse(double u, double v, double cu, double cv, double ru, double rv) {
    const double du = (u - cu) / ru, dv = (v - cv) / rv;
    return du * du + dv * dv <= 1;
}

// The centre gets 0.55. Half a radius up and half a radius left of it gives 1.05, clamped to 1;
// the opposite point gives 0.05.
double lit(double u, double v, double cu, double cv, double radius) {
    return std::clamp(0.55 - ((u - cu) + (v - cv)) / (2 * radius), 0.0, 1.0);
}

std::vector<uint8_t> drawnItem8(const Drawing& drawing, int32_t side, uint16_t dataWord, const char* name) {
    Picture picture;
    picture.width = picture.height = side;
    picture.channels = 1;
    picture.pixels = indicesOf(drawing, side);
    std::vector<uint8_t> item = encodePictureItem(picture);
    setDataWord(item, dataWord);
    appendName(item, name);
    return item;
}

std::vector<uint8_t> drawnItem24(const Drawing& drawing, int32_t side, uint16_t scrambleKey, uint16_t dataWord,
                                 const char* name) {
    static const std::array<uint8_t, 768> palette = demoPalette();
    Picture picture;
    picture.width = picture.height = side;
    picture.channels = 3;
    for (const uint8_t index : indicesOf(drawing, side)) {
        // The see-through index becomes 1, 1, 1, the colour of kKey24. The bytes go in as red,
        // green, blue, because encodePictureItem swaps them.
        for (int32_t c = 0; c < 3; ++c) picture.pixels.push_back(index == kSeeThrough ? 1 : palette[3 * index + c]);
    }
    std::vector<uint8_t> item = encodePictureItem(picture);
    setDataWord(item, dataWord);
    appendName(item, name);
    // It is given the whole item, data word and name included, so it has to come after both.
    if (scrambleKey) descrambleIconItem(item.data(), uint32_t(item.size()), scrambleKey);
    return item;
}

void addDrawnToBoth(ArchiveWriter& pictures8, const char* set8, ArchiveWriter& pictures24, const char* set24,
                    bool scrambled, uint16_t id, const Drawing& drawing, uint16_t dataWord, const char* name) {
    pictures8.AddItem(set8, id, drawnItem8(drawing, kPictureSide8, dataWord, name));
    // The item's id doubles as its scramble key; a key of 0 means a plain item.
    pictures24.AddItem(set24, id, drawnItem24(drawing, kPictureSide24, scrambled ? id : 0, dataWord, name));
}

std::vector<uint8_t> pixelItem8(int32_t width, int32_t height, const PixelIndices& drawing) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 1;
    picture.pixels.reserve(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) picture.pixels.push_back(drawing(x, y));
    return encodePictureItem(picture);
}

std::vector<uint8_t> pixelItem24(int32_t width, int32_t height, const PixelColours& drawing) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 3;
    picture.pixels.reserve(size_t(width) * size_t(height) * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const Rgb c = drawing(x, y);
            // Clamped before narrowing: 260 becomes 255, where a bare cast would wrap it to 4.
            picture.pixels.push_back(uint8_t(std::clamp(c.red, 0, 255)));
            picture.pixels.push_back(uint8_t(std::clamp(c.green, 0, 255)));
            picture.pixels.push_back(uint8_t(std::clamp(c.blue, 0, 255)));
        }
    }
    return encodePictureItem(picture);
}

}  // namespace datamaker
