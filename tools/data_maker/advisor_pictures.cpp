/*
 * Draws the advisor pictures from formulas and adds them to an archive. Each picture is a function
 * from a pixel to a palette index, which item8 runs over the whole area and encodes. Within such a
 * function the tests are ordered and the first match wins, so what lies on top is tested first.
 * Boards, faces, buttons and scroll frames share the palette helpers, and the positions of wells
 * and panels are fixed numbers that have to agree with the boards' sizes.
 */
#include "tools/data_maker/advisor_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/picture_drawing.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

// A pixel of a picture w x h at (x, y).
using PixelDrawing = std::function<uint8_t(int32_t x, int32_t y)>;

// Calls the drawing once for each pixel, row by row, and stores the result at y * width + x in a
// single channel.
std::vector<uint8_t> item8(int32_t width, int32_t height, const PixelDrawing& drawing) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 1;
    picture.pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) picture.pixels[size_t(y) * size_t(width) + size_t(x)] = drawing(x, y);
    return encodePictureItem(picture);
}

double distanceToSegment(double x, double y, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double length2 = dx * dx + dy * dy;
    // The projection is held to 0..1, so past an end the distance is to that end point. From (0,
    // 0) to (10, 0), the point (5, 3) gives t = 0.5 and distance 3, and (13, 4) gives t = 1 and
    // distance 5. A segment of no length counts as a point.
    const double t = length2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

// A carved frame of `border` pixels around a parchment field, lit from the upper left.
uint8_t framedParchment(int32_t x, int32_t y, int32_t width, int32_t height, int32_t border, uint32_t seed) {
    static const uint8_t outline = nearest({30, 20, 12});
    // The distance to the nearest side, 0 on the outermost pixels. With a border of 8, ring 0 is
    // outline, rings 1 to 7 are carved wood, ring 8 is outline again and the parchment lies
    // inside.
    const int32_t edge = std::min({x, y, width - 1 - x, height - 1 - y});
    if (edge == 0) return outline;
    const double u = double(x) / width, v = double(y) / height;
    if (edge < border) {
        // The top and left sides catch the light; the corners they share with the others split on the diagonal.
        const bool nearTopLeft = x < border || y < border;
        const bool nearBottomRight = x >= width - border || y >= height - border;
        // In the lower left corner a pixel is lit when it is nearer the left side than the bottom.
        // On a board 160 high, (2, 155) compares 2 with 4 and is lit, while (5, 157) compares 5
        // with 2 and is not.
        const bool lit = nearTopLeft && (!nearBottomRight || (x < border ? x < height - 1 - y : y < width - 1 - x));
        const double grain = 0.2 * texture(u * 3, v * 3, seed + 1);
        // The seed differs from the parchment's, and the wood darkens slightly towards the inner
        // outline.
        return ramp(kDemoUmber, (lit ? 0.65 : 0.3) + grain - 0.1 * double(edge) / border);
    }
    if (edge == border) return outline;
    return ramp(kDemoParchment, 0.55 + 0.35 * texture(u, v, seed));
}

// A sunken square where a face sits.
bool inWell(int32_t x, int32_t y, int32_t left, int32_t top, int32_t side) {
    // Includes a rim of three pixels on each side: a well of side 48 at x 40 covers x 37 to 90.
    return x >= left - 3 && y >= top - 3 && x < left + side + 3 && y < top + side + 3;
}

// Meant for pixels inWell has accepted, as it shades anything outside the square as rim. Dark at
// the upper left and light at the lower right make it look sunken; where the two meet, dark wins
// because it is tested first.
uint8_t wellShade(int32_t x, int32_t y, int32_t left, int32_t top, int32_t side) {
    static const uint8_t dark = nearest({40, 28, 18});
    static const uint8_t light = nearest({220, 200, 150});
    if (x < left || y < top) return dark;
    if (x >= left + side || y >= top + side) return light;
    return ramp(kDemoUmber, 0.25);
}

// The notice (372 x 160) and question (372 x 189) boards: a face well on the
// left and a text panel on the right, the question with a tray for its buttons.
std::vector<uint8_t> boardBack(int32_t width, int32_t height, int32_t faceX, int32_t faceY, bool buttons) {
    static const uint8_t textEdge = nearest({60, 44, 30});
    // The well comes first, then the text outline and the tray, with the parchment as the ground.
    // The outline is two pixels thick, at x 137 to 138 and 331 to 332, which leaves 139 to 330 for
    // the text. The inside of the text box is not filled, so the parchment shows there.
    return item8(width, height, [=](int32_t x, int32_t y) -> uint8_t {
        if (inWell(x, y, faceX, faceY, kAdvisorFaceSide)) return wellShade(x, y, faceX, faceY, kAdvisorFaceSide);
        // The text box (139, 48) 192 x 68, outlined.
        if (x >= 137 && x <= 332 && y >= 46 && y <= 117 && (x <= 138 || x >= 331 || y <= 47 || y >= 116))
            return textEdge;
        // The tray ends at row 162, which fits the question board of 189 rows but not the notice
        // board of 160.
        if (buttons && y >= 128 && y <= 162 && x >= 100 && x <= 272) {
            if (y == 128 || y == 162 || x == 100 || x == 272) return textEdge;
            return ramp(kDemoUmber, 0.45);
        }
        return framedParchment(x, y, width, height, 8, 501);
    });
}

constexpr int32_t kScrollWidth = 253;
constexpr int32_t kScrollHeight = 250;

// The large text board: a scroll between two rods; `open` of 0..1 is how far
// it has unrolled downwards.
std::vector<uint8_t> scroll(double open) {
    static const uint8_t rod = nearest({90, 50, 20});
    static const uint8_t rodLight = nearest({170, 110, 50});
    static const uint8_t shadow = nearest({20, 14, 10});
    // The centre of the lower rod runs from 14 when closed to 14 + 222 = 236 when open. The rod
    // then covers rows 229 to 242, still within the 250 of the picture.
    const int32_t bottom = 14 + int32_t(open * (kScrollHeight - 28));
    return item8(kScrollWidth, kScrollHeight, [=](int32_t x, int32_t y) -> uint8_t {
        const int32_t rodTop = bottom - 7, rodBottom = bottom + 7;
        const bool inTopRod = y < 14 && x >= 4 && x < kScrollWidth - 4;
        const bool inLowRod = y >= rodTop && y < rodBottom && x >= 4 && x < kScrollWidth - 4;
        if (inTopRod || inLowRod) {
            // Each rod is 14 rows high with a lighter band in its top four. Where they overlap in
            // a nearly closed scroll, the row is counted from the top rod.
            const int32_t band = inTopRod ? y : y - rodTop;
            return band < 4 ? rodLight : rod;
        }
        if (x < 12 || x >= kScrollWidth - 12 || y < 14 || y >= rodTop) return shadow;
        // The texture is placed by the full height, not by how far the scroll is open, so the
        // parchment stays still between frames while more of it is uncovered.
        const double u = double(x) / kScrollWidth, v = double(y) / kScrollHeight;
        // The outer eight columns on either side of the parchment are darker, as if the edges
        // curled.
        const double curl = x < 20 || x >= kScrollWidth - 20 ? -0.15 : 0.0;
        return ramp(kDemoParchment, 0.6 + 0.3 * texture(u, v, 511) + curl);
    });
}

// One advisor's head and shoulders, varied by its number.
std::vector<uint8_t> face(int32_t index) {
    // The number decides everything about a face, so the same number gives the same person. The
    // colours step through their tables at different rates to vary the combinations: number 7
    // takes skin 2, hair 3 and robe 11 % 6 = 5.
    const uint32_t seed = 600 + uint32_t(index);
    const Rgb skins[] = {{236, 200, 160}, {200, 150, 110}, {150, 100, 70}, {100, 70, 50}, {220, 180, 140}};
    const Rgb hairs[] = {{40, 30, 20}, {120, 70, 30}, {200, 170, 90}, {180, 180, 180}, {150, 40, 20}, {20, 20, 20}};
    const Rgb robes[] = {{60, 60, 140}, {120, 30, 30}, {40, 100, 50}, {100, 80, 40}, {80, 40, 110}, {50, 50, 50}};
    const Rgb skin = skins[index % 5];
    const uint8_t skinLight = nearest(skin);
    const uint8_t skinDark = nearest({skin.red * 3 / 4, skin.green * 3 / 4, skin.blue * 3 / 4});
    const uint8_t hair = nearest(hairs[(index / 2) % 6]);
    const uint8_t robe = nearest(robes[(index * 5 / 3) % 6]);
    const uint8_t robeDark = nearest({robes[(index * 5 / 3) % 6].red / 2, robes[(index * 5 / 3) % 6].green / 2,
                                      robes[(index * 5 / 3) % 6].blue / 2});
    const uint8_t eye = nearest({20, 20, 30});
    const uint8_t mouth = nearest({120, 40, 40});
    // The second argument keeps the beard and hood choices apart; with the same one, every hooded
    // face would also have a beard.
    const bool beard = demoHash01(index, 0, seed) < 0.4;
    const bool hood = demoHash01(index, 1, seed) < 0.3;
    return item8(kAdvisorFaceSide, kAdvisorFaceSide, [=](int32_t px, int32_t py) -> uint8_t {
        // Pixel centres are scaled to 0..1, so the shapes below do not depend on the side of the
        // picture.
        const double u = (px + 0.5) / kAdvisorFaceSide, v = (py + 0.5) / kAdvisorFaceSide;
        // Shoulders.
        if (v > 0.72 && inEllipse(u, v, 0.5, 1.05, 0.48, 0.36)) return u < 0.5 ? robe : robeDark;
        const bool head = inEllipse(u, v, 0.5, 0.45, 0.22, 0.28);
        // The hood is the ring between a larger ellipse and the head, and it hides the hair.
        if (hood && !head && inEllipse(u, v, 0.5, 0.45, 0.3, 0.36)) return robeDark;
        // Outside the figure the picture is transparent, so the board's well shows behind the
        // head.
        if (!head) return kSeeThrough;
        if (!hood && v < 0.3) return hair;
        // The beard leaves a small gap round the mouth. It falls through to the skin colour, as
        // the red mouth is drawn just on beardless faces.
        if (beard && v > 0.55 && !inEllipse(u, v, 0.5, 0.6, 0.06, 0.03)) return hair;
        if (inEllipse(u, v, 0.41, 0.42, 0.035, 0.025) || inEllipse(u, v, 0.59, 0.42, 0.035, 0.025)) return eye;
        if (!beard && inEllipse(u, v, 0.5, 0.6, 0.07, 0.018)) return mouth;
        return lit(u, v, 0.5, 0.45, 0.28) > 0.45 ? skinLight : skinDark;
    });
}

// A raised button with a glyph; pressed, the bevel turns and the glyph moves down a pixel.
std::vector<uint8_t> button(int32_t width, int32_t height, bool pressed, uint8_t faceColour,
                            const std::function<bool(double x, double y)>& glyph, uint8_t glyphColour) {
    static const uint8_t light = nearest({235, 225, 200});
    static const uint8_t dark = nearest({50, 40, 30});
    return item8(width, height, [=](int32_t x, int32_t y) -> uint8_t {
        const int32_t edge = std::min({x, y, width - 1 - x, height - 1 - y});
        if (edge == 0) return kDemoBlack;
        if (edge < 3) {
            const bool upperLeft = x < 3 || y < 3 ? x + y < width + height - 6 : false;
            // Comparing with `pressed` swaps the two sides: a raised button is light at the upper
            // left, a pressed one dark there.
            return upperLeft != pressed ? light : dark;
        }
        const int32_t shift = pressed ? 1 : 0;
        // Asking the glyph about the pixel one up and left shifts the drawn glyph one down and
        // right.
        if (glyph(double(x - shift), double(y - shift))) return glyphColour;
        return faceColour;
    });
}

// Two strokes about 4.4 pixels thick. On a 60 x 26 button they run from (20, 13) to (27, 19) and
// on to (40, 6).
std::function<bool(double, double)> checkGlyph(int32_t width, int32_t height) {
    return [=](double x, double y) {
        const double cx = width / 2.0, cy = height / 2.0;
        return distanceToSegment(x, y, cx - 10, cy, cx - 3, cy + 6) < 2.2 ||
               distanceToSegment(x, y, cx - 3, cy + 6, cx + 10, cy - 7) < 2.2;
    };
}

// Both diagonals reach 7 pixels from the centre, so a button 26 high has them from row 6 to row
// 20.
std::function<bool(double, double)> crossGlyph(int32_t width, int32_t height) {
    return [=](double x, double y) {
        const double cx = width / 2.0, cy = height / 2.0;
        return distanceToSegment(x, y, cx - 7, cy - 7, cx + 7, cy + 7) < 2.2 ||
               distanceToSegment(x, y, cx - 7, cy + 7, cx + 7, cy - 7) < 2.2;
    };
}

constexpr int32_t kTargetButtonSide = 48;

// The spell targets' glyphs: wall, clear, fire, path, water, clear.
std::function<bool(double, double)> targetGlyph(int32_t kind) {
    const double c = kTargetButtonSide / 2.0;
    switch (kind) {
        case 0:  // bricks
            return [=](double x, double y) {
                if (x < 10 || x > 38 || y < 12 || y > 36) return false;
                const int32_t row = int32_t(y - 12) / 6;
                // Every other course is shifted by half a brick: the first has joints at x 10, 24
                // and 38, the second at 17 and 31. The mortar lines are 6 rows apart.
                const double offset = row % 2 ? 7 : 0;
                return int32_t(y - 12) % 6 == 0 || int32_t(x - 10 + offset) % 14 == 0;
            };
        case 2:  // a flame
            return [=](double x, double y) {
                const double t = (y - 10) / 28;
                if (t < 0 || t > 1) return false;
                // The sine closes the flame at both ends, and the second factor moves its widest
                // part downwards. Halfway, at y 24, the half width is 10 * 1 * 0.7 = 7. The offset
                // in the next line makes it sway.
                const double half = 10 * std::sin(t * 3.14159) * (0.4 + 0.6 * t);
                return std::fabs(x - c + 3 * std::sin(t * 6)) < half;
            };
        case 3:  // footsteps
            return [=](double x, double y) {
                return inEllipse(x, y, 16, 34, 4, 6) || inEllipse(x, y, 26, 24, 4, 6) || inEllipse(x, y, 34, 13, 4, 6);
            };
        case 4:  // waves
            return [=](double x, double y) {
                // The three lines share one phase and lie 8 rows apart, so strokes about 3 pixels
                // thick do not run into each other.
                for (double row : {16.0, 24.0, 32.0})
                    if (x > 9 && x < 39 && std::fabs(y - row - 3 * std::sin((x - 9) / 5)) < 1.6) return true;
                return false;
            };
        // Kinds 1 and 5 both end here, with a ring of radius 12 and 4 pixels thick.
        default:  // an empty ring
            return [=](double x, double y) { return std::fabs(std::hypot(x - c, y - c) - 12) < 2; };
    }
}

// The spell target board: a tray of six wells for the buttons, 60 apart from x 40.
std::vector<uint8_t> targetBack() {
    constexpr int32_t kWidth = 433, kHeight = 132;
    return item8(kWidth, kHeight, [](int32_t x, int32_t y) -> uint8_t {
        for (int32_t k = 0; k < kAdvisorTargetButtons; ++k) {
            const int32_t left = 40 + 60 * k;
            // The wells are 54 wide with their rims and start 60 apart, which leaves 6 pixels of
            // parchment between neighbours.
            if (inWell(x, y, left, 42, kTargetButtonSide)) return wellShade(x, y, left, 42, kTargetButtonSide);
        }
        return framedParchment(x, y, kWidth, kHeight, 8, 521);
    });
}

}  // namespace

