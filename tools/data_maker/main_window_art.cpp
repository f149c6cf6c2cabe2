/*
 * Draws the main window's pictures and the start picture on canvases of palette indices and writes
 * them out. Stone surfaces come from seeded noise dithered onto a colour ramp; signs are drawn on
 * see-through canvases and then put onto buttons. item8 and item24 turn a canvas into an archive
 * item, addMainWindowPictures adds those items and the tooltip texts to the archives, and
 * writeMainWindowFiles writes the two large pictures as PCX files. checkMainWindowPictures reads
 * the archives back from the folder, so they must have been written before it is called.
 */
#include "tools/data_maker/main_window_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "toolkit/pixmap.h"
#include "toolkit/resource_file.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/block_letters.h"
#include "tools/data_maker/demo_art.h"
#include "tools/data_maker/game_archives.h"
#include "tools/data_maker/pcx_writer.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

// Where a drawing is not: the board shows through there in the 24-bit
// pictures (stored as 0x010101); the 8-bit ones are drawn opaque.
constexpr uint8_t kSeeThrough = kDemoKey;

// A picture of palette indices, stored row by row from the top. Later drawing covers earlier
// drawing, so the order of calls in the picture functions below is part of the result.
class Canvas {
public:
    Canvas(int32_t width, int32_t height, uint8_t fill)
        : width(width), height(height), pixels(size_t(width) * height, fill) {}

    // Unlike Set, this does no bounds check: x and y must lie on the canvas.
    uint8_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
    void Set(int32_t x, int32_t y, uint8_t colour) {
        // Points outside are dropped, so shapes and shifted text may run over the edge.
        if (x >= 0 && x < width && y >= 0 && y < height) pixels[size_t(y) * width + x] = colour;
    }
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour) {
        // Both ends are inclusive: Fill(16, 8, 17, 16, c) paints 2 x 9 pixels. A right end left of
        // the left one paints nothing.
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x <= right; ++x) Set(x, y, colour);
    }
    void Row(int32_t y, int32_t left, int32_t right, uint8_t colour) { Fill(left, y, right, y, colour); }
    void Column(int32_t x, int32_t top, int32_t bottom, uint8_t colour) { Fill(x, top, x, bottom, colour); }

    // The toolkit's bevels, lit from the top left: a raised edge is one light
    // pixel and two dark ones, a sunk edge two dark pixels and one light.
    void Raised(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        Row(top, left, right, kDemoLight);
        Column(left, top, bottom, kDemoLight);
        // The shadow lines follow the light ones and so take the bottom left and top right
        // corners. The inner dark lines start one pixel in to leave the light edge whole.
        Row(bottom, left, right, kDemoShadow);
        Column(right, top, bottom, kDemoShadow);
        Row(bottom - 1, left + 1, right - 1, kDemoDark);
        Column(right - 1, top + 1, bottom - 1, kDemoDark);
    }
    void Sunk(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        Row(top, left, right, kDemoDark);
        Column(left, top, bottom, kDemoDark);
        Row(top + 1, left + 1, right - 1, kDemoShadow);
        Column(left + 1, top + 1, bottom - 1, kDemoShadow);
        // The light lines come last and take the bottom left and top right corners from the dark
        // ones.
        Row(bottom, left, right, kDemoLight);
        Column(right, top, bottom, kDemoLight);
    }

    // Copies another canvas's pixels to (x, y), leaving out the see-through ones.
    void Put(const Canvas& other, int32_t x, int32_t y) {
        for (int32_t j = 0; j < other.height; ++j)
            for (int32_t i = 0; i < other.width; ++i)
                if (other.At(i, j) != kSeeThrough) Set(x + i, y + j, other.At(i, j));
    }

    // A shape given by whether a point lies in it, tested at pixel centres,
    // filled and edged with the outline colour where a neighbour lies outside.
    void Shape(const std::function<bool(double, double)>& inside, uint8_t fill, uint8_t outline) {
        // Adding 0.5 moves from a pixel's corner to its centre, so a shape's limits are given in
        // pixel edges: x from 2 to 26 covers the pixels 2 to 25.
        auto in = [&](int32_t x, int32_t y) { return inside(x + 0.5, y + 0.5); };
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                if (!in(x, y)) continue;
                // The neighbours are asked of the shape, not of the canvas. Where a shape runs on
                // past the canvas, its cut side therefore gets no outline.
                const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
                Set(x, y, edge ? outline : fill);
            }
    }

    // The size is fixed for life, as pixels is laid out by it; being const, it also means a Canvas
    // can be copied but not assigned.
    const int32_t width, height;
    std::vector<uint8_t> pixels;
};

// --- Block letters ----------------------------------------------------------------

void drawText(Canvas& canvas, const std::string& text, int32_t left, int32_t top, uint8_t colour) {
    // The scale of 1 makes a cell of a letter one pixel.
    forEachBlockCell(text, left, top, 1, [&](int32_t x, int32_t y) { canvas.Set(x, y, colour); });
}

