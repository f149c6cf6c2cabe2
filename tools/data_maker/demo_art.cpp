#include "tools/data_maker/demo_art.h"

#include <algorithm>
#include <array>
#include <set>

namespace datamaker {

namespace {

struct Rgb {
    uint8_t red, green, blue;
    uint32_t Packed() const { return uint32_t(red) << 16 | uint32_t(green) << 8 | blue; }
};

// Entries 0 to 15: the usual sixteen colours, with orange where a second
// magenta would be (the key colour has that one). The game names four of
// them for its gauges (below), which take their place.
constexpr Rgb kBaseColours[16] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0}, {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 128, 0},   {0, 255, 255},   {64, 64, 64},
};

struct Ramp {
    uint8_t first;
    Rgb dark, light;
};

constexpr Ramp kRamps[] = {
    {kDemoParchment, {92, 76, 52}, {246, 236, 206}},
    {kDemoSandstone, {98, 70, 42}, {238, 208, 158}},
    {kDemoGreyStone, {70, 68, 66}, {216, 212, 202}},
    {kDemoUmber, {38, 29, 21}, {170, 138, 102}},
};

struct Named {
    uint8_t index;
    Rgb colour;
};

// The toolkit's own colours: warm greys for faces and bevels, a deep blue
// title bar that white text reads on, a pale tooltip yellow, two blues and
// a brick red for the controls that read the colour set's further entries.
// The game's message colours are dark enough to read on the text window's
// light page. The game's gauges draw their bars strip by strip in named
// entries: health a red tube, EP a blue one, the empty part a grey one
// whose end cap closes the bar; their numbers (13, 191) read on the
// widgets' face and on the boxes that mark a gain (80) or a loss (165).
constexpr Named kNamed[] = {
    // Health: text, then the filled strips from the edge in.
    {kDemoHealthText, {92, 0, 0}},
    {145, {108, 14, 14}},
    {2, {80, 10, 10}},
    {23, {138, 20, 18}},
    {24, {166, 30, 24}},
    {243, {194, 44, 34}},
    {kDemoLossBox, {224, 96, 80}},  // also the yelled line's text
    {3, {118, 92, 90}},             // also a greyed macro button
    {230, {240, 138, 118}},
    // EP: text (also its core strip), then the filled strips.
    {kDemoEnergyText, {26, 52, 136}},
    {157, {14, 26, 76}},
    {14, {8, 16, 56}},
    {kDemoGainBox, {128, 208, 176}},
    {81, {70, 120, 180}},
    {90, {124, 142, 176}},  // also a strip of the empty part
    // The empty part and its end cap.
    {224, {100, 100, 100}},
    {144, {134, 134, 134}},  // also a party list's current row
    {78, {146, 146, 146}},
    {177, {156, 156, 156}},
    {226, {172, 172, 172}},
    {150, {188, 188, 188}},
    {84, {204, 204, 204}},
    {74, {218, 218, 218}},
    // The pages black text is drawn on: the advisor's notices, the
    // character sheets' value fields and name line.
    {64, {236, 226, 200}},
    {65, {222, 212, 188}},
    // The innermost line of the item windows' frame.
    {184, {176, 140, 96}},
    {kDemoMessageClass2, {0, 110, 40}},
    {kDemoMessageClass1, {160, 20, 20}},
    // Also the names of the creatures one may attack, on the main board's
    // pale marble, and the small layout's lost-experience box under black
    // text: a brown between the two, 3 : 1 from black and from the marble,
    // and still dark enough for a message on the text window's page.
    {kDemoMessageClass4, {137, 72, 34}},
    {kDemoMessageClass3, {100, 40, 150}},
    {92, {58, 90, 150}},
    {95, {160, 182, 222}},
    {118, {150, 44, 34}},
    {kDemoTipBack, {255, 246, 200}},
    {kDemoTitleActive, {30, 54, 112}},
    {kDemoLight, {238, 234, 224}},
    {193, {224, 219, 207}},
    {kDemoFace, {210, 204, 190}},
    {kDemoExtra, {190, 183, 168}},
    {196, {160, 153, 140}},
    {kDemoDark, {128, 121, 110}},
    {198, {98, 93, 85}},
    {kDemoShadow, {66, 62, 57}},
    // The key of the game's 24-bit pictures too, which it takes from this entry.
    {kDemoKey, {1, 1, 1}},
    {kDemoWhite, {255, 255, 255}},
};