void addAdvisorPictures(ArchiveWriter& pictures8) {
    for (const char* tag : {"ADVS", "BACK", "FACE", "BUTN"}) pictures8.AddSection(tag);

    // The wells of the two boards differ by one pixel each way, at (35, 41) and (36, 42), and
    // whoever places the face has to use the same corner.
    pictures8.AddItem("ADVS", kAdvisorNoticeBack, boardBack(372, 160, 35, 41, false));
    pictures8.AddItem("ADVS", kAdvisorQuestionBack, boardBack(372, 189, 36, 42, true));
    for (int32_t i = 0; i < kAdvisorFaces; ++i) pictures8.AddItem("ADVS", uint16_t(kAdvisorFirstFace + i), face(i));

    static const uint8_t yesFace = nearest({90, 140, 80});
    static const uint8_t noFace = nearest({160, 80, 70});
    static const uint8_t ink = nearest({245, 240, 225});
    constexpr int32_t kAnswerWidth = 60, kAnswerHeight = 26;
    for (const bool pressed : {false, true}) {
        // A pressed picture has the number right after its raised one.
        const auto offset = uint16_t(pressed ? 1 : 0);
        pictures8.AddItem(
            "ADVS", uint16_t(kAdvisorYesButton + offset),
            button(kAnswerWidth, kAnswerHeight, pressed, yesFace, checkGlyph(kAnswerWidth, kAnswerHeight), ink));
        pictures8.AddItem(
            "ADVS", uint16_t(kAdvisorNoButton + offset),
            button(kAnswerWidth, kAnswerHeight, pressed, noFace, crossGlyph(kAnswerWidth, kAnswerHeight), ink));
    }

    // The frames leave out both ends: with four of them the scroll would be open 0.2, 0.4, 0.6 and
    // 0.8. The fully open board is the separate item that follows.
    for (int32_t i = 0; i < kAdvisorScrollFrames; ++i)
        pictures8.AddItem("DOBS", uint16_t(kAdvisorScrollFirst + i),
                          scroll(double(i + 1) / (kAdvisorScrollFrames + 1)));
    pictures8.AddItem("DOBS", kAdvisorScroll, scroll(1.0));

    pictures8.AddItem("DOBS", kAdvisorTargetBack, targetBack());
    static const uint8_t targetFace = ramp(kDemoGreyStone, 0.55);
    static const uint8_t targetInk = nearest({240, 200, 60});
    // Buttons take their numbers in pairs: k = 2 gets the first number plus 4 when raised and plus
    // 5 when pressed.
    for (int32_t k = 0; k < kAdvisorTargetButtons; ++k) {
        for (const bool pressed : {false, true}) {
            pictures8.AddItem(
                "DOBS", uint16_t(kAdvisorTargetFirstButton + 2 * k + (pressed ? 1 : 0)),
                button(kTargetButtonSide, kTargetButtonSide, pressed, targetFace, targetGlyph(k), targetInk));
        }
    }

    // The defaults a board has before it is given pictures of its own.
    pictures8.AddItem("BACK", 1, item8(294, 394, [](int32_t x, int32_t y) -> uint8_t {
                          return framedParchment(x, y, 294, 394, 8, 531);
                      }));
    // One past the last advisor's number, so the default face is generated from a seed no advisor
    // uses.
    pictures8.AddItem("FACE", 1, face(kAdvisorFaces));
    static const uint8_t plain = ramp(kDemoUmber, 0.55);
    // A glyph that matches no pixel leaves the button blank, and the ink colour passed along with
    // it goes unused.
    const auto none = [](double, double) { return false; };
    pictures8.AddItem("BUTN", 1, button(60, 26, false, plain, none, kDemoBlack));
    pictures8.AddItem("BUTN", 2, button(60, 26, true, plain, none, kDemoBlack));
}

}  // namespace datamaker