void drawCentredText(Canvas& canvas, const std::string& text, int32_t top, int32_t shift, uint8_t colour) {
    // The shift is added after centring, so a pressed label moves along with its button.
    drawText(canvas, text, (canvas.width - blockTextWidth(text, 1)) / 2 + shift, top, colour);
}

// --- Stone -------------------------------------------------------------------------

double hash01(int32_t x, int32_t y, uint32_t seed) { return demoHash01(x, y, seed); }

// Random values sit at the whole-numbered corners, and a point blends the four around it. Using
// floor rather than a plain cast keeps negative coordinates right: -0.3 lies in cell -1 at 0.7 of
// its width.
double valueNoise(double x, double y, uint32_t seed) {
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    const auto cx = int32_t(fx0), cy = int32_t(fy0);
    const double fx = x - fx0, fy = y - fy0;
    // These weights are flat at 0 and 1, which hides the borders between cells. At a quarter of
    // the way the weight is 0.0625 * 2.5, about 0.16.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = hash01(cx, cy, seed) * (1 - sx) + hash01(cx + 1, cy, seed) * sx;
    const double bottom = hash01(cx, cy + 1, seed) * (1 - sx) + hash01(cx + 1, cy + 1, seed) * sx;
    return top * (1 - sy) + bottom * sy;
}

// Noise of several octaves, 0 to 1, most of it near 0.5.
double fractalNoise(double x, double y, uint32_t seed, int32_t octaves) {
    double sum = 0, weight = 0, amplitude = 1, frequency = 1;
    for (int32_t i = 0; i < octaves; ++i) {
        // A seed of its own for each octave keeps the finer layers from repeating the coarse one.
        sum += amplitude * valueNoise(x * frequency, y * frequency, seed + uint32_t(i) * 101);
        weight += amplitude;
        amplitude *= 0.5;
        frequency *= 2;
    }
    // Dividing by the summed amplitudes brings the result back to the range of a single octave;
    // for three octaves the sum is 1 + 0.5 + 0.25 = 1.75.
    return sum / weight;
}

// Marble at a pixel: clouds (0 to 1, slow changes of tone) and veins (0 to 1,
// 1 on a vein's line) that wander diagonally across the stone.
struct Marble {
    double cloud, vein;
};
Marble marbleAt(int32_t x, int32_t y, double scale, uint32_t seed) {
    // The turbulence bends the veins: without it the phase would grow evenly over the picture and
    // the lines of equal phase would be straight.
    const double turbulence = fractalNoise(x / scale, y / scale, seed, 6);
    const double phase = (x * 0.8 + y * 0.6) / (scale * 0.3) + 6 * turbulence;
    // Veins fade in and out along their way, and a fainter set crosses them.
    const double strength = std::clamp(fractalNoise(x / scale, y / scale, seed + 29, 3) * 2.2 - 0.5, 0.0, 1.0);
    // The sine is 0 on a vein's line, and the high power keeps the vein thin: where the sine has
    // reached 0.1 the value is already down to 0.9 to the 12th, about 0.28. The strength is 0
    // where its noise lies below about 0.23 and 1 from about 0.68 on.
    const double main = std::pow(1 - std::fabs(std::sin(phase)), 12) * strength;
    const double crossPhase =
        (x * 0.5 - y * 0.85) / (scale * 0.2) + 5 * fractalNoise(x / scale, y / scale, seed + 41, 5);
    // The higher power makes the crossing veins narrower than the main ones, and 0.45 caps their
    // strength.
    const double cross = std::pow(1 - std::fabs(std::sin(crossPhase)), 16) * 0.45;
    const double cloud = fractalNoise(x / (scale * 1.6), y / (scale * 1.6), seed + 17, 4);
    // The stronger of the two veins counts rather than their sum, which keeps the value at 1 or
    // below where they cross.
    return {cloud, std::max(main, cross)};
}

// A shade of a ramp for a continuous tone, ordered dithering between the
// two nearest shades so that the 16 steps do not band.
uint8_t dithered(uint8_t ramp, double shade, int32_t x, int32_t y) {
    // A 4 x 4 ordered dither matrix holding 0 to 15 once each, repeated over the picture by the
    // low two bits of x and y.
    static constexpr int32_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const double threshold = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
    // The fraction of the shade decides how many pixels of a 4 x 4 tile step up. For 9.25 the
    // threshold must reach 0.75, which the four entries 12 to 15 do: 4 pixels get shade 10 and 12
    // get shade 9.
    const auto s = int32_t(std::floor(shade + threshold));
    return demoShade(ramp, s);
}

// Grey stone around a middle tone, veins a little darker; no pixel lighter
// than the shade `brightest`.
uint8_t greyMarble(int32_t x, int32_t y, double middle, uint32_t seed, double brightest = kDemoRampShades - 1) {
    const Marble m = marbleAt(x, y, 170, seed);
    const double grain = hash01(x, y, seed + 5) - 0.5;
    // Clouds move the tone by up to 3 shades either way, a vein takes off up to 2.2, and the grain
    // adds up to a quarter of a shade either way.
    const double tone = middle + (m.cloud - 0.5) * 6 - 2.2 * m.vein + 0.5 * grain;
    // Capped before the dithering. As the threshold stays below 1, a whole-numbered cap still
    // holds afterwards: 15 plus 31/32 is cut back to 15.
    return dithered(kDemoGreyStone, std::min(tone, brightest), x, y);
}

