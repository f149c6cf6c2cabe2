/*
 * Draws the pointers in code on a 32 x 32 canvas of three channels and stores them as archive
 * items. For each name in kCursorNames, draw picks a shape, builds it from rings, crosses and
 * single pixels, and adds a black edge last; addCursorPictures then encodes the result. Pixels
 * still at kSeeThrough count as not drawn, and the edge depends on that.
 */
#include "tools/data_maker/cursor_pictures.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "game/app/cursor_pictures.h"
#include "tools/data_maker/archive_writer.h"
#include "tools/data_maker/pictures.h"

namespace datamaker {

namespace {

struct Colour {
    uint8_t r, g, b;
};

// The same 1, 1, 1 that demo_art.cpp gives kDemoKey, the key of the game's 24-bit pictures. It
// differs from kBlack, so the black edge is not taken for background.
constexpr Colour kSeeThrough{1, 1, 1};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kWhite{255, 255, 255};

// Each spell's colour, so that the pointer tells what waits.
Colour colourOf(std::string_view name) {
    struct Named {
        const char* name;
        Colour colour;
    };
    static constexpr Named kColours[] = {
        {"spell", {90, 120, 255}},    {"fire", {255, 110, 30}},     {"ice", {150, 220, 255}},
        {"blast", {255, 230, 60}},    {"atkspell", {230, 60, 200}}, {"earth", {150, 100, 50}},
        {"acid", {110, 230, 60}},     {"dark", {120, 40, 160}},     {"light", {255, 250, 190}},
        {"lightng", {250, 250, 90}},  {"icebrth", {60, 230, 230}},  {"firebrth", {255, 150, 40}},
        {"firestrm", {220, 30, 30}},
    };
    for (const Named& n : kColours)
        if (name == n.name) return n.colour;
    // A name without an entry still gets a visible pointer, with a white ring.
    return kWhite;
}

class Canvas {
public:
    Canvas() { picture_.width = picture_.height = kCursorSide, picture_.channels = 3; fill(kSeeThrough); }
    void fill(Colour c) {
        picture_.pixels.clear();
        for (int i = 0; i < kCursorSide * kCursorSide; ++i) picture_.pixels.insert(picture_.pixels.end(), {c.r, c.g, c.b});
    }
    // Pixels off the canvas are dropped, so a shape may run past its edge. The pixel at 16, 16
    // starts at byte (16 * 32 + 16) * 3 = 1584.
    void set(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= kCursorSide || y >= kCursorSide) return;
        uint8_t* p = &picture_.pixels[size_t((y * kCursorSide + x) * 3)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
    bool drawn(int x, int y) const {
        if (x < 0 || y < 0 || x >= kCursorSide || y >= kCursorSide) return false;
        const uint8_t* p = &picture_.pixels[size_t((y * kCursorSide + x) * 3)];
        return !(p[0] == kSeeThrough.r && p[1] == kSeeThrough.g && p[2] == kSeeThrough.b);
    }
    // A black edge round everything drawn, so the pointer shows on any ground.
    void outline() {
        // Neighbours are tested on a copy: on the canvas itself each new black pixel would count
        // as drawn, and the edge would spread on to the right and down.
        Canvas before = *this;
        for (int y = 0; y < kCursorSide; ++y)
            for (int x = 0; x < kCursorSide; ++x) {
                if (before.drawn(x, y)) continue;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) near |= before.drawn(x + dx, y + dy);
                if (near) set(x, y, kBlack);
            }
    }
    const Picture& picture() const { return picture_; }

private:
    Picture picture_;
};

constexpr int kMiddle = kCursorSide / 2;

// Both bounds are inclusive distances from kMiddle, so an inner of 0 gives a filled disc.
void ring(Canvas& c, double inner, double outer, Colour colour) {
    for (int y = 0; y < kCursorSide; ++y)
        for (int x = 0; x < kCursorSide; ++x) {
            const double d = std::hypot(x - kMiddle, y - kMiddle);
            if (d >= inner && d <= outer) c.set(x, y, colour);
        }
}

// The centre dot is set whatever the gap: 3 and 6 paint columns 10 to 13 and 19 to 22 of the
// middle row, plus 16.
void cross(Canvas& c, int gap, int reach, Colour colour) {
    for (int i = gap; i <= reach; ++i)
        for (const int s : {-1, 1}) {
            c.set(kMiddle + s * i, kMiddle, colour);
            c.set(kMiddle, kMiddle + s * i, colour);
        }
    c.set(kMiddle, kMiddle, colour);
}

Picture draw(std::string_view name) {
    Canvas c;
    if (name == "touch") {
        ring(c, 0, 5, kWhite);
        ring(c, 8, 9.5, kWhite);
    } else if (name == "door") {
        for (int y = kMiddle - 9; y <= kMiddle + 9; ++y)
            for (int x = kMiddle - 6; x <= kMiddle + 6; ++x)
                c.set(x, y, (x == kMiddle - 6 || x == kMiddle + 6 || y == kMiddle - 9) ? kWhite : Colour{150, 100, 60});
        c.set(kMiddle + 3, kMiddle, kWhite);
    } else if (name == "path") {
        for (const auto& [x, y] : {std::pair{-5, 6}, std::pair{1, 1}, std::pair{-3, -4}, std::pair{3, -9}})
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -1; dx <= 1; ++dx) c.set(kMiddle + x + dx, kMiddle + y + dy, kWhite);
        cross(c, 0, 0, kWhite);
    } else if (name == "target") {
        ring(c, 9, 10.5, kWhite);
        cross(c, 4, 13, kWhite);
    } else {
        const Colour colour = colourOf(name);
        ring(c, 8, 11, colour);
        cross(c, 3, 6, kWhite);
    }
    c.outline();
    return c.picture();
}

}  // namespace

void addCursorPictures(ArchiveWriter& pictures24) {
    // Item ids count from 1 in the order of kCursorNames, so reordering the names renumbers the
    // pictures.
    for (size_t i = 0; i < kCursorNames.size(); ++i)
        pictures24.AddItem(kCursorSection, uint16_t(i + 1), encodePictureItem(draw(kCursorNames[i])));
}

}  // namespace datamaker
