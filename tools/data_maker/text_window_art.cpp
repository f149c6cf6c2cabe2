#include "tools/data_maker/text_window_art.h"

#include <cstddef>

#include "tools/data_maker/demo_art.h"

namespace datamaker {

namespace {

class Canvas {
public:
    Canvas(int32_t width, int32_t height, uint8_t fill)
        : width(width), height(height), pixels(size_t(width) * height, fill) {}

    void Set(int32_t x, int32_t y, uint8_t colour) {
        if (x >= 0 && x < width && y >= 0 && y < height) pixels[size_t(y) * width + x] = colour;
    }
    void Row(int32_t y, int32_t left, int32_t right, uint8_t colour) {
        for (int32_t x = left; x <= right; ++x) Set(x, y, colour);
    }
    void Column(int32_t x, int32_t top, int32_t bottom, uint8_t colour) {
        for (int32_t y = top; y <= bottom; ++y) Set(x, y, colour);
    }

    const int32_t width, height;
    std::vector<uint8_t> pixels;
};

constexpr int32_t kHeadRows = 6;    // an arrowhead is 11 pixels wide at its base
constexpr int32_t kHeadTop = 5;     // rows 5 to 10 of the strip
constexpr int32_t kHeadGap = 16;    // between the apexes of neighbouring heads
constexpr int32_t kGripWidth = 30;  // the grooved ends of a strip
constexpr int32_t kGripInset = 6;
constexpr int32_t kGripPeriod = 3;

// One arrowhead with its apex at column cx; rows run from the apex to the base.
void arrowhead(Canvas& canvas, int32_t cx, bool up, bool hollow) {
    for (int32_t r = 0; r < kHeadRows; ++r) {
        const int32_t y = up ? kHeadTop + r : kHeadTop + kHeadRows - 1 - r;
        if (hollow && r > 0 && r < kHeadRows - 1) {
            canvas.Set(cx - r, y, kDemoDark);
            canvas.Set(cx + r, y, kDemoDark);
        } else {
            canvas.Row(y, cx - r, cx + r, hollow ? kDemoDark : kDemoBlack);
        }
    }
}

// Vertical grooves, a dark line with a light one beside it; the phase moves
// them a pixel to the right.
void grip(Canvas& canvas, int32_t left, int32_t phase) {
    for (int32_t x = left + phase; x + 1 < left + kGripWidth; x += kGripPeriod) {
        canvas.Column(x, 4, kTextStripHeight - 5, kDemoDark);
        canvas.Column(x + 1, 4, kTextStripHeight - 5, kDemoLight);
    }
}

}  // namespace

std::vector<uint8_t> textWindowStrip(bool up, Hidden hidden, int32_t phase) {
    constexpr int32_t w = kTextStripWidth, h = kTextStripHeight;
    Canvas canvas(w, h, kDemoFace);
    // A raised bar, lit from the top left like the toolkit's controls.
    canvas.Row(0, 0, w - 1, kDemoLight);
    canvas.Column(0, 0, h - 1, kDemoLight);
    canvas.Row(h - 1, 0, w - 1, kDemoShadow);
    canvas.Column(w - 1, 0, h - 1, kDemoShadow);
    canvas.Row(h - 2, 1, w - 2, kDemoDark);
    canvas.Column(w - 2, 1, h - 2, kDemoDark);

    grip(canvas, kGripInset, phase & 1);
    grip(canvas, w - kGripInset - kGripWidth, phase & 1);

    const int32_t centre = w / 2;
    switch (hidden) {
        case Hidden::Much:
            for (int32_t i = -1; i <= 1; ++i) arrowhead(canvas, centre + i * kHeadGap, up, false);
            break;
        case Hidden::Some:
            arrowhead(canvas, centre - kHeadGap / 2, up, false);
            arrowhead(canvas, centre + kHeadGap / 2, up, false);
            break;
        case Hidden::Little:
            arrowhead(canvas, centre, up, false);
            break;
        case Hidden::Nothing:
            arrowhead(canvas, centre, up, true);
            break;
    }
    return canvas.pixels;
}

std::vector<uint8_t> textWindowPage() {
    constexpr int32_t w = kTextPageWidth, h = kTextPageHeight;
    Canvas canvas(w, h, kDemoLight);
    canvas.Column(0, 0, h - 1, kDemoDark);
    canvas.Column(w - 1, 0, h - 1, kDemoDark);
    canvas.Row(h - 1, 0, w - 1, kDemoDark);
    return canvas.pixels;
}

}  // namespace datamaker