// --- The pictures ---------------------------------------------------------------

Canvas commandWindowBox(bool pressed) {
    constexpr int32_t w = kCommandWindowBoxWidth, h = kCommandWindowBoxHeight;
    Canvas box(w, h, pressed ? kDemoExtra : kDemoFace);
    // As the bar's own buttons: one-pixel edges that swap when pressed, the
    // glyph a pixel down and right. The glyph points down: the line is put away.
    const uint8_t raised = pressed ? kDemoShadow : kDemoLight, sunk = pressed ? kDemoLight : kDemoShadow;
    box.Row(0, 0, w - 1, raised);
    box.Column(0, 0, h - 1, raised);
    box.Row(h - 1, 0, w - 1, sunk);
    box.Column(w - 1, 0, h - 1, sunk);
    const int32_t left = pressed ? 3 : 2, top = pressed ? 3 : 2;
    // Three rows of 5, 3 and 1 pixels make the triangle.
    for (int32_t r = 0; r < 3; ++r) box.Row(top + r, left + r, left + 4 - r, kDemoBlack);
    return box;
}

// The well of the command line (a 470-pixel field at (12, 13), as high as the
// system font's field) and the tray behind the mode buttons.
Canvas commandBoard() {
    constexpr int32_t w = kCommandBoardWidth, h = kCommandBoardHeight;
    Canvas board(w, h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) board.Set(x, y, greyMarble(x, y, 9.5, 31));
    board.Raised(0, 0, w - 1, h - 1);
    // The field is filled first and framed next. Sunk's two dark pixels lie at x 10 and 11 and y
    // 11 and 12, its light one at x 483 and y 33, so the frame surrounds the fill without covering
    // it. Fill and frame have to be moved together.
    board.Fill(12, 13, 482, 32, kDemoLight);
    board.Sunk(10, 11, 483, 33);
    board.Fill(495, 2, 602, 47, demoShade(kDemoGreyStone, 5));
    // A frame one pixel thick, directly around the fill, instead of Sunk's heavier edge. The light
    // lines follow the dark ones and take the shared corners.
    board.Row(1, 494, 603, kDemoDark);
    board.Column(494, 1, 48, kDemoDark);
    board.Row(48, 494, 603, kDemoLight);
    board.Column(603, 1, 48, kDemoLight);
    return board;
}

enum class Mode { Chat, Yell, Command };

bool inEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    // Scaled by its radii, the ellipse becomes a unit circle. Neither radius may be 0; points on
    // the rim count as inside.
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// Whether the point lies within r of the segment from (ax, ay) to (bx, by).
bool nearSegment(double x, double y, double ax, double ay, double bx, double by, double r) {
    // The ends must differ, as the division by the squared length has no guard here.
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
    return ex * ex + ey * ey <= r * r;
}

// Rounded corners of the given radius; the edges are inclusive.
bool inRoundedRect(double x, double y, double left, double top, double right, double bottom, double radius) {
    // Moves the point to the nearest one in the rectangle shrunk by the radius, then measures the
    // distance. Along a straight side this is the plain distance to the side, at a corner it
    // rounds. The radius may be at most half of either side, or clamp would get its limits the
    // wrong way round.
    const double cx = std::clamp(x, left + radius, right - radius), cy = std::clamp(y, top + radius, bottom - radius);
    return std::hypot(x - cx, y - cy) <= radius;
}