bool isNamed(int32_t index) {
    for (const Named& named : kNamed)
        if (named.index == index) return true;
    return false;
}

// Every other entry takes the next colour of two interleaved cubes that is
// not in the palette yet, so that any colour asked for has a near match.
std::vector<Rgb> fillColours() {
    std::vector<Rgb> out;
    for (const auto& levels : {std::vector<int>{0, 64, 128, 192, 255}, std::vector<int>{32, 96, 160, 224}}) {
        for (int r : levels)
            for (int g : levels)
                for (int b : levels) out.push_back(Rgb{uint8_t(r), uint8_t(g), uint8_t(b)});
    }
    return out;
}

uint32_t hashAt(int32_t x, int32_t y, uint32_t seed) { return demoHash(x, y, seed); }

// Slow changes of tone over the stone, 0 to 255: values on a lattice of
// 8 pixels that wraps at the tile's edge, blended between lattice points.
int32_t mottle(int32_t x, int32_t y) {
    constexpr int32_t kCell = 8, kCells = kDemoTileSize / kCell;
    const int32_t cx = x / kCell, cy = y / kCell, fx = x % kCell, fy = y % kCell;
    auto at = [](int32_t i, int32_t j) { return int32_t(hashAt(i % kCells, j % kCells, 1) & 0xFF); };
    const int32_t top = at(cx, cy) * (kCell - fx) + at(cx + 1, cy) * fx;
    const int32_t bottom = at(cx, cy + 1) * (kCell - fx) + at(cx + 1, cy + 1) * fx;
    return (top * (kCell - fy) + bottom * fy) / (kCell * kCell);
}

// Courses of stone 16 pixels high; each course's blocks start `offset`
// pixels in and fill the tile's width, joints staggered against the courses
// above and below (the last course lies under the first of the next tile).
struct Course {
    int32_t offset;
    int32_t widths[2];
};
constexpr int32_t kCourseHeight = 16;
constexpr Course kCourses[kDemoTileSize / kCourseHeight] = {
    {0, {28, 36}},
    {14, {34, 30}},
    {6, {24, 40}},
    {20, {34, 30}},
};

int32_t clampShade(int32_t shade) { return std::clamp(shade, 0, kDemoRampShades - 1); }

}  // namespace

uint8_t demoShade(uint8_t ramp, int32_t shade) {
    // Worked out once for every first entry: the pictures ask for each pixel.
    static const auto shades = [] {
        std::array<std::array<uint8_t, kDemoRampShades>, 256> table{};
        for (int32_t first = 0; first < 256; ++first) {
            int32_t index = first;
            for (int32_t s = 0; s < kDemoRampShades; ++index) {
                if (isNamed(index)) continue;
                table[size_t(first)][size_t(s++)] = uint8_t(index);
            }
        }
        return table;
    }();
    return shades[ramp][size_t(clampShade(shade))];
}

bool inDemoRamp(uint8_t index, uint8_t ramp) {
    return index >= ramp && index <= demoShade(ramp, kDemoRampShades - 1) && !isNamed(index);
}

uint32_t demoHash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t v = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

double demoHash01(int32_t x, int32_t y, uint32_t seed) { return double(demoHash(x, y, seed) & 0xFFFF) / 65536.0; }

std::array<uint8_t, 768> demoPalette() {
    std::array<Rgb, 256> colours{};
    std::array<bool, 256> taken{};
    auto put = [&](int32_t index, Rgb colour) {
        colours[index] = colour;
        taken[index] = true;
    };
    for (int32_t i = 0; i < 16; ++i) put(i, kBaseColours[i]);
    for (const Ramp& ramp : kRamps) {
        for (int32_t s = 0; s < kDemoRampShades; ++s) {
            auto between = [s](uint8_t dark, uint8_t light) {
                return uint8_t(dark + (light - dark) * s / (kDemoRampShades - 1));
            };
            put(demoShade(ramp.first, s), Rgb{between(ramp.dark.red, ramp.light.red),
                                              between(ramp.dark.green, ramp.light.green),
                                              between(ramp.dark.blue, ramp.light.blue)});
        }
    }
    for (const Named& named : kNamed) put(named.index, named.colour);

    std::set<uint32_t> used;
    for (int32_t i = 0; i < 256; ++i) {
        if (taken[i]) used.insert(colours[i].Packed());
    }
    const std::vector<Rgb> fill = fillColours();
    auto next = fill.begin();
    for (int32_t i = 0; i < 256; ++i) {
        if (taken[i]) continue;
        while (next != fill.end() && used.count(next->Packed())) ++next;
        if (next == fill.end()) break;
        put(i, *next);
        used.insert(next->Packed());
    }

    std::array<uint8_t, 768> out{};
    for (int32_t i = 0; i < 256; ++i) {
        out[3 * i] = colours[i].red;
        out[3 * i + 1] = colours[i].green;
        out[3 * i + 2] = colours[i].blue;
    }
    return out;
}

