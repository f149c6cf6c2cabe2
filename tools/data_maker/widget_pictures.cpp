/*
 * Draws the widget pictures pixel by pixel from formulas and adds them to the archive as encoded
 * items. Each picture is a function from column and row to a Colour; item24 runs it over the whole
 * area, turns the results into bytes and encodes them. A function returns kKey to leave a pixel
 * see-through. Button marks are yes-or-no functions instead: withWord joins one with a word, and
 * promptButton colours the outcome. addWidgetPictures drives it all and is the only function
 * visible outside.
 */
#include "tools/data_maker/widget_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/core/halv_font.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/block_letters.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

// Channels run from 0 to 255 but stay doubles, so that shading may pass either end until channel
// rounds and clamps them.
struct Colour {
    double red, green, blue;
};

// The colour the 24-bit pictures leave out.
constexpr Colour kKey = {1, 1, 1};

using ColourDrawing = std::function<Colour(int32_t x, int32_t y)>;

// Clamping comes before the cast: 288.6 becomes 255, where the bare cast would wrap 289 to 33.
uint8_t channel(double value) { return uint8_t(std::clamp(std::lround(value), 0L, 255L)); }

std::vector<uint8_t> item24(int32_t width, int32_t height, const ColourDrawing& drawing) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 3;
    picture.pixels.reserve(size_t(width) * size_t(height) * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const Colour c = drawing(x, y);
            // The bytes alone cannot tell the key from a drawn colour: {0.8, 1.2, 1} also rounds
            // to 1, 1, 1. So the test below looks at the unrounded values too and stores that one
            // as 1, 1, 2.
            uint8_t rgb[3] = {channel(c.red), channel(c.green), channel(c.blue)};
            // Only the key itself is see-through: a drawn near-black stays visible.
            if (rgb[0] == 1 && rgb[1] == 1 && rgb[2] == 1 && (c.red != 1 || c.green != 1 || c.blue != 1)) rgb[2] = 2;
            picture.pixels.insert(picture.pixels.end(), rgb, rgb + 3);
        }
    }
    return encodePictureItem(picture);
}

// Gives a at t 0 and b at t 1; callers may pass a t outside that range.
Colour mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t};
}

Colour scaled(Colour c, double f) { return {c.red * f, c.green * f, c.blue * f}; }