bool inTriangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
    // The sign tells on which side of the line from p to q the point lies. Inside a triangle the
    // three signs agree, and accepting either sign lets the corners be given clockwise or
    // counter-clockwise.
    auto side = [&](double px, double py, double qx, double qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
    const double a = side(ax, ay, bx, by), b = side(bx, by, cx, cy), c = side(cx, cy, ax, ay);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// The mode's sign, 34 x 30, see-through around it.
Canvas modeSign(Mode mode) {
    Canvas sign(kModeButtonWidth, 30, kSeeThrough);
    switch (mode) {
        case Mode::Chat:
            // A speech bubble with three dots.
            sign.Shape(
                [](double x, double y) {
                    // Bubble and tail are one shape, so the outline runs around both and no line
                    // separates them.
                    return inEllipse(x, y, 17, 13, 12, 8.5) || inTriangle(x, y, 9, 17, 6, 26, 16, 20);
                },
                kDemoWhite, kDemoBlack);
            for (const int32_t x : {11, 16, 21}) sign.Fill(x, 12, x + 1, 13, kDemoBlack);
            break;
        case Mode::Yell: {
            // A burst with an exclamation mark.
            sign.Shape(
                [](double x, double y) {
                    const double dx = x - 17, dy = y - 14;
                    // Measures the angle in tenths of a full circle, which gives ten spikes.
                    // Adding 10 keeps the value positive: it runs from 5 to 15.
                    const double turn = std::atan2(dy, dx) * 10 / (2 * 3.14159265358979) + 10;
                    const double spike = std::fabs(turn - std::floor(turn) - 0.5) * 2;  // 0 between spikes, 1 at one
                    // The rim lies 13 from the middle at a spike and 8 between two spikes.
                    const double radius = 8 + 5 * spike;
                    // Dividing by 1.15 stretches the burst sideways by its square root, about 7
                    // percent.
                    return dx * dx / 1.15 + dy * dy <= radius * radius;
                },
                kDemoTipBack, kDemoBlack);
            sign.Fill(16, 8, 17, 16, kDemoBlack);
            // Row 17 stays empty and parts the dot from the stroke above.
            sign.Fill(16, 18, 17, 19, kDemoBlack);
            break;
        }
        case Mode::Command:
            // A prompt on the title bar's blue.
            sign.Shape([](double x, double y) { return inRoundedRect(x, y, 6, 6, 28, 24, 3); }, kDemoTitleActive,
                       kDemoBlack);
            // Two strokes slant right and towards each other, from rows 10 and 18 to rows 13 and
            // 15, and form the angle of the prompt; the bar after them is its cursor line.
            for (int32_t i = 0; i < 4; ++i) {
                sign.Fill(10 + i, 10 + i, 11 + i, 10 + i, kDemoWhite);
                sign.Fill(10 + i, 18 - i, 11 + i, 18 - i, kDemoWhite);
            }
            sign.Fill(17, 18, 23, 19, kDemoWhite);
            break;
    }
    return sign;
}

Canvas modeButton(Mode mode, bool pressed) {
    constexpr int32_t w = kModeButtonWidth, h = kModeButtonHeight;
    Canvas button(w, h, pressed ? kDemoExtra : kDemoFace);
    if (pressed) {
        button.Sunk(0, 0, w - 1, h - 1);
    } else {
        button.Raised(0, 0, w - 1, h - 1);
    }
    const int32_t shift = pressed ? 1 : 0;
    // The sign is 30 high and starts at row 2, so it ends at row 31, above the label at 33. Only
    // its drawn pixels are copied; the button's face stays visible around them.
    button.Put(modeSign(mode), shift, 2 + shift);
    const char* label = mode == Mode::Chat ? "CHAT" : mode == Mode::Yell ? "YELL" : "CMD";
    drawCentredText(button, label, 33 + shift, shift, kDemoBlack);
    return button;
}

// Lines of the creature list: one column of rows, or two columns.
Canvas layoutButton(bool columns, bool pressed) {
    constexpr int32_t w = kLayoutButtonWidth, h = kLayoutButtonHeight;
    Canvas button(w, h, pressed ? kDemoExtra : kDemoFace);
    // Thin edges as in commandWindowBox, with light and dark exchanged when pressed.
    const uint8_t raised = pressed ? kDemoShadow : kDemoLight, sunk = pressed ? kDemoLight : kDemoShadow;
    button.Row(0, 0, w - 1, raised);
    button.Column(0, 0, h - 1, raised);
    button.Row(h - 1, 0, w - 1, sunk);
    button.Column(w - 1, 0, h - 1, sunk);
    const int32_t shift = pressed ? 1 : 0;
    // Four lines, at rows 2, 4, 6 and 8. In the two-column form a line is broken at x 4.
    for (int32_t y = 2; y <= 8; y += 2) {
        if (columns) {
            button.Row(y + shift, 2 + shift, 3 + shift, kDemoBlack);
            button.Row(y + shift, 5 + shift, 6 + shift, kDemoBlack);
        } else {
            button.Row(y + shift, 2 + shift, 6 + shift, kDemoBlack);
        }
    }
    return button;
}

enum class Container { Sack, Pouch, Belt, Inventory };

// The container's sign in leather and wood tones, see-through around it.
Canvas containerSign(Container container) {
    Canvas sign(kContainerButtonWidth8, kContainerButtonHeight8, kSeeThrough);
    const uint8_t outline = demoShade(kDemoUmber, 1);
    switch (container) {
        case Container::Sack:
            sign.Shape(
                [](double x, double y) {
                    // Body, neck and opening are tested as one shape and so share a single
                    // outline.
                    return inEllipse(x, y, 14, 16.5, 8.5, 7) || (x >= 11 && x <= 17 && y >= 6 && y <= 11) ||
                           inEllipse(x, y, 14, 6, 4.5, 2.5);
                },
                demoShade(kDemoSandstone, 10), outline);
            // The cord is drawn over the finished neck, so it has to come after Shape.
            sign.Row(9, 11, 16, demoShade(kDemoUmber, 4));
            sign.Row(10, 12, 15, demoShade(kDemoUmber, 4));
            break;
        case Container::Pouch:
            sign.Shape(
                [](double x, double y) {
                    return (x >= 6 && x <= 22 && y >= 9 && y <= 16) || inEllipse(x, y, 14, 16, 8, 5);
                },
                demoShade(kDemoUmber, 9), outline);
            // The flap follows the body and covers its upper part; its own outline is what makes
            // it stand out.
            sign.Shape([](double x, double y) { return inTriangle(x, y, 6, 9, 22, 9, 14, 16); }, demoShade(kDemoUmber, 12),
                       outline);
            sign.Fill(13, 14, 14, 15, demoShade(kDemoSandstone, 15));
            break;
        case Container::Belt:
            // The strap comes first, so that the buckle drawn below lies on top of it.
            sign.Shape([](double x, double y) { return x >= 2 && x <= 26 && y >= 10 && y <= 16; }, demoShade(kDemoUmber, 8),
                       outline);
            for (const int32_t x : {19, 22}) sign.Set(x, 13, demoShade(kDemoUmber, 2));
            sign.Shape(
                [](double x, double y) {
                    const bool box = x >= 6 && x <= 14 && y >= 7 && y <= 19;
                    const bool hole = x >= 8 && x <= 12 && y >= 9 && y <= 17;
                    // Taking the hole out of the shape makes Shape outline the inner rim as well,
                    // and the strap shows through the hole.
                    return box && !hole;
                },
                demoShade(kDemoSandstone, 14), demoShade(kDemoSandstone, 5));
            // The prong crosses the hole, which has to be cut before it.
            sign.Row(13, 9, 13, demoShade(kDemoSandstone, 5));
            break;
        case Container::Inventory:
            // A chest: a rounded lid, a band and a lock.
            sign.Shape(
                [](double x, double y) {
                    return (x >= 5 && x <= 23 && y >= 10 && y <= 21) || inEllipse(x, y, 14, 10, 9, 4.5);
                },
                demoShade(kDemoUmber, 10), outline);
            // The line marks where the lid meets the chest; the lock is painted over it
            // afterwards, and the keyhole last.
            sign.Row(11, 6, 22, outline);
            sign.Fill(13, 12, 15, 15, demoShade(kDemoSandstone, 15));
            sign.Set(14, 14, kDemoBlack);
            break;
    }
    return sign;
}

Canvas containerButton8(Container container, bool pressed) {
    constexpr int32_t w = kContainerButtonWidth8, h = kContainerButtonHeight8;
    Canvas button(w, h, pressed ? kDemoExtra : kDemoFace);
    const int32_t shift = pressed ? 1 : 0;
    // The sign goes on before the bevel, so a shifted sign that reaches the border can't break the
    // edge.
    button.Put(containerSign(container), shift, shift);
    if (pressed) {
        button.Sunk(0, 0, w - 1, h - 1);
    } else {
        button.Raised(0, 0, w - 1, h - 1);
    }
    return button;
}

// A tab along the foot of the main board: rounded top corners, lit top and
// left edges, its name in block letters.
Canvas containerTab(const char* name, bool pressed) {
    constexpr int32_t w = kContainerButtonWidth24, h = kContainerButtonHeight24;
    // Pixels left untouched here, outside the rounded corners, stay see-through in the stored
    // picture. The shape tested below is twice as high as the tab, which puts its lower corners
    // out of the picture.
    Canvas tab(w, h, kSeeThrough);
    // Open at the foot, where the tab meets the board's edge.
    auto inside = [](int32_t x, int32_t y) { return inRoundedRect(x + 0.5, y + 0.5, 0, 0, w, 2 * h, 3.5); };
    const uint8_t lit = pressed ? demoShade(kDemoUmber, 3) : demoShade(kDemoSandstone, 15);
    const uint8_t shaded = pressed ? demoShade(kDemoSandstone, 13) : demoShade(kDemoUmber, 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (!inside(x, y)) continue;
            uint8_t colour = pressed ? demoShade(kDemoSandstone, 7) : demoShade(kDemoSandstone, 11);
            // Left and top are tested first, so a pixel that also borders on the right is lit. The
            // side below is not tested, and the foot therefore has no edge line.
            if (!inside(x - 1, y) || !inside(x, y - 1)) {
                colour = lit;
            } else if (!inside(x + 1, y)) {
                colour = shaded;
            }
            tab.Set(x, y, colour);
        }
    const int32_t shift = pressed ? 1 : 0;
    drawCentredText(tab, name, 3 + shift, shift, demoShade(kDemoUmber, 1));
    return tab;
}

// A sunk well, a little darker than the board, with a faint hand in it; the
// hand is drawn for a 64-pixel well and scaled to the side asked for.
Canvas handPicture(bool left, int32_t side) {
    const int32_t s = side;
    // Ratio of the side asked for to the side of the full-size well; at full size it is 1.
    const double scale = double(side) / kHandPictureSide;
    Canvas hand(s, s, 0);
    // The two wells use different seeds, so their stone does not match pixel for pixel.
    for (int32_t y = 0; y < s; ++y)
        for (int32_t x = 0; x < s; ++x) hand.Set(x, y, greyMarble(x, y, 9, left ? 41 : 43));
    Canvas shape(s, s, kSeeThrough);
    shape.Shape(
        [left, scale](double x, double y) {
            // Leads the point back to the full-size well, where the hand's measures are given. One
            // set of measures thus serves both sizes.
            x /= scale;
            y /= scale;
            // Mirrors the point, not the drawing, so the left hand needs no measures of its own.
            if (left) x = kHandPictureSide - x;
            // Seen from the palm: the thumb on the left of a right hand.
            constexpr double kFingers[4][2] = {{23, 14}, {29.5, 10}, {36, 12}, {42, 18}};
            for (const auto& f : kFingers)
                if (nearSegment(x, y, f[0], f[1], f[0], 34, 3.1)) return true;
            return inEllipse(x, y, 32.5, 39, 12.5, 14) || nearSegment(x, y, 22, 44, 12, 31, 3.6);
        },
        demoShade(kDemoGreyStone, 7), demoShade(kDemoGreyStone, 6));
    hand.Put(shape, 0, 0);
    // Comes last, over the stone, so the well's edge stays unbroken.
    hand.Sunk(0, 0, s - 1, s - 1);
    return hand;
}

// --- Writing -----------------------------------------------------------------------

std::vector<uint8_t> item8(const Canvas& canvas) {
    Picture picture;
    picture.width = canvas.width;
    picture.height = canvas.height;
    // One channel: the canvas's indices go in as they are.
    picture.channels = 1;
    picture.pixels = canvas.pixels;
    return encodePictureItem(picture);
}

std::vector<uint8_t> item24(const Canvas& canvas) {
    // Built on the first call and kept for the later ones.
    static const std::array<uint8_t, 768> palette = demoPalette();
    Picture picture;
    picture.width = canvas.width;
    picture.height = canvas.height;
    picture.channels = 3;
    // Replaces an index by its three palette bytes, at 3 * index to 3 * index + 2. The product is
    // computed as an int, so an index of 200 gives 600 and does not wrap at 256.
    for (const uint8_t index : canvas.pixels)
        for (int32_t c = 0; c < 3; ++c) picture.pixels.push_back(index == kSeeThrough ? 1 : palette[3 * index + c]);
    return encodePictureItem(picture);
}

// Calls item twice, with false for the normal picture at id and with true for the pressed one at
// id + 1; that next number must be free.
void addPair(ArchiveWriter& archive, uint16_t id, const std::function<std::vector<uint8_t>(bool)>& item) {
    archive.AddItem("DOBS", id, item(false));
    archive.AddItem("DOBS", uint16_t(id + 1), item(true));
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // No bytes count as a failure too, since an encoder hands back an empty vector for a picture
    // it can't encode. Here error must point to a string, while fail below also takes null.
    if (out && !bytes.empty()) return true;
    *error = "can't write " + path.string();
    return false;
}

// What one picture must look like when read back. `deep` chooses the 24-bit archive, and `bits` is
// the depth per pixel expected there.
struct Expected {
    bool deep;
    uint16_t id;
    int32_t width, height, bits;
};

// Returns false so that a check can report and leave in one statement.
bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

// The one list behind both the writing and the checking of the tooltips; a text added here is
// covered by both.
const std::vector<ToolTipText>& mainWindowToolTips() {
    static const std::vector<ToolTipText> texts = {
        {1001, "Inventory: click again for the ground, then to close"},
        {1014, "Sack"},
        {1015, "Pouch"},
        {1016, "Belt"},
        {1017, "What happens around you"},
        {1022, "Health"},
        {1023, "Energy"},
        {1025, "Status: click to send the command line"},
        {1026, "Left hand"},
        {1027, "Right hand"},
        {1028, "Load carried"},
        {1030, "Type here; Enter sends the line"},
        {1031, "Experience or level: click to switch"},
        {1084, "Creatures in rows: click for two columns"},
        {1085, "Creatures in two columns: click for rows"},
    };
    return texts;
}

// Returns bare palette indices rather than an encoded picture; writeMainWindowFiles adds the
// palette. The cap on the shade limits how bright the stone can become.
std::vector<uint8_t> mainBoardBackground() {
    Canvas board(kMainBoardWidth, kMainBoardHeight, 0);
    for (int32_t y = 0; y < board.height; ++y)
        for (int32_t x = 0; x < board.width; ++x)
            board.Set(x, y, greyMarble(x, y, kMainBoardMiddleShade, 21, kMainBoardBrightestShade));
    return board.pixels;
}

std::vector<uint8_t> startPicture() {
    constexpr int32_t w = kStartPictureWidth, h = kStartPictureHeight;
    Canvas card(w, h, 0);
    // Dark stone with light veins.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const Marble m = marbleAt(x, y, 150, 51);
            // The vein is added here, where greyMarble subtracts it, so the same marble gets light
            // veins on dark stone.
            card.Set(x, y, dithered(kDemoUmber, 3 + (m.cloud - 0.5) * 5 + 2.5 * m.vein, x, y));
        }
    // A carved frame: a light band between dark lines.
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t in = 14 + i;
        // The outer and inner lines are dark; the four between them have shades 12, 14, 12 and 10,
        // brightest near the outside.
        const uint8_t colour = i == 0 || i == 5 ? demoShade(kDemoUmber, 1) : demoShade(kDemoSandstone, 14 - 2 * std::abs(i - 2));
        card.Row(in, in, w - 1 - in, colour);
        card.Row(h - 1 - in, in, w - 1 - in, colour);
        card.Column(in, in, h - 1 - in, colour);
        card.Column(w - 1 - in, in, h - 1 - in, colour);
    }

    // The name in large block letters: a shadow, then each cell lit at its
    // upper left edge and shaded at its lower right where no cell joins it.
    const std::string name = "MORROWFEN";
    constexpr int32_t kScale = 10;
    const int32_t left = (w - blockTextWidth(name, kScale)) / 2, top = 150;
    // The shadow goes onto the card first, 5 right and 6 down, so the letters later cover the part
    // of it that lies under them.
    forEachBlockCell(name, left + 5, top + 6, kScale,
                [&](int32_t x, int32_t y) { card.Fill(x, y, x + kScale - 1, y + kScale - 1, kDemoUmber); });
    // The letters get a canvas of their own so that the edge test below can tell lettering from
    // background. Cells that touch then show no edge between them.
    Canvas ink(w, h, kSeeThrough);
    forEachBlockCell(name, left, top, kScale, [&](int32_t x, int32_t y) {
        for (int32_t j = 0; j < kScale; ++j) {
            const int32_t row = y + j - top;
            // The shade falls down the letter's 7 cells: row 0 has 14, and row 69 has 14 - 345 /
            // 70, which is 10 in whole numbers.
            ink.Row(y + j, x, x + kScale - 1, demoShade(kDemoParchment, 14 - row * 5 / (7 * kScale)));
        }
    });
    // Leaves out the outermost pixels because their neighbours would lie off the canvas, where At
    // must not be asked.
    for (int32_t y = 1; y + 1 < h; ++y)
        for (int32_t x = 1; x + 1 < w; ++x) {
            if (ink.At(x, y) == kSeeThrough) continue;
            // The light test goes first, so a pixel with background both above and below is lit
            // rather than shaded.
            if (ink.At(x - 1, y) == kSeeThrough || ink.At(x, y - 1) == kSeeThrough) {
                card.Set(x, y, demoShade(kDemoParchment, 15));
            } else if (ink.At(x + 1, y) == kSeeThrough || ink.At(x, y + 1) == kSeeThrough) {
                card.Set(x, y, demoShade(kDemoParchment, 6));
            } else {
                card.Set(x, y, ink.At(x, y));
            }
        }

    // A rule with a diamond in its middle, and a line under it.
    const int32_t rule = top + 7 * kScale + 34;
    card.Row(rule, 170, w - 171, demoShade(kDemoSandstone, 12));
    card.Row(rule + 1, 170, w - 171, demoShade(kDemoUmber, 1));
    // The upper half widens from 1 pixel to 13 on the rule's row; the lower half, a darker shade,
    // narrows from 11 back to 1. Both are drawn after the rule and cover its middle.
    for (int32_t i = 0; i <= 6; ++i) card.Row(rule - 6 + i, w / 2 - i, w / 2 + i, demoShade(kDemoSandstone, 13));
    for (int32_t i = 0; i < 6; ++i) card.Row(rule + 1 + i, w / 2 - 5 + i, w / 2 + 5 - i, demoShade(kDemoSandstone, 9));
    const std::string tagline = "A DEMO WORLD";
    constexpr int32_t kSmall = 3;
    forEachBlockCell(tagline, (w - blockTextWidth(tagline, kSmall)) / 2, rule + 24, kSmall,
                [&](int32_t x, int32_t y) { card.Fill(x, y, x + kSmall - 1, y + kSmall - 1, demoShade(kDemoSandstone, 12)); });
    return card.pixels;
}