std::vector<uint8_t> demoTile() {
    std::vector<uint8_t> tile(size_t(kDemoTileSize) * kDemoTileSize);
    for (int32_t y = 0; y < kDemoTileSize; ++y) {
        const int32_t courseIndex = y / kCourseHeight, row = y % kCourseHeight;
        const Course& course = kCourses[courseIndex];
        for (int32_t x = 0; x < kDemoTileSize; ++x) {
            // The block under the pixel and where in it the pixel lies.
            int32_t along = (x - course.offset + kDemoTileSize) % kDemoTileSize;
            int32_t block = 0;
            while (along >= course.widths[block]) along -= course.widths[block++];
            const int32_t width = course.widths[block];
            const uint32_t stone = hashAt(courseIndex, block, 2);

            int32_t ramp = kDemoParchment, shade = 0;
            if (row == 0 || along == 0) {
                // Mortar.
                ramp = kDemoUmber;
                shade = 6 + int32_t(hashAt(x, y, 3) % 3);
            } else {
                const uint32_t kind = stone % 8;
                ramp = kind < 5 ? kDemoParchment : kind < 7 ? kDemoSandstone : kDemoGreyStone;
                shade = 9 + int32_t((stone >> 8) % 3);
                // Dressed edges, lit from the top left.
                if (row == 1 || along == 1) shade += 3;
                if (row == 2 || along == 2) shade += 1;
                if (row == kCourseHeight - 1 || along == width - 1) shade -= 3;
                if (row == kCourseHeight - 2 || along == width - 2) shade -= 1;
                shade += mottle(x, y) * 5 / 256 - 2;
                const uint32_t grain = hashAt(x, y, 4);
                if (grain % 4 == 0) shade -= 1;
                if (grain % 89 == 0) shade -= 3;  // the odd pit in the stone
            }
            tile[size_t(y) * kDemoTileSize + x] = demoShade(uint8_t(ramp), shade);
        }
    }
    return tile;
}

std::vector<uint8_t> demoBarButton(BarGlyph glyph, bool pressed) {
    constexpr int32_t kGlyphSize = 5;
    static constexpr const char* kMinimise[kGlyphSize] = {".....", ".....", ".....", "#####", "#####"};
    static constexpr const char* kRestore[kGlyphSize] = {"#####", "#####", "#...#", "#...#", "#####"};
    static constexpr const char* kClose[kGlyphSize] = {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"};
    const char* const* rows = glyph == BarGlyph::Minimise ? kMinimise : glyph == BarGlyph::Restore ? kRestore : kClose;

    constexpr int32_t w = kDemoBarButtonWidth, h = kDemoBarButtonHeight;
    std::vector<uint8_t> picture(size_t(w) * h, pressed ? kDemoExtra : kDemoFace);
    auto set = [&](int32_t x, int32_t y, uint8_t colour) { picture[size_t(y) * w + x] = colour; };
    // A pressed button is sunk: its edges swap their light and shade, and
    // the glyph moves a pixel down and right.
    const uint8_t raised = pressed ? kDemoShadow : kDemoLight, sunk = pressed ? kDemoLight : kDemoShadow;
    for (int32_t x = 0; x < w; ++x) set(x, 0, raised);
    for (int32_t y = 0; y < h; ++y) set(0, y, raised);
    for (int32_t x = 0; x < w; ++x) set(x, h - 1, sunk);
    for (int32_t y = 0; y < h; ++y) set(w - 1, y, sunk);
    const int32_t left = pressed ? 3 : 2, top = pressed ? 2 : 1;
    for (int32_t y = 0; y < kGlyphSize; ++y)
        for (int32_t x = 0; x < kGlyphSize; ++x)
            if (rows[y][x] == '#') set(left + x, top + y, kDemoBlack);
    return picture;
}

}  // namespace datamaker