// Hashes position and seed to a value from 0 to 1, the same on every run. The arithmetic is
// unsigned, so overflow just wraps.
double grain(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Projects the point onto the line and clamps to the segment's ends, which gives strokes round
// caps. From (0, 3) to the segment (4, 0)-(10, 0), t clamps to 0 and the distance is 5. A segment
// of no length counts as a point.
double segmentDistance(double x, double y, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

// --- Picture fonts -----------------------------------------------------------

struct Stroke {
    double x1, y1, x2, y2;
};

// Strokes of a character in the unit square, y down; none for a blank.
std::vector<Stroke> strokes(char c) {
    // The shared strokes are laid out like a seven-segment display; characters that do not fit it
    // bring lines of their own.
    const Stroke top{0.15, 0.1, 0.85, 0.1}, middle{0.15, 0.5, 0.85, 0.5}, bottom{0.15, 0.9, 0.85, 0.9};
    const Stroke leftUp{0.15, 0.1, 0.15, 0.5}, leftDown{0.15, 0.5, 0.15, 0.9};
    const Stroke rightUp{0.85, 0.1, 0.85, 0.5}, rightDown{0.85, 0.5, 0.85, 0.9};
    const Stroke dot{0.5, 0.86, 0.5, 0.88};
    switch (c) {
        case '0':
            return {top, bottom, leftUp, leftDown, rightUp, rightDown};
        case '1':
            return {{0.55, 0.1, 0.55, 0.9}, {0.25, 0.3, 0.55, 0.1}, {0.25, 0.9, 0.8, 0.9}};
        case '2':
            return {top, rightUp, middle, leftDown, bottom};
        case '3':
            return {top, {0.35, 0.5, 0.85, 0.5}, bottom, rightUp, rightDown};
        case '4':
            return {{0.15, 0.1, 0.15, 0.6}, {0.15, 0.6, 0.9, 0.6}, {0.7, 0.1, 0.7, 0.9}};
        case '5':
            return {top, leftUp, middle, rightDown, bottom};
        case '6':
            return {top, leftUp, leftDown, middle, rightDown, bottom};
        case '7':
            return {top, {0.85, 0.1, 0.4, 0.9}};
        case '8':
            return {top, middle, bottom, leftUp, leftDown, rightUp, rightDown};
        case '9':
            return {top, leftUp, middle, rightUp, rightDown, bottom};
        case '+':
            return {{0.5, 0.25, 0.5, 0.75}, {0.1, 0.5, 0.9, 0.5}};
        case '-':
            return {middle};
        case '.':
            return {dot};
        case '/':
            return {{0.85, 0.1, 0.15, 0.9}};
        case '?':
            return {top, {0.85, 0.1, 0.85, 0.45}, {0.85, 0.45, 0.5, 0.45}, {0.5, 0.45, 0.5, 0.65}, dot};
        case 'K':
            return {{0.15, 0.1, 0.15, 0.9}, {0.85, 0.1, 0.2, 0.55}, {0.35, 0.45, 0.85, 0.9}};
        default:
            return {};
    }
}

// A glyph: inked strokes with a dark rim, shaded from light at the top;
// everything else see-through.
std::vector<uint8_t> glyph(char c, int32_t width, int32_t height, Colour light, Colour dark) {
    const std::vector<Stroke> lines = strokes(c);
    // Half the stroke's width in pixels. Of the three fonts only the one 20 high gets the heavier
    // line.
    const double thickness = height >= 18 ? 1.4 : 1.0;
    return item24(width, height, [&](int32_t x, int32_t y) -> Colour {
        // Starts far beyond any picture, so a character without strokes comes out wholly
        // see-through yet keeps its full width.
        double nearest = 1e9;
        // Strokes are scaled to pixels before measuring, so narrow glyphs keep lines as thick as
        // wide ones. The 0.5 takes the pixel's centre.
        for (const Stroke& s : lines)
            nearest = std::min(
                nearest, segmentDistance(x + 0.5, y + 0.5, s.x1 * width, s.y1 * height, s.x2 * width, s.y2 * height));
        if (nearest < thickness) return mix(light, dark, double(y) / height);
        if (nearest < thickness + 1.0) return {40, 24, 10};
        return kKey;
    });
}

void addPictureFonts(ArchiveWriter& archive) {
    // Index f picks the font number, height and both colours together, so a further font needs an
    // entry in each table.
    const Colour lights[] = {{255, 230, 140}, {235, 235, 245}, {255, 250, 230}};
    const Colour darks[] = {{190, 120, 20}, {130, 135, 150}, {200, 170, 90}};
    // One width table serves all the fonts: they differ in height and colour, not in advance.
    const auto& widths = halvFontWidths[1];
    for (size_t f = 0; f < kDemoPictureFonts.size(); ++f) {
        // For font 9 the base is 1152, so '0', code 48, becomes item 1200.
        const int32_t base = kDemoPictureFonts[f] * HalvFont::kPicturesPerFont;
        const int32_t height = kDemoPictureFontHeights[f];
        for (int32_t code = 0; code < HalvFont::kPicturesPerFont; ++code) {
            const auto width = int32_t(widths[size_t(code)]);
            // The base picture only carries the line height.
            if (code == 0) {
                archive.AddItem("FONT", uint16_t(base), item24(1, height, [](int32_t, int32_t) { return kKey; }));
                continue;
            }
            // Tested after code 0, whose base picture is needed whatever its advance.
            if (width == 0) continue;
            archive.AddItem("FONT", uint16_t(base + code), glyph(char(code), width, height, lights[f], darks[f]));
        }
    }
}

// The caret: a bar with a glow that swells and fades over the six frames.
std::vector<uint8_t> caret() {
    return item24(kDemoCaretWidth, kDemoCaretFrameHeight * kDemoCaretFrames, [](int32_t x, int32_t y) -> Colour {
        // The frames share one sheet of 12 by 120: its row 45 is row 5 of frame 2.
        const int32_t frame = y / kDemoCaretFrameHeight, row = y % kDemoCaretFrameHeight;
        // Brightening quickly and fading slowly, so that no two frames look alike.
        constexpr double kSwell[kDemoCaretFrames] = {0.15, 0.5, 0.85, 1.0, 0.65, 0.35};
        const double swell = kSwell[frame];
        // The centre is 5.5, so columns 5 and 6 lie half a pixel off it and make a bar two pixels
        // wide.
        const double cx = kDemoCaretWidth / 2.0 - 0.5;
        const double dx = std::fabs(x - cx);
        if (row < 2 || row >= kDemoCaretFrameHeight - 2) return kKey;
        if (dx < 1.0) return mix({120, 60, 10}, {255, 240, 180}, swell);
        // Falls off evenly towards the sides. At full swell it is 0.75 next to the bar and 0.42
        // two columns on, the last above 0.35; at swell 0.15 the bar stands alone.
        const double glow = swell * (1.0 - dx / (kDemoCaretWidth / 2.0));
        if (glow > 0.35) return mix({90, 50, 10}, {250, 200, 80}, glow);
        return kKey;
    });
}

// --- The text prompt ---------------------------------------------------------

const Colour kParchment{222, 200, 150};
const Colour kWood{110, 70, 35};
const Colour kInk{40, 26, 14};

// All four edges count as inside: 62 to 131 is 70 pixels.
bool inside(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

// A carved frame round a parchment page, with a sunken well for the face,
// a faint box where the question stands, a groove for the answer and a
// tray for the buttons.
std::vector<uint8_t> promptBack() {
    constexpr int32_t w = kDemoPromptWidth, h = kDemoPromptHeight, border = 10;
    return item24(w, h, [](int32_t x, int32_t y) -> Colour {
        // Rings count inwards: 0 is the outer ink line, 1 to 9 the wood, 10 the inner line.
        // Everything tested after that lies on the page.
        const int32_t edge = std::min({x, y, w - 1 - x, h - 1 - y});
        if (edge == 0) return kInk;
        if (edge < border) {
            // Light falls from the upper left. The sums split the lower left and upper right
            // corners diagonally, like mitred joints: at x 4 the left side is bright down to y
            // 315.
            const bool lit = (x < border && y < h - x) || (y < border && x < w - y);
            return scaled(kWood, (lit ? 1.3 : 0.75) + 0.15 * grain(x / 3, y / 3, 11));
        }
        if (edge == border) return kInk;
        // The face's well at (65, 69), 64 a side.
        if (inside(x, y, 62, 66, 131, 135)) {
            // Three pixels of shadow above and left, three of light below and right, round the 64
            // from (65, 69) to (128, 132). Dark on the upper side is what makes it look sunken.
            if (x < 65 || y < 69) return scaled(kWood, 0.5);
            if (x > 128 || y > 132) return mix(kParchment, {255, 255, 255}, 0.4);
            return scaled(kWood, 0.9);
        }
        // The question's box at (200, 60), 266 x 108.
        if (inside(x, y, 196, 56, 469, 171) && !inside(x, y, 197, 57, 468, 170)) return scaled(kParchment, 0.7);
        // The answer's groove at (61, 211), 29 rows.
        if (inside(x, y, 52, 208, 476, 242)) {
            if (y == 208 || x == 52) return scaled(kWood, 0.6);
            if (y == 242 || x == 476) return mix(kParchment, {255, 255, 255}, 0.5);
            return mix(kParchment, {255, 250, 235}, 0.6);
        }
        // The button tray.
        if (inside(x, y, 150, 264, 350, 306)) {
            if (y == 264 || y == 306 || x == 150 || x == 350) return scaled(kWood, 0.6);
            return scaled(kParchment, 0.85);
        }
        // Varies the page between 0.9 and 1.08 of the parchment colour. Halving only x makes each
        // fleck two pixels wide and one high; the sine lays faint slanted bands about 30 rows
        // apart.
        const double fibre = 0.08 * grain(x / 2, y, 21) + 0.05 * std::sin(y * 0.21 + x * 0.013);
        return scaled(kParchment, 0.95 + fibre);
    });
}

// The banker: a round face under a tall hat, a gold chain on dark robes.
std::vector<uint8_t> promptFace() {
    constexpr int32_t side = 64;
    return item24(side, side, [](int32_t px, int32_t py) -> Colour {
        // Pixel centres are mapped to 0..1. From here the first match wins, so order stands for
        // depth: the brim hides the top of the head, and eyes and mouth must be tested before the
        // skin.
        const double u = (px + 0.5) / side, v = (py + 0.5) / side;
        auto ellipse = [&](double cu, double cv, double ru, double rv) {
            const double du = (u - cu) / ru, dv = (v - cv) / rv;
            return du * du + dv * dv <= 1.0;
        };
        const Colour robe{50, 40, 80}, skin{230, 190, 150}, hat{30, 30, 40}, gold{230, 190, 60};
        if (v > 0.74 && ellipse(0.5, 1.05, 0.48, 0.34)) {
            // The chain is a band about three pixels thick, highest in the middle at v 0.82 and
            // lower towards the shoulders, 0.856 at u 0.2.
            if (std::fabs(v - (0.82 + 0.12 * std::fabs(u - 0.5))) < 0.025) return gold;
            return scaled(robe, u < 0.5 ? 1.0 : 0.7);
        }
        if (u > 0.3 && u < 0.7 && v > 0.06 && v < 0.26) return hat;
        if (u > 0.22 && u < 0.78 && v >= 0.26 && v < 0.31) return scaled(hat, 1.4);
        if (!ellipse(0.5, 0.5, 0.2, 0.24)) return kKey;
        if (ellipse(0.42, 0.47, 0.03, 0.02) || ellipse(0.58, 0.47, 0.03, 0.02)) return {20, 20, 30};
        if (ellipse(0.5, 0.63, 0.07, 0.015)) return {130, 50, 50};
        // Full colour at a spot up and left of the middle, darker with distance: 0.93 at 0.2 away.
        const double shade = 1.0 - 0.35 * std::hypot(u - 0.42, v - 0.42);
        return scaled(skin, shade);
    });
}

constexpr int32_t kPromptButtonWidth = 70;
constexpr int32_t kPromptButtonHeight = 28;

// A raised button; pressed, the bevel turns and the glyph moves down a pixel.
std::vector<uint8_t> promptButton(bool pressed, Colour face, const std::function<bool(double, double)>& mark) {
    constexpr int32_t w = kPromptButtonWidth, h = kPromptButtonHeight;
    return item24(w, h, [=](int32_t x, int32_t y) -> Colour {
        const int32_t edge = std::min({x, y, w - 1 - x, h - 1 - y});
        if (edge == 0) return kInk;
        if (edge < 3) {
            const bool upperLeft = x < 3 || y < 3 ? x + y < w + h - 6 : false;
            // True when just one of the two holds, so pressing swaps the light and dark edges.
            return upperLeft != pressed ? mix(face, {255, 255, 255}, 0.5) : scaled(face, 0.45);
        }
        const int32_t shift = pressed ? 1 : 0;
        // Subtracting the shift moves the mark right as well as down: pressed, pixel (25, 15)
        // shows what (24, 14) shows when raised. Bevel pixels have returned already, so a mark
        // cannot cover them.
        if (mark(x - shift + 0.5, y - shift + 0.5)) return {250, 245, 225};
        return scaled(face, pressed ? 0.9 : 1.0);
    });
}

// Glyphs drawn about the middle of the button, at x 24..46.
bool checkMark(double x, double y) {
    // Two strokes meeting at (31, 20), each about 4.4 pixels thick.
    return segmentDistance(x, y, 24, 14, 31, 20) < 2.2 || segmentDistance(x, y, 31, 20, 46, 7) < 2.2;
}

// Three coins stacked: as many as there are. A thin gap under each coin
// parts it from the one below.
bool coinStack(double x, double y) {
    // Squared distance from coin k's centre in units of its radii, 1 on the rim. Coin 0 is the
    // lowest, at y 19, and coin 2 the highest, at y 9.
    const auto reach = [x, y](int32_t k) {
        const double du = (x - 35) / 11, dv = (y - (19 - 5 * k)) / 3.2;
        return du * du + dv * dv;
    };
    // The highest coin holding the point decides, and a lower one is inked only well clear of the
    // coin above. At x 35, y 12.5 is in coin 1 but coin 2 is at 1.2, so it is gap; y 13.5 gives
    // 1.98 and is inked.
    for (int32_t k = 2; k >= 0; --k)
        if (reach(k) <= 1.0) return k == 2 || reach(k + 1) > 1.7;
    return false;
}

// The glyph moved to the button's left and the word beside it, since a
// picture alone does not tell which answer a button gives.
std::function<bool(double, double)> withWord(const std::function<bool(double, double)>& glyph,
                                             const std::string& word) {
    // The shift takes marks drawn at x 24 to 46 to about 5 to 27, ahead of the word's space from
    // 32 to 66.
    constexpr int32_t kScale = 2, kGlyphShift = 19, kWordFrom = 32, kWordTo = kPromptButtonWidth - 4;
    // Centres the word in its 34 columns: a text 22 wide starts at 38. The word must be short
    // enough to keep this from going below 0, as the loop below cuts only at the right and bottom.
    const int32_t left = kWordFrom + (kWordTo - kWordFrom - blockTextWidth(word, kScale)) / 2;
    const int32_t top = (kPromptButtonHeight - kBlockLetterHeight * kScale) / 2;
    std::vector<bool> ink(size_t(kPromptButtonWidth * kPromptButtonHeight));
    forEachBlockCell(word, left, top, kScale, [&](int32_t x, int32_t y) {
        for (int32_t dy = 0; dy < kScale; ++dy)
            for (int32_t dx = 0; dx < kScale; ++dx)
                if (x + dx < kPromptButtonWidth && y + dy < kPromptButtonHeight)
                    ink[size_t((y + dy) * kPromptButtonWidth + x + dx)] = true;
    });
    // Both are captured by copy, since the returned function outlives this call and its locals.
    return [glyph, ink](double x, double y) {
        // Floor takes -0.5 to -1, which the bounds reject, where a plain cast would give 0.
        const auto column = int32_t(std::floor(x)), row = int32_t(std::floor(y));
        if (column >= 0 && row >= 0 && column < kPromptButtonWidth && row < kPromptButtonHeight &&
            ink[size_t(row * kPromptButtonWidth + column)])
            return true;
        // Sampling further right draws the glyph further left.
        return glyph(x + kGlyphShift, y);
    };
}

}  // namespace

void addWidgetPictures(ArchiveWriter& pictures24) {
    // Both sections are added before any item that goes into them.
    pictures24.AddSection("FONT");
    pictures24.AddSection("ADVS");
    addPictureFonts(pictures24);
    pictures24.AddItem("FONT", kDemoCaret, caret());

    pictures24.AddItem("ADVS", kDemoPromptBack, promptBack());
    pictures24.AddItem("ADVS", kDemoPromptFace, promptFace());
    const Colour accept{70, 130, 70}, all{170, 130, 40};
    for (const bool pressed : {false, true}) {
        // A pressed picture takes the number after its raised twin: 1005 and 1006, 1009 and 1010.
        const auto offset = uint16_t(pressed ? 1 : 0);
        pictures24.AddItem("ADVS", uint16_t(kDemoPromptAccept + offset),
                           promptButton(pressed, accept, withWord(checkMark, "OK")));
        // The bank takes it for all the coins, the shop for as many as it can sell.
        pictures24.AddItem("ADVS", uint16_t(kDemoPromptAll + offset),
                           promptButton(pressed, all, withWord(coinStack, "MAX")));
    }
}

}  // namespace datamaker