void addMainWindowPictures(ArchiveWriter& pictures8, ArchiveWriter& pictures24) {
    addPair(pictures8, kCommandWindowBox, [](bool pressed) { return item8(commandWindowBox(pressed)); });
    pictures8.AddItem("DOBS", kCommandBoard, item8(commandBoard()));
    const std::pair<uint16_t, Mode> modes[] = {
        {kChatButton, Mode::Chat}, {kYellButton, Mode::Yell}, {kCommandButton, Mode::Command}};
    // The initialised capture copies the mode under its own name, as C++17 does not let a lambda
    // capture a structured binding directly.
    for (const auto& [id, mode] : modes)
        addPair(pictures8, id, [mode = mode](bool pressed) { return item8(modeButton(mode, pressed)); });
    for (const bool columns : {false, true}) {
        addPair(pictures8, columns ? kLayoutColumnsButton : kLayoutRowsButton,
                [columns](bool pressed) { return item8(layoutButton(columns, pressed)); });
    }

    // Ties a container to its numbers in the two archives and to the label on its tab. The 8-bit
    // button shows the sign, the 24-bit one the name.
    const struct {
        Container container;
        uint16_t id8, id24;
        const char* name;
    } containers[] = {
        {Container::Sack, kSackButton8, kSackButton24, "SACK"},
        {Container::Pouch, kPouchButton8, kPouchButton24, "POUCH"},
        {Container::Belt, kBeltButton8, kBeltButton24, "BELT"},
        {Container::Inventory, kInventoryButton8, kInventoryButton24, "PACK"},
    };
    for (const auto& c : containers) {
        // Capturing by reference is fine here: addPair runs the lambda before it returns, while c
        // still exists.
        addPair(pictures8, c.id8, [&c](bool pressed) { return item8(containerButton8(c.container, pressed)); });
        addPair(pictures24, c.id24, [&c](bool pressed) { return item24(containerTab(c.name, pressed)); });
    }
    pictures8.AddItem("DOBS", kRightHandPicture, item8(handPicture(false, kSmallHandPictureSide)));
    pictures8.AddItem("DOBS", kLeftHandPicture, item8(handPicture(true, kSmallHandPictureSide)));
    // The hands keep their numbers in both archives; only side and depth differ.
    pictures24.AddItem("DOBS", kRightHandPicture, item24(handPicture(false, kHandPictureSide)));
    pictures24.AddItem("DOBS", kLeftHandPicture, item24(handPicture(true, kHandPictureSide)));

    for (const ToolTipText& tip : mainWindowToolTips()) {
        const std::string text = tip.text;
        // The closing zero is left out, so the item's size equals the text's length, which
        // checkMainWindowPictures compares.
        pictures8.AddItem("TOOL", tip.id, std::vector<uint8_t>(text.begin(), text.end()));
    }
}

bool writeMainWindowFiles(const std::string& folder, std::string* error) {
    const std::filesystem::path base(folder);
    const std::array<uint8_t, 768> palette = demoPalette();
    const std::vector<uint8_t> board = mainBoardBackground();
    const std::vector<uint8_t> card = startPicture();
    // The second file is not attempted when the first fails, so error names the file that went
    // wrong.
    return writeFile(base / kMainBoardFile, encodePcx8(kMainBoardWidth, kMainBoardHeight, board.data(), palette.data()),
                     error) &&
           writeFile(base / kStartPictureFile,
                     encodePcx8(kStartPictureWidth, kStartPictureHeight, card.data(), palette.data()), error);
}

bool checkMainWindowPictures(const std::string& folder, std::string* error) {
    const std::filesystem::path base(folder);
    GwResourceFile pictures8((base / kGameArchive8).c_str());
    GwResourceFile pictures24((base / kGameArchive24).c_str());
    // First the pictures without a pressed form; the loop below adds those that come in pairs. A
    // picture added to addMainWindowPictures needs an entry here as well to be checked.
    std::vector<Expected> expected = {
        {false, kCommandBoard, kCommandBoardWidth, kCommandBoardHeight, 8},
        {false, kRightHandPicture, kSmallHandPictureSide, kSmallHandPictureSide, 8},
        {false, kLeftHandPicture, kSmallHandPictureSide, kSmallHandPictureSide, 8},
        {true, kRightHandPicture, kHandPictureSide, kHandPictureSide, 24},
        {true, kLeftHandPicture, kHandPictureSide, kHandPictureSide, 24},
    };
    // Runs once for the normal pictures and once, with 1 added to the number, for the pressed
    // ones.
    for (const uint16_t id : {uint16_t(0), uint16_t(1)}) {
        const auto at = [id](uint16_t first) { return uint16_t(first + id); };
        expected.push_back({false, at(kCommandWindowBox), kCommandWindowBoxWidth, kCommandWindowBoxHeight, 8});
        for (const uint16_t mode : {kChatButton, kYellButton, kCommandButton})
            expected.push_back({false, at(mode), kModeButtonWidth, kModeButtonHeight, 8});
        for (const uint16_t layout : {kLayoutColumnsButton, kLayoutRowsButton})
            expected.push_back({false, at(layout), kLayoutButtonWidth, kLayoutButtonHeight, 8});
        for (const uint16_t c : {kSackButton8, kPouchButton8, kBeltButton8, kInventoryButton8})
            expected.push_back({false, at(c), kContainerButtonWidth8, kContainerButtonHeight8, 8});
        for (const uint16_t c : {kSackButton24, kPouchButton24, kBeltButton24, kInventoryButton24})
            expected.push_back({true, at(c), kContainerButtonWidth24, kContainerButtonHeight24, 24});
    }
    for (const Expected& e : expected) {
        GwResourceFile& archive = e.deep ? pictures24 : pictures8;
        const int32_t section = archive.FindSection("DOBS");
        const uint32_t length = archive.ItemSize(e.id, section);
        std::vector<uint8_t> item(length);
        // The item is looked at only after it has been read in full. An empty item or a short read
        // leaves block null, which counts as a failure just like a wrong size or depth. The pixels
        // themselves are not compared.
        const ImageBlock* block = length > 0 && archive.ReadItem(e.id, item.data(), length, section) == length
                                      ? pictureInItem(item.data(), length)
                                      : nullptr;
        if (!block || block->width != e.width || block->height != e.height || block->bitsPerPixel != e.bits)
            return fail(error, std::string(e.deep ? kGameArchive24 : kGameArchive8) + ": picture " +
                                   std::to_string(e.id) + " does not read back as drawn");
    }
    const int32_t tool = pictures8.FindSection("TOOL");
    for (const ToolTipText& tip : mainWindowToolTips()) {
        // Compares lengths, not wording, so another text of equal length would pass.
        if (pictures8.ItemSize(tip.id, tool) != std::char_traits<char>::length(tip.text))
            return fail(error, "tooltip " + std::to_string(tip.id) + " does not read back as written");
    }
    return true;
}

}  // namespace datamaker
